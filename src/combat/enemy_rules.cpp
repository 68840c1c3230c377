/*
 * Applies the active enemy's passive rules to the player's turn: while a card is played, after its
 * effects, and when the turn ends. Card counters link these steps, since each play raises them and
 * the turn's end moves them to the last-turn fields. The enemy's traits are read from its row, and
 * changes go to the flat combat fields, which reach the party record with the next store. The
 * remaining functions are single effects on the player's block and piles or on the enemy's script
 * layers.
 */
#include "combat/enemy_rules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "combat/block_heal.h"
#include "combat/buffs.h"
#include "combat/damage.h"
#include "combat/enemy_party.h"
#include "combat/statuses.h"
#include "content/enemy_keys.h"
#include "content/game_data.h"
#include "game/battle_log.h"
#include "game/game.h"

namespace qv {

namespace {

int64_t type_count(const Value& counts, std::string_view type) {
  return get_int(counts, type);
}

// The amounts passed in are base values. The life lost is whatever scaled_enemy_direct_damage
// makes of them.
void lose_scaled(Game& g, int64_t base, std::string_view reason) {
  lose_player_direct_life(g, scaled_enemy_direct_damage(g, base), reason);
}

}  // namespace

void resolve_enemy_end_player_turn_rules(Game& g) {
  CombatState& c = g.combat;
  // Judges the energy left over, so this must run before energy is refilled. One decree punishes
  // any remainder, the other punishes having none.
  if (c.enemy_decree == "energy_empty" && c.player_energy > 0) {
    lose_scaled(g, 12, "耗尽判词");
  } else if (c.enemy_decree == "energy_reserve" && c.player_energy == 0) {
    lose_scaled(g, 12, "保留判词");
  }
  if (!is_multiplayer(g)) {
    c.enemy_decree.clear();
    c.enemy_decree_block_ready = false;
  }
  for (int64_t* timer : {&c.player_weak, &c.player_upgrade_suppressed_turns, &c.player_dampen_block_turns})
    *timer = std::max<int64_t>(0, *timer - 1);
  if (!is_multiplayer(g)) {
    // The timer is tested before it is decremented, so one already at 0 leaves the thorns alone.
    // When it runs from 1 to 0, the thorns fall back to the row's permanent value, while skill
    // thorns drop to 0.
    if (c.enemy_thorns_turns > 0 && --c.enemy_thorns_turns == 0)
      c.enemy_thorns = std::max<int64_t>(0, enemy_int(c.enemy, "permanent_thorns"));
    if (c.enemy_skill_thorns_turns > 0 && --c.enemy_skill_thorns_turns == 0) c.enemy_skill_thorns = 0;
  }
  // The copies must come before the reset below, or last turn's counts would be empty.
  c.player_cards_played_last_turn = c.player_cards_played_this_turn;
  c.player_card_types_last_turn = c.player_card_types_this_turn;
  c.player_cards_played_this_turn = 0;
  c.player_card_types_this_turn = empty_card_type_counts();
}

void handle_enemy_card_played(Game& g, std::string_view card_type) {
  CombatState& c = g.combat;
  const std::string type(card_type);
  // Counting comes before the rules, so the first card of a type sees of_type as 1 and the
  // interval rule below includes the current card.
  c.player_cards_played_this_turn += 1;
  if (!c.player_card_types_this_turn.is_object()) c.player_card_types_this_turn = empty_card_type_counts();
  const int64_t of_type = type_count(c.player_card_types_this_turn, type) + 1;
  c.player_card_types_this_turn[type] = of_type;

  const int64_t first_attack_block = enemy_int(c.enemy, "first_attack_block");
  const int64_t first_skill_block = enemy_int(c.enemy, "first_skill_block");
  int64_t first_block = 0;
  if (type == "攻击" && first_attack_block > 0 && of_type == 1) first_block = first_attack_block;
  if (type == "技能" && first_skill_block > 0 && of_type == 1) first_block = first_skill_block;
  if (first_block > 0) {
    const int64_t gained = gain_enemy_block(g, first_block);
    add_battle_log(g, "%s借红线获得 %d 点格挡。", {active_enemy_name(g), gained});
  }
  // Thorns strike once per attack card, however many hits it has.
  if (type == "攻击" && c.enemy_thorns > 0) lose_scaled(g, c.enemy_thorns, "荆棘");
  if (type == "技能" && c.enemy_skill_thorns > 0) lose_scaled(g, c.enemy_skill_thorns, "禁咒");
  if (!c.enemy_decree.empty() && c.enemy_decree == type) {
    lose_scaled(g, 5, "朱印判词");
    // The block is granted for the first matching card only, while the life loss repeats with each
    // match.
    if (c.enemy_decree_block_ready) {
      c.enemy_block += 3;
      c.enemy_decree_block_ready = false;
    }
  }
  const int64_t every_n = enemy_int(c.enemy, "every_n_cards");
  // With an interval of 3, cards 3, 6 and 9 of the turn are punished. The test for a positive
  // interval also prevents a division by zero.
  if (every_n > 0 && c.player_cards_played_this_turn % every_n == 0)
    lose_scaled(g, enemy_int(c.enemy, "card_punish_damage"), "红笔批注");

  const std::string boss_mode = enemy_string(c.enemy, "boss_mode");
  if (type == "攻击" && boss_mode == "type_king" && c.enemy_word_blocks > 0) {
    c.enemy_word_blocks -= 1;
    add_battle_log(g, "攻击破坏了 1 个字块。");
  }
  if (type == "攻击" && boss_mode == "ninefold_script" && c.enemy_script_layers > 0) {
    c.enemy_script_layers -= 1;
    add_battle_log(g, "攻击击碎了 1 层文甲。");
    // Runs only on the step from 1 layer to 0. If layers are restored later, breaking them all
    // again repeats the effect.
    if (c.enemy_script_layers == 0) {
      c.enemy_block = 0;
      c.enemy_vulnerable += 2;
      add_battle_log(g, "九重文甲完全崩解：格挡清空，并获得 2 层易伤。");
    }
  }
}

void handle_enemy_after_card(Game& g, int64_t debuff_before, int64_t dealt) {
  CombatState& c = g.combat;
  const int64_t first_hit_strength = enemy_int(c.enemy, "on_first_hit_strength");
  if (dealt > 0 && c.enemy_first_hit_strength_ready && first_hit_strength > 0) {
    c.enemy_first_hit_strength_ready = false;
    c.enemy_strength += first_hit_strength;
    add_battle_log(g, "%s受击后获得 %d 点锋锐。", {active_enemy_name(g), first_hit_strength});
  }
  // debuff_before must be taken before the card acts. A total going from 4 to 7 gives a rise of 3,
  // and that is the most the guard is asked to remove.
  const int64_t rise = enemy_debuff_total(g) - debuff_before;
  // The guard is used up only if something was really removed. The order of the tests also keeps
  // the removal from running when the guard is spent or nothing rose.
  if (c.enemy_debuff_guard_ready && rise > 0 && remove_recent_enemy_debuff(g, rise) > 0) {
    c.enemy_debuff_guard_ready = false;
    c.enemy_block += 3;
    add_battle_log(g, "%s逆写了首次负面效果并获得 3 点格挡。", {active_enemy_name(g)});
  }
  // The once-per-combat check comes last, so it is reached only when the buff is active and the
  // stain is at least 4.
  if (active_buff_is(g, "witch_venom_catalyst") && c.enemy_stain >= 4 &&
      buff_combat_once(g, "venom_catalyst"))
    catalyze_enemy_stain(g, 2);
  apply_enemy_threshold_passives(g);
}

void apply_enemy_threshold_passives(Game& g) {
  CombatState& c = g.combat;
  if (enemy_string(c.enemy, "boss_mode") != "archive_dragon") return;
  const int64_t max_hp = std::max<int64_t>(1, enemy_int(c.enemy, "max_hp"));
  // Integer division rounds down, so 141 of 200 HP counts as 70 percent and already triggers the
  // first threshold.
  const int64_t percent = c.enemy_hp * 100 / max_hp;
  for (const char* key : {"70", "40"}) {
    const int64_t threshold = std::stoll(key);
    auto& triggered = c.enemy_thresholds_triggered;
    // Each threshold fires once per member, as its key is kept in the party record. One large hit
    // can trigger both in the same call, 70 before 40.
    if (percent > threshold || std::find(triggered.begin(), triggered.end(), key) != triggered.end())
      continue;
    triggered.emplace_back(key);
    const int64_t stacks = cleanse_enemy_debuffs(g);
    // One strength per three stacks, rounded up: 7 stacks give 3, and 0 give none.
    const int64_t strength = (stacks + 2) / 3;
    c.enemy_strength += strength;
    add_battle_log(g, "黑潮洗去 %d 层负面，%s获得 %d 点锋锐。", {stacks, active_enemy_name(g), strength});
  }
}

void corrode_player_block(Game& g, int64_t amount, int64_t strength_step) {
  CombatState& c = g.combat;
  const int64_t block = std::max<int64_t>(0, c.player_block);
  const int64_t removed = std::min(std::max<int64_t>(0, amount), block);
  const int64_t persistent = std::clamp<int64_t>(c.player_persistent_block, 0, block);
  // Temporary block is used up first. With 10 block, 4 of it persistent, and 8 removed, 6 come
  // from the temporary part and 2 from the persistent, leaving 2 block, all persistent. At a step
  // of 3 the enemy gains 8 / 3 = 2 strength.
  const int64_t from_temporary = std::min(removed, block - persistent);
  c.player_block = block - removed;
  c.player_persistent_block = persistent - (removed - from_temporary);
  if (removed <= 0) return;
  const int64_t strength = removed / std::max<int64_t>(1, strength_step);
  c.enemy_strength += strength;
  add_battle_log(g, "%s锈蚀了 %d 点格挡，并获得 %d 点锋锐。", {active_enemy_name(g), removed, strength});
}

void mill_player_draw_pile(Game& g, int64_t amount) {
  CombatState& c = g.combat;
  int64_t moved = 0;
  // The back of the vector is the top of the pile. An empty pile ends the loop without a
  // reshuffle.
  for (; moved < amount && !c.draw_pile.empty(); ++moved) {
    c.discard_pile.push_back(std::move(c.draw_pile.back()));
    c.draw_pile.pop_back();
  }
  if (moved > 0) add_battle_log(g, "%s将抽牌堆顶的 %d 张牌扬入弃牌堆。", {active_enemy_name(g), moved});
}

int64_t discard_random_hand_cards(Game& g, int64_t amount) {
  CombatState& c = g.combat;
  int64_t discarded = 0;
  for (; discarded < amount && !c.hand.empty(); ++discarded) {
    // Each discard takes one number from the shared generator, bounded by the current hand size,
    // so changing the count or order of draws changes later random results.
    const size_t index = g.shell.rng.bounded(static_cast<uint32_t>(c.hand.size()));
    CardEntry card = std::move(c.hand[index]);
    c.hand.erase(c.hand.begin() + static_cast<std::ptrdiff_t>(index));
    const Value record = Data::card_value(card);
    const std::string id = get_string(card, "id");
    add_battle_log(g, "%s撕去了%s。", {active_enemy_name(g), localized(g, get_string(record, "name", id))});
    c.discard_pile.push_back(std::move(card));
  }
  return discarded;
}

int64_t apply_pending_page_tear(Game& g) {
  const int64_t pending = g.combat.player_next_turn_discard;
  // Cleared before the discard, so a pending tear is used once even if the hand holds too few
  // cards.
  g.combat.player_next_turn_discard = 0;
  return pending > 0 ? discard_random_hand_cards(g, pending) : 0;
}

int64_t player_ink_stain_count(const Game& g) {
  const CombatState& c = g.combat;
  int64_t count = 0;
  for (const auto* pile : {&c.hand, &c.draw_pile, &c.discard_pile})
    for (const CardEntry& card : *pile)
      if (get_string(card, "id") == "ink_stain") ++count;
  return count;
}

int64_t restore_enemy_script_layers(Game& g, int64_t amount) {
  CombatState& c = g.combat;
  // Limits the gain to the free room: with 7 of 9 layers, an amount of 5 restores 2. A count
  // already above the maximum is left as it is.
  const int64_t room = std::max<int64_t>(0, enemy_int(c.enemy, "max_script_layers") - c.enemy_script_layers);
  const int64_t restored = std::min(std::max<int64_t>(0, amount), room);
  if (restored <= 0) return 0;
  c.enemy_script_layers += restored;
  add_battle_log(g, "%s恢复了 %d 层文甲。", {active_enemy_name(g), restored});
  return restored;
}

}  // namespace qv
