#pragma once
// The co-op combat start: every member reports its enemy after its own combat-start effects, the
// host merges them into the one enemy everybody begins from. Also the entry of every co-op combat
// message, which hands the card-lock kinds to the card transactions and the round kinds to the
// rounds, and the recovery that keeps a combat going when members come, go or the host changes.

#include <array>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "online/steam_api.h"

namespace qv {

struct Game;
class SteamMultiplayerService;

// The start handshake re-sends combat_ready up to 8 times, 0.45 s apart; the host begins with what
// it holds from its third try, and a guest still waiting after the eighth (3.6 s) plays on alone.
inline constexpr int MULTIPLAYER_COMBAT_SYNC_TRIES = 8;
inline constexpr double MULTIPLAYER_COMBAT_SYNC_INTERVAL = 0.45;
inline constexpr int MULTIPLAYER_COMBAT_HOST_BEGIN_TRY = 3;

inline constexpr std::string_view MULTIPLAYER_SYNC_STATUS_SYNCING = "正在同步队伍...";
inline constexpr std::string_view MULTIPLAYER_SYNC_STATUS_FALLBACK = "队伍同步延迟，已恢复本地操作";

// The message kinds of a co-op combat.
inline constexpr std::array<std::string_view, 2> MULTIPLAYER_COMBAT_START_KINDS = {"combat_ready",
                                                                                   "combat_begin"};
inline constexpr std::array<std::string_view, 10> MULTIPLAYER_CARD_MESSAGE_KINDS = {
    "card_queue",         "card_lock_request",     "card_lock_grant",  "card_result",      "card_commit",
    "card_state_request", "card_action_heartbeat", "card_action_wait", "card_lock_cancel", "card_unlock"};
inline constexpr std::array<std::string_view, 5> MULTIPLAYER_ROUND_MESSAGE_KINDS = {
    "turn_ready", "enemy_phase", "round_result", "round_commit", "combat_defeat"};

// The lobby members' ids in member order, without ids that are not positive.
std::vector<SteamId> multiplayer_member_ids(const SteamMultiplayerService& s);
// Whether every member id is a key of `states` (false with no member).
bool multiplayer_has_all_member_states(const SteamMultiplayerService& s, const Value& states);
// "From the owner": the sender is the lobby owner and one this member follows (in a private room an
// owner promoted without passing the password check is never followed).
bool multiplayer_sender_is_owner(const SteamMultiplayerService& s, SteamId sender);

// Nothing of the combat is in flight: no lock held or waited for, no start being synchronised, no
// enemy round under way, and this member has neither ended its turn nor fallen.
bool multiplayer_combat_idle(const Game& g);

// The last step of a co-op combat set-up: starts the handshake (input stays locked until it ends).
void begin_multiplayer_combat_sync(Game& g, SteamMultiplayerService& s);
// The handshake's steps.
void send_multiplayer_combat_ready(Game& g, SteamMultiplayerService& s);
void host_begin_multiplayer_combat(Game& g, SteamMultiplayerService& s);
// One wake-up of the retry loop for `generation` (try counts from 1); schedules the next.
void retry_multiplayer_combat_sync(Game& g, SteamMultiplayerService& s, int64_t generation, int attempt = 1);
void finish_multiplayer_combat_sync(Game& g);

// Every delivered game message whose kind is not the node vote's.
void handle_multiplayer_combat_message(Game& g, SteamMultiplayerService& s, SteamId sender,
                                       const Value& payload);
// Keeps a co-op combat alive after a member change (a member left or joined, another host): drops
// a departed owner's lock, asks again for a waiting card, re-sends on a host change, lets the host
// go on without the departed, and frees input when nothing is in flight (the caller then refreshes
// the page).
void recover_multiplayer_combat_after_member_change(Game& g, SteamMultiplayerService& s);
// The lobby owner changed during a co-op combat: the re-sends the new host needs.
void on_multiplayer_host_changed(Game& g, SteamMultiplayerService& s);

}  // namespace qv
