// Start-up: the initialisation order (recorded by fakes in every slot), the consent gate, the
// splash with and without a display, the co-op signal binding, the node vote and the run facts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "content/card_entry.h"
#include "game/game.h"
#include "platform/controls/panel.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "profile/achievement_glue.h"
#include "shell/startup.h"
#include "shell/studio_splash.h"
#include "support/shell_harness.h"

namespace qv {
namespace {

// Runs start_game against a harness whose fakes log their calls in `steps`, so that order and
// repetition are checked by comparing whole lists. The start-up tests follow one path: the consent
// gate, the initialisation, the splash, then the first render of the main menu. With the harness
// built on false, the menu is rendered inside start_game; with true, the splash comes first and
// the driver has to pump it to its end. The later tests cover node reuse across teardowns, the
// reset at a new run, the figures handed to the achievement hooks, and quitting. The list below is
// one complete initialisation, without the render that follows it.
const std::vector<std::string> kInitSteps = {
    "start_local_tracking",
    "prepare_save_file quorvale_run.cfg",
    "prepare_save_file quorvale_settings.cfg",
    "prepare_save_file quorvale_collection.cfg",
    "prepare_save_file quorvale_progression.cfg",
    "prepare_save_file quorvale_meta_progression.cfg",
    "load_settings",
    "load_card_collection",
    "load_difficulty_progression",
    "load_meta_progression",
    "record_difficulty_progress 4",
    "record_collections 75",
    "refresh_connected_controller",
    "setup_background_music",
    "setup_card_sfx",
    "setup_ui_sfx",
    "setup_game_sfx",
};

TEST(Startup, HeadlessInitialisesOnceInOrderAndOpensTheMainMenu) {
  test::ShellHarness f(false);
  // Set before the start, because the value comes back as the argument of
  // "record_difficulty_progress 4" in the expected list.
  f.game.profile.highest_unlocked_difficulty = 4;
  // The new state cannot be predicted, so the test can only ask that it differs from this one.
  const uint64_t rng_before = f.game.shell.rng.state();
  Control* root = start_game(f.game, f.driver.tree());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->get_child(0)->get_name(), "GameCanvasLayout");
  EXPECT_EQ(root->get_process_mode(), ProcessMode::always);
  // 17 initialisation steps plus one render: without a display the menu opens within the same
  // start_game call.
  std::vector<std::string> want = kInitSteps;
  want.push_back("render main_menu");
  EXPECT_EQ(f.steps, want);
  EXPECT_TRUE(f.game.shell.game_initialized);
  EXPECT_NE(f.game.shell.rng.state(), rng_before) << "rng randomised";
  EXPECT_EQ(f.game.save_paths.meta_progression, "/saves/quorvale_meta_progression.cfg");
  EXPECT_EQ(f.splash(), nullptr) << "no splash without a display";
  EXPECT_NE(f.game.nodes.pause_hotkey.get(), nullptr);
  // Called directly while game_initialized is already true; the log has to stay at 18 entries.
  initialize_game(f.game);
  EXPECT_EQ(f.steps.size(), want.size()) << "a second call changes nothing";
  EXPECT_TRUE(f.bound.empty()) << "co-op is off in this build";
}

TEST(Startup, ConsentGateWaitsForAcceptanceOnce) {
  test::ShellHarness f(true);
  f.game.profile.highest_unlocked_difficulty = 4;
  f.consent = false;
  start_game(f.game, f.driver.tree());
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::privacy_consent);
  EXPECT_TRUE(f.steps.empty()) << "nothing loads before consent";
  EXPECT_FALSE(f.game.shell.game_initialized);
  // The consent page must have handed over its callback by now, since the next step calls it.
  ASSERT_TRUE(f.accept);
  f.accept();
  // Exactly the shared list: showing the splash logs nothing, so a main menu opened too early
  // would appear here as an extra entry.
  EXPECT_EQ(f.steps, kInitSteps);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::studio_splash);
  f.accept();  // a second acceptance
  EXPECT_EQ(f.steps, kInitSteps);
  // Longer than the whole splash: 0.65 s fade-in, 1.5 s hold and 0.4 s fade-out make 2.55 s.
  f.driver.pump_seconds(3.0);
  EXPECT_EQ(f.steps.back(), "render main_menu");
}

