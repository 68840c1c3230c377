/*
 * Carries a combat from the end of one player turn to the start of the next. In single player
 * end_player_turn drives it: the turn end is settled, the living enemies take their damage over
 * time and act, then energy, block and hand are renewed, and the TurnOutcome picks the page to
 * show. Party members act one at a time through the flat enemy fields of g.combat, loaded from and
 * stored back to enemy_party. In co-op the member only reports its turn, and
 * accept_multiplayer_round_commit later brings the shared result. The combat_animating flag keeps
 * a second turn end out meanwhile.
 */
#include "combat/turn_cycle.h"

#include <algorithm>
#include <string>
#include <vector>

#include "combat/block_heal.h"
#include "combat/buff_turns.h"
#include "combat/buffs.h"
#include "combat/card_rules.h"
#include "combat/card_seals.h"
#include "combat/combat_outcome.h"
#include "combat/combat_page.h"
#include "combat/damage.h"
#include "combat/difficulty.h"
#include "combat/enemy_attack.h"
#include "combat/enemy_party.h"
#include "combat/enemy_rules.h"
#include "combat/expansion_turns.h"
#include "combat/familiars.h"
#include "combat/intent_rules.h"
#include "combat/intents.h"
#include "combat/piles.h"
#include "combat/resources.h"
#include "combat/statuses.h"
#include "content/card_entry.h"
#include "content/enemy_keys.h"
#include "core/log.h"
#include "game/achievements.h"
#include "game/battle_log.h"
#include "game/card_play_queue.h"
#include "game/coop_round_hooks.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"
#include "platform/animations.h"
#include "platform/scene_tree.h"

