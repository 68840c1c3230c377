/*
 * Puts the co-op card lock, card records and round records back to idle before a combat. It writes
 * fields one by one instead of assigning a fresh MultiplayerState, since that group also holds
 * values that must outlive a combat, such as the request counter.
 */
#include "game/coop_combat_state.h"

#include "game/coop_hooks.h"
#include "game/game.h"

namespace qv {

void reset_coop_combat_fields(Game& g) {
  MultiplayerState& m = g.multiplayer;
  m.multiplayer_current_action_request = 0;
  // Index 0 is a real hand position, so -1 marks that no card is pending.
  m.multiplayer_pending_card_index = -1;
  m.multiplayer_card_action_active = false;
  m.multiplayer_executed_action_request = 0;
  // Goes through the installed hooks, so a co-op override runs here too; the default just clears
  // two fields.
  coop_card_hooks().clear_multiplayer_card_feedback(g);
  m.multiplayer_last_card_result_payload = Value::object();
  m.multiplayer_last_card_commit_payload = Value::object();
  m.multiplayer_card_commit_history = Value::object();
  m.multiplayer_cancelled_card_actions = Value::object();
  m.multiplayer_logged_card_actions.clear();
  m.multiplayer_pending_card_record = Value::object();
  m.multiplayer_host_card_order = 0;
  m.multiplayer_latest_card_order = 0;
  m.multiplayer_host_action_grant_payload = Value::object();
  m.multiplayer_host_action_started_msec = 0;
  m.multiplayer_last_recovery_request_msec = 0;
  m.multiplayer_last_action_heartbeat_msec = 0;
  m.multiplayer_turn_ready_payload = Value::object();
  m.multiplayer_enemy_phase_payload = Value::object();
  m.multiplayer_round_result_payload = Value::object();
  m.multiplayer_last_round_commit_payload = Value::object();
  m.multiplayer_enemy_phase_started_round = -1;
  m.multiplayer_combat_ready_states = Value::object();
  m.multiplayer_host_action_queue = Value::array();
  m.multiplayer_host_action_owner = 0;
  m.multiplayer_host_action_request = 0;
  m.multiplayer_local_turn_ready = false;
  m.multiplayer_turn_ready_states = Value::object();
  m.multiplayer_round_results = Value::object();
  m.multiplayer_player_defeated = false;
}

}  // namespace qv
