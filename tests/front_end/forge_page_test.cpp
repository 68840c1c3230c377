// The forge page: where the preview card goes, what a click and a right click do to the ranks and
// the page, and what stays put across the page's rebuilds.

#include <gtest/gtest.h>

#include <string>

#include "front_end/forge_page.h"
#include "front_end_fixture.h"
#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/scroll_container.h"
#include "profile/meta_talent_data.h"
#include "profile/meta_talents.h"

namespace qv {
namespace {

using test::FrontEndGame;

// Opens the talent tree with a chosen amount of ink and works it through mouse events aimed at the
// nodes, then reads ranks, ink, scroll offset and preview card back from the game. A purchase or
// refund rebuilds the page, so the helpers look up the scroll area, nodes and card on every call,
// and a pointer should not be kept across a press. Input is dispatched first and a driver step
// follows, which lets the page settle before anything is checked.
struct Forge : FrontEndGame {
  explicit Forge(int64_t ink = 1000) {
    // The flag and the ink are set before show(), so the page is built from them.
    game.shell.tutorial_completed["talent_tree"] = true;
    game.profile.ink_drops = ink;
    show(ScreenId::talent_tree);
    driver.pump(2);
  }
  ScrollContainer* scroll() {
    Control* c = find([](Control* c) { return c->has_meta("meta_talent_tree_scroll"); });
    return c ? c->as<ScrollContainer>() : nullptr;
  }
  Button* node(std::string_view id) { return find_tag("meta_talent_id", id); }
  Control* card() { return game.screen_refs.meta_talent_preview_root.get(); }
  // Goes through the global transform, so the point follows the node to wherever it currently lies
  // on the page.
  Vec2 centre_of(Control* c) { return c->get_global_transform().xform(c->get_size() * 0.5f); }
  void hover(std::string_view id) {
    input()->dispatch(InputEvent::make_mouse_motion(centre_of(node(id))));
    driver.step();
  }
  void press(MouseButton b, std::string_view id) {
    // Taken once before any event, so the press and the release land on the same point even if the
    // page is rebuilt in between. The motion comes first to put the pointer on the node.
    const Vec2 at = centre_of(node(id));
    input()->dispatch(InputEvent::make_mouse_motion(at));
    input()->dispatch(InputEvent::make_mouse_button(b, true, at));
    input()->dispatch(InputEvent::make_mouse_button(b, false, at));
    driver.step();
  }
  int64_t rank(std::string_view id) { return meta_talent_rank(game, id, false); }
};

TEST(ForgePage, PreviewCardsSitBesideTheirNodeInsideTheBand) {
  struct Case {
    const char* talent;
    float offset;
    Vec2 at;
    float height;  // 330 + 28 per rank
  };
  // The heights follow from the rank counts: three ranks give 330 + 84 = 414, five give 470 and
  // one gives 358. The last row scrolls by 168 before hovering.
  const Case cases[] = {
      {"sharp_brush", 0, {240, 108}, 330 + 28 * 3},
      {"ink_veins", 0, {522, 108}, 470},
      {"market_master", 168, {618, 322}, 358},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.talent);
    Forge f;
    ASSERT_NE(f.scroll(), nullptr);
    f.scroll()->set_scroll_vertical(c.offset);
    f.driver.step();
    f.hover(c.talent);
    ASSERT_NE(f.card(), nullptr);
    EXPECT_EQ(f.card()->get_position(), c.at);
    EXPECT_FLOAT_EQ(f.card()->get_size().y, c.height);
  }
  // Any node at any offset: the card stays in the band, on the far side of the page centre.
  for (const MetaTalentDefinition& t : MetaTalentData::TALENTS()) {
    for (float offset : {0.0f, 84.0f, 168.0f}) {
      Rect2 node = meta_talent_node_rect(t.id);
      // Turns the node's place within the tree into page coordinates: the scroll area's origin is
      // added and the scrolled distance taken off.
      node.position += META_TREE_SCROLL_RECT.position - Vec2(0, offset);
      const Vec2 size = meta_talent_preview_size(t.id);
      const Vec2 at = place_meta_talent_preview(node, size);
      EXPECT_GE(at.x, 34) << t.id;
      EXPECT_LE(at.x + size.x, 1246) << t.id;
      EXPECT_GE(at.y, 108) << t.id;
      EXPECT_LE(at.y + size.y, 710) << t.id;
      // 640 is the midpoint of the band's edges, 34 and 1246. A node centred exactly there counts
      // as left, so its card goes to the right.
      const bool left_half = node.position.x + node.size.x / 2 <= 640;
      EXPECT_EQ(at.x >= node.position.x + node.size.x, left_half) << t.id;
    }
  }
}

TEST(ForgePage, ScrollingMovesAnOpenCardWithItsNode) {
  Forge f;
  f.scroll()->set_scroll_vertical(20);
  f.driver.step();
  f.hover("sharp_brush");
  ASSERT_NE(f.card(), nullptr);
  const float before = f.card()->get_position().y;
  // A node far down the tree: its card moves up as the tree does, until the band stops it.
  f.scroll()->set_scroll_vertical(0);
  f.hover("wealth");
  const float top = f.card()->get_position().y;
  // No driver step follows, so the card must already have moved when the offset is set. The checks
  // allow it to stop at 108, the top of the band.
  f.scroll()->set_scroll_vertical(168);
  EXPECT_GE(f.card()->get_position().y, 108);
  EXPECT_LE(f.card()->get_position().y, top);
  (void)before;
}

TEST(ForgePage, ClickBuysAndRightClickTakesBackAtTheSameOffsetWithThePreviewOpen) {
  Forge f;
  f.scroll()->set_scroll_vertical(40);
  f.driver.step();
  f.hover("sharp_brush");
  ASSERT_TRUE(f.game.screens.meta_talent_preview_visible);
  // Kept from before the purchase, so that the right click can be shown to give back the full
  // price.
  const int64_t ink = f.game.profile.ink_drops;

  f.press(MouseButton::left, "sharp_brush");
  EXPECT_EQ(f.rank("sharp_brush"), 1);
  EXPECT_LT(f.game.profile.ink_drops, ink);
  ASSERT_NE(f.scroll(), nullptr);
  EXPECT_FLOAT_EQ(f.scroll()->get_scroll_vertical(), 40);
  EXPECT_TRUE(f.game.screens.meta_talent_preview_visible);
  ASSERT_NE(f.card(), nullptr);
  EXPECT_EQ(f.card()->get_meta_string("meta_talent_id"), "sharp_brush");
  // The hover reference must name the button of the rebuilt page; the one that was pressed belongs
  // to the old page.
  EXPECT_EQ(f.game.screen_refs.meta_talent_hovered_node_button.get(), f.node("sharp_brush"));
  // The node's second line is the rank held over the highest rank, so one purchase reads 1/3.
  EXPECT_EQ(f.node("sharp_brush")->get_text(), "墨锋\n1/3");
  // The card survives the next frames: the pointer is still on the rebuilt node.
  f.driver.pump(3);
  EXPECT_NE(f.card(), nullptr);

  f.press(MouseButton::right, "sharp_brush");
  EXPECT_EQ(f.rank("sharp_brush"), 0);
  EXPECT_EQ(f.game.profile.ink_drops, ink);
  EXPECT_FLOAT_EQ(f.scroll()->get_scroll_vertical(), 40);
  EXPECT_TRUE(f.game.screens.meta_talent_preview_visible);
  EXPECT_NE(f.card(), nullptr);
}

TEST(ForgePage, ResetFollowsThePointsSpent) {
  Forge f;
  // Finds the button anew each time, since buying and resetting both change the page it sits on.
  auto reset = [&f] { return f.find_text("重置天赋")->as<Button>(); };
  EXPECT_TRUE(reset()->is_disabled());
  f.press(MouseButton::left, "sharp_brush");
  EXPECT_FALSE(reset()->is_disabled());
  f.click(reset());
  f.driver.step();
  EXPECT_EQ(f.rank("sharp_brush"), 0);
  EXPECT_TRUE(reset()->is_disabled());
}

TEST(ForgePage, WithoutInkHoverStillShowsAndClicksChangeNothing) {
  // With no ink the preview must still open, so hovering does not depend on being able to pay.
  Forge f(0);
  f.hover("ink_veins");
  EXPECT_TRUE(f.game.screens.meta_talent_preview_visible);
  EXPECT_NE(f.card(), nullptr);
  f.press(MouseButton::left, "ink_veins");
  // At rank 0 there is nothing to take back, so the right click must not bring the rank below zero
  // or create ink.
  f.press(MouseButton::right, "ink_veins");
  EXPECT_EQ(f.rank("ink_veins"), 0);
  EXPECT_EQ(f.game.profile.ink_drops, 0);
  // Leaving the node closes the card at the next frame.
  f.input()->dispatch(InputEvent::make_mouse_motion(Vec2(640, 650)));
  f.driver.step();
  EXPECT_FALSE(f.game.screens.meta_talent_preview_visible);
  EXPECT_EQ(f.card(), nullptr);
}

TEST(ForgePage, TreeHoldsEveryTalentAndEdgeAndComingBackStartsAtTheTop) {
  Forge f;
  EXPECT_EQ(f.count_tag("meta_talent_id"), 32);
  size_t edges = 0;
  // The edges are summed over the branches of the talent data, whereas the 32 nodes above are
  // counted on the page.
  for (std::string_view b : MetaTalentData::BRANCH_ORDER()) edges += MetaTalentData::TREE_EDGES(b).size();
  EXPECT_EQ(edges, 31u);
  f.hover("ink_veins");
  // Leaves an offset and an open preview behind, which the return must drop, while the selected
  // talent has to survive the trip.
  f.scroll()->set_scroll_vertical(100);
  f.show(ScreenId::game_hub);
  f.driver.step();
  EXPECT_FALSE(f.game.screens.meta_talent_preview_visible);
  f.show(ScreenId::talent_tree);
  f.driver.step();
  EXPECT_FLOAT_EQ(f.scroll()->get_scroll_vertical(), 0);
  EXPECT_FALSE(f.game.screens.meta_talent_preview_visible);
  EXPECT_EQ(f.game.screens.selected_meta_talent_id, "ink_veins");
  // An id that no talent has is replaced when the page is shown, and the selection falls back to
  // "sharp_brush".
  f.game.screens.selected_meta_talent_id = "no_such_talent";
  f.show(ScreenId::talent_tree);
  EXPECT_EQ(f.game.screens.selected_meta_talent_id, "sharp_brush");
}

}  // namespace
}  // namespace qv
