/*
 * Carries a co-op card play through request, grant, result and commit, so that one play at a time
 * holds the lock on the shared enemy. The host queues requests and grants the lock with a rising
 * order number; the owner then plays the card and repeats its result until the play is settled. A
 * commit or an unlock settles it, and members then retire the play and free the lock. Plays are
 * keyed by owner and request id, and the commit and cancel histories let the host answer repeated
 * messages with the outcome already reached. A watchdog recovers lost messages and stalled locks.
 */
#include "online/coop_card_transactions.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <type_traits>

#include "combat/combat_outcome.h"
#include "combat/combat_page.h"
#include "combat/enemy_party.h"
#include "combat/resources.h"
#include "combat/shared_enemy_state.h"
#include "combat_screen/card_flights.h"
#include "combat_screen/card_queues.h"
#include "combat_screen/hand_fan.h"
#include "combat_screen/ink_card_button.h"
#include "combat_screen/multiplayer_card_queue.h"
#include "core/log.h"
#include "core/text_format.h"
#include "game/game.h"
#include "game/presentation.h"
#include "online/coop_rounds.h"
#include "online/steam_multiplayer_service.h"
#include "online/wire_encoding.h"
#include "platform/animations.h"
#include "platform/clock.h"
#include "platform/controls/label.h"
#include "platform/scene_tree.h"
#include "platform/timer.h"
#include "platform/tween.h"

