#pragma once
// Which co-op service serves which game. The combat rules reach co-op through process-wide hooks
// that are handed a `Game&`; several games (each with its own service) can live in one process, so
// the hooks look the game's own service up here and never use a global one.

#include <functional>

#include "online/steam_multiplayer_service.h"

namespace qv {

struct Game;

// Binds the game to its service (a weak reference: a freed service unbinds itself), installs the
// co-op card and round hooks of the combat rules once for the process, and fills the game's
// combat watchdog slot.
void install_coop_combat(Game& g, SteamMultiplayerService& service);
// The live service bound to the game, or null (single player, or never bound).
SteamMultiplayerService* coop_service(const Game& g);
// The lobby owner the combat recovery last saw for this game (0 when unbound or never set): a
// recovery that finds another owner tells the protocols that the host changed.
SteamId coop_recovery_owner(const Game& g);
void set_coop_recovery_owner(const Game& g, SteamId owner);

// A one-shot real-time timer on the service: runs while paused, takes its time headless too, and
// never fires once the service is gone. Every co-op re-send waits on one of these.
void coop_after_seconds(SteamMultiplayerService& s, double seconds, std::function<void()> fn);

}  // namespace qv
