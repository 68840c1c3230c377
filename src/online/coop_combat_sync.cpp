#include "online/coop_combat_sync.h"

#include "core/log.h"
#include "game/game.h"
#include "online/steam_multiplayer_service.h"
#include "online/wire_encoding.h"

namespace qv {

// Stand-ins until the co-op combat start is built.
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
    if (!states.contains(std::to_string(id))) return false;
  return true;
}

void begin_multiplayer_combat_sync(Game&, SteamMultiplayerService&) {}

void handle_multiplayer_combat_message(Game&, SteamMultiplayerService&, SteamId sender,
                                       const Value& payload) {
  log_debug("co-op: combat message '{}' of {} has no receiver yet; dropped", wire_text(payload, "kind"),
            sender);
}

void recover_multiplayer_combat_after_member_change(Game&, SteamMultiplayerService&) {}

void on_multiplayer_host_changed(Game&, SteamMultiplayerService&) {}

}  // namespace qv
