#pragma once
// The local-network backend: the platform as a lobby broker (quorvale-lobby) on another process
// serves it, over ENet.
//
// service() handles the connection without blocking and must run every frame, paused or not
// (LanServiceNode does it): it keeps the connection alive, refreshes the copies of lobby and
// member data and fills the peer-to-peer queues. Callbacks produced there are queued and reach
// the game only through run_callbacks(), which the Steam service's pump calls.
//
// Stats, achievements and rich presence are answered here and kept in memory; nothing of them
// leaves the machine. The overlay is not offered; invitations stay pending at the invitee until
// accept_pending_invite().

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "online/lobby_client.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace qv {

class LanSteamApi final : public LobbyClient {
 public:
  static constexpr uint32_t WELCOME_WAIT_MS = 1000;
  static constexpr uint32_t LOST_AFTER_MS = 5000;

  LanSteamApi(std::string host, uint16_t port, std::string persona_name);
  ~LanSteamApi() override;
  LanSteamApi(const LanSteamApi&) = delete;
  LanSteamApi& operator=(const LanSteamApi&) = delete;

  bool offers(SteamFeature feature) const override;
  InitResult init(int64_t app_id) override;
  void shutdown() override;
  // Handles the connection without blocking; call every frame.
  void service();

  bool is_overlay_enabled() const override { return false; }
  void activate_game_overlay_invite_dialog(SteamId) override {}
  std::string get_launch_command_line() const override { return {}; }

  // Development hook: the oldest pending invitation raises GameLobbyJoinRequested_t here.
  bool accept_pending_invite();

  // Test hooks.
  // Asks the broker for an answer; pongs() reaches the returned number once every earlier
  // request of this client has been handled and its events have arrived.
  uint64_t ping();
  uint64_t pongs() const { return pong_; }
  // Events applied so far.
  uint64_t events_received() const { return events_; }
  // The connection ends without a goodbye, as when the process is killed.
  void cut_connection();
  bool is_connected() const { return connected(); }

 protected:
  OpResult transmit(const Value& op) override;
  bool connected() const override { return peer_ != nullptr && welcomed_; }

 private:
  void handle_packet(const uint8_t* data, size_t size);
  void lost();
  void close_host();

  std::string host_name_;
  uint16_t port_;
  std::string persona_;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool welcomed_ = false;
  uint64_t ping_seq_ = 0;
  uint64_t pong_ = 0;
  uint64_t events_ = 0;
};

}  // namespace qv
