// The back chain, one row per step, and the pause menu it opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "shell/back_chain.h"
#include "shell/pause_menu.h"
#include "shell_fixture.h"

namespace qv {
namespace {

// The other subsystems' closers, recorded before they run their stand-ins.
void record_closers(Game& g, std::vector<std::string>& calls) {
  // The wrappers written below hold calls by reference, so the vector has to stay alive for as
  // long as the hooks of g can still run.
  ShellHooks& h = g.hooks;
  auto wrap = [&calls](std::function<void(Game&)>& slot, const char* name) {
    // The init-capture copies the current function before the assignment replaces it, so inner is
    // the earlier closer and not the wrapper itself. The name is logged first, which means a
    // closer that triggers another one appears ahead of it in calls.
    slot = [&calls, name, inner = slot](Game& game) {
      calls.emplace_back(name);
      inner(game);
    };
  };
  wrap(h.close_controller_bindings, "close_controller_bindings");
  wrap(h.skip_opening_comic, "skip_opening_comic");
  wrap(h.cancel_new_game_confirmation, "cancel_new_game_confirmation");
  wrap(h.close_tower_choice, "close_tower_choice");
  wrap(h.finish_discard_exhaust_choice, "finish_discard_exhaust_choice");
  wrap(h.cancel_upgrade_confirmation, "cancel_upgrade_confirmation");
  wrap(h.cancel_card_action_confirmation, "cancel_card_action_confirmation");
  wrap(h.hide_combat_deck, "hide_combat_deck");
  wrap(h.hide_collection_card_detail, "hide_collection_card_detail");
  h.render_difficulty_select = [&calls](Game& game, const std::string& c) {
    calls.push_back("difficulty_select " + c);
    game.shell.current_screen = ScreenId::difficulty_select;
  };
}

// SetUp puts the recorders in place before a test body runs, so a test that sets a hook of its own
// afterwards overrides what was installed here.
struct Chain : ::testing::Test {
  test::StartedGame s{false};
  std::vector<std::string> calls;
  void SetUp() override { record_closers(s.game, calls); }
};

// A row names the step that should take the press, the state that leads to it, the closer it
// should run and the screen it should leave. An empty step means that no step took the press.
TEST(BackChain, OneRowPerStep) {
  struct Row {
    const char* step;
    // The second argument is a factory, so a row creates just the overlays it needs, under the
    // root of the game built for that row.
    std::function<void(Game&, const std::function<Control*()>&)> arrange;
    const char* call;          // the closer expected, "" for none
    ScreenId screen_after;
  };
  auto run = [](Game& g) { g.run.run_active = true; };
  const Row rows[] = {
      {"close_controller_bindings",
       [](Game& g, const std::function<Control*()>& overlay) {
         g.screen_refs.controller_binding_overlay = overlay();
         // With two overlays open, only the first matching step may act. The bindings closer is
         // expected, which pins it ahead of close_tower_choice in the chain.
         g.screen_refs.tower_choice_overlay = overlay();
       },
       "close_controller_bindings", ScreenId::main_menu},
      {"skip_opening_comic",
       [](Game& g, const std::function<Control*()>&) { g.shell.current_screen = ScreenId::opening_comic; },
       "skip_opening_comic", ScreenId::opening_comic},
      {"cancel_new_game_confirmation",
       [](Game& g, const std::function<Control*()>& overlay) {
         g.shell.current_screen = ScreenId::game_hub;
         // The confirmation wins over the tower choice set beside it, and also over the game_hub
         // step, which would have moved this screen to main_menu.
         g.screen_refs.new_game_confirm_overlay = overlay();
         g.screen_refs.tower_choice_overlay = overlay();
       },
       "cancel_new_game_confirmation", ScreenId::game_hub},
      {"close_tower_choice",
       [](Game& g, const std::function<Control*()>& overlay) {
         g.shell.current_screen = ScreenId::game_hub;
         g.screen_refs.tower_choice_overlay = overlay();
       },
       "close_tower_choice", ScreenId::game_hub},
      {"combat_choice",
       [run](Game& g, const std::function<Control*()>& overlay) {
         run(g);
         g.shell.current_screen = ScreenId::combat;
         // The kind inside the pending choice decides the outcome: discard_exhaust runs its
         // closer, while the hand_exhaust row reports the same step with no closer recorded.
         g.combat.pending_combat_choice = Value{{"kind", "discard_exhaust"}};
         g.screen_refs.combat_exhaust_choice_overlay = overlay();
       },
       "finish_discard_exhaust_choice", ScreenId::combat},
      {"combat_choice",  // any other kind is swallowed
       [run](Game& g, const std::function<Control*()>& overlay) {
         run(g);
         g.shell.current_screen = ScreenId::combat;
         // The step still returns its name here, so the press counts as handled and does not go on
         // to the pause menu, although the choice stays unanswered.
         g.combat.pending_combat_choice = Value{{"kind", "hand_exhaust"}};
         g.screen_refs.combat_exhaust_choice_overlay = overlay();
       },
       "", ScreenId::combat},
      {"cancel_upgrade_confirmation",
       [run](Game& g, const std::function<Control*()>& overlay) {
         run(g);
         g.shell.current_screen = ScreenId::rest;
         // Both confirmations are open, and the upgrade one has to be cancelled first. The shop
         // row sets the card action overlay alone to reach the later step.
         g.screen_refs.upgrade_confirm_overlay = overlay();
         g.screen_refs.card_action_confirm_overlay = overlay();
       },
       "cancel_upgrade_confirmation", ScreenId::rest},
      {"cancel_card_action_confirmation",
       [run](Game& g, const std::function<Control*()>& overlay) {
         run(g);
         g.shell.current_screen = ScreenId::shop;
         g.screen_refs.card_action_confirm_overlay = overlay();
       },
       "cancel_card_action_confirmation", ScreenId::shop},
      {"hide_combat_deck",
       [run](Game& g, const std::function<Control*()>& overlay) {
         run(g);
         g.shell.current_screen = ScreenId::combat;
         // This is the deck shown as an overlay in combat, which has a closer. The deck page is a
         // screen of its own and has a separate step further down that leads to the map.
         g.screen_refs.deck_overlay = overlay();
       },
       "hide_combat_deck", ScreenId::combat},
      {"collection_page",
       [](Game& g, const std::function<Control*()>& overlay) {
         g.shell.current_screen = ScreenId::enemy_collection;
         // An open detail overlay takes the press and the page stays. Without one, as in the next
         // row, the same step leaves the page for collection_index.
         g.screen_refs.collection_detail_overlay = overlay();
       },
       "hide_collection_card_detail", ScreenId::enemy_collection},
      {"collection_page",
       [](Game& g, const std::function<Control*()>&) { g.shell.current_screen = ScreenId::collection; }, "",
       ScreenId::collection_index},
      {"hub_page",
       [](Game& g, const std::function<Control*()>&) { g.shell.current_screen = ScreenId::talent_tree; }, "",
       ScreenId::game_hub},
      {"hub_page",
       [](Game& g, const std::function<Control*()>&) {
         g.shell.current_screen = ScreenId::multiplayer_lobby;
       },
       "", ScreenId::game_hub},
      {"game_hub",
       [](Game& g, const std::function<Control*()>&) { g.shell.current_screen = ScreenId::game_hub; }, "",
       ScreenId::main_menu},
      {"settings",
       [](Game& g, const std::function<Control*()>&) { g.shell.current_screen = ScreenId::settings; }, "",
       ScreenId::main_menu},
      {"difficulty_select",
       [](Game& g, const std::function<Control*()>&) {
         g.shell.current_screen = ScreenId::difficulty_select;
       },
       "", ScreenId::character_select},
      {"buff_select",
       [](Game& g, const std::function<Control*()>&) {
         g.shell.current_screen = ScreenId::buff_select;
         // No pending_buff_character is set in this row, so the selected character is the one
         // handed to the difficulty page.
         g.run.selected_character = "ninja";
       },
       "difficulty_select ninja", ScreenId::difficulty_select},
      {"buff_select",
       [](Game& g, const std::function<Control*()>&) {
         g.shell.current_screen = ScreenId::buff_select;
         g.run.selected_character = "ninja";
         // When both ids are set the pending one wins: selected "ninja" with pending "priest" must
         // give "difficulty_select priest".
         g.run.pending_buff_character = "priest";
       },
       "difficulty_select priest", ScreenId::difficulty_select},
      {"character_select",
       [](Game& g, const std::function<Control*()>&) { g.shell.current_screen = ScreenId::character_select; },
       "", ScreenId::game_hub},
      {"deck",
       [run](Game& g, const std::function<Control*()>&) {
         run(g);
         g.shell.current_screen = ScreenId::deck;
       },
       "", ScreenId::map},
      {"show_pause_menu",
       [run](Game& g, const std::function<Control*()>&) {
         run(g);
         // No overlay is open and no page step matches, so the press falls through to
         // show_pause_menu. The menu lies over the page, hence current_screen is still map.
         g.shell.current_screen = ScreenId::map;
       },
       "", ScreenId::map},
      {"", [](Game& g, const std::function<Control*()>&) { g.shell.current_screen = ScreenId::main_menu; },
       "", ScreenId::main_menu},
      {"",
       [run](Game& g, const std::function<Control*()>&) {
         run(g);
         g.shell.current_screen = ScreenId::combat;
         // An active run is not enough to open the menu: while combat_animating is set the press
         // is taken by no step and the result is empty.
         g.combat.combat_animating = true;
       },
       "", ScreenId::combat},
      {"",
       [run](Game& g, const std::function<Control*()>&) {
         run(g);
         // The ending screen also refuses the pause menu, even with run_active still true.
         g.shell.current_screen = ScreenId::ending;
       },
       "", ScreenId::ending},
  };
  for (const Row& r : rows) {
    // A new game per row keeps overlays, run flags and the screen of one row from deciding the
    // result of the next.
    test::StartedGame t(false);
    Game& g = t.game;
    std::vector<std::string> calls;
    record_closers(g, calls);
    r.arrange(g, [&t] { return t.root()->make_child<Control>("Overlay"); });
    // The string_view makes this a comparison of characters; two const char pointers would be
    // compared by address.
    EXPECT_EQ(handle_pause_shortcut(g), std::string_view(r.step)) << r.step << " to " << r.screen_after;
    // A change of screen closes the bindings overlay in its teardown; no other closer may run.
    if (*r.call) {
      // Only the first entry is checked, so a closer run later by a screen teardown does not fail
      // the row. The empty() test comes first because front() on an empty vector is undefined.
      EXPECT_EQ(calls.empty() ? "" : calls.front(), std::string(r.call)) << r.step;
    } else {
      for (const std::string& c : calls) EXPECT_EQ(c, "close_controller_bindings") << r.step;
    }
    EXPECT_EQ(g.shell.current_screen, r.screen_after) << r.step;
  }
  // The rows name 17 different steps, and pause_overlay, covered by the next test, is the
  // eighteenth. Adding or removing a step fails here, a reminder to update the table too.
  EXPECT_EQ(back_chain_steps().size(), 18u);
}

// Three presses are traced: the first opens the menu, the second goes from settings back to the
// menu, the third closes it. The pause has to hold through the second and end with the third.
TEST_F(Chain, BackOnTheMapOpensThePauseMenuAndBackAgainResumes) {
  Game& g = s.game;
  g.run.run_active = true;
  s.render(ScreenId::map);
  handle_pause_shortcut(g);
  EXPECT_EQ(g.shell.pause_view, "menu");
  EXPECT_TRUE(s.paused());
  show_pause_settings(g);
  EXPECT_EQ(g.shell.pause_view, "settings");
  EXPECT_EQ(handle_pause_shortcut(g), "pause_overlay");
  EXPECT_EQ(g.shell.pause_view, "menu") << "settings go back to the menu";
  EXPECT_TRUE(s.paused());
  EXPECT_EQ(handle_pause_shortcut(g), "pause_overlay");
  EXPECT_EQ(g.shell.pause_view, "");
  EXPECT_FALSE(s.paused());
  EXPECT_EQ(g.screen_refs.pause_overlay.get(), nullptr);
}

TEST_F(Chain, TheChainNeverClosesATutorial) {
  Game& g = s.game;
  g.run.run_active = true;
  s.render(ScreenId::map);
  Control* tour = s.root()->make_child<Control>("Tutorial");
  g.screen_refs.tutorial_overlay = tour;
  handle_pause_shortcut(g);
  EXPECT_EQ(g.shell.pause_view, "menu");
  EXPECT_EQ(g.screen_refs.tutorial_overlay.get(), tour);
  // The reference alone would not show a deletion that is queued but not yet carried out, so the
  // flag is checked as well.
  EXPECT_FALSE(tour->is_queued_for_deletion());
}

TEST_F(Chain, BackOnTheDeckPageGoesToTheMapWithoutPausing) {
  Game& g = s.game;
  g.run.run_active = true;
  s.render(ScreenId::deck);
  handle_pause_shortcut(g);
  EXPECT_EQ(g.shell.current_screen, ScreenId::map);
  EXPECT_FALSE(s.paused());
  EXPECT_EQ(g.shell.pause_view, "");
}

// Returns the first label in pre-order whose text matches exactly, or nullptr. The walk is not cut
// short; the test on found keeps later matches from replacing the first.
Label* label_with(Control* under, std::string_view text) {
  Label* found = nullptr;
  under->walk_pre_order([&](Node* n) {
    if (auto* l = n->as<Label>(); l && !found && l->get_text() == text) found = l;
  });
  return found;
}
Button* button_with(Control* under, std::string_view text) {
  Button* found = nullptr;
  under->walk_pre_order([&](Node* n) {
    if (auto* b = n->as<Button>(); b && !found && b->get_text() == text) found = b;
  });
  return found;
}

TEST_F(Chain, PauseMenuGeometryAndTexts) {
  Game& g = s.game;
  show_pause_menu(g);
  EXPECT_EQ(g.screen_refs.pause_overlay.get(), nullptr) << "only while a run is active";
  EXPECT_FALSE(s.paused());

  g.run.run_active = true;
  show_pause_menu(g);
  Control* overlay = g.screen_refs.pause_overlay.get();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->get_z_index(), 300);
  EXPECT_EQ(overlay->get_process_mode(), ProcessMode::always);
  EXPECT_EQ(overlay->get_mouse_filter(), MouseFilter::stop);
  // Child order is part of the check: the dimming rectangle is child 0 and the panel child 1, so
  // the panel is drawn over it.
  auto* dim = overlay->get_child(0)->as<ColorRect>();
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->get_rect(), Rect2(0, 0, 1280, 720));
  EXPECT_EQ(dim->get_mouse_filter(), MouseFilter::stop);
  EXPECT_NEAR(dim->get_color().a, 0.55, 1e-6);
  // The panel is centred on the 1280 by 720 page: (1280 - 460) / 2 = 410 and (720 - 470) / 2 =
  // 125.
  EXPECT_EQ(overlay->get_child(1)->as<Control>()->get_rect(), Rect2(410, 125, 460, 470));
  Label* title = label_with(overlay, "暂停");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->get_rect(), Rect2(480, 165, 320, 62));
  EXPECT_EQ(title->get_theme_font_size("font_size"), 40);
  const char* texts[] = {"继续游戏", "设置", "返回墨城"};
  for (int i = 0; i < 3; ++i) {
    Button* b = button_with(overlay, texts[i]);
    ASSERT_NE(b, nullptr) << texts[i];
    // The tops fall at 285, 365 and 445. A height of 58 leaves gaps of 22, and the last button
    // ends at 503, inside the panel's lower edge at 595.
    EXPECT_EQ(b->get_rect(), Rect2(500, 285.0f + 80.0f * static_cast<float>(i), 280, 58));
  }
  g.run.game_mode = "multiplayer";
  // The menu is still open, so this call has to replace it. The old overlay pointer can be read
  // below because its deletion is only queued and no frame has been stepped since.
  show_pause_menu(g);
  EXPECT_NE(button_with(g.screen_refs.pause_overlay.get(), "退出多人游戏"), nullptr);
  EXPECT_EQ(button_with(g.screen_refs.pause_overlay.get(), "返回墨城"), nullptr);
  EXPECT_TRUE(overlay->is_queued_for_deletion()) << "one overlay at a time";

  Control* parent_seen = nullptr;
  std::function<void()> back;
  g.hooks.build_settings_controls = [&](Game&, Control& parent, std::function<void()> b) {
    parent_seen = &parent;
    back = std::move(b);
  };
  show_pause_settings(g);
  Control* settings = g.screen_refs.pause_overlay.get();
  EXPECT_EQ(parent_seen, settings);
  Label* st = label_with(settings, "暂停 · 设置");
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->get_rect(), Rect2(58, 32, 420, 58));
  // Calling an empty std::function throws, so the test stops here if no callback was passed.
  ASSERT_TRUE(back);
  back();
  EXPECT_EQ(g.shell.pause_view, "menu");
}