TEST(Startup, SplashFadesHoldsAndHandsOverToTheMainMenu) {
  test::ShellHarness f(true);
  start_game(f.game, f.driver.tree());
  ASSERT_NE(f.splash(), nullptr);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::studio_splash);
  EXPECT_FLOAT_EQ(f.logo_alpha(), 0.0f);
  f.driver.pump_seconds(0.3);
  // The fade-in is linear over 0.65 s, so 0.3 s gives about 0.46. The tolerance of 0.05 is worth
  // about 0.03 s of fade.
  EXPECT_NEAR(f.logo_alpha(), 0.3 / 0.65, 0.05);
  // Now at 1.8 s, inside the hold that runs from 0.65 s to 2.15 s.
  f.driver.pump_seconds(1.5);
  EXPECT_FLOAT_EQ(f.logo_alpha(), 1.0f);
  EXPECT_FALSE(f.splash()->is_closing());
  f.driver.pump_seconds(0.45);  // past 0.65 + 1.5: fading out
  ASSERT_NE(f.splash(), nullptr);
  EXPECT_TRUE(f.splash()->is_closing());
  // 2.75 s in all, past the end at 2.55 s.
  f.driver.pump_seconds(0.5);
  EXPECT_EQ(f.splash(), nullptr) << "freed after the fade-out";
  EXPECT_EQ(f.steps.back(), "render main_menu");
}

TEST(Startup, SkipStartsTheFadeOutFromTheCurrentOpacityOnce) {
  test::ShellHarness f(true);
  start_game(f.game, f.driver.tree());
  f.driver.pump_seconds(0.3);
  // About 0.46, as the skip comes during the fade-in. The fade-out has to start from this value,
  // not from full opacity.
  const float at_skip = f.logo_alpha();
  Input* input = Input::of(&f.driver.tree());
  EXPECT_TRUE(input->dispatch(InputEvent::make_key(key::space, true)));
  EXPECT_TRUE(f.splash()->is_closing());
  f.driver.pump_seconds(0.1);
  const float after = f.logo_alpha();
  EXPECT_LT(after, at_skip);
  // A quarter of the 0.4 s fade-out has passed, leaving 0.46 * 0.75, about 0.35. A fade restarted
  // from 1 would read 0.75 here and fail.
  EXPECT_NEAR(after, at_skip * (1 - 0.1 / 0.4), 0.06);
  input->dispatch(InputEvent::make_key(key::escape, true));  // a second skip changes nothing
  f.driver.pump_seconds(0.1);
  EXPECT_LT(f.logo_alpha(), after);
  // 0.6 s after the first skip, so the 0.4 s fade-out is over and the node is gone.
  f.driver.pump_seconds(0.4);
  EXPECT_EQ(f.splash(), nullptr);
}

TEST(Startup, SkipInputsAndNonSkipInputs) {
  struct Row {
    InputEvent event;
    bool skips;
  };
  // Only a fresh press skips: space fails as an echo and as a release, although its plain press
  // skips in the test above. The right mouse button and joypad b are presses, but not skipping
  // ones.
  const Row rows[] = {
      {InputEvent::make_key(key::enter, true), true},
      {InputEvent::make_key(key::kp_enter, true), true},
      {InputEvent::make_key(key::space, true, /*echo=*/true), false},
      {InputEvent::make_key(key::space, false), false},
      {InputEvent::make_key('a', true), false},
      {InputEvent::make_mouse_button(MouseButton::left, true, Vec2(10, 10)), true},
      {InputEvent::make_mouse_button(MouseButton::right, true, Vec2(10, 10)), false},
      {InputEvent::make_joy_button(0, JoyButton::a, true), true},
      {InputEvent::make_joy_button(0, JoyButton::start, true), true},
      {InputEvent::make_joy_button(0, JoyButton::b, true), false},
  };
  for (const Row& r : rows) {
    // A new harness for each row, because a splash that has begun to close stays closing and would
    // decide the rows after it.
    test::ShellHarness f(true);
    start_game(f.game, f.driver.tree());
    // Still early in the fade-in, so is_closing can only be true because of the event, not because
    // the hold ran out.
    f.driver.pump_seconds(0.1);
    Input::of(&f.driver.tree())->dispatch(r.event);
    EXPECT_EQ(f.splash()->is_closing(), r.skips) << static_cast<int>(r.event.type) << " " << r.event.keycode;
  }
}

TEST(Startup, AStaleSplashFinishOpensNothing) {
  test::ShellHarness f(true);
  start_game(f.game, f.driver.tree());
  // The player is taken to another page while the splash still has most of its time to run.
  f.game.hooks.render_screen(f.game, ScreenId::settings);
  // Past the 2.55 s at which the splash would have handed over. A late handover would append
  // "render main_menu" and change the current screen.
  f.driver.pump_seconds(3.0);
  EXPECT_EQ(f.splash(), nullptr);
  EXPECT_EQ(f.steps.back(), "render settings");
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::settings);
}

