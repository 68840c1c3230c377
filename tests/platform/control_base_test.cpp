/*
 * Exercises what controls have in common: sizing, transforms, redraw tracking, inherited z and
 * tint, focus, theme overrides, style geometry and tooltips. Most tests build controls directly,
 * with no scene tree, and read the results back at once. Focus and tooltip tests use a
 * HeadlessDriver, whose tree supplies the root and whose steps carry out deferred frees and let
 * time pass. The focus owner is read through the Control class itself, not through a tree, so it
 * is state shared by all controls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "support/headless_driver.h"

namespace qv {
namespace {

// The control is not told when a test writes min, so a call that recomputes the size has to follow
// each change.
class MinSized : public Control {
 public:
  Vec2 min{40, 30};
  Vec2 get_minimum_size() const override { return min; }
};

// On each axis the size is the largest of the size asked for, the control's own minimum and the
// custom minimum. The request (10, 100) is remembered apart from the result, so raising a minimum
// never loses it.
TEST(ControlBase, SizeIsFlooredByTheMinimumSize) {
  MinSized c;
  c.set_size({10, 100});
  EXPECT_EQ(c.get_size(), Vec2(40, 100));
  c.set_custom_minimum_size({50, 0});
  EXPECT_EQ(c.get_size(), Vec2(50, 100));
  c.min = {60, 120};
  c.update_minimum_size();
  EXPECT_EQ(c.get_size(), Vec2(60, 120));
  // A minimum that shrinks again gives back the size asked for.
  c.min = {0, 0};
  // Setting the custom minimum also rereads the control's own one, so both are zero by the next
  // check and the width falls back from 60 to 10.
  c.set_custom_minimum_size({0, 0});
  EXPECT_EQ(c.get_size(), Vec2(10, 100));
  c.min = {40, 30};
  c.update_minimum_size();
  // Bad numbers never reach the rect.
  c.set_size({NAN, 5});
  c.set_position({INFINITY, 0});
  // A bad component rejects the whole call. Had the 5 been taken from (NAN, 5), the height would
  // now be the minimum of 30 instead of 100.
  EXPECT_EQ(c.get_rect(), Rect2(0, 0, 40, 100));
}

// The pivot lies at parent (100, 50) + position (10, 20) + (20, 30) = (130, 100). The corner is
// (-20, -30) from it; doubled that is (-40, -60), and a quarter turn makes it (60, -40), hence
// (190, 60).
TEST(ControlBase, TransformTurnsAndScalesAboutThePivot) {
  Control parent;
  auto* c = parent.make_child<Control>();
  parent.set_position({100, 50});
  c->set_rect({10, 20, 40, 60});
  c->set_pivot_offset({20, 30});
  c->set_rotation(static_cast<float>(M_PI / 2));
  c->set_scale({2, 2});
  // The pivot stays put; the top-left corner swings around it.
  const Transform2D g = c->get_global_transform();
  EXPECT_TRUE(g.xform({20, 30}).is_equal_approx({130, 100}, 1e-3f));
  EXPECT_TRUE(g.xform({0, 0}).is_equal_approx({190, 60}, 1e-3f));
  // Moving it to a page point puts its origin exactly there.
  c->set_global_position({300, 300});
  EXPECT_TRUE(c->get_global_position().is_equal_approx({300, 300}, 1e-3f));
}

// Placement, tint, z and visibility are applied to a finished drawing, so they must leave the
// version alone. Size, theme colour and text change the drawing itself, so each has to raise it.
TEST(ControlBase, RedrawsOnlyOnVisualChanges) {
  Label l("墨");
  const uint64_t v0 = l.draw_version();
  l.set_position({5, 5});
  l.set_rotation(0.3f);
  l.set_scale({1.1f, 1.1f});
  l.set_modulate({1, 1, 1, 0.5f});
  l.set_z_index(4);
  l.hide();
  l.show();
  EXPECT_EQ(l.draw_version(), v0);
  l.set_size({200, 40});
  const uint64_t v1 = l.draw_version();
  EXPECT_GT(v1, v0);
  l.add_theme_color_override("font_color", Color(1, 0, 0));
  EXPECT_GT(l.draw_version(), v1);
  const uint64_t v2 = l.draw_version();
  l.set_text("墨迹");
  EXPECT_GT(l.draw_version(), v2);
}

// z adds up, 10 - 3 + 2 = 9, until the control opts out and its own 2 stands alone. Modulate
// multiplies per channel, so the alphas give 0.5 * 0.5 = 0.25.
TEST(ControlBase, ZAndModulateAccumulateDownTheTree) {
  Control a;
  auto* b = a.make_child<Control>();
  auto* c = b->make_child<Control>();
  a.set_z_index(10);
  b->set_z_index(-3);
  c->set_z_index(2);
  EXPECT_EQ(c->get_absolute_z_index(), 9);
  c->set_z_as_relative(false);
  EXPECT_EQ(c->get_absolute_z_index(), 2);
  a.set_modulate({0.5f, 1, 1, 0.5f});
  b->set_modulate({1, 0.5f, 1, 0.5f});
  EXPECT_TRUE(c->get_global_modulate().is_equal_approx({0.5f, 0.5f, 1, 0.25f}));
}

TEST(ControlBase, FocusDropsWhenItsOwnerCannotHoldIt) {
  test::HeadlessDriver d;
  auto* box = d.root()->make_child<Control>();
  auto* a = box->make_child<Button>("a");
  auto* b = box->make_child<Button>("b");
  int exits = 0;
  a->focus_exited.connect([&] { ++exits; });

  a->grab_focus();
  EXPECT_EQ(Control::get_focus_owner(), a);
  b->grab_focus();
  EXPECT_EQ(Control::get_focus_owner(), b);
  EXPECT_EQ(exits, 1);

  struct Case {
    const char* what;
    std::function<void()> take, give;
  };
  // Each pair takes away the ability to hold focus and then gives it back. The give step matters
  // to the next case, which begins by asserting that b can get focus again.
  const Case cases[] = {
      {"hidden", [&] { b->hide(); }, [&] { b->show(); }},
      {"parent hidden", [&] { box->hide(); }, [&] { box->show(); }},
      {"disabled", [&] { b->set_disabled(true); }, [&] { b->set_disabled(false); }},
      {"unfocusable", [&] { b->set_focus_mode(FocusMode::none); },
       [&] { b->set_focus_mode(FocusMode::all); }},
  };
  for (const Case& c : cases) {
    b->grab_focus();
    ASSERT_TRUE(b->has_focus()) << c.what;
    c.take();
    EXPECT_EQ(Control::get_focus_owner(), nullptr) << c.what;
    b->grab_focus();
    EXPECT_FALSE(b->has_focus()) << c.what << ": refused while it cannot hold it";
    c.give();
  }
  b->grab_focus();
  b->queue_free();
  // queue_free is deferred, so a step has to run before b is gone. The owner must then be null and
  // not a pointer to a freed button.
  d.step();
  EXPECT_EQ(Control::get_focus_owner(), nullptr);
}

// Overrides are kept under any name, including ones the button does not read. An empty style still
// counts as an override, and removing one brings back the default look.
TEST(ControlBase, ThemeOverridesKeepEveryName) {
  Button b;
  StyleFlat flat;
  flat.bg_color = Color(1, 0, 0);
  b.add_theme_style_override("hover", flat);
  b.add_theme_style_override("joypad_saved_hover", StyleEmpty{});
  b.add_theme_color_override("some_unread_colour", Color(0, 1, 0));
  b.add_theme_constant_override("x_unknown", 7);
  EXPECT_TRUE(b.get_theme_style("hover").is_flat());
  EXPECT_EQ(b.get_theme_style("hover").flat()->bg_color, Color(1, 0, 0));
  EXPECT_TRUE(b.has_theme_style_override("joypad_saved_hover"));
  EXPECT_TRUE(b.get_theme_style("joypad_saved_hover").is_empty());
  EXPECT_EQ(b.get_theme_color("some_unread_colour"), Color(0, 1, 0));
  EXPECT_EQ(b.get_theme_constant("x_unknown"), 7);
  b.remove_theme_style_override("hover");
  EXPECT_FALSE(b.has_theme_style_override("hover"));
  // Back to the kind's own look.
  EXPECT_TRUE(b.get_theme_style("hover").is_flat());
  EXPECT_NE(b.get_theme_style("hover").flat()->bg_color, Color(1, 0, 0));
}

// Runs 2000 random sets and removals on the overrides and on a std::map side by side, then
// compares them for each name after every step, so damage to a neighbouring entry shows up at
// once.
TEST(ControlBase, ThemeOverridesActLikeAMapByName) {
  // Names that share a start, differ by case, are empty, or come from a string that dies at once.
  const std::vector<std::string> names = {
      "font_color", "font_color_x", "Font_color", "", "font", "f", "font_hover_pressed_color", "separation"};
  std::map<std::string, int> model;
  ThemeOverrides theme;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The seed is fixed, so a failure repeats. The low byte is dropped because the lowest bits of
    // such a generator cycle quickly, and % 8 on the names would use just those.
    return seed >> 8;
  };
  for (int step = 0; step < 2000; ++step) {
    const std::string name = names[next() % names.size()];
    if (next() % 3 == 0) {
      // The temporary string dies at the end of the statement, so the overrides must not hold on
      // to its characters.
      EXPECT_EQ(theme.remove_constant(std::string(name)), model.erase(name) == 1) << name;
    } else {
      const int value = static_cast<int>(next() % 100);
      theme.set_constant(std::string(name), value);
      model[name] = value;
    }
    if (step % 50 == 0) {
      const ThemeOverrides copy = theme;  // a copy holds the same, and goes its own way
      theme.set_constant("copy_only", 1);
      EXPECT_FALSE(copy.has_constant("copy_only"));
      // The extra name is unknown to the model, so it is taken out again to keep the two in step.
      theme.remove_constant("copy_only");
    }
    for (const std::string& n : names) {
      const int* got = theme.constant(n);
      auto it = model.find(n);
      ASSERT_EQ(got != nullptr, it != model.end()) << "step " << step << " name '" << n << "'";
      if (got) {
        EXPECT_EQ(*got, it->second) << n;
      }
      EXPECT_EQ(theme.has_constant(n), it != model.end()) << n;
      EXPECT_FALSE(theme.has_color(n)) << n;  // kinds keep their own names
    }
  }
}

// Margins are left, top, right, bottom: the minimum is (12 + 10, 8 + 6), and a 100x50 rect leaves
// 78x36. A 10x10 rect is smaller than its margins, so the content size stops at zero. Growing the
// rect by 3 gives (-3, -3, 106, 56), and the offset (2, 3) moves it to (-1, 0).
TEST(StyleTest, MarginsAndInkBounds) {
  StyleFlat f;
  f.content_margin = {12, 8, 10, 6};
  f.shadow_size = 3;
  f.shadow_offset = {2, 3};
  f.shadow_color = Color(0, 0, 0, 0.075f);
  const Style s(f);
  EXPECT_EQ(s.minimum_size(), Vec2(22, 14));
  EXPECT_EQ(s.content_rect({0, 0, 100, 50}), Rect2(12, 8, 78, 36));
  EXPECT_EQ(s.content_rect({0, 0, 10, 10}).size, Vec2(0, 0));
  // The shadow reaches beyond the rect: grown by its size, moved by its offset.
  EXPECT_EQ(s.ink_bounds({0, 0, 100, 50}), Rect2(-1, 0, 106, 56));
  f.shadow_color.a = 0;
  EXPECT_EQ(Style(f).ink_bounds({0, 0, 100, 50}), Rect2(0, 0, 100, 50));
  EXPECT_EQ(Style(StyleEmpty{}).ink_bounds({0, 0, 100, 50}), Rect2(0, 0, 100, 50));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The button sits close to the page's bottom right corner, so a panel placed beside the pointer
// without adjustment could run off the 1280x720 page.
TEST(ControlTooltip, PanelFollowsTheInputTooltip) {
  test::HeadlessDriver d;
  auto* deck = d.root()->make_child<Button>();
  deck->set_rect({1180, 660, 48, 44});
  deck->set_tooltip_text("查看当前牌组\n共 12 张");
  TooltipPanel* panel = install_tooltip_panel(&d.tree());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(install_tooltip_panel(&d.tree()), panel);  // one per tree
  EXPECT_FALSE(panel->is_visible());
  Input* in = Input::of(&d.tree());
  in->dispatch(InputEvent::make_mouse_motion({1200, 680}));
  // The panel appears only after the pointer has rested for a while, so time has to be pumped.
  // Moving off the button hides it at once, with no further frames.
  d.pump_seconds(0.6);
  ASSERT_TRUE(panel->is_visible());
  EXPECT_EQ(panel->get_text(), "查看当前牌组\n共 12 张");
  // Two explicit lines, no wrapping, and the whole panel inside the page.
  const Rect2 r = panel->get_rect();
  EXPECT_GT(r.size.y, 2 * 14);
  EXPECT_LE(r.end().x, 1280.01f);
  EXPECT_LE(r.end().y, 720.01f);
  in->dispatch(InputEvent::make_mouse_motion({600, 300}));
  EXPECT_FALSE(panel->is_visible());
}

}  // namespace
}  // namespace qv
