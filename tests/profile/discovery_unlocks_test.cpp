/*
 * Runs the discovery, unlock, difficulty and ink drop rules against a game whose profile is saved
 * in a test folder. Tests change the game in memory through the profile calls; where saving
 * matters, they read the file back, count temporary files, or open a second game on the same
 * folder. Order matters inside a test, because progress builds up from one step to the next. The
 * reward tests set the difficulty, row and talent snapshot of the run first, since the rewards are
 * worked out from those.
 */
#include <gtest/gtest.h>

#include "content/game_data.h"
#include "profile/collection_enemies.h"
#include "profile/discovery.h"
#include "profile/ink_drops.h"
#include "profile/profile_files.h"
#include "profile/unlocks.h"
#include "profile_fixture.h"

namespace qv {
namespace {

using test::ProfileTest;

// Every attempted write of a file leaves one temporary file behind under this fault, so the temps
// count the writes.
struct CountWrites {
  CountWrites() { set_write_fault_for_testing(WriteFault::crash_after_partial_write); }
  // Runs on scope exit, also when a fatal assertion returns early, so the fault does not carry
  // over into later tests.
  ~CountWrites() { set_write_fault_for_testing(WriteFault::none); }
};

// The lookup result is used unchecked, so the table must hold "witch", and i must be below the
// length of her list. The tests use 0 to 4, which takes five different cards.
std::string witch_card(size_t i) {
  return (*GameData::CHARACTER_CARDS().find("witch"))[i].get<std::string>();
}

TEST_F(ProfileTest, DiscoveriesRefuseWhatTheyCannotHoldAndWriteWhenNew) {
  std::string unowned;
  // Keeps the last card that has no owner. The assertion after the loop matters: without it an
  // empty id would be refused too, and the test would pass without trying a real unowned card.
  for (const auto& [id, row] : GameData::CARDS())
    if (GameData::card_owner(id).empty()) unowned = id;
  ASSERT_FALSE(unowned.empty());
  EXPECT_FALSE(discover_character_card(*g, unowned));
  EXPECT_FALSE(file_exists(g->save_paths.collection)) << "a refusal writes nothing";
  EXPECT_TRUE(discover_character_card(*g, witch_card(0)));
  // The result says whether the card was new, not whether it is known: the second call returns
  // false although the card stays discovered.
  EXPECT_FALSE(discover_character_card(*g, witch_card(0)));
  EXPECT_TRUE(is_character_card_discovered(*g, witch_card(0)));
  EXPECT_EQ(discovered_count_for_character(*g, "witch"), 1);

  // 74 is the highest event index accepted here; 75 and -1 fall just outside the two ends.
  EXPECT_FALSE(discover_event(*g, 75));
  EXPECT_FALSE(discover_event(*g, -1));
  EXPECT_TRUE(discover_event(*g, 74));
  EXPECT_FALSE(discover_enemy(*g, "no_such_enemy"));
  EXPECT_TRUE(discover_enemy(*g, all_collection_enemy_ids().back()));
  EXPECT_FALSE(discover_relic(*g, "no_such_relic"));
  const std::string buff = GameData::character_buff_ids("priest")[2];
  EXPECT_FALSE(discover_character_buff(*g, "witch", buff)) << "another character's buff";
  EXPECT_TRUE(discover_character_buff(*g, "priest", buff));
  EXPECT_TRUE(is_character_talent_discovered(*g, "priest", buff));

  // A second game on the same folder sees only what was written. Its event list is exactly 74, so
  // the refused 75 and -1 left no trace in the file either.
  test::ProfileGame again(dir);
  ASSERT_TRUE(load_card_collection(again.game));
  EXPECT_EQ(again.game.profile.discovered_events, (std::vector<int64_t>{74}));
  EXPECT_EQ(discovered_buff_count_for_character(again.game, "priest"), 1);
}

TEST_F(ProfileTest, ABatchWritesOnceWhenAnythingWasNew) {
  // Done before the fault is set, so this write is not counted and card 0 is already known: the
  // batch of three below then reports 2 new cards.
  ASSERT_TRUE(discover_character_card(*g, witch_card(0)));
  {
    CountWrites count;
    EXPECT_EQ(discover_character_cards(*g, {witch_card(0), witch_card(1), witch_card(2)}), 2);
    EXPECT_EQ(test::temp_files(dir).size(), 1u);
    EXPECT_EQ(discover_character_cards(*g, {witch_card(1)}), 0);
    EXPECT_EQ(test::temp_files(dir).size(), 1u) << "nothing new: no write";
    // Four entries in mixed shapes: an object with an id, a bare id, a number and an object
    // without an id. The first two count and the others are skipped, so the result is 2, with one
    // more write for the whole batch.
    const Value entries = {Value{{"id", witch_card(3)}, {"upgraded", true}}, witch_card(4), 7,
                           Value::object()};
    EXPECT_EQ(discover_character_cards_from_entries(*g, entries), 2);
    EXPECT_EQ(test::temp_files(dir).size(), 2u);
  }
}

TEST_F(ProfileTest, UnlockRulesCountProgressAndOverridesHold) {
  Game& game = *g;
  EXPECT_FALSE(is_character_unlocked(game, "ninja"));
  for (const char* id : {"musketeer", "clockmaker", "chessmaster", "tomb_raider", "astrologer", "musician"})
    EXPECT_TRUE(is_character_unlocked(game, id)) << id << " is available on a fresh profile";
  EXPECT_FALSE(is_character_unlocked(game, "nobody"));

  // The ninja needs three elite wins. Two leave the character locked and the third unlocks it; the
  // two wins after that must not push the progress text past 3 / 3.
  record_character_combat_victory(game, "elite", 3);
  record_character_combat_victory(game, "elite", 4);
  EXPECT_FALSE(is_character_unlocked(game, "ninja"));
  record_character_combat_victory(game, "elite", 5);
  EXPECT_TRUE(is_character_unlocked(game, "ninja"));
  EXPECT_EQ(read_doc(game.save_paths.progression)["characters"]["unlocked"]["ninja"], true);
  record_character_combat_victory(game, "elite", 6);
  record_character_combat_victory(game, "elite", 7);
  EXPECT_EQ(character_unlock_progress_text(game, "ninja"), "精英击破 3 / 3");

  // The row of the win decides, not just the "boss" context: a boss beaten at 38 leaves the priest
  // locked, one at 19 unlocks.
  record_character_combat_victory(game, "boss", 38);
  EXPECT_FALSE(is_character_unlocked(game, "priest"));
  record_character_combat_victory(game, "boss", 19);
  EXPECT_TRUE(is_character_unlocked(game, "priest"));

  game.run.gold = 0;
  // The merchant rule has two halves. 620 gold fills the first with no separate recording call,
  // and the text caps it at 500 / 500; four purchases leave the second one short, so the fifth
  // unlocks. The -5 returns 0 and takes nothing away.
  EXPECT_EQ(add_gold(game, 620), 620);
  EXPECT_EQ(add_gold(game, -5), 0);
  EXPECT_EQ(game.run.gold, 620);
  for (int i = 0; i < 4; ++i) record_character_shop_purchase(game);
  EXPECT_FALSE(is_character_unlocked(game, "merchant"));
  EXPECT_EQ(character_unlock_progress_text(game, "merchant"), "墨币 500 / 500 · 购买 4 / 5");
  record_character_shop_purchase(game);
  EXPECT_TRUE(is_character_unlocked(game, "merchant"));

  record_character_final_boss_victory(game, 56);
  EXPECT_FALSE(is_character_unlocked(game, "swordsman"));
  record_character_final_boss_victory(game, 76);
  EXPECT_TRUE(is_character_unlocked(game, "swordsman"));
  EXPECT_EQ(character_unlock_requirement_text(game, "swordsman"), "击败第57层最终首领后解锁");
  EXPECT_EQ(character_unlock_requirement_text(game, "witch"), "");
}

TEST_F(ProfileTest, AnOverrideReplacesTheFlagAndSuspendsTheRule) {
  Game& game = *g;
  // Both directions are covered: false keeps the priest locked although the progress reaches 1 /
  // 1, and true opens the ninja with nothing recorded.
  game.profile.character_unlock_overrides = Value{{"priest", false}, {"ninja", true}};
  record_character_combat_victory(game, "boss", 19);
  EXPECT_FALSE(is_character_unlocked(game, "priest"));
  EXPECT_EQ(character_unlock_progress_text(game, "priest"), "首领进度 1 / 1");
  EXPECT_TRUE(is_character_unlocked(game, "ninja")) << "with no progress";
}

TEST_F(ProfileTest, DifficultyUnlocksOnlyAtTheHighestLevel) {
  struct Case {
    int64_t run, highest, result, after;
  };
  // Winning at 3 with 3 as the highest opens 4. Winning at 2 below a highest of 3 opens nothing
  // and returns 0. 15 is the top, so 14 still opens 15 but 15 opens nothing more.
  const Case cases[] = {{3, 3, 4, 4}, {2, 3, 0, 3}, {15, 15, 0, 15}, {14, 14, 15, 15}};
  for (const Case& c : cases) {
    g->run.selected_difficulty = c.run;
    g->profile.highest_unlocked_difficulty = c.highest;
    // A marker that no case expects, so a call that unlocks nothing must still overwrite it with
    // 0.
    g->profile.newly_unlocked_difficulty = 9;
    EXPECT_EQ(unlock_next_difficulty(*g), c.result) << c.run << "/" << c.highest;
    EXPECT_EQ(g->profile.highest_unlocked_difficulty, c.after);
    EXPECT_EQ(g->profile.newly_unlocked_difficulty, c.result);
  }
  test::ProfileGame again(dir);
  ASSERT_TRUE(load_difficulty_progression(again.game));
  EXPECT_EQ(again.game.profile.highest_unlocked_difficulty, 15);
}

TEST_F(ProfileTest, InkDropRewardsFollowDifficultyAndTalents) {
  struct Case {
    int64_t difficulty, gather_rank, fortune_rank;
    std::string context;
    int64_t base, expected;
  };
  // Difficulty raises the base: a boss base of 25 gives 27 at 2, 33 at 10 and 36 at 15. The
  // fortune rank leaves the elite reward at 12, and an event with base 0 still pays 1.
  const Case cases[] = {
      {0, 0, 0, "combat", 2, 2},  {0, 0, 0, "elite", 8, 8},   {0, 0, 0, "boss", 25, 25},
      {2, 0, 0, "boss", 25, 27},  {10, 0, 0, "boss", 25, 33}, {15, 0, 0, "combat", 2, 3},
      {15, 0, 0, "elite", 8, 12}, {15, 0, 0, "boss", 25, 36}, {15, 3, 1, "boss", 25, 50},
      {15, 0, 1, "elite", 8, 12}, {0, 0, 0, "event", 0, 1},
  };
  for (const Case& c : cases) {
    // Talent ranks are read from the snapshot only while a run is active, so without this the
    // ranks of the case would be ignored.
    g->run.run_active = true;
    g->run.selected_difficulty = c.difficulty;
    g->run.run_talent_snapshot = Value{{"ink_gather", c.gather_rank}, {"flowing_fortune", c.fortune_rank}};
    EXPECT_EQ(ink_drop_reward(*g, c.base, c.context), c.expected) << c.difficulty << " " << c.context;
    // The combat call takes only the context, so it has to find the same bases of 2, 8 and 25 by
    // itself. An event has no fixed base; the next test draws it.
    if (c.context != "event") {
      EXPECT_EQ(combat_ink_drop_reward(*g, c.context), c.expected);
    }
  }
}

TEST_F(ProfileTest, EventRewardDrawsOnceFromTheChapterRange) {
  struct Case {
    int64_t floor, lo, hi;
  };
  // The cases fit chapters of 20 floors that each raise both ends by 2: floor 95 has chapter index
  // 4, so 3 + 2 * 4 = 11 and 7 + 2 * 4 = 15.
  const Case cases[] = {{0, 3, 7}, {19, 3, 7}, {20, 5, 9}, {95, 11, 15}};
  g->run.run_active = true;
  for (const Case& c : cases) {
    g->run.current_row = c.floor;
    int64_t lo = 99, hi = -1;
    for (uint64_t seed = 1; seed < 200; ++seed) {
      g->shell.rng.seed(seed);
      // Copied before the roll, so it can predict the draw. Equal states afterwards prove that the
      // roll advanced the generator by that one draw and no more.
      Rng copy = g->shell.rng;
      const int64_t reward = roll_event_ink_drop_reward(*g);
      EXPECT_EQ(reward, copy.randi_range(c.lo, c.hi)) << "one draw of the run's generator";
      EXPECT_EQ(g->shell.rng.state(), copy.state());
      lo = std::min(lo, reward);
      hi = std::max(hi, reward);
    }
    EXPECT_EQ(lo, c.lo) << c.floor;
    EXPECT_EQ(hi, c.hi) << c.floor;
  }
  // Bounty 10 % makes a base of 5 a 6 (5.5 rounds up) before the difficulty factor.
  g->run.run_talent_snapshot = Value{{"bounty", 2}};
  g->run.current_row = 1;
  for (uint64_t seed = 1; seed < 200; ++seed) {
    g->shell.rng.seed(seed);
    Rng copy = g->shell.rng;
    if (copy.randi_range(3, 7) != 5) continue;
    g->run.run_talent_snapshot = Value{{"bounty", 1}, {"ink_gather", 0}};
    EXPECT_EQ(roll_event_ink_drop_reward(*g), 5) << "bounty 5 %: 5.25 rounds down";
    // The roll above used up the draw, so the same seed is set again to get the base of 5 a second
    // time.
    g->shell.rng.seed(seed);
    g->run.run_talent_snapshot = Value{{"bounty", 2}};
    EXPECT_EQ(roll_event_ink_drop_reward(*g), 6);
    break;
  }
}

TEST_F(ProfileTest, AddingInkDropsWritesOnlyForAGain) {
  EXPECT_EQ(add_ink_drops(*g, 0), 0);
  EXPECT_EQ(add_ink_drops(*g, -3), 0);
  // Checked before the gain below, which creates the file.
  EXPECT_FALSE(file_exists(g->save_paths.meta_progression));
  EXPECT_EQ(add_ink_drops(*g, 12), 12);
  EXPECT_EQ(read_doc(g->save_paths.meta_progression)["currency"]["ink_drops"], 12);
}

TEST_F(ProfileTest, TalentReadsUseTheSnapshotOnlyDuringARun) {
  g->profile.meta_talent_ranks = Value{{"ink_veins", 5}};
  g->run.run_talent_snapshot = Value{{"ink_veins", 2}, {"not_a_talent", 3}, {"page_guard", 99}};
  g->run.run_active = true;
  EXPECT_EQ(meta_talent_rank(*g, "ink_veins"), 2);
  EXPECT_EQ(meta_talent_value(*g, "ink_veins"), 2);
  EXPECT_EQ(meta_talent_rank(*g, "page_guard"), 3) << "clamped to the max rank";
  EXPECT_EQ(meta_talent_rank(*g, "not_a_talent"), 0);
  // The snapshot still holds rank 2 here; only the flag changes, and the read goes back to the
  // permanent rank 5.
  g->run.run_active = false;
  EXPECT_EQ(meta_talent_rank(*g, "ink_veins"), 5);
  EXPECT_EQ(meta_talent_value(*g, "ink_veins"), 5);
}

}  // namespace
}  // namespace qv
