#include "online/coop_rounds.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "combat/combat_outcome.h"
#include "combat/combat_page.h"
#include "combat/damage.h"
#include "combat/enemy_party.h"
#include "combat/resources.h"
#include "combat/shared_enemy_state.h"
#include "combat/turn_cycle.h"
#include "game/game.h"
#include "online/coop_card_transactions.h"
#include "online/coop_combat_sync.h"
#include "online/steam_multiplayer_service.h"
#include "online/wire_encoding.h"
#include "platform/ref.h"
#include "platform/scene_tree.h"
#include "platform/timer.h"

namespace qv {

namespace {

constexpr std::string_view TEXT_WAITING_FOR_TEAM = "等待其他队员结束回合...";
constexpr std::string_view TEXT_ENEMY_ACTING = "敌人正在对全队行动...";

// --- Reading a peer's payload (integers bounded, flags only real booleans) ---------------------

const Value* payload_record(const Value& rec, std::string_view key) {
  if (!rec.is_object()) return nullptr;
  const auto it = rec.find(std::string(key));
  return it != rec.end() && it->is_object() ? &*it : nullptr;
}

std::string member_key(SteamId id) {
  return std::to_string(id);
}

bool on_combat_screen(const Game& g) {
  return g.shell.current_screen == ScreenId::combat;
}

Value round_message(const Game& g, std::string_view kind, int64_t round) {
  Value p = Value::object();
  p["kind"] = kind;
  p["combat_id"] = g.multiplayer.multiplayer_combat_id;
  p["round"] = round;
  return p;
}

bool kept(const Value& payload) {
  return payload.is_object() && !payload.empty();
}

// A kept message of round `round`.
bool kept_for(const Value& payload, int64_t round) {
  return round >= 0 && kept(payload) && multiplayer_int(payload, "round", -1) == round;
}

void push_progress(Game& g) {
  if (g.hooks.sync_multiplayer_progress) g.hooks.sync_multiplayer_progress(g);
}

// --- Re-sends ------------------------------------------------------------------------------------

enum class Retry { turn_ready, enemy_phase, round_result };

// A fresh budget replaces a running one: each game keeps one live chain per kind.
std::map<const Game*, std::array<uint64_t, 3>>& retry_generations() {
  static std::map<const Game*, std::array<uint64_t, 3>> map;
  return map;
}

uint64_t& retry_generation(const Game& g, Retry kind) {
  return retry_generations()[&g][static_cast<size_t>(kind)];
}

// Whether the re-send still has a purpose (its own stop rules), and the message to send again.
const Value* retry_message(Game& g, SteamMultiplayerService& s, Retry kind, int64_t round) {
  const MultiplayerState& m = g.multiplayer;
  if (!on_combat_screen(g)) return nullptr;
  switch (kind) {
    case Retry::turn_ready:
      if (!m.multiplayer_local_turn_ready || g.combat.enemy_turn != round ||
          m.multiplayer_round_number == round)
        return nullptr;
      return kept(m.multiplayer_turn_ready_payload) ? &m.multiplayer_turn_ready_payload : nullptr;
    case Retry::enemy_phase:
      if (!s.is_host() || !m.multiplayer_resolving_enemy_round || m.multiplayer_round_number != round)
        return nullptr;
      return kept(m.multiplayer_enemy_phase_payload) ? &m.multiplayer_enemy_phase_payload : nullptr;
    case Retry::round_result:
      if (m.multiplayer_round_number != round) return nullptr;
      return kept(m.multiplayer_round_result_payload) ? &m.multiplayer_round_result_payload : nullptr;
  }
  return nullptr;
}

void schedule_retry(Game& g, SteamMultiplayerService& s, Retry kind, int64_t round, int tries_left,
                    uint64_t generation, int64_t combat_id) {
  SceneTree* tree = s.get_tree();
  if (!tree || tries_left <= 0) return;
  TimerOptions options;
  options.kind = TimeKind::real;
  options.owner = &s;
  auto timer = tree->create_timer(MULTIPLAYER_MESSAGE_RETRY_SECONDS, options);
  Game* game = &g;
  Ref<SteamMultiplayerService> ref(&s);
  timer->timeout.connect([game, ref, kind, round, tries_left, generation, combat_id] {
    SteamMultiplayerService* live = ref.get();
    if (!live || retry_generation(*game, kind) != generation) return;
    if (game->multiplayer.multiplayer_combat_id != combat_id) return;
    const Value* message = retry_message(*game, *live, kind, round);
    if (!message) return;
    // A copy: the send may run handlers that replace the kept message.
    live->broadcast_game_message(Value(*message));
    schedule_retry(*game, *live, kind, round, tries_left - 1, generation, combat_id);
  });
}

void start_retry(Game& g, SteamMultiplayerService& s, Retry kind, int64_t round, int tries) {
  const uint64_t generation = ++retry_generation(g, kind);
  schedule_retry(g, s, kind, round, tries, generation, g.multiplayer.multiplayer_combat_id);
}

// --- Host ------------------------------------------------------------------------------------------

// A late report of the round last committed gets that commit again; true when it did.
bool answer_with_last_commit(Game& g, SteamMultiplayerService& s, int64_t round) {
  const Value& last = g.multiplayer.multiplayer_last_round_commit_payload;
  if (!kept(last) || multiplayer_int(last, "round", -1) != round) return false;
  s.broadcast_game_message(Value(last));
  return true;
}

void host_accept_turn_ready(Game& g, SteamMultiplayerService& s, SteamId sender, const Value& payload) {
  if (!s.is_host() || !s.has_member(sender)) return;
  MultiplayerState& m = g.multiplayer;
  const int64_t round = multiplayer_int(payload, "round", -1);
  if (answer_with_last_commit(g, s, round)) return;
  if (round != g.combat.enemy_turn) return;
  Value report = Value::object();
  const Value* delta = payload_record(payload, "enemy_delta");
  report["enemy_delta"] = delta ? *delta : Value::object();
  report["player_defeated"] = multiplayer_flag(payload, "player_defeated");
  // An earlier report of the sender is replaced in place: the merge keeps the first arrival order.
  m.multiplayer_turn_ready_states[member_key(sender)] = std::move(report);
  host_try_begin_multiplayer_enemy_phase(g, s);
  // A member re-sending its report after the start has missed the enemy phase.
  if (m.multiplayer_resolving_enemy_round && kept(m.multiplayer_enemy_phase_payload))
    s.broadcast_game_message(Value(m.multiplayer_enemy_phase_payload));
}

void host_accept_round_result(Game& g, SteamMultiplayerService& s, SteamId sender, const Value& payload) {
  if (!s.is_host() || !s.has_member(sender)) return;
  MultiplayerState& m = g.multiplayer;
  const int64_t round = multiplayer_int(payload, "round", -1);
  if (answer_with_last_commit(g, s, round)) return;
  // Without an enemy half under way the round number is -1, which a missing round would match.
  if (!m.multiplayer_resolving_enemy_round || round < 0 || round != m.multiplayer_round_number) return;
  m.multiplayer_round_results[member_key(sender)] = payload;
  if (multiplayer_has_all_member_states(s, m.multiplayer_round_results))
    host_finalize_multiplayer_round(g, s);
}

// A member keeps the reports of the enemy half it is in, under their senders, as the host does: if
// the host leaves right after its commit and the next owner is the member that missed it, the new
// host commits that round again from the same reports, and so to the same enemy.
void keep_round_report(Game& g, SteamMultiplayerService& s, SteamId sender, const Value& payload) {
  MultiplayerState& m = g.multiplayer;
  if (s.is_host() || !kept_for(payload, m.multiplayer_round_number)) return;
  m.multiplayer_round_results[member_key(sender)] = payload;
}

// --- Every member ----------------------------------------------------------------------------------

void accept_enemy_phase(Game& g, SteamMultiplayerService& s, SteamId sender, const Value& payload) {
  if (!multiplayer_sender_is_owner(s, sender)) return;
  MultiplayerState& m = g.multiplayer;
  const int64_t round = multiplayer_int(payload, "round", -1);
  // A repeated enemy phase asks for the report again. This comes before the round check: the
  // member's own enemy round has already moved its `enemy_turn` on by the time it has a report.
  // A round this member has already seen committed, from a new host that missed the commit, is
  // asked for the same way: the new host can then commit it as well.
  if (kept_for(m.multiplayer_round_result_payload, round)) {
    s.broadcast_game_message(Value(m.multiplayer_round_result_payload));
    return;
  }
  if (round >= 0 && m.multiplayer_enemy_phase_started_round == round) return;
  if (round != g.combat.enemy_turn) return;
  m.multiplayer_enemy_phase_started_round = round;
  // Kept on every member, so a member that becomes host can send it again.
  m.multiplayer_enemy_phase_payload = payload;
  if (const Value* state = payload_record(payload, "enemy_state")) apply_shared_enemy_state(g, *state);
  m.multiplayer_round_number = round;
  m.multiplayer_sync_status = TEXT_ENEMY_ACTING;
  Game* game = &g;
  Ref<SteamMultiplayerService> ref(&s);
  s.call_deferred([game, ref] {
    if (SteamMultiplayerService* live = ref.get()) spawn(resolve_multiplayer_enemy_phase(*game, *live));
  });
}

void accept_round_commit(Game& g, SteamMultiplayerService& s, SteamId sender, const Value& payload) {
  if (!multiplayer_sender_is_owner(s, sender)) return;
  MultiplayerState& m = g.multiplayer;
  const int64_t round = multiplayer_int(payload, "round", -1);
  if (round < 0) return;
  const Value& last = m.multiplayer_last_round_commit_payload;
  if (kept_for(last, round) && round != m.multiplayer_round_number) {
    // This member has taken the round's commit already; the same commit again changes nothing.
    if (payload == last) return;
    // Another commit of it comes only from a new host that missed the first and lacked the report
    // its predecessor chose: every member goes on from the new host's enemy, without a second turn.
    // Not once a later step has moved the enemy on (the new host's plays may overtake its commit).
    const Value* taken = payload_record(last, "enemy_state");
    if (!taken || capture_shared_enemy_state(g) != *taken) return;
    m.multiplayer_last_round_commit_payload = payload;
    if (multiplayer_flag(payload, "all_defeated") || multiplayer_flag(payload, "enemy_defeated")) {
      accept_multiplayer_round_commit(g, payload);
      return;
    }
    if (const Value* state = payload_record(payload, "enemy_state")) apply_shared_enemy_state(g, *state);
    render_combat(g);
    return;
  }
  // A round this member ended early on a later play's enemy: its real commit is kept, so that this
  // member, once host, hands it back to late reports, and applied nowhere, as the plays since have
  // moved the enemy on.
  if (m.multiplayer_round_number < 0 && round == m.multiplayer_enemy_phase_started_round) {
    m.multiplayer_last_round_commit_payload = payload;
    m.multiplayer_enemy_phase_started_round = -1;
    return;
  }
  if (round != m.multiplayer_round_number && round != g.combat.enemy_turn) return;
  // Kept on every member, so a member that becomes host answers late reports with it.
  m.multiplayer_last_round_commit_payload = payload;
  // The member's own report outlives the commit until its next one: a new host that missed this
  // commit asks for it again.
  Value report = kept_for(m.multiplayer_round_result_payload, round) ? m.multiplayer_round_result_payload
                                                                     : Value::object();
  accept_multiplayer_round_commit(g, payload);
  if (kept(report)) m.multiplayer_round_result_payload = std::move(report);
}

// A card grant or commit of a play this member has not logged, from the owner, while this member is
// in an enemy half: the owner has committed that round. It grants nothing during its enemy half,
// and every play of the round's first half reached this member before the enemy phase did (game
// messages arrive in order; card messages may only overtake). The round commit is still on its
// way and would take the enemy back behind the plays since, so the round ends here on the play's
// enemy; the commit, once it comes, is only kept (for this member as a later host).
void close_round_implied_by_card(Game& g, SteamMultiplayerService& s, const Value& payload) {
  MultiplayerState& m = g.multiplayer;
  const int64_t round = m.multiplayer_round_number;
  if (s.is_host() || round < 0 || !on_combat_screen(g)) return;
  const Value* state = payload_record(payload, "enemy_state");
  const int64_t owner = wire_int(payload, "owner_id", 0);
  const int64_t request = wire_int(payload, "request_id", 0);
  if (!state || owner <= 0 || request <= 0) return;
  const std::string key = multiplayer_card_transaction_key(owner, request);
  if (m.multiplayer_logged_card_actions.contains(key)) return;
  if (m.multiplayer_cancelled_card_actions.is_object() && m.multiplayer_cancelled_card_actions.contains(key))
    return;
  Value commit = round_message(g, "round_commit", round);
  commit["enemy_state"] = *state;
  commit["all_defeated"] = false;
  commit["enemy_defeated"] = false;
  Value report = kept_for(m.multiplayer_round_result_payload, round) ? m.multiplayer_round_result_payload
                                                                     : Value::object();
  accept_multiplayer_round_commit(g, commit);
  if (kept(report)) m.multiplayer_round_result_payload = std::move(report);
  // The enemy phase stays marked as accepted until the real commit of its round comes to be kept.
  m.multiplayer_enemy_phase_started_round = round;
}

void accept_combat_defeat(Game& g, SteamMultiplayerService& s, SteamId sender) {
  if (!multiplayer_sender_is_owner(s, sender)) return;
  g.combat.combat_animating = false;
  render_ending(g, false);
}

void broadcast_kept(SteamMultiplayerService& s, Value& slot, Value payload) {
  slot = payload;
  s.broadcast_game_message(payload);
}

}  // namespace

// --- Operations ------------------------------------------------------------------------------------

Task<void> submit_multiplayer_turn_ready(Game& g, SteamMultiplayerService& s) {
  MultiplayerState& m = g.multiplayer;
  CombatState& c = g.combat;
  if (m.multiplayer_local_turn_ready || m.multiplayer_resolving_enemy_round) co_return;
  const int64_t combat_id = m.multiplayer_combat_id;
  Ref<SteamMultiplayerService> ref(&s);
  const Value before = capture_shared_enemy_state(g);
  TurnOutcome outcome = TurnOutcome::player_dead;
  if (!m.multiplayer_player_defeated) {
    outcome = co_await prepare_player_turn_end(g);
    // The end of turn may wait on its animations; the combat or the service may be gone by then.
    if (!ref.get() || m.multiplayer_combat_id != combat_id || !on_combat_screen(g) ||
        m.multiplayer_local_turn_ready)
      co_return;
  }
  const Value after = capture_shared_enemy_state(g);
  // The end of turn's effect on the enemy travels only as the delta; the host commits it.
  apply_shared_enemy_state(g, before);
  const bool defeated =
      m.multiplayer_player_defeated || outcome == TurnOutcome::player_dead || g.run.player_hp <= 0;
  m.multiplayer_player_defeated = defeated;
  m.multiplayer_local_turn_ready = true;
  c.combat_animating = true;
  m.multiplayer_sync_status = TEXT_WAITING_FOR_TEAM;
  push_progress(g);

  const int64_t round = c.enemy_turn;
  Value payload = round_message(g, "turn_ready", round);
  payload["enemy_delta"] = multiplayer_enemy_delta(before, after);
  payload["player_defeated"] = defeated;
  // On the host its own report is taken inside the send and may already finish the round.
  broadcast_kept(s, m.multiplayer_turn_ready_payload, std::move(payload));
  start_retry(g, s, Retry::turn_ready, round, MULTIPLAYER_TURN_READY_RETRIES);
  if (m.multiplayer_local_turn_ready && on_combat_screen(g)) render_combat(g);
}

void handle_multiplayer_round_message(Game& g, SteamMultiplayerService& s, SteamId sender,
                                      const Value& payload) {
  if (!payload.is_object() || !on_combat_screen(g)) return;
  const std::string kind = wire_text(payload, "kind");
  if (kind == "turn_ready") {
    host_accept_turn_ready(g, s, sender, payload);
  } else if (kind == "enemy_phase") {
    accept_enemy_phase(g, s, sender, payload);
  } else if (kind == "round_result") {
    if (s.is_host()) {
      host_accept_round_result(g, s, sender, payload);
    } else {
      keep_round_report(g, s, sender, payload);
    }
  } else if (kind == "round_commit") {
    accept_round_commit(g, s, sender, payload);
  } else if (kind == "combat_defeat") {
    accept_combat_defeat(g, s, sender);
  }
}

void host_try_begin_multiplayer_enemy_phase(Game& g, SteamMultiplayerService& s) {
  MultiplayerState& m = g.multiplayer;
  if (!s.is_host() || !on_combat_screen(g) || m.multiplayer_resolving_enemy_round) return;
  if (!multiplayer_has_all_member_states(s, m.multiplayer_turn_ready_states)) return;
  // A play holding the lock or waiting for it finishes first; the deferred try after its commit or
  // unlock starts the enemy half.
  if (m.multiplayer_host_action_owner != 0) return;
  if (m.multiplayer_host_action_queue.is_array() && !m.multiplayer_host_action_queue.empty()) return;

  const int64_t round = g.combat.enemy_turn;
  m.multiplayer_resolving_enemy_round = true;
  m.multiplayer_round_number = round;
  // A report of a member that has left since still counts.
  Value phase_state =
      apply_multiplayer_enemy_deltas(g, capture_shared_enemy_state(g), m.multiplayer_turn_ready_states);
  if (multiplayer_int(phase_state, "enemy_hp", 1) <= 0) {
    // The players' ends of turn felled the enemy: there is no enemy half.
    Value commit = round_message(g, "round_commit", round);
    commit["enemy_state"] = std::move(phase_state);
    commit["all_defeated"] = false;
    commit["enemy_defeated"] = true;
    broadcast_kept(s, m.multiplayer_last_round_commit_payload, std::move(commit));
    return;
  }
  Value phase = round_message(g, "enemy_phase", round);
  phase["enemy_state"] = std::move(phase_state);
  // The host that began the round: its report is the round's, also when another host commits it.
  phase["owner_id"] = s.local_steam_id();
  broadcast_kept(s, m.multiplayer_enemy_phase_payload, std::move(phase));
  start_retry(g, s, Retry::enemy_phase, round, MULTIPLAYER_ENEMY_PHASE_RETRIES);
}

Task<void> resolve_multiplayer_enemy_phase(Game& g, SteamMultiplayerService& s) {
  MultiplayerState& m = g.multiplayer;
  CombatState& c = g.combat;
  const int64_t round = m.multiplayer_round_number;
  const int64_t combat_id = m.multiplayer_combat_id;
  // Only the enemy phase just accepted, once: a commit or another combat may have come between.
  if (round < 0 || m.multiplayer_enemy_phase_started_round != round ||
      kept_for(m.multiplayer_round_result_payload, round) || !on_combat_screen(g))
    co_return;
  Ref<SteamMultiplayerService> ref(&s);
  if (m.multiplayer_player_defeated || g.run.player_hp <= 0) {
    m.multiplayer_player_defeated = true;
    Value result = round_message(g, "round_result", round);
    result["skipped"] = true;
    result["player_defeated"] = true;
    result["enemy_state"] = capture_shared_enemy_state(g);
    result["retaliation_raw"] = 0;
    result["unblocked_strength"] = 0;
    result["turn_start_paralyze"] = 0;
    broadcast_kept(s, m.multiplayer_round_result_payload, std::move(result));
    start_retry(g, s, Retry::round_result, round, MULTIPLAYER_ROUND_RESULT_RETRIES);
    co_return;
  }
  m.multiplayer_resolving_enemy_round = true;
  m.multiplayer_round_retaliation_raw = 0;
  m.multiplayer_round_unblocked_strength = 0;
  const bool was_vulnerable = c.player_vulnerable > 0;
  TurnOutcome outcome = co_await resolve_enemy_round_and_start_next_turn(g);
  auto still_this_round = [&] {
    return ref.get() && m.multiplayer_combat_id == combat_id && m.multiplayer_round_number == round &&
           on_combat_screen(g);
  };
  if (!still_this_round()) co_return;
  // This member's own copy fell in its enemy half: the rules stop before the next turn, but only the
  // host's commit decides whether the fight is over, so the member's next turn begins all the same.
  if (outcome == TurnOutcome::enemy_dead && g.run.player_hp > 0) {
    outcome = co_await finish_enemy_round_and_start_next_turn(g, was_vulnerable);
    if (!still_this_round()) co_return;
  }
  if (outcome == TurnOutcome::player_dead || g.run.player_hp <= 0) m.multiplayer_player_defeated = true;
  push_progress(g);

  Value result = round_message(g, "round_result", round);
  result["skipped"] = false;
  result["player_defeated"] = m.multiplayer_player_defeated;
  result["enemy_state"] = capture_shared_enemy_state(g);
  result["retaliation_raw"] = m.multiplayer_round_retaliation_raw;
  result["unblocked_strength"] = m.multiplayer_round_unblocked_strength;
  // The member's own turn-start effects reached only its own copy of the enemy.
  result["turn_start_paralyze"] = is_character(g, "witch") ? c.witch_damnation_count : 0;
  result["turn_start_marks"] = is_character(g, "swordsman") ? c.swordsman_marks_each_turn : 0;
  broadcast_kept(s, m.multiplayer_round_result_payload, std::move(result));
  start_retry(g, s, Retry::round_result, round, MULTIPLAYER_ROUND_RESULT_RETRIES);
}

void host_finalize_multiplayer_round(Game& g, SteamMultiplayerService& s) {
  MultiplayerState& m = g.multiplayer;
  CombatState& c = g.combat;
  if (!s.is_host() || !m.multiplayer_resolving_enemy_round || !on_combat_screen(g)) return;
  const Value results = m.multiplayer_round_results;  // the host's own commit empties the field
  if (!multiplayer_has_all_member_states(s, results)) return;
  const int64_t round = m.multiplayer_round_number;
  const std::vector<SteamId> ids = multiplayer_member_ids(s);
  auto report_of = [&](SteamId id) -> const Value* { return payload_record(results, member_key(id)); };
  auto skipped = [](const Value* report) { return !report || multiplayer_flag(*report, "skipped"); };

  // The chosen report is the host's, unless it is skipped: then the first one not skipped in member
  // order. The host is the one that began the round; a new host committing a round its
  // predecessor began (and may have committed already) takes the same report when it has it.
  SteamId chosen = 0;
  const SteamId began = wire_int(m.multiplayer_enemy_phase_payload, "owner_id", 0);
  if (kept_for(m.multiplayer_enemy_phase_payload, round) && began > 0 && !skipped(report_of(began)))
    chosen = began;
  if (chosen == 0 && !skipped(report_of(s.local_steam_id()))) chosen = s.local_steam_id();
  for (SteamId id : ids)
    if (chosen == 0 && !skipped(report_of(id))) chosen = id;
  // A missing flag counts as defeated.
  bool all_defeated = true;
  auto count_defeat = [&](const Value* report) {
    if (report && !multiplayer_flag(*report, "player_defeated", true)) all_defeated = false;
  };
  for (SteamId id : ids) count_defeat(report_of(id));
  if (std::find(ids.begin(), ids.end(), chosen) == ids.end()) count_defeat(report_of(chosen));
  if (chosen == 0) {
    s.broadcast_game_message(round_message(g, "combat_defeat", round));
    return;
  }
  // The chosen member's enemy half is the round's; the others add what only their copies saw.
  if (const Value* state = payload_record(*report_of(chosen), "enemy_state"))
    apply_shared_enemy_state(g, *state);
  for (SteamId id : ids) {
    const Value* report = report_of(id);
    if (id == chosen || skipped(report)) continue;
    const int64_t retaliation = std::max<int64_t>(0, multiplayer_int(*report, "retaliation_raw", 0));
    // The committing host's own buffs take no part: any host commits the same reports alike.
    if (retaliation > 0) damage_enemy_by_teammate(g, retaliation);
    c.enemy_strength += std::max<int64_t>(0, multiplayer_int(*report, "unblocked_strength", 0));
    c.enemy_paralyze += std::max<int64_t>(0, multiplayer_int(*report, "turn_start_paralyze", 0));
    c.swordsman_marks = std::min<int64_t>(
        SWORD_MARK_MAX,
        c.swordsman_marks + std::max<int64_t>(0, multiplayer_int(*report, "turn_start_marks", 0)));
  }
  // The committed enemy has taken its turn. A copy whose turn counter did not move (an enemy that
  // came back from 0 HP during its ticks) would otherwise number the next round like this one, and
  // every report of it would be answered with this commit again.
  c.enemy_turn = std::max(c.enemy_turn, round + 1);
  Value commit = round_message(g, "round_commit", round);
  commit["enemy_state"] = capture_shared_enemy_state(g);
  commit["all_defeated"] = all_defeated;
  commit["enemy_defeated"] = c.enemy_hp <= 0;
  broadcast_kept(s, m.multiplayer_last_round_commit_payload, std::move(commit));
}

void close_multiplayer_round_implied_by_card(Game& g, SteamMultiplayerService& s, const Value& payload) {
  close_round_implied_by_card(g, s, payload);
}

void resend_multiplayer_round_reports(Game& g, SteamMultiplayerService& s) {
  MultiplayerState& m = g.multiplayer;
  if (!on_combat_screen(g)) return;
  // The new host first takes up the enemy half it accepted, so its own late reports find it.
  if (s.is_host() && kept(m.multiplayer_enemy_phase_payload) && m.multiplayer_round_number >= 0 &&
      multiplayer_int(m.multiplayer_enemy_phase_payload, "round", -1) == m.multiplayer_round_number) {
    m.multiplayer_resolving_enemy_round = true;
    s.broadcast_game_message(Value(m.multiplayer_enemy_phase_payload));
    start_retry(g, s, Retry::enemy_phase, m.multiplayer_round_number, MULTIPLAYER_ENEMY_PHASE_RETRIES);
  }
  if (m.multiplayer_local_turn_ready && kept(m.multiplayer_turn_ready_payload)) {
    const int64_t round = multiplayer_int(m.multiplayer_turn_ready_payload, "round", -1);
    s.broadcast_game_message(Value(m.multiplayer_turn_ready_payload));
    start_retry(g, s, Retry::turn_ready, round, MULTIPLAYER_TURN_READY_RETRIES);
  }
  // Only the report of the enemy half under way: one of a committed round waits to be asked for.
  if (kept_for(m.multiplayer_round_result_payload, m.multiplayer_round_number)) {
    const int64_t round = m.multiplayer_round_number;
    s.broadcast_game_message(Value(m.multiplayer_round_result_payload));
    start_retry(g, s, Retry::round_result, round, MULTIPLAYER_ROUND_RESULT_RETRIES);
  }
}

}  // namespace qv
