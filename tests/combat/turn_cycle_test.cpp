// The turn cycle: the end of the player's turn, the enemy round over a party, the next turn.

#include <gtest/gtest.h>

#include "combat/combat_outcome.h"
#include "combat/enemy_party.h"
#include "combat/piles.h"
#include "combat/turn_cycle.h"
#include "combat_fixture.h"
#include "support/run_now.h"

namespace qv {
namespace {

using test::run_now;

class TurnCycleTest : public test::CombatTest {
 protected:
  void SetUp() override {
    start({"origami_hound"}, "witch");
    g.run.player_hp = 70;
    c.enemy["pattern"] = Value::parse(R"([{"kind":"attack","value":5},{"kind":"block","value":4}])");
    c.enemy.erase("on_unblocked_strength");
    store_enemy_party_member(g);
    fill_draw_pile(20);
  }
};

TEST(TurnOutcomeText, ThreeForms) {
  EXPECT_EQ(turn_outcome_text(TurnOutcome::ready), "ready");
  EXPECT_EQ(turn_outcome_text(TurnOutcome::enemy_dead), "enemy_dead");
  EXPECT_EQ(turn_outcome_text(TurnOutcome::player_dead), "player_dead");
}

TEST_F(TurnCycleTest, BurnThroughBlockThenTheBlockResets) {
  c.enemy_burn = 3;
  c.enemy_block = 5;
  const int64_t hp = c.enemy_hp;
  EXPECT_FALSE(run_now(tick_enemy_burn(g)));
  EXPECT_EQ(c.enemy_hp, hp);
  EXPECT_EQ(c.enemy_block, 2);
  EXPECT_EQ(c.enemy_burn, 2);
  EXPECT_EQ(h.last_log(), "灼烧造成 0 点伤害，剩余 2 层。");
  run_now(resolve_enemy_round_and_start_next_turn(g));
  EXPECT_EQ(c.enemy_block, 0);
}

TEST_F(TurnCycleTest, PoisonIgnoresBlockAndVirulentGrows) {
  c.enemy_poison = 4;
  c.enemy_virulent_poison = 2;
  c.enemy_block = 10;
  const int64_t hp = c.enemy_hp;
  run_now(tick_enemy_poison(g));
  run_now(tick_enemy_virulent_poison(g));
  EXPECT_EQ(c.enemy_hp, hp - 6);
  EXPECT_EQ(c.enemy_poison, 3);
  EXPECT_EQ(c.enemy_virulent_poison, 3);
}

TEST_F(TurnCycleTest, FrozenEnemySkipsAndItsPatternAdvances) {
  c.enemy_freeze = 1;
  EXPECT_EQ(run_now(resolve_enemy_round_and_start_next_turn(g)), TurnOutcome::ready);
  EXPECT_EQ(g.run.player_hp, 70);
  EXPECT_EQ(c.enemy_freeze, 0);
  EXPECT_EQ(c.enemy_turn, 1);
  EXPECT_TRUE(logged("折纸猎犬 被冻结，本次行动跳过。"));
  EXPECT_EQ(h.last_log(), "第 2 回合。");
}

TEST_F(TurnCycleTest, BlockAttackStrikesOnce) {
  c.enemy["pattern"] = Value::parse(R"([{"kind":"block_attack","value":6,"hits":3,"block":5}])");
  run_now(resolve_enemy_round_and_start_next_turn(g));
  EXPECT_EQ(g.run.player_hp, 64);
}

TEST_F(TurnCycleTest, VulnerableFromTheRoundLastsThroughTheNextTurn) {
  c.enemy["pattern"] = Value::parse(R"([{"kind":"special","player_vulnerable":2}])");
  c.player_vulnerable = 1;
  run_now(resolve_enemy_round_and_start_next_turn(g));
  EXPECT_EQ(c.player_vulnerable, 2);
  c.player_vulnerable = 0;
  c.enemy["pattern"] = Value::parse(R"([{"kind":"special","player_vulnerable":1}])");
  run_now(resolve_enemy_round_and_start_next_turn(g));
  EXPECT_EQ(c.player_vulnerable, 1);
}

TEST_F(TurnCycleTest, NextTurnEnergyDrawAndBlock) {
  c.player_energy_delay = 4;
  c.player_draw_reduction = 7;
  c.player_block = 9;
  c.player_persistent_block = 3;
  c.player_persistent_block_turns = 2;
  EXPECT_EQ(run_now(finish_enemy_round_and_start_next_turn(g)), TurnOutcome::ready);
  EXPECT_EQ(c.player_energy, 0);
  EXPECT_EQ(c.player_energy_delay, 0);
  EXPECT_TRUE(c.hand.empty());
  EXPECT_EQ(c.player_block, 3);
  run_now(finish_enemy_round_and_start_next_turn(g));
  EXPECT_EQ(c.player_energy, 3);
  EXPECT_EQ(c.hand.size(), 5u);
  EXPECT_EQ(c.player_block, 0);
  EXPECT_EQ(c.player_persistent_block, 0);
}

TEST_F(TurnCycleTest, DrawIntoANearlyFullHand) {
  c.draw_pile.clear();
  for (int i = 0; i < 9; ++i) c.hand.push_back(make_card_entry("defend"));
  fill_draw_pile(3);
  EXPECT_EQ(draw_cards(g, 3), 1);
  EXPECT_EQ(c.hand.size(), 10u);
  EXPECT_EQ(c.discard_pile.size(), 2u);
}

TEST_F(TurnCycleTest, EndOfTurnDiscardKeepsRetainedAndExhaustsTemporary) {
  Value once = make_card_entry("strike");
  set_card_entry_flag(once, "retain_once", true);
  Value temp1 = make_card_entry("strike"), temp2 = make_card_entry("defend");
  set_card_entry_flag(temp1, "temporary", true);
  set_card_entry_flag(temp2, "temporary", true);
  c.hand = {make_card_entry("defend"), once, temp1, temp2};
  run_now(discard_hand_at_turn_end(g));
  ASSERT_EQ(c.hand.size(), 1u);
  EXPECT_FALSE(card_entry_flag(c.hand[0], "retain_once"));
  EXPECT_EQ(c.discard_pile.size(), 1u);
  EXPECT_EQ(c.exhaust_pile.size(), 2u);
}

TEST_F(TurnCycleTest, MerchantDebt) {
  struct Case {
    int64_t debt, money, hp;
    int64_t hp_after, money_after;
  };
  const Case cases[] = {{3, 45, 70, 68, 5}, {3, 0, 1, 1, 0}, {2, 0, 3, 1, 0}};
  for (const Case& k : cases) {
    test::GameHarness h2;
    h2.set_character("merchant");
    h2.combat().merchant_debt = k.debt;
    h2.combat().merchant_money = k.money;
    h2.run().player_hp = k.hp;
    apply_turn_end_passive(h2.game);
    EXPECT_EQ(h2.run().player_hp, k.hp_after) << k.debt << "/" << k.money;
    EXPECT_EQ(h2.combat().merchant_money, k.money_after);
    EXPECT_EQ(h2.combat().merchant_debt, 0);
    EXPECT_EQ(h2.last_log(), "未偿债务使你失去 " + std::to_string(k.hp - k.hp_after) + " 点生命。");
  }
  test::GameHarness h3;
  h3.set_character("merchant", "merchant_grace_period");
  h3.combat().merchant_debt = 2;
  apply_turn_end_passive(h3.game);
  EXPECT_EQ(h3.run().player_hp, 68);
}

TEST_F(TurnCycleTest, CraneFeatherReadsAttackCardsOfTheTurn) {
  h.add_relic("crane_feather");
  c.attack_cards_played_this_turn = 1;
  c.player_card_types_this_turn = empty_card_type_counts();  // reset by the end rules already
  apply_turn_end_passive(g);
  EXPECT_FALSE(c.crane_feather_pending);
  c.attack_cards_played_this_turn = 0;
  apply_turn_end_passive(g);
  EXPECT_TRUE(c.crane_feather_pending);
}

class PartyRoundTest : public test::CombatTest {
 protected:
  void SetUp() override {
    start({"origami_hound", "origami_hound", "origami_hound"}, "witch");
    g.run.player_hp = 70;
    fill_draw_pile(30);
  }
  void set_member(int64_t index, int64_t hp, const char* pattern) {
    load_enemy_party_member(g, index);
    c.enemy_hp = hp;
    c.enemy["pattern"] = Value::parse(pattern);
    c.enemy.erase("on_unblocked_strength");
    store_enemy_party_member(g);
  }
};

TEST_F(PartyRoundTest, SecondMembersKillStopsTheThird) {
  set_member(0, 20, R"([{"kind":"attack","value":5}])");
  set_member(1, 20, R"([{"kind":"attack","value":200}])");  // party scaling applies
  set_member(2, 20, R"([{"kind":"buff","value":3}])");
  load_enemy_party_member(g, 0);
  EXPECT_EQ(run_now(resolve_enemy_party_round_and_start_next_turn(g)), TurnOutcome::player_dead);
  EXPECT_EQ(get_int(c.enemy_party[2], "enemy_strength"), 0);
  EXPECT_EQ(get_int(c.enemy_party[2], "enemy_turn"), 0);
}

TEST_F(PartyRoundTest, TargetIsReloadedAfterTheRound) {
  set_member(0, 20, R"([{"kind":"block","value":2}])");
  set_member(1, 20, R"([{"kind":"block","value":2}])");
  set_member(2, 20, R"([{"kind":"block","value":2}])");
  load_enemy_party_member(g, 1);
  EXPECT_EQ(run_now(resolve_enemy_party_round_and_start_next_turn(g)), TurnOutcome::ready);
  EXPECT_EQ(c.active_enemy_index, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(get_int(c.enemy_party[static_cast<size_t>(i)], "enemy_turn"), 1);
}

TEST_F(PartyRoundTest, BurnKillStopsPoisonAndTheIntent) {
  set_member(0, 2, R"([{"kind":"attack","value":9}])");
  set_member(1, 20, R"([{"kind":"block","value":2}])");
  set_member(2, 20, R"([{"kind":"block","value":2}])");
  load_enemy_party_member(g, 0);
  c.enemy_burn = 3;
  c.enemy_poison = 4;
  store_enemy_party_member(g);
  EXPECT_EQ(run_now(resolve_enemy_party_round_and_start_next_turn(g)), TurnOutcome::ready);
  EXPECT_EQ(g.run.player_hp, 70);
  for (const auto& line : c.battle_log) EXPECT_EQ(line.find("毒素"), std::string::npos) << line;
  ASSERT_EQ(c.enemy_party.size(), 2u);  // the fallen member left the party
  EXPECT_EQ(c.active_enemy_index, 0);   // the fallen target gives way to the first living member
  EXPECT_EQ(get_int(c.enemy_party[0], "enemy_turn"), 1);
}

TEST_F(TurnCycleTest, ScriptedTurnsThroughTheEndTurnButton) {
  c.hand = {make_card_entry("strike")};
  for (int turn = 0; turn < 3; ++turn) run_now(end_player_turn(g));
  EXPECT_FALSE(c.combat_animating);
  EXPECT_EQ(c.enemy_turn, 3);
  EXPECT_EQ(g.run.player_hp, 60);  // attacks of 5 on turns 1 and 3
  EXPECT_EQ(c.hand.size(), 5u);
  EXPECT_EQ(g.shell.current_screen, "combat");
}

TEST_F(TurnCycleTest, DeathBurstVictoryAtZeroHp) {
  struct Case {
    const char* character;
    bool faith;
    const char* screen;
    int64_t hp;
  };
  const Case cases[] = {{"witch", false, "reward", 1}, {"priest", true, "ending", 0}};
  for (const Case& k : cases) {
    test::GameHarness h2;
    h2.set_character(k.character);
    initialize_enemy_party(h2.game, {"ink_cicada"});
    h2.game.shell.current_screen = "combat";
    h2.combat().priest_faith_active = k.faith;
    h2.run().player_hp = 4;
    h2.combat().enemy_burn = 50;
    run_now(end_player_turn(h2.game));
    EXPECT_EQ(h2.game.shell.current_screen, k.screen) << k.character;
    EXPECT_EQ(h2.run().player_hp, k.hp) << k.character;
  }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The same scripted fight, with waits that complete or come back cancelled, gives the same log,
// state and random stream.
struct ScriptedFight {
  std::vector<std::string> log;
  uint64_t rng = 0;
  int64_t hp = 0;
  size_t party = 0;
};

ScriptedFight run_scripted_fight(bool cancel_waits) {
  test::GameHarness h;
  h.presentation.cancel_waits = cancel_waits;
  Game& g = h.game;
  h.set_character("witch");
  initialize_enemy_party(g, {"origami_hound", "origami_hound", "origami_hound"});
  g.shell.current_screen = "combat";
  for (int i = 0; i < 20; ++i) h.combat().draw_pile.push_back(make_card_entry("strike"));
  load_enemy_party_member(g, 1);
  h.combat().enemy_freeze = 1;
  store_enemy_party_member(g);
  load_enemy_party_member(g, 0);
  h.combat().enemy_hp = 2;
  h.combat().enemy_burn = 3;
  h.combat().enemy_poison = 3;
  store_enemy_party_member(g);
  for (int turn = 0; turn < 3; ++turn) run_now(end_player_turn(g));
  return {h.combat().battle_log, g.shell.rng.state(), g.run.player_hp, h.combat().enemy_party.size()};
}

TEST(ScriptedFight, SameOutcomeWhateverTheWaitsReturn) {
  const ScriptedFight done = run_scripted_fight(false);
  const ScriptedFight cancelled = run_scripted_fight(true);
  EXPECT_EQ(done.log, cancelled.log);
  EXPECT_EQ(done.rng, cancelled.rng);
  EXPECT_EQ(done.hp, cancelled.hp);
  EXPECT_EQ(done.party, 2u);  // the burn kill took the first member
  EXPECT_LT(done.hp, 70);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(SpawnTurn, ABurnKillsSpawnsTakeTheNextTurnAndDoNotActThisRound) {
  test::GameHarness h;
  Game& g = h.game;
  h.set_character("witch");
  initialize_enemy_party(g, {"ink_pool_parasite", "origami_hound"});
  g.shell.current_screen = "combat";
  for (int i = 0; i < 10; ++i) h.combat().draw_pile.push_back(make_card_entry("strike"));
  load_enemy_party_member(g, 0);
  h.combat().enemy_turn = 2;
  h.combat().enemy_hp = 1;
  h.combat().enemy_burn = 2;
  store_enemy_party_member(g);
  load_enemy_party_member(g, 1);
  h.combat().enemy_turn = 2;
  h.combat().enemy = Value{
      {"name", "折纸猎犬"}, {"max_hp", 44}, {"pattern", Value::parse(R"([{"kind":"block","value":1}])")}};
  store_enemy_party_member(g);
  load_enemy_party_member(g, 0);
  EXPECT_EQ(run_now(resolve_enemy_party_round_and_start_next_turn(g)), TurnOutcome::ready);
  ASSERT_EQ(h.combat().enemy_party.size(), 3u);  // two larvae in the fallen member's place
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(get_string(h.combat().enemy_party[i], "enemy_id"), "ink_moth_larva");
    EXPECT_EQ(get_int(h.combat().enemy_party[i], "enemy_turn"), 3);
    EXPECT_EQ(get_int(h.combat().enemy_party[i], "enemy_block"), 0);
  }
  EXPECT_EQ(get_int(h.combat().enemy_party[2], "enemy_turn"), 3);  // the hound acted
  EXPECT_EQ(g.run.player_hp, 70);
}

}  // namespace
}  // namespace qv