namespace qv {

std::string_view turn_outcome_text(TurnOutcome outcome) {
  switch (outcome) {
    case TurnOutcome::ready:
      return "ready";
    case TurnOutcome::enemy_dead:
      return "enemy_dead";
    case TurnOutcome::player_dead:
      return "player_dead";
  }
  // Reached only by a value outside the three enumerators. The switch has no default, so a
  // compiler can warn when an enumerator is added.
  return "ready";
}

namespace {

// A fallen member reports every round at once, at the end of the frame.
void report_turn_again_at_frame_end(Game& g) {
  Control* root = g.nodes.root.get();
  SceneTree* tree = root ? root->get_tree() : nullptr;
  if (!tree) {
    log_warning("No frame loop: the fallen member's turn is not reported again");
    return;
  }
  // The task keeps a bare pointer, so the game must outlive the frame. Deferring lets the round
  // commit return before the next report starts, instead of nesting one in the other.
  Game* game = &g;
  tree->call_deferred([game] { spawn(coop_round_hooks().submit_multiplayer_turn_ready(*game)); });
}

// A peer's flag: only a real true counts.
bool payload_flag(const Value& payload, std::string_view key) {
  const auto it = payload.find(std::string(key));
  return it != payload.end() && it->is_boolean() && it->get<bool>();
}

bool player_dead(const Game& g) {
  return g.run.player_hp <= 0;
}

void count_down_thorns_and_decree(Game& g) {
  CombatState& c = g.combat;
  c.enemy_decree.clear();
  c.enemy_decree_block_ready = false;
  // The counter drops only while it is above 0, so thorns without a turn count do not expire. When
  // it goes from 1 to 0 the thorns fall back to the enemy's permanent value, not to nothing; skill
  // thorns have no such floor.
  if (c.enemy_thorns_turns > 0 && --c.enemy_thorns_turns == 0)
    c.enemy_thorns = std::max<int64_t>(0, enemy_int(c.enemy, "permanent_thorns"));
  if (c.enemy_skill_thorns_turns > 0 && --c.enemy_skill_thorns_turns == 0) c.enemy_skill_thorns = 0;
}

Task<void> enemy_attack_step(Game& g, const Value& intent, int64_t hits, int64_t& dealt, bool& ambush_kill) {
  CombatState& c = g.combat;
  // Value 8, strength 2 and a difficulty bonus of 1 go in as one base of 11.
  const EnemyAttackResult r = resolve_enemy_attack(
      g, enemy_int(intent, "value") + c.enemy_strength + difficulty_enemy_damage_bonus(g), hits,
      enemy_int(intent, "block_pierce"));
  // Both results are written before the wait. They refer to variables of the calling coroutine,
  // which stays suspended and alive until this step ends.
  dealt = r.dealt;
  ambush_kill = r.ambush_kill;
  co_await animate_enemy_attack(g, r);
}

}  // namespace

// A token names a member wherever it stands in the list, while an index holds only as long as the
// list keeps its order. Members without a token read -1, so a search for -1 can find one of them.
int64_t enemy_party_index_for_token(const Game& g, int64_t token) {
  const auto& party = g.combat.enemy_party;
  for (size_t i = 0; i < party.size(); ++i)
    if (party[i].is_object() && get_int(party[i], "party_token", -1) == token) return static_cast<int64_t>(i);
  return -1;
}

Task<bool> tick_enemy_burn(Game& g) {
  CombatState& c = g.combat;
  // Without burn the answer still tells whether the enemy is at 0 HP, and the ember latch stays
  // unspent.
  if (c.enemy_burn <= 0) co_return c.enemy_hp <= 0;
  // The damage is fixed before the stack is removed: burn 4 deals 4, or 7 with the ember bonus,
  // and leaves 3. The bonus raises this hit, not the stacks.
  int64_t damage = c.enemy_burn;
  if (active_buff_is(g, "witch_ember_afterglow") && buff_combat_once(g, "ember_afterglow")) {
    damage += 3;
    add_battle_log(g, "余烬余温额外造成 3 点灼烧伤害。");
  }
  // Block can absorb part of a burn, so the damage dealt may be less than the damage asked. The
  // log and the damage number use the dealt figure.
  const int64_t dealt = damage_enemy(g, damage);
  c.enemy_burn -= 1;
  add_battle_log(g, "灼烧造成 %d 点伤害，剩余 %d 层。", {dealt, c.enemy_burn});
  g.presentation->animate_hp_bar(g, FxTarget::enemy, c.enemy_hp);
  co_await play_combat_fx(g, "burn", FxTarget::enemy, FxTarget::enemy, damage, 0.4);
  co_await play_damage_fx(g, FxTarget::enemy, dealt, "burn", 0.32);
  co_return c.enemy_hp <= 0;
}

Task<bool> tick_enemy_poison(Game& g) {
  CombatState& c = g.combat;
  if (c.enemy_poison <= 0) co_return c.enemy_hp <= 0;
  const int64_t damage = c.enemy_poison;
  damage_enemy_ignoring_block(g, damage);
  c.enemy_poison -= 1;
  add_battle_log(g, "毒素无视格挡造成 %d 点伤害，剩余 %d 层。", {damage, c.enemy_poison});
  // Comes with every poison tick, a killing one included. The enemies act after their ticks, so
  // this block can still meet an attack in the same round.
  if (has_relic(g, "oilpaper_cape")) {
    const int64_t gained = gain_player_block(g, 4);
    add_battle_log(g, "油纸蓑提供 %d 点格挡。", {gained});
  }
  g.presentation->animate_hp_bar(g, FxTarget::enemy, c.enemy_hp);
  co_await play_combat_fx(g, "poison", FxTarget::enemy, FxTarget::enemy, damage, 0.4);
  co_await play_damage_fx(g, FxTarget::enemy, damage, "poison", 0.32);
  co_return c.enemy_hp <= 0;
}

Task<bool> tick_enemy_virulent_poison(Game& g) {
  CombatState& c = g.combat;
  if (c.enemy_virulent_poison <= 0) co_return c.enemy_hp <= 0;
  const int64_t damage = c.enemy_virulent_poison;
  damage_enemy_ignoring_block(g, damage);
  // The opposite of the other two ticks: 3 stacks deal 3 and become 4, so the damage grows each
  // round until something removes it.
  c.enemy_virulent_poison += 1;
  add_battle_log(g, "剧毒无视格挡造成 %d 点伤害，增加至 %d 层。", {damage, c.enemy_virulent_poison});
  g.presentation->animate_hp_bar(g, FxTarget::enemy, c.enemy_hp);
  co_await play_combat_fx(g, "virulent_poison", FxTarget::enemy, FxTarget::enemy, damage, 0.44);
  co_await play_damage_fx(g, FxTarget::enemy, damage, "virulent_poison", 0.32);
  co_return c.enemy_hp <= 0;
}

Task<void> discard_hand_at_turn_end(Game& g) {
  CombatState& c = g.combat;
  // The first pass only chooses the cards and the second moves them, because the animation in
  // between needs the positions of an untouched hand.
  std::vector<int64_t> leaving;
  for (size_t i = 0; i < c.hand.size(); ++i) {
    CardEntry& card = c.hand[i];
    const bool retain_once = card_entry_flag(card, "retain_once");
    // The single retention is used up here, even on a card that would stay anyway through its own
    // "retain".
    if (retain_once) set_card_entry_flag(card, "retain_once", false);
    if (!retain_once && !get_bool(combat_card_value(g, card), "retain"))
      leaving.push_back(static_cast<int64_t>(i));
  }
  // The indices are used again after this wait, so the hand must not change while it runs.
  co_await g.presentation->animate_end_turn_discard(g, leaving);
  std::vector<CardEntry> kept;
  bool exhausted_temporary = false;
  size_t next = 0;  // into `leaving`, which is in hand order
  for (size_t i = 0; i < c.hand.size(); ++i) {
    CardEntry& card = c.hand[i];
    // Walks both lists in step. With four cards and leaving positions 1 and 3, card 0 is kept,
    // card 1 leaves, card 2 is kept and card 3 leaves.
    if (next >= leaving.size() || leaving[next] != static_cast<int64_t>(i)) {
      kept.push_back(std::move(card));
      continue;
    }
    ++next;
    if (card_entry_flag(card, "temporary")) {
      exhausted_temporary = true;
      c.exhaust_pile.push_back(std::move(card));
    } else {
      c.discard_pile.push_back(std::move(card));
    }
  }
  c.hand = std::move(kept);
  // Fires once for the whole batch, however many temporary cards went, and only after the hand has
  // been replaced, so the triggers see the final piles.
  if (exhausted_temporary) {
    trigger_card_exhausted_relic(g);
    co_await trigger_witch_familiar_auto(g, "exhaust");
  }
  g.presentation->show_discard_pile_count(g, static_cast<int64_t>(c.discard_pile.size()));
}

void apply_turn_end_passive(Game& g) {
  CombatState& c = g.combat;
  if (is_character(g, "priest")) {
    const int64_t amount = active_buff_is(g, "priest_healing_echo") ? 2 : 1;
    if (heal_player(g, amount).healed > 0) add_battle_log(g, "信仰转化回复 %d 点信仰。", {amount});
  }
  if (is_character(g, "merchant") && c.merchant_debt > 0) {
    // The division rounds down, so only whole layers are paid. At the tooltip's 20 money a layer,
    // 50 money against 4 debt pays 2 layers for 40.
    const int64_t paid =
        std::min(c.merchant_debt, std::max<int64_t>(0, c.merchant_money) / MERCHANT_MONEY_PER_DEBT);
    if (paid > 0) {
      spend_merchant_money(g, paid * MERCHANT_MONEY_PER_DEBT, false);
      c.merchant_debt -= paid;
      g.services->record_debt_repaid(paid);
      add_battle_log(g, "金钱偿还了 %d 层债务。", {paid});
    }
    if (c.merchant_debt > 0) {
      // Each unpaid layer costs 2 HP, but the loss stops at 1 HP, so debt alone cannot kill: 2
      // layers cost 4 HP, yet a player at 3 HP loses 2. The grace period is taken off after this
      // limit.
      int64_t loss = std::min(std::max<int64_t>(0, g.run.player_hp - 1), c.merchant_debt * 2);
      if (active_buff_is(g, "merchant_grace_period") && buff_combat_once(g, "grace_period")) {
        loss = std::max<int64_t>(0, loss - 2);
        add_battle_log(g, "账期宽限减免 2 点失血。");
      }
      g.run.player_hp -= loss;
      register_buff_player_damage(g, loss);
      g.services->record_hp_lost(loss);
      add_battle_log(g, "未偿债务使你失去 %d 点生命。", {loss});
      g.presentation->animate_hp_bar(g, FxTarget::player, g.run.player_hp);
      spawn_damage_fx(g, FxTarget::player, loss, "direct");
    }
    // Debt does not carry over: what was not paid has just been turned into lost HP.
    c.merchant_debt = 0;
  }
  // Looks at the energy left over from this turn, so it has to run before the next turn refills
  // it.
  if (has_relic(g, "closing_brush_rack") && c.player_energy == 0) {
    const int64_t gained = gain_player_block(g, 5);
    add_battle_log(g, "收锋笔架使你获得 %d 点格挡。", {gained});
  }
  if (has_relic(g, "crane_feather") && c.attack_cards_played_this_turn == 0) {
    c.crane_feather_pending = true;
    add_battle_log(g, "鹤羽将在下回合提供额外精力。");
  }
  // Reads vulnerable before the enemy's round takes a stack off. The burn goes through the usual
  // application, so fusion or a bonus can change it.
  if (has_relic(g, "dusk_lantern") && c.enemy_vulnerable > 0) {
    apply_enemy_burn(g, 2);
    add_battle_log(g, "暮色灯点燃了敌人的破绽。");
  }
}

Task<TurnOutcome> prepare_player_turn_end(Game& g) {
  CombatState& c = g.combat;
  resolve_enemy_end_player_turn_rules(g);
  // The player's death is tested before the enemy's at each step here, so if both fall the turn
  // counts as lost.
  if (player_dead(g)) co_return TurnOutcome::player_dead;
  co_await discard_hand_at_turn_end(g);
  apply_turn_end_passive(g);
  apply_expansion_turn_end_effects(g);
  if (player_dead(g)) co_return TurnOutcome::player_dead;
  if (co_await tick_witch_instability(g)) co_return TurnOutcome::player_dead;
  // The counter was zeroed when this turn began, so 0 means no damage was recorded during the
  // turn. It is read after the debt and instability steps.
  if (g.run.buff_current_turn_damage_taken == 0) {
    // The hand has already been discarded, so the card drawn here stays for the next turn, on top
    // of its normal draw.
    if (active_buff_is(g, "ninja_shadow_step") && buff_combat_once(g, "shadow_step")) {
      draw_cards(g, 1);
      add_battle_log(g, "影步在无伤结束回合后抽取 1 张牌。");
    }
    if (active_buff_is(g, "ninja_unseen_execution") && buff_combat_once(g, "unseen_execution")) {
      // Added to whatever bonus is already waiting, so 10 on top of 10 gives 20.
      c.buff_combat_flags["next_attack_bonus"] = get_int(c.buff_combat_flags, "next_attack_bonus") + 10;
      c.buff_combat_flags["next_attack_ignore_block"] = true;
      add_battle_log(g, "无痕处决准备就绪：下一次攻击额外造成 10 点伤害并无视格挡。");
    }
  }
  if (combat_enemy_defeated(g)) co_return TurnOutcome::enemy_dead;
  co_return TurnOutcome::ready;
}

// Runs the round of the enemy now in the flat fields. With finalize_round false the player's next
// turn is not started, so a party can send its members through here one by one.
Task<TurnOutcome> resolve_enemy_round_and_start_next_turn(Game& g, bool finalize_round) {
  CombatState& c = g.combat;
  if (is_multiplayer(g)) count_down_thorns_and_decree(g);

  // Order matters: a kill by one tick skips the later ones, which then neither deal damage nor
  // change their stacks.
  bool killed = co_await tick_enemy_burn(g);
  if (!killed) killed = co_await tick_enemy_poison(g);
  if (!killed) killed = co_await tick_enemy_virulent_poison(g);
  if (killed) {
    // An enemy at 0 HP need not end the combat. If this check says no, the enemy loses its action
    // and the round goes on.
    if (combat_enemy_defeated(g, true)) co_return TurnOutcome::enemy_dead;
    // No enemy action has happened yet on this path, so the current vulnerable count can be read
    // directly.
    if (finalize_round) co_return co_await finish_enemy_round_and_start_next_turn(g, c.player_vulnerable > 0);
    co_return TurnOutcome::ready;
  }

  apply_enemy_threshold_passives(g);
  if (c.enemy_book_wall_active) {
    // The wall pays out only if some block survived the player's turn, so this must come before
    // the block is cleared below. The heal is at most 10 and stops at max HP: 45 of 50 heals 5.
    if (c.enemy_block > 0) {
      const int64_t healed =
          std::min<int64_t>(10, std::max<int64_t>(0, enemy_int(c.enemy, "max_hp") - c.enemy_hp));
      c.enemy_hp += healed;
      if (healed > 0) play_game_sfx(g, "heal", 0.9, 0.96);
      add_battle_log(g, "书墙未被击破，%s回复 %d 点生命。", {active_enemy_name(g), healed});
    }
    c.enemy_book_wall_active = false;
  }
  // Block from the last action has protected the enemy through the player's turn and its own
  // ticks, and ends here. Whatever is gained from here on lasts into the next player turn.
  c.enemy_block = 0;
  const int64_t cleanse_every = enemy_int(c.enemy, "cleanse_every_turns");
  // enemy_turn rises only after the action, hence the added 1: a period of 3 fires while
  // enemy_turn is 2, then 5.
  if (cleanse_every > 0 && (c.enemy_turn + 1) % cleanse_every == 0) {
    const int64_t stacks = cleanse_enemy_debuffs(g);
    const int64_t gained = gain_enemy_block(g, enemy_int(c.enemy, "cleanse_block"));
    add_battle_log(g, "%s完成终校，清除 %d 层负面并获得 %d 点格挡。", {active_enemy_name(g), stacks, gained});
  }
  if (enemy_int(c.enemy, "ink_stain_each_turn") > 0)
    add_enemy_ink_stains(g, enemy_int(c.enemy, "ink_stain_each_turn"));
  // Taken before the enemy acts, so vulnerable laid by this very action does not lose a stack in
  // the same round: 0 raised to 2 stays 2, while 1 raised to 3 ends at 2.
  const bool was_vulnerable = c.player_vulnerable > 0;

  // A frozen enemy skips its intent but still goes through the counters below, so its turn number
  // rises and its vulnerable and paralyze wear off as usual.
  if (c.enemy_freeze > 0) {
    co_await play_combat_fx(g, "freeze", FxTarget::enemy, FxTarget::enemy, c.enemy_freeze, 0.42);
    c.enemy_freeze -= 1;
    add_battle_log(g, "%s 被冻结，本次行动跳过。", {active_enemy_name(g)});
  } else {
    // Held by value, so the intent stays the same over the waits while the combat state changes.
    const Value intent = current_intent(g);
    const std::string kind = enemy_string(intent, "kind");
    if (c.enemy_paralyze > 0 && (kind == "attack" || kind == "block_attack"))
      co_await play_combat_fx(g, "paralyze", FxTarget::enemy, FxTarget::enemy, c.enemy_paralyze, 0.34);
    int64_t dealt = 0;
    bool ambush_kill = false;
    if (kind == "attack") {
      co_await enemy_attack_step(g, intent, enemy_int(intent, "hits"), dealt, ambush_kill);
    } else if (kind == "block") {
      const int64_t gained = gain_enemy_block(g, enemy_int(intent, "value"));
      add_battle_log(g, "%s 获得 %d 点格挡。", {active_enemy_name(g), gained});
      co_await play_combat_fx(g, "shield", FxTarget::enemy, FxTarget::enemy, gained, 0.42);
    } else if (kind == "block_attack") {
      // The block is raised before the attack, so it already stands when the blow is resolved.
      const int64_t gained = gain_enemy_block(g, enemy_int(intent, "block"));
      co_await play_combat_fx(g, "shield", FxTarget::enemy, FxTarget::enemy, gained, 0.36);
      co_await enemy_attack_step(g, intent, 1, dealt, ambush_kill);
    } else if (kind == "buff") {
      const int64_t value = enemy_int(intent, "value");
      c.enemy_strength += value;
      add_battle_log(g, "%s 的锋锐提升 %d 点。", {active_enemy_name(g), value});
      co_await play_combat_fx(g, "buff", FxTarget::enemy, FxTarget::enemy, value, 0.4);
    }
    // An enemy that an ambush killed during its attack does not get the further effects of its
    // intent.
    if (!ambush_kill) apply_enemy_intent_effects(g, intent, dealt);
  }

  // The enemy can fall during its own action. It leaves before the counters below, so enemy_turn
  // does not rise for it.
  if (c.enemy_hp <= 0) {
    if (combat_enemy_defeated(g, true)) co_return TurnOutcome::enemy_dead;
    if (finalize_round) co_return co_await finish_enemy_round_and_start_next_turn(g, was_vulnerable);
    co_return TurnOutcome::ready;
  }
  c.enemy_turn += 1;
  // Both wear off after the action, so the action itself still met the full stacks.
  if (c.enemy_vulnerable > 0) c.enemy_vulnerable -= 1;
  if (c.enemy_paralyze > 0) c.enemy_paralyze -= 1;
  if (player_dead(g)) co_return TurnOutcome::player_dead;
  // Armed again for the coming player turn, and only for enemies that have the trait.
  c.enemy_first_hit_strength_ready = enemy_int(c.enemy, "on_first_hit_strength") > 0;
  if (!finalize_round) {
    store_enemy_party_member(g);
    co_return TurnOutcome::ready;
  }
  co_return co_await finish_enemy_round_and_start_next_turn(g, was_vulnerable);
}

Task<TurnOutcome> resolve_enemy_party_round_and_start_next_turn(Game& g) {
  CombatState& c = g.combat;
  // A lone enemy needs no loading and storing, and its round starts the next turn itself.
  if (c.enemy_party.size() <= 1) co_return co_await resolve_enemy_round_and_start_next_turn(g, true);
  // The flat fields hold the newest state of the active enemy, so they must be written back before
  // the party records are read below.
  store_enemy_party_member(g);
  const int64_t active = c.active_enemy_index;
  const int64_t target_token = active >= 0 && active < static_cast<int64_t>(c.enemy_party.size())
                                   ? get_int(c.enemy_party[static_cast<size_t>(active)], "party_token", -1)
                                   : -1;
  // One snapshot for the whole party: the player loses at most one stack of vulnerable a round,
  // however many enemies act.
  const bool was_vulnerable = c.player_vulnerable > 0;
  // The list of actors is fixed now, so a member that joins during the round does not act in it.
  std::vector<int64_t> tokens;
  for (const Value& member : c.enemy_party)
    if (get_int(member, "enemy_hp") > 0) tokens.push_back(get_int(member, "party_token", -1));

  for (int64_t token : tokens) {
    // The position is looked up again for each token, since an earlier member's action may have
    // changed the list. A member that has fallen meanwhile is skipped.
    const int64_t index = enemy_party_index_for_token(g, token);
    if (index < 0 || get_int(c.enemy_party[static_cast<size_t>(index)], "enemy_hp") <= 0) continue;
    load_enemy_party_member(g, index);
    const TurnOutcome outcome = co_await resolve_enemy_round_and_start_next_turn(g, false);
    // Stored before any exit, so the party record holds the result even when the round stops here.
    store_enemy_party_member(g);
    if (outcome == TurnOutcome::player_dead || player_dead(g)) co_return TurnOutcome::player_dead;
    if (outcome == TurnOutcome::enemy_dead && combat_enemy_defeated(g)) co_return TurnOutcome::enemy_dead;
  }
  if (combat_enemy_defeated(g)) co_return TurnOutcome::enemy_dead;

  // Gives the player back the enemy targeted before the round; if it is gone or dead, the first
  // living member takes its place.
  int64_t reload = enemy_party_index_for_token(g, target_token);
  if (reload < 0 || get_int(c.enemy_party[static_cast<size_t>(reload)], "enemy_hp") <= 0) {
    reload = -1;
    for (size_t i = 0; i < c.enemy_party.size() && reload < 0; ++i)
      if (get_int(c.enemy_party[i], "enemy_hp") > 0) reload = static_cast<int64_t>(i);
  }
  if (reload >= 0) load_enemy_party_member(g, reload);
  co_return co_await finish_enemy_round_and_start_next_turn(g, was_vulnerable);
}

// Closes the round and opens the player's turn. The order is part of the rules: old block and
// energy go first, then the start effects run, then the cards are drawn.
Task<TurnOutcome> finish_enemy_round_and_start_next_turn(Game& g, bool player_was_vulnerable) {
  CombatState& c = g.combat;
  g.run.buff_last_turn_damage_taken = g.run.buff_current_turn_damage_taken;
  g.run.buff_current_turn_damage_taken = 0;
  if (player_was_vulnerable) c.player_vulnerable = std::max<int64_t>(0, c.player_vulnerable - 1);
  // Counted down before the block is set: with 2 turns left and a value of 5 the player starts
  // with 5 block, and at the next start the count reaches 0 and so does the block.
  if (c.player_persistent_block_turns > 0 && --c.player_persistent_block_turns == 0)
    c.player_persistent_block = 0;
  c.player_block = c.player_persistent_block;
  tick_enemy_sealed_cards(g);
  // The whole delay is spent at once. A delay above the base energy gives 0, and the excess is not
  // carried on.
  c.player_energy = std::max<int64_t>(0, TURN_BASE_ENERGY - c.player_energy_delay);
  c.player_energy_delay = 0;
  c.first_skill_ready = has_relic(g, "calm_stone");
  reset_relic_turn_state(g);
  // enemy_turn has normally risen already in the enemy's round, so after the first enemy action
  // this is turn 2.
  const int64_t turn_number = c.enemy_turn + 1;
  add_battle_log(g, "第 %d 回合。", {turn_number});
  play_game_sfx(g, "turn_start");

  apply_player_turn_start_relics(g, turn_number);
  apply_priest_turn_start_effects(g);
  apply_ninja_turn_start_effects(g);
  apply_merchant_turn_start_effects(g);
  // Cards drawn by these effects are counted with the normal draw, so one animation covers both.
  int64_t drawn = apply_swordsman_turn_start_effects(g);
  apply_expansion_turn_start_effects(g);
  // In co-op this member's copy of the enemy falling decides nothing (the host's round commit
  // does), so its turn begins whole.
  if (!is_multiplayer(g) && combat_enemy_defeated(g)) co_return TurnOutcome::enemy_dead;
  if (player_dead(g)) co_return TurnOutcome::player_dead;
  apply_buff_turn_start_effects(g, turn_number);

  drawn += draw_cards(g, std::max<int64_t>(0, TURN_BASE_DRAW - c.player_draw_reduction));
  c.player_draw_reduction = 0;
  // Has to follow the draw, because the torn pages are discarded from the new hand.
  apply_pending_page_tear(g);
  apply_witch_turn_start_effects(g);
  achievement_record_combat_state(g);
  if (drawn > 0 && !is_multiplayer(g)) {
    // The draw flight requests its sounds also without a display; only the page and the frame
    // wait belong to a shown screen.
    if (animations_available()) {
      render_combat(g);
      co_await g.presentation->next_frame(g);
    }
    co_await animate_draw_cards(g, drawn);
  }
  grant_witch_codex_cards(g);
  co_return TurnOutcome::ready;
}

Task<void> end_player_turn(Game& g) {
  CombatState& c = g.combat;
  // Turns away a second request while a turn is being resolved or queued cards are still in play.
  if (c.combat_animating || singleplayer_card_queue_busy()) co_return;
  // Set before the first wait, since another request could arrive during it.
  c.combat_animating = true;
  g.presentation->lock_combat_input(g);
  if (is_multiplayer(g)) {
    // The member only reports; the host's round commit frees the input.
    co_await coop_round_hooks().submit_multiplayer_turn_ready(g);
    // The lock is left on here; accept_multiplayer_round_commit takes it off.
    co_return;
  }
  TurnOutcome outcome = co_await prepare_player_turn_end(g);
  if (outcome == TurnOutcome::player_dead) {
    c.combat_animating = false;
    render_ending(g, false);
    co_return;
  }
  if (outcome == TurnOutcome::enemy_dead) {
    c.combat_animating = false;
    combat_victory(g);
    co_return;
  }
  outcome = co_await resolve_enemy_party_round_and_start_next_turn(g);
  // Released before the page is shown, in this and the two early exits above.
  c.combat_animating = false;
  if (outcome == TurnOutcome::enemy_dead) {
    combat_victory(g);
  } else if (outcome == TurnOutcome::player_dead) {
    render_ending(g, false);
  } else {
    render_combat(g);
  }
}

void accept_multiplayer_round_commit(Game& g, const Value& payload) {
  if (!payload.is_object()) return;
  CombatState& c = g.combat;
  MultiplayerState& m = g.multiplayer;
  // Comes first, because the test for a defeated enemy below also reads the local HP, which this
  // call may replace.
  if (const auto it = payload.find("enemy_state"); it != payload.end() && it->is_object())
    coop_round_hooks().apply_shared_enemy_state(g, *it);

  // Clears everything kept for the finished round, with -1 standing for no round, so that old
  // reports cannot count towards the next one.
  m.multiplayer_resolving_enemy_round = false;
  m.multiplayer_turn_ready_states = Value::object();
  m.multiplayer_round_results = Value::object();
  m.multiplayer_round_number = -1;
  m.multiplayer_enemy_phase_started_round = -1;
  m.multiplayer_turn_ready_payload = Value::object();
  m.multiplayer_enemy_phase_payload = Value::object();
  m.multiplayer_round_result_payload = Value::object();
  m.multiplayer_sync_status.clear();

  if (payload_flag(payload, "all_defeated")) {
    c.combat_animating = false;
    render_ending(g, false);
    return;
  }
  if (payload_flag(payload, "enemy_defeated") || c.enemy_hp <= 0) {
    // A member whose faith is active and used up gets the ending even though the enemy fell,
    // unlike the other fallen members below.
    if (player_dead(g) && c.priest_faith_active) {
      m.multiplayer_player_defeated = true;
      c.combat_animating = false;
      render_ending(g, false);
      return;
    }
    // A member that fell during the fight comes back with 1 HP when the group wins.
    if (m.multiplayer_player_defeated || player_dead(g)) {
      g.run.player_hp = 1;
      m.multiplayer_player_defeated = false;
    }
    m.multiplayer_local_turn_ready = false;
    c.combat_animating = false;
    combat_victory(g);
    return;
  }
  m.multiplayer_local_turn_ready = false;
  // A fallen member stays locked out of input while the others play on.
  c.combat_animating = m.multiplayer_player_defeated;
  if (g.hooks.sync_multiplayer_progress) g.hooks.sync_multiplayer_progress(g);
  render_combat(g);
  // The others still need this member's report to complete a round, so it is sent without any
  // input.
  if (m.multiplayer_player_defeated) report_turn_again_at_frame_end(g);
}

}  // namespace qv
