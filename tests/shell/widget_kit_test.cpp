// The widget kit: hover-text inversion, focusability, the icon button and panel looks, and the run
// header's title, floor and icon-button cases.
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/rich_text_label.h"
#include "shell/run_header.h"
#include "shell/startup.h"
#include "shell/widget_kit.h"
#include "support/headless_driver.h"
#include "support/shell_harness.h"

namespace qv {
namespace {

// Builds widgets and run headers in a started headless game, then reads back their colours,
// children, styles and signals. Hover inversion keeps its state on the nodes: entering or pressing
// stores a label's colour in a meta entry and paints it PAPER, while restoring puts the colour
// back and removes the entry. The inversion tests emit the button's signals directly, and one test
// sends a real click through the input chain. The header tests set the run fields and the current
// screen first, because add_header reads them when it builds. Each header gets a fresh Kit, since
// label searches cover the whole root.
struct Kit {
  Kit() { start_game(game, driver.tree()); }
  Game game;
  test::HeadlessDriver driver;
};

Color font(const Label* l) {
  return l->get_theme_color("font_color");
}

TEST(WidgetKit, HoverInversionNeedsADarkOpaqueHoverFillAndAnEnabledButton) {
  struct Row {
    const char* name;
    Color hover_fill;
    bool disabled;
    bool light;
  };
  // The first row meets every condition, and each of the others breaks just one: the fill is
  // light, it is half transparent, or the button is disabled.
  const Row rows[] = {
      {"ink hover fill", Palette::INK, false, true},
      {"light hover fill", Palette::PAPER_DARK, false, false},
      {"transparent hover fill", with_alpha(Palette::INK, 0.5f), false, false},
      {"disabled", Palette::INK, true, false},
  };
  for (const Row& r : rows) {
    Kit k;
    Button* b = add_button(k.game, "", Rect2(Vec2(10, 10), Vec2(200, 60)), {});
    // Replaced after the button was built, as is the disabled state, yet both change the outcome.
    // The decision is therefore made when a signal arrives, not at creation.
    b->add_theme_style_override("hover", make_style(r.hover_fill));
    b->set_disabled(r.disabled);
    Label* inner =
        add_label(k.game, "内", Rect2(Vec2(0, 0), Vec2(100, 30)), 16, Palette::RED, HAlign::left, b);
    // a grandchild under another label is walked too
    Label* deep =
        add_label(k.game, "深", Rect2(Vec2(0, 0), Vec2(50, 20)), 12, Palette::GOLD, HAlign::left, inner);
    b->mouse_entered.emit();
    // Neither label starts as PAPER, so this equality is true only if the colour was inverted. RED
    // and GOLD differ, so each label must also get its own colour back.
    EXPECT_EQ(font(inner) == Palette::PAPER, r.light) << r.name;
    EXPECT_EQ(font(deep) == Palette::PAPER, r.light) << r.name;
    // A press while already inverted must not store PAPER as the original, or leaving would
    // restore the wrong colour.
    b->button_down.emit();
    EXPECT_EQ(font(inner) == Palette::PAPER, r.light) << r.name << " pressed";
    b->mouse_exited.emit();
    EXPECT_EQ(font(inner), Palette::RED) << r.name;
    EXPECT_EQ(font(deep), Palette::GOLD) << r.name;
    // An entry left behind would be taken for the original colour on the next hover. In rows
    // without inversion none may appear at all.
    EXPECT_FALSE(inner->has_meta(BUTTON_HOVER_ORIGINAL_FONT_COLOR)) << r.name;
  }
}

TEST(WidgetKit, PressAndReleaseKeepTheColourStoredOnEntering) {
  Kit k;
  Button* b = add_button(k.game, "", Rect2(Vec2(10, 10), Vec2(200, 60)), {});
  Label* inner =
      add_label(k.game, "内", Rect2(Vec2(0, 0), Vec2(100, 30)), 16, Palette::BLUE_GRAY, HAlign::left, b);
  // Rich text keeps its colour under "default_color" and its original under a separate meta key,
  // so it takes a path of its own through the same inversion.
  auto* rich = b->make_child<RichTextLabel>();
  rich->add_theme_color_override("default_color", Palette::GOLD);

  // Release inside: stays light until the pointer leaves.
  b->mouse_entered.emit();
  // This mark tells the two releases in this test apart: with it set the text stays light, without
  // it the colours come back.
  EXPECT_TRUE(b->get_meta_bool(BUTTON_POINTER_HOVERED));
  b->button_down.emit();  // stores nothing new
  b->button_up.emit();
  EXPECT_EQ(font(inner), Palette::PAPER);
  EXPECT_EQ(rich->get_theme_color("default_color"), Palette::PAPER);
  b->mouse_exited.emit();
  EXPECT_EQ(font(inner), Palette::BLUE_GRAY);
  EXPECT_EQ(rich->get_theme_color("default_color"), Palette::GOLD);
  EXPECT_FALSE(rich->has_meta(BUTTON_HOVER_ORIGINAL_DEFAULT_COLOR));

  // Press, then release outside: restored on release.
  b->button_down.emit();
  // A press inverts by itself, without the pointer having entered first.
  EXPECT_EQ(font(inner), Palette::PAPER);
  // The pointer has left and the hover mark is off, so this release restores at once, unlike the
  // one above.
  b->button_up.emit();
  EXPECT_EQ(font(inner), Palette::BLUE_GRAY);
}

TEST(WidgetKit, ButtonsTakeTheFocusabilityOfTheirMoment) {
  Kit k;
  Button* off = add_button(k.game, "甲", Rect2(Vec2(0, 0), Vec2(10, 10)), {});
  Button* icon_off =
      add_icon_button(k.game, "deck", Rect2(Vec2(0, 0), Vec2(48, 44)), {}, Palette::INK, "查看当前牌组");
  // Switched on between the buttons: the first two are built without a controller, the third with
  // one.
  k.game.shell.controller_connected = true;
  Button* on = add_button(k.game, "乙", Rect2(Vec2(0, 0), Vec2(10, 10)), {});
  EXPECT_EQ(off->get_focus_mode(), FocusMode::none);
  EXPECT_EQ(icon_off->get_focus_mode(), FocusMode::none);
  EXPECT_EQ(on->get_focus_mode(), FocusMode::all);
  // Each button keeps the mode it was built with, so a page already open does not follow a
  // controller that is connected later.
  EXPECT_EQ(off->get_focus_mode(), FocusMode::none) << "not changed afterwards by the kit";
}

TEST(WidgetKit, IconButtonLooksAndBadge) {
  Kit k;
  Button* plain =
      add_icon_button(k.game, "settings", Rect2(Vec2(0, 0), Vec2(48, 44)), {}, Palette::RED, "暂停菜单");
  Button* badged = add_icon_button(k.game, "deck", Rect2(Vec2(0, 0), Vec2(48, 44)), {}, Palette::BLUE_GRAY,
                                   "查看当前牌组", "牌组");
  EXPECT_EQ(plain->get_child_count(), 1) << "no badge for an empty text";
  // The badge is added after the child that both buttons have, so it sits at index 1; the test
  // stops here if it is absent.
  ASSERT_EQ(badged->get_child_count(), 2);
  auto* badge = badged->get_child(1)->as<Label>();
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->get_text(), "牌组") << "not localized";
  EXPECT_EQ(badge->get_position(), Vec2(30, 27));
  const Style hover_style = plain->get_theme_style("hover");
  const StyleFlat* hover = hover_style.flat();
  ASSERT_NE(hover, nullptr);
  // The hover fill is PAPER moved 14% towards the accent colour passed in, here RED.
  EXPECT_EQ(hover->bg_color, lerp_value(Palette::PAPER, Palette::RED, 0.14));
  // The kit sets no disabled look of its own on icon buttons.
  EXPECT_FALSE(plain->has_theme_style_override("disabled"));
  // No inversion on icon buttons.
  Label* inner =
      add_label(k.game, "内", Rect2(Vec2(0, 0), Vec2(10, 10)), 12, Palette::RED, HAlign::left, plain);
  // The same signal that inverts text on an ordinary button leaves this label RED.
  plain->mouse_entered.emit();
  EXPECT_EQ(font(inner), Palette::RED);
}

TEST(WidgetKit, PanelsLetThePointerThroughWithRadiusTwo) {
  Kit k;
  Panel* p = add_panel(k.game, Rect2(Vec2(5, 6), Vec2(70, 80)));
  // Panels lie over other controls as decoration, so they must not take presses meant for what is
  // beneath them.
  EXPECT_EQ(p->get_mouse_filter(), MouseFilter::ignore);
  const Style style = p->get_theme_style("panel");
  const StyleFlat* s = style.flat();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->corner_radius[0], 2);
  // The fill is slightly see-through, at 93% opacity.
  EXPECT_EQ(s->bg_color, with_alpha(Palette::PAPER, 0.93f));
  EXPECT_EQ(s->content_margin, (std::array<float, 4>{12, 8, 12, 8}));
  EXPECT_EQ(p->get_position(), Vec2(5, 6));
}

