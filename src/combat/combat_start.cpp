/*
 * Sets up a fight in one pass over g.combat and then shows the page. start_combat clears the old
 * state, picks the encounter, builds the party, fills energy, piles, relic and talent flags, draws
 * the hand and then waits for the starting buff. The steps lean on each other: the party must
 * exist before a relic touches the enemy, and the base energy is assigned rather than added, so
 * bonuses to it must follow. At the end the flow splits: coop starts its sync, while a lone
 * player's drawn cards are animated, deferred when animations are available and awaited when not.
 */
#include "combat/combat_start.h"

#include <algorithm>
#include <string>
#include <vector>

#include "combat/block_heal.h"
#include "combat/buff_turns.h"
#include "combat/combat_page.h"
#include "combat/difficulty.h"
#include "combat/enemy_party.h"
#include "combat/expansion_turns.h"
#include "combat/piles.h"
#include "combat/resources.h"
#include "combat/statuses.h"
#include "content/game_data.h"
#include "core/rng.h"
#include "game/battle_log.h"
#include "game/card_play_queue.h"
#include "game/coop_hooks.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"
#include "platform/animations.h"
#include "platform/scene_tree.h"

namespace qv {
namespace {

constexpr int64_t FLOORS_PER_CHAPTER = 19;
constexpr double GROUP_ROLL_CHANCE = 0.48;

// The encounter of this fight: one pool id, or in a single-player normal fight sometimes a group.
std::vector<std::string> draw_encounter(Game& g, std::string_view node_type) {
  const auto& pools = node_type == "boss"    ? Data::BOSS_ENEMY_POOLS()
                      : node_type == "elite" ? Data::ELITE_ENEMY_POOLS()
                                             : Data::NORMAL_ENEMY_POOLS();
  // The index is clamped to the normal pools only, so the boss, elite and group tables still need
  // their own size checks. With no usable pool or group the encounter stays empty and is handed on
  // like that.
  const int64_t chapter = combat_chapter_index(g);
  std::vector<std::string> encounter;
  if (chapter < static_cast<int64_t>(pools.size())) {
    const auto& pool = pools[static_cast<size_t>(chapter)];
    if (!pool.empty()) {
      const int64_t pick = g.shell.rng.randi_range(0, static_cast<int64_t>(pool.size()) - 1);
      encounter.push_back(pool[static_cast<size_t>(pick)]);
    }
  }
  const auto& groups = Data::NORMAL_ENEMY_GROUPS();
  if (!is_multiplayer(g) && node_type == "combat" && chapter < static_cast<int64_t>(groups.size())) {
    const auto& list = groups[static_cast<size_t>(chapter)];
    // The chance is rolled before the list is tested, so an empty list still uses up one random
    // number. The single pick above has been drawn by then too; reordering any of these draws
    // changes what the same generator state yields.
    if (g.shell.rng.randf() < GROUP_ROLL_CHANCE && !list.empty()) {
      const int64_t pick = g.shell.rng.randi_range(0, static_cast<int64_t>(list.size()) - 1);
      const auto& group = list[static_cast<size_t>(pick)];
      // A group replaces the enemy picked from the pool; it does not join it.
      encounter.assign(group.begin(), group.end());
    }
  }
  return encounter;
}

// The active enemy's passive fields once more from its record, as the party set-up made them.
void reset_active_enemy_passives(Game& g) {
  CombatState& c = g.combat;
  // The values come from the active enemy's record, so the party has to be set up first. Negative
  // thorns or script layers in the record count as 0.
  const Value& row = c.enemy;
  c.enemy_thorns = std::max<int64_t>(0, get_int(row, "permanent_thorns"));
  c.enemy_thorns_turns = 0;
  c.enemy_skill_thorns = 0;
  c.enemy_skill_thorns_turns = 0;
  c.enemy_debuff_guard_ready = get_bool(row, "debuff_guard");
  c.enemy_first_hit_strength_ready = get_int(row, "on_first_hit_strength") > 0;
  c.enemy_decree.clear();
  c.enemy_decree_block_ready = false;
  c.enemy_book_wall_active = false;
  c.enemy_word_blocks = 0;
  c.enemy_script_layers = std::max<int64_t>(0, get_int(row, "start_script_layers"));
  c.enemy_revive_ready = get_bool(row, "revive_once");
  c.enemy_phase_shift_ready = get_bool(row, "phase_shift_once");
  c.enemy_thresholds_triggered.clear();
}

// Hands the opening draw animation to the end of the frame, once the current calls have returned.
void defer_initial_draw_animation(Game& g, int64_t drawn_count) {
  Control* root = g.nodes.root.get();
  SceneTree* tree = root ? root->get_tree() : nullptr;
  if (!tree) {
    // No frame loop to defer to: the animation would never run, so free the input now.
    g.combat.combat_animating = false;
    render_combat(g);
    return;
  }
  // The lambda runs after this function has returned, so it holds a pointer and a copied count
  // instead of references to locals. The Game must still exist at the end of the frame.
  Game* game = &g;
  tree->call_deferred([game, drawn_count] { spawn(finish_initial_draw_animation(*game, drawn_count)); });
}

}  // namespace

int64_t combat_chapter_index(const Game& g) {
  const int64_t chapters = static_cast<int64_t>(Data::NORMAL_ENEMY_POOLS().size());
  // Rows 1 to 19 give 0 and row 20 gives 1; a row of 0 or less is treated as row 1.
  const int64_t index = (std::max<int64_t>(1, g.run.current_row) - 1) / FLOORS_PER_CHAPTER;
  // The inner max keeps the upper bound from becoming -1 when there are no pools, since std::clamp
  // needs its low bound not to exceed its high one.
  return std::clamp<int64_t>(index, 0, std::max<int64_t>(0, chapters - 1));
}

void apply_combat_start_relics(Game& g) {
  CombatState& c = g.combat;
  if (has_relic(g, "ink_spring_pendant")) {
    c.player_energy += 1;
    add_battle_log(g, "墨泉坠提供 1 点额外精力。");
  }
  if (has_relic(g, "first_snow_talisman")) {
    apply_enemy_freeze(g, 1);
    add_battle_log(g, "初雪符给予敌人 1 层冻结。");
  }
  if (has_relic(g, "whetstone_bracelet")) {
    c.player_strength += 1;
    add_battle_log(g, "砺锋腕轮提供 1 点锋锐。");
  }
  if (has_relic(g, "tortoise_shell")) {
    // The log shows the amount gain_player_block answers, not the 10 asked for.
    const int64_t block = gain_player_block(g, 10);
    // Runs after the pendant's bonus: 3 energy with both relics goes to 4 and back to 3. The floor
    // of 0 keeps the cost from leaving negative energy.
    c.player_energy = std::max<int64_t>(0, c.player_energy - 1);
    add_battle_log(g, "玄龟残甲提供 %d 点格挡，但使精力减少 1 点。", {block});
  }
  if (has_relic(g, "challenge_letter")) {
    c.enemy_vulnerable += 2;
    add_battle_log(g, "封喉战帖给予敌人 2 层易伤。");
  }
  if (has_relic(g, "oracle_bone_die")) {
    // One roll with three equally likely results; 2 lands in the default branch. Without the relic
    // no random number is used.
    switch (g.shell.rng.randi_range(0, 2)) {
      case 0:
        c.player_strength += 2;
        add_battle_log(g, "卜骨骰：获得 2 点锋锐。");
        break;
      case 1:
        add_battle_log(g, "卜骨骰：获得 %d 点格挡。", {gain_player_block(g, 10)});
        break;
      default:
        c.player_energy += 1;
        add_battle_log(g, "卜骨骰：获得 1 点额外精力。");
        break;
    }
  }
}

void apply_combat_start_passive(Game& g) {
  if (!is_character(g, "witch")) return;
  apply_enemy_burn(g, 2, false);
  add_battle_log(g, "余烬魔咒在战斗开始时施加 2 层灼烧。");
}

Task<void> start_combat(Game& g, std::string node_type) {
  CombatState& c = g.combat;
  const bool coop = is_multiplayer(g);

  // A play queued in the last combat never reaches this one.
  if (CardPlayQueue* queue = singleplayer_card_queue()) queue->reset(g);

  // Every per-combat field back to its start value (the party serial is kept); the steps below then
  // set the values that depend on the run.
  reset_combat_state(g);
  // The difficulty functions recognise elite and boss fights by this string, so it must be set
  // after the reset and before anything asks them for HP or damage.
  c.combat_context = node_type;
  g.services->begin_combat(g.combat.combat_context);
  c.combat_animating = false;
  g.shell.combat_intro_pending = true;
  g.shell.combat_status_amounts = Value::object();
  g.run.last_reward_escaped = false;

  const std::vector<std::string> encounter = draw_encounter(g, node_type);
  initialize_enemy_party(g, encounter);
  for (const std::string& id : encounter) g.services->discover_enemy(id);

  // An assignment, which would wipe out any energy granted earlier; the boss talent and the relics
  // add to it afterwards.
  c.player_energy = difficulty_first_turn_energy(g);
  if (node_type == "boss") c.player_energy += meta_talent_value(g, "finale_line");

  initialize_expansion_combat(g);
  reset_active_enemy_passives(g);
  c.enemy_sealed_cards.clear();
  // The host merges each member's changes against the enemy as it was before them.
  if (coop) c.multiplayer_combat_base_state = coop_card_hooks().capture_shared_enemy_state(g);

  c.draw_pile = g.run.deck;  // a deep copy: the deck's entries never change in combat
  shuffle_rng().shuffle(c.draw_pile);
  c.discard_pile.clear();
  c.exhaust_pile.clear();
  c.hand.clear();

  // Lines logged by the steps above are dropped here, so a message the player should read at the
  // start has to be added below this point.
  c.battle_log.clear();
  add_battle_log(g, "%s 挡住了去路。", {active_enemy_name(g)});

  begin_merchant_money(g);
  begin_priest_faith(g);

  reset_relic_turn_state(g);
  c.reflection_mirror_ready = has_relic(g, "reflection_mirror");
  c.ember_sealing_wax_ready = has_relic(g, "ember_sealing_wax");
  c.cracked_bronze_bell_ready = has_relic(g, "cracked_bronze_bell");
  if (has_relic(g, "paper_shield")) gain_player_block(g, 6);
  apply_combat_start_relics(g);
  c.first_attack_ready = has_relic(g, "sharp_nib");
  c.first_skill_ready = has_relic(g, "calm_stone");

  c.witch_free_skill_ready = is_character(g, "witch");

  c.talent_first_attack_ready = meta_talent_rank(g, "sharp_brush") > 0;
  c.talent_first_attack_cost_ready = meta_talent_rank(g, "first_strike") > 0;
  c.talent_break_ready = meta_talent_rank(g, "ink_break") > 0;
  c.talent_cinnabar_ready = meta_talent_rank(g, "cinnabar_signature") > 0;
  if (const int64_t guard = meta_talent_value(g, "page_guard"); guard > 0) {
    gain_player_block(g, guard);
    add_battle_log(g, "护边提供 %d 点格挡。", {guard});
  }

  // With the inkstone at difficulty 11 and no "quick_read" talent the draw is 6 − 1 = 5 cards;
  // without the relic it is 4.
  const int64_t base_draw = has_relic(g, "returning_inkstone") ? 6 : 5;
  int64_t opening_draw = draw_cards(g, difficulty_initial_draw_count(g, base_draw));

  // The task can pause here, with the hand already drawn. The witch's burn and the swordsman's
  // turn-start effects wait until the buff is settled.
  co_await apply_combat_start_buff(g);
  apply_combat_start_passive(g);
  // Cards drawn by the stance are added to the count, so the opening animation covers them as
  // well.
  opening_draw += apply_swordsman_turn_start_effects(g);

  // Coop marks the fight as animating even when no card was drawn; a lone player needs both a
  // working animation and at least one card. The flag is set before the page is drawn, so the
  // first build already sees it.
  c.combat_animating = coop || (animations_available() && opening_draw > 0);
  render_combat(g);
  if (coop) {
    coop_card_hooks().begin_multiplayer_combat_sync(g);
  } else if (c.combat_animating) {
    defer_initial_draw_animation(g, opening_draw);
  } else if (opening_draw > 0) {
    // Without a display the flight still requests its sounds, as a windowed start does.
    co_await animate_draw_cards(g, opening_draw);
  }
}

}  // namespace qv
