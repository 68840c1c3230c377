// Run start: the values a fresh run begins with, the order of the steps that depend on each other,
// what survives from the previous run, and the refusals that change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/game_data.h"
#include "field_probe.h"
#include "front_end/run_start.h"
#include "game/game.h"
#include "game/tower_map.h"
#include "platform/animations.h"
#include "platform/node.h"
#include "profile/unlocks.h"
#include "support/game_harness.h"
#include "support/recording_coop_hooks.h"

namespace qv {
namespace {

struct RunStart : ::testing::Test {
  RunStart() {
    // Begins with no active run, so a run that is active afterwards was started by the call under
    // test.
    g.run.run_active = false;
    for (const char* id : {"witch", "priest", "ninja", "merchant", "swordsman"})
      g.profile.character_unlocks[id] = true;
    // Stands in for the real pages: it logs the screen and sets current_screen, and draws nothing.
    g.hooks.render_screen = [this](Game& game, ScreenId id) {
      screens.push_back(id);
      game.shell.current_screen = id;
    };
  }
  // Members are built in the order they are declared, so animations are already off while the
  // harness is set up and stay off until it is gone. Without this the start would not go straight
  // to the map.
  ScopedAnimations headless{false};
  test::GameHarness h;
  // Refers into h, so it has to be declared after it.
  Game& g = h.game;
  std::vector<ScreenId> screens;
};

struct HpCase {
  const char* character;
  const char* buff;
  int64_t difficulty;
  int64_t ink_veins;
  int64_t max_hp;
  int64_t hp;
};

TEST_F(RunStart, HitPointsFollowDifficultyTalentAndBuff) {
  // The base maximum is 70. Difficulty 14 takes 10 away and 15 takes nothing more; an ink_veins
  // value of 1 adds 1, and the bandolier buff adds 4. The priest begins with six tenths of the
  // maximum, 70 giving 42, while the others begin full.
  const HpCase cases[] = {
      {"priest", "", 0, 0, 70, 42},  {"priest", "", 14, 0, 60, 36},
      {"priest", "", 15, 0, 60, 36}, {"priest", "", 14, 1, 61, 37},  // 36.6 rounds up
      {"witch", "", 14, 1, 61, 61},  {"musketeer", "musketeer_tactical_bandolier", 0, 0, 74, 74},
  };
  for (const HpCase& c : cases) {
    SCOPED_TRACE(std::string(c.character) + " difficulty " + std::to_string(c.difficulty));
    // The start reads the difficulty from the run and does not reset it, so it has to be in place
    // before the call.
    g.run.selected_difficulty = c.difficulty;
    // Assigned in each case, zero included, so the value of one case does not reach the next.
    h.services.talent_values["ink_veins"] = c.ink_veins;
    start_run_with_character(g, c.character, c.buff);
    EXPECT_EQ(g.run.player_max_hp, c.max_hp);
    EXPECT_EQ(g.run.player_hp, c.hp);
  }
}

TEST(RunStartRules, PriestHpIsMaxTimesSixTenthsRoundedUp) {
  // The rule as written in doubles agrees with the integer form for every realistic maximum.
  ScopedAnimations headless{false};
  // The bonus runs from -69 to 429, which takes the maximum from 1 up to 499.
  for (int64_t extra = -69; extra < 430; ++extra) {
    test::GameHarness h;
    h.game.run.run_active = false;
    h.game.profile.character_unlocks["priest"] = true;
    h.services.talent_values["ink_veins"] = extra;
    start_run_with_character(h.game, "priest");
    const int64_t max = h.game.run.player_max_hp;
    ASSERT_EQ(max, std::max<int64_t>(1, 70 + extra));
    // Adding 9 before dividing by 10 rounds up in whole numbers. A maximum of 61 gives 375 / 10 =
    // 37, and a maximum of 1 gives 15 / 10 = 1, so the priest does not begin at zero.
    ASSERT_EQ(h.game.run.player_hp, (6 * max + 9) / 10) << max;
  }
}

struct GoldCase {
  const char* character;
  const char* buff;
  int64_t opening_gift;
  const char* mode;
  int64_t gold;
};

TEST_F(RunStart, GoldIsEightyPlusGiftAndMerchantBonus) {
  // The full sum is 80 + 30 + 40 = 150. The 40 comes with merchant_opening_bonus and not with the
  // character, as the 80 for another merchant buff shows.
  const GoldCase cases[] = {
      {"merchant", "merchant_opening_bonus", 30, "single", 150},
      {"merchant", "merchant_opening_bonus", 0, "single", 120},
      {"merchant", "merchant_low_price_purchase", 0, "single", 80},
      {"witch", "", 0, "single", 80},
      {"witch", "", 30, "single", 110},
      {"witch", "", 30, "multiplayer", 80},  // the gift is a single-player talent
  };
  for (const GoldCase& c : cases) {
    SCOPED_TRACE(std::string(c.character) + " " + c.buff + " gift " + std::to_string(c.opening_gift) + " " +
                 c.mode);
    // The mode is another field the start keeps and reads, so it is set first; it decides whether
    // the gift counts.
    g.run.game_mode = c.mode;
    h.services.talent_values["opening_gift"] = c.opening_gift;
    start_run_with_character(g, c.character, c.buff);
    EXPECT_EQ(g.run.gold, c.gold);
  }
}

TEST_F(RunStart, NinjaEscapesDependOnCharacterAndBuff) {
  // One escape comes with the ninja and a second with the double smoke buff. Both need the
  // character: the witch holding that same buff gets none.
  struct Case {
    const char* character;
    const char* buff;
    int64_t uses;
  } cases[] = {{"ninja", "ninja_double_smoke_escape", 2},
               {"ninja", "ninja_hidden_blade", 1},
               {"ninja", "", 1},
               {"witch", "ninja_double_smoke_escape", 0},
               {"merchant", "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.character) + " " + c.buff);
    // Set to true so that the false below can come only from the start itself, and not from a
    // default.
    g.run.last_reward_escaped = true;
    start_run_with_character(g, c.character, c.buff);
    EXPECT_EQ(g.run.ninja_escape_uses_remaining, c.uses);
    // The flag follows the count and must not disagree with it.
    EXPECT_EQ(g.run.ninja_escape_available, c.uses > 0);
    EXPECT_FALSE(g.run.last_reward_escaped);
  }
}

TEST_F(RunStart, SelectionDeckDiscoveriesAndTalentAllowances) {
  // Two different numbers, so that swapping the two allowances would be caught: blank_space feeds
  // the event rerolls and proofread the reward rerolls.
  h.services.talent_values["blank_space"] = 2;
  h.services.talent_values["proofread"] = 1;
  // Ranks that are not empty, so the snapshot check below cannot pass on a snapshot that was left
  // at its default.
  g.profile.meta_talent_ranks = Value{{"ink_veins", 3}};
  start_run_with_character(g, "witch", "witch_cat_pact");
  const RunState& r = g.run;
  EXPECT_EQ(r.selected_character, "witch");
  // The preview follows the character that was started, so character select opens on it later.
  EXPECT_EQ(g.screens.character_preview_id, "witch");
  EXPECT_EQ(r.selected_buff_id, "witch_cat_pact");
  EXPECT_EQ(r.selected_archetype_id, GameData::archetype_for_talent("witch", "witch_cat_pact"));
  EXPECT_TRUE(r.run_active);
  EXPECT_EQ(r.run_talent_snapshot, g.profile.meta_talent_ranks);
  // The buff decides the archetype and the archetype decides the deck, so the archetype has to be
  // known before the deck is built.
  EXPECT_EQ(r.deck, GameData::starter_deck("witch", r.selected_archetype_id));
  // Only the signature cards of the starting deck are reported as discovered, not its common
  // cards.
  EXPECT_EQ(h.services.discovered_cards, GameData::starter_signature_cards("witch", r.selected_archetype_id));
  ASSERT_EQ(h.services.discovered_buffs.size(), 1u);
  EXPECT_EQ(h.services.discovered_buffs[0],
            std::make_pair(std::string("witch"), std::string("witch_cat_pact")));
  EXPECT_EQ(r.talent_event_rerolls_remaining, 2);
  EXPECT_EQ(r.talent_reward_rerolls_remaining, 1);
  EXPECT_EQ(r.pending_buff_difficulty, r.selected_difficulty);
  EXPECT_EQ(r.pending_buff_refreshes_remaining, STARTING_BUFF_REFRESH_LIMIT);
  ASSERT_EQ(h.services.run_starts.size(), 1u);
  // The start is reported once, with the character and the difficulty, which is 0 here.
  EXPECT_EQ(h.services.run_starts[0], std::make_pair(std::string("witch"), int64_t(0)));
  // Headless, the intro is skipped: straight to the map, no intro screen.
  EXPECT_EQ(screens, std::vector<ScreenId>{ScreenId::map});
}

TEST_F(RunStart, ABuffOfAnotherCharacterStartsWithoutBuff) {
  start_run_with_character(g, "witch", "merchant_opening_bonus");
  // The foreign buff is dropped and the run still starts. Archetype, discoveries and gold then all
  // behave as if no buff had been given: 80 gold and not 120.
  EXPECT_EQ(g.run.selected_buff_id, "");
  EXPECT_EQ(g.run.selected_archetype_id, GameData::archetype_for_talent("witch", ""));
  EXPECT_TRUE(h.services.discovered_buffs.empty());
  EXPECT_EQ(g.run.gold, 80);
}

TEST_F(RunStart, TheMapHasOneRowPerFloorOfTheDifficulty) {
  // Rows come in blocks of 19: three up to difficulty 4, four from 5 to 14, and five at 15. The
  // cases sit on both sides of each change.
  const std::pair<int64_t, size_t> cases[] = {{0, 57}, {4, 57}, {5, 76}, {14, 76}, {15, 95}};
  for (auto [difficulty, rows] : cases) {
    g.run.selected_difficulty = difficulty;
    start_run_with_character(g, "witch");
    ASSERT_EQ(g.run.tower_map.size(), rows) << difficulty;
    // Index 18 is the nineteenth row, the end of the first block, and holds a boss at each
    // difficulty.
    EXPECT_EQ(get_string(g.run.tower_map[18][0], "type"), "boss");
    EXPECT_EQ(get_string(g.run.tower_map[0][0], "type"), "combat");
    // The top row leads nowhere, so its node must have no links.
    EXPECT_TRUE(g.run.tower_map[rows - 1][0]["links"].empty());
  }
}

TEST_F(RunStart, CoopStartTakesNoBuffNoGiftAndTheSharedSeed) {
  g.run.game_mode = "multiplayer";
  // The caller supplies the seed before the start, which must use it and leave it in place.
  g.multiplayer.multiplayer_map_seed = 424242;
  h.services.talent_values["opening_gift"] = 30;
  // Kept to show that a co-op start takes nothing from the local generator.
  const uint64_t rng_before = g.shell.rng.state();
  start_run_with_character(g, "ninja");
  EXPECT_EQ(g.run.game_mode, "multiplayer");
  EXPECT_EQ(g.run.selected_buff_id, "");
  EXPECT_EQ(g.run.selected_archetype_id, GameData::archetype_for_talent("ninja", ""));
  EXPECT_TRUE(h.services.discovered_buffs.empty());
  EXPECT_EQ(g.run.deck, GameData::starter_deck("ninja", g.run.selected_archetype_id));
  EXPECT_EQ(g.run.gold, 80);
  EXPECT_EQ(g.multiplayer.multiplayer_map_seed, 424242);
  // The map depends on the shared seed and the run settings and not on local random state, so
  // players who have the same of both get the same map.
  EXPECT_EQ(g.run.tower_map, generate_tower_map(g, 424242));
  EXPECT_EQ(g.shell.rng.state(), rng_before);
}

TEST_F(RunStart, RefusalsChangeNothing) {
  g.profile.character_unlocks = Value::object();  // only the witch is playable now
  // Fills the state with values unlike the defaults. On a fresh state, a refusal that reset
  // something by mistake would leave no trace.
  test::dirty_fields(g.run);
  test::dirty_fields(g.combat);
  test::dirty_fields(g.multiplayer);
  g.profile.character_unlocks = Value::object();
  g.profile.character_unlock_overrides = Value{{"swordsman", false}};
  is_character_unlocked(g, "witch");  // the profile completes its unlock table on first read
  // Taken after the unlock table has been filled in. Otherwise that first read would show up as a
  // change made by the refused start.
  const auto before = test::describe_game(g);
  // Four ways to be refused: an unknown id, an empty one, a character the profile has not
  // unlocked, and one locked by an override.
  for (const char* id : {"nobody", "", "priest", "swordsman"}) {
    SCOPED_TRACE(id);
    start_run_with_character(g, id, "");
    EXPECT_EQ(test::describe_game(g), before);
  }
  // A refusal also has no outside effect: no screen is shown and no run is reported.
  EXPECT_TRUE(screens.empty());
  EXPECT_TRUE(h.services.run_starts.empty());
}

TEST_F(RunStart, UnlocksFollowOverridesThenProfileAndExpansionCharactersArePlayable) {
  g.profile.character_unlocks = Value::object();
  struct Case {
    const char* id;
    bool unlocked;
  };
  // With an empty unlock table the witch and the musketeer can be played, the priest cannot, and
  // an unknown id is refused.
  for (const Case c :
       {Case{"witch", true}, Case{"priest", false}, Case{"musketeer", true}, Case{"nobody", false}}) {
    // Cleared before each start, so the count below belongs to this character alone.
    h.services.run_starts.clear();
    start_run_with_character(g, c.id);
    EXPECT_EQ(h.services.run_starts.size(), c.unlocked ? 1u : 0u) << c.id;
  }
  // The overrides turn both results around: the priest was refused above and now starts, the witch
  // started and is now refused. They therefore have to be asked before the profile and before the
  // witch's default.
  g.profile.character_unlock_overrides = Value{{"priest", true}, {"witch", false}};
  h.services.run_starts.clear();
  start_run_with_character(g, "priest");
  start_run_with_character(g, "witch");
  ASSERT_EQ(h.services.run_starts.size(), 1u);
  EXPECT_EQ(h.services.run_starts[0].first, "priest");
}

// Run fields the previous run's value survives in: set by the callers, or by the pages on entry.
const std::set<std::string> KEPT_RUN_FIELDS = {"selected_difficulty", "game_mode",        "ending_victory",
                                               "event_index",         "shop_cards",       "shop_prices",
                                               "shop_sold",           "shop_remove_used", "reward_cards",
                                               "earned_relic",        "last_reward_gold"};
// Run fields whose run-start value is computed rather than the fresh state's.
const std::set<std::string> COMPUTED_RUN_FIELDS = {"run_active",
                                                   "selected_character",
                                                   "selected_buff_id",
                                                   "selected_archetype_id",
                                                   "player_hp",
                                                   "player_max_hp",
                                                   "gold",
                                                   "deck",
                                                   "tower_map",
                                                   "run_talent_snapshot",
                                                   "pending_buff_difficulty",
                                                   "ninja_escape_uses_remaining",
                                                   "ninja_escape_available",
                                                   "talent_event_rerolls_remaining",
                                                   "talent_reward_rerolls_remaining"};
// Run fields that start from the fresh state's value.
const std::set<std::string> FRESH_RUN_FIELDS = {"relics",
                                                "current_row",
                                                "current_col",
                                                "cards_played",
                                                "buff_run_flags",
                                                "talent_fatal_guard_used",
                                                "buff_current_turn_damage_taken",
                                                "buff_last_turn_damage_taken",
                                                "pending_buff_character",
                                                "pending_buff_candidates",
                                                "pending_buff_refreshes_remaining",
                                                "last_reward_escaped",
                                                "path_taken",
                                                "battles_won",
                                                "elites_won",
                                                "next_elite_bonus_relics",
                                                "next_combat_becomes_rest",
                                                "event_elite_bonus_reward",
                                                "run_seen_events",
                                                "event_ink_reward_pending",
                                                "last_reward_ink_drops",
                                                "talent_extra_event_chapters_used",
                                                "event_choice_mode",
                                                "event_choice_remaining",
                                                "event_choice_payload",
                                                "event_card_offers",
                                                "earned_bonus_relics"};
// Co-op fields back at idle after a run start, and those it leaves alone (the map seed the caller
// set, the round number and its tallies, the chat).
const std::set<std::string> RESET_COOP_FIELDS = {"multiplayer_logged_card_actions",
                                                 "multiplayer_pending_card_index",
                                                 "multiplayer_enemy_phase_started_round",
                                                 "multiplayer_card_action_active",
                                                 "multiplayer_current_action_request",
                                                 "multiplayer_pending_card_feedback",
                                                 "multiplayer_pending_card_feedback_request",
                                                 "multiplayer_resolving_enemy_round",
                                                 "multiplayer_turn_ready_states",
                                                 "multiplayer_round_results",
                                                 "multiplayer_turn_ready_payload",
                                                 "multiplayer_enemy_phase_payload",
                                                 "multiplayer_round_result_payload",
                                                 "multiplayer_sync_status",
                                                 "multiplayer_local_turn_ready",
                                                 "multiplayer_player_defeated",
                                                 "multiplayer_applying_node",
                                                 "multiplayer_combat_id",
                                                 "multiplayer_combat_ready_states",
                                                 "multiplayer_combat_syncing",
                                                 "multiplayer_combat_authoritative_started",
                                                 "multiplayer_host_action_owner",
                                                 "multiplayer_host_action_request",
                                                 "multiplayer_host_action_started_msec",
                                                 "multiplayer_latest_card_order",
                                                 "multiplayer_host_card_order",
                                                 "multiplayer_host_action_queue",
                                                 "multiplayer_host_action_grant_payload",
                                                 "multiplayer_last_card_commit_payload",
                                                 "multiplayer_card_commit_history",
                                                 "multiplayer_cancelled_card_actions",
                                                 "multiplayer_pending_card_record",
                                                 "multiplayer_executed_action_request",
                                                 "multiplayer_last_card_result_payload",
                                                 "multiplayer_last_recovery_request_msec",
                                                 "multiplayer_last_action_heartbeat_msec",
                                                 "multiplayer_watchdog_elapsed",
                                                 "multiplayer_last_round_commit_payload"};
// A co-op field that is in neither this list nor the reset list fails the test below, so a new
// field needs a decision here. The combat sync generation is left out on purpose, since it is
// counted up and has a check of its own.
const std::set<std::string> UNTOUCHED_COOP_FIELDS = {
    "multiplayer_map_seed", "multiplayer_round_number", "multiplayer_round_retaliation_raw",
    "multiplayer_round_unblocked_strength", "multiplayer_chat_messages",
    // The lobby's status line: the co-op game start clears it itself before the run starts.
    "multiplayer_status_message",
    // Whether the party chat is open: kept like its history, across run screens.
    "multiplayer_chat_input_active",
    // Request ids only ever grow, so a late answer of an earlier run never matches a new request.
    "multiplayer_action_request_counter"};
// Combat fields run start sets; every other combat field is left for combat start.
const std::set<std::string> RESET_COMBAT_FIELDS = {
    "priest_faith",           "priest_faith_entry_hp",
    "priest_faith_active",    "merchant_money",
    "merchant_credit_rating", "merchant_turn_volume",
    "merchant_trade_chain",   "merchant_last_cashflow_direction",
    "buff_combat_flags",      "buff_turn_flags"};

// Dirties the state, starts a run and compares each field by name. Fields found through
// describe_fields are looked up in the lists above, so adding a field to the run or co-op state
// without listing it makes this test fail.
TEST_F(RunStart, AfterADirtyRunEveryFieldIsFreshKeptOrComputed) {
  test::RecordingCoopHooks coop;
  test::dirty_fields(g.run);
  test::dirty_fields(g.combat);
  test::dirty_fields(g.multiplayer);
  // The start keeps these two and also reads them, so the filler values have to give way to usable
  // ones before the descriptions are taken.
  g.run.selected_difficulty = 3;
  g.run.game_mode = "single";
  g.profile.character_unlocks["witch"] = true;
  // These descriptions are the reference for kept fields and must be taken after the last change
  // and before the start.
  const auto run_before = test::describe_fields(g.run);
  const auto combat_before = test::describe_fields(g.combat);
  const auto coop_before = test::describe_fields(g.multiplayer);
  const int64_t generation = g.multiplayer.multiplayer_combat_sync_generation;
  const uint64_t rng_before = g.shell.rng.state();

  start_run_with_character(g, "witch");

  // A newly built state supplies the expected values, so a changed default needs no edit here.
  RunState fresh_run;
  const auto fresh = test::describe_fields(fresh_run);
  for (const auto& [name, text] : test::describe_fields(g.run)) {
    SCOPED_TRACE("run." + name);
    // Each set gives 0 or 1, so the sum must be 1. A sum of 0 is a field nobody has decided on,
    // and 2 or more is one listed twice.
    const int lists =
        int(KEPT_RUN_FIELDS.count(name) + COMPUTED_RUN_FIELDS.count(name) + FRESH_RUN_FIELDS.count(name));
    ASSERT_EQ(lists, 1) << "every run field needs exactly one run-start decision";
    // Computed fields match neither branch: their names are accounted for here, and their values
    // are checked at the end of this test or in the tests above.
    if (KEPT_RUN_FIELDS.count(name)) {
      EXPECT_EQ(text, run_before.at(name));
    } else if (FRESH_RUN_FIELDS.count(name)) {
      EXPECT_EQ(text, fresh.at(name));
    }
  }

  MultiplayerState fresh_coop;
  const auto idle = test::describe_fields(fresh_coop);
  for (const auto& [name, text] : test::describe_fields(g.multiplayer)) {
    SCOPED_TRACE("multiplayer." + name);
    if (name == "multiplayer_combat_sync_generation") {
      // The generation goes up by one from its old value. Resetting it to idle like its neighbours
      // would fail here.
      EXPECT_EQ(g.multiplayer.multiplayer_combat_sync_generation, generation + 1);
    } else if (RESET_COOP_FIELDS.count(name)) {
      EXPECT_EQ(text, idle.at(name));
    } else {
      ASSERT_TRUE(UNTOUCHED_COOP_FIELDS.count(name)) << "a co-op field run start has no decision for";
      EXPECT_EQ(text, coop_before.at(name));
    }
  }
  // Clearing the fields is not enough for card feedback: the hook has to be called as well, and
  // just once.
  EXPECT_EQ(std::count(coop.calls.begin(), coop.calls.end(), "clear_multiplayer_card_feedback"), 1);

  CombatState fresh_combat;
  const auto combat_idle = test::describe_fields(fresh_combat);
  for (const auto& [name, text] : test::describe_fields(g.combat)) {
    SCOPED_TRACE("combat." + name);
    // A combat field is either back at idle or exactly as dirty as before. If run start begins to
    // reset another one, this fails until the field is added to the list.
    EXPECT_EQ(text, RESET_COMBAT_FIELDS.count(name) ? combat_idle.at(name) : combat_before.at(name));
  }
  EXPECT_EQ(g.screens.character_preview_id, "witch");
  // The pending difficulty is taken from the kept one, the 3 set above, and not from the fresh
  // state.
  EXPECT_EQ(g.run.pending_buff_difficulty, 3);
  EXPECT_EQ(g.run.ninja_escape_uses_remaining, 0);
  EXPECT_FALSE(g.run.ninja_escape_available);
  // The single-player map is drawn from the run's generator, and nothing else at run start draws.
  Game replay;
  // Repeats the map on a second game from the generator state noted before the start. The
  // difficulty must be copied too, because it sets the number of rows.
  replay.shell.rng.set_state(rng_before);
  replay.run.selected_difficulty = g.run.selected_difficulty;
  EXPECT_EQ(generate_tower_map(replay), g.run.tower_map);
  // Equal end states mean the map accounts for all the draws. A further draw during the start
  // would leave the two generators apart even with equal maps.
  EXPECT_EQ(replay.shell.rng.state(), g.shell.rng.state());
}

TEST_F(RunStart, TheVoteControllerIsNeverCreatedAndAPresentOneIsKept) {
  start_run_with_character(g, "witch");
  // After a first start with no controller present, the handle is still empty.
  EXPECT_FALSE(g.nodes.map_vote_controller.is_valid());
  Node vote("MapVoteController");
  g.nodes.map_vote_controller = &vote;
  start_run_with_character(g, "witch");
  // Compares addresses, so a controller replaced by a new one of the same name would be noticed.
  EXPECT_EQ(g.nodes.map_vote_controller.get(), &vote);
}

TEST_F(RunStart, TheRunSaveIsNeitherWrittenNorDeleted) {
  bool cleared = false, saved = false;
  g.hooks.clear_save_game = [&](Game&) { cleared = true; };
  // The assignment is also the return value, so the hook sets the flag and reports success in one
  // go.
  g.hooks.save_run_game = [&](Game&) { return saved = true; };
  start_run_with_character(g, "witch");
  EXPECT_FALSE(cleared);
  EXPECT_FALSE(saved);
}

// Records the order of the steps other subsystems see.
struct OrderServices : test::RecordingServices {
  // Both pointers have to be set before the start, since the methods below use them without a null
  // check.
  std::vector<std::string>* log = nullptr;
  Game* game = nullptr;
  int64_t meta_talent_value(const Game& g, std::string_view id) const override {
    // True once the run is active and holds the profile's ranks. A talent read before that point
    // would work from the previous run's copy, and the log line says so.
    const bool own_copy = g.run.run_active && g.run.run_talent_snapshot == g.profile.meta_talent_ranks;
    log->push_back("talent " + std::string(id) + (own_copy ? " from snapshot" : " before snapshot"));
    // Zero for each talent keeps bonuses out of the way; the test is about order alone.
    return 0;
  }
  void record_run_start(std::string_view character, int64_t difficulty) override {
    // Looks at three results of earlier steps at the moment of the report: the map exists, and one
    // co-op field and one combat field are empty. The test fills those two beforehand, so being
    // empty proves that the resets have run.
    const bool fresh = !game->run.tower_map.empty() && game->multiplayer.multiplayer_sync_status.empty() &&
                       game->combat.buff_turn_flags.empty();
    log->push_back(std::string("run_start ") + (fresh ? "after reset and map" : "too early"));
    // Passes the report on, so the recorded list is still filled as with the plain services.
    RecordingServices::record_run_start(character, difficulty);
  }
};

TEST_F(RunStart, SnapshotBeforeTalentsMapAfterResetsReportsBeforeIntro) {
  std::vector<std::string> log;
  OrderServices services;
  services.log = &log;
  services.game = &g;
  g.services = &services;
  g.profile.meta_talent_ranks = Value{{"ink_veins", 1}};
  // Differs from the profile's ranks set just above, so the two can match only after the start has
  // taken its copy.
  g.run.run_talent_snapshot = Value{{"stale", 9}};
  g.multiplayer.multiplayer_sync_status = "old";
  g.combat.buff_turn_flags = Value{{"old", true}};
  g.hooks.record_run_state = [&](int64_t, int64_t, int64_t, int64_t, int64_t) { log.push_back("run_state"); };
  // Replaces the fixture's hook, so screens go into the same log as the services and their order
  // can be compared.
  g.hooks.render_screen = [&](Game& game, ScreenId id) {
    log.push_back("screen " + std::string(screen_id_name(id)));
    game.shell.current_screen = id;
  };
  start_run_with_character(g, "witch");
  ASSERT_FALSE(log.empty());
  // Covers all the talent reads, however many there are, so a new read placed too early is caught
  // without changing the test.
  for (const std::string& line : log) EXPECT_EQ(line.find("before snapshot"), std::string::npos) << line;
  // Talent reads come first and their number is left open, so the fixed order is checked on the
  // last three entries: the run is reported, its state is recorded, and then the screen changes.
  const std::vector<std::string> tail(log.end() - 3, log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"run_start after reset and map", "run_state", "screen map"}));
  // The local services end with this function while the game lives on in the fixture, so the
  // pointer goes back to the harness's own.
  g.services = &h.services;
}

}  // namespace
}  // namespace qv
