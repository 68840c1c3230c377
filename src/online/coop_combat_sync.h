#pragma once
// The co-op combat start: every member reports its enemy after its own combat-start effects, the
// host merges them into the one enemy everybody begins from. Also the entry of every co-op combat
// message, which hands the card-lock kinds to the card transactions and the round kinds to the
// rounds.

#include <vector>

#include "core/value.h"
#include "online/steam_api.h"

namespace qv {

struct Game;
class SteamMultiplayerService;

// The lobby members' ids in member order, without ids that are not positive.
std::vector<SteamId> multiplayer_member_ids(const SteamMultiplayerService& s);
// Whether every member id is a key of `states` (false with no member).
bool multiplayer_has_all_member_states(const SteamMultiplayerService& s, const Value& states);
// The last step of a co-op combat set-up: starts the handshake (input stays locked until it ends).
void begin_multiplayer_combat_sync(Game& g, SteamMultiplayerService& s);
// Every delivered game message whose kind is not the node vote's.
void handle_multiplayer_combat_message(Game& g, SteamMultiplayerService& s, SteamId sender,
                                       const Value& payload);
// Keeps a co-op combat alive after a member change (a member left or joined, another host).
void recover_multiplayer_combat_after_member_change(Game& g, SteamMultiplayerService& s);
// The lobby owner changed during a co-op combat: the re-sends the new host needs.
void on_multiplayer_host_changed(Game& g, SteamMultiplayerService& s);

}  // namespace qv
