/*
 * Works out the enemy's step for a turn and applies the parts of it that lie outside its ordinary
 * hits. intent_for_turn changes no state: it copies a step of the pattern and rewrites its numbers
 * from the current combat, so the same turn can answer differently once hp, script layers or
 * sealed cards have changed. apply_enemy_intent_effects takes such a step, plus the damage its
 * attack dealt, and changes player and enemy in a fixed order that some effects rely on.
 */
#include "combat/intent_rules.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "combat/block_heal.h"
#include "combat/card_seals.h"
#include "combat/difficulty.h"
#include "combat/enemy_attack.h"
#include "combat/enemy_party.h"
#include "combat/enemy_rules.h"
#include "combat/statuses.h"
#include "content/enemy_keys.h"
#include "core/math_util.h"
#include "game/battle_log.h"
#include "game/game.h"
#include "game/presentation.h"

namespace qv {

namespace {

const Value& intent_pattern(const Game& g) {
  const CombatState& c = g.combat;
  if (enemy_string(c.enemy, "boss_mode") == "ink_sun") {
    // At least 1, so a missing or zero maximum cannot cause a division by zero.
    const double max_hp = static_cast<double>(std::max<int64_t>(1, enemy_int(c.enemy, "max_hp")));
    const double ratio = static_cast<double>(c.enemy_hp) / max_hp;
    // The lower bound is tested first, since a ratio under 0.33 is also under 0.66. With 100 max
    // hp, 70 hp uses the base pattern, 60 the second and 30 the third.
    if (ratio <= 0.33) return enemy_steps(c.enemy, "phase3_pattern");
    if (ratio <= 0.66) return enemy_steps(c.enemy, "phase2_pattern");
  }
  return enemy_steps(c.enemy, "pattern");
}

double party_power_scale(const Value& enemy) {
  const Value* v =
      enemy.is_object() && enemy.contains("party_power_scale") ? &enemy["party_power_scale"] : nullptr;
  // A missing or non-numeric scale means 1.0, which leaves the step unchanged.
  return v && v->is_number() ? v->get<double>() : 1.0;
}

bool is_attack_step(std::string_view kind) {
  return kind == "attack" || kind == "block_attack";
}

// A step number as an effect amount: negative adds nothing.
int64_t amount(const Value& step, std::string_view key) {
  return std::max<int64_t>(0, enemy_int(step, key));
}

}  // namespace

Value intent_for_turn(const Game& g, int64_t turn) {
  const CombatState& c = g.combat;
  const int64_t t = std::max<int64_t>(0, turn);
  const Value& steps = intent_pattern(g);
  // Without a usable pattern the enemy gets a bare special step, which carries no amounts and so
  // does nothing when applied.
  if (!steps.is_array() || steps.empty()) return Value{{"kind", "special"}};
  const int64_t size = static_cast<int64_t>(steps.size());
  const int64_t cycle = t / size;
  int64_t index = t % size;
  // Every second pass runs backwards. With 3 steps, turns 0 to 2 play 0, 1, 2 and turns 3 to 5
  // play 2, 1, 0.
  if (enemy_flag(c.enemy, "reverse_each_cycle") && cycle % 2 == 1) index = size - 1 - index;
  const Value& source = steps[static_cast<size_t>(index)];
  if (!source.is_object()) return Value{{"kind", "special"}};
  // A copy, so the rewrites below never reach the enemy's own pattern and cannot pile up from turn
  // to turn. Their order matters, as later ones work on the results of earlier ones.
  Value step = source;

  if (enemy_flag(step, "grow_hits")) {
    // With 2 hits, 1 more per cycle and a cap of 4, the cycles give 2, 3, 4 and then stay at 4.
    step["hits"] = std::min(enemy_int(c.enemy, "hits_growth_cap"),
                            enemy_int(step, "hits") + cycle * enemy_int(c.enemy, "hits_growth_per_cycle"));
  }
  if (enemy_flag(step, "hits_from_cards"))
    step["hits"] = std::clamp<int64_t>(c.player_cards_played_last_turn / 2, 2, 6);
  // Compared in whole numbers, so exactly half counts: 50 of 100 hp combines, 51 does not.
  if (enemy_flag(c.enemy, "phase2_combine") && c.enemy_hp * 2 <= enemy_int(c.enemy, "max_hp")) {
    const std::string kind = enemy_string(step, "kind");
    if (kind == "attack") {
      step["kind"] = "block_attack";
      step["block"] = 12;
    } else if (kind == "block") {
      // The former block amount stays the step's block; it now also attacks for 10.
      step["kind"] = "block_attack";
      // Must be read before the next line overwrites the value with 10.
      step["block"] = enemy_int(step, "value");
      step["value"] = 10;
    }
  }
  const int64_t per_layer = enemy_int(step, "damage_per_script_layer");
  // Added before the party scaling, so the layers' bonus shrinks with the rest: a value of 6 with
  // 3 layers of 2 becomes 12 and is then scaled.
  if (per_layer > 0) step["value"] = enemy_int(step, "value") + c.enemy_script_layers * per_layer;
  const double scale = party_power_scale(c.enemy);
  // Only ever weakens: a scale of 1 or more is passed over.
  if (scale < 0.999) {
    for (const char* key : {"value", "block", "block_pierce", "corrode_player_block"}) {
      if (!step.contains(key)) continue;
      const double scaled = static_cast<double>(enemy_int(step, key)) * scale;
      // Never below 1 for a number the step has: at 0.6, 12 becomes 7 and 1 stays 1.
      step[key] = std::max<int64_t>(1, round_half_away(scaled));
    }
  }
  // Comes after the scaling, so these 2 points per sealed card count in full; 3 sealed cards add
  // 6.
  if (enemy_string(c.enemy, "boss_mode") == "name_eater" && enemy_string(step, "kind") == "attack")
    step["value"] = enemy_int(step, "value") + 2 * static_cast<int64_t>(c.enemy_sealed_cards.size());
  return step;
}

void apply_enemy_intent_effects(Game& g, const Value& step, int64_t dealt) {
  CombatState& c = g.combat;
  const std::string kind = enemy_string(step, "kind");
  const std::string name = active_enemy_name(g);
  const int64_t max_hp = enemy_int(c.enemy, "max_hp");

  // 1-2. Block of a special step, heal.
  if (kind == "special" && amount(step, "block") > 0) gain_enemy_block(g, amount(step, "block"));
  if (amount(step, "heal") > 0) {
    // Capped by the missing hp: at 95 of 100, a heal of 8 gives 5. The floor of 0 keeps hp above
    // the maximum from turning the heal into a loss.
    const int64_t healed = std::min(amount(step, "heal"), std::max<int64_t>(0, max_hp - c.enemy_hp));
    c.enemy_hp += healed;
    if (healed > 0) play_game_sfx(g, "heal", 0.9, 0.96);
    add_battle_log(g, "%s回复 %d 点生命。", {name, healed});
  }
  // 3-5. The player's debuffs; dampening and page tears of an attack need it to have hurt.
  c.player_weak += amount(step, "player_weak");
  c.player_vulnerable += amount(step, "player_vulnerable");
  c.player_energy_delay += amount(step, "delay");
  c.player_draw_reduction += amount(step, "draw_reduction");
  c.player_skill_tax += amount(step, "skill_tax");
  c.player_smear_tax += amount(step, "smear_tax");
  c.player_glare += amount(step, "glare");
  const bool landed = !is_attack_step(kind) || dealt > 0;
  // The longer duration wins instead of adding up, while the discards below do add up.
  if (landed && amount(step, "dampen_block") > 0)
    c.player_dampen_block_turns = std::max(c.player_dampen_block_turns, amount(step, "dampen_block"));
  if (landed && amount(step, "next_turn_discard") > 0)
    c.player_next_turn_discard += amount(step, "next_turn_discard");
  // Only decides whether the sound plays, once for the step however many debuffs it carries.
  int64_t debuff_sum = 0;
  for (const char* key :
       {"player_weak", "player_vulnerable", "delay", "draw_reduction", "skill_tax", "smear_tax", "glare",
        "dampen_block", "next_turn_discard", "ink_stain", "seal_card", "mill_draw", "corrode_player_block"})
    debuff_sum += amount(step, key);
  if (debuff_sum > 0) play_game_sfx(g, "debuff", 0.9, 0.96);

  // 6-9. Piles and block.
  if (amount(step, "ink_stain") > 0) add_enemy_ink_stains(g, amount(step, "ink_stain"));
  if (amount(step, "corrode_player_block") > 0)
    corrode_player_block(g, amount(step, "corrode_player_block"), enemy_int(step, "corrode_strength_step"));
  if (amount(step, "mill_draw") > 0) mill_player_draw_pile(g, amount(step, "mill_draw"));
  if (amount(step, "block_per_ink_stain") > 0) {
    // With 6 stains, a cap of 4 and 3 block each, the enemy asks for 12. A missing cap reads as 0
    // and gives no block.
    const int64_t counted = std::min(player_ink_stain_count(g), amount(step, "ink_stain_block_cap"));
    const int64_t gained = gain_enemy_block(g, counted * amount(step, "block_per_ink_stain"));
    if (gained > 0) add_battle_log(g, "%s借墨污结界获得 %d 点格挡。", {name, gained});
  }
  // 10-11. Thorns.
  if (amount(step, "thorns") > 0) {
    // Set, not stacked: the value becomes the step's or the permanent one, whichever is larger,
    // while the longer duration is kept.
    c.enemy_thorns = std::max(enemy_int(c.enemy, "permanent_thorns"), amount(step, "thorns"));
    c.enemy_thorns_turns = std::max(c.enemy_thorns_turns, amount(step, "thorns_turns"));
  }
  if (amount(step, "skill_thorns") > 0) {
    c.enemy_skill_thorns = std::max(c.enemy_skill_thorns, amount(step, "skill_thorns"));
    c.enemy_skill_thorns_turns = std::max(c.enemy_skill_thorns_turns, amount(step, "skill_thorns_turns"));
  }
  // 12-14. Lifesteal, cleanse, gold.
  if (amount(step, "lifesteal") > 0 && dealt > 0) {
    const int64_t stolen =
        std::min({amount(step, "lifesteal"), dealt, std::max<int64_t>(0, max_hp - c.enemy_hp)});
    if (stolen > 0) {
      c.enemy_hp += stolen;
      play_game_sfx(g, "heal", 0.9, 0.96);
      add_battle_log(g, "%s吸取了 %d 点生命。", {name, stolen});
    }
  }
  if (enemy_flag(step, "cleanse")) {
    const int64_t stacks = cleanse_enemy_debuffs(g);
    gain_enemy_block(g, stacks * amount(step, "block_per_cleansed"));
    add_battle_log(g, "%s清除了 %d 层负面效果。", {name, stacks});
  }
  if (amount(step, "steal_gold") > 0 && dealt > 0) {
    // Takes no more than the player owns: 7 gold against a theft of 10 loses 7, and the block
    // below is reckoned from those 7.
    const int64_t stolen = std::min(std::max<int64_t>(0, g.run.gold), amount(step, "steal_gold"));
    g.run.gold -= stolen;
    if (stolen > 0) play_game_sfx(g, "coins", 0.86, 0.92);
    add_battle_log(g, "%s偷走了 %d 墨币。", {name, stolen});
    if (stolen > 0 && amount(step, "block_per_gold_stolen") > 0) {
      const int64_t gained = gain_enemy_block(g, stolen * amount(step, "block_per_gold_stolen"));
      add_battle_log(g, "%s偷走的墨币凝成了 %d 点格挡。", {name, gained});
    }
  }
  // 15-17. Seals, reversed piles, faded upgrades.
  if (amount(step, "seal_card") > 0)
    seal_player_cards(g, amount(step, "seal_card"), enemy_int(step, "seal_turns"),
                      enemy_flag(step, "seal_highest_cost"));
  if (enemy_flag(step, "reverse_piles")) {
    // Swaps whole piles without shuffling. It comes after mill_draw, so milling still hits the
    // draw pile as it was before the swap.
    std::swap(c.draw_pile, c.discard_pile);
    add_battle_log(g, "逆页交换了抽牌堆与弃牌堆。");
  }
  if (amount(step, "suppress_upgrades") > 0)
    c.player_upgrade_suppressed_turns =
        std::max(c.player_upgrade_suppressed_turns, amount(step, "suppress_upgrades"));
  // 18-22. Decrees, book wall, word blocks, script layers.
  if (const std::string decree = enemy_string(step, "decree"); !decree.empty()) {
    c.enemy_decree = decree;
    c.enemy_decree_block_ready = true;
  }
  if (const std::string decree = enemy_string(step, "energy_decree"); !decree.empty())
    c.enemy_decree = "energy_" + decree;
  if (enemy_flag(step, "book_wall")) c.enemy_book_wall_active = true;
  if (amount(step, "word_block") > 0) {
    c.enemy_word_blocks += amount(step, "word_block");
    if (c.enemy_word_blocks >= 4) {
      // Goes back to 0 without carrying a rest, so 3 blocks plus 2 also end at 0. The burst then
      // adds 3 stains and makes an attack of its own, besides the damage in dealt.
      c.enemy_word_blocks = 0;
      add_enemy_ink_stains(g, 3);
      resolve_enemy_attack(g, 32 + difficulty_enemy_damage_bonus(g), 1);
    }
  }
  if (amount(step, "script_layers") > 0) restore_enemy_script_layers(g, amount(step, "script_layers"));
  // 23. Mimicry of the type played most last turn; ties keep the earlier type.
  if (enemy_flag(step, "mimic")) {
    std::string dominant = "攻击";
    int64_t most = get_int(c.player_card_types_last_turn, "攻击");
    for (const char* type : {"防御", "技能"}) {
      const int64_t n = get_int(c.player_card_types_last_turn, type);
      // Strictly greater, so 2 attacks and 2 defenses count as attack, and so does a turn without
      // cards.
      if (n > most) {
        most = n;
        dominant = type;
      }
    }
    if (dominant == "攻击") {
      c.enemy_strength += 3;
      add_battle_log(g, "无面画师临摹攻击，获得 3 点锋锐。");
    } else if (dominant == "防御") {
      gain_enemy_block(g, 18);
      add_battle_log(g, "无面画师临摹防御，获得 18 点格挡。");
    } else {
      add_enemy_ink_stains(g, 2);
    }
  }
}

}  // namespace qv
