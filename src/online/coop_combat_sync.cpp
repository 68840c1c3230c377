#include "online/coop_combat_sync.h"

#include <algorithm>
#include <string>

#include "combat/combat_page.h"
#include "combat/enemy_party.h"
#include "combat/shared_enemy_state.h"
#include "combat_screen/card_queues.h"
#include "combat_screen/multiplayer_card_queue.h"
#include "core/log.h"
#include "game/coop_combat_state.h"
#include "game/game.h"
#include "online/coop_card_transactions.h"
#include "online/coop_rounds.h"
#include "online/coop_session.h"
#include "online/steam_multiplayer_service.h"
#include "online/wire_encoding.h"
#include "platform/ref.h"
#include "run/relic_strip.h"

namespace qv {

namespace {

bool coop_combat_on_screen(const Game& g) {
  return is_multiplayer(g) && g.run.run_active && g.shell.current_screen == ScreenId::combat;
}

std::string member_key(SteamId id) {
  return std::to_string(id);
}

Value combat_message(const Game& g, std::string_view kind) {
  Value payload = Value::object();
  payload["kind"] = kind;
  payload["combat_id"] = g.multiplayer.multiplayer_combat_id;
  return payload;
}

// The host's side of combat_ready: a state naming the host's own enemy is kept under its sender.
void host_accept_combat_ready(Game& g, SteamMultiplayerService& s, SteamId sender, const Value& payload) {
  MultiplayerState& m = g.multiplayer;
  const Value* state = find_field(payload, "enemy_state");
  if (state && state->is_object() && multiplayer_text(*state, "enemy_id") == g.combat.enemy_id) {
    if (!m.multiplayer_combat_ready_states.is_object()) m.multiplayer_combat_ready_states = Value::object();
    m.multiplayer_combat_ready_states[member_key(sender)] = *state;
  }
  if (multiplayer_has_all_member_states(s, m.multiplayer_combat_ready_states))
    host_begin_multiplayer_combat(g, s);
}

void accept_combat_begin(Game& g, const Value& payload) {
  // A member that has already left this combat's page (it played on alone and won or lost) keeps
  // its outcome: a begin that late would only drag it back to a finished fight.
  if (g.shell.current_screen != ScreenId::combat) return;
  const Value* state = find_field(payload, "enemy_state");
  if (!state || !state->is_object()) return;
  apply_shared_enemy_state(g, *state);
  finish_multiplayer_combat_sync(g);
}

// The host grants and commits plays only once it has begun the combat, and each carries its enemy:
// a member still waiting for combat_begin (or playing on alone after it) takes the first one as its
// start, so a begin still on its way can no longer take the enemy back behind those plays.
void begin_implied_by_card(Game& g, SteamMultiplayerService& s, const Value& payload) {
  if (g.multiplayer.multiplayer_combat_authoritative_started || s.is_host()) return;
  if (g.shell.current_screen != ScreenId::combat || !find_field(payload, "enemy_state")) return;
  finish_multiplayer_combat_sync(g);
}

// The result of a play of this member's own that it has seen committed, rebuilt from the commit it
// kept. A new host that adopted the play's grant but missed its commit still holds that lock, and
// the owner alone may answer it: the result lets it commit the play as its predecessor did. A host
// that has the commit answers with it again; one that never saw the play ignores it.
void resend_committed_own_result(Game& g, SteamMultiplayerService& s, int64_t request) {
  const MultiplayerState& m = g.multiplayer;
  // The play in flight is re-sent by its own retries.
  if (request <= 0 || request == m.multiplayer_current_action_request) return;
  const Value& history = m.multiplayer_card_commit_history;
  if (!history.is_object()) return;
  const auto it = history.find(multiplayer_card_transaction_key(s.local_steam_id(), request));
  if (it == history.end()) return;
  const Value* state = find_field(*it, "enemy_state");
  if (!state || !state->is_object()) return;
  Value result = combat_message(g, "card_result");
  result["request_id"] = request;
  result["enemy_state"] = *state;
  result["owner_defeated"] = wire_bool(*it, "owner_defeated");
  result["card_id"] = wire_text(*it, "card_id");
  result["card_name"] = wire_text(*it, "card_name");
  result["card_upgraded"] = wire_bool(*it, "card_upgraded");
  s.broadcast_game_message(result);
}

// A grant of a play this member has already seen committed is the host asking again (a new host's
// state requests send its kept grant): the owner answers with the play's result once more.
void answer_grant_of_committed_own_play(Game& g, SteamMultiplayerService& s, const Value& grant) {
  if (wire_int(grant, "owner_id", 0) != static_cast<int64_t>(s.local_steam_id())) return;
  const int64_t request = multiplayer_int(grant, "request_id", 0);
  if (!g.multiplayer.multiplayer_logged_card_actions.contains(
          multiplayer_card_transaction_key(s.local_steam_id(), request)))
    return;
  resend_committed_own_result(g, s, request);
}

// How a row of the dispatcher decides whether a message counts.
enum class Accept {
  any_member,         // every member (the sender check above is all)
  from_owner,         // the sender is the followed lobby owner
  host,               // this member is host
  host_syncing,       // this member is host, syncing and not started
  owner_not_started,  // from the owner, before the start was applied
  heartbeat,          // host, and the sender holds the active lock with this request
  lock_wait,          // from the owner, naming the active lock
};

using Route = void (*)(Game&, SteamMultiplayerService&, SteamId, const Value&);

struct DispatchRow {
  std::string_view kind;
  Accept accept;
  Route route;
};

// One row per kind; the five round kinds share the rounds' entry.
constexpr DispatchRow DISPATCH_ROWS[] = {
    {"card_queue", Accept::from_owner,
     [](Game& g, SteamMultiplayerService&, SteamId, const Value& payload) {
       if (MultiplayerCardQueue* queue = ensure_multiplayer_queue(g)) queue->accept_snapshot(payload);
     }},
    {"combat_ready", Accept::host_syncing, host_accept_combat_ready},
    {"combat_begin", Accept::owner_not_started,
     [](Game& g, SteamMultiplayerService&, SteamId, const Value& p) { accept_combat_begin(g, p); }},
    {"card_lock_request", Accept::host, host_queue_multiplayer_card_action},
    {"card_lock_grant", Accept::from_owner,
     [](Game& g, SteamMultiplayerService& s, SteamId, const Value& p) {
       begin_implied_by_card(g, s, p);
       close_multiplayer_round_implied_by_card(g, s, p);
       answer_grant_of_committed_own_play(g, s, p);
       accept_multiplayer_card_grant(g, s, p);
     }},
    {"card_result", Accept::host, host_accept_multiplayer_card_result},
    {"card_commit", Accept::from_owner,
     [](Game& g, SteamMultiplayerService& s, SteamId, const Value& p) {
       begin_implied_by_card(g, s, p);
       close_multiplayer_round_implied_by_card(g, s, p);
       accept_multiplayer_card_commit(g, s, p);
     }},
    {"card_state_request", Accept::host,
     [](Game& g, SteamMultiplayerService& s, SteamId, const Value& p) {
       host_answer_multiplayer_card_state_request(g, s, p);
     }},
    {"card_action_heartbeat", Accept::heartbeat, host_answer_multiplayer_card_heartbeat},
    {"card_action_wait", Accept::lock_wait,
     [](Game& g, SteamMultiplayerService& s, SteamId, const Value& p) {
       accept_multiplayer_card_action_wait(g, s, p);
     }},
    {"card_lock_cancel", Accept::host, host_cancel_multiplayer_card_action},
    {"card_unlock", Accept::from_owner,
     [](Game& g, SteamMultiplayerService& s, SteamId, const Value& p) {
       accept_multiplayer_card_unlock(g, s, p);
     }},
    // The rounds check sender and round themselves; the direction of each kind is held here as
    // well, so no round kind from a guest ever reaches them as if the host had sent it. Round
    // reports reach every member: each keeps those of the enemy half under way, as the host does,
    // so a member that becomes host can still commit that round; only the host acts on them.
    {"turn_ready", Accept::host, handle_multiplayer_round_message},
    {"enemy_phase", Accept::from_owner, handle_multiplayer_round_message},
    {"round_result", Accept::any_member, handle_multiplayer_round_message},
    {"round_commit", Accept::from_owner, handle_multiplayer_round_message},
    {"combat_defeat", Accept::from_owner, handle_multiplayer_round_message},
};

bool accepted(const Game& g, const SteamMultiplayerService& s, SteamId sender, const Value& payload,
              Accept accept) {
  const MultiplayerState& m = g.multiplayer;
  switch (accept) {
    case Accept::any_member:
      return true;
    case Accept::from_owner:
      return multiplayer_sender_is_owner(s, sender);
    case Accept::host:
      return s.is_host();
    case Accept::host_syncing:
      return s.is_host() && m.multiplayer_combat_syncing && !m.multiplayer_combat_authoritative_started;
    case Accept::owner_not_started:
      return multiplayer_sender_is_owner(s, sender) && !m.multiplayer_combat_authoritative_started;
    case Accept::heartbeat:
      return s.is_host() && m.multiplayer_host_action_owner != 0 &&
             sender == m.multiplayer_host_action_owner &&
             multiplayer_int(payload, "request_id") == m.multiplayer_host_action_request;
    case Accept::lock_wait:
      return multiplayer_sender_is_owner(s, sender) && m.multiplayer_host_action_owner != 0 &&
             wire_int(payload, "owner_id") == m.multiplayer_host_action_owner &&
             multiplayer_int(payload, "request_id") == m.multiplayer_host_action_request;
  }
  return false;
}

}  // namespace

std::vector<SteamId> multiplayer_member_ids(const SteamMultiplayerService& s) {
  std::vector<SteamId> ids;
  for (const LobbyMember& m : s.members)
    if (m.steam_id > 0) ids.push_back(m.steam_id);
  return ids;
}

bool multiplayer_has_all_member_states(const SteamMultiplayerService& s, const Value& states) {
  const std::vector<SteamId> ids = multiplayer_member_ids(s);
  if (ids.empty() || !states.is_object()) return false;
  for (SteamId id : ids)
    if (!states.contains(member_key(id))) return false;
  return true;
}

bool multiplayer_combat_idle(const Game& g) {
  const MultiplayerState& m = g.multiplayer;
  const bool card_waiting = m.multiplayer_pending_card_index >= 0 && m.multiplayer_current_action_request > 0;
  const bool queue_empty =
      !m.multiplayer_host_action_queue.is_array() || m.multiplayer_host_action_queue.empty();
  return m.multiplayer_host_action_owner == 0 && queue_empty && !card_waiting &&
         !m.multiplayer_combat_syncing && !m.multiplayer_resolving_enemy_round &&
         !m.multiplayer_local_turn_ready && !m.multiplayer_player_defeated;
}

bool multiplayer_sender_is_owner(const SteamMultiplayerService& s, SteamId sender) {
  return sender > 0 && sender == s.lobby_owner_id && s.sender_passed(sender);
}

void begin_multiplayer_combat_sync(Game& g, SteamMultiplayerService& s) {
  MultiplayerState& m = g.multiplayer;
  // 1-2
  m.multiplayer_combat_id = g.run.current_row;
  if (MultiplayerCardQueue* queue = present_card_queue(g)) queue->set_combat_id(m.multiplayer_combat_id);
  // 3
  m.multiplayer_combat_syncing = true;
  const int64_t generation = ++m.multiplayer_combat_sync_generation;
  m.multiplayer_combat_authoritative_started = false;
  m.multiplayer_sync_status = MULTIPLAYER_SYNC_STATUS_SYNCING;
  // 4
  reset_coop_combat_fields(g);
  // A host change is measured against the owner this combat began with.
  set_coop_recovery_owner(g, s.lobby_owner_id);
  // 5-6
  send_multiplayer_combat_ready(g, s);
  retry_multiplayer_combat_sync(g, s, generation);
}

void send_multiplayer_combat_ready(Game& g, SteamMultiplayerService& s) {
  Value payload = combat_message(g, "combat_ready");
  payload["enemy_state"] = capture_shared_enemy_state(g);
  s.broadcast_game_message(payload);
}

void host_begin_multiplayer_combat(Game& g, SteamMultiplayerService& s) {
  const MultiplayerState& m = g.multiplayer;
  if (!s.is_host() || !m.multiplayer_combat_syncing || m.multiplayer_combat_authoritative_started) return;
  Value payload = combat_message(g, "combat_begin");
  payload["enemy_state"] = combine_multiplayer_enemy_deltas(g, g.combat.multiplayer_combat_base_state,
                                                            m.multiplayer_combat_ready_states);
  s.broadcast_game_message(payload);
}

void retry_multiplayer_combat_sync(Game& g, SteamMultiplayerService& s, int64_t generation, int attempt) {
  Game* game = &g;
  Ref<SteamMultiplayerService> ref(&s);
  coop_after_seconds(s, MULTIPLAYER_COMBAT_SYNC_INTERVAL, [game, ref, generation, attempt] {
    SteamMultiplayerService* live = ref.get();
    if (!live) return;
    Game& g = *game;
    MultiplayerState& m = g.multiplayer;
    // 1-2
    if (generation != m.multiplayer_combat_sync_generation || g.shell.current_screen != ScreenId::combat ||
        !is_multiplayer(g) || m.multiplayer_combat_authoritative_started || !live->is_in_lobby())
      return;
    // 3
    send_multiplayer_combat_ready(g, *live);
    // 4
    if (live->is_host() && attempt >= MULTIPLAYER_COMBAT_HOST_BEGIN_TRY) {
      host_begin_multiplayer_combat(g, *live);
      return;
    }
    if (attempt < MULTIPLAYER_COMBAT_SYNC_TRIES) {
      retry_multiplayer_combat_sync(g, *live, generation, attempt + 1);
      return;
    }
    if (!m.multiplayer_combat_syncing || m.multiplayer_combat_authoritative_started) return;
    log_info("co-op: no combat_begin after {} tries; playing on the local enemy", attempt);
    m.multiplayer_combat_syncing = false;
    m.multiplayer_sync_status = MULTIPLAYER_SYNC_STATUS_FALLBACK;
    g.combat.combat_animating = false;
    render_combat(g);
  });
}

void finish_multiplayer_combat_sync(Game& g) {
  MultiplayerState& m = g.multiplayer;
  m.multiplayer_combat_authoritative_started = true;
  m.multiplayer_combat_syncing = false;
  m.multiplayer_sync_status.clear();
  g.combat.combat_animating = false;
  sync_multiplayer_progress(g);
  render_combat(g);
}

void handle_multiplayer_combat_message(Game& g, SteamMultiplayerService& s, SteamId sender,
                                       const Value& payload) {
  if (!payload.is_object() || !is_multiplayer(g) || !s.is_in_lobby()) return;
  if (wire_int(payload, "combat_id", -1) != g.multiplayer.multiplayer_combat_id) return;
  const bool member = sender == s.local_steam_id() || (sender > 0 && s.has_member(sender));
  if (!member || !s.sender_passed(sender)) return;
  const std::string kind = wire_text(payload, "kind");
  for (const DispatchRow& row : DISPATCH_ROWS) {
    if (row.kind != kind) continue;
    if (accepted(g, s, sender, payload, row.accept)) row.route(g, s, sender, payload);
    return;
  }
  log_debug("co-op: combat message of unknown kind '{}' from {}; dropped", kind, sender);
}

void recover_multiplayer_combat_after_member_change(Game& g, SteamMultiplayerService& s) {
  // 1
  if (!coop_combat_on_screen(g)) return;
  MultiplayerState& m = g.multiplayer;
  // 2
  if (m.multiplayer_host_action_owner != 0 && !s.has_member(m.multiplayer_host_action_owner)) {
    m.multiplayer_host_action_owner = 0;
    m.multiplayer_host_action_request = 0;
  }
  // 3: the current host, a new one included, hears of the waiting card again.
  if (m.multiplayer_pending_card_index >= 0 && m.multiplayer_current_action_request > 0 &&
      !m.multiplayer_card_action_active && m.multiplayer_host_action_owner == 0) {
    Value request = combat_message(g, "card_lock_request");
    request["request_id"] = m.multiplayer_current_action_request;
    request["hand_index"] = m.multiplayer_pending_card_index;
    s.broadcast_game_message(request);
  }
  // Another owner: the new host needs the reports the old one held.
  if (s.lobby_owner_id != coop_recovery_owner(g)) {
    set_coop_recovery_owner(g, s.lobby_owner_id);
    on_multiplayer_host_changed(g, s);
    if (!coop_combat_on_screen(g)) return;
  }
  // 4: a member that left is no longer waited for.
  if (s.is_host()) {
    host_grant_next_multiplayer_card_action(g, s);
    host_try_begin_multiplayer_enemy_phase(g, s);
    if (m.multiplayer_resolving_enemy_round && m.multiplayer_round_number >= 0 &&
        multiplayer_has_all_member_states(s, m.multiplayer_round_results))
      host_finalize_multiplayer_round(g, s);
  }
  // 5
  if (coop_combat_on_screen(g) && multiplayer_combat_idle(g)) g.combat.combat_animating = false;
}

void on_multiplayer_host_changed(Game& g, SteamMultiplayerService& s) {
  if (!is_multiplayer(g) || !s.is_in_lobby()) return;
  log_info("co-op: the lobby owner is now {}; re-sending this member's kept reports", s.lobby_owner_id);
  // The queue re-sends its requests on its own timer; the owner's kept result gets a fresh budget
  // (its re-sends may have run out on the old host), and the new host answers both from the
  // commits it kept as a member.
  resend_multiplayer_card_requests(g, s);
  // The own play committed last: the new host may hold its lock without the commit.
  int64_t last_committed = 0;
  if (const Value& history = g.multiplayer.multiplayer_card_commit_history; history.is_object())
    for (const Value& commit : history)
      if (wire_int(commit, "owner_id", 0) == static_cast<int64_t>(s.local_steam_id()))
        last_committed = std::max(last_committed, multiplayer_int(commit, "request_id", 0));
  resend_committed_own_result(g, s, last_committed);
  resend_multiplayer_round_reports(g, s);
}

}  // namespace qv
