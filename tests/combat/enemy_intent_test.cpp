// Enemy behaviour as data: step selection and the ordered effects of a performed step.

#include <gtest/gtest.h>

#include <functional>

#include "combat/intent_rules.h"
#include "combat/intents.h"
#include "combat_fixture.h"

namespace qv {
namespace {

// Gives each test a plain enemy record that it then shapes with step patterns and flags. Some
// tests ask intent_for_turn or current_intent which step a turn yields and how its numbers are
// adjusted; others hand one step straight to apply_enemy_intent_effects and look at the state left
// behind. The two halves are tested apart, so an attack's damage is passed in as a number.
// Everything starts from SetUp, which the table of step keys also calls again before each row.
class EnemyIntentTest : public test::CombatTest {
 protected:
  // The record that start loads is replaced by a bare one, so no pattern, scale or phase flag from
  // the game data reaches a test through c.enemy. HP 80 of 100 leaves 20 to heal, so a heal of 30
  // shows the cap, and 50 gold lets a theft of 80 show the floor.
  void SetUp() override {
    start({"origami_hound"}, "witch");
    g.run.player_hp = 70;
    g.run.gold = 50;
    c.enemy = Value{{"name", "折纸猎犬"}, {"max_hp", 100}};
    c.enemy_hp = 80;
    c.enemy_block = 0;
  }
  void set_pattern(Value pattern) { c.enemy["pattern"] = std::move(pattern); }
  int64_t int_of(const Value& step, const char* key) { return get_int(step, key); }
};

TEST_F(EnemyIntentTest, ReverseCyclesAndHitGrowth) {
  set_pattern(Value::parse(R"([{"kind":"attack","value":0},{"kind":"attack","value":1},
                                {"kind":"attack","value":2},{"kind":"attack","value":3}])"));
  c.enemy["reverse_each_cycle"] = true;
  // Odd cycles run backwards: turn 5 is position 1 of cycle 1, mirrored to 3 - 1 = 2. The last
  // step therefore comes twice in a row, on turns 3 and 4.
  const int64_t expected[] = {0, 1, 2, 3, 3, 2, 1, 0};
  for (int64_t t = 0; t < 8; ++t) EXPECT_EQ(int_of(intent_for_turn(g, t), "value"), expected[t]) << t;

  set_pattern(
      Value::parse(R"([{"kind":"attack","value":5,"hits":4,"grow_hits":true},{"kind":"block","value":5},
                                {"kind":"block","value":5}])"));
  // With the flag left on, turn 3 would open a mirrored cycle on a block step, which has no hits
  // to check.
  c.enemy.erase("reverse_each_cycle");
  // Hits grow by one per finished cycle of three steps, so turn 3 gives 4 + 1 = 5. By turn 9 three
  // cycles are done, yet the count stays at 6. A negative turn reads as turn 0.
  const std::pair<int64_t, int64_t> growth[] = {{0, 4}, {3, 5}, {6, 6}, {9, 6}, {-3, 4}};
  for (auto [t, hits] : growth) EXPECT_EQ(int_of(intent_for_turn(g, t), "hits"), hits) << t;
}

TEST_F(EnemyIntentTest, CurrentIntentIsTheAdjustedStepOfTheActionCounter) {
  set_pattern(Value::parse(R"([{"kind":"attack","value":25},{"kind":"block","value":4}])"));
  c.enemy["party_power_scale"] = 0.58;
  // Turn 2 wraps round the two steps to the attack, whose 25 is scaled by 0.58 to 14, so counter,
  // wrap and scaling are checked together.
  c.enemy_turn = 2;
  EXPECT_EQ(current_intent(g), intent_for_turn(g, 2));
  EXPECT_EQ(int_of(current_intent(g), "value"), 14);
  Value step = current_intent(g);
  // A write to the result must not reach the stored pattern, or the next read would no longer give
  // 14.
  step["value"] = 99;
  EXPECT_EQ(int_of(current_intent(g), "value"), 14) << "a fresh copy";
  c.enemy_turn = -3;
  EXPECT_EQ(current_intent(g), intent_for_turn(g, 0));
}

TEST_F(EnemyIntentTest, HitsFromCards) {
  set_pattern(Value::parse(R"([{"kind":"attack","value":3,"hits_from_cards":true}])"));
  // The rows fit half the cards played, rounded down and held between 2 and 6: 7 cards give 3,
  // while 15 would give 7 and stop at 6. The step has no hits of its own, so the count is written
  // in by the selection.
  const std::pair<int64_t, int64_t> cases[] = {{0, 2}, {1, 2}, {7, 3}, {15, 6}};
  for (auto [cards, hits] : cases) {
    c.player_cards_played_last_turn = cards;
    EXPECT_EQ(int_of(intent_for_turn(g, 0), "hits"), hits) << cards;
  }
}

TEST_F(EnemyIntentTest, PartyScaleRoundsTheDoubleProduct) {
  set_pattern(Value::parse(R"([{"kind":"block_attack","value":25,"block":1,"block_pierce":3}])"));
  // In decimal, 25 × 0.58 is 14.5 and would round up to 15; the double product falls just below,
  // so 14 is the right answer here. The other amounts round to nearest too: 0.58 becomes 1 and
  // 1.74 becomes 2.
  c.enemy["party_power_scale"] = 0.58;
  const Value step = intent_for_turn(g, 0);
  EXPECT_EQ(int_of(step, "value"), 14);  // 14.499999... in double
  EXPECT_EQ(int_of(step, "block"), 1);
  EXPECT_EQ(int_of(step, "block_pierce"), 2);
  // Scaling touches amounts the step already has and must not add a missing key.
  EXPECT_FALSE(step.contains("corrode_player_block"));
  // A scale that is not a number leaves the step unscaled instead of failing.
  c.enemy["party_power_scale"] = "lots";
  EXPECT_EQ(int_of(intent_for_turn(g, 0), "value"), 25);
  // The record's own step is never changed.
  EXPECT_EQ(c.enemy["pattern"][0]["value"], 25);
}

TEST_F(EnemyIntentTest, InkSunPhasesAtExactRatios) {
  c.enemy["boss_mode"] = "ink_sun";
  set_pattern(Value::parse(R"([{"kind":"attack","value":1}])"));
  c.enemy["phase2_pattern"] = Value::parse(R"([{"kind":"attack","value":2}])");
  c.enemy["phase3_pattern"] = Value::parse(R"([{"kind":"attack","value":3}])");
  // With max_hp at 100 the HP is also the percentage. Both limits are inclusive, so 66 is already
  // phase 2 and 33 already phase 3; a strict comparison would fail on exactly these two rows.
  const std::pair<int64_t, int64_t> cases[] = {{67, 1}, {66, 2}, {34, 2}, {33, 3}, {0, 3}};
  for (auto [hp, phase] : cases) {
    c.enemy_hp = hp;
    EXPECT_EQ(int_of(intent_for_turn(g, 0), "value"), phase) << hp;
  }
}

TEST_F(EnemyIntentTest, Phase2CombineAndNameEater) {
  c.enemy["phase2_combine"] = true;
  set_pattern(Value::parse(R"([{"kind":"attack","value":9,"hits":2},{"kind":"block","value":7}])"));
  // The combine begins at half HP inclusive: 51 of 100 still yields the plain attack, 50 the
  // merged step.
  c.enemy_hp = 51;
  EXPECT_EQ(intent_for_turn(g, 0)["kind"], "attack");
  c.enemy_hp = 50;
  // Each step keeps its own amount and gains the half it lacked: the attack of 9 adds 12 block,
  // the block of 7 adds an attack of 10.
  Value a = intent_for_turn(g, 0), b = intent_for_turn(g, 1);
  EXPECT_EQ(a["kind"], "block_attack");
  EXPECT_EQ(int_of(a, "block"), 12);
  EXPECT_EQ(int_of(a, "value"), 9);
  EXPECT_EQ(b["kind"], "block_attack");
  EXPECT_EQ(int_of(b, "block"), 7);
  EXPECT_EQ(int_of(b, "value"), 10);

  test::GameHarness h2;
  h2.combat().enemy = Value{{"boss_mode", "name_eater"},
                            {"max_hp", 10},
                            {"pattern", Value::parse(R"([{"kind":"attack","value":6}])")}};
  // Empty objects are enough because the number of sealed cards is what counts: two of them lift
  // the attack from 6 to 10.
  h2.combat().enemy_sealed_cards = {Value::object(), Value::object()};
  EXPECT_EQ(get_int(intent_for_turn(h2.game, 0), "value"), 10);
}

TEST_F(EnemyIntentTest, BrokenPatternsGiveTheNoOpStep) {
  // An empty list, a pattern that is no list and a list whose entry is no object. The empty one
  // matters most, since wrapping a turn by a length of 0 would be a division by zero.
  for (const Value& pattern : {Value::array(), Value("x"), Value::parse("[3]")}) {
    c.enemy["pattern"] = pattern;
    EXPECT_EQ(intent_for_turn(g, 2), (Value{{"kind", "special"}})) << pattern.dump();
  }
  c.enemy.erase("pattern");
  EXPECT_EQ(intent_for_turn(g, 0), (Value{{"kind", "special"}}));
}

// One row per step key: the step, the attack's damage, and what it must leave.
struct EffectRow {
  // Appears in failure output only; the step text decides which rule runs.
  const char* key;
  const char* step;
  // Passed in as the damage result, not computed from the step's value and hits, so a row can pair
  // any step with any outcome.
  int64_t dealt;
  // Runs after the state reset and before the step, so it can override what SetUp prepared.
  std::function<void(test::CombatTest&, CombatState&, Game&)> setup;
  std::function<void(CombatState&, Game&)> check;
};

TEST_F(EnemyIntentTest, EveryStepKeyHasItsRule) {
  using S = CombatState;
  auto none = [](test::CombatTest&, S&, Game&) {};
  // Several keys matter only while a step is being selected or its attack is dealt, such as hits,
  // block_pierce and grow_hits; their rows show that the effects pass accepts them. Other rows pin
  // limits: a negative glare ends at 0, and dampen_block does nothing when no damage got through.
  const std::vector<EffectRow> rows = {
      {"kind", R"({"kind":"special"})", 0, none, [](S& c, Game&) { EXPECT_EQ(c.enemy_block, 0); }},
      {"value", R"({"kind":"buff","value":3})", 0, none, [](S& c, Game&) { EXPECT_EQ(c.enemy_strength, 0); }},
      {"hits", R"({"kind":"attack","value":3,"hits":2})", 6, none,
       [](S& c, Game&) { EXPECT_EQ(c.player_weak, 0); }},
      {"block", R"({"kind":"special","block":6})", 0, none, [](S& c, Game&) { EXPECT_EQ(c.enemy_block, 6); }},
      {"block_pierce", R"({"kind":"attack","block_pierce":2})", 0, none,
       [](S& c, Game&) { EXPECT_EQ(c.player_block, 0); }},
      {"grow_hits", R"({"kind":"attack","grow_hits":true})", 0, none, [](S&, Game&) {}},
      {"hits_from_cards", R"({"kind":"attack","hits_from_cards":true})", 0, none, [](S&, Game&) {}},
      {"damage_per_script_layer", R"({"kind":"attack","damage_per_script_layer":2})", 0, none,
       [](S&, Game&) {}},
      {"heal", R"({"kind":"special","heal":30})", 0, none, [](S& c, Game&) { EXPECT_EQ(c.enemy_hp, 100); }},
      {"player_weak", R"({"kind":"attack","player_weak":2})", 0, none,
       [](S& c, Game&) { EXPECT_EQ(c.player_weak, 2); }},
      {"player_vulnerable", R"({"kind":"special","player_vulnerable":1})", 0, none,
       [](S& c, Game&) { EXPECT_EQ(c.player_vulnerable, 1); }},
      {"delay", R"({"kind":"special","delay":1})", 0, none,
       [](S& c, Game&) { EXPECT_EQ(c.player_energy_delay, 1); }},
      {"draw_reduction", R"({"kind":"special","draw_reduction":2})", 0, none,
       [](S& c, Game&) { EXPECT_EQ(c.player_draw_reduction, 2); }},
      {"skill_tax", R"({"kind":"special","skill_tax":1})", 0, none,
       [](S& c, Game&) { EXPECT_EQ(c.player_skill_tax, 1); }},
      {"smear_tax", R"({"kind":"special","smear_tax":2})", 0, none,
       [](S& c, Game&) { EXPECT_EQ(c.player_smear_tax, 2); }},
      {"glare", R"({"kind":"special","glare":-3})", 0, none,
       [](S& c, Game&) { EXPECT_EQ(c.player_glare, 0); }},
      {"dampen_block", R"({"kind":"attack","dampen_block":2})", 0, none,
       [](S& c, Game&) { EXPECT_EQ(c.player_dampen_block_turns, 0); }},
      {"next_turn_discard", R"({"kind":"block_attack","next_turn_discard":1})", 4, none,
       [](S& c, Game&) { EXPECT_EQ(c.player_next_turn_discard, 1); }},
      {"ink_stain", R"({"kind":"special","ink_stain":2})", 0, none,
       [](S& c, Game&) { EXPECT_EQ(c.discard_pile.size(), 2u); }},
      {"corrode_player_block", R"({"kind":"special","corrode_player_block":9})", 0,
       [](test::CombatTest&, S& c, Game&) { c.player_block = 8; },
       [](S& c, Game&) {
         // The step asks for 9 but only 8 block is there, so it stops at 0 and does not go
         // negative.
         EXPECT_EQ(c.player_block, 0);
         EXPECT_EQ(c.enemy_strength, 2);
       }},
      {"mill_draw", R"({"kind":"special","mill_draw":1})", 0, none,
       [](S& c, Game&) { EXPECT_EQ(c.discard_pile.size(), 1u); }},
      {"block_per_ink_stain",
       R"({"kind":"special","ink_stain":2,"block_per_ink_stain":3,"ink_stain_block_cap":4})", 0,
       [](test::CombatTest&, S& c, Game&) {
         // Five stains in hand exceed the cap of 4, so the block is 4 × 3 = 12 and not 15 or more.
         for (int i = 0; i < 5; ++i) c.hand.push_back(make_card_entry("ink_stain"));
       },
       [](S& c, Game&) { EXPECT_EQ(c.enemy_block, 12); }},
      {"thorns", R"({"kind":"special","thorns":1,"thorns_turns":2})", 0,
       [](test::CombatTest&, S& c, Game&) { c.enemy["permanent_thorns"] = 3; },
       [](S& c, Game&) {
         // The larger of the step's 1 and the permanent 3 is kept; they are not added up.
         EXPECT_EQ(c.enemy_thorns, 3);
         EXPECT_EQ(c.enemy_thorns_turns, 2);
       }},
      {"skill_thorns", R"({"kind":"special","skill_thorns":2})", 0, none,
       [](S& c, Game&) {
         // No turn count is given in the step, so the default of one turn applies.
         EXPECT_EQ(c.enemy_skill_thorns, 2);
         EXPECT_EQ(c.enemy_skill_thorns_turns, 1);
       }},
      {"lifesteal", R"({"kind":"attack","lifesteal":30})", 25, none,
       [](S& c, Game&) { EXPECT_EQ(c.enemy_hp, 100); }},
      {"cleanse", R"({"kind":"special","cleanse":true,"block_per_cleansed":2})", 0,
       [](test::CombatTest&, S& c, Game&) { c.enemy_poison = 3; },
       [](S& c, Game&) {
         // The block comes from the amount removed, 3 poison × 2 = 6, so it has to be counted
         // before the poison is cleared.
         EXPECT_EQ(c.enemy_poison, 0);
         EXPECT_EQ(c.enemy_block, 6);
       }},
      {"steal_gold", R"({"kind":"attack","steal_gold":80})", 1, none,
       [](S&, Game& g) { EXPECT_EQ(g.run.gold, 0); }},
      {"block_per_gold_stolen", R"({"kind":"attack","steal_gold":10,"block_per_gold_stolen":2})", 1, none,
       [](S& c, Game& g) {
         // 10 of the 50 gold is taken, and 10 × 2 gives the 20 block.
         EXPECT_EQ(g.run.gold, 40);
         EXPECT_EQ(c.enemy_block, 20);
       }},
      {"seal_card", R"({"kind":"special","seal_card":1,"seal_turns":2})", 0, none,
       [](S& c, Game&) {
         // The size is asserted first because the next line indexes the list. The stored count is
         // seal_turns plus one, 2 + 1 = 3.
         ASSERT_EQ(c.enemy_sealed_cards.size(), 1u);
         EXPECT_EQ(get_int(c.enemy_sealed_cards[0], "turns"), 3);
       }},
      {"reverse_piles", R"({"kind":"special","reverse_piles":true})", 0,
       [](test::CombatTest&, S& c, Game&) {
         c.discard_pile = {make_card_entry("defend"), make_card_entry("defend")};
       },
       [](S& c, Game&) {
         // The piles trade places: the single card in the draw pile against the two discarded
         // ones.
         EXPECT_EQ(c.draw_pile.size(), 2u);
         EXPECT_EQ(c.discard_pile.size(), 1u);
       }},
      {"suppress_upgrades", R"({"kind":"special","suppress_upgrades":2})", 0,
       [](test::CombatTest&, S& c, Game&) { c.player_upgrade_suppressed_turns = 3; },
       [](S& c, Game&) { EXPECT_EQ(c.player_upgrade_suppressed_turns, 3); }},
      {"decree", R"({"kind":"special","decree":"技能"})", 0, none,
       [](S& c, Game&) {
         EXPECT_EQ(c.enemy_decree, "技能");
         EXPECT_TRUE(c.enemy_decree_block_ready);
       }},
      {"energy_decree", R"({"kind":"special","energy_decree":"empty"})", 0, none,
       [](S& c, Game&) {
         // Both decree kinds share one field, told apart by the energy_ prefix, and this kind
         // leaves the block flag off.
         EXPECT_EQ(c.enemy_decree, "energy_empty");
         EXPECT_FALSE(c.enemy_decree_block_ready);
       }},
      {"book_wall", R"({"kind":"block","book_wall":true})", 0, none,
       [](S& c, Game&) { EXPECT_TRUE(c.enemy_book_wall_active); }},
      {"word_block", R"({"kind":"special","word_block":1})", 0,
       [](test::CombatTest&, S& c, Game& g) {
         c.enemy_word_blocks = 3;
         g.run.selected_difficulty = 3;
       },
       [](S& c, Game& g) {
         // All three blocks are used up at once, each leaving one card in the discard pile and
         // costing 11 HP, 3 × 11 = 33.
         EXPECT_EQ(c.enemy_word_blocks, 0);
         EXPECT_EQ(c.discard_pile.size(), 3u);
         EXPECT_EQ(g.run.player_hp, 70 - 33);
       }},
      {"script_layers", R"({"kind":"special","script_layers":4})", 0, none,
       [](S& c, Game&) { EXPECT_EQ(c.enemy_script_layers, 4); }},
      {"mimic", R"({"kind":"special","mimic":true})", 0,
       [](test::CombatTest&, S& c, Game&) {
         // Two types tie at 2, so the strength checked below also fixes how a tie is settled.
         c.player_card_types_last_turn = Value{{"攻击", 2}, {"防御", 0}, {"技能", 2}};
       },
       [](S& c, Game&) { EXPECT_EQ(c.enemy_strength, 3); }},
      {"label/effect_desc", R"({"kind":"special","label":"墨污","effect_desc":"无"})", 0, none,
       [](S& c, Game&) { EXPECT_TRUE(c.battle_log.empty()); }},
  };
  // Guards against a row being dropped; adding a step key means adding a row and raising this
  // number.
  EXPECT_EQ(rows.size(), 38u);
  for (const EffectRow& row : rows) {
    // The checks sit in lambdas, so without the trace a failure would not say which row it belongs
    // to.
    SCOPED_TRACE(row.key);
    test::CombatTest& self = *this;
    // A fresh state for each row.
    h.combat() = CombatState{};
    // Clearing the combat state does not restore the player's HP and gold, which earlier rows
    // lower; SetUp does, and it must run after the clearing or its enemy record would be lost.
    SetUp();
    // One known card makes the pile sizes in the rows exact, for instance 1 discarded after
    // mill_draw.
    c.draw_pile = {make_card_entry("strike")};
    row.setup(self, c, g);
    apply_enemy_intent_effects(g, Value::parse(row.step), row.dealt);
    row.check(c, g);
  }
}

TEST_F(EnemyIntentTest, DebuffSoundPlaysEvenWhenTheAttackWasBlocked) {
  // Zero damage stops dampen_block but not player_weak, so a debuff does land and is heard once.
  apply_enemy_intent_effects(g, Value::parse(R"({"kind":"attack","dampen_block":2,"player_weak":1})"), 0);
  EXPECT_EQ(c.player_dampen_block_turns, 0);
  EXPECT_EQ(c.player_weak, 1);
  ASSERT_EQ(h.presentation.sounds.size(), 1u);
  EXPECT_EQ(h.presentation.sounds[0].kind, "debuff");
  // Only the bounds of the pitch are pinned, so it may vary between plays.
  EXPECT_GE(h.presentation.sounds[0].pitch, 0.9);
  EXPECT_LE(h.presentation.sounds[0].pitch, 0.96);
}

TEST_F(EnemyIntentTest, HealLogsAtZeroAndGoldLineAtZero) {
  // At full HP with an empty purse both effects come to 0, yet each still writes its line; neither
  // plays a sound.
  c.enemy_hp = 100;
  g.run.gold = 0;
  apply_enemy_intent_effects(g, Value::parse(R"({"kind":"attack","heal":5,"steal_gold":5})"), 3);
  EXPECT_TRUE(logged("折纸猎犬回复 0 点生命。"));
  EXPECT_TRUE(logged("折纸猎犬偷走了 0 墨币。"));
  EXPECT_TRUE(h.presentation.sounds.empty());
}

}  // namespace
}  // namespace qv
