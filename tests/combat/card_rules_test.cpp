/*
 * Checks the rules that read a card without playing it: which value applies in combat, what it
 * costs and whom it targets. The cost and target tests are tables, with a new harness per cost
 * case, so a modifier set by one row cannot affect another.
 */
#include "combat/card_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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
  // If both values were equal, the comparisons below would pass without showing any suppression.
  ASSERT_NE(plain, full);

  EXPECT_EQ(combat_card_value(h.game, upgraded), full);
  // Suppression changes the value that is looked up, not the entry, so the upgrade counts again
  // once the turns run out.
  h.game.combat.player_upgrade_suppressed_turns = 1;
  EXPECT_EQ(combat_card_value(h.game, upgraded), plain);
  EXPECT_TRUE(get_bool(upgraded, "upgraded"));  // the entry itself keeps its upgrade
  EXPECT_EQ(combat_card_value(h.game, make_card_entry("strike")), plain);
}

TEST(CardPlayCost, StepsInOrder) {
  const Value attack{{"type", "攻击"}, {"cost", 2}};
  const Value skill{{"type", "技能"}, {"cost", 1}};
  const Value free_skill{{"type", "技能"}, {"cost", 2}, {"free_play", true}};
  struct Case {
    const char* name;
    Value card;
    std::function<void(test::GameHarness&)> setup;
    int64_t cost;
  };
  // Free play sets the base to 0 before taxes are added, so the 3 in the taxed case comes from the
  // taxes alone. The next-card reduction comes after them: 1 + 1 - 1 = 1. Reductions stop at 0, as
  // when 5 is taken from a skill costing 1 or a first strike of 3 from an attack costing 2.
  const Case cases[] = {
      {"base", attack, [](auto&) {}, 2},
      {"real cost reads as an integer", Value{{"type", "攻击"}, {"cost", 2.0}}, [](auto&) {}, 2},
      {"text cost counts as absent", Value{{"type", "攻击"}, {"cost", "2"}}, [](auto&) {}, 0},
      {"free play", free_skill, [](auto&) {}, 0},
      {"taxes apply to free cards", free_skill,
       [](auto& h) {
         h.game.combat.player_skill_tax = 2;
         h.game.combat.player_smear_tax = 3;
       },
       3},
      {"skill tax only on skills", attack, [](auto& h) { h.game.combat.player_skill_tax = 2; }, 2},
      {"witch's first skill is free", skill,
       [](auto& h) {
         h.set_character("witch");
         h.game.combat.witch_free_skill_ready = true;
       },
       0},
      {"witch's latch for others does nothing", skill,
       [](auto& h) { h.game.combat.witch_free_skill_ready = true; }, 1},
      {"glare before the first card", attack, [](auto& h) { h.game.combat.player_glare = 2; }, 4},
      {"glare after a card", attack,
       [](auto& h) {
         h.game.combat.player_glare = 2;
         h.game.combat.player_cards_played_this_turn = 1;
       },
       2},
      {"reduction never below 0", skill,
       [](auto& h) { h.game.combat.buff_combat_flags["next_card_cost_reduction"] = 5; }, 0},
      {"reduction after the taxes", skill,
       [](auto& h) {
         h.game.combat.player_smear_tax = 1;
         h.game.combat.buff_combat_flags["next_card_cost_reduction"] = 1;
       },
       1},
      {"first strike on turn 0", attack,
       [](auto& h) {
         h.game.combat.talent_first_attack_cost_ready = true;
         h.services.talent_values["first_strike"] = 3;
       },
       0},
      {"first strike after turn 0", attack,
       [](auto& h) {
         h.game.combat.talent_first_attack_cost_ready = true;
         h.game.combat.enemy_turn = 1;
         h.services.talent_values["first_strike"] = 1;
       },
       2},
      {"first strike not on skills", skill,
       [](auto& h) {
         h.game.combat.talent_first_attack_cost_ready = true;
         h.services.talent_values["first_strike"] = 1;
       },
       1},
  };
  for (const Case& k : cases) {
    test::GameHarness h;
    // Chosen before setup runs, so a case can switch to another character. Cases that do not
    // switch play as a ninja, which is why the witch's free skill flag has no effect there.
    h.set_character("ninja");
    k.setup(h);
    EXPECT_EQ(card_play_cost(h.game, k.card), k.cost) << k.name;
  }
}

TEST(CardEffectTarget, KeysThatAimAtTheEnemy) {
  // Three kinds of test are mixed here. Amounts such as poison must be numbers above 0, so 0 and
  // the text "3" do not count while 2.0 does. Switches must be true. sword_mark and
  // spend_sword_mark_max count by being present, even at 0.
  const std::pair<Value, std::string_view> cases[] = {
      {Value{{"type", "攻击"}}, "enemy"},
      {Value{{"type", "技能"}, {"block", 5}}, "player"},
      {Value{{"type", "技能"}, {"poison", 3}}, "enemy"},
      {Value{{"type", "技能"}, {"poison", 0}}, "player"},
      {Value{{"type", "技能"}, {"catalyze_stain", true}}, "enemy"},
      {Value{{"type", "技能"}, {"mirror_strongest_element", 2.0}}, "enemy"},
      {Value{{"type", "技能"}, {"burn", "3"}}, "player"},  // text counts as absent
      {Value{{"type", "技能"}, {"double_poison", true}}, "enemy"},
      {Value{{"type", "技能"}, {"clear_enemy_block", false}}, "player"},
      {Value{{"type", "防御"}, {"sword_mark", 0}}, "enemy"},  // by presence
      {Value{{"type", "技能"}, {"spend_sword_mark_max", 0}}, "enemy"},
      {Value{{"type", "技能"}, {"spend_all_sword_mark", true}}, "enemy"},
      {Value{{"type", "技能"}, {"spend_all_sword_mark", false}}, "player"},
  };
  for (const auto& [card, target] : cases) {
    EXPECT_EQ(card_effect_target(card), target) << card.dump();
    // Keeps the yes-or-no helper in step with the named target, so callers of either reach the
    // same answer.
    EXPECT_EQ(card_targets_enemy(card), target == "enemy");
  }
}

}  // namespace
}  // namespace qv