namespace qv {

namespace {

// --- The queue's operations ------------------------------------------------------------------

// The game's co-op queue calls its own operations; a queue without one of them is a build
// mismatch, reported once.
void report_missing_queue_operation(const char* name) {
  static std::map<std::string, bool> reported;
  // Indexing inserts false for a new name, so the first call falls through to the warning and
  // later ones return here.
  if (reported[name]) return;
  reported[name] = true;
  log_warning("co-op: the card-play queue has no '{}'; the card protocol skips it", name);
}

// The check happens at compile time. It has to sit in a template, where a branch naming an absent
// member is discarded instead of failing the build.
template <class Q>
void call_enqueue(Q* q, int64_t index, NodeHandle node) {
  if constexpr (requires { q->enqueue(index, node); }) {
    // A coroutine version is handed to spawn, so the caller goes on without waiting for it; a
    // plain version runs to its end here.
    if constexpr (std::is_same_v<decltype(q->enqueue(index, node)), Task<void>>) {
      spawn(q->enqueue(index, node));
    } else {
      q->enqueue(index, node);
    }
  } else {
    report_missing_queue_operation("enqueue");
  }
}

template <class Q>
void call_select_head_if_idle(Q* q) {
  if constexpr (requires { q->select_head_if_idle(); }) {
    q->select_head_if_idle();
  } else {
    report_missing_queue_operation("select_head_if_idle");
  }
}

template <class Q>
Value call_prepare_grant(Q* q, const Value& grant) {
  if constexpr (requires { q->prepare_grant(grant); }) {
    return Value(q->prepare_grant(grant));
  } else {
    report_missing_queue_operation("prepare_grant");
    // The unchanged grant keeps the protocol going, because an empty one would make the accepting
    // side stop.
    return grant;
  }
}

template <class Q>
void call_execute(Q* q, int64_t request_id) {
  if constexpr (requires { q->execute(request_id); }) {
    if constexpr (std::is_same_v<decltype(q->execute(request_id)), Task<void>>) {
      spawn(q->execute(request_id));
    } else {
      q->execute(request_id);
    }
  } else {
    report_missing_queue_operation("execute");
  }
}

template <class Q>
void call_retire(Q* q, int64_t owner_id, int64_t request_id) {
  if constexpr (requires { q->retire(owner_id, request_id); }) {
    q->retire(owner_id, request_id);
  } else {
    report_missing_queue_operation("retire");
  }
}

template <class Q>
void call_observe_grant(Q* q, const Value& grant) {
  if constexpr (requires { q->observe_grant(grant); }) {
    q->observe_grant(grant);
  } else {
    report_missing_queue_operation("observe_grant");
  }
}

// Returns a reference to the stored pointer, so the setter can assign through it while readers
// test it for null.
CoopCardQueueCalls*& installed_queue_calls() {
  static CoopCardQueueCalls* calls = nullptr;
  return calls;
}

CoopCardQueueCalls& queue_calls() {
  return coop_card_queue_calls();
}

// --- Reading peers' records --------------------------------------------------------------------

int64_t bounded(const Value& rec, std::string_view key, int64_t def) {
  // Clamping on both sides keeps a peer's number within the wire range before it is compared or
  // used in arithmetic. The default goes through the same clamp.
  return std::clamp<int64_t>(wire_int(rec, key, def), -MULTIPLAYER_WIRE_INT_BOUND,
                             MULTIPLAYER_WIRE_INT_BOUND);
}

SteamId id_field(const Value& rec, std::string_view key) {
  // Zero and negative ids collapse to 0, the value that the lock fields use for no owner.
  const int64_t id = wire_int(rec, key, 0);
  return id > 0 ? id : 0;
}

// The pointer leads into the given record, so it must not be used after that record is changed or
// destroyed. A missing key and a value that is no record both give null.
const Value* dict_field(const Value& rec, std::string_view key) {
  if (!rec.is_object()) return nullptr;
  const auto it = rec.find(std::string(key));
  return it != rec.end() && it->is_object() ? &*it : nullptr;
}

// Kept payloads are reset to an empty record rather than null, so an empty record counts as
// nothing kept.
bool has_record(const Value& rec) {
  return rec.is_object() && !rec.empty();
}

// The card of a queued play as the host holds it: id and upgraded only, empty when absent.
Value card_entry_field(const Value& payload) {
  const Value* entry = dict_field(payload, "card_entry");
  if (!entry) return Value::object();
  Value out = Value::object();
  out["id"] = wire_text(*entry, "id");
  out["upgraded"] = wire_bool(*entry, "upgraded");
  return out;
}

// --- Small steps -----------------------------------------------------------------------------

int64_t now_msec() {
  return static_cast<int64_t>(ticks_msec());
}

// Room for the fields of every card message at once: a growing record copies what it holds, an
// enemy state included.
constexpr size_t CARD_MESSAGE_ROOM = 16;

// The combat id ties a message to one fight; snapshot recovery compares it before it accepts a
// kept commit.
Value card_message(const Game& g, std::string_view kind) {
  Value p = Value::object();
  p.get_ptr<Value::object_t*>()->reserve(CARD_MESSAGE_ROOM);
  p["kind"] = std::string(kind);
  p["combat_id"] = g.multiplayer.multiplayer_combat_id;
  return p;
}

std::string key_of(int64_t owner, int64_t request) {
  return multiplayer_card_transaction_key(owner, request);
}

bool committed(const Game& g, const std::string& key) {
  return g.multiplayer.multiplayer_card_commit_history.is_object() &&
         g.multiplayer.multiplayer_card_commit_history.contains(key);
}

bool cancelled(const Game& g, const std::string& key) {
  return g.multiplayer.multiplayer_cancelled_card_actions.is_object() &&
         g.multiplayer.multiplayer_cancelled_card_actions.contains(key);
}

// An owner of 0 means that no lock is held. On the host this is the lock it granted, on other
// members the one they last accepted.
bool lock_seen(const Game& g) {
  return g.multiplayer.multiplayer_host_action_owner != 0;
}

bool is_lock(const Game& g, int64_t owner, int64_t request) {
  return lock_seen(g) && g.multiplayer.multiplayer_host_action_owner == owner &&
         g.multiplayer.multiplayer_host_action_request == request;
}

// All four fields are cleared together. A start time left behind would give the next lock a false
// age, and a kept grant could be sent again for a play that has ended.
void release_lock(Game& g) {
  MultiplayerState& m = g.multiplayer;
  m.multiplayer_host_action_owner = 0;
  m.multiplayer_host_action_request = 0;
  m.multiplayer_host_action_started_msec = 0;
  m.multiplayer_host_action_grant_payload = Value::object();
}

void apply_enemy_state_of(Game& g, const Value& payload) {
  if (const Value* state = dict_field(payload, "enemy_state")) apply_shared_enemy_state(g, *state);
}

// Forgets the play in flight, which also stops its result retries, since they compare the request
// id. The executed request id is left alone, so a repeated grant for that play is still
// recognised.
void clear_local_request(Game& g) {
  MultiplayerState& m = g.multiplayer;
  m.multiplayer_current_action_request = 0;
  m.multiplayer_pending_card_index = -1;
  m.multiplayer_last_card_result_payload = Value::object();
  m.multiplayer_pending_card_record = Value::object();
  clear_multiplayer_card_feedback(g);
}

void push_progress(Game& g) {
  if (g.hooks.sync_multiplayer_progress) g.hooks.sync_multiplayer_progress(g);
}

bool on_combat(const Game& g) {
  return g.shell.current_screen == ScreenId::combat;
}

// Runs `fn` at the end of the frame while the service lives (at once without a frame loop).
void defer(Game& g, SteamMultiplayerService& s, std::function<void(Game&, SteamMultiplayerService&)> fn) {
  SceneTree* tree = s.get_tree();
  if (!tree) {
    fn(g, s);
    return;
  }
  Game* game = &g;
  // The service is held weakly and looked up again when the call runs, while the game is held by
  // plain pointer and must outlive the call.
  Ref<SteamMultiplayerService> service(&s);
  tree->call_deferred(&s, [game, service, fn = std::move(fn)] {
    if (SteamMultiplayerService* live = service.get()) fn(*game, *live);
  });
}

// After a commit or an unlock the host accepted: the next grant, then the enemy's half.
void defer_host_steps(Game& g, SteamMultiplayerService& s) {
  // The next card is granted before the enemy phase is tried. Both steps test the host role, the
  // screen and the enemy's HP when they run, because these can change between the request and the
  // end of the frame.
  defer(g, s, [](Game& game, SteamMultiplayerService& svc) {
    if (!svc.is_host() || !on_combat(game) || game.combat.enemy_hp <= 0) return;
    host_grant_next_multiplayer_card_action(game, svc);
  });
  defer(g, s, [](Game& game, SteamMultiplayerService& svc) {
    if (!svc.is_host() || !on_combat(game) || game.combat.enemy_hp <= 0) return;
    host_try_begin_multiplayer_enemy_phase(game, svc);
  });
}

// Captures the enemy as the sender holds it now, so members that release this lock also take over
// that state.
Value unlock_message(Game& g, int64_t owner, int64_t request) {
  Value p = card_message(g, "card_unlock");
  p["owner_id"] = owner;
  p["request_id"] = request;
  p["enemy_state"] = capture_shared_enemy_state(g);
  return p;
}

// Asks the host about the lock this member sees. The answer is the grant again if the lock still
// stands, the commit if the play finished, or an unlock otherwise.
void send_state_request(Game& g, SteamMultiplayerService& s) {
  const MultiplayerState& m = g.multiplayer;
  Value p = card_message(g, "card_state_request");
  p["owner_id"] = m.multiplayer_host_action_owner;
  p["request_id"] = m.multiplayer_host_action_request;
  s.broadcast_game_message(p);
}

// Room for a fight's commits at once: a growing history copies every commit it holds.
constexpr size_t COMMIT_HISTORY_ROOM = 64;

// The commit history's entry for a transaction key (a new one is empty).
Value& commit_history_entry(MultiplayerState& m, const std::string& key) {
  if (!m.multiplayer_card_commit_history.is_object()) m.multiplayer_card_commit_history = Value::object();
  auto& entries = *m.multiplayer_card_commit_history.get_ptr<Value::object_t*>();
  if (entries.capacity() < COMMIT_HISTORY_ROOM) entries.reserve(COMMIT_HISTORY_ROOM);
  // Callers assign through this reference at once, since a later insertion may move the entries.
  return m.multiplayer_card_commit_history[key];
}

// Keeps a commit this member accepted as the host would have kept it, so a new host can answer
// late requests and results from it.
void keep_commit(Game& g, const std::string& key, const Value& commit) {
  MultiplayerState& m = g.multiplayer;
  commit_history_entry(m, key) = commit;
  const Value& last = m.multiplayer_last_card_commit_payload;
  // The latest commit moves only forward: with order 7 kept, a late commit of order 5 enters the
  // history but does not replace it. Equal orders do replace.
  if (!has_record(last) || bounded(commit, "action_order", 0) >= bounded(last, "action_order", 0))
    m.multiplayer_last_card_commit_payload = commit;
}

// The combat ends on every member once a commit leaves the enemy at 0 HP.
void end_combat_after_commit(Game& g) {
  CombatState& c = g.combat;
  MultiplayerState& m = g.multiplayer;
  m.multiplayer_local_turn_ready = false;
  // The order of the two tests matters. With the flag set, a player at 0 HP gets the losing
  // ending; without it, the same player is lifted to 1 HP and shares the victory. A player at 12
  // HP who was marked defeated keeps the 12 and loses the mark.
  if (g.run.player_hp <= 0 && c.priest_faith_active) {
    m.multiplayer_player_defeated = true;
    c.combat_animating = false;
    render_ending(g, false);
    return;
  }
  if (g.run.player_hp <= 0 || m.multiplayer_player_defeated) {
    g.run.player_hp = std::max<int64_t>(g.run.player_hp, 1);
    m.multiplayer_player_defeated = false;
  }
  c.combat_animating = false;
  combat_victory(g);
}

// One counter per game. Each new retry loop raises it, and an older loop that wakes to a different
// number ends, so two loops do not go on sending side by side.
std::map<const Game*, uint64_t>& result_retry_generations() {
  static std::map<const Game*, uint64_t> map;
  return map;
}

Task<void> retry_card_result(Game& g, Ref<SteamMultiplayerService> service, int64_t request_id,
                             uint64_t generation) {
  for (int i = 0; i < MULTIPLAYER_CARD_RESULT_RETRIES; ++i) {
    SteamMultiplayerService* s = service.get();
    SceneTree* tree = s ? s->get_tree() : nullptr;
    if (!tree) co_return;
    TimerOptions opts;
    opts.kind = TimeKind::real;
    opts.owner = s;
    if (co_await tree->create_timer(MULTIPLAYER_MESSAGE_RETRY_SECONDS, opts)->wait() != WaitResult::done)
      co_return;
    // The service may have gone during the wait, so it is looked up again before use.
    s = service.get();
    if (!s || result_retry_generations()[&g] != generation) co_return;
    const MultiplayerState& m = g.multiplayer;
    // A commit or an unlock clears the request, which ends the loop here. A newer play changes the
    // id and ends it as well.
    if (!on_combat(g) || m.multiplayer_current_action_request != request_id ||
        m.multiplayer_pending_card_index == -1)
      co_return;
    if (has_record(m.multiplayer_last_card_result_payload))
      s->broadcast_game_message(m.multiplayer_last_card_result_payload);
  }
}

void start_result_retry(Game& g, SteamMultiplayerService& s, int64_t request_id) {
  spawn(retry_multiplayer_card_result(g, s, request_id));
}

}  // namespace

// --- The queue's operations (default: the game's own co-op queue) ------------------------------

void CoopCardQueueCalls::enqueue(Game& g, int64_t hand_index, NodeHandle card_node) {
  if (MultiplayerCardQueue* q = ensure_card_queue(g)) call_enqueue(q, hand_index, card_node);
}
void CoopCardQueueCalls::select_head_if_idle(Game& g) {
  if (MultiplayerCardQueue* q = ensure_card_queue(g)) call_select_head_if_idle(q);
}
// Without a queue the grant passes through unchanged, whereas the other operations simply do
// nothing.
Value CoopCardQueueCalls::prepare_grant(Game& g, const Value& grant) {
  if (MultiplayerCardQueue* q = ensure_card_queue(g)) return call_prepare_grant(q, grant);
  return grant;
}
void CoopCardQueueCalls::execute(Game& g, int64_t request_id) {
  if (MultiplayerCardQueue* q = ensure_card_queue(g)) call_execute(q, request_id);
}
void CoopCardQueueCalls::retire(Game& g, int64_t owner_id, int64_t request_id) {
  if (MultiplayerCardQueue* q = ensure_card_queue(g)) call_retire(q, owner_id, request_id);
}
void CoopCardQueueCalls::observe_grant(Game& g, const Value& grant) {
  if (MultiplayerCardQueue* q = ensure_card_queue(g)) call_observe_grant(q, grant);
}

CoopCardQueueCalls& coop_card_queue_calls() {
  static CoopCardQueueCalls fallback;
  CoopCardQueueCalls* calls = installed_queue_calls();
  return calls ? *calls : fallback;
}

// The pointer is not owned, so the installed object must outlive its use. Null brings back the
// built-in queue calls.
void set_coop_card_queue_calls(CoopCardQueueCalls* calls) {
  installed_queue_calls() = calls;
}

double multiplayer_card_feedback_seconds(bool host, int64_t latency_ms) {
  // The flight lasts about as long as the grant is expected to take: 250 ms of latency gives 0.25
  // seconds before the limits apply. The host and an unknown latency get the minimum.
  if (host || latency_ms <= 0) return MULTIPLAYER_FEEDBACK_MIN_SECONDS;
  return std::clamp(static_cast<double>(latency_ms) / 1000.0, MULTIPLAYER_FEEDBACK_MIN_SECONDS,
                    MULTIPLAYER_FEEDBACK_MAX_SECONDS);
}

// --- The owner ---------------------------------------------------------------------------------

void request_multiplayer_card_play(Game& g, SteamMultiplayerService&, int64_t hand_index,
                                   NodeHandle card_node) {
  queue_calls().enqueue(g, hand_index, card_node);
}

// Shows the card as played before the host has answered. It changes the display and the feedback
// fields, not the combat's energy, so a refused play has no energy to give back here.
void begin_multiplayer_card_feedback(Game& g, SteamMultiplayerService& s, NodeHandle card_node,
                                     const Value& card, int64_t cost) {
  MultiplayerState& m = g.multiplayer;
  clear_multiplayer_card_feedback(g);
  g.screens.multiplayer_pending_card_node =
      Ref<Control>(dynamic_cast<Control*>(node_registry::resolve(card_node)));
  // Set after the clearing call above, which resets both fields; the other order would lose them.
  m.multiplayer_pending_card_feedback_request = m.multiplayer_current_action_request;
  m.multiplayer_pending_card_feedback = true;
  play_card_sfx(g, "play");

  // The energy shown already counts the waiting card.
  const std::string energy = format_text(
      "%d / %d",
      {std::max<int64_t>(0, g.combat.player_energy - std::max<int64_t>(0, cost)), player_energy_cap(g)});
  // Finds the displays by their marker and rewrites the labels beneath them. With 3 energy and a
  // cost of 2 the label starts with 1; a negative cost counts as 0 and the shown energy does not
  // fall below 0.
  if (Control* root = g.nodes.root.get()) {
    root->walk_pre_order([&](Node* n) {
      if (n->is_queued_for_deletion() || !n->has_meta("energy_display")) return;
      n->walk_pre_order([&](Node* child) {
        if (auto* label = child->as<Label>()) label->set_text(energy);
      });
    });
  }

  auto* widget = dynamic_cast<Control*>(node_registry::resolve(card_node));
  // Without animations the feedback fields and the energy text still stand; only the flight is
  // skipped.
  if (!animations_available() || !widget || widget->is_queued_for_deletion()) return;
  if (auto* button = dynamic_cast<InkCardButton*>(widget)) button->prepare_for_combat_animation();
  // The flying card stops taking mouse input, so it cannot be clicked or grabbed on its way.
  widget->set_mouse_filter(MouseFilter::ignore);
  widget->set_z_index(MULTIPLAYER_FEEDBACK_DRAW_ORDER);
  // The destination is where the card's centre should land, so half its size is taken off to get
  // its corner.
  const Vec2 destination = card_effect_destination(g, card) - widget->get_size() * 0.5f;
  const double seconds = multiplayer_card_feedback_seconds(s.is_host(), s.primary_latency_ms());
  g.screens.multiplayer_pending_card_feedback_tween = tween_card_motion(
      g, *widget, destination, MULTIPLAYER_FEEDBACK_SCALE, 0, seconds, MULTIPLAYER_FEEDBACK_LIFT, true);
}

Task<WaitResult> finish_multiplayer_card_feedback(Game& g, SteamMultiplayerService&, NodeHandle card_node,
                                                  const Value& card) {
  // The early flight is stopped first, so that it and the real animation do not both move the same
  // widget.
  if (auto& tween = g.screens.multiplayer_pending_card_feedback_tween; tween && tween->is_valid())
    tween->kill();
  co_return co_await g.presentation->animate_card_to_target(g, card_node, card);
}

// Can be called with nothing pending: an absent or ended tween is skipped and the fields return to
// their idle values. It leaves the request itself alone, so the play can still wait for its
// commit.
void clear_multiplayer_card_feedback(Game& g) {
  MultiplayerState& m = g.multiplayer;
  if (auto& tween = g.screens.multiplayer_pending_card_feedback_tween; tween && tween->is_valid())
    tween->kill();
  g.screens.multiplayer_pending_card_feedback_tween.reset();
  g.screens.multiplayer_pending_card_node = Ref<Control>();
  m.multiplayer_pending_card_feedback = false;
  m.multiplayer_pending_card_feedback_request = 0;
}

// Ends the owner's part of a play by sending its result. The active flag is cleared first, so a
// second call for the same play returns without sending another result.
void finish_multiplayer_card_action(Game& g, SteamMultiplayerService& s) {
  MultiplayerState& m = g.multiplayer;
  if (!m.multiplayer_card_action_active) return;
  m.multiplayer_card_action_active = false;
  clear_multiplayer_card_feedback(g);
  // Input stays locked after the card has run, because the play is not settled until its commit or
  // unlock arrives.
  g.combat.combat_animating = true;
  g.presentation->lock_combat_input(g);
  // Decided before the progress push and the result, so both go out with the new defeat state in
  // place.
  m.multiplayer_player_defeated = g.run.player_hp <= 0;
  push_progress(g);

  Value result = card_message(g, "card_result");
  result["request_id"] = m.multiplayer_current_action_request;
  result["enemy_state"] = capture_shared_enemy_state(g);
  result["owner_defeated"] = m.multiplayer_player_defeated;
  result["card_id"] = get_string(m.multiplayer_pending_card_record, "card_id");
  result["card_name"] = get_string(m.multiplayer_pending_card_record, "card_name");
  result["card_upgraded"] = get_bool(m.multiplayer_pending_card_record, "card_upgraded");
  // Kept because the retry loop, the resend and a repeated grant all send this same record instead
  // of building a new one from later state.
  m.multiplayer_last_card_result_payload = result;
  // Read before the broadcast, so the retry follows this play even if the current request changes
  // meanwhile.
  const int64_t request = m.multiplayer_current_action_request;
  s.broadcast_game_message(result);
  start_result_retry(g, s, request);
}

Task<void> retry_multiplayer_card_result(Game& g, SteamMultiplayerService& s, int64_t request_id) {
  // Raising the counter before the first wait retires any loop already running for this game.
  const uint64_t generation = ++result_retry_generations()[&g];
  co_await retry_card_result(g, Ref<SteamMultiplayerService>(&s), request_id, generation);
}

void resend_multiplayer_card_requests(Game& g, SteamMultiplayerService& s) {
  const MultiplayerState& m = g.multiplayer;
  // A kept result together with a live request means that the card has been played but not yet
  // settled; in any other state there is nothing to send.
  if (m.multiplayer_current_action_request == 0 || !has_record(m.multiplayer_last_card_result_payload))
    return;
  s.broadcast_game_message(m.multiplayer_last_card_result_payload);
  start_result_retry(g, s, m.multiplayer_current_action_request);
}

// --- The host ----------------------------------------------------------------------------------

bool multiplayer_queue_dependency_finished(const Game& g, const Value& request) {
  const int64_t after = bounded(request, "after_request", 0);
  // A play without a predecessor is free to go. Request 8 that names 7 waits until 7 of the same
  // owner is committed or cancelled, so a cancelled card does not block those behind it.
  if (after <= 0) return true;
  const std::string key = key_of(id_field(request, "owner_id"), after);
  return committed(g, key) || cancelled(g, key);
}

void host_grant_multiplayer_card_action(Game& g, SteamMultiplayerService& s, const Value& request) {
  MultiplayerState& m = g.multiplayer;
  // Above every order already seen, so a host that took over mid-combat is never taken as stale.
  const int64_t order = std::min(std::max(m.multiplayer_host_card_order, m.multiplayer_latest_card_order),
                                 MULTIPLAYER_WIRE_INT_BOUND - 1) +
                        1;
  // With 4 as this host's last order and 6 seen from another host, the new order is 7. The cap one
  // below the wire bound leaves room for the added 1.
  m.multiplayer_host_card_order = order;
  m.multiplayer_host_action_owner = id_field(request, "owner_id");
  m.multiplayer_host_action_request = bounded(request, "request_id", 0);
  m.multiplayer_host_action_started_msec = now_msec();

  Value grant = card_message(g, "card_lock_grant");
  grant["action_order"] = order;
  grant["owner_id"] = m.multiplayer_host_action_owner;
  grant["request_id"] = m.multiplayer_host_action_request;
  grant["hand_index"] = bounded(request, "hand_index", 0);
  grant["card_entry"] = card_entry_field(request);
  grant["play_cost"] = bounded(request, "play_cost", 0);
  grant["enemy_state"] = capture_shared_enemy_state(g);
  // Names the last committed play, so a member that missed that commit can close its old lock when
  // it receives this grant.
  if (const Value& last = m.multiplayer_last_card_commit_payload; has_record(last)) {
    Value previous = Value::object();
    previous["owner_id"] = id_field(last, "owner_id");
    previous["request_id"] = bounded(last, "request_id", 0);
    previous["card_id"] = wire_text(last, "card_id");
    previous["card_name"] = wire_text(last, "card_name");
    previous["card_upgraded"] = wire_bool(last, "card_upgraded");
    grant["previous_action"] = previous;
  }
  // Kept for answering a repeated request or a state request, and as the source of the order
  // number in the commit.
  m.multiplayer_host_action_grant_payload = grant;
  s.broadcast_game_message(grant);
}

// Cleans the queue, then grants the first request that is ready, and returns whether it granted
// one. It refuses while a lock is held or the enemy round is resolving, which keeps plays from
// overlapping.
bool host_grant_next_multiplayer_card_action(Game& g, SteamMultiplayerService& s) {
  MultiplayerState& m = g.multiplayer;
  if (!s.is_host() || lock_seen(g) || m.multiplayer_resolving_enemy_round) return false;
  if (!m.multiplayer_host_action_queue.is_array()) m.multiplayer_host_action_queue = Value::array();
  Value& queue = m.multiplayer_host_action_queue;
  // Walks backwards, so erasing an entry does not shift those still to be visited. Entries of
  // departed members and of plays already settled are removed.
  for (size_t i = queue.size(); i-- > 0;) {
    const Value& r = queue[i];
    const SteamId owner = id_field(r, "owner_id");
    const std::string key = key_of(owner, bounded(r, "request_id", 0));
    if (!r.is_object() || !s.has_member(owner) || committed(g, key) || cancelled(g, key))
      queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (size_t i = 0; i < queue.size(); ++i) {
    // A blocked request is passed over but keeps its place, so another member's ready card can go
    // ahead of it.
    if (!multiplayer_queue_dependency_finished(g, queue[i])) continue;
    // A copy, because the erase on the next line would leave a reference pointing at the wrong
    // entry or past the end.
    const Value request = queue[i];
    queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
    host_grant_multiplayer_card_action(g, s, request);
    return true;
  }
  return false;
}

void host_queue_multiplayer_card_action(Game& g, SteamMultiplayerService& s, SteamId sender,
                                        const Value& payload) {
  MultiplayerState& m = g.multiplayer;
  if (!payload.is_object() || sender <= 0) return;
  // The host answers nothing while it syncs its own start, after the sender ended its turn, or in
  // the enemy's round: the sender's queue keeps asking.
  if (m.multiplayer_combat_syncing || m.multiplayer_resolving_enemy_round) return;
  if (m.multiplayer_turn_ready_states.is_object() &&
      m.multiplayer_turn_ready_states.contains(std::to_string(sender)))
    return;
  const int64_t request = bounded(payload, "request_id", 0);
  const int64_t hand_index = bounded(payload, "hand_index", -1);
  if (request <= 0 || hand_index < 0) return;

  const std::string key = key_of(sender, request);
  // A repeated request is answered by how far its play has come: the commit if it finished, the
  // unlock if it was cancelled, the grant if it holds the lock. None of these queues the card a
  // second time.
  if (committed(g, key)) {
    const Value commit = m.multiplayer_card_commit_history[key];
    s.publish_card_commit_snapshot(commit);
    s.broadcast_game_message(commit);
    return;
  }
  if (cancelled(g, key)) {
    s.broadcast_game_message(Value(m.multiplayer_cancelled_card_actions[key]));
    return;
  }
  if (is_lock(g, sender, request)) {
    if (has_record(m.multiplayer_host_action_grant_payload))
      s.broadcast_game_message(Value(m.multiplayer_host_action_grant_payload));
    return;
  }

  // The queued record is built field by field from checked values, and its owner is the sender of
  // the message, not an id claimed in the payload.
  Value r = Value::object();
  r["owner_id"] = sender;
  r["request_id"] = request;
  r["hand_index"] = hand_index;
  r["card_entry"] = card_entry_field(payload);
  r["play_cost"] = bounded(payload, "play_cost", 0);
  r["after_request"] = std::max<int64_t>(0, bounded(payload, "after_request", 0));

  if (!m.multiplayer_host_action_queue.is_array()) m.multiplayer_host_action_queue = Value::array();
  Value& queue = m.multiplayer_host_action_queue;
  auto held = std::find_if(queue.begin(), queue.end(), [&](const Value& q) {
    return id_field(q, "owner_id") == sender && bounded(q, "request_id", 0) == request;
  });
  if (held != queue.end()) {
    // A request names only a predecessor still queued on its owner, so its dependency only ever
    // falls to none (the predecessor ended where this host could not see it).
    if (r["after_request"].get<int64_t>() == 0) (*held)["after_request"] = 0;
    if (!lock_seen(g) && multiplayer_queue_dependency_finished(g, *held)) {
      // Copied before the erase, since the grant needs the record after its queue entry is gone.
      const Value take = *held;
      queue.erase(held);
      host_grant_multiplayer_card_action(g, s, take);
    }
    return;
  }
  // With no lock held, a ready request is granted without entering the queue. Otherwise it goes to
  // the end, which keeps the order of arrival.
  if (!lock_seen(g) && multiplayer_queue_dependency_finished(g, r)) {
    host_grant_multiplayer_card_action(g, s, r);
    return;
  }
  queue.push_back(std::move(r));
}

// Turns the lock holder's result into the commit for all members. The lock is not released here;
// that happens when the commit is accepted.
void host_accept_multiplayer_card_result(Game& g, SteamMultiplayerService& s, SteamId sender,
                                         const Value& payload) {
  MultiplayerState& m = g.multiplayer;
  if (!payload.is_object()) return;
  const int64_t request = bounded(payload, "request_id", 0);
  if (request <= 0) return;
  const std::string key = key_of(sender, request);
  if (is_lock(g, sender, request)) {
    const Value* state = dict_field(payload, "enemy_state");
    // A result without an enemy state cannot become a commit, so the lock stays and a complete
    // result can still follow.
    if (!state) return;
    // The order comes from the kept grant rather than from the sender, so the commit carries the
    // number its grant had.
    Value commit = card_message(g, "card_commit");
    commit["action_order"] =
        std::max<int64_t>(0, bounded(m.multiplayer_host_action_grant_payload, "action_order", 0));
    commit["owner_id"] = sender;
    commit["request_id"] = request;
    commit["enemy_state"] = *state;
    commit["owner_defeated"] = wire_bool(payload, "owner_defeated");
    commit["card_id"] = wire_text(payload, "card_id");
    commit["card_name"] = wire_text(payload, "card_name");
    commit["card_upgraded"] = wire_bool(payload, "card_upgraded");
    // Stored before it is sent, so a repeated result or request can be answered with the same
    // commit.
    m.multiplayer_last_card_commit_payload = commit;
    commit_history_entry(m, key) = commit;
    // The published snapshot is a second route: a member that misses the broadcast can pick the
    // commit up from its watchdog.
    s.publish_card_commit_snapshot(commit);
    s.broadcast_game_message(commit);
    return;
  }
  // The lock has moved on but this play is in the history, so the owner's retry gets its commit
  // again. A result that is neither locked nor committed gets no answer.
  if (committed(g, key)) {
    const Value commit = m.multiplayer_card_commit_history[key];
    s.publish_card_commit_snapshot(commit);
    s.broadcast_game_message(commit);
  }
}

// Keeps a long card from looking stalled. The host restarts its own clock for the lock, then tells
// the other members to restart theirs; a heartbeat from anyone but the lock holder is ignored.
void host_answer_multiplayer_card_heartbeat(Game& g, SteamMultiplayerService& s, SteamId sender,
                                            const Value& payload) {
  MultiplayerState& m = g.multiplayer;
  const int64_t request = bounded(payload, "request_id", 0);
  if (request <= 0 || !is_lock(g, sender, request)) return;
  m.multiplayer_host_action_started_msec = now_msec();
  Value wait = card_message(g, "card_action_wait");
  wait["owner_id"] = sender;
  wait["request_id"] = request;
  s.broadcast_game_message(wait);
}

void accept_multiplayer_card_action_wait(Game& g, SteamMultiplayerService&, const Value& payload) {
  const int64_t owner = id_field(payload, "owner_id");
  const int64_t request = bounded(payload, "request_id", 0);
  // A wait notice for another lock must not extend the one held here, so owner and request both
  // have to match.
  if (owner <= 0 || request <= 0 || !is_lock(g, owner, request)) return;
  g.multiplayer.multiplayer_host_action_started_msec = now_msec();
}

void host_cancel_multiplayer_card_action(Game& g, SteamMultiplayerService& s, SteamId sender,
                                         const Value& payload) {
  MultiplayerState& m = g.multiplayer;
  const int64_t request = bounded(payload, "request_id", 0);
  if (request <= 0 || !s.has_member(sender)) return;
  const std::string key = key_of(sender, request);
  // A commit outranks a cancel: once the enemy has taken the card's effect, the late cancel is
  // answered with the commit.
  if (committed(g, key)) {
    s.broadcast_game_message(Value(m.multiplayer_card_commit_history[key]));
    return;
  }
  if (m.multiplayer_host_action_queue.is_array()) {
    Value& queue = m.multiplayer_host_action_queue;
    for (size_t i = queue.size(); i-- > 0;) {
      if (id_field(queue[i], "owner_id") == sender && bounded(queue[i], "request_id", 0) == request)
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // Sent whether the play was queued or held the lock. The cancel history is written when the
  // unlock is accepted, not here.
  s.broadcast_game_message(unlock_message(g, sender, request));
  // Put off to the end of the frame so that the unlock can be handled first; if a lock is still
  // held by then, the grant call does nothing.
  defer(g, s, [](Game& game, SteamMultiplayerService& svc) {
    if (svc.is_host() && on_combat(game) && game.combat.enemy_hp > 0)
      host_grant_next_multiplayer_card_action(game, svc);
  });
}

void host_answer_multiplayer_card_state_request(Game& g, SteamMultiplayerService& s, const Value& payload) {
  MultiplayerState& m = g.multiplayer;
  const SteamId owner = id_field(payload, "owner_id");
  const int64_t request = bounded(payload, "request_id", 0);
  if (owner <= 0 || request <= 0) return;
  // The order of the answers matters: a standing lock is confirmed with its grant, a finished play
  // with its commit, and what is left is released with an unlock.
  if (is_lock(g, owner, request) && has_record(m.multiplayer_host_action_grant_payload)) {
    s.broadcast_game_message(Value(m.multiplayer_host_action_grant_payload));
    return;
  }
  const std::string key = key_of(owner, request);
  if (committed(g, key)) {
    s.broadcast_game_message(Value(m.multiplayer_card_commit_history[key]));
    return;
  }
  s.broadcast_game_message(unlock_message(g, owner, request));
}

// --- Every member ------------------------------------------------------------------------------

void accept_multiplayer_card_grant(Game& g, SteamMultiplayerService& s, const Value& payload) {
  MultiplayerState& m = g.multiplayer;
  if (!payload.is_object()) return;
  const int64_t order = bounded(payload, "action_order", 0);
  // With 7 as the latest order, a grant of 6 is stale and dropped, while 7 again is a repeat and
  // goes on. An order of 0 skips this test.
  if (order > 0 && order < m.multiplayer_latest_card_order) return;
  const SteamId owner = id_field(payload, "owner_id");
  const int64_t request = bounded(payload, "request_id", 0);
  if (owner <= 0 || request <= 0 || !s.has_member(owner)) return;
  const std::string key = key_of(owner, request);
  // A play already logged or cancelled is over, and a late copy of its grant must not bring the
  // lock back.
  if (m.multiplayer_logged_card_actions.contains(key) || cancelled(g, key)) return;

  const SteamId local = s.local_steam_id();
  const bool own = owner == local;
  // The card has already been started for this request, so it is not played twice. If its result
  // exists it is sent again, since the repeated grant suggests that it did not arrive; otherwise
  // the card is still running.
  if (own && m.multiplayer_executed_action_request == request) {
    if (has_record(m.multiplayer_last_card_result_payload))
      s.broadcast_game_message(Value(m.multiplayer_last_card_result_payload));
    return;
  }
  Value grant = payload;
  if (own) {
    grant = queue_calls().prepare_grant(g, payload);
    if (!has_record(grant)) return;  // the card left the hand: the queue cancelled it
    // The grant no longer fits the card this member is waiting on. Cancelling tells the host to
    // release the lock rather than wait for a play that will not come.
    if (request != m.multiplayer_current_action_request ||
        bounded(grant, "hand_index", -1) != m.multiplayer_pending_card_index) {
      Value cancel = card_message(g, "card_lock_cancel");
      cancel["request_id"] = request;
      s.broadcast_game_message(cancel);
      return;
    }
  }

  // A grant that follows a lock whose commit this member missed ends that lock first.
  const int64_t seen_owner = m.multiplayer_host_action_owner;
  const int64_t seen_request = m.multiplayer_host_action_request;
  const bool other_lock = seen_owner != 0 && !(seen_owner == owner && seen_request == request);
  const bool seen_is_own_flight = seen_owner == local &&
                                  seen_request == m.multiplayer_current_action_request &&
                                  m.multiplayer_current_action_request != 0;
  if (other_lock) {
    const Value* previous = dict_field(payload, "previous_action");
    const bool names_lock = previous && id_field(*previous, "owner_id") == seen_owner &&
                            bounded(*previous, "request_id", 0) == seen_request;
    // The second sign that the old lock has ended: this member had sent its result, and the host
    // has since granted a higher order. The first sign is a grant that names the old lock as its
    // previous action.
    const bool own_result_kept = seen_is_own_flight && has_record(m.multiplayer_last_card_result_payload) &&
                                 order > m.multiplayer_latest_card_order;
    if (names_lock || own_result_kept) {
      const Value& card = names_lock ? *previous : m.multiplayer_last_card_result_payload;
      Value commit = card_message(g, "card_commit");
      commit["action_order"] = 0;
      commit["owner_id"] = seen_owner;
      commit["request_id"] = seen_request;
      commit["enemy_state"] = dict_field(payload, "enemy_state") ? payload["enemy_state"] : Value::object();
      commit["owner_defeated"] = false;
      commit["card_id"] = wire_text(card, "card_id");
      commit["card_name"] = wire_text(card, "card_name");
      commit["card_upgraded"] = wire_bool(card, "card_upgraded");
      apply_enemy_state_of(g, payload);
      record_multiplayer_card_action(g, commit);
      const std::string seen_key = key_of(seen_owner, seen_request);
      if (!committed(g, seen_key)) keep_commit(g, seen_key, commit);
      queue_calls().retire(g, seen_owner, seen_request);
      if (seen_is_own_flight) clear_local_request(g);
      release_lock(g);
    }
  }
  if (lock_seen(g) && !is_lock(g, owner, request)) {
    // A different lock is still held. The grant may replace it if it is for this member's own
    // current request, or if its order is newer and the held lock is not this member's own play;
    // otherwise it is ignored.
    const bool for_own_flight = own && request == m.multiplayer_current_action_request;
    const bool newer_over_other =
        order > m.multiplayer_latest_card_order &&
        !(m.multiplayer_host_action_owner == local &&
          m.multiplayer_host_action_request == m.multiplayer_current_action_request);
    if (!for_own_flight && !newer_over_other) return;
  }

  m.multiplayer_latest_card_order = std::max(m.multiplayer_latest_card_order, order);
  apply_enemy_state_of(g, payload);
  g.combat.combat_animating = true;
  g.presentation->lock_combat_input(g);
  // Worked out before the lock fields are overwritten. A repeated grant for the same lock is not
  // fresh, so its clock keeps running and the lock can still time out.
  const bool fresh = !is_lock(g, owner, request);
  m.multiplayer_host_action_owner = owner;
  m.multiplayer_host_action_request = request;
  // Keeps the host's payload, not the version adjusted for the local hand, because this record is
  // what a host sends out again.
  m.multiplayer_host_action_grant_payload = payload;
  queue_calls().observe_grant(g, grant);
  if (fresh || m.multiplayer_host_action_started_msec == 0)
    m.multiplayer_host_action_started_msec = now_msec();

  if (!own || request != m.multiplayer_current_action_request) return;
  // Marked before the card runs, so a grant repeated during the play is caught by the executed
  // check above.
  m.multiplayer_executed_action_request = request;
  m.multiplayer_card_action_active = true;
  const int64_t index = m.multiplayer_pending_card_index;
  // With no such card in the hand there is nothing to execute, but a result is still sent, so the
  // lock ends through a commit instead of a timeout.
  if (index < 0 || index >= static_cast<int64_t>(g.combat.hand.size())) {
    finish_multiplayer_card_action(g, s);
    return;
  }
  g.combat.combat_animating = false;
  // The request id is captured by value, so the deferred call names this play even if the current
  // request changes before the end of the frame.
  defer(g, s, [request](Game& game, SteamMultiplayerService&) { queue_calls().execute(game, request); });
}

void accept_multiplayer_card_commit(Game& g, SteamMultiplayerService& s, const Value& payload) {
  MultiplayerState& m = g.multiplayer;
  if (!payload.is_object()) return;
  const SteamId owner = id_field(payload, "owner_id");
  const int64_t request = bounded(payload, "request_id", 0);
  if (owner <= 0 || request <= 0 || !s.has_member(owner)) return;
  const std::string key = key_of(owner, request);
  // Kept even when the play matches neither the lock nor the local request, as long as it carries
  // an enemy state; a member that becomes host later can then answer for it.
  if (dict_field(payload, "enemy_state")) keep_commit(g, key, payload);

  const int64_t order = bounded(payload, "action_order", 0);
  // Decides whether this commit speaks for the current lock. With 7 as the latest order, a commit
  // of 6 for the held lock is old and does not count, while one of 8 for an unknown lock does,
  // unless this member is in the middle of its own card.
  bool lock_match = is_lock(g, owner, request);
  if (lock_match && order > 0 && order < m.multiplayer_latest_card_order) {
    lock_match = false;
  } else if (!lock_match && order > m.multiplayer_latest_card_order && !m.multiplayer_card_action_active) {
    lock_match = true;  // its grant never arrived here
  }
  if (lock_match) m.multiplayer_latest_card_order = std::max(m.multiplayer_latest_card_order, order);
  const SteamId local = s.local_steam_id();
  const bool local_match = owner == local && request == m.multiplayer_current_action_request && request != 0;
  // An unrelated commit only removes its card from the queue. Its enemy state is not applied,
  // since it could be older than the one shown.
  if (!lock_match && !local_match) {
    queue_calls().retire(g, owner, request);
    return;
  }
  if (lock_match) apply_enemy_state_of(g, payload);
  record_multiplayer_card_action(g, payload);
  queue_calls().retire(g, owner, request);
  if (local_match) clear_local_request(g);
  // Runs after the local request is cleared, because the queue can move on to its next card only
  // once this member is idle.
  queue_calls().select_head_if_idle(g);
  // These steps wait for the end of the frame, by which time the release below has freed the lock
  // that they test.
  if (s.is_host() && lock_match) defer_host_steps(g, s);
  if (lock_match) {
    release_lock(g);
    m.multiplayer_sync_status.clear();
  }

  CombatState& c = g.combat;
  if (c.enemy_hp <= 0) {
    end_combat_after_commit(g);
    return;
  }
  // Input opens only if nothing else holds it: no request in flight, no ended turn, no defeat and
  // no lock.
  c.combat_animating = m.multiplayer_current_action_request != 0 || m.multiplayer_local_turn_ready ||
                       m.multiplayer_player_defeated || lock_seen(g);
  push_progress(g);
  render_combat(g);
  // A defeated member has no more cards to play, so its turn is ended for it. The ready flag is
  // tested again in the deferred call, which avoids submitting twice.
  if (m.multiplayer_player_defeated && !m.multiplayer_local_turn_ready) {
    defer(g, s, [](Game& game, SteamMultiplayerService& svc) {
      if (on_combat(game) && !game.multiplayer.multiplayer_local_turn_ready)
        spawn(submit_multiplayer_turn_ready(game, svc));
    });
  }
}

void accept_multiplayer_card_unlock(Game& g, SteamMultiplayerService& s, const Value& payload) {
  MultiplayerState& m = g.multiplayer;
  if (!payload.is_object()) return;
  const SteamId owner = id_field(payload, "owner_id");
  const int64_t request = bounded(payload, "request_id", 0);
  if (owner <= 0 || request <= 0 || !s.has_member(owner)) return;
  const std::string key = key_of(owner, request);
  // A play already logged as done cannot be undone by a late unlock.
  if (m.multiplayer_logged_card_actions.contains(key)) return;
  if (!m.multiplayer_cancelled_card_actions.is_object())
    m.multiplayer_cancelled_card_actions = Value::object();
  // The whole payload is stored, because the host sends it again when the cancelled request is
  // repeated.
  m.multiplayer_cancelled_card_actions[key] = payload;
  queue_calls().retire(g, owner, request);

  const bool lock_match = is_lock(g, owner, request);
  const bool local_match = owner == s.local_steam_id() && request == m.multiplayer_current_action_request;
  if (!lock_match && !local_match) return;
  // The enemy state is taken only when the unlock is for the held lock; an unlock for a waiting
  // card says nothing about the play now in progress.
  if (lock_match) apply_enemy_state_of(g, payload);
  if (local_match) {
    clear_local_request(g);
    m.multiplayer_card_action_active = false;
  }
  if (lock_match) release_lock(g);
  queue_calls().select_head_if_idle(g);
  // Worked out after both releases above. It also covers the enemy round, so an unlock that
  // arrives during it does not open input.
  g.combat.combat_animating = lock_seen(g) || m.multiplayer_current_action_request != 0 ||
                              m.multiplayer_local_turn_ready || m.multiplayer_player_defeated ||
                              m.multiplayer_resolving_enemy_round;
  m.multiplayer_sync_status = "战斗同步已自动恢复";
  render_combat(g);
  if (s.is_host()) defer_host_steps(g, s);
}

// --- The watchdog ------------------------------------------------------------------------------

bool recover_multiplayer_card_commit_snapshot(Game& g, SteamMultiplayerService& s) {
  MultiplayerState& m = g.multiplayer;
  const int64_t combat = m.multiplayer_combat_id;
  const int64_t current = m.multiplayer_current_action_request;
  // Tried first for this member's own play, once its result exists. Success means that the request
  // really changed; a snapshot that was refused leaves the code to go on and check the lock.
  if (current != 0 && has_record(m.multiplayer_last_card_result_payload)) {
    const Value snap = s.card_commit_snapshot(s.local_steam_id());
    if (wire_int(snap, "combat_id", -1) == combat && bounded(snap, "request_id", 0) == current) {
      accept_multiplayer_card_commit(g, s, snap);
      if (m.multiplayer_current_action_request != current) return true;
    }
  }
  if (!lock_seen(g)) return false;
  const int64_t owner = m.multiplayer_host_action_owner;
  const int64_t request = m.multiplayer_host_action_request;
  const Value snap = s.card_commit_snapshot(owner);
  // Both the fight and the request must match, because an owner's snapshot can still hold an
  // earlier play. The -1 default stops a snapshot without a combat id from matching a normal one.
  if (wire_int(snap, "combat_id", -1) != combat || bounded(snap, "request_id", 0) != request) return false;
  accept_multiplayer_card_commit(g, s, snap);
  return !is_lock(g, owner, request);
}

void force_release_stalled_multiplayer_card_lock(Game& g, SteamMultiplayerService& s) {
  MultiplayerState& m = g.multiplayer;
  if (!lock_seen(g)) return;
  // The host can settle the matter itself by unlocking, while another member may only ask, since
  // releasing on its own would let its view drift from the host's.
  if (s.is_host()) {
    s.broadcast_game_message(
        unlock_message(g, m.multiplayer_host_action_owner, m.multiplayer_host_action_request));
    return;
  }
  const int64_t now = now_msec();
  // Restarting the clock gives the host a full new period to answer before this member forces the
  // step again.
  m.multiplayer_host_action_started_msec = now;
  send_state_request(g, s);
  m.multiplayer_last_recovery_request_msec = now;
  g.combat.combat_animating = true;
  g.presentation->lock_combat_input(g);
  m.multiplayer_sync_status = "正在同步队伍...";
  render_combat(g);
}

// Checks a waiting play at intervals, from the mildest remedy to the strongest: a kept commit, a
// heartbeat for this member's own card, a question to the host, then a forced release.
void process_multiplayer_combat_watchdog(Game& g, SteamMultiplayerService& s, double delta) {
  MultiplayerState& m = g.multiplayer;
  if (!is_multiplayer(g) || !on_combat(g) || !s.is_in_lobby()) {
    m.multiplayer_watchdog_elapsed = 0;
    return;
  }
  // A NaN, infinite or negative step is left out, so it cannot spoil the running sum.
  if (std::isfinite(delta) && delta > 0) m.multiplayer_watchdog_elapsed += delta;
  if (m.multiplayer_watchdog_elapsed < MULTIPLAYER_WATCHDOG_SECONDS) return;
  // Reset to zero instead of reduced by the interval, so one very long frame leads to one check
  // and not a burst.
  m.multiplayer_watchdog_elapsed = 0;

  if (recover_multiplayer_card_commit_snapshot(g, s)) return;
  if (!lock_seen(g) || m.multiplayer_host_action_started_msec == 0) return;
  const int64_t now = now_msec();
  // The member that is playing the card does not time out its own lock. It sends spaced
  // heartbeats, which restart the clocks elsewhere, and then returns.
  if (m.multiplayer_host_action_owner == s.local_steam_id() && m.multiplayer_card_action_active) {
    if (now - m.multiplayer_last_action_heartbeat_msec >= MULTIPLAYER_ACTION_HEARTBEAT_MSEC) {
      Value beat = card_message(g, "card_action_heartbeat");
      beat["request_id"] = m.multiplayer_host_action_request;
      m.multiplayer_last_action_heartbeat_msec = now;
      s.broadcast_game_message(beat);
    }
    return;
  }
  const int64_t age = now - m.multiplayer_host_action_started_msec;
  // Two clocks must both have run out: the lock's age and the time since the last question. The
  // second keeps an old lock from sending a request at every check.
  if (age >= MULTIPLAYER_LOCK_RECOVERY_MSEC &&
      now - m.multiplayer_last_recovery_request_msec >= MULTIPLAYER_RECOVERY_REQUEST_MSEC) {
    m.multiplayer_last_recovery_request_msec = now;
    send_state_request(g, s);
  }
  // The lock and its start time are read again rather than taken from the age above, since either
  // may have changed after the request was sent.
  if (lock_seen(g) && now - m.multiplayer_host_action_started_msec >= MULTIPLAYER_LOCK_FORCE_RELEASE_MSEC)
    force_release_stalled_multiplayer_card_lock(g, s);
}

}  // namespace qv