TEST(WidgetKit, AClickThroughTheInputChainCallsTheCallback) {
  test::ShellHarness h(false);
  h.start();
  h.driver.step();
  int presses = 0;
  add_button(h.game, "开始", Rect2(Vec2(100, 100), Vec2(200, 50)), [&] { ++presses; });
  add_panel(h.game, Rect2(Vec2(90, 90), Vec2(300, 80)));  // on top, but lets the pointer through
  // Runs a frame with both widgets in place before the click is sent.
  h.driver.step();
  Control* b = h.find_text("开始");
  ASSERT_NE(b, nullptr);
  h.click(b);
  EXPECT_EQ(presses, 1);
  // The click also brings the pointer over the button, and it is still there afterwards, so the
  // hover mark remains set.
  EXPECT_NE(h.find_tag(BUTTON_POINTER_HOVERED), nullptr);
}

// The labels of the root whose text contains `needle`.
Label* find_label(Game& g, std::string_view needle) {
  // Keeps the first match in pre-order: the walk goes on, but `!found` passes over later ones.
  // Null means that no label contains the text.
  Label* found = nullptr;
  g.nodes.root.get()->walk_pre_order([&](Node* n) {
    if (auto* l = n->as<Label>(); l && !found && l->get_text().find(needle) != std::string::npos) found = l;
  });
  return found;
}