TEST_F(Chain, ReturningToTownSavesAndSaysWhenTheSaveFailed) {
  for (const bool ok : {true, false}) {
    test::StartedGame t(false);
    Game& g = t.game;
    int saves = 0;
    // The comma operator counts the call and then returns ok, so one hook serves both the
    // successful and the failed save.
    g.hooks.save_run_game = [&](Game&) { return ++saves, ok; };
    g.run.run_active = true;
    t.render(ScreenId::map);
    show_pause_menu(g);
    t.driver.step();
    Button* leave = button_with(g.screen_refs.pause_overlay.get(), "返回墨城");
    ASSERT_NE(leave, nullptr);
    leave->pressed.emit();
    EXPECT_EQ(saves, 1);
    // Expected for both values of ok: a failed save does not keep the player in the run, and the
    // pause is lifted either way.
    EXPECT_EQ(g.shell.current_screen, ScreenId::game_hub);
    EXPECT_FALSE(t.paused());
    EXPECT_EQ(g.shell.pause_view, "");
    t.driver.step();
    Label* status = label_with(t.root(), "本局存档失败，进度未能保存。");
    // The message must exist exactly when the save failed, so a notice after a good save fails the
    // test too.
    EXPECT_EQ(status != nullptr, !ok);
    if (status) {
      EXPECT_EQ(status->get_rect(), Rect2(240, 676, 800, 28));
      EXPECT_EQ(status->get_theme_font_size("font_size"), 16);
      t.render(ScreenId::main_menu);
      t.driver.step();
      EXPECT_EQ(label_with(t.root(), "本局存档失败，进度未能保存。"), nullptr)
          << "freed by the next teardown";
    }
  }
}

