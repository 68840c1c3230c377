// Difficulty scaling: the rounding at each step, the single-player-only talents and the floors.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "combat/difficulty.h"
#include "shell/difficulty_scaling.h"
#include "support/game_harness.h"

namespace qv {
namespace {

// A default Scenario is a single-player witch at difficulty 0 with no buff and no talents, so a
// table row names just the fields it changes.
struct Scenario {
  int64_t difficulty = 0;
  std::string character = "witch";
  std::string buff;
  bool coop = false;
  std::map<std::string, int64_t> talents;
};

// Copies the scenario into the harness before the function under test runs. Talents go into the
// services, not the run, and are added to what is already there, so each scenario needs a fresh
// harness.
void apply(test::GameHarness& h, const Scenario& s) {
  h.set_character(s.character, s.buff);
  h.game.run.selected_difficulty = s.difficulty;
  h.game.run.game_mode = s.coop ? "multiplayer" : "single";
  for (const auto& [id, v] : s.talents) h.services.talent_values[id] = v;
}

enum class Op { gold, reward, event, shop };

// `base` is the amount before any scaling and `want` the whole number expected after all of it.
// `name` labels a failure, since the loop runs inside one test.
struct Case {
  const char* name;
  Scenario setup;
  Op op;
  int64_t base;
  int64_t want;
};

TEST(DifficultyScaling, AmountsRoundAtEachStep) {
  // Several rows tell step-by-step rounding from a single product. Wealth and trade wind at
  // difficulty 1: 50 * 1.15 rounds to 57, then 57 * 0.9 = 51.3 gives 51; unrounded, 51.75 would
  // give 52. Bounty then wealth: 50 becomes 55, then 60.5 rounds to 61, where one added 20% would
  // give 60. The merchant discount goes the other way: 60 * 0.7 = 42 and 42 * 0.75 = 31.5 would
  // give 32, so 31 shows the factors are multiplied before the price.
  const Case cases[] = {
      {"gold d0 stays", {}, Op::gold, 25, 25},
      {"gold d1 22.5 rounds up", {.difficulty = 1}, Op::gold, 25, 23},
      {"gold negative base", {.difficulty = 1}, Op::gold, -5, 0},
      {"gold difficulty above range acts as 15", {.difficulty = 99}, Op::gold, 25, 23},
      {"gold difficulty below range acts as 0", {.difficulty = -4}, Op::gold, 25, 25},
      {"merchant battle share 24 then 26.4",
       {.character = "merchant", .buff = "merchant_battle_share"},
       Op::reward,
       20,
       26},
      {"merchant without the buff", {.character = "merchant"}, Op::reward, 20, 24},
      {"another character's buff id does not count",
       {.character = "witch", .buff = "merchant_battle_share"},
       Op::reward,
       20,
       20},
      // 50 * 1.15 is 57.4999... in doubles.
      {"wealth + trade wind 15 at d0", {.talents = {{"wealth", 10}, {"trade_wind", 5}}}, Op::reward, 50, 57},
      {"wealth + trade wind 15 at d1",
       {.difficulty = 1, .talents = {{"wealth", 10}, {"trade_wind", 5}}},
       Op::reward,
       50,
       51},
      {"co-op ignores wealth",
       {.coop = true, .talents = {{"wealth", 10}, {"trade_wind", 5}}},
       Op::reward,
       50,
       50},
      {"event bounty then wealth", {.talents = {{"bounty", 10}, {"wealth", 10}}}, Op::event, 50, 61},
      {"co-op ignores bounty", {.coop = true, .talents = {{"bounty", 10}}}, Op::event, 50, 50},
      {"event negative base", {}, Op::event, -50, 0},
      {"shop 48 at d6 is 55.2", {.difficulty = 6}, Op::shop, 48, 55},
      {"shop removal at d0", {}, Op::shop, 60, 60},
      {"shop never below 1", {.talents = {{"bargain", 150}}}, Op::shop, 60, 1},
      // m = 0.7 * 0.75 = 0.52499...; 60 * m = 31.4999...
      {"merchant discount multiplied out first",
       {.character = "merchant", .talents = {{"bargain", 10}, {"merchant_favor", 10}, {"market_master", 5}}},
       Op::shop,
       60,
       31},
      {"co-op ignores bargain", {.coop = true, .talents = {{"bargain", 20}}}, Op::shop, 60, 60},
      {"merchant low price and agency",
       {.character = "merchant", .buff = "merchant_low_price_purchase"},
       Op::shop,
       100,
       63},
  };
  for (const Case& c : cases) {
    // A new harness per case keeps the talents and buff of one row out of the next.
    test::GameHarness h;
    apply(h, c.setup);
    int64_t got = 0;
    switch (c.op) {
      case Op::gold:
        got = difficulty_gold_amount(h.game, c.base);
        break;
      case Op::reward:
        got = gold_reward_with_bonus(h.game, c.base);
        break;
      case Op::event:
        got = event_gold_reward_with_bonus(h.game, c.base);
        break;
      case Op::shop:
        got = shop_price_with_discount(h.game, c.base);
        break;
    }
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(DifficultyScaling, RestRewardsAndStartingHp) {
  struct Row {
    Scenario setup;
    double heal;
    int64_t reward3, reward4, max_hp;
  };
  // The rows step through the difficulties where a value drops: the heal ratio is lower at 7, the
  // card count at 10 and the starting hit points at 14. The last row shows the talents cancelling
  // the first two at difficulty 10: 0.2 + 0.05 = 0.25, and 3 - 1 + 1 = 3.
  const Row rows[] = {
      {{}, 0.25, 3, 4, 70},
      {{.difficulty = 7}, 0.2, 3, 4, 70},
      {{.difficulty = 10}, 0.2, 2, 3, 70},
      {{.difficulty = 14}, 0.2, 2, 3, 60},
      // quiet rest and map vision apply in co-op too
      {{.difficulty = 10, .coop = true, .talents = {{"quiet_rest", 5}, {"map_vision", 1}}}, 0.25, 3, 4, 70},
  };
  for (const Row& r : rows) {
    test::GameHarness h;
    apply(h, r.setup);
    // The ratio is a sum of decimal fractions, so it is compared within a few units in the last
    // place.
    EXPECT_DOUBLE_EQ(difficulty_rest_heal_ratio(h.game), r.heal) << r.setup.difficulty;
    EXPECT_EQ(difficulty_reward_card_count(h.game, 3), r.reward3) << r.setup.difficulty;
    EXPECT_EQ(difficulty_reward_card_count(h.game, 4), r.reward4) << r.setup.difficulty;
    EXPECT_EQ(difficulty_starting_max_hp(h.game), r.max_hp) << r.setup.difficulty;
  }
  test::GameHarness h;
  EXPECT_EQ(difficulty_reward_card_count(h.game, 0), 2) << "never fewer than two";
}

// INT64_MAX times 1.5 does not fit in an int64_t, and C++ leaves converting such a double
// undefined, so the result has to be clamped before the cast.
TEST(DifficultyScaling, HugeBasesSaturate) {
  test::GameHarness h;
  h.services.talent_values["wealth"] = 50;
  EXPECT_EQ(gold_reward_with_bonus(h.game, INT64_MAX), INT64_MAX);
  // Just the lower bound is checked here: a double cannot hold INT64_MAX exactly, and a result
  // that wrapped round would show up as negative.
  EXPECT_GE(shop_price_with_discount(h.game, INT64_MAX), 1);
  EXPECT_EQ(difficulty_reward_card_count(h.game, INT64_MAX), INT64_MAX);
}

}  // namespace
}  // namespace qv
