// Where the joypad focus goes: roots and scopes, default focus, memory across overlays and
// rebuilds, exclusion, reveal, and the face-button shortcuts.
#include <gtest/gtest.h>

#include "platform/controls/option_button.h"
#include "platform/controls/range.h"
#include "platform/controls/scroll_container.h"
#include "shell/controller_focus.h"
#include "shell/controller_navigation.h"
#include "shell/controller_shortcuts.h"
#include "shell/joypad_fixture.h"

namespace qv::test {
namespace {

// Joypad mode on without a pad: focus is kept by the frame loop like with one.
struct FocusGame : JoypadGame {
  // The hooks are replaced with recorders, so a test can tell which action a shortcut reached
  // without running the real screens. The lambdas capture this, so they append to this object's
  // own calls list.
  FocusGame() {
    // After start-up, which installs the shell's own back chain.
    ShellHooks& h = game.hooks;
    // Going back is observed through the pause shortcut hook: a "back" entry in calls means that
    // hook ran.
    h.handle_pause_shortcut = [this](Game&) { calls.emplace_back("back"); };
    // The stub has to switch the screen itself, since it stands in for the hook that would. The X
    // test relies on it: the second press must find the deck screen already current.
    h.show_deck = [this](Game& g) {
      calls.emplace_back("show_deck");
      g.shell.current_screen = ScreenId::deck;
    };
    // These two record the call and open or close nothing, so a test that needs the pile viewer
    // open has to set deck_overlay itself between presses.
    h.show_combat_deck = [this](Game&) { calls.emplace_back("show_combat_deck"); };
    h.hide_combat_deck = [this](Game&) { calls.emplace_back("hide_combat_deck"); };
    game.shell.controller_connected = true;
  }
  // An overlay under the root, as the screens keep them.
  Control* overlay(Ref<Control> ScreenRefs::*field) {
    // The field is a pointer to a ScreenRefs member, so one helper serves the tower choice, pause,
    // deck, exhaust choice and bindings overlays. The reference has to be set as well as the node
    // added: the tests read the open overlay back through the focus scope.
    auto* o = root()->make_child<Control>();
    o->set_rect(Rect2(0, 0, 1280, 720));
    game.screen_refs.*field = o;
    return o;
  }
  // Builds a button carrying one metadata tag, the means by which the default-focus cases mark a
  // control's role. The parent is handed on to button() unchanged; pass the overlay here when the
  // button must belong to it.
  Button* tagged(std::string_view text, Rect2 rect, std::string_view tag, MetaValue value,
                 Control* parent = nullptr) {
    Button* b = button(text, rect, parent);
    b->set_meta(tag, std::move(value));
    return b;
  }
  // Tests compare the whole list, so order counts and an unexpected extra call fails too.
  std::vector<std::string> calls;
};

// A table of screens, each with a layout and the text expected to hold focus after two frames
// without input. The layouts are arranged so that plain reading order would often give a different
// answer, which shows that the tag priority decided.
TEST(ControllerFocusDefault, PrioritiesTagsAndReadingOrder) {
  struct Case {
    const char* name;
    ScreenId screen;
    std::function<void(FocusGame&)> build;
    std::string expected;
  };
  const Case cases[] = {
      {"the start button", ScreenId::main_menu,
       [](FocusGame& s) {
         // Continue is added first and sits higher (y 200 against 300), so both creation order and
         // reading order would choose it. The start button can win by its tag alone.
         s.tagged("继续", Rect2(100, 200, 200, 50), "main_menu_action", MetaValue(std::string("continue")));
         s.tagged("开始游戏", Rect2(100, 300, 200, 50), "main_menu_action",
                  MetaValue(std::string("start_game")));
       },
       "开始游戏"},
      {"the tower", ScreenId::game_hub,
       [](FocusGame& s) {
         // The shop is above and to the left of the tower, so position would favour the shop; the
         // tower's tag has to outrank it.
         s.tagged("商店", Rect2(100, 200, 200, 50), "hub_building", MetaValue(std::string("shop")));
         s.tagged("塔", Rect2(600, 400, 200, 50), "hub_building", MetaValue(std::string("tower")));
       },
       "塔"},
      {"continue with a save", ScreenId::game_hub,
       [](FocusGame& s) {
         // Both buttons are children of the overlay, since focus is looked for in the open
         // overlay. New game is placed on top, so continue has to win by priority.
         Control* o = s.overlay(&ScreenRefs::tower_choice_overlay);
         s.tagged("新游戏", Rect2(100, 200, 200, 50), "tower_action", MetaValue(std::string("new_game")), o);
         s.tagged("继续", Rect2(100, 300, 200, 50), "tower_action", MetaValue(std::string("continue")), o);
       },
       "继续"},
      {"new_game without a save (continue disabled)", ScreenId::game_hub,
       [](FocusGame& s) {
         // The same overlay with continue on top and disabled: its higher priority must not count,
         // and the choice drops to the next enabled action.
         Control* o = s.overlay(&ScreenRefs::tower_choice_overlay);
         s.tagged("继续", Rect2(100, 200, 200, 50), "tower_action", MetaValue(std::string("continue")), o)
             ->set_disabled(true);
         s.tagged("新游戏", Rect2(100, 300, 200, 50), "tower_action", MetaValue(std::string("new_game")), o);
       },
       "新游戏"},
      {"the first enabled hand card", ScreenId::combat,
       [](FocusGame& s) {
         s.button("结束回合", Rect2(1085, 622, 155, 58));
         // The cards sit at x 400, 520 and 640. Card 0 is disabled, so the first one that can take
         // focus is card 1. The cards must also go into hand_buttons, which is how the page lists
         // its hand.
         for (int i = 0; i < 3; ++i) {
           Button* card = s.button("牌" + std::to_string(i), Rect2(400 + 120.0f * i, 520, 110, 160));
           card->set_disabled(i == 0);
           s.game.screen_refs.hand_buttons.emplace_back(card);
         }
       },
       "牌1"},
      {"the first map node", ScreenId::map,
       [](FocusGame& s) {
         // The deck button is higher than both nodes, so it would come first in reading order; a
         // map node must be preferred to it.
         s.button("牌组", Rect2(40, 120, 100, 40));
         // Both nodes share y 600 and the shop is further left, so left-to-right order would give
         // the shop. The expected node is the one added first.
         s.tagged("战斗", Rect2(600, 600, 60, 60), "map_node_type", MetaValue(std::string("combat")));
         s.tagged("商店", Rect2(300, 600, 60, 60), "map_node_type", MetaValue(std::string("shop")));
       },
       "战斗"},
      {"top-left below the header, header last", ScreenId::reward,
       [](FocusGame& s) {
         s.button("设置", Rect2(20, 10, 60, 40));  // header band
         // Tops of 300 and 304 differ by 4 px and count as one row, so the smaller x wins: 300
         // before 700. The button at x 100 is further left still, but at y 400 it belongs to a
         // later row.
         s.button("右", Rect2(700, 300, 100, 40));
         s.button("左", Rect2(300, 304, 100, 40));  // within 8 px: one row
         s.button("下", Rect2(100, 400, 100, 40));
       },
       "左"},
      {"only the header", ScreenId::reward, [](FocusGame& s) { s.button("设置", Rect2(20, 10, 60, 40)); },
       "设置"},
  };
  for (const Case& c : cases) {
    // A new game for each case keeps the focus memory of one layout out of the next.
    FocusGame s;
    s.game.shell.current_screen = c.screen;
    c.build(s);
    s.frame(2);
    EXPECT_EQ(focused_text(), c.expected) << c.name;
  }
}

// Four rows stand at y 150, 210, 270 and 330. Reading order would pick level 0, so focus on level
// 2 shows that the run's selected difficulty decides.
TEST(ControllerFocusDefault, CharacterAndDifficultyRowsPreferTheSelected) {
  FocusGame s;
  s.game.run.selected_difficulty = 2;
  for (int level = 0; level < 4; ++level)
    s.tagged("难度" + std::to_string(level), Rect2(100, 150 + 60.0f * level, 200, 50), "difficulty_level",
             MetaValue(int64_t{level}));
  s.frame(2);
  EXPECT_EQ(focused_text(), "难度2");
  // Checks the priority itself as well as the outcome: the row whose level equals the selected one
  // scores 100. Changing the scale of priorities means changing this number.
  EXPECT_EQ(controller_default_priority(s.game, *Control::get_focus_owner()), 100);
}

// Follows the focus through opening and closing an overlay. The page and the overlay have
// different scopes, so what was focused on the page survives while the menu holds the focus.
TEST(ControllerFocusMemory, AnOverlayTakesTheFocusNextFrameAndItsCloseReturnsItByKey) {
  FocusGame s;
  s.game.shell.current_screen = ScreenId::map;
  s.button("一", Rect2(100, 200, 200, 50));
  Button* two = s.button("二", Rect2(100, 300, 200, 50));
  s.frame(2);
  // The second button is chosen on purpose: the first is the page's default, so a return to the
  // first would not show that anything was remembered. The frame after it lets the frame loop run
  // with this focus before the menu opens.
  two->grab_focus();
  s.frame();
  EXPECT_EQ(controller_focus_scope(s.game), "map");

  // The view name becomes the last part of the scope, so one view of the pause menu is told apart
  // from another.
  s.game.shell.pause_view = "settings";
  Control* pause = s.overlay(&ScreenRefs::pause_overlay);
  s.button("继续", Rect2(500, 300, 200, 50), pause);
  // Asked before a frame has run: the scope follows the current screen and overlays at once, while
  // the focus itself moves in the next frame.
  EXPECT_EQ(controller_focus_scope(s.game), "map/pause/settings");
  s.frame();
  EXPECT_EQ(focused_text(), "继续");
  // The text alone would not show where the button lives; this ties the focus to the overlay's own
  // subtree.
  EXPECT_TRUE(pause->is_ancestor_of(Control::get_focus_owner()));

  pause->queue_free();  // being freed counts as closed already
  // The overlay node is merely queued for deletion here, yet the scope is already the page's
  // again. Otherwise the focus could be kept inside a menu that is about to vanish.
  EXPECT_EQ(controller_focus_scope(s.game), "map");
  s.frame(2);
  EXPECT_EQ(focused_text(), "二");
}

// The control an overlay leaves may still be locked in the frame the overlay closes in (the hand
// as the pause menu closes): it gets that frame back, and only that one.
TEST(ControllerFocusMemory, ARememberedControlLockedForAFrameGetsTheFocusBack) {
  // Both cases close the menu while the card is disabled and differ in whether it is enabled
  // before the following frames. Unlocked, the card gets the focus; still locked, the end-turn
  // button does.
  struct Case {
    const char* name;
    bool unlocks;  // the next frame
    const char* expected;
  };
  for (const Case& c :
       {Case{"unlocked the next frame", true, "牌"}, Case{"locked for good", false, "结束回合"}}) {
    SCOPED_TRACE(c.name);
    FocusGame s;
    s.game.shell.current_screen = ScreenId::combat;
    Button* card = s.button("牌", Rect2(500, 520, 120, 170));
    s.button("结束回合", Rect2(1085, 622, 155, 58));
    s.frame(2);
    // The focus is put on the card by hand, so the card is the control the menu takes the focus
    // from, whatever the default would have been.
    card->grab_focus();
    s.frame();
    Control* pause = s.overlay(&ScreenRefs::pause_overlay);
    s.button("继续", Rect2(500, 300, 200, 50), pause);
    // The card is disabled after the menu is open, so it goes into the closing frame as a
    // remembered control that cannot take focus yet.
    card->set_disabled(true);  // the page locks its input under the menu
    s.frame();
    ASSERT_EQ(focused_text(), "继续");

    pause->queue_free();
    s.frame();  // the menu's last frame: the card is still locked
    // This has to come after the closing frame and before the next ones: the card's one frame of
    // grace is used up in between.
    if (c.unlocks) card->set_disabled(false);
    s.frame(2);
    EXPECT_EQ(focused_text(), c.expected);
    // For the card locked for good, this enables it after the focus has settled on the end-turn
    // button. A late unlock must not pull the focus away again. In the other case the card is
    // already enabled and nothing should change.
    card->set_disabled(false);
    s.frame(2);
    EXPECT_EQ(focused_text(), c.expected) << "the focus stays where it went";
  }
}

// The opening deal, a card in play and the enemy's turn lock the hand for a while: the focus is
// neither put on the piles meanwhile nor moved there, and lands on the hand once the lock lifts.
TEST(ControllerFocusMemory, TheCombatPageWaitsOutItsInputLock) {
  FocusGame s;
  s.game.shell.current_screen = ScreenId::combat;
  // While the hand is locked, the draw pile is the one enabled control on the page, so it is what
  // an ordinary default or fallback search would land on.
  s.button("抽牌堆", Rect2(40, 600, 100, 60));
  Button* card = s.button("牌", Rect2(500, 520, 120, 170));
  s.game.screen_refs.hand_buttons.emplace_back(card);
  // The lock has two halves, the animation flag and the disabled card, and both are switched
  // together. With the flag left off, the disabled card would look like one locked for good, which
  // gives its focus away.
  auto lock = [&](bool on) {
    s.game.combat.combat_animating = on;
    card->set_disabled(on);
  };
  lock(true);
  // Three frames are more than the single frame of grace a remembered control gets, so it is the
  // input lock that holds the focus back here.
  s.frame(3);
  EXPECT_EQ(focused_text(), "") << "nothing is placed during the deal";
  lock(false);
  s.frame();
  EXPECT_EQ(focused_text(), "牌");
  lock(true);
  s.frame(3);
  // Says merely that the focus did not go to the pile. Whether it stays on the locked card or is
  // dropped meanwhile is left open; what counts is that it is on the card after the unlock.
  EXPECT_NE(focused_text(), "抽牌堆");
  lock(false);
  s.frame();
  EXPECT_EQ(focused_text(), "牌");
}

// When the remembered button is gone, its place on the page still guides the choice. Its centre
// was (650, 420). The near button's centre (690, 480) is about 72 px away, the far one's (150,
// 170) about 559 px. Reading order would give the far one.
TEST(ControllerFocusMemory, AStaleKeyFallsBackToTheNearestCentre) {
  FocusGame s;
  s.game.shell.current_screen = ScreenId::reward;
  Button* gone = s.button("旧", Rect2(600, 400, 100, 40));
  s.button("远", Rect2(100, 150, 100, 40));
  s.button("近", Rect2(640, 460, 100, 40));
  s.frame(2);
  // Focused by hand because the far button is higher up and would be the default.
  gone->grab_focus();
  s.frame();
  gone->queue_free();
  s.frame(2);
  EXPECT_EQ(focused_text(), "近");
  // Both buttons were focused in the same scope, so the later key must replace the earlier one;
  // the memory does not grow with each focus change.
  EXPECT_EQ(s.game.shell.controller_focus_memory.size(), 1u) << "one entry per scope";
}

// The key is what finds a control again after its page has been rebuilt with new nodes. The
// sources are tried from the most to the least lasting: identity tag, accessible text, text,
// tooltip, and last the position among its siblings.
TEST(ControllerFocusKeys, TagsThenLabelsThenPositions) {
  FocusGame s;
  // The button has a text as well, but the key is the tag's name and value, so two cards with the
  // same label stay distinct.
  Button* card = s.tagged("牌", Rect2(0, 200, 10, 10), "multiplayer_card_uid", MetaValue(int64_t{7}));
  card->set_meta("buff_id", std::string("ignored: the first tag wins"));
  EXPECT_EQ(controller_focus_key(*card), "multiplayer_card_uid:7");
  Button* text = s.button("开始", Rect2(0, 220, 10, 10));
  EXPECT_EQ(controller_focus_key(*text), "Button:开始");
  // Once set, the accessible text replaces the visible one in the key, though the button's own
  // text has not changed.
  text->set_meta("collection_accessible_text", std::string("读作"));
  EXPECT_EQ(controller_focus_key(*text), "Button:读作");
  Button* icon = s.button("", Rect2(0, 240, 10, 10));
  // An icon button has no text, so the tooltip serves as its label.
  icon->set_tooltip_text("暂停");
  EXPECT_EQ(controller_focus_key(*icon), "Button:暂停");
  Button* bare = s.button("", Rect2(0, 260, 10, 10));
  // The last resort is the index among siblings, so this key changes if siblings are added before
  // the control or reordered.
  EXPECT_EQ(controller_focus_key(*bare), "Button:" + std::to_string(bare->get_index()));
  // The part before the colon is the control's kind, so a slider and a button at the same index
  // get different keys.
  auto* slider = s.root()->make_child<HSlider>();
  EXPECT_EQ(controller_focus_key(*slider), "HSlider:" + std::to_string(slider->get_index()));
}

TEST(ControllerFocusExclusion, MarkedControlsNeverTakeFocus) {
  FocusGame s;
  s.game.shell.current_screen = ScreenId::combat;
  std::vector<Button*> excluded;
  // These lie in the upper left, ahead of the end-turn button in reading order, so they would get
  // the focus if the exclusion were ignored.
  for (const char* name : {"目标", "预览", "遗物"}) {
    Button* b = s.button(name, Rect2(100, 150, 100, 40));
    // Exclusion takes both steps: the mark tells the shell to leave the control alone, and the
    // focus mode keeps the control from taking focus.
    b->set_meta(CONTROLLER_FOCUS_EXCLUDED, true);
    b->set_focus_mode(FocusMode::none);
    excluded.push_back(b);
  }
  Button* ok = s.button("结束回合", Rect2(1085, 622, 155, 58));
  s.frame(2);
  // The refresh sets focus modes over the whole tree; it must skip marked controls rather than
  // make them focusable again.
  refresh_controller_focus_modes(s.game, s.root());
  s.frame();
  for (Button* b : excluded) {
    EXPECT_EQ(b->get_focus_mode(), FocusMode::none) << b->get_text();
    EXPECT_FALSE(b->has_focus()) << b->get_text();
  }
  EXPECT_TRUE(ok->has_focus());
  // There are four buttons, three of them excluded. Four presses would visit each one if the
  // exclusion failed to hold; with one eligible button, the cycle keeps coming back to it.
  for (int i = 0; i < 4; ++i) handle_controller_shortcut(s.game, JoyButton::right_shoulder);
  EXPECT_TRUE(ok->has_focus());
}

TEST(ControllerFocusReveal, AFocusedControlInAScrollAreaIsScrolledIntoView) {
  FocusGame s;
  auto* scroll = s.root()->make_child<ScrollContainer>();
  scroll->set_rect(Rect2(100, 150, 400, 300));
  scroll->set_vertical_scroll_mode(ScrollMode::automatic);
  auto* content = scroll->make_child<Control>();
  // The content is 2000 px tall in a 300 px view, so it has to scroll, and 380 px wide in 400, so
  // it need not scroll sideways.
  content->set_custom_minimum_size(Vec2(380, 2000));
  s.button("顶", Rect2(10, 10, 200, 50), content);
  Button* deep = s.button("底", Rect2(10, 1800, 200, 50), content);
  // Layout has to run before the grab, so that the scroll range and the buttons' positions are
  // known.
  s.frame(2);
  deep->grab_focus();
  s.frame();
  // At scroll 1500 the view ends at content y 1800, exactly where the deep button begins. Anything
  // beyond that brings part of it into view; showing it whole takes at least 1550.
  EXPECT_GT(scroll->get_scroll_vertical(), 1500.0f);
  // Both rectangles are taken in page coordinates; the button's own rectangle is relative to the
  // content and could not be compared with the view.
  const Rect2 view = controller_page_rect(*scroll);
  EXPECT_TRUE(view.intersects(controller_page_rect(*deep)));
}

// Without a focused control the cycle starts from index -1. Left leads to -2, which wraps to index
// 4, the fifth name; right leads to 0, the first. The % of C++ would leave -2 negative, hence the
// mathematical mod.
TEST(ControllerShortcuts, ShouldersCycleInReadingOrderFromNoOwner) {
  struct Case {
    JoyButton button;
    const char* expected;
  };
  // (-1 - 1) mod 6 is the fifth; (-1 + 1) mod 6 the first.
  for (const Case& c : {Case{JoyButton::left_shoulder, "五"}, Case{JoyButton::right_shoulder, "一"}}) {
    FocusGame s;
    // The frame loop would otherwise place a default focus, and the cycle would start from that
    // control.
    s.game.hooks.ensure_controller_focus = [](Game&) {};
    s.game.shell.current_screen = ScreenId::reward;
    const char* names[] = {"一", "二", "三", "四", "五", "六"};
    // Two rows of three: i % 3 gives the column and i / 3 the row, so reading order is the same as
    // the order of the names.
    for (int i = 0; i < 6; ++i)
      s.button(names[i], Rect2(100 + 150.0f * (i % 3), 200 + 100.0f * (i / 3), 120, 50));
    s.frame();
    ASSERT_EQ(Control::get_focus_owner(), nullptr);
    EXPECT_TRUE(handle_controller_shortcut(s.game, c.button));
    EXPECT_EQ(focused_text(), c.expected);
  }
}

// The return value says whether the press was consumed. The second X finds the deck open, returns
// false and adds no call, so the final list holds one show_deck and the back.
TEST(ControllerShortcuts, XOpensTheDeckOnTheMapThenDoesNothingAndBGoesBack) {
  FocusGame s;
  s.game.shell.current_screen = ScreenId::map;
  s.frame();
  EXPECT_TRUE(handle_controller_shortcut(s.game, JoyButton::x));
  EXPECT_EQ(s.game.shell.current_screen, ScreenId::deck);
  EXPECT_FALSE(handle_controller_shortcut(s.game, JoyButton::x));
  EXPECT_TRUE(handle_controller_shortcut(s.game, JoyButton::b));
  EXPECT_EQ(s.calls, (std::vector<std::string>{"show_deck", "back"}));
}

TEST(ControllerShortcuts, CombatXAndYFollowTheLocksAndOverlays) {
  FocusGame s;
  s.game.shell.current_screen = ScreenId::combat;
  s.frame();
  // The flag alone is set and no overlay is open, so the refusals that follow come from the
  // animation lock.
  s.game.combat.combat_animating = true;  // a card resolving
  EXPECT_FALSE(handle_controller_shortcut(s.game, JoyButton::y));
  EXPECT_FALSE(handle_controller_shortcut(s.game, JoyButton::x));
  EXPECT_FALSE(handle_controller_shortcut(s.game, JoyButton::left_shoulder)) << "no hand cycle while locked";
  s.game.combat.combat_animating = false;
  Control* pause = s.overlay(&ScreenRefs::pause_overlay);
  EXPECT_FALSE(handle_controller_shortcut(s.game, JoyButton::y)) << "pause menu open";
  // The frame lets the freed menu go before X is tried again.
  pause->queue_free();
  s.frame();
  EXPECT_TRUE(handle_controller_shortcut(s.game, JoyButton::x));
  // The show hook is a stub and opened nothing, so the viewer is set up by hand. With it open, the
  // same X button closes instead of opening.
  s.overlay(&ScreenRefs::deck_overlay);
  EXPECT_FALSE(handle_controller_shortcut(s.game, JoyButton::y)) << "pile viewer open";
  EXPECT_TRUE(handle_controller_shortcut(s.game, JoyButton::x));
  EXPECT_EQ(s.calls, (std::vector<std::string>{"show_combat_deck", "hide_combat_deck"}));
  // Start does nothing, but is consumed, while a follow-up choice is open.
  s.overlay(&ScreenRefs::combat_exhaust_choice_overlay);
  EXPECT_TRUE(handle_controller_shortcut(s.game, JoyButton::start));
  // Still the two calls from X: Start returned true without reaching the back hook.
  EXPECT_EQ(s.calls.size(), 2u);
}

// A activates the focused control directly, and what that means depends on its kind: a button is
// pressed, a toggle flips, an option list opens, and a slider declines. The order of the steps
// matters for the pressed list, which is compared again at the end.
TEST(ControllerShortcuts, AActsOnTheFocusedControlWithoutAClick) {
  FocusGame s;
  s.game.shell.current_screen = ScreenId::settings;
  Button* plain = s.button("确定", Rect2(100, 150, 200, 50));
  // Counts button_down apart from pressed, since a simulated mouse click would send both.
  int downs = 0;
  plain->button_down.connect([&] { ++downs; });
  auto* toggle = s.root()->make_child<CheckButton>("震动");
  toggle->set_rect(Rect2(100, 250, 200, 50));
  toggle->set_toggle_mode(true);
  auto* list = s.root()->make_child<OptionButton>();
  list->set_rect(Rect2(100, 350, 200, 50));
  list->add_item("中文");
  list->add_item("English");
  auto* slider = s.root()->make_child<HSlider>();
  slider->set_rect(Rect2(100, 450, 300, 30));
  s.frame(2);
  ASSERT_TRUE(plain->has_focus());
  EXPECT_TRUE(handle_controller_shortcut(s.game, JoyButton::a));
  EXPECT_EQ(s.pressed, std::vector<std::string>{"确定"});
  EXPECT_EQ(downs, 0) << "no button-down, so no click sound";

  toggle->grab_focus();
  EXPECT_TRUE(handle_controller_shortcut(s.game, JoyButton::a));
  // The press has to change the toggle's state, beyond merely being consumed.
  EXPECT_TRUE(toggle->is_pressed());

  list->grab_focus();
  EXPECT_TRUE(handle_controller_shortcut(s.game, JoyButton::a));
  EXPECT_TRUE(list->is_popup_open());
  EXPECT_TRUE(controller_option_popup_open(s.game));
  // Closing the popup must hand the focus back to the list, or the pad would have no control to
  // move on from.
  close_controller_option_popup(s.game);
  EXPECT_FALSE(list->is_popup_open());
  EXPECT_TRUE(list->has_focus());

  // A slider takes no press: the event goes on.
  slider->grab_focus();
  EXPECT_FALSE(handle_controller_shortcut(s.game, JoyButton::a));
  // Unchanged since the first press: neither the toggle, the list nor the slider pressed the
  // confirm button again.
  EXPECT_EQ(s.pressed, std::vector<std::string>{"确定"});
}

// The map would normally open the deck on X, so the empty call list shows that the overlay
// swallows the button before the page's shortcuts get it. B still goes through to the back hook.
TEST(ControllerShortcuts, TheBindingsOverlayTakesOnlyConfirmBackAndShoulders) {
  FocusGame s;
  s.game.shell.current_screen = ScreenId::map;
  Control* o = s.overlay(&ScreenRefs::controller_binding_overlay);
  s.button("确认", Rect2(500, 300, 200, 50), o);
  s.frame();
  for (JoyButton b : {JoyButton::x, JoyButton::y, JoyButton::start})
    EXPECT_TRUE(handle_controller_shortcut(s.game, b)) << static_cast<int>(b);
  EXPECT_TRUE(s.calls.empty()) << "consumed, and nothing done";
  EXPECT_TRUE(handle_controller_shortcut(s.game, JoyButton::b));
  EXPECT_EQ(s.calls, std::vector<std::string>{"back"});
  // The overlay and its button are still there; switching joypad mode off is enough for A to be
  // left unhandled.
  s.game.shell.controller_connected = false;
  EXPECT_FALSE(handle_controller_shortcut(s.game, JoyButton::a)) << "outside joypad mode";
}

}  // namespace
}  // namespace qv::test
