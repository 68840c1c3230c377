// Hit tests: rotated and scaled transforms, custom shapes, clipping, draw order and filters.
#include <gtest/gtest.h>

#include <numbers>

#include "input_probe.h"
#include "platform/canvas_layer.h"
#include "platform/input.h"
#include "support/headless_driver.h"

namespace qv::test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class InputHit : public testing::Test {
 protected:
  HeadlessDriver d;
  Input* in = Input::of(&d.tree());
  Node* root() { return d.root(); }
};

TEST_F(InputHit, RotatedAndScaledControlsAreHitWhereTheyAreDrawn) {
  auto* card = root()->make_child<Probe>("card");
  card->set_rect({100, 100, 100, 50});
  card->set_rotation(kPi / 2);  // clockwise on screen about its origin: it now hangs down-left
  EXPECT_EQ(in->control_at({90, 110}), card);
  EXPECT_EQ(in->control_at({55, 195}), card);
  EXPECT_EQ(in->control_at({150, 120}), nullptr);  // inside the unrotated rect only

  auto* tilted = root()->make_child<Probe>("tilted");
  tilted->set_rect({400, 400, 100, 100});
  tilted->set_pivot_offset({50, 50});
  tilted->set_rotation(kPi / 4);
  EXPECT_EQ(in->control_at({450, 385}), tilted);   // a rotated corner pokes above the rect
  EXPECT_EQ(in->control_at({405, 405}), nullptr);  // the rect's corner is cut off

  auto* parent = root()->make_child<Probe>("parent");
  parent->set_rect({800, 0, 50, 50});
  parent->set_scale({2, 2});
  parent->set_mouse_filter(MouseFilter::ignore);
  auto* child = parent->make_child<Probe>("child");
  child->set_rect({40, 40, 10, 10});  // page (880..900, 80..100)
  EXPECT_EQ(in->control_at({890, 90}), child);
  EXPECT_EQ(in->control_at({845, 45}), nullptr);  // the ignoring parent is never hit
}

TEST_F(InputHit, CustomHasPointShapesTheHit) {
  auto* diamond = root()->make_child<DiamondProbe>("diamond");
  diamond->set_rect({0, 0, 100, 100});
  auto* under = root()->make_child<Probe>("under");
  under->set_rect({0, 0, 100, 100});
  under->set_z_index(-1);
  EXPECT_EQ(in->control_at({50, 50}), diamond);
  EXPECT_EQ(in->control_at({5, 5}), under);  // outside the diamond: falls through to what lies beneath
  EXPECT_EQ(in->control_at({95, 50}), diamond);
}

TEST_F(InputHit, ClippingLimitsTheHitOfChildren) {
  auto* clip = root()->make_child<Probe>("clip");
  clip->set_rect({100, 100, 100, 100});
  clip->set_clip_contents(true);
  auto* inner = clip->make_child<Probe>("inner");
  inner->set_rect({50, 50, 200, 200});  // overflows the clip to the bottom right
  EXPECT_EQ(in->control_at({175, 175}), inner);
  EXPECT_EQ(in->control_at({250, 250}), nullptr);  // drawn clipped away: not hit

  // Under a rotated clipping parent the clip rotates with it.
  clip->set_pivot_offset({50, 50});
  clip->set_rotation(kPi / 4);
  EXPECT_EQ(in->control_at({150, 150}), inner);
  EXPECT_EQ(in->control_at({150, 225}), nullptr);  // inside inner's rotated rect, outside the clip
}

TEST_F(InputHit, TopmostInDrawOrderWinsHiddenAndIgnoredAreSkipped) {
  auto* a = root()->make_child<Probe>("a");
  a->set_rect({0, 0, 100, 100});
  auto* b = root()->make_child<Probe>("b");
  b->set_rect({0, 0, 100, 100});
  EXPECT_EQ(in->control_at({10, 10}), b);  // equal z: later in the tree draws on top
  a->set_z_index(5);
  EXPECT_EQ(in->control_at({10, 10}), a);
  auto* a_child = a->make_child<Probe>("a_child");
  a_child->set_rect({0, 0, 50, 50});
  a_child->set_z_index(-10);  // relative: 5 - 10 = -5, below b
  EXPECT_EQ(in->control_at({10, 10}), a);
  a_child->set_z_as_relative(false);
  a_child->set_z_index(6);
  EXPECT_EQ(in->control_at({10, 10}), a_child);
  a->hide();
  EXPECT_EQ(in->control_at({10, 10}), b);  // the hidden subtree is skipped
  a->show();
  a->set_mouse_filter(MouseFilter::ignore);
  EXPECT_EQ(in->control_at({10, 10}), a_child);  // an ignored control's children still count
  EXPECT_EQ(in->control_at({75, 75}), b);
}

TEST_F(InputHit, CanvasLayersStackByNumberAndMoveTheirControls) {
  auto* page = root()->make_child<Probe>("page");
  page->set_rect({0, 0, 400, 400});
  page->set_z_index(500);  // z orders inside a layer only
  auto* overlay = root()->make_child<CanvasLayer>("overlay", 2);
  overlay->set_transform(Transform2D::translation({100, 0}));
  auto* hud = overlay->make_child<Probe>("hud");
  hud->set_rect({0, 0, 50, 50});  // drawn at page (100..150, 0..50)
  EXPECT_EQ(in->control_at({120, 20}), hud);
  EXPECT_EQ(in->control_at({20, 20}), page);
  in->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, {120, 20}));
  ASSERT_EQ(hud->presses(), 1);
  EXPECT_TRUE(hud->events.back().position.is_equal_approx({20, 20}));
  overlay->set_visible(false);
  EXPECT_EQ(in->control_at({120, 20}), page);
}

TEST_F(InputHit, AnOpenPopupIsAboveEverything) {
  auto* high = root()->make_child<Probe>("high");
  high->set_rect({0, 0, 100, 100});
  high->set_z_index(4000);
  auto* popup = root()->make_child<Probe>("popup");
  popup->set_rect({0, 0, 50, 50});
  EXPECT_EQ(in->control_at({10, 10}), high);
  in->open_popup(popup, [] {});
  EXPECT_EQ(in->control_at({10, 10}), popup);
  in->close_popup(popup);
  EXPECT_EQ(in->control_at({10, 10}), high);
}

}  // namespace
}  // namespace qv::test
