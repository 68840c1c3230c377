// Any bytes as one local-network packet, both ways: as a request the lobby broker's semantics
// handle for a connected user, and as an event a client applies. Neither side may crash, and only
// an object ever decodes.

#include <cstdint>
#include <cstdlib>

#include "online/lan/lan_protocol.h"
#include "online/lobby_client.h"
#include "online/lobby_core.h"

namespace {

// A client with no connection of its own: requests go nowhere, events come from the input.
class LoopClient final : public qv::LobbyClient {
 public:
  LoopClient() { set_identity(qv::STEAM_ID_BASE + 1, "fuzz"); }
  bool offers(qv::SteamFeature) const override { return true; }
  qv::InitResult init(int64_t) override { return {}; }
  void shutdown() override {}
  bool request_user_stats(qv::SteamId) override { return false; }
  bool set_achievement(std::string_view) override { return false; }
  bool store_stats() override { return false; }
  bool set_rich_presence(std::string_view, std::string_view) override { return false; }
  void clear_rich_presence() override {}
  bool is_overlay_enabled() const override { return false; }
  void activate_game_overlay_invite_dialog(qv::SteamId) override {}
  std::string get_launch_command_line() const override { return {}; }

 protected:
  qv::OpResult transmit(const qv::Value&) override { return qv::OpResult::done; }
  bool connected() const override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto msg = qv::decode_lan_packet(data, size, qv::LAN_MAX_EVENT_BYTES);
  if (!msg) return 0;
  if (!msg->is_object()) std::abort();

  qv::LobbyCore core([](qv::SteamId, const qv::Value&) {});
  const qv::SteamId owner = core.connect_user("owner", 7);
  const qv::SteamId guest = core.connect_user("guest", 7);
  qv::Value create = qv::Value::object();
  create["op"] = "create";
  create["lobby_type"] = 2;
  create["max"] = 3;
  core.handle(owner, create, 1);
  core.handle(owner, *msg, 2);
  core.handle(guest, *msg, 3);

  LoopClient client;
  client.apply_event(*msg);
  client.run_callbacks();
  return 0;
}
