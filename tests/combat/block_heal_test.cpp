/*
 * Checks what block gains and heals return against what they leave in the combat state, the log,
 * the sounds and the service reports. A player's gain is dampened before relic armour adds to it,
 * and an enemy's can be cancelled before it gives strength. Healing stops at a cap, and what goes
 * past it can become block. Effects limited to once a turn keep latches in the combat state;
 * reset_relic_turn_state stands for a new turn and arms those of held relics, so a relic must be
 * added before that call.
 */
#include <gtest/gtest.h>

#include "combat/block_heal.h"
#include "combat/enemy_party.h"
#include "combat/resources.h"
#include "combat_fixture.h"

namespace qv {
namespace {

using BlockHeal = test::CombatTest;

TEST_F(BlockHeal, PlayerBlockGainsWithDampeningAndTrifoldArmour) {
  struct Case {
    const char* name;
    int64_t dampen;
    bool trifold;
    int64_t amount;
    int64_t gained;
    bool trifold_still_armed;
  };
  // The fourth row fixes the order of the modifiers: 5 halves to 2 and the armour makes it 5,
  // whereas armour first would give 8 halved to 4. A gain that halves to 0 does not count as one,
  // so it must not spend the latch.
  const Case cases[] = {
      {"plain", 0, false, 5, 5, false},
      {"negative is nothing", 0, true, -4, 0, true},
      {"dampened gain halves to 0 and leaves the armour armed", 2, true, 1, 0, true},
      {"dampened 5 halves to 2, then the armour adds 3", 1, true, 5, 5, false},
      {"armour on the first gain", 0, true, 4, 7, false},
  };
  for (const Case& k : cases) {
    // Block, sounds and reports add up within a harness, so each row needs its own for the totals
    // to equal a single gain.
    test::GameHarness fresh;
    Game& game = fresh.game;
    if (k.trifold) fresh.add_relic("trifold_paper_armor");
    // This arms the armour from the relics held now. Called before add_relic, it would leave the
    // latch off and the last row would gain 4, not 7.
    reset_relic_turn_state(game);
    game.combat.player_dampen_block_turns = k.dampen;
    EXPECT_EQ(gain_player_block(game, k.amount), k.gained) << k.name;
    EXPECT_EQ(game.combat.player_block, k.gained) << k.name;
    EXPECT_EQ(game.combat.trifold_paper_armor_ready, k.trifold_still_armed) << k.name;
    // A real gain sounds and reports once; no gain does neither.
    EXPECT_EQ(fresh.presentation.game_sound_kinds().size(), k.gained > 0 ? 1u : 0u) << k.name;
    EXPECT_EQ(fresh.services.resource_states.size(), k.gained > 0 ? 1u : 0u) << k.name;
  }
}

TEST_F(BlockHeal, TrifoldArmourFiresOncePerTurn) {
  h.add_relic("trifold_paper_armor");
  // No reset is needed before the first gain: starting the combat with the relic already held
  // leaves the armour armed, and 2 becomes 5.
  start();
  EXPECT_EQ(gain_player_block(g, 2), 5);
  EXPECT_EQ(h.last_log(), "三折纸甲额外获得 3 点格挡。");
  EXPECT_EQ(gain_player_block(g, 2), 2);
  reset_relic_turn_state(g);
  EXPECT_EQ(gain_player_block(g, 2), 5);
}

TEST_F(BlockHeal, BellCancelsOnlyThePartysFirstEnemyBlockGain) {
  h.add_relic("cracked_bronze_bell");
  start({"origami_hound", "origami_hound"});
  c.cracked_bronze_bell_ready = true;  // combat start arms it
  c.enemy["on_block_gain_strength"] = 2;
  // A cancelled gain must draw nothing from the shell's random stream, since one extra draw would
  // shift every later roll from it.
  const uint64_t rng_before = g.shell.rng.state();
  EXPECT_EQ(gain_enemy_block(g, 6), 0);
  EXPECT_EQ(c.enemy_block, 0);
  EXPECT_EQ(c.enemy_strength, 0) << "a cancelled gain gives no strength";
  EXPECT_TRUE(h.presentation.sounds.empty());
  EXPECT_EQ(g.shell.rng.state(), rng_before);
  EXPECT_EQ(h.last_log(), "裂纹铜铃震碎了敌人的格挡。");

  // The next member's gain goes through: the latch is not re-armed per member or per turn.
  store_enemy_party_member(g);
  // The combat state works on one member at a time, so the first is stored before the second takes
  // its place.
  load_enemy_party_member(g, 1);
  // If the bell were armed again each turn, this call would do it and the next gain would be
  // cancelled too.
  reset_relic_turn_state(g);
  EXPECT_EQ(gain_enemy_block(g, 6), 6);
  ASSERT_EQ(h.presentation.sounds.size(), 1u);
  EXPECT_EQ(h.presentation.sounds[0].kind, "defense");
  EXPECT_GE(h.presentation.sounds[0].pitch, 0.92);
  EXPECT_LE(h.presentation.sounds[0].pitch, 0.98);
}

TEST_F(BlockHeal, EnemyStrengthOnBlockGain) {
  start();
  c.enemy["on_block_gain_strength"] = 2;
  EXPECT_EQ(gain_enemy_block(g, 4), 4);
  EXPECT_EQ(c.enemy_strength, 2);
  EXPECT_EQ(h.last_log(), "折纸猎犬借铸甲获得 2 点锋锐。");
}

TEST_F(BlockHeal, OverflowHealingTurnsTheOverhealIntoBlock) {
  start();
  h.run().player_hp = 60;
  c.overflow_healing_to_block_active = true;
  // From 60 the cap of 70 leaves room for 10 of the 15, and the other 5 become block. The result
  // lists healed, overheal and block gained; the service is told only the first two.
  EXPECT_EQ(heal_player(g, 15), (HealResult{10, 5, 5}));
  EXPECT_EQ(h.run().player_hp, 70);
  EXPECT_EQ(c.player_block, 5);
  EXPECT_TRUE(logged("余愈将 5 点过量治疗转化为 5 点格挡。"));
  ASSERT_EQ(h.services.healing.size(), 1u);
  EXPECT_EQ(h.services.healing[0], (std::pair<int64_t, int64_t>{10, 5}));
}

TEST_F(BlockHeal, OverflowAndAfterglowBothTakeTheWholeOverheal) {
  start({"origami_hound"}, "priest", "priest_afterglow_ring");
  h.run().player_hp = 70;
  c.overflow_healing_to_block_active = true;
  // At the cap all 5 are overheal. The overflow effect turns them into 5 block and the ring adds
  // 2, so neither uses up the overheal for the other.
  EXPECT_EQ(heal_player(g, 5), (HealResult{0, 5, 7}));
  EXPECT_EQ(c.player_block, 7);
  EXPECT_EQ(h.last_log(), "余愈圣环将过量治疗转化为 2 点格挡。");
}

TEST_F(BlockHeal, HealingIsAlwaysReportedAndSoundsOnlyWhenItHeals) {
  start();
  h.run().player_hp = 70;
  EXPECT_EQ(heal_player(g, 0), (HealResult{0, 0, 0}));
  EXPECT_EQ(heal_player(g, -3), (HealResult{0, 0, 0}));
  // Both empty heals were reported, though neither made a sound.
  EXPECT_EQ(h.services.healing.size(), 2u);
  EXPECT_TRUE(h.presentation.sounds.empty());
  h.run().player_hp = 50;
  heal_player(g, 4);
  EXPECT_EQ(h.presentation.game_sound_kinds(), std::vector<std::string>{"heal"});
  EXPECT_EQ(h.presentation.count_calls("spawn_heal_fx:player:4"), 1u);
  EXPECT_EQ(h.presentation.count_calls("flash_art:player:#a77d22:0.28"), 1u);

  g.shell.current_screen = ScreenId::map;
  heal_player(g, 4);
  // The shorter pattern counts heal numbers of any amount, so a second one would show here
  // whatever it said.
  EXPECT_EQ(h.presentation.count_calls("spawn_heal_fx"), 1u) << "no heal number off the combat screen";
}

TEST_F(BlockHeal, FaithCapsHealingAtTheEntryHp) {
  start({"origami_hound"}, "priest");
  h.run().player_hp = 30;
  h.run().player_max_hp = 70;
  // Faith takes the hit points held at this moment, 30, as its cap, so they must be set before the
  // call. The later heal of 50 from 20 then stops at 30, not at the maximum of 70.
  begin_priest_faith(g);
  EXPECT_EQ(player_combat_resource_cap(g), 30);
  EXPECT_EQ(player_combat_resource_name(g), "信仰");
  h.run().player_hp = 20;
  EXPECT_EQ(heal_player(g, 50).healed, 10);
  EXPECT_EQ(h.run().player_hp, 30);
  h.run().player_hp = 15;
  // With a cap of 30, exactly half counts as low and one point more does not.
  EXPECT_TRUE(player_combat_resource_is_low(g));
  h.run().player_hp = 16;
  EXPECT_FALSE(player_combat_resource_is_low(g));
  h.run().player_hp = 3;
  resolve_priest_faith_after_combat(g);
  EXPECT_EQ(player_combat_resource_name(g), "生命");
  // The maximum is the cap again after the fight: 70 less 3 is 67, where the faith cap would give
  // 27.
  EXPECT_EQ(player_combat_resource_missing(g), 67);
}

TEST_F(BlockHeal, MercyPulseDrawsOnceAndAbsolutionRingRestoresEnergyOncePerTurn) {
  start({"origami_hound"}, "priest", "priest_mercy_pulse");
  // Three cards leave enough for a second draw, so a hand of one shows the limit and not an empty
  // pile.
  fill_draw_pile(3);
  h.run().player_hp = 60;
  heal_player(g, 2);
  heal_player(g, 2);
  EXPECT_EQ(c.hand.size(), 1u);
  EXPECT_TRUE(logged("慈悲脉搏抽取 1 张牌。"));

  test::GameHarness ring;
  ring.set_character("priest", "priest_absolution_ring");
  ring.run().player_hp = 60;
  ring.combat().player_energy = 1;
  // The ring pays when a heal reaches the cap: 60 to 65 gives nothing, 65 to 70 gives one energy.
  heal_player(ring.game, 5);
  EXPECT_EQ(ring.combat().player_energy, 1) << "not yet at the cap";
  heal_player(ring.game, 5);
  EXPECT_EQ(ring.combat().player_energy, 2);
  ring.run().player_hp = 60;
  heal_player(ring.game, 10);
  EXPECT_EQ(ring.combat().player_energy, 2) << "once per turn";
  reset_relic_turn_state(ring.game);
  // The reset has armed the ring again and the heal reaches the cap, so only the energy cap of 3
  // can hold it back.
  ring.combat().player_energy = 3;
  ring.run().player_hp = 60;
  heal_player(ring.game, 10);
  EXPECT_EQ(ring.combat().player_energy, 3) << "never past the energy cap";
}

TEST_F(BlockHeal, OutsideCombatHpStaysBetweenOneAndMax) {
  h.run().player_hp = 20;
  // The return value is the change that took place: 20 falls to the floor of 1, which is 19 of the
  // 50 asked for. At the floor further damage returns 0.
  EXPECT_EQ(damage_player_outside_combat(g, 50), 19);
  EXPECT_EQ(h.run().player_hp, 1);
  ASSERT_EQ(h.presentation.sounds.size(), 1u);
  EXPECT_EQ(h.presentation.sounds[0].kind, "hit");
  EXPECT_GE(h.presentation.sounds[0].pitch, 0.9);
  EXPECT_LE(h.presentation.sounds[0].pitch, 0.96);
  EXPECT_EQ(damage_player_outside_combat(g, 5), 0);
  EXPECT_EQ(heal_player_outside_combat(g, 100), 69);
  EXPECT_EQ(h.run().player_hp, 70);
  EXPECT_EQ(heal_player_outside_combat(g, -5), 0);
  // One sound came from the first hit and one from the heal of 69; the two calls that changed
  // nothing added none.
  EXPECT_EQ(h.presentation.sounds.size(), 2u);
}

TEST_F(BlockHeal, TurnResetRearmsLatchesOfHeldRelicsOnly) {
  h.add_relic("remnant_bookmark");
  h.add_relic("bottomless_inkpot");
  // These values are planted so that the reset has something to clear; on a fresh state the checks
  // for zero and empty would prove nothing.
  c.ninja_combo = 4;
  c.merchant_turn_volume = 30;
  c.merchant_last_cashflow_direction = -1;
  c.buff_turn_flags["prayer_beads"] = true;
  c.witch_familiar_auto_used["raven"] = true;
  c.phoenix_pendant_used = true;
  c.merchant_trade_chain = 3;
  reset_relic_turn_state(g);
  EXPECT_TRUE(c.remnant_bookmark_ready);
  EXPECT_TRUE(c.bottomless_inkpot_ready);
  EXPECT_FALSE(c.trifold_paper_armor_ready);
  EXPECT_FALSE(c.reverse_writing_talisman_ready);
  EXPECT_FALSE(c.cicada_shell_ready);
  EXPECT_EQ(c.ninja_combo, 0);
  EXPECT_EQ(c.merchant_turn_volume, 0);
  EXPECT_EQ(c.merchant_last_cashflow_direction, 0);
  EXPECT_EQ(c.merchant_trade_chain, 3) << "the chain lasts the combat";
  EXPECT_TRUE(c.buff_turn_flags.empty());
  EXPECT_TRUE(c.witch_familiar_auto_used.empty());
  EXPECT_FALSE(c.phoenix_pendant_used);
}

}  // namespace
}  // namespace qv
