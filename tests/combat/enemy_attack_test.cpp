// One enemy attack hit by hit, and the number its intent shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/enemy_attack.h"
#include "combat_fixture.h"
#include "support/run_now.h"

namespace qv {
namespace {

// Sets a witch with 70 HP against an enemy with 40 HP, no block and no strength, so each expected
// number follows from what the test itself adds. Tests switch the character where a stance, traps,
// counter or faith is needed.
class EnemyAttackTest : public test::CombatTest {
 protected:
  void SetUp() override {
    start({"origami_hound"}, "witch");
    h.run().player_hp = 70;
    c.enemy_hp = 40;
    c.enemy_block = 0;
    c.enemy_strength = 0;
    c.enemy = Value{{"name", "折纸猎犬"}, {"max_hp", 40}};  // no passive keys of its own
  }
  // Looks the relic up in the run's list, since a relic that burns up is removed from there.
  bool has(std::string_view relic) const {
    return std::find(g.run.relics.begin(), g.run.relics.end(), relic) != g.run.relics.end();
  }
};

TEST_F(EnemyAttackTest, ModifiersApplyInOrderWithSeparateRoundings) {
  // 10 + 2 strength + 1 difficulty − 3 paralysis = 10; assault ceil(12.5) = 13; vulnerable ceil(16.25) = 17.
  h.set_character("swordsman");
  c.swordsman_stance = "assault";
  c.enemy_paralyze = 1;
  c.player_vulnerable = 1;
  c.enemy_strength = 2;
  g.run.selected_difficulty = 3;
  // The preview starts from the base 10 and adds strength and difficulty itself, whereas
  // resolve_enemy_attack is given 13 with both already included. From there they share the same
  // steps and must agree. Rounding only once at the end would give ceil(15.625) = 16 instead of
  // 17.
  EXPECT_EQ(preview_enemy_attack_damage(g, 10), 17);
  const EnemyAttackResult r = resolve_enemy_attack(g, 13, 1);
  EXPECT_EQ(r.dealt, 17);
  EXPECT_EQ(g.run.player_hp, 53);
  EXPECT_TRUE(logged("麻痹使本次攻击每段降低 3 点伤害。"));
}

TEST_F(EnemyAttackTest, PreviewAddsTheDifficultyBonusOfTheFight) {
  struct Case {
    int64_t difficulty;
    const char* context;
    int64_t per_hit;
  };
  // The base hit is 10, so the last number shows the bonus directly: 3 for a boss only from 13,
  // but for an elite already at 12, and none at difficulty 2.
  const Case cases[] = {{13, "boss", 13},  {13, "elite", 13}, {13, "combat", 12},
                        {12, "elite", 13}, {12, "boss", 12},  {2, "boss", 10}};
  for (const Case& k : cases) {
    g.run.selected_difficulty = k.difficulty;
    c.combat_context = k.context;
    EXPECT_EQ(preview_enemy_attack_damage(g, 10), k.per_hit) << k.difficulty << " " << k.context;
  }
}

TEST_F(EnemyAttackTest, StanceRoundsUp) {
  h.set_character("swordsman");
  c.swordsman_stance = "guard";
  // The guard stance brings 7 down to a fraction between 5 and 6, and it is the upper whole number
  // that hits.
  EXPECT_EQ(resolve_enemy_attack(g, 7, 1).dealt, 6);
}

TEST_F(EnemyAttackTest, NinjaAmbushSpringsThreeTrapsAndLowersEveryHit) {
  h.set_character("ninja");
  c.ninja_traps = 5;
  c.enemy_block = 4;
  // The preview already counts the ambush, 8 − 3 = 5 per hit, but springs no trap: the real attack
  // still finds all five and leaves two.
  EXPECT_EQ(preview_enemy_attack_damage(g, 8), 5);
  const EnemyAttackResult r = resolve_enemy_attack(g, 8, 2);
  EXPECT_EQ(r.trap_amount, 3);
  EXPECT_EQ(r.trap_dealt, 5);  // 9 through 4 block
  EXPECT_EQ(c.ninja_traps, 2);
  // The reduction holds for both hits, so 2 × 5 = 10.
  EXPECT_EQ(r.dealt, 10);
  EXPECT_FALSE(r.ambush_kill);
  EXPECT_TRUE(logged("伏击在攻击前触发 3 层，造成 5 点伤害，并使本次每段攻击降低 3 点。"));
}

TEST_F(EnemyAttackTest, AmbushKillStrikesNothing) {
  h.set_character("ninja");
  h.add_relic("reflection_mirror");
  // Three traps deal 3 each, exactly the enemy's 9 HP. The attack ends there: no hit lands and the
  // attack line with its damage total is never written.
  c.ninja_traps = 3;
  c.enemy_hp = 9;
  const EnemyAttackResult r = resolve_enemy_attack(g, 20, 3);
  EXPECT_TRUE(r.ambush_kill);
  EXPECT_EQ(r.dealt, 0);
  EXPECT_EQ(g.run.player_hp, 70);
  for (const auto& line : c.battle_log) EXPECT_EQ(line.find("攻击，造成"), std::string::npos) << line;
}

TEST_F(EnemyAttackTest, BlockTakesTemporaryFirstAndPierceReachesHp) {
  struct Case {
    int64_t block, persistent, damage, pierce;
    int64_t block_after, persistent_after, dealt;
  };
  // player_block is the total and the persistent part is contained in it, so 15 with 5 persistent
  // means 10 temporary. A hit of 12 uses up those 10 and takes 2 from the persistent part. Pierce
  // is the share of the hit that skips the block.
  const Case cases[] = {
      {15, 5, 12, 0, 3, 3, 0},   // temporary 10 gone, persistent 5 → 3
      {20, 0, 18, 8, 10, 0, 8},  // 10 absorbed, 8 pierce through
      {6, 6, 4, 0, 2, 2, 0},     // only persistent block
      {5, 0, 3, 10, 5, 0, 3},    // pierce beyond the hit
      {3, 8, 5, -2, 0, 0, 2},    // persistent above block counts as block, negative pierce as 0
  };
  for (const Case& k : cases) {
    c.player_block = k.block;
    c.player_persistent_block = k.persistent;
    // Restored for each case, so no case starts with the HP the previous one left.
    g.run.player_hp = 70;
    const EnemyAttackResult r = resolve_enemy_attack(g, k.damage, 1, k.pierce);
    EXPECT_EQ(c.player_block, k.block_after) << k.block << "/" << k.persistent;
    EXPECT_EQ(c.player_persistent_block, k.persistent_after) << k.block << "/" << k.persistent;
    EXPECT_EQ(r.dealt, k.dealt) << k.block << "/" << k.persistent;
  }
}

// The first hit takes 12 to 2. The second would kill, so the feather burns, leaves 1 HP and ends
// the attack: 10 + 1 = 11, and the third hit does nothing.
TEST_F(EnemyAttackTest, AshFeatherSavesOnceAndPreventsTheRest) {
  h.add_relic("ash_feather");
  g.run.player_hp = 12;
  const EnemyAttackResult r = resolve_enemy_attack(g, 10, 3);
  EXPECT_EQ(g.run.player_hp, 1);
  EXPECT_EQ(r.dealt, 11);
  EXPECT_FALSE(has("ash_feather"));
  EXPECT_TRUE(logged("灰烬羽燃尽，使你保留 1 点生命。"));
}

TEST_F(EnemyAttackTest, HedgeThenTalentThenAFatalHit) {
  h.set_character("merchant", "merchant_risk_hedge");
  h.services.talent_ranks["undying_ink"] = 1;
  h.services.talent_values["undying_ink"] = 1;
  c.merchant_money = 30;
  g.run.player_hp = 5;
  // The hedge acts on the first of two hits, 5 − 1 = 4, and the second is prevented. The talent is
  // still unused afterwards, which shows that the hedge is asked first.
  EXPECT_EQ(resolve_enemy_attack(g, 9, 2).dealt, 4);
  EXPECT_EQ(g.run.player_hp, 1);
  EXPECT_EQ(c.merchant_money, 0);
  EXPECT_FALSE(g.run.talent_fatal_guard_used);
  // Already at 1 HP, the talent keeps that point, so nothing is dealt.
  EXPECT_EQ(resolve_enemy_attack(g, 9, 1).dealt, 0);
  EXPECT_EQ(g.run.player_hp, 1);
  EXPECT_TRUE(g.run.talent_fatal_guard_used);
  EXPECT_EQ(resolve_enemy_attack(g, 9, 1).dealt, 9);  // hits count whole past the HP left
  EXPECT_EQ(g.run.player_hp, 0);
}

// With faith active the feather doesn't act and isn't burned, so the relic is still owned after
// the HP reach 0.
TEST_F(EnemyAttackTest, FaithTakesNoGuard) {
  h.set_character("priest");
  h.add_relic("ash_feather");
  c.priest_faith_active = true;
  g.run.player_hp = 5;
  resolve_enemy_attack(g, 8, 1);
  EXPECT_EQ(g.run.player_hp, 0);
  EXPECT_TRUE(has("ash_feather"));
}

TEST_F(EnemyAttackTest, MirrorPreventsSixOnTheFirstHitThatReachesHp) {
  h.add_relic("reflection_mirror");
  // The latch is set by hand because the fixture doesn't run the combat-start step that arms it.
  // The first hit is stopped by the 10 block and leaves it armed; then 10 − 6 = 4 and 10 make the
  // 14.
  c.reflection_mirror_ready = true;
  c.player_block = 10;
  const EnemyAttackResult r = resolve_enemy_attack(g, 10, 3);
  // first hit fully blocked; second loses 6; third whole
  EXPECT_EQ(r.dealt, 14);
  EXPECT_FALSE(c.reflection_mirror_ready);
  EXPECT_TRUE(logged("返照铜镜使伤害减少 6 点。"));
}

TEST_F(EnemyAttackTest, FullyBlockedAttackLogsZeroAndGivesNoStrength) {
  c.enemy = Value{{"name", "折纸猎犬"}, {"on_unblocked_strength", 2}};
  c.player_block = 30;
  // The attack line is written even for 0 damage. The strength gain depends on HP actually lost,
  // and its line comes after the attack's.
  EXPECT_EQ(resolve_enemy_attack(g, 8, 2).dealt, 0);
  EXPECT_EQ(c.enemy_strength, 0);
  EXPECT_EQ(h.last_log(), "折纸猎犬 攻击，造成 0 点伤害。");
  c.player_block = 0;
  resolve_enemy_attack(g, 8, 1);
  EXPECT_EQ(c.enemy_strength, 2);
  EXPECT_EQ(h.last_log(), "折纸猎犬命中生命后获得 2 点锋锐。");
}

TEST_F(EnemyAttackTest, CounterOnlyWithHpLeft) {
  h.set_character("swordsman");
  c.swordsman_counter = 4;
  c.enemy_block = 1;
  // The amount is the counter before block and the dealt value what gets past it: 4 against 1
  // block is 3. Striking back empties the counter.
  EnemyAttackResult r = resolve_enemy_attack(g, 5, 1);
  EXPECT_EQ(r.counter_amount, 4);
  EXPECT_EQ(r.counter_dealt, 3);
  EXPECT_EQ(c.swordsman_counter, 0);
  EXPECT_EQ(h.last_log(), "反击造成 3 点伤害。");

  c.swordsman_counter = 4;
  // This hit takes the last 5 HP, so the swordsman doesn't strike back and the counter keeps its
  // 4.
  g.run.player_hp = 5;
  r = resolve_enemy_attack(g, 5, 1);
  EXPECT_EQ(r.counter_amount, 0);
  EXPECT_EQ(c.swordsman_counter, 4);
}

TEST_F(EnemyAttackTest, CounterKillIsReportedAfterEveryCounter) {
  struct Case {
    int64_t enemy_hp, enemy_block;
    bool killed;
  };
  // A counter is reported whether or not it kills. Even the last one, fully absorbed by 4 block,
  // gives a report of false.
  const Case cases[] = {{3, 0, true}, {20, 0, false}, {4, 4, false}};
  for (const Case& k : cases) {
    test::GameHarness h2;
    h2.set_character("swordsman");
    h2.combat().enemy_hp = k.enemy_hp;
    h2.combat().enemy_block = k.enemy_block;
    h2.combat().swordsman_counter = 4;
    h2.run().player_hp = 50;
    resolve_enemy_attack(h2.game, 5, 1);
    EXPECT_EQ(h2.services.counter_kills, std::vector<bool>{k.killed}) << k.enemy_hp << "/" << k.enemy_block;
  }
  resolve_enemy_attack(g, 5, 1);  // no counter, no report
  EXPECT_TRUE(h.services.counter_kills.empty());
}

TEST_F(EnemyAttackTest, CoopRoundTalliesRetaliationAndUnblockedStrength) {
  struct Case {
    const char* character;
    bool resolving;
    int64_t retaliation, strength;
  };
  // Counter 4; traps 2 sprung for 3 each; the unblocked hit gives 2 strength.
  const Case cases[] = {{"swordsman", true, 4, 2}, {"ninja", true, 6, 2}, {"swordsman", false, 0, 0}};
  for (const Case& k : cases) {
    test::GameHarness h2;
    h2.set_character(k.character);
    h2.run().game_mode = "multiplayer";
    h2.game.multiplayer.multiplayer_resolving_enemy_round = k.resolving;
    h2.combat().enemy = Value{{"name", "折纸猎犬"}, {"on_unblocked_strength", 2}};
    h2.combat().enemy_hp = 40;
    h2.combat().swordsman_counter = 4;
    h2.combat().ninja_traps = 2;
    h2.run().player_hp = 50;
    resolve_enemy_attack(h2.game, 8, 1);
    EXPECT_EQ(h2.game.multiplayer.multiplayer_round_retaliation_raw, k.retaliation) << k.character;
    EXPECT_EQ(h2.game.multiplayer.multiplayer_round_unblocked_strength, k.strength) << k.character;
    // The local enemy gains its strength in each case, so the tally comes on top of the normal
    // effect and doesn't replace it.
    EXPECT_EQ(h2.combat().enemy_strength, 2);
  }
}

TEST_F(EnemyAttackTest, AnimationShowsAmbushStrikeAndCounterInTurn) {
  struct Case {
    const char* name;
    EnemyAttackResult result;
    std::vector<std::string> calls;
    std::vector<std::string> sounds;
  };
  // The expected calls are built from four blocks. A strike fully blocked still shows a damage
  // number of 0 but has no shake, and its sound is block_hit instead of hit.
  const std::vector<std::string> hit = {"combat_fx:attack:enemy:player:0", "animate_hp_bar:player:70",
                                        "shake_art:player:14", "damage_fx:player:5:physical"};
  const std::vector<std::string> blocked = {"combat_fx:attack:enemy:player:0", "animate_hp_bar:player:70",
                                            "damage_fx:player:0:physical"};
  const std::vector<std::string> ambush = {"combat_fx:attack:player:enemy:9", "animate_hp_bar:enemy:40",
                                           "shake_art:enemy:12", "damage_fx:enemy:9:physical"};
  const std::vector<std::string> counter = {"combat_fx:attack:player:enemy:4", "animate_hp_bar:enemy:40",
                                            "shake_art:enemy:12", "damage_fx:enemy:4:physical"};
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The animation works from the result alone; fields not named here keep their defaults. An
  // ambush effect shows 3 per trap, and when none of it got past the block, the shake and the
  // damage number are left out. An ambush kill is followed by no enemy strike.
  const Case cases[] = {
      {"hit", {.dealt = 5}, hit, {"attack", "hit"}},
      {"blocked", {}, blocked, {"attack", "block_hit"}},
      {"ambush kill", {.trap_amount = 3, .trap_dealt = 9, .ambush_kill = true}, ambush, {"attack", "hit"}},
      {"ambush into block",
       {.trap_amount = 1},
       join({"combat_fx:attack:player:enemy:3", "animate_hp_bar:enemy:40"}, blocked),
       {"attack", "attack", "block_hit"}},
      {"counter",
       {.dealt = 5, .counter_amount = 4, .counter_dealt = 4},
       join(hit, counter),
       {"attack", "hit", "attack", "hit"}},
  };
  for (const Case& k : cases) {
    test::GameHarness h2;
    // The HP bars are drawn from the current state, which is already final when the animation
    // runs, so these values appear in the expected calls.
    h2.run().player_hp = 70;
    h2.combat().enemy_hp = 40;
    test::run_now(animate_enemy_attack(h2.game, k.result));
    EXPECT_EQ(h2.presentation.calls, k.calls) << k.name;
    EXPECT_EQ(h2.presentation.game_sound_kinds(), k.sounds) << k.name;
  }
}

// Negative damage doesn't heal, and a negative number of hits counts as none.
TEST_F(EnemyAttackTest, NegativeInputsStrikeNothing) {
  EXPECT_EQ(resolve_enemy_attack(g, -5, 2).dealt, 0);
  EXPECT_EQ(resolve_enemy_attack(g, 5, -2).dealt, 0);
  EXPECT_EQ(g.run.player_hp, 70);
}

}  // namespace
}  // namespace qv