TEST(Startup, MultiplayerSignalsBindOnceInOrderWhenSwitchedOn) {
  test::ShellHarness f(false);
  // Switched on before start_game, so that both the start-up and the explicit bind below see it.
  // Together they must leave 12 bindings, not 24.
  f.game.distribution.MULTIPLAYER_ENABLED = true;
  start_game(f.game, f.driver.tree());
  bind_multiplayer_signals(f.game);
  ASSERT_EQ(f.bound.size(), 12u);
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(f.bound[i], MULTIPLAYER_SIGNALS[i]);
}

TEST(Startup, MapVoteControllerIsKeptUntilFreed) {
  test::ShellHarness f(false);
  start_game(f.game, f.driver.tree());
  Node* a = ensure_map_vote(f.game);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->get_name(), "MapVoteController");
  EXPECT_TRUE(a->get_meta_bool("persistent_multiplayer_ui"));
  EXPECT_EQ(ensure_map_vote(f.game), a);
  // The free is only queued; the pumped frame carries it out, and after that the next call has to
  // build a new node.
  a->queue_free();
  f.driver.pump(1);
  Node* b = ensure_map_vote(f.game);
  ASSERT_NE(b, nullptr);
  // `b` is checked against a repeated call, not against `a`: a new node may be given the freed
  // node's address, so comparing those two would prove nothing.
  EXPECT_EQ(ensure_map_vote(f.game), b);
}

TEST(Startup, TeardownSparesThePersistentChildren) {
  Game g;
  test::HeadlessDriver d(false);
  start_game(g, d.tree());  // default slots: the blank main page
  Control* root = g.nodes.root.get();
  // Stands for page content, which the next render has to remove.
  root->make_child<ColorRect>();
  Node* vote = ensure_map_vote(g);
  g.hooks.render_screen(g, ScreenId::game_hub);
  // Lets queued frees happen before the children are listed.
  d.pump(1);
  EXPECT_EQ(g.shell.current_screen, ScreenId::game_hub);
  EXPECT_EQ(g.shell.rendered_screen, ScreenId::game_hub);
  std::vector<std::string> names;
  for (Node* c : root->get_children()) names.push_back(c->get_name());
  // The order counts too: the three persistent children keep their places, and the new page's
  // background follows. The extra ColorRect and the main page's own background are gone.
  EXPECT_EQ(names,
            (std::vector<std::string>{"GameCanvasLayout", "PauseHotkey", "MapVoteController", "background"}));
  EXPECT_EQ(ensure_map_vote(g), vote);
}

TEST(Startup, NewRunInALobbyLeavesItAndOpensCharacterSelect) {
  test::ShellHarness f(false);
  start_game(f.game, f.driver.tree());
  Game& g = f.game;
  // Leaving flips the flag that is_in_lobby reads, so the game sees the lobby end as soon as it
  // has left.
  bool in_lobby = true;
  int cleared = 0;
  g.hooks.is_in_lobby = [&](const Game&) { return in_lobby; };
  g.hooks.leave_lobby = [&](Game&) { in_lobby = false; };
  g.hooks.clear_save_game = [&](Game&) { ++cleared; };
  // From here on each field gets a value other than the one expected after new_run, so a reset
  // that is left out shows up.
  g.run.game_mode = "multiplayer";
  g.multiplayer.multiplayer_map_seed = 99;
  g.run.run_active = true;
  g.run.selected_character = "ninja";
  g.run.selected_buff_id = "x";
  g.run.selected_difficulty = 7;
  g.run.pending_buff_refreshes_remaining = 0;
  g.run.gold = 5;  // the rest of the run is reset by the run start, not here
  g.combat.priest_faith_active = true;
  g.combat._priest_faith = 4;
  g.screens.character_preview_id = "priest";
  g.profile.newly_unlocked_difficulty = 3;
  new_run(g);
  EXPECT_FALSE(in_lobby);
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(g.run.game_mode, "single");
  EXPECT_EQ(g.multiplayer.multiplayer_map_seed, 0);
  EXPECT_FALSE(g.run.run_active);
  EXPECT_EQ(g.run.selected_character, "");
  EXPECT_EQ(g.run.selected_buff_id, "");
  EXPECT_EQ(g.run.selected_difficulty, 0);
  // Refilled from 0 to 2, not cleared like the fields around it.
  EXPECT_EQ(g.run.pending_buff_refreshes_remaining, 2);
  EXPECT_FALSE(g.combat.priest_faith_active);
  EXPECT_EQ(g.combat._priest_faith, 0);
  EXPECT_EQ(g.screens.character_preview_id, "witch");
  EXPECT_EQ(g.profile.newly_unlocked_difficulty, 0);
  EXPECT_EQ(g.run.gold, 5);
  EXPECT_EQ(f.steps.back(), "render character_select");
}

