// The status table and the rules that lay, transform and strip the enemy's debuffs.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "combat/statuses.h"
#include "content/card_entry.h"
#include "support/game_harness.h"
#include "support/run_now.h"

namespace qv {
namespace {

using test::run_now;

// The cases lay, convert, mirror and strip enemy debuffs through free functions over a game, then
// check return values, stack counters and log lines. StatusFixture gives a test a fresh harness
// whose combat state both the rules and the checks use, and tests that need untouched counters,
// log or generator build further harnesses. A trait named in set_character adds a bonus that is
// used up once, so the order of calls within a test matters. Rules that play effects are
// coroutines and go through run_now, while plain stack changes return directly.
TEST(StatusInfo, OrderNamesAndTerms) {
  EXPECT_EQ(STATUS_INFO.size(), 55u);
  EXPECT_EQ(STATUS_INFO.front().id, "block");
  EXPECT_EQ(STATUS_INFO.back().id, "faded");
  std::set<std::string_view> ids;
  for (const StatusInfo& info : STATUS_INFO) {
    EXPECT_TRUE(ids.insert(info.id).second) << info.id;
    EXPECT_FALSE(info.name.empty()) << info.id;
    EXPECT_FALSE(info.desc.empty()) << info.id;
  }
  // A plain "易伤" in card text marks the enemy's vulnerable, never the player's.
  const StatusInfo* pv = find_status_info("player_vulnerable");
  // An assertion that ends the test here, because the next lines dereference the pointer.
  ASSERT_NE(pv, nullptr);
  ASSERT_EQ(pv->term_count(), 1u);
  EXPECT_EQ(pv->terms[0], "受创易伤");
  EXPECT_EQ(find_status_info("vulnerable")->term_count(), 0u);
  EXPECT_EQ(find_status_info("trap")->term_count(), 5u);
  EXPECT_EQ(find_status_info("swordsman_stance")->terms[4], "普通态势");
  EXPECT_EQ(find_status_info("expansion_star"), nullptr);
}

struct StatusFixture : ::testing::Test {
  test::GameHarness h;
  // Bound to the harness declared above it. Members initialise in declaration order, so h has to
  // stay first.
  CombatState& c = h.combat();
};

TEST_F(StatusFixture, FourfoldHarmonyBonusOncePerPhase) {
  h.set_character("witch", "witch_fourfold_harmony");
  EXPECT_EQ(apply_enemy_burn(h.game, 2), "burn");
  // 2 plus the bonus of 1. The second burn adds a plain 2, giving 5.
  EXPECT_EQ(c.enemy_burn, 3);
  EXPECT_EQ(h.last_log(), "敌人获得 3 层灼烧。");
  apply_enemy_burn(h.game, 2);
  EXPECT_EQ(c.enemy_burn, 5);
  // Burn has already used its bonus, yet paralyze still gets 3 and then 2: the bonus is tracked
  // per element. Paralyze and freeze return the stacks added, while burn and stain return the id
  // of the status that received them.
  EXPECT_EQ(apply_enemy_paralyze(h.game, 2), 3);
  EXPECT_EQ(apply_enemy_paralyze(h.game, 2), 2);
  EXPECT_EQ(apply_enemy_freeze(h.game, 2), 3);
  EXPECT_EQ(apply_enemy_freeze(h.game, 2), 2);
  apply_enemy_stain(h.game, 2);
  apply_enemy_stain(h.game, 2);
  EXPECT_EQ(c.enemy_stain, 5);
}

TEST_F(StatusFixture, NonPositiveAmountKeepsTheLatch) {
  h.set_character("witch", "witch_fourfold_harmony");
  // The status id comes back even when nothing is added, so a returned id doesn't prove a gain.
  EXPECT_EQ(apply_enemy_burn(h.game, 0), "burn");
  EXPECT_EQ(apply_enemy_freeze(h.game, -3), 0);
  EXPECT_EQ(apply_enemy_stain(h.game, 0), "stain");
  EXPECT_TRUE(c.battle_log.empty());
  EXPECT_TRUE(c.buff_combat_flags.empty());
  EXPECT_TRUE(h.services.resource_states.empty());
  // 1 plus the bonus gives 2, so the earlier call with -3 did not spend the freeze bonus.
  EXPECT_EQ(apply_enemy_freeze(h.game, 1), 2);
}

TEST_F(StatusFixture, FusionSendsTheWholeBurnToVirulentPoison) {
  h.set_character("witch", "witch_fourfold_harmony");
  c.witch_fusion_active = true;
  c.enemy_burn = 1;
  EXPECT_EQ(apply_enemy_burn(h.game, 4), "virulent_poison");
  // Only the incoming burn is redirected: the stack already there stays at 1, while 4 plus the
  // bonus of 1 arrives as 5 virulent poison.
  EXPECT_EQ(c.enemy_burn, 1);
  EXPECT_EQ(c.enemy_virulent_poison, 5);
  EXPECT_EQ(h.last_log(), "敌人获得 5 层剧毒。");
  apply_enemy_burn(h.game, 4);
  EXPECT_EQ(c.enemy_virulent_poison, 9);  // the burn latch went with the first
}

TEST_F(StatusFixture, OnlyBurnPoisonAndStainReportTheSnapshot) {
  apply_enemy_paralyze(h.game, 1);
  apply_enemy_freeze(h.game, 1);
  EXPECT_TRUE(h.services.resource_states.empty());
  apply_enemy_burn(h.game, 1);
  apply_enemy_poison(h.game, 1);
  apply_enemy_stain(h.game, 1);
  EXPECT_EQ(h.services.resource_states.size(), 3u);
}

TEST_F(StatusFixture, PoisonNeedleAddsTwoOnce) {
  h.set_character("ninja", "ninja_poison_needle");
  apply_enemy_poison(h.game, 1);
  EXPECT_EQ(h.last_log(), "敌人获得 3 层毒素。");
  // The third argument turns off the gain line but not the gain: 3 + 1 = 4, with the needle's 2
  // already spent on the first call.
  apply_enemy_poison(h.game, 1, false);
  EXPECT_EQ(c.enemy_poison, 4);
  EXPECT_EQ(h.last_log(), "敌人获得 3 层毒素。");  // no gain line the second time
}

TEST_F(StatusFixture, FrostEchoDrawsOnceAndLogsBeforeTheGain) {
  h.set_character("witch", "witch_frost_echo");
  // Ten cards fill the hand, so the echo's draw has to overflow.
  for (int i = 0; i < 10; ++i) c.hand.push_back(make_card_entry("strike"));
  c.draw_pile = {make_card_entry("a"), make_card_entry("b")};
  apply_enemy_freeze(h.game, 1);
  ASSERT_GE(c.battle_log.size(), 2u);
  EXPECT_EQ(c.battle_log[c.battle_log.size() - 2], "寒霜回响抽取 1 张牌。");
  EXPECT_EQ(h.last_log(), "敌人获得 1 层冻结。");
  EXPECT_EQ(c.hand.size(), 10u);  // a full hand: the drawn card goes to the discard pile
  EXPECT_EQ(c.discard_pile.size(), 1u);
  apply_enemy_freeze(h.game, 1);
  // The second freeze draws nothing, so one of the two cards is still in the pile.
  EXPECT_EQ(c.draw_pile.size(), 1u);
}

// Catalysis spends up to the requested stain and adds the spent amount to each element already
// present; an element at 0 stays at 0. Stain 5, burn 2, freeze 1 with a request of 3 leave stain
// 2, burn 5, freeze 4. Oversaturation adds one more to each raised element, giving 6 and 5. A
// request of 5 against stain 2 spends just 2, and a negative request spends nothing.
TEST_F(StatusFixture, Catalysis) {
  struct Case {
    int64_t stain, burn, paralyze, freeze, amount;
    bool oversaturate;
    int64_t used, stain_after, burn_after, paralyze_after, freeze_after;
  };
  const Case cases[] = {
      {5, 2, 0, 1, 3, false, 3, 2, 5, 0, 4}, {5, 2, 0, 1, 3, true, 3, 2, 6, 0, 5},
      {2, 1, 1, 0, 5, false, 2, 0, 3, 3, 0}, {2, 1, 1, 0, 5, true, 2, 0, 4, 4, 0},
      {0, 1, 1, 1, 5, false, 0, 0, 1, 1, 1}, {3, 1, 1, 1, -2, false, 0, 3, 1, 1, 1},
  };
  for (const Case& k : cases) {
    test::GameHarness h2;
    CombatState& s = h2.combat();
    s.enemy_stain = k.stain;
    s.enemy_burn = k.burn;
    s.enemy_paralyze = k.paralyze;
    s.enemy_freeze = k.freeze;
    s.witch_oversaturate_active = k.oversaturate;
    EXPECT_EQ(catalyze_enemy_stain(h2.game, k.amount), k.used);
    EXPECT_EQ(s.enemy_stain, k.stain_after);
    EXPECT_EQ(s.enemy_burn, k.burn_after);
    EXPECT_EQ(s.enemy_paralyze, k.paralyze_after);
    EXPECT_EQ(s.enemy_freeze, k.freeze_after);
    // A log line appears exactly when some stain was used.
    EXPECT_EQ(s.battle_log.empty(), k.used == 0);
  }
}

TEST_F(StatusFixture, ConversionToPoisonLeavesStain) {
  h.set_character("ninja", "ninja_poison_needle");
  c.enemy_vulnerable = 1;
  c.enemy_burn = 2;
  c.enemy_stain = 4;
  c.enemy_poison = 3;
  const ConvertedDebuffs r = convert_enemy_debuffs_to_poison(h.game);
  // Vulnerable 1, burn 2 and the existing poison 3 make 6. Stain is left out, and the needle's
  // bonus isn't part of the returned amount.
  EXPECT_EQ(r.amount, 6);
  EXPECT_EQ(r.status, "poison");
  // The old 3 is already inside the 6, so the result is 6 + 2 = 8 and not 11.
  EXPECT_EQ(c.enemy_poison, 8);
  EXPECT_EQ(c.enemy_stain, 4);
  EXPECT_EQ(c.enemy_vulnerable + c.enemy_burn + c.enemy_virulent_poison, 0);
  EXPECT_EQ(h.last_log(), "剧毒法术将 6 层负面效果转化为中毒。");
}

TEST_F(StatusFixture, ConversionToStainLogsAtZeroAndKeepsTheLatch) {
  h.set_character("witch", "witch_fourfold_harmony");
  const ConvertedDebuffs r = convert_enemy_debuffs_to_stain(h.game);
  EXPECT_EQ(r.amount, 0);
  EXPECT_EQ(r.status, "stain");
  EXPECT_EQ(h.last_log(), "合剂咒将 0 层四相效果合为药渍。");
  EXPECT_TRUE(c.buff_combat_flags.empty());
  c.enemy_burn = 1;
  c.enemy_freeze = 2;
  c.enemy_stain = 1;
  c.enemy_poison = 3;
  // Burn 1, freeze 2 and the old stain 1 are gathered into 4. Poison is not one of the four
  // elements and stays.
  EXPECT_EQ(convert_enemy_debuffs_to_stain(h.game).amount, 4);
  EXPECT_EQ(c.enemy_stain, 5);  // with the fourfold bonus, no gain line
  EXPECT_EQ(c.enemy_poison, 3);
  // One line per conversion, the first with 0 included.
  EXPECT_EQ(c.battle_log.size(), 2u);
}

TEST_F(StatusFixture, StaticRuneAndDistillation) {
  // Without paralyze the rune lays 2 stacks and returns 0. With paralyze present it takes one
  // stack away and returns the third argument instead. A negative third argument comes back as 0
  // but still costs the stack.
  EXPECT_EQ(run_now(resolve_static_rune(h.game, 2, 3)), 0);
  EXPECT_EQ(c.enemy_paralyze, 2);
  EXPECT_EQ(run_now(resolve_static_rune(h.game, 2, 3)), 3);
  EXPECT_EQ(c.enemy_paralyze, 1);
  EXPECT_EQ(run_now(resolve_static_rune(h.game, 2, -1)), 0);
  EXPECT_EQ(c.enemy_paralyze, 0);

  c.enemy_poison = 4;
  // The request of 10 is capped at the 4 poison present. With none left, the next call returns 0
  // and writes no line.
  EXPECT_EQ(run_now(distill_enemy_poison(h.game, 10)), 4);
  EXPECT_EQ(c.enemy_poison, 0);
  EXPECT_EQ(c.enemy_virulent_poison, 4);
  const size_t lines = c.battle_log.size();
  EXPECT_EQ(run_now(distill_enemy_poison(h.game, 10)), 0);
  EXPECT_EQ(c.battle_log.size(), lines);
}

TEST_F(StatusFixture, FourfoldBurstOrderAndSounds) {
  // The order burn, paralyze, freeze, stain is part of the rule: both the log and the recorded
  // effects are compared by position.
  run_now(apply_fourfold_potion_burst(h.game, 2));
  EXPECT_EQ(c.enemy_burn, 2);
  EXPECT_EQ(c.enemy_paralyze, 2);
  EXPECT_EQ(c.enemy_freeze, 2);
  EXPECT_EQ(c.enemy_stain, 2);
  ASSERT_EQ(c.battle_log.size(), 4u);
  EXPECT_EQ(c.battle_log[0], "敌人获得 2 层灼烧。");
  EXPECT_EQ(c.battle_log[3], "敌人获得 2 层药渍。");
  EXPECT_EQ(h.presentation.sounds.size(), 4u);  // every effect requests its sound, display or not
  EXPECT_EQ(h.presentation.calls,
            (std::vector<std::string>{"combat_fx:burn:enemy:enemy:2", "combat_fx:paralyze:enemy:enemy:2",
                                      "combat_fx:freeze:enemy:enemy:2", "combat_fx:stain:enemy:enemy:2"}));
  run_now(apply_fourfold_potion_burst(h.game, 0));
  EXPECT_EQ(c.battle_log.size(), 4u);

  // Effects that come back cancelled change nothing of the rule.
  test::GameHarness h2;
  h2.presentation.cancel_waits = true;
  run_now(apply_fourfold_potion_burst(h2.game, 2));
  EXPECT_EQ(h2.combat().enemy_stain, 2);
  EXPECT_EQ(h2.combat().battle_log, c.battle_log);
  // h also ran a burst of 0, so equal states show that neither that burst nor a cancelled wait
  // changes the number of draws.
  EXPECT_EQ(h2.game.shell.rng.state(), h.game.shell.rng.state());
}

TEST_F(StatusFixture, MirroringDrawsOnceOverTheTies) {
  c.enemy_burn = 3;
  c.enemy_freeze = 3;
  c.enemy_stain = 1;
  // A copy predicts the pick without moving the game's own generator.
  Rng expected = h.game.shell.rng;
  // Burn and freeze tie at 3 and stain 1 is out, so the draw is over two candidates, burn first.
  const uint32_t pick = expected.bounded(2);
  const StatusId applied = run_now(mirror_strongest_enemy_element(h.game, 2));
  EXPECT_EQ(applied, pick == 0 ? "burn" : "freeze");
  // 3 + 3 plus the mirrored 2, whichever of the two was picked.
  EXPECT_EQ(c.enemy_burn + c.enemy_freeze, 8);

  // A single candidate still takes one draw.
  test::GameHarness h2;
  h2.combat().enemy_stain = 2;
  Rng one = h2.game.shell.rng;
  one.bounded(1);
  // With this player off, the call moves the generator by exactly the one draw for the pick, as
  // compared below.
  h2.presentation.set_sound_player(SoundGroup::game, "poison", false);
  EXPECT_EQ(run_now(mirror_strongest_enemy_element(h2.game, 1)), "stain");
  EXPECT_EQ(h2.game.shell.rng.state(), one.state());

  // Nothing to mirror, or nothing to apply: no draw.
  test::GameHarness h3;
  const uint64_t before = h3.game.shell.rng.state();
  EXPECT_EQ(run_now(mirror_strongest_enemy_element(h3.game, 3)), "");
  h3.combat().enemy_burn = 1;
  EXPECT_EQ(run_now(mirror_strongest_enemy_element(h3.game, 0)), "");
  EXPECT_EQ(h3.game.shell.rng.state(), before);
}

TEST_F(StatusFixture, RandomNegativesNeverRepeat) {
  // Six are requested but there are four candidates. Picks don't repeat, so each lands once and
  // the surplus is dropped.
  run_now(apply_random_negative_effects(h.game, 6));
  EXPECT_EQ(c.enemy_burn, 1);
  EXPECT_EQ(c.enemy_paralyze, 1);
  EXPECT_EQ(c.enemy_freeze, 1);
  EXPECT_EQ(c.enemy_stain, 1);
  ASSERT_EQ(c.battle_log.size(), 4u);
  // The pick order is random, so the lines are looked up in a set and not by index.
  std::set<std::string> lines(c.battle_log.begin(), c.battle_log.end());
  EXPECT_TRUE(lines.count("祖母的配方施加 1 层灼烧。"));
  EXPECT_TRUE(lines.count("祖母的配方施加 1 层药渍。"));

  test::GameHarness h2;
  // Four picks exhaust the candidates, so burn is certain to be among them. Under fusion it lands
  // as virulent poison, and the log names the status that was really applied.
  h2.combat().witch_fusion_active = true;
  run_now(apply_random_negative_effects(h2.game, 4));
  EXPECT_EQ(h2.combat().enemy_virulent_poison, 1);
  std::set<std::string> fused(h2.combat().battle_log.begin(), h2.combat().battle_log.end());
  EXPECT_TRUE(fused.count("祖母的配方施加 1 层剧毒。"));
}

TEST_F(StatusFixture, CountsCleansingAndTheGuardOrder) {
  c.enemy_burn = 2;
  c.enemy_stain = 1;
  c.enemy_poison = 3;
  // Burn and stain count as elements; poison doesn't, though its 3 stacks are in the total of 6.
  EXPECT_EQ(enemy_element_debuff_type_count(h.game), 2);
  EXPECT_EQ(enemy_debuff_total(h.game), 6);
  c.swordsman_marks = 4;
  EXPECT_EQ(enemy_debuff_total(h.game), 6);  // marks are not a debuff of the total
  // Cleansing also takes the 4 marks, so it returns 10 where the total read 6.
  EXPECT_EQ(cleanse_enemy_debuffs(h.game), 10);
  EXPECT_EQ(c.swordsman_marks, 0);
  EXPECT_EQ(enemy_debuff_total(h.game), 0);
  EXPECT_TRUE(c.battle_log.empty());

  c.enemy_freeze = 1;
  c.enemy_vulnerable = 2;
  c.enemy_poison = 1;
  // Removal works through a fixed order: the single freeze goes first, then one vulnerable, and
  // poison isn't reached.
  EXPECT_EQ(remove_recent_enemy_debuff(h.game, 2), 2);
  EXPECT_EQ(c.enemy_freeze, 0);
  EXPECT_EQ(c.enemy_vulnerable, 1);
  EXPECT_EQ(c.enemy_poison, 1);
  c.swordsman_marks = 2;
  // What is left is vulnerable 1, poison 1 and marks 2, so a request of 9 removes and returns 4.
  EXPECT_EQ(remove_recent_enemy_debuff(h.game, 9), 4);
  EXPECT_EQ(c.swordsman_marks, 0);
  EXPECT_EQ(remove_recent_enemy_debuff(h.game, -1), 0);
}

TEST_F(StatusFixture, InkStainsGoToTheEndOfTheDiscardPile) {
  c.discard_pile = {make_card_entry("strike")};
  // The log line opens with this name.
  c.enemy = Value{{"name", "涂墨鼠"}};
  EXPECT_EQ(add_enemy_ink_stains(h.game, 0), 0);
  EXPECT_TRUE(c.battle_log.empty());
  EXPECT_EQ(add_enemy_ink_stains(h.game, 2), 2);
  ASSERT_EQ(c.discard_pile.size(), 3u);
  // Index 2 is the last place: the stains go behind the strike that was already there.
  EXPECT_EQ(get_string(c.discard_pile[2], "id"), "ink_stain");
  EXPECT_TRUE(card_entry_flag(c.discard_pile[2], "temporary"));
  EXPECT_EQ(h.last_log(), "涂墨鼠 将 2 张墨污洗入弃牌堆。");
}

}  // namespace
}  // namespace qv
