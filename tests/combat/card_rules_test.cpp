#include "combat/card_rules.h"

#include <gtest/gtest.h>

#include "content/card_entry.h"
#include "content/game_data.h"
#include "support/game_harness.h"

namespace qv {
namespace {

TEST(CombatCardValue, UpgradesSuppressedOnlyWhileTheTurnsLast) {
  test::GameHarness h;
  CardEntry upgraded = make_card_entry("strike");
  upgraded["upgraded"] = true;
  const Value plain = Data::card_value(make_card_entry("strike"));
  const Value full = Data::card_value(upgraded);
  ASSERT_NE(plain, full);

  EXPECT_EQ(combat_card_value(h.game, upgraded), full);
  h.game.combat.player_upgrade_suppressed_turns = 1;
  EXPECT_EQ(combat_card_value(h.game, upgraded), plain);
  EXPECT_TRUE(get_bool(upgraded, "upgraded"));  // the entry itself keeps its upgrade
  EXPECT_EQ(combat_card_value(h.game, make_card_entry("strike")), plain);
}

}  // namespace
}  // namespace qv
