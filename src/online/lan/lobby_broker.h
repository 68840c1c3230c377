#pragma once
// The local-network lobby service: an ENet host (127.0.0.1 unless told otherwise) that holds users,
// lobbies and invitations with the shared lobby semantics. A user's id is given at hello; every
// sender id comes from the ENet peer, never from a message. A message that does not decode or
// exceeds a limit closes its connection; an unknown operation is ignored. A peer that times out
// counts as disconnected, with owner migration.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "online/lobby_core.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace qv {

struct LobbyBrokerOptions {
  std::string bind = "127.0.0.1";
  uint16_t port = 0;  // 0: any free port
  uint32_t peer_timeout_ms = 5000;
};

class LobbyBroker {
 public:
  static constexpr size_t MAX_CONNECTIONS = LobbyCore::MAX_USERS;

  LobbyBroker();
  ~LobbyBroker();
  LobbyBroker(const LobbyBroker&) = delete;
  LobbyBroker& operator=(const LobbyBroker&) = delete;

  // Binds the host; false (with `error` filled) when the address cannot be used.
  bool start(const LobbyBrokerOptions& options, std::string* error = nullptr);
  // Handles what arrives within `timeout_ms` (0: only what is there already).
  void service(uint32_t timeout_ms);
  void stop();

  uint16_t port() const { return port_; }
  const LobbyCore& core() const { return core_; }
  size_t connection_count() const { return peers_.size(); }
  // Connections closed for a message that did not decode or broke a limit.
  size_t closed_for_bad_messages() const { return closed_bad_; }

 private:
  struct Connection {
    SteamId user = 0;
    bool goodbye = false;
  };

  void receive(ENetPeer* peer, uint8_t channel, const uint8_t* data, size_t size);
  void hello(ENetPeer* peer, Connection& conn, const Value& msg);
  void drop(ENetPeer* peer, const char* why);
  void gone(ENetPeer* peer, bool goodbye);
  void deliver(const std::vector<SteamId>& to, const Value& event);
  uint64_t now_ms() const;

  ENetHost* host_ = nullptr;
  uint16_t port_ = 0;
  uint32_t peer_timeout_ms_ = 5000;
  LobbyCore core_;
  std::map<ENetPeer*, Connection> peers_;
  std::map<SteamId, ENetPeer*> by_user_;
  // Events the core sends to a user still being welcomed (its first friend list).
  ENetPeer* welcoming_ = nullptr;
  std::vector<Value> welcome_backlog_;
  size_t closed_bad_ = 0;
};

}  // namespace qv