TEST(AchievementGlue, RunFactsCountOnlyRecords) {
  Game g;
  // 30 cards, of which those with i = 0 to 4 are upgraded, so 5 upgraded in a deck of 30.
  for (int i = 0; i < 30; ++i) g.run.deck.push_back(make_card_entry("strike", i < 5));
  g.run.relics = {"a", "b"};
  g.run.gold = 123;
  EXPECT_EQ(achievement_run_state(g), (Value{{"upgraded_cards", 5},
                                             {"deck_size", 30},
                                             {"uncommon_cards", 0},
                                             {"relic_count", 2},
                                             {"ink", 123}}));
  std::vector<int64_t> passed;
  // The hook takes bare numbers, so only their order gives them meaning: upgraded, deck size,
  // uncommon, relics, gold.
  g.hooks.record_run_state = [&](int64_t a, int64_t b, int64_t c, int64_t d, int64_t e) {
    passed = {a, b, c, d, e};
  };
  g.run.deck.push_back(Value("strike"));  // not a record: counted in the size only
  // A record, but with the integer 1 for "upgraded". The two added cards bring the size from 30 to
  // 32, while the upgraded count stays at 5.
  g.run.deck.push_back(Value{{"id", "strike"}, {"upgraded", 1}});
  achievement_record_run_state(g);
  EXPECT_EQ(passed, (std::vector<int64_t>{5, 32, 0, 2, 123}));
}

TEST(AchievementGlue, CollectionsPassCountsAndTotalsInOrder) {
  Game g;
  // The set sizes 2, 1 and 3 and the enemy total of 4 all differ, so swapped arguments cannot pass
  // unnoticed.
  g.profile.discovered_relics = {"r1", "r2"};
  g.profile.discovered_enemies = {"e1"};
  g.profile.discovered_events = {0, 1, 2};
  g.hooks.discovered_count_for_character = [](const Game&, std::string_view id) -> int64_t {
    return id == "witch" ? 7 : 0;
  };
  g.hooks.all_collection_enemy_ids = [] { return std::vector<std::string>{"a", "b", "c", "d"}; };
  std::map<std::string, int64_t> counts, totals;
  std::vector<int64_t> rest;
  // Six numbers follow the two maps, as a count and its total for relics, enemies and events in
  // turn. The maps arrive by reference and are copied out for the checks.
  g.hooks.record_collections = [&](const auto& c, const auto& t, int64_t a, int64_t b, int64_t d, int64_t e,
                                   int64_t h, int64_t i) {
    counts = c;
    totals = t;
    rest = {a, b, d, e, h, i};
  };
  achievement_sync_collections(g);
  EXPECT_EQ(counts.at("witch"), 7);
  // Both maps must cover equally many characters, including those whose count is 0.
  EXPECT_EQ(counts.size(), totals.size());
  EXPECT_EQ(totals.at("witch"), 85);
  ASSERT_EQ(rest.size(), 6u);
  EXPECT_EQ(rest[0], 2);
  EXPECT_GT(rest[1], 0);  // every relic of the catalogue
  EXPECT_EQ(rest[2], 1);
  EXPECT_EQ(rest[3], 4);
  EXPECT_EQ(rest[4], 3);
  EXPECT_EQ(rest[5], 75);
}

TEST(Startup, QuitEndsTheFrameLoopWithoutSaving) {
  test::ShellHarness f(false);
  start_game(f.game, f.driver.tree());
  int saves = 0;
  // The comma expression counts the call and still reports success to the caller.
  f.game.hooks.save_settings = [&](Game&) { return ++saves, true; };
  quit_game(f.game);
  // Quitting only raises a request on the tree, so the test can go on to read the exit code and
  // the save count.
  EXPECT_TRUE(f.driver.tree().quit_requested());
  EXPECT_EQ(f.driver.tree().exit_code(), 0);
  EXPECT_EQ(saves, 0);
}

}  // namespace
}  // namespace qv
