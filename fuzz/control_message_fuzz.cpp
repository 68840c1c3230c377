// Any bytes as one lobby chat entry reaching the co-op service, once from the lobby owner and once
// from a guest, at both ends of a private room whose check has passed. The decoder and every
// handler behind it must take it without crashing; the room stays whole (same lobby, same owner).

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "online/inprocess/inprocess_steam.h"
#include "online/steam_multiplayer_service.h"
#include "online/steam_service.h"
#include "platform/clock.h"
#include "platform/scene_tree.h"

namespace {

struct Room {
  qv::FakeClock clock;
  qv::SceneTree tree;
  qv::InProcessSteamNetwork net{5};
  qv::SteamMultiplayerService* host = nullptr;
  qv::SteamMultiplayerService* guest = nullptr;

  qv::SteamMultiplayerService* add(const char* name) {
    qv::Distribution d;
    d.STEAM_ENABLED = true;
    d.MULTIPLAYER_ENABLED = true;
    qv::ProjectSettings settings;
    settings.steam_app_id = 480;
    settings.version = "0.1.0";
    auto* steam =
        tree.root()->add_child(std::make_unique<qv::SteamService>(d, settings, net.make_member(name)));
    auto* coop = tree.root()->add_child(std::make_unique<qv::SteamMultiplayerService>(d, settings, steam));
    frames(2);
    return coop;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock.advance_seconds(1.0 / 60.0);
      net.advance(1.0 / 60.0);
      tree.step_frame(1.0 / 60.0);
    }
  }
  Room() {
    host = add("host");
    host->create_private_lobby("fuzz-pass");
    frames(3);
    guest = add("guest");
    guest->join_private_lobby(host->private_room_code, "fuzz-pass");
    frames(60);
    if (guest->private_auth_state != "authenticated") std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Room* room = new Room();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qv::SteamId lobby = room->host->lobby_id;
  const qv::SteamId owner = room->host->local_steam_id();
  for (qv::SteamMultiplayerService* at : {room->host, room->guest}) {
    at->receive_control_message(owner, text);
    at->receive_control_message(room->guest->local_steam_id(), text);
  }
  room->frames(1);
  if (room->host->lobby_id != lobby || room->guest->lobby_owner_id != owner) std::abort();
  return 0;
}