TEST(RunHeader, CompactTitleFloorsAndIconButtons) {
  Kit k;
  Game& g = k.game;
  g.run.run_active = true;
  g.run.selected_character = "witch";
  // The screen chooses the header's form. The map gets the compact one with icon buttons, while
  // the shop in the next test gets the full one.
  g.shell.current_screen = ScreenId::map;
  const std::string long_title = "一个非常非常非常非常非常非常非常非常非常非常长的标题文字";
  add_header(g, long_title);
  Label* title = find_label(g, "一个非常");
  ASSERT_NE(title, nullptr);
  // The long title is set at 15, against 31 for the short one in the full header, and the tooltip
  // still gives it whole.
  EXPECT_EQ(title->get_theme_font_size("font_size"), 15);
  EXPECT_EQ(title->get_tooltip(Vec2(0, 0)), long_title);
  EXPECT_NE(find_label(g, "层数  1 / 1"), nullptr) << "an empty map is one floor";
  EXPECT_NE(g.screen_refs.map_deck_button.get(), nullptr);
  EXPECT_NE(g.screen_refs.map_settings_button.get(), nullptr);
  // The deck button is stored under the screen it was built for, so the combat reference stays
  // empty on the map.
  EXPECT_EQ(g.screen_refs.combat_deck_button.get(), nullptr);

  int pauses = 0;
  // Set after the header was built and still called, so the button looks up the hook when it is
  // pressed, not when it is made.
  g.hooks.handle_pause_shortcut = [&](Game&) { ++pauses; };
  g.screen_refs.map_settings_button.get()->as<Button>()->pressed.emit();
  EXPECT_EQ(pauses, 1);
}

TEST(RunHeader, FullHeaderShowsTheLastFloorAndTheCoopLine) {
  Kit k;
  Game& g = k.game;
  g.run.run_active = true;
  g.run.selected_character = "witch";
  g.run.selected_difficulty = 3;
  g.run.game_mode = "multiplayer";
  // Two floors with no nodes, since the header needs only their number. Row 9 lies beyond them and
  // is shown as the last floor, 2 / 2.
  g.run.tower_map = Value::array({Value::array(), Value::array()});
  g.run.current_row = 9;
  g.shell.current_screen = ScreenId::shop;
  g.hooks.is_in_lobby = [](const Game&) { return true; };
  // Two members are present, and the header shows them against a party size of 3.
  g.hooks.member_count = [](const Game&) -> int64_t { return 2; };
  add_header(g, "商亭");
  EXPECT_NE(find_label(g, "难度3 · 协同 2/3"), nullptr);
  EXPECT_NE(find_label(g, "层数  2 / 2"), nullptr);
  EXPECT_NE(find_label(g, "牌组  0"), nullptr);
  EXPECT_EQ(find_label(g, "商亭")->get_theme_font_size("font_size"), 31);
}

// Entering a node counts its floor, so the map names the next floor and a node's pages the one
// being played (the combat title "第 %d 层" reads current_row too).
TEST(RunHeader, FloorCountNamesTheFloorBeingPlayed) {
  struct Case {
    ScreenId screen;
    int64_t current_row;
    const char* shown;
  };
  // The map and the deck page show current_row + 1, while combat, reward and shop show current_row
  // itself: row 1 is floor 2 on the map but floor 1 in combat. The result stops at the number of
  // floors, so row 57 on the map gives 57, not 58.
  const Case cases[] = {
      {ScreenId::map, 0, "层数  1 / 57"},      {ScreenId::map, 1, "层数  2 / 57"},
      {ScreenId::deck, 1, "层数  2 / 57"},     {ScreenId::combat, 1, "层数  1 / 57"},
      {ScreenId::reward, 1, "层数  1 / 57"},   {ScreenId::shop, 12, "层数  12 / 57"},
      {ScreenId::combat, 57, "层数  57 / 57"}, {ScreenId::map, 57, "层数  57 / 57"},
  };
  for (const Case& c : cases) {
    Kit k;
    Game& g = k.game;
    g.run.run_active = true;
    g.run.selected_character = "witch";
    Value rows = Value::array();
    // 57 empty rows are enough, as only the length of the map enters the text.
    for (int i = 0; i < 57; ++i) rows.push_back(Value::array());
    g.run.tower_map = rows;
    g.run.current_row = c.current_row;
    g.shell.current_screen = c.screen;
    add_header(g, "标题");
    EXPECT_NE(find_label(g, c.shown), nullptr) << c.screen << " row " << c.current_row;
  }
}

}  // namespace
}  // namespace qv
