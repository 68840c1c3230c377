// The achievement service: the eighty conditions as report sequences, the names, the file and its
// loader, the once-per-frame write and the hand-over to Steam.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/config_file.h"
#include "game/game.h"
#include "profile/achievement_service.h"
#include "profile/profile_services.h"
#include "profile_fixture.h"

namespace qv {
namespace {

using Step = std::function<void(AchievementService&)>;

// One row of the table. The steps run in order on a single fresh service, and expected is the
// complete set of indices unlocked afterwards, so an achievement that a step brings along as a
// side effect has to be listed too. The name ends up in the test's name.
struct ConditionCase {
  const char* name;
  std::vector<Step> steps;
  std::set<int64_t> expected;
};

// Captures the report by value, because the step is stored in the table and runs long after the
// temporary it was built from is gone.
Step victory(Value report) {
  return [report](AchievementService& s) { s.record_combat_victory(report); };
}
// Only the pointer is captured, so the context has to be a string literal or something else that
// outlives the table. The same holds for the key in outcome and the character in win_run.
Step begin(const char* context) {
  return [context](AchievementService& s) { s.begin_combat(context); };
}
Step resources(Value state) {
  return [state](AchievementService& s) { s.record_resource_state(state); };
}
Step card(Value result) {
  return [result](AchievementService& s) { s.record_card_played(result); };
}
Step outcome(const char* key) {
  return [key](AchievementService& s) { s.record_event_outcome(key); };
}
// Runs the inner step on the same service each time, so counters build up across the repeats: 100
// wins take battles_won from 0 to 100.
Step repeat(int times, Step step) {
  return [times, step](AchievementService& s) {
    for (int i = 0; i < times; ++i) step(s);
  };
}
// Fixed to a won run; the row for a loss calls record_run_finished directly with false.
Step win_run(int64_t difficulty, const char* character) {
  return
      [difficulty, character](AchievementService& s) { s.record_run_finished(true, difficulty, character); };
}
// Each count is followed by its total, and the order must match record_collections: six
// neighbouring parameters are int64_t, so a swapped pair would still compile. The maps are copied
// into the step.
Step collections(std::map<std::string, int64_t> counts, std::map<std::string, int64_t> totals, int64_t relics,
                 int64_t relic_total, int64_t enemies, int64_t enemy_total, int64_t events,
                 int64_t event_total) {
  return [=](AchievementService& s) {
    s.record_collections(counts, totals, relics, relic_total, enemies, enemy_total, events, event_total);
  };
}

// Holds nothing but the context, so a win reported with it yields just 2 and 15 when no HP was
// lost. The missing remaining_hp, deck_size and first_turn must not be read as values that meet
// their conditions; a deck size taken as 0 would otherwise unlock 26.
const Value WON = Value{{"context", "combat"}};
const Value WON_ELITE = Value{{"context", "elite"}};

// Builds the rows afresh on each call; the parameterised test and the coverage test both use it.
// Most thresholds come as a pair, one row that just meets the limit and one that falls one short,
// so a change from at least to more than shows up. A new condition needs its reaching row here, or
// the coverage test fails.
std::vector<ConditionCase> condition_cases() {
  using S = AchievementService;
  // Passed as both counts and totals, so the five characters stand at 85 of 85. Together with
  // relics, enemies and events that makes eight complete collections, 66 to 73. The entry other is
  // at 0 of 0 and must neither unlock something nor hold the rest back.
  const std::map<std::string, int64_t> all85 = {{"witch", 85},    {"priest", 85},    {"ninja", 85},
                                                {"merchant", 85}, {"swordsman", 85}, {"other", 0}};
  // Some expected sets follow from how conditions share state. Winning at difficulty 5 gives the
  // same 6, 7 and 8 as having 6 as the highest unlocked, while 11 takes a real win at 15 and not
  // just progress to 15. Thirty elite wins also count as thirty battles, which unlocks 14 but
  // leaves 13 at 30 of 100. Tally values such as goods spent end with the combat: 4 before
  // begin_combat and 4 after it do not add up to the 8 that 55 needs.
  return {
      {"run start", {[](S& s) { s.record_run_start("witch", 3); }}, {1}},
      {"combat won", {begin("combat"), victory(WON)}, {2, 15}},
      {"elite won", {begin("elite"), victory(WON_ELITE)}, {3, 15, 16}},
      {"boss won", {begin("boss"), victory({{"context", "boss"}})}, {4, 15}},
      {"report context wins over the tally's", {begin("combat"), victory(WON_ELITE)}, {3, 15, 16}},
      {"victory without a context takes the tally's",
       {begin("elite"), victory(Value::object())},
       {3, 15, 16}},
      {"victory with no open tally", {victory(Value::object())}, {2, 15}},
      {"1 HP lost spoils the flawless wins",
       {begin("elite"), [](S& s) { s.record_hp_lost(1); }, victory(WON_ELITE)},
       {3}},
      {"HP lost in an earlier combat does not count",
       {begin("combat"), [](S& s) { s.record_hp_lost(4); }, victory(WON), begin("combat"), victory(WON)},
       {2, 15}},
      {"zero or negative HP loss is no loss",
       {begin("combat"), [](S& s) { s.record_hp_lost(0); }, [](S& s) { s.record_hp_lost(-3); }, victory(WON)},
       {2, 15}},
      {"first turn", {begin("combat"), victory({{"context", "combat"}, {"first_turn", true}})}, {2, 15, 17}},
      {"a boss in its first turn",
       {begin("boss"), victory({{"context", "boss"}, {"first_turn", true}})},
       {4, 15}},
      {"exactly 1 HP left", {victory({{"remaining_hp", 1}})}, {2, 15, 18}},
      {"2 HP left", {victory({{"remaining_hp", 2}})}, {2, 15}},
      {"deck of 8", {victory({{"deck_size", 8}})}, {2, 15, 26}},
      {"deck of 9", {victory({{"deck_size", 9}})}, {2, 15}},
      {"deck size of the wrong type", {victory({{"deck_size", "3"}})}, {2, 15}},
      {"escape unlocks 51 only",
       {begin("elite"), victory({{"context", "elite"},
                                 {"escaped", true},
                                 {"first_turn", true},
                                 {"remaining_hp", 1},
                                 {"deck_size", 5},
                                 {"dividend_ink", 20}})},
       {51}},
      {"floor 37", {[](S& s) { s.record_floor_reached(37); }}, {}},
      {"floor 38", {[](S& s) { s.record_floor_reached(38); }}, {5}},
      {"highest unlocked 15 at start-up", {[](S& s) { s.record_difficulty_progress(15); }}, {6, 7, 8, 9, 10}},
      {"highest unlocked 0", {[](S& s) { s.record_difficulty_progress(0); }}, {}},
      {"highest unlocked 6", {[](S& s) { s.record_difficulty_progress(6); }}, {6, 7, 8}},
      {"win at 5", {win_run(5, "witch")}, {6, 7, 8}},
      {"win at 15", {win_run(15, "ninja")}, {6, 7, 8, 9, 10, 11}},
      {"a loss", {[](S& s) { s.record_run_finished(false, 15, "witch"); }}, {}},
      {"all five base characters",
       {win_run(0, "witch"), win_run(0, "priest"), win_run(0, "ninja"), win_run(0, "merchant"),
        win_run(0, "swordsman")},
       {6, 12}},
      {"an expansion character and a repeat do not count",
       {win_run(0, "witch"), win_run(0, "witch"), win_run(0, "priest"), win_run(0, "ninja"),
        win_run(0, "merchant"), win_run(0, "alchemist")},
       {6}},
      {"100 combats won", {repeat(100, victory(WON))}, {2, 13, 15}},
      {"99 combats won", {repeat(99, victory(WON))}, {2, 15}},
      {"30 elites won", {repeat(30, victory(WON_ELITE))}, {3, 14, 15, 16}},
      {"run state at the thresholds",
       {[](S& s) { s.record_run_state(5, 30, 5, 10, 500); }},
       {25, 27, 28, 29, 30}},
      {"run state below them", {[](S& s) { s.record_run_state(4, 29, 4, 9, 499); }}, {}},
      {"card upgrade", {[](S& s) { s.record_card_upgrade(); }}, {23}},
      {"random relic", {[](S& s) { s.record_relic_obtained(); }}, {24}},
      {"block 50", {resources({{"block", 50}})}, {21}},
      {"block 50 and counter 5", {resources({{"block", 50}, {"counter", 5}})}, {21, 65}},
      {"block 49 and counter 5", {resources({{"block", 49}, {"counter", 5}})}, {}},
      {"burn 20", {resources({{"burn", 20}})}, {31}},
      {"paralysed only", {resources({{"paralyze", 1}, {"freeze", 0}})}, {}},
      {"paralysed and frozen", {resources({{"paralyze", 1}, {"freeze", 1}})}, {32}},
      {"stain 8", {resources({{"stain", 8}})}, {33}},
      {"prayer 10", {resources({{"prayer", 10}})}, {38}},
      {"regeneration 5", {resources({{"regeneration", 5}})}, {42}},
      {"penance 12", {resources({{"penance", 12}})}, {43}},
      {"poison 30", {resources({{"poison", 30}})}, {47}},
      {"traps 12", {resources({{"traps", 12}})}, {49}},
      {"profit 10", {resources({{"profit", 10}})}, {52}},
      {"goods 10", {resources({{"goods", 10}})}, {54}},
      {"debt 10", {resources({{"debt", 10}})}, {56}},
      {"sword intent 12", {resources({{"sword_intent", 12}})}, {59}},
      {"counter 10", {resources({{"counter", 10}})}, {61}},
      {"sword marks 20", {resources({{"sword_marks", 20}})}, {63}},
      {"wrong-typed resources read as 0", {resources({{"block", "90"}, {"burn", true}})}, {}},
      {"one below every resource threshold",
       {resources({{"block", 49},
                   {"burn", 19},
                   {"stain", 7},
                   {"prayer", 9},
                   {"regeneration", 4},
                   {"penance", 11},
                   {"poison", 29},
                   {"traps", 11},
                   {"profit", 9},
                   {"goods", 9},
                   {"debt", 9},
                   {"sword_intent", 11},
                   {"counter", 9},
                   {"sword_marks", 19}})},
       {}},
      {"a card of 50 damage", {card({{"damage", 50}})}, {19}},
      {"a card of 100 damage", {card({{"damage", 100}})}, {19, 20}},
      {"10 cards in a turn", {card({{"cards_this_turn", 10}})}, {22}},
      {"converted stain 8", {card({{"converted_stain", 8}})}, {34}},
      {"converted debuffs read without converted stain", {card({{"converted_debuffs", 8}})}, {34}},
      {"converted stain wins over converted debuffs",
       {card({{"converted_stain", 0}, {"converted_debuffs", 9}})},
       {}},
      {"combo with 6 cards", {card({{"combo_triggered", true}, {"cards_this_turn", 6}})}, {45}},
      {"combo with 5 cards", {card({{"combo_triggered", true}, {"cards_this_turn", 5}})}, {}},
      {"6 hits", {card({{"hits", 6}})}, {46}},
      {"30 damage at prayer 5", {card({{"damage", 30}, {"prayer", 5}})}, {39}},
      {"29 damage at prayer 5", {card({{"damage", 29}, {"prayer", 5}})}, {}},
      {"poison triggered at 5 before", {card({{"poison_before", 5}, {"poison_triggered", true}})}, {48}},
      {"poison read without poison before", {card({{"poison", 5}, {"poison_triggered", true}})}, {48}},
      {"poison before wins over poison",
       {card({{"poison_before", 4}, {"poison", 9}, {"poison_triggered", true}})},
       {}},
      {"5 traps spent", {card({{"trap_spent", 5}})}, {50}},
      {"30 money spent", {card({{"money_spent", 30}})}, {53}},
      {"8 goods over two cards", {card({{"goods_spent", 4}}), card({{"goods_spent", 4}})}, {55}},
      {"goods of an earlier combat",
       {card({{"goods_spent", 4}}), begin("combat"), card({{"goods_spent", 4}})},
       {}},
      {"10 debt repaid by a card", {card({{"debt_repaid", 10}})}, {57}},
      {"debt repaid across reports",
       {[](S& s) { s.record_debt_repaid(6); }, card({{"debt_repaid", 4}})},
       {57}},
      {"defeat at sword intent 5", {card({{"sword_intent", 5}, {"enemy_defeated", true}})}, {60}},
      {"defeat at sword intent 4", {card({{"sword_intent", 4}, {"enemy_defeated", true}})}, {}},
      {"a card's resource report", {card({{"resources", {{"burn", 20}, {"block", 50}}}})}, {21, 31}},
      {"a card's resources that are not a dictionary", {card({{"resources", Value::array({50})}})}, {}},
      {"a card played at penance 6, then a win", {card({{"penance", 6}}), victory(WON)}, {2, 15, 44}},
      {"penance 6 in a lost combat", {card({{"penance", 6}}), begin("combat"), victory(WON)}, {2, 15}},
      {"instability 6, then a win", {[](S& s) { s.record_instability(6); }, victory(WON)}, {2, 15, 37}},
      {"instability 5, then a win", {[](S& s) { s.record_instability(5); }, victory(WON)}, {2, 15}},
      {"4 distinct familiars",
       {[](S& s) {
         // Four different ids are the smallest number that unlocks 35.
         for (const char* id : {"a", "b", "c", "d"}) s.record_familiar(id);
       }},
       {35}},
      {"3 familiars, one used twice",
       {[](S& s) {
         // Four calls but three different ids, so this row fails if calls are counted in place of
         // distinct familiars.
         for (const char* id : {"a", "b", "a", "c"}) s.record_familiar(id);
       }},
       {}},
      {"10 familiar commands",
       {[](S& s) { s.record_familiar_commands(7); }, [](S& s) { s.record_familiar_commands(3); }},
       {36}},
      {"negative familiar commands",
       {[](S& s) { s.record_familiar_commands(-20); }, [](S& s) { s.record_familiar_commands(9); }},
       {}},
      {"50 healed in one combat",
       {[](S& s) { s.record_healing(30, 0); }, [](S& s) { s.record_healing(20, 0); }},
       {40}},
      {"20 overheal block", {[](S& s) { s.record_healing(0, 20); }}, {41}},
      {"negative healing",
       {[](S& s) { s.record_healing(-40, -5); }, [](S& s) { s.record_healing(49, 19); }},
       {}},
      {"a counter kill", {[](S& s) { s.record_counter_kill(true); }}, {62}},
      {"a counter that did not kill", {[](S& s) { s.record_counter_kill(false); }}, {}},
      {"three stances, then a win",
       {resources({{"stance", "assault"}}), resources({{"stance", "guard"}}),
        resources({{"stance", "vigil"}}), victory(WON)},
       {2, 15, 64}},
      {"two stances and normal, then a win",
       {resources({{"stance", "assault"}}), resources({{"stance", "assault"}}),
        resources({{"stance", "normal"}}), resources({{"stance", "guard"}}), victory(WON)},
       {2, 15}},
      {"10 dividend ink", {victory({{"dividend_ink", 10}})}, {2, 15, 58}},
      {"a bounty elite",
       {begin("elite"), victory({{"context", "elite"}, {"bounty_completed", true}})},
       {3, 15, 16, 77}},
      {"a trial elite",
       {begin("elite"), victory({{"context", "elite"}, {"trial_elite_completed", true}})},
       {3, 15, 16, 79}},
      {"every collection complete",
       {collections(all85, all85, 165, 165, 105, 105, 75, 75)},
       {66, 67, 68, 69, 70, 71, 72, 73}},
      {"one card short for the witch",
       {collections({{"witch", 84}}, {{"witch", 85}}, 164, 165, 104, 105, 74, 75)},
       {}},
      {"empty totals complete nothing", {collections({{"witch", 0}}, {{"witch", 0}}, 0, 0, 0, 0, 0, 0)}, {}},
      {"event outcomes",
       {outcome("mirror_relic"), outcome("blank_contract_signed"), outcome("gamble_won"),
        outcome("caravan_duplicate"), outcome("last_page_duplicate_upgrade"), outcome("mirror")},
       {74, 75, 76, 78, 80}},
  };
}

// Adds no state of its own; each row becomes a separate test and builds its own service, so rows
// cannot influence each other.
class ConditionTable : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionTable, UnlocksExactlyTheExpectedSet) {
  // No file: the conditions alone.
  AchievementService s{std::string()};
  // Has to come before the steps: reports made earlier are dropped, and rows that expect an empty
  // set would then pass for the wrong reason.
  s.start_local_tracking();
  // The steps share one service, which is what lets a row build up a tally, a counter or a set
  // over several reports.
  for (const Step& step : GetParam().steps) step(s);
  const std::vector<int64_t> got = s.unlocked_indices();
  // Compared as sets, so order does not matter, but an extra unlock fails the row just as a
  // missing one does.
  EXPECT_EQ(std::set<int64_t>(got.begin(), got.end()), GetParam().expected);
}

// The rows are named by their text and not by number, so a failure shows which condition broke.
INSTANTIATE_TEST_SUITE_P(Achievements, ConditionTable, ::testing::ValuesIn(condition_cases()),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and wants them unique. The characters that are not alphanumeric
                           // become underscores, so "block 50" turns into block_50; two rows whose
                           // names differ only in punctuation or spacing would collide.
                           std::string name = info.param.name;
                           // The cast below matters because isalnum is undefined for a negative
                           // char, which a non-ASCII letter can be where char is signed.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Checks the table and not the service: it takes the union of the expected sets and looks for 1 to
// ACHIEVEMENT_COUNT in it. Whether the service really produces those sets is the parameterised
// test's part, so the two only prove full coverage together.
TEST(AchievementConditions, TheTableReachesEveryAchievement) {
  std::set<int64_t> reached;
  for (const ConditionCase& c : condition_cases()) reached.insert(c.expected.begin(), c.expected.end());
  for (int64_t i = 1; i <= ACHIEVEMENT_COUNT; ++i) EXPECT_TRUE(reached.count(i)) << "achievement " << i;
}

// The escape flag outranks the elite context in the same report: neither counter moves, yet the
// tally is closed and the 3 HP lost are gone with it.
TEST(AchievementConditions, EscapeCountsNoBattleAndClosesTheTally) {
  AchievementService s{std::string()};
  s.start_local_tracking();
  s.begin_combat("elite");
  s.record_hp_lost(3);
  s.record_combat_victory({{"context", "elite"}, {"escaped", true}});
  EXPECT_EQ(s.counter("battles_won"), 0);
  EXPECT_EQ(s.counter("elites_won"), 0);
  EXPECT_FALSE(s.combat().active);
  // Comparing the serialised forms checks the tally's stored fields at once, so one that is left
  // over after the reset is noticed without being named here.
  EXPECT_EQ(s.combat().to_value(), AchievementCombatTally{}.to_value());
}

// Names run in groups of 32 with the slot counted from 0, while indices count from 1. Index i lies
// in group (i - 1) / 32 + 1 at slot (i - 1) % 32: 33 gives group 2 slot 0, and 80 gives group 3
// slot 15. The rows sit on both sides of each group border and just outside the valid range.
TEST(AchievementNames, IndicesAndNames) {
  const std::pair<int64_t, const char*> rows[] = {{1, "NEW_ACHIEVEMENT_1_0"},
                                                  {32, "NEW_ACHIEVEMENT_1_31"},
                                                  {33, "NEW_ACHIEVEMENT_2_0"},
                                                  {64, "NEW_ACHIEVEMENT_2_31"},
                                                  {65, "NEW_ACHIEVEMENT_3_0"},
                                                  {80, "NEW_ACHIEVEMENT_3_15"},
                                                  {0, ""},
                                                  {81, ""},
                                                  {-1, ""}};
  for (const auto& [index, name] : rows) {
    EXPECT_EQ(api_name_for_index(index), name) << index;
    // The out-of-range rows have no name to look up, and the way back could not return their index
    // anyway, since an unknown name gives 0.
    if (*name) {
      EXPECT_EQ(index_for_api_name(name), index) << name;
    }
  }
  // Going there and back over the whole range also shows that no two indices share a name.
  for (int64_t i = 1; i <= ACHIEVEMENT_COUNT; ++i) EXPECT_EQ(index_for_api_name(api_name_for_index(i)), i);
  // The parser must take only the exact spelling. Plain arithmetic would turn 1_32 into 33, a
  // second name for 2_0, and 3_16 into 81, which is past the end; a leading zero, a sign, a
  // missing slot and lower case are refused as well.
  for (const char* bad :
       {"", "NEW_ACHIEVEMENT_1_32", "NEW_ACHIEVEMENT_3_16", "NEW_ACHIEVEMENT_1_01", "NEW_ACHIEVEMENT_1_-1",
        "NEW_ACHIEVEMENT_1_", "NEW_ACHIEVEMENT_4_0", "new_achievement_1_0"}) {
    EXPECT_EQ(index_for_api_name(bad), 0) << bad;
  }
}

// Steam's side, recording what it is handed.
struct RecordingHandover : AchievementHandover {
  // Single unlocks in the order they were handed over, kept apart from the full lists in syncs so
  // a test can tell which of the two ways a name took.
  std::vector<std::string> queued;
  std::vector<std::vector<std::string>> syncs;
  bool queue_achievement(std::string_view name) override {
    // Copies the characters, because a string_view does not keep the text it points to alive.
    queued.emplace_back(name);
    return true;
  }
  void sync_achievements(const std::vector<std::string>& names) override { syncs.push_back(names); }
  // Stays false even when a test emits stats_ready_changed with true, so a sync that follows the
  // signal has to come from the signal's argument and not from asking here.
  bool stats_ready() const override { return false; }
};

// End-of-frame calls held until the test pumps the frame.
struct FramePump {
  // Its size is the number of calls waiting for the end of the frame; tests read it to see how
  // many writes were queued.
  std::vector<std::function<void()>> pending;
  AchievementService::Scheduler scheduler() {
    // The returned function holds a pointer to this pump, so the pump must outlive the service
    // that uses it. The tests declare the pump first, which makes it the later one to be
    // destroyed.
    return [this](std::function<void()> fn) { pending.push_back(std::move(fn)); };
  }
  void pump() {
    // The list is taken out before the calls run, because a call may schedule another one. Pushing
    // into the vector during the loop could invalidate its iterators; this way the new call waits
    // for the next pump, as it would for the next frame.
    auto calls = std::move(pending);
    pending.clear();
    for (auto& fn : calls) fn();
  }
};

// Gives each test an empty directory and a path inside it. No save file exists at that path until
// a test writes one or a service saves.
class AchievementFile : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_store_notes_for_testing();
    dir = test::fresh_test_dir("achievements");
    path = (dir / "quorvale_achievements.cfg").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Puts each top-level key of the value into the achievements section of the file. The values go
  // in as given, so a test can store wrong types and versions that the service itself would not
  // write.
  void write_file(const Value& section) {
    ConfigFile cfg;
    for (auto it = section.begin(); it != section.end(); ++it)
      cfg.set_value("achievements", it.key(), it.value());
    // A fatal assertion leaves only this helper. The calling test is marked as failed but runs on,
    // so errors after this one may just be its consequence.
    ASSERT_TRUE(cfg.save(path));
  }
  std::filesystem::path dir;
  std::string path;
};

// The inner scope ends the first service before the second one reads the file. No scheduler is
// set, so the changes are written as they happen and need no pump.
TEST_F(AchievementFile, RoundTripKeepsUnlocksCountersSetsAndAnOpenTally) {
  {
    AchievementService s(path);
    s.start_local_tracking();
    s.record_run_start("witch", 0);
    s.record_run_finished(true, 0, "priest");
    s.record_combat_victory({{"context", "elite"}});
    // The elite win above closed its combat, so this opens a new tally. It is left without a
    // victory on purpose for the file to carry it.
    s.begin_combat("boss");
    s.record_hp_lost(7);
    s.record_healing(12, 3);
    s.record_familiar("ink_crow");
    s.record_familiar_commands(2);
    s.record_resource_state({{"stance", "guard"}});
    s.record_instability(6);
    s.record_card_played({{"penance", 6}, {"goods_spent", 2}, {"debt_repaid", 1}});
  }
  AchievementService again(path);
  again.start_local_tracking();
  // Run start gives 1, the won run at difficulty 0 gives 6, and the elite win without HP loss
  // gives 3, 15 and 16. The boss combat adds nothing: 12 healed and 2 goods are below their
  // limits, and instability 6 and penance 6 only pay out on a win.
  EXPECT_EQ(again.unlocked_indices(), (std::vector<int64_t>{1, 3, 6, 15, 16}));
  EXPECT_EQ(again.counter("battles_won"), 1);
  EXPECT_EQ(again.counter("elites_won"), 1);
  // Only priest, the character of the won run; starting a run as witch does not count as
  // completing it.
  EXPECT_EQ(again.set_values("completed_characters"), std::vector<std::string>{"priest"});
  const Value expected = {{"active", true},
                          {"context", "boss"},
                          {"hp_lost", 7},
                          {"healed", 12},
                          {"overheal_block", 3},
                          {"goods_spent", 2},
                          {"debt_repaid", 1},
                          {"familiars", {"ink_crow"}},
                          {"familiar_commands", 2},
                          {"stances", {"guard"}},
                          {"reached_instability_six", true},
                          {"used_high_penance", true}};
  EXPECT_EQ(again.combat().to_value(), expected);
}

// One elite win raises both counters, from 99 to 100 and from 29 to 30. That the unlocks follow
// shows that stored counts are continued and that the limit is compared after the increment.
TEST_F(AchievementFile, ACounterStoredAt99UnlocksOnTheNextWin) {
  write_file({{"version", 1}, {"counters", {{"battles_won", 99}, {"elites_won", 29}}}});
  AchievementService s(path);
  s.start_local_tracking();
  s.record_combat_victory({{"context", "elite"}});
  EXPECT_TRUE(s.is_unlocked(13));
  EXPECT_TRUE(s.is_unlocked(14));
  EXPECT_EQ(s.counter("battles_won"), 100);
}

// Bad entries are dropped one by one and their neighbours survive, so one odd value does not cost
// the player the rest of the file.
TEST_F(AchievementFile, LoaderKeepsOnlyWhatIsWellFormed) {
  write_file(
      {{"version", 1},
       {"unlocked",
        {{"NEW_ACHIEVEMENT_1_0", true},
         {"NEW_ACHIEVEMENT_1_1", false},
         {"NEW_ACHIEVEMENT_1_2", 1},
         {"BOGUS", true},
         {"NEW_ACHIEVEMENT_3_16", true}}},
       {"counters", {{"battles_won", 2.5}, {"elites_won", 3.0}, {"odd", "x"}, {"negative", -4}}},
       {"sets", {{"completed_characters", Value::array({"witch", 3, "witch", "priest"})}, {"other", 5}}},
       {"combat",
        {{"active", true},
         {"context", "elite"},
         {"hp_lost", "x"},
         {"healed", 4.0},
         {"familiars", Value::array({1, "a", "a"})},
         {"stances", "guard"},
         {"unknown", 3}}}});
  AchievementService s(path);
  s.start_local_tracking();
  // Only a boolean true under a known name counts: false, the number 1, BOGUS and the out-of-range
  // 3_16 are left out.
  EXPECT_EQ(s.unlocked_indices(), std::vector<int64_t>{1});
  // A float is taken only when it is whole, so 2.5 reads as 0 while 3.0 reads as 3 on the next
  // line. A negative count reads as 0 too.
  EXPECT_EQ(s.counter("battles_won"), 0);
  EXPECT_EQ(s.counter("elites_won"), 3);
  EXPECT_EQ(s.counter("negative"), 0);
  // The number 3 and the second witch are dropped, and what remains keeps the order of the file. A
  // set that is not an array, like other, comes back empty.
  EXPECT_EQ(s.set_values("completed_characters"), (std::vector<std::string>{"witch", "priest"}));
  EXPECT_TRUE(s.set_values("other").empty());
  EXPECT_TRUE(s.combat().active);
  // Inside the tally each field is judged alone: hp_lost as text falls back to its default, 4.0 is
  // accepted as 4, and stances given as a plain string is not taken for a list of one.
  EXPECT_EQ(s.combat().context, "elite");
  EXPECT_EQ(s.combat().hp_lost, 0);
  EXPECT_EQ(s.combat().healed, 4);
  EXPECT_EQ(s.combat().familiars, std::vector<std::string>{"a"});
  EXPECT_TRUE(s.combat().stances.empty());
}

// The tally is restored only when active is the boolean true. A 1 is not enough, and neither the
// context nor the 9 HP lost may leak out of a tally that was refused.
TEST_F(AchievementFile, StoredTallyThatIsNotActiveIsTheDefault) {
  for (const Value& stored : {Value{{"active", false}, {"context", "boss"}, {"hp_lost", 9}},
                              Value{{"active", 1}, {"hp_lost", 9}}, Value::array({1})}) {
    write_file({{"version", 1}, {"combat", stored}});
    AchievementService s(path);
    s.start_local_tracking();
    EXPECT_EQ(s.combat().to_value(), AchievementCombatTally{}.to_value()) << stored.dump();
  }
}

// The section header is never closed, so the text cannot be parsed. The service must still start
// and be able to save.
TEST_F(AchievementFile, DamagedFileIsMovedAsideAndStartsEmpty) {
  test::write_text(path, "[achievements\nunlocked = {");
  AchievementService s(path);
  s.start_local_tracking();
  EXPECT_TRUE(s.unlocked_indices().empty());
  EXPECT_TRUE(std::filesystem::exists(path + ".broken"));
  EXPECT_TRUE(s.tracking());
  // Without a scheduler the new file is already on disk when this returns, so it can be loaded
  // right below.
  EXPECT_TRUE(s.unlock_index(2));
  ConfigFile cfg;
  ASSERT_TRUE(cfg.load(path));
  // Compares the whole dictionary: the new file holds this one unlock and nothing more.
  EXPECT_EQ(cfg.get_value("achievements", "unlocked"), (Value{{"NEW_ACHIEVEMENT_1_1", true}}));
}

// Version 2 is read as far as it is understood, so index 5 is kept. The first save writes version
// 1, which would lose keys such as future; that is why the newer file has to be set aside before
// it.
TEST_F(AchievementFile, ANewerFileIsKeptAsideBeforeItsFirstRewrite) {
  write_file({{"version", 2}, {"unlocked", {{"NEW_ACHIEVEMENT_1_4", true}}}, {"future", 1}});
  AchievementService s(path);
  s.start_local_tracking();
  EXPECT_TRUE(s.is_unlocked(5));
  // Unlocks 1, a real change, and so brings on the first write.
  s.record_run_start("witch", 0);
  EXPECT_TRUE(std::filesystem::exists(path + ".newer"));
  ConfigFile cfg;
  ASSERT_TRUE(cfg.load(path));
  EXPECT_EQ(cfg.get_value("achievements", "version"), Value(1));
}

// Without a path the service works in memory only: the unlock succeeds, while save_data returns
// false and leaves no file behind, temporary ones included.
TEST_F(AchievementFile, EmptySavePathWritesNothing) {
  AchievementService s{std::string()};
  s.start_local_tracking();
  EXPECT_TRUE(s.unlock_index(1));
  EXPECT_FALSE(s.save_data());
  EXPECT_TRUE(test::temp_files(dir).empty());
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(AchievementFile, NothingIsTrackedBeforeTrackingStarts) {
  RecordingHandover steam;
  AchievementService s(path);
  // The hand-over and the listener are attached first, so their silence below can only be due to
  // tracking not having started.
  s.set_hand_over(&steam, true);
  int emitted = 0;
  s.achievement_unlocked.connect([&](int64_t, std::string) { ++emitted; });
  s.record_run_start("witch", 0);
  s.begin_combat("combat");
  // 200 damage would unlock 19 and 20 if reports were taken here. They are dropped, not held back
  // for later.
  s.record_card_played({{"damage", 200}});
  s.record_combat_victory({{"context", "combat"}});
  EXPECT_FALSE(s.unlock_index(3));
  EXPECT_TRUE(s.unlocked_indices().empty());
  EXPECT_EQ(s.counter("battles_won"), 0);
  EXPECT_FALSE(s.combat().active);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(steam.queued.empty());
  EXPECT_TRUE(steam.syncs.empty());
  EXPECT_EQ(emitted, 0);
}

TEST_F(AchievementFile, ARepeatedUnlockWritesQueuesAndEmitsNothing) {
  RecordingHandover steam;
  AchievementService s(path);
  s.set_hand_over(&steam, true);
  s.start_local_tracking();
  std::vector<std::pair<int64_t, std::string>> emitted;
  s.achievement_unlocked.connect([&](int64_t i, std::string name) { emitted.emplace_back(i, name); });
  EXPECT_TRUE(s.unlock_index(19));
  // Deleting the file makes a needless write visible: if one of the refused unlocks below saved
  // anyway, the file would be back.
  std::filesystem::remove(path);
  EXPECT_FALSE(s.unlock_index(19));
  // The same achievement as index 19, since slot 18 of the first group is 18 + 1, so the repeat is
  // recognised by name as well.
  EXPECT_FALSE(s.unlock_api_name("NEW_ACHIEVEMENT_1_18"));
  EXPECT_FALSE(s.unlock_index(0));
  EXPECT_FALSE(s.unlock_index(81));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(steam.queued, std::vector<std::string>{"NEW_ACHIEVEMENT_1_18"});
  EXPECT_EQ(emitted, (std::vector<std::pair<int64_t, std::string>>{{19, "NEW_ACHIEVEMENT_1_18"}}));
}

TEST_F(AchievementFile, OneWritePerFrameLeavesWhatPerChangeWritesWould) {
  // Mixes the kinds of state that get saved. 60 damage gives 19, 55 block gives 21, 9 goods give
  // 55, and the elite win at 1 HP gives 3 and 18 but not 15 or 16 after the 2 HP lost. The run
  // ends with a boss tally still open.
  const auto reports = [](AchievementService& s) {
    s.begin_combat("elite");
    s.record_hp_lost(2);
    s.record_card_played(
        {{"damage", 60}, {"goods_spent", 9}, {"resources", {{"block", 55}, {"stance", "vigil"}}}});
    s.record_familiar("owl");
    s.record_combat_victory({{"context", "elite"}, {"remaining_hp", 1}});
    s.begin_combat("boss");
    s.record_healing(5, 0);
  };
  const std::string direct_path = (dir / "direct.cfg").string();
  // Has no scheduler and so saves at each change; its file is the yardstick for the framed one.
  AchievementService direct(direct_path);
  direct.start_local_tracking();
  reports(direct);

  FramePump frame;
  AchievementService framed(path);
  framed.set_scheduler(frame.scheduler());
  framed.start_local_tracking();
  reports(framed);
  EXPECT_FALSE(std::filesystem::exists(path));  // nothing before the frame ends
  EXPECT_EQ(frame.pending.size(), 1u);          // one write queued, however many changes
  frame.pump();
  EXPECT_FALSE(framed.dirty());
  // Compares the files as text, so order and formatting have to match and not just the values.
  EXPECT_EQ(test::read_text(path), test::read_text(direct_path));

  // A change after the frame queues the next write; shut-down flushes one that never ran.
  framed.record_hp_lost(1);
  EXPECT_EQ(frame.pending.size(), 1u);
  // Writes at once although the queued call has not run. The frame is not pumped again, so the
  // file can only match through this flush.
  framed.flush();
  direct.record_hp_lost(1);
  EXPECT_EQ(test::read_text(path), test::read_text(direct_path));
}

TEST_F(AchievementFile, SteamGetsEachUnlockAndFullSyncs) {
  write_file({{"version", 1}, {"unlocked", {{"NEW_ACHIEVEMENT_1_0", true}, {"NEW_ACHIEVEMENT_2_0", true}}}});
  RecordingHandover steam;
  FramePump frame;
  AchievementService s(path);
  s.set_scheduler(frame.scheduler());
  s.set_hand_over(&steam, true);
  s.start_local_tracking();
  // Were it to act, a second sync would be waiting and the count after the pump would be 2.
  s.start_local_tracking();          // a second start does nothing
  EXPECT_TRUE(steam.syncs.empty());  // the full sync is deferred
  frame.pump();
  const std::vector<std::string> loaded = {"NEW_ACHIEVEMENT_1_0", "NEW_ACHIEVEMENT_2_0"};
  ASSERT_EQ(steam.syncs.size(), 1u);
  EXPECT_EQ(steam.syncs[0], loaded);

  s.record_card_upgrade();
  s.record_relic_obtained();
  // Checked without a pump: single unlocks go to Steam at once, and only the full sync waits for
  // the end of the frame.
  EXPECT_EQ(steam.queued, (std::vector<std::string>{"NEW_ACHIEVEMENT_1_22", "NEW_ACHIEVEMENT_1_23"}));
  // Losing readiness must not cause a sync; only the change to true sends the whole list again.
  steam.stats_ready_changed.emit(false);
  EXPECT_EQ(steam.syncs.size(), 1u);
  steam.stats_ready_changed.emit(true);
  ASSERT_EQ(steam.syncs.size(), 2u);
  // The two loaded from the file plus the two unlocked since, so the sync reflects the current
  // state and not the one at start-up.
  EXPECT_EQ(steam.syncs[1].size(), 4u);
}

TEST_F(AchievementFile, AHandOverArrivingAfterTheStartGetsTheStartsSync) {
  // The program starts tracking before the platform service exists, then hands it over.
  write_file({{"version", 1}, {"unlocked", {{"NEW_ACHIEVEMENT_1_4", true}}}});
  RecordingHandover first, second;
  FramePump frame;
  AchievementService s(path);
  s.set_scheduler(frame.scheduler());
  s.start_local_tracking();
  // Runs whatever the start scheduled while there is still nobody to hand it to. The sync checked
  // below must therefore be scheduled by set_hand_over itself.
  frame.pump();
  s.set_hand_over(&first, true);
  EXPECT_TRUE(first.syncs.empty());
  frame.pump();
  ASSERT_EQ(first.syncs.size(), 1u);
  EXPECT_EQ(first.syncs[0], std::vector<std::string>{"NEW_ACHIEVEMENT_1_4"});
  // A replaced hand-over hears nothing more.
  s.set_hand_over(&second, true);
  frame.pump();
  first.stats_ready_changed.emit(true);
  s.record_run_start("witch", 0);
  EXPECT_EQ(first.syncs.size(), 1u);
  EXPECT_TRUE(first.queued.empty());
  // Still the one sync from being attached; the unlock of 1 went through the queue and does not
  // send the full list again.
  EXPECT_EQ(second.syncs.size(), 1u);
  EXPECT_EQ(second.queued, std::vector<std::string>{"NEW_ACHIEVEMENT_1_0"});
  // Detaching with null must drop the signal connection too, otherwise the emit below would reach
  // a service with nowhere to send its list.
  s.set_hand_over(nullptr, false);
  second.stats_ready_changed.emit(true);
  EXPECT_EQ(second.syncs.size(), 1u);
}

TEST_F(AchievementFile, WithoutSteamNothingIsHandedOver) {
  RecordingHandover steam;
  FramePump frame;
  AchievementService s(path);
  s.set_scheduler(frame.scheduler());
  // The pointer is valid but the flag says no Steam, and the flag decides: neither the start, an
  // unlock nor the ready signal may reach the recorder, while unlocking locally goes on as usual.
  s.set_hand_over(&steam, false);
  s.start_local_tracking();
  s.record_run_start("witch", 0);
  steam.stats_ready_changed.emit(true);
  frame.pump();
  EXPECT_TRUE(s.is_unlocked(1));
  EXPECT_TRUE(steam.queued.empty());
  EXPECT_TRUE(steam.syncs.empty());
}

TEST_F(AchievementFile, TheGameReachesTheServiceThroughItsServicesAndHooks) {
  AchievementService s(path);
  s.start_local_tracking();
  Game g;
  // Events in play reach the service through g.services, and the run-level reports through
  // g.hooks, which install_achievements sets up. Both are used below, so a missing connection
  // shows as a missing index.
  ProfileServices services(g, &s);
  g.services = &services;
  install_achievements(g, s);
  g.services->begin_combat("elite");
  g.services->record_card_played({{"damage", 100}});
  g.services->record_hp_lost(1);
  g.services->record_event_outcome("gamble_won");
  g.services->record_combat_victory({{"context", "elite"}});
  g.hooks.record_run_state(5, 0, 0, 0, 0);
  g.hooks.record_difficulty_progress(1);
  g.hooks.record_collections({}, {}, 165, 165, 0, 0, 0, 0);
  // 100 damage gives 19 and 20, the elite win after losing 1 HP gives 3 without 15 or 16, and the
  // won gamble gives 76. Through the hooks come 25 from the first run-state value, 6 from
  // difficulty 1 and 71 from 165 of 165 relics; the collections at 0 of 0 add nothing.
  EXPECT_EQ(s.unlocked_indices(), (std::vector<int64_t>{3, 6, 19, 20, 25, 71, 76}));
  EXPECT_EQ(s.counter("elites_won"), 1);
}

}  // namespace
}  // namespace qv
