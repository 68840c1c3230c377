/*
 * Resolves single card plays against a prepared enemy and checks the damage of each hit, the block
 * it meets, the drawings requested and the effects that follow the hits. Most tests fill a
 * CardPlay by hand and call the attack step or the after-hits step alone, so a term can be tested
 * without paying for or discarding a card; the last test goes through the whole card play. A play
 * carries a snapshot of values from before it, and several rules read that snapshot instead of the
 * live combat, so tests set the two apart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/block_heal.h"
#include "combat/card_attack.h"
#include "combat/card_play.h"
#include "combat/card_play_context.h"
#include "combat/enemy_party.h"
#include "combat_fixture.h"
#include "content/card_entry.h"
#include "support/game_harness.h"
#include "support/run_now.h"

namespace qv {
namespace {

// One fight against a 100-HP enemy without block, and a card play filled by hand.
struct Fight : test::StageFight {
  explicit Fight(std::string_view character = "witch", std::string_view buff = "")
      : StageFight(character, buff) {
    c.enemy_hp = 100;
    c.enemy["max_hp"] = 100;
    c.enemy_block = 0;
  }
  // Fills in the name and type a card lacks and takes the snapshot of enemy life and poison at the
  // moment of the call. State changed later does not reach the snapshot, so enemy values that
  // count as held before the play must be set first or written into the snapshot directly.
  CardPlay play_of(Value card) {
    CardPlay p;
    if (!card.contains("name")) card["name"] = "测试";
    if (!card.contains("type")) card["type"] = "攻击";
    p.card = std::move(card);
    p.type = get_string(p.card, "type");
    p.before.enemy_hp = c.enemy_hp;
    p.before.enemy_poison = c.enemy_poison;
    return p;
  }
  // Returns the summed damage that got past block. The play stays with the caller, who can still
  // read its hit count or pass it on to the after-hits step.
  int64_t attack(CardPlay& p) {
    test::run_now(resolve_card_attack(g, p));
    return p.attack_total;
  }
  // The values the strike drawings showed, in order.
  std::vector<int64_t> strikes() const {
    std::vector<int64_t> out;
    const std::string prefix = "combat_fx:attack:player:enemy:";
    for (const auto& call : h.presentation.calls)
      if (call.rfind(prefix, 0) == 0) out.push_back(std::stoll(call.substr(prefix.size())));
    return out;
  }
};

// The enemy has 100 life and no block, so each total is also the life lost. In the missing-life
// rows the result replaces the printed 99: with 30 life missing, 45% gives 13 and is held to 12,
// while 30% gives 9 and stays.
TEST(CardAttack, EachHitInItsOrderOfTermsAndRoundings) {
  struct Case {
    const char* name;
    std::string character;
    Value card;
    std::function<void(Fight&, CardPlay&)> setup;
    int64_t total;
    int64_t hits;
  };
  const auto none = [](Fight&, CardPlay&) {};
  const std::vector<Case> cases = {
      {"plain", "witch", {{"damage", 6}}, none, 6, 1},
      {"weak then vulnerable: floor(7.5) = 7, ceil(10.5) = 11",
       "witch",
       {{"damage", 10}},
       [](Fight& f, CardPlay&) {
         f.c.player_weak = 1;
         f.c.enemy_vulnerable = 1;
       },
       11,
       1},
      {"ink burst 5% in a boss fight keeps 9 (9.45)",
       "witch",
       {{"damage", 9}},
       [](Fight& f, CardPlay&) {
         f.c.combat_context = "boss";
         f.h.services.talent_values["ink_burst"] = 5;
       },
       9,
       1},
      {"ink burst 5% in a boss fight makes 10 into 11 (10.5, half away from zero)",
       "witch",
       {{"damage", 10}},
       [](Fight& f, CardPlay&) {
         f.c.combat_context = "boss";
         f.h.services.talent_values["ink_burst"] = 5;
       },
       11,
       1},
      {"ink burst only in boss fights",
       "witch",
       {{"damage", 10}},
       [](Fight& f, CardPlay&) {
         f.c.combat_context = "elite";
         f.h.services.talent_values["ink_burst"] = 5;
       },
       10,
       1},
      {"guard stance: round(0.75) = 1",
       "swordsman",
       {{"damage", 3}},
       [](Fight& f, CardPlay&) { f.c.swordsman_stance = "guard"; },
       1,
       1},
      {"assault stance never lifts 0 to 1",
       "swordsman",
       {{"damage", 0}},
       [](Fight& f, CardPlay&) { f.c.swordsman_stance = "assault"; },
       0,
       1},
      {"assault stance doubles",
       "swordsman",
       {{"damage", 5}},
       [](Fight& f, CardPlay&) { f.c.swordsman_stance = "assault"; },
       10,
       1},
      {"stance factors are the swordsman's only",
       "witch",
       {{"damage", 5}},
       [](Fight& f, CardPlay&) { f.c.swordsman_stance = "assault"; },
       5,
       1},
      {"strength on every hit",
       "witch",
       {{"damage", 3}, {"hits", 2}},
       [](Fight& f, CardPlay&) { f.c.player_strength = 2; },
       10,
       2},
      {"discard bonus: 1 per 5 discarded cards on every hit",
       "witch",
       {{"damage", 1}, {"hits", 2}, {"discard_bonus", 0}},
       [](Fight& f, CardPlay&) {
         // 11 discarded cards give floor(11 / 5) = 2 on each hit, so two hits of 1 + 2 deal 6. The
         // eleventh card adds nothing.
         for (int i = 0; i < 11; ++i) f.c.discard_pile.push_back(make_card_entry("strike"));
       },
       6,
       2},
      {"missing life: min(cap, floor(30 x 45 / 100))",
       "witch",
       {{"damage", 99}, {"missing_hp_damage_ratio", 45}, {"missing_hp_damage_cap", 12}},
       [](Fight& f, CardPlay&) { f.h.run().player_hp = 40; },
       12,
       1},
      {"missing life under the cap",
       "witch",
       {{"damage", 99}, {"missing_hp_damage_ratio", 30}, {"missing_hp_damage_cap", 12}},
       [](Fight& f, CardPlay&) { f.h.run().player_hp = 40; },
       9,
       1},
      {"hit count: hits + spent x per spent + combo + condition",
       "ninja",
       {{"damage", 1}, {"hits", 2}, {"hits_per_resource_spent", 1}, {"combo_hits_bonus", 1}},
       [](Fight&, CardPlay& p) {
         // 2 printed hits + 2 spent x 1 + 1 for the combo + 1 from the condition make 6 hits of 1
         // damage.
         p.resource_spent = 2;
         p.combo_active = true;
         p.cond = {{"hits", 1}};
       },
       6,
       6},
      {"a zero or missing hit count is one hit", "witch", {{"damage", 4}, {"hits", 0}}, none, 4, 1},
      {"linked critique on the turn's third attack",
       "witch",
       {{"damage", 1}},
       [](Fight& f, CardPlay&) {
         // The count already includes the card being played, so 3 stands for the third attack of
         // the turn; 1 + 4 gives 5.
         f.c.attack_cards_played_this_turn = 3;
         f.h.services.talent_ranks["linked_critique"] = 1;
         f.h.services.talent_values["linked_critique"] = 4;
       },
       5,
       1},
      {"expansion resources held before the play scale the first hit, held to the cap",
       "witch",
       {{"damage", 1}, {"damage_per_resource", {{"shell", 2}, {"aim", 1}}}, {"resource_scaling_cap", 7}},
       [](Fight&, CardPlay& p) {
         // 3 shell x 2 + 4 aim x 1 = 10, held to the cap of 7, and the printed 1 is added after
         // the cap to give 8.
         p.before.expansion_resources = {{"shell", 3}, {"aim", 4}};
       },
       8,
       1},
      {"a clock target needs the clock: no time held, no bonus",
       "witch",
       {{"damage", 1}, {"clock_target", 0}, {"clock_bonus_damage", 5}},
       none,
       1,
       1},
      {"the clock target on the time held before",
       "witch",
       {{"damage", 1}, {"clock_target", 4}, {"clock_bonus_damage", 5}},
       [](Fight& f, CardPlay& p) {
         // The snapshot matches the target of 4 while the live value is 9, so the bonus of 5
         // appears only if the rule reads the snapshot.
         p.before.expansion_resources = {{"time", 4}};
         f.c.expansion_resources = {{"time", 9}};
       },
       6,
       1},
  };
  for (const Case& k : cases) {
    Fight f(k.character);
    CardPlay p = f.play_of(k.card);
    // The setup runs after the play was built, so rows that need earlier resources write them into
    // the snapshot themselves.
    k.setup(f, p);
    EXPECT_EQ(f.attack(p), k.total) << k.name;
    EXPECT_EQ(p.hits, k.hits) << k.name;
    EXPECT_EQ(f.c.enemy_hp, 100 - k.total) << k.name;
  }
}

// Strength and the combo bonus belong to both hits, which makes the second one 5 + 1 + 2 = 8. All
// the other bonuses land on the first hit alone, so it is 30 higher.
TEST(CardAttack, FirstHitBonusesGoOnTheFirstHitOnly) {
  Fight f;
  f.h.add_relic("sharp_nib");
  f.c.first_attack_ready = true;
  f.c.player_strength = 1;
  f.c.buff_combat_flags["next_attack_bonus"] = 6;
  CardPlay p = f.play_of({{"damage", 5}, {"hits", 2}, {"combo_damage_bonus", 2}});
  p.combo_active = true;
  p.cond = {{"damage", 3}};
  p.broken_wolf_bonus = 6;
  p.latches.opening_attack_bonus = 2;
  p.talent_damage = 1;
  p.latches.blood_ink_bonus = 3;
  p.latches.phoenix_pendant_bonus = 5;

  // Hit 0: 5 + 1 strength + (6 + 2 + 1 + 6 + 4) + 3 cond + 3 + 5 + 2 combo = 38; hit 1: 5 + 1 + 2.
  EXPECT_EQ(f.attack(p), 46);
  EXPECT_EQ(f.strikes(), (std::vector<int64_t>{38, 8}));
  // The bonus is set to 0 and its entry stays: a removed entry would read as the default of -1.
  EXPECT_EQ(get_int(f.c.buff_combat_flags, "next_attack_bonus", -1), 0);
  EXPECT_FALSE(f.c.first_attack_ready);
  EXPECT_TRUE(f.logged("锐毫使首次攻击额外造成 2 点伤害。"));
  EXPECT_TRUE(f.logged("血墨契使攻击额外造成 3 点伤害。"));
  EXPECT_TRUE(f.logged("鸾凤佩使攻击额外造成 5 点伤害。"));
  EXPECT_EQ(f.h.last_log(), "测试 造成 46 点伤害。");

  // The sharp nib is spent: the next card gets nothing from it.
  CardPlay next = f.play_of({{"damage", 5}});
  EXPECT_EQ(f.attack(next), 6);
}

TEST(CardAttack, TurnAndCombatOnceBuffs) {
  {
    Fight f("ninja", "ninja_silent_toxin");
    // Poison is set before the play is built, so the snapshot and the live value agree. The first
    // attack deals 2 + 3, the second in the same turn only 2.
    f.c.enemy_poison = 2;
    CardPlay a = f.play_of({{"damage", 2}});
    EXPECT_EQ(f.attack(a), 5);
    EXPECT_TRUE(f.logged("无声淬毒额外造成 3 点伤害。"));
    CardPlay b = f.play_of({{"damage", 2}});
    EXPECT_EQ(f.attack(b), 2) << "once per turn";
  }
  {
    Fight f("swordsman", "swordsman_wound_chase");
    // With 3 marks the first attack rises from 2 to 6; the marks remain, so the second attack's
    // plain 2 comes from the spent latch.
    f.c.swordsman_marks = 3;
    CardPlay a = f.play_of({{"damage", 2}});
    EXPECT_EQ(f.attack(a), 6);
    CardPlay b = f.play_of({{"damage", 2}});
    EXPECT_EQ(f.attack(b), 2);
  }
  {
    // Exactly 30% HP: 12 more on the first hit and every hit of the card past block, once per combat.
    Fight f("swordsman", "swordsman_heavenfall");
    f.c.enemy_hp = 30;
    f.c.enemy_block = 20;
    CardPlay a = f.play_of({{"damage", 1}, {"hits", 2}});
    EXPECT_EQ(f.attack(a), 14);
    EXPECT_EQ(f.c.enemy_hp, 16);
    EXPECT_EQ(f.c.enemy_block, 20);
    EXPECT_TRUE(f.logged("天外一剑额外造成 12 点伤害并无视格挡。"));
    // The enemy is at 16 life, still under 30%, so only the latch keeps the bonus away. The single
    // point of damage now goes into block and leaves 19.
    CardPlay b = f.play_of({{"damage", 1}});
    EXPECT_EQ(f.attack(b), 0);
    EXPECT_EQ(f.c.enemy_block, 19);
  }
}

// The hit loop does not stop when life reaches 0. Each of the three hits adds its full 6 to the
// total and is drawn, while life is held at 0.
TEST(CardAttack, HitsGoOnAfterTheEnemyFalls) {
  Fight f;
  f.c.enemy_hp = 5;
  CardPlay p = f.play_of({{"damage", 6}, {"hits", 3}});
  EXPECT_EQ(f.attack(p), 18) << "dealt is not limited by the HP left";
  EXPECT_EQ(f.c.enemy_hp, 0);
  EXPECT_EQ(f.strikes(), (std::vector<int64_t>{6, 6, 6}));
  EXPECT_EQ(f.h.presentation.count_calls("damage_fx:enemy:6:physical"), 3u);
  EXPECT_EQ(f.h.last_log(), "测试 造成 18 点伤害。");
}

// Block is used up point for point: 4 block turns 6 into 2, and 3 damage leaves 1 block. A hit
// that is fully absorbed is still drawn, with the value 0 and without the shake.
TEST(CardAttack, BlockAbsorbsAndShowsTheBlockedDrawing) {
  Fight f;
  f.c.enemy_block = 4;
  CardPlay a = f.play_of({{"damage", 6}});
  EXPECT_EQ(f.attack(a), 2);
  EXPECT_EQ(f.c.enemy_hp, 98);
  EXPECT_EQ(f.h.presentation.count_calls("damage_fx:enemy:2:physical"), 1u);

  // Recorded calls add up over attacks, so the list is emptied before the next count.
  f.h.presentation.calls.clear();
  f.c.enemy_block = 4;
  CardPlay b = f.play_of({{"damage", 3}});
  EXPECT_EQ(f.attack(b), 0);
  EXPECT_EQ(f.c.enemy_block, 1);
  EXPECT_EQ(f.h.presentation.count_calls("damage_fx:enemy:0:physical"), 1u) << "shown as blocked";
  EXPECT_EQ(f.h.presentation.count_calls("shake_art"), 0u);

  // Without block there was nothing to block: a 0 hit shows no damage drawing at all.
  f.h.presentation.calls.clear();
  f.c.enemy_block = 0;
  CardPlay z = f.play_of({{"damage", 0}});
  EXPECT_EQ(f.attack(z), 0);
  EXPECT_EQ(f.h.presentation.count_calls("damage_fx"), 0u);
}

// 4 damage against 3 block costs 1 life, and 4 when block is passed over, so the remaining life
// alone tells which path was taken.
TEST(CardAttack, BlockBypasses) {
  struct Case {
    const char* name;
    Value card;
    Value cond;
    int64_t poison_before;
    int64_t hp_after;
  };
  const Case cases[] = {
      {"through block", {{"damage", 4}}, Value::object(), 0, 99},
      {"ignore_block", {{"damage", 4}, {"ignore_block", true}}, Value::object(), 0, 96},
      {"the condition's ignore_block", {{"damage", 4}}, {{"ignore_block", true}}, 0, 96},
      {"poisoned before the play",
       {{"damage", 4}, {"ignore_block_if_poisoned", true}},
       Value::object(),
       2,
       96},
      {"not poisoned before the play",
       {{"damage", 4}, {"ignore_block_if_poisoned", true}},
       Value::object(),
       0,
       99},
  };
  for (const Case& k : cases) {
    Fight f;
    f.c.enemy_block = 3;
    f.c.enemy_poison = 5;  // the live poison is not what counts
    CardPlay p = f.play_of(k.card);
    p.cond = k.cond;
    // Building the play has just copied the live poison of 5 into the snapshot, so the row's value
    // has to replace it here.
    p.before.enemy_poison = k.poison_before;
    f.attack(p);
    EXPECT_EQ(f.c.enemy_hp, k.hp_after) << k.name;
  }
}

// The bonus needs the first hit of a card to use up all the block. Hits of 3 and 3 against 4 block
// deal 0 and 2 and leave the bonus ready. A single 6 deals 2 past block plus 2 from the bonus, and
// after that the same attack deals 2 again.
TEST(CardAttack, InkBreakOnTheFirstHitThatEmptiesBlockOncePerCombat) {
  Fight f;
  f.c.talent_break_ready = true;
  f.h.services.talent_values["ink_break"] = 2;

  // Hit 1 empties the block, not hit 0: no break.
  f.c.enemy_block = 4;
  CardPlay late = f.play_of({{"damage", 3}, {"hits", 2}});
  EXPECT_EQ(f.attack(late), 2);
  EXPECT_TRUE(f.c.talent_break_ready);

  f.c.enemy_block = 4;
  CardPlay a = f.play_of({{"damage", 6}});
  EXPECT_EQ(f.attack(a), 4);
  EXPECT_FALSE(f.c.talent_break_ready);
  EXPECT_TRUE(f.logged("断墨在击破格挡后额外造成 2 点伤害。"));

  f.c.enemy_block = 4;
  CardPlay b = f.play_of({{"damage", 6}});
  EXPECT_EQ(f.attack(b), 2) << "once per combat";
}

TEST(CardAttack, TheStrikeIsDrawnBeforeItsDamageLands) {
  struct Watch : test::RecordingPresentation {
    std::vector<int64_t> hp_at_strike;
    // Notes the enemy's life at the moment the strike is requested, then hands the call on so that
    // it is still recorded as usual.
    Task<WaitResult> combat_fx(Game& g, std::string_view kind, FxTarget from, FxTarget to, int64_t value,
                               double duration) override {
      if (kind == "attack") hp_at_strike.push_back(g.combat.enemy_hp);
      return RecordingPresentation::combat_fx(g, kind, from, to, value, duration);
    }
  };
  Fight f;
  Watch watch;
  f.g.presentation = &watch;
  CardPlay p = f.play_of({{"damage", 10}, {"hits", 2}});
  f.attack(p);
  // 100 then 90 shows the order inside the loop: a hit is drawn, then its damage lands, and only
  // then is the next hit drawn.
  EXPECT_EQ(watch.hp_at_strike, (std::vector<int64_t>{100, 90}));
  // The attack sound is requested with every strike, also without a display.
  size_t attacks = 0;
  for (const auto& s : watch.game_sound_kinds()) attacks += s == "attack";
  EXPECT_EQ(attacks, 2u);
}

// Damage, log and random numbers must not depend on whether a drawing was watched to its end. The
// hits meet block so that this path is covered as well, and comparing the random state shows that
// both runs drew equally.
TEST(CardAttack, CancelledDrawingsChangeNothing) {
  Fight shown, cancelled;
  cancelled.h.presentation.cancel_waits = true;
  for (Fight* f : {&shown, &cancelled}) {
    f->c.enemy_block = 5;
    CardPlay p = f->play_of({{"damage", 4}, {"hits", 3}});
    f->attack(p);
  }
  EXPECT_EQ(shown.c.enemy_hp, cancelled.c.enemy_hp);
  EXPECT_EQ(shown.c.battle_log, cancelled.c.battle_log);
  EXPECT_EQ(shown.g.shell.rng.state(), cancelled.g.shell.rng.state());
}

// The vulnerable is applied once the hits are done, so it cannot raise the attack that caused it:
// 10 stays 10. Its line still comes before the damage summary, which is why it is looked for in
// the second last place.
TEST(CardAttack, CinnabarAfterTheHitsAndNothingWithoutDamage) {
  Fight f;
  f.h.services.talent_values["cinnabar_signature"] = 1;
  CardPlay p = f.play_of({{"damage", 10}});
  p.latches.cinnabar = true;
  EXPECT_EQ(f.attack(p), 10) << "the vulnerable comes after the hits";
  EXPECT_EQ(f.c.enemy_vulnerable, 1);
  EXPECT_EQ(f.c.battle_log[f.c.battle_log.size() - 2], "朱刃给予敌人 1 层易伤。");

  // A card without a damage entry leaves the attack step at once, with no hits, log lines or
  // drawings. This differs from a card with 0 damage, which still counts as one hit.
  Fight none;
  CardPlay block = none.play_of({{"block", 5}, {"type", "防御"}});
  EXPECT_EQ(none.attack(block), 0);
  EXPECT_EQ(block.hits, 0);
  EXPECT_TRUE(none.c.battle_log.empty());
  EXPECT_TRUE(none.h.presentation.calls.empty());
}

TEST(CardAttack, AfterTheHits) {
  {
    Fight f;
    f.c.enemy_block = 3;
    CardPlay p = f.play_of({{"block", 1}, {"type", "防御"}});
    // The ring's 8 damage goes through block: the strike is drawn with 8, while the damage drawing
    // and the log line show the 5 left after 3 block.
    p.ink_vein_trigger = true;
    test::run_now(resolve_card_after_hits(f.g, p));
    EXPECT_EQ(f.c.enemy_hp, 95);
    EXPECT_EQ(f.h.last_log(), "墨脉戒造成 5 点伤害。");
    EXPECT_EQ(f.h.presentation.count_calls("combat_fx:attack:player:enemy:8"), 1u);
    EXPECT_EQ(f.h.presentation.count_calls("damage_fx:enemy:5:physical"), 1u);
    EXPECT_EQ(p.attack_total, 0) << "the ring's damage is not the card's attack";
  }
  {
    Fight f("merchant", "merchant_bootstrapped");
    // The empty attack must not use up the once-per-combat latch, or the next attack could not
    // bring its 2 profit.
    CardPlay miss = f.play_of({{"damage", 0}});
    test::run_now(resolve_card_after_hits(f.g, miss));
    EXPECT_EQ(f.c.merchant_profit, 0) << "an attack that dealt nothing";
    CardPlay hit = f.play_of({{"damage", 4}});
    // The after-hits step is called without the hits, so the damage they would have dealt is
    // written into the play by hand.
    hit.attack_total = 4;
    test::run_now(resolve_card_after_hits(f.g, hit));
    EXPECT_EQ(f.c.merchant_profit, 2);
    EXPECT_TRUE(f.logged("无本经营获得 2 点利润。"));
    test::run_now(resolve_card_after_hits(f.g, hit));
    EXPECT_EQ(f.c.merchant_profit, 2) << "once per combat";
  }
  {
    // Healing looks at the damage dealt, not at the card text: with a total of 0 the life stays at
    // 60, with 5 it rises by the printed 3.
    Fight f;
    f.h.run().player_hp = 60;
    CardPlay miss = f.play_of({{"damage", 0}, {"heal_on_damage", 3}});
    test::run_now(resolve_card_after_hits(f.g, miss));
    EXPECT_EQ(f.h.run().player_hp, 60);
    CardPlay hit = f.play_of({{"damage", 5}, {"heal_on_damage", 3}});
    hit.attack_total = 5;
    test::run_now(resolve_card_after_hits(f.g, hit));
    EXPECT_EQ(f.h.run().player_hp, 63);
    EXPECT_EQ(f.h.last_log(), "回复 3 点生命。");
  }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Runs full card plays, so the counting is done by the play itself. Odd cards are defends and even
// ones strikes, so the fifth and the tenth differ in type and both fire.
TEST(CardAttack, TheInkVeinRingFiresOnEveryFifthCardOfTheCombat) {
  Fight f;
  f.h.add_relic("ink_vein_ring");
  // Enough life to keep the enemy standing through all the strikes and the ring's damage.
  f.c.enemy_hp = 500;
  f.c.enemy["max_hp"] = 500;
  std::vector<int> fired;
  for (int card = 1; card <= 11; ++card) {
    f.c.hand = {make_card_entry(card % 2 ? "defend" : "strike")};
    f.c.player_energy = 3;
    // Without block the ring deals its full 8, which the exact line searched for below depends on.
    f.c.enemy_block = 0;
    // Only lines written by this play are searched, so a line from an earlier card is not counted
    // again.
    const size_t before = f.c.battle_log.size();
    test::run_now(play_card(f.g, 0, {}, true));
    for (size_t i = before; i < f.c.battle_log.size(); ++i)
      if (f.c.battle_log[i] == "墨脉戒造成 8 点伤害。") fired.push_back(card);
  }
  EXPECT_EQ(fired, (std::vector<int>{5, 10})) << "whatever the card's type";
}

}  // namespace
}  // namespace qv
