/*
 * Checks the store of per-character combat resources: gains, spends, caps, payments, and the
 * effects that fire when a counter fills. A character's configuration decides which resources it
 * may gain and how many it may hold, and the calls return the amount really moved, not the amount
 * asked for. Some gains run on into combat: a third check strikes the enemy, and time passing
 * twelve chimes. Most tests call initialize_expansion_combat first, because it fills in the
 * starting resources, while others write the store directly to reach states such as a restored
 * save.
 */
#include <gtest/gtest.h>

#include "combat/expansion_resources.h"
#include "combat/expansion_turns.h"
#include "combat/resources.h"
#include "combat_fixture.h"

namespace qv {
namespace {

using ExpansionResources = test::CombatTest;

TEST_F(ExpansionResources, StoreReadsAndUnconfiguredGains) {
  start({"origami_hound"}, "musketeer");
  initialize_expansion_combat(g);
  EXPECT_EQ(expansion_resource_value(g, "bullet"), 3) << "starting resources";
  EXPECT_EQ(expansion_resource_name(g, "bullet"), "弹药");
  EXPECT_EQ(expansion_resource_name(g, "time"), "time");
  EXPECT_EQ(get_int(expansion_resource_config(g, "powder"), "cap", 0), 24);
  EXPECT_TRUE(expansion_resource_config(g, "time").empty());
  EXPECT_EQ(gain_expansion_resource(g, "time", 5), 0) << "not the musketeer's";
  EXPECT_EQ(gain_expansion_resource(g, "aim", 0), 0);
  EXPECT_EQ(gain_expansion_resource(g, "aim", -2), 0);
  // The store holds 3 bullets and the cap is 6, so 3 of the 9 fit. The spend below asks for 10 and
  // takes the 6 that are there.
  EXPECT_EQ(gain_expansion_resource(g, "bullet", 9), 3);
  EXPECT_EQ(expansion_resource_value(g, "bullet"), 6);
  EXPECT_EQ(spend_expansion_resource(g, "bullet", 10), 6);
  EXPECT_EQ(spend_expansion_resource(g, "ghost", 3), 0);
  EXPECT_EQ(c.expansion_resources["ghost"], 0) << "a spend writes its entry";
  // A negative amount can sit in the store, but reads clamp it to 0.
  c.expansion_resources["aim"] = -4;
  EXPECT_EQ(expansion_resource_value(g, "aim"), 0);
}

TEST_F(ExpansionResources, ChessBoardAndCheckmate) {
  start({"origami_hound"}, "chessmaster");
  c.expansion_resources = Value{{"pawn", 5}, {"piece", 2}, {"check", 2}};
  // Pawns and pieces share a board of 8. With 5 + 2 on it, one of the four new pieces fits.
  EXPECT_EQ(gain_expansion_resource(g, "piece", 4), 1);
  EXPECT_EQ(expansion_resource_value(g, "piece"), 3);
  EXPECT_EQ(gain_expansion_resource(g, "pawn", 2), 0) << "the board of 8 is full";

  c.enemy_block = 6;
  const int64_t hp = c.enemy_hp;
  // The third check sets off the checkmate: the counter returns to 0 and the enemy loses its block
  // as well as 14 life. The gain still reports 1, although the store ends at 0.
  EXPECT_EQ(gain_expansion_resource(g, "check", 1), 1);
  EXPECT_EQ(expansion_resource_value(g, "check"), 0);
  EXPECT_EQ(c.enemy_block, 0);
  EXPECT_EQ(c.enemy_hp, hp - 14);
  EXPECT_EQ(h.last_log(), "将杀造成 14 点伤害。");

  // A restored store over its shared cap keeps what it holds.
  c.expansion_resources = Value{{"pawn", 8}, {"piece", 8}};
  // The board holds 16 against a limit of 8, so the free room works out as -8. That must count as
  // no gain, not as a loss of pieces.
  EXPECT_EQ(gain_expansion_resource(g, "piece", 1), 0);
  EXPECT_EQ(expansion_resource_value(g, "piece"), 8);
}

TEST_F(ExpansionResources, ClockChimes) {
  start({"origami_hound"}, "clockmaker");
  initialize_expansion_combat(g);
  c.enemy_hp = 100;
  // The dial wraps at 12: 15 passes it once and leaves 3. The result is the full 15, not what
  // remains on the dial.
  EXPECT_EQ(gain_expansion_resource(g, "time", 15), 15);
  EXPECT_EQ(expansion_resource_value(g, "time"), 3);
  EXPECT_EQ(c.enemy_hp, 96);
  EXPECT_EQ(c.player_block, 4);
  EXPECT_EQ(h.last_log(), "整点鸣钟造成 4 点伤害并获得 4 点格挡。");

  c.expansion_resources["time"] = 10;
  c.expansion_resources["chime"] = 2;
  c.expansion_resources["gear"] = 3;
  c.enemy_block = 2;
  // 10 + 3 = 13 wraps to 1 and chimes once. With chime 2 and gear 3 the strike is worth 5; the
  // enemy's block of 2 takes its part, so the log shows 3 damage beside 5 block.
  advance_clock(g, 3);
  EXPECT_EQ(expansion_resource_value(g, "time"), 1);
  EXPECT_EQ(h.last_log(), "整点鸣钟造成 3 点伤害并获得 5 点格挡。") << "damage after block, value as given";

  c.expansion_resources["time"] = 0;
  c.expansion_resources["chime"] = 0;
  c.expansion_resources["gear"] = 0;
  const size_t lines = c.battle_log.size();
  // 25 = 2 * 12 + 1, so the clock chimes twice, with one log line each, and stops at 1.
  advance_clock(g, 25);
  EXPECT_EQ(expansion_resource_value(g, "time"), 1);
  EXPECT_EQ(c.battle_log.size(), lines + 2);

  struct Shift {
    int64_t from, by, to;
  };
  // Going back past 0 wraps from 12: 3 - 5 = -2 becomes 10, and 4 - 28 = -24 becomes 0. The %
  // operator of C++ keeps the sign, so a plain remainder would leave -2 in the store.
  for (const Shift& k : {Shift{3, -5, 10}, Shift{2, -3, 11}, Shift{4, -28, 0}, Shift{5, 0, 5}}) {
    c.expansion_resources["time"] = k.from;
    const size_t before = c.battle_log.size();
    shift_clock(g, k.by);
    EXPECT_EQ(expansion_resource_value(g, "time"), k.to) << k.from << " " << k.by;
    EXPECT_EQ(c.battle_log.size(), before) << "a backward shift never chimes";
  }
  // The loop leaves the clock at 5, and 5 + 7 = 12 wraps to 0.
  shift_clock(g, 7);
  EXPECT_EQ(expansion_resource_value(g, "time"), 0);

  test::GameHarness other;
  other.set_character("musketeer");
  // For a character without a clock neither call may write anything, not even a zero entry.
  advance_clock(other.game, 12);
  shift_clock(other.game, -3);
  EXPECT_TRUE(other.combat().expansion_resources.empty());
}

TEST_F(ExpansionResources, PaymentChecks) {
  start({"origami_hound"}, "musketeer");
  c.expansion_resources = Value{{"bullet", 2}, {"powder", 1}};
  EXPECT_TRUE(can_pay_expansion_resource_cost(g, Value{{"resource_cost", Value{{"bullet", 2}}}}));
  // Every resource in the cost must be covered: the bullets suffice, but 1 powder does not cover
  // 2.
  EXPECT_FALSE(
      can_pay_expansion_resource_cost(g, Value{{"resource_cost", Value{{"bullet", 2}, {"powder", 2}}}}));
  // A cost that is not a map counts as no cost, the same as a card without the key.
  EXPECT_TRUE(can_pay_expansion_resource_cost(g, Value{{"resource_cost", 3}}));
  EXPECT_TRUE(can_pay_expansion_resource_cost(g, Value::object()));
  // Paying does not check the price first. It takes what is there, 1 of 5 powder, and reports
  // that, so a caller that needs the full price has to ask can_pay_expansion_resource_cost
  // beforehand.
  EXPECT_EQ(pay_expansion_resource_amounts(g, Value{{"bullet", 1}, {"powder", 5}}),
            (Value{{"bullet", 1}, {"powder", 1}}));
  // One bullet is left after the payment, so 5 of the 9 fit under the cap of 6. A resource the
  // character does not have is still listed, with 0.
  EXPECT_EQ(gain_expansion_resource_amounts(g, Value{{"bullet", 9}, {"nothing", 3}}),
            (Value{{"bullet", 5}, {"nothing", 0}}));

  Value card{{"merchant_money_cost", 15}};
  // The money price applies to the merchant alone. For the musketeer it reads as 0, and the card
  // counts as payable.
  EXPECT_EQ(merchant_card_money_cost(g, card), 0);
  EXPECT_TRUE(can_pay_merchant_money_cost(g, card));
  h.set_character("merchant");
  c.merchant_money = 10;
  EXPECT_EQ(merchant_card_money_cost(g, card), 15);
  EXPECT_FALSE(can_pay_merchant_money_cost(g, card));
  EXPECT_EQ(merchant_card_money_cost(g, Value{{"merchant_money_cost", -4}}), 0);
}

TEST_F(ExpansionResources, SanitizeAfterRestore) {
  h.set_character("musketeer");
  c.expansion_resources = Value{{"powder", 30}, {"treasure", 4}, {"bullet", -2}};
  c.expansion_resource_each_turn = Value{{"dark", 1}, {"aim", -3}, {"bullet", 2}};
  // The store is rebuilt to the character's own set: powder is cut to its cap of 24, the negative
  // bullet becomes 0, treasure is dropped, and the missing aim and shell are added at 0. The
  // per-turn gains are filtered and clamped the same way, but missing ones are not added.
  sanitize_expansion_resources(g);
  EXPECT_EQ(c.expansion_resources, (Value{{"bullet", 0}, {"aim", 0}, {"shell", 0}, {"powder", 24}}));
  EXPECT_EQ(c.expansion_resource_each_turn, (Value{{"aim", 0}, {"bullet", 2}}));

  h.set_character("priest");
  sanitize_expansion_resources(g);
  EXPECT_TRUE(c.expansion_resources.empty());
  EXPECT_TRUE(c.expansion_resource_each_turn.empty());
}

TEST_F(ExpansionResources, FirstCardTalentTestsTheTypeBeforeItsLatch) {
  // The first skill restores 1 energy and gives 2 future.
  start({"origami_hound"}, "clockmaker", "clockmaker_thirteenth_hour");
  initialize_expansion_combat(g);
  c.player_energy = 3;
  // If the latch were set before the type test, this attack would use up the talent and the skill
  // below would get nothing.
  EXPECT_EQ(trigger_expansion_talent_card(g, "攻击"), (TalentCardBonus{0, 0}));
  EXPECT_TRUE(c.buff_combat_flags.empty()) << "another type leaves the latch free";
  const size_t lines = c.battle_log.size();
  trigger_expansion_talent_card(g, "技能");
  EXPECT_EQ(c.player_energy, 3) << "at the cap nothing is restored";
  EXPECT_EQ(expansion_resource_value(g, "future"), 2);
  EXPECT_EQ(c.battle_log.size(), lines + 1) << "no energy line, one resource line";
  EXPECT_EQ(h.last_log(), "天赋首次触发，获得 2 层待响。");
  EXPECT_EQ(trigger_expansion_talent_card(g, "技能"), (TalentCardBonus{0, 0}));
  EXPECT_EQ(expansion_resource_value(g, "future"), 2) << "once per combat";
}

TEST_F(ExpansionResources, FirstCardTalentDamageDrawAndBlock) {
  start({"origami_hound"}, "musketeer", "musketeer_heartline");
  initialize_expansion_combat(g);
  // The talent does not strike by itself. The damage goes back to the caller as the first number
  // of the pair.
  EXPECT_EQ(trigger_expansion_talent_card(g, "攻击"), (TalentCardBonus{7, 0}));
  EXPECT_EQ(h.last_log(), "天赋首次触发，额外造成 7 点伤害。");

  test::GameHarness fire;
  fire.set_character("musketeer", "musketeer_endless_fireline");
  initialize_expansion_combat(fire.game);
  spend_expansion_resource(fire.game, "bullet", 1);
  EXPECT_EQ(trigger_expansion_talent_card(fire.game, "攻击"), (TalentCardBonus{0, 1}));
  EXPECT_EQ(expansion_resource_value(fire.game, "bullet"), 3);

  test::GameHarness base;
  // A talent of a base character is not handled here and gives an empty bonus.
  base.set_character("witch", "witch_fourfold_harmony");
  EXPECT_EQ(trigger_expansion_talent_card(base.game, "攻击"), (TalentCardBonus{0, 0}));
}

}  // namespace
}  // namespace qv
