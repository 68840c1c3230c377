/*
 * Takes card plays in single-player combat at once and resolves them one after another. enqueue()
 * records the card by uid with its target and starts drain(), which checks the oldest entry again,
 * plays it and retires it. process() picks up what drain() left: it retires a play that ended in
 * an animation or a choice, then starts the next. active_request marks the play not yet retired,
 * executing the time its coroutine is awaited, and generation tells a resumed coroutine that a
 * reset came between.
 */
#include "combat_screen/singleplayer_card_queue.h"

#include <set>
#include <vector>

#include "combat/card_play.h"
#include "combat/card_rules.h"
#include "combat/enemy_party.h"
#include "combat/expansion_resources.h"
#include "combat/ninja_escape.h"
#include "combat/turn_cycle.h"
#include "combat_screen/ink_card_button.h"
#include "game/game.h"
#include "platform/scene_tree.h"

namespace qv {

namespace {

Control* live(const Ref<Control>& ref) {
  Control* c = ref.get();
  return c && !c->is_queued_for_deletion() ? c : nullptr;
}

bool choice_pending(const Game& g) {
  return !get_string(g.combat.pending_combat_choice, "kind").empty();
}

// The active enemy's HP is read from the combat state itself, the others' from their party rows.
// The caller checks that the index is in range.
int64_t member_hp(const Game& g, int64_t index) {
  const CombatState& c = g.combat;
  if (index == c.active_enemy_index) return c.enemy_hp;
  return get_int(c.enemy_party[static_cast<size_t>(index)], "enemy_hp");
}

}  // namespace

SingleplayerCardQueue::SingleplayerCardQueue(Game& g) : MultiplayerCardQueue(g, "SingleplayerCardQueue") {
  // Processing goes on while the tree is paused, so process() can still hide the stack under the
  // pause overlay; input_available() tests for the pause itself.
  set_process_mode(ProcessMode::always);
  set_process(true);
}

SingleplayerCardQueue::~SingleplayerCardQueue() {
  // The comparison keeps this queue from uninstalling another one that has been installed since.
  if (singleplayer_card_queue() == this) set_singleplayer_card_queue(nullptr);
}

void SingleplayerCardQueue::enter_tree() {
  set_singleplayer_card_queue(this);
}

void SingleplayerCardQueue::exit_tree() {
  // No freed queue may stay installed.
  if (singleplayer_card_queue() == this) set_singleplayer_card_queue(nullptr);
}

Task<void> SingleplayerCardQueue::enqueue(Game& g, int64_t index, NodeHandle card_node,
                                          int64_t target_token) {
  if (!can_submit(index)) co_return;
  CombatState& c = g.combat;
  Value& hand_entry = c.hand[static_cast<size_t>(index)];
  const int64_t uid = uid_for(hand_entry);
  const Value card = combat_card_value(g, hand_entry);
  // Fixes the target now, so a later change of the active enemy doesn't redirect the card. The
  // token stays 0 for a card without an enemy target, and drain() then skips the target checks.
  if (target_token == 0 && card_targets_enemy(card) && enemy_party_matches_active(g))
    target_token = get_int(c.enemy_party[static_cast<size_t>(c.active_enemy_index)], "party_token");
  const int64_t request = ++request_counter;
  Control* source = dynamic_cast<Control*>(node_registry::resolve(card_node));
  remember_source(request, source);
  Value entry = Value::object();
  entry["request_id"] = request;
  entry["after_request"] = 0;
  entry["owner_id"] = 0;
  entry["uid"] = uid;
  // Holds for the moment of queueing only: earlier plays shift the hand, so drain() finds the card
  // again by uid.
  entry["hand_index"] = index;
  entry["target_token"] = target_token;
  entry["card_entry"] =
      Value{{"id", get_string(hand_entry, "id")}, {"upgraded", get_bool(hand_entry, "upgraded")}};
  entry["card_name"] = get_string(card, "name");
  entry["play_cost"] = card_play_cost(g, card);
  local_entries.push_back(std::move(entry));
  if (source && !source->is_queued_for_deletion()) source->hide();
  render_queue();
  refresh_input();
  co_await drain();
}

Task<void> SingleplayerCardQueue::drain() {
  Game& g = *game;
  if (executing || active_request != 0 || g.combat.combat_animating || !input_available()) co_return;
  CombatState& c = g.combat;
  // Loops only past entries that can no longer be played; after one play the coroutine ends and
  // process() starts the next.
  while (!local_entries.empty()) {
    const Value head = local_entries.front();
    const int64_t index = hand_index(get_int(head, "uid"));
    if (index < 0) {
      retire_head();
      continue;
    }
    const Value card = combat_card_value(g, c.hand[static_cast<size_t>(index)]);
    // Costs are worked out afresh, as earlier plays may have changed the cost or what is left to
    // pay with. An entry that can't be paid is dropped unplayed.
    if (card_play_cost(g, card) > c.player_energy || !can_pay_expansion_resource_cost(g, card) ||
        !can_pay_merchant_money_cost(g, card)) {
      retire_head();
      continue;
    }
    const int64_t token = get_int(head, "target_token");
    if (token > 0) {
      // If the chosen enemy is gone or dead, the entry is dropped rather than turned on another
      // enemy.
      const int64_t member = enemy_party_index_for_token(g, token);
      if (member < 0 || member >= static_cast<int64_t>(c.enemy_party.size()) || member_hp(g, member) <= 0) {
        retire_head();
        continue;
      }
      if (member != c.active_enemy_index) {
        // Store first, then load: loading the target would otherwise overwrite the state of the
        // enemy active until now.
        store_enemy_party_member(g);
        load_enemy_party_member(g, member);
      }
    }
    active_request = get_int(head, "request_id");
    executing = true;
    const int64_t noted = generation;
    const NodeHandle preview = handle_of(preview_for(head));
    Ref<Node> self = this;
    co_await play_card(g, index, preview, true);
    // The order matters: generation is a member, so it may be read only once the queue is known to
    // be alive.
    if (!self.is_valid() || generation != noted) co_return;  // reset meanwhile: touch nothing
    executing = false;
    if (g.shell.current_screen != ScreenId::combat || c.enemy_hp <= 0 || g.run.player_hp <= 0) {
      reset();
      co_return;
    }
    // active_request stays set here, which keeps drain() from starting another card before this
    // one is retired.
    if (choice_pending(g) || c.combat_animating) co_return;  // the per-frame step retires it
    retire_head();
    co_return;
  }
}

void SingleplayerCardQueue::retire_head() {
  if (!local_entries.empty()) {
    if (Control* preview = preview_for(local_entries.front())) preview->queue_free();
    local_entries.erase(local_entries.begin());
  }
  active_request = 0;
  render_queue();
  refresh_input();
}

bool SingleplayerCardQueue::input_available() const {
  const Game& g = *game;
  if (is_multiplayer(g) || g.shell.current_screen != ScreenId::combat) return false;
  if (g.combat.enemy_hp <= 0 || g.run.player_hp <= 0 || choice_pending(g)) return false;
  if (g.screen_refs.pause_overlay.is_valid()) return false;
  if (SceneTree* tree = get_tree(); tree && tree->is_paused()) return false;
  // During the queue's own play further cards may be queued although combat animates; any other
  // animation blocks input.
  return !g.combat.combat_animating || active_request != 0;
}

bool SingleplayerCardQueue::is_executing(const Value& row) const {
  return active_request != 0 && get_int(row, "request_id") == active_request;
}

void SingleplayerCardQueue::refresh_input() {
  Game& g = *game;
  if (g.combat.combat_animating && local_entries.empty()) return;  // the input lock stands
  shared_refresh_input();
  const bool busy_now = g.combat.combat_animating || !local_entries.empty() || choice_pending(g);
  if (Control* end_turn = live(g.screen_refs.combat_end_turn_button)) end_turn->set_disabled(busy_now);
  if (Control* escape = live(g.screen_refs.combat_escape_button))
    escape->set_disabled(busy_now || !ninja_escape_allowed(g));
}

void SingleplayerCardQueue::reset() {
  ++generation;
  active_request = 0;
  executing = false;
  shared_reset();
}

void SingleplayerCardQueue::process(double) {
  Game& g = *game;
  if (is_multiplayer(g) || g.shell.current_screen != ScreenId::combat) {
    // The reset raises generation, so a drain() still waiting on a play stops when it resumes.
    if (!local_entries.empty()) reset();
    if (surface) surface->hide();
    return;
  }
  if (surface) surface->set_visible(!g.screen_refs.pause_overlay.is_valid() && !choice_pending(g));
  refresh_input();
  render_queue();
  if (executing || g.combat.combat_animating || !input_available()) return;
  // Must come before the drain, which returns at once while active_request is set.
  if (active_request != 0) retire_head();
  if (!local_entries.empty()) spawn(drain());
}

int64_t SingleplayerCardQueue::uid_for(Value& entry) {
  // Raise the counter above every uid the piles carry (a continued run brings its own); a uid
  // found twice stays with its first holder and the others are numbered afresh.
  CombatState& c = game->combat;
  std::set<int64_t> seen;
  std::vector<Value*> renumber;
  for (auto* pile : {&c.hand, &c.draw_pile, &c.discard_pile, &c.exhaust_pile}) {
    for (Value& e : *pile) {
      if (!e.is_object() || !e.contains(std::string(CARD_UID_KEY))) continue;
      const int64_t uid = card_entry_uid(e);
      if (uid <= 0) {
        e.erase(std::string(CARD_UID_KEY));
        continue;
      }
      // Piles are scanned hand first, so a card in the hand keeps its uid over a duplicate in
      // another pile.
      if (!seen.insert(uid).second) {
        renumber.push_back(&e);
        continue;
      }
      next_uid = std::max(next_uid, uid);
    }
  }
  // Numbered after the scan, when next_uid has reached the highest uid found. With 3 and 7 in the
  // hand and another 3 in the draw pile, a counter below 7 rises to 7 and the second 3 becomes 8.
  for (Value* e : renumber) (*e)[std::string(CARD_UID_KEY)] = ++next_uid;
  return MultiplayerCardQueue::uid_for(entry);
}

}  // namespace qv