// Unlike the single-player exit to game_hub, this one ends on main_menu, leaves the lobby once and
// puts game_mode back to "single". The save hook would succeed if asked, so saves == 0 shows it
// was not called.
TEST_F(Chain, LeavingACoopRunSavesNothingAndShowsTheMainMenu) {
  Game& g = s.game;
  int saves = 0, leaves = 0;
  g.hooks.save_run_game = [&](Game&) { return ++saves, true; };
  g.hooks.leave_lobby = [&](Game&) { ++leaves; };
  g.run.run_active = true;
  g.run.game_mode = "multiplayer";
  g.multiplayer.multiplayer_chat_messages = Value::array({"hi"});
  s.render(ScreenId::map);
  show_pause_menu(g);
  save_and_return_to_main_menu(g);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(leaves, 1);
  EXPECT_FALSE(g.run.run_active);
  EXPECT_EQ(g.run.game_mode, "single");
  EXPECT_TRUE(g.multiplayer.multiplayer_chat_messages.empty());
  EXPECT_EQ(g.shell.current_screen, ScreenId::main_menu);
  EXPECT_FALSE(s.paused());
}

TEST_F(Chain, ATeardownThatFreesThePauseOverlayLiftsThePause) {
  Game& g = s.game;
  g.run.run_active = true;
  s.render(ScreenId::map);
  show_pause_settings(g);
  ASSERT_TRUE(s.paused());
  // Rendering another screen removes the overlay without going through the back chain. The pause
  // flag and pause_view must be cleared with it, or the game would stay paused with no menu left
  // to resume from.
  s.render(ScreenId::combat);  // a co-op member change refreshing the page beneath
  EXPECT_FALSE(s.paused());
  EXPECT_EQ(g.shell.pause_view, "");
  EXPECT_EQ(g.screen_refs.pause_overlay.get(), nullptr);
}

}  // namespace
}  // namespace qv
