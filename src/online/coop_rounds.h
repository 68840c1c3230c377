#pragma once
// Co-op rounds: every member ends its turn and reports what that did to the enemy; the host starts
// the enemy's half from the merged enemy; every member resolves the enemy's round against its own
// player and reports; the host merges the reports into one committed round.

#include <cstdint>

#include "core/value.h"
#include "online/steam_api.h"
#include "platform/task.h"

namespace qv {

struct Game;
class SteamMultiplayerService;

// The round re-sends: one try every MULTIPLAYER_MESSAGE_RETRY_SECONDS (the card protocol's 0.7 s)
// on a real-time one-shot timer, at most this many.
inline constexpr int MULTIPLAYER_TURN_READY_RETRIES = 20;
inline constexpr int MULTIPLAYER_ENEMY_PHASE_RETRIES = 24;
inline constexpr int MULTIPLAYER_ROUND_RESULT_RETRIES = 24;

// The co-op end of turn (through the co-op round hooks).
Task<void> submit_multiplayer_turn_ready(Game& g, SteamMultiplayerService& s);
// turn_ready, enemy_phase, round_result, round_commit and combat_defeat.
void handle_multiplayer_round_message(Game& g, SteamMultiplayerService& s, SteamId sender,
                                      const Value& payload);
// Host: starts the enemy's half once every present member has ended its turn and no play is in
// flight.
void host_try_begin_multiplayer_enemy_phase(Game& g, SteamMultiplayerService& s);
// Host: merges the members' round reports and commits the round.
void host_finalize_multiplayer_round(Game& g, SteamMultiplayerService& s);
// A card grant or commit of a play not yet logged here, from the owner, reaching a member still in
// an enemy half: that round was committed (its commit is still on its way); the member ends it on
// the play's enemy.
void close_multiplayer_round_implied_by_card(Game& g, SteamMultiplayerService& s, const Value& payload);
// A new host: every member re-sends its kept turn report and round report, and the new host its
// accepted enemy phase, each with a fresh retry budget.
void resend_multiplayer_round_reports(Game& g, SteamMultiplayerService& s);

// The member's own enemy round, started by a deferred call once an enemy phase is accepted.
Task<void> resolve_multiplayer_enemy_phase(Game& g, SteamMultiplayerService& s);

}  // namespace qv
