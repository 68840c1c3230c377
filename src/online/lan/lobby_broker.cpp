/*
 * Runs the lobby service over ENet: service() takes in network events, receive() passes requests
 * to the lobby core, and what the core answers goes out through deliver(). A connection has to say
 * hello first, which gives it a user id. From then on peers_ leads from a connection to its user
 * and by_user_ from the user to its connection, and gone() removes both. A request that breaks the
 * rules ends the connection through drop(), while an unknown operation is only logged.
 */
#include "online/lan/lobby_broker.h"

#include <enet/enet.h>

#include <chrono>

#include "core/log.h"
#include "online/lan/lan_protocol.h"
#include "online/wire_encoding.h"

namespace qv {

LobbyBroker::LobbyBroker()
    : core_([this](SteamId to, const Value& e) { deliver(std::vector<SteamId>{to}, e); },
            [this](const std::vector<SteamId>& to, const Value& e) { deliver(to, e); }) {}

LobbyBroker::~LobbyBroker() {
  stop();
}

// A steady clock never jumps when the system time is set, so differences between two readings
// hold.
uint64_t LobbyBroker::now_ms() const {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool LobbyBroker::start(const LobbyBrokerOptions& options, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (host_) return fail("The lobby service is already running.");
  if (!ensure_enet()) return fail("ENet could not be started.");
  ENetAddress address{};
  // A numeric address is tried first; only when that fails is the text looked up as a host name.
  if (enet_address_set_host_ip(&address, options.bind.c_str()) != 0 &&
      enet_address_set_host(&address, options.bind.c_str()) != 0) {
    return fail("Unknown bind address " + options.bind + ".");
  }
  address.port = options.port;
  host_ = enet_host_create(&address, MAX_CONNECTIONS, LAN_CHANNEL_COUNT, 0, 0);
  if (!host_) return fail("Cannot listen on " + options.bind + ":" + std::to_string(options.port) + ".");
  ENetAddress bound{};
  // Asks the socket for its real port, since with port 0 the system picks a free one.
  port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : options.port;
  // ENet reads a time-out of 0 as its own default, so 0 is raised to 1 ms, the shortest it can
  // hold.
  peer_timeout_ms_ = options.peer_timeout_ms == 0 ? 1 : options.peer_timeout_ms;
  return true;
}

void LobbyBroker::stop() {
  if (!host_) return;
  enet_host_destroy(host_);
  host_ = nullptr;
  peers_.clear();
  by_user_.clear();
}

void LobbyBroker::service(uint32_t timeout_ms) {
  if (!host_) return;
  ENetEvent ev;
  // Only this call may wait. The loop then takes the events already queued without waiting, and
  // the flush at the end sends the replies now instead of at the next call.
  int got = enet_host_service(host_, &ev, timeout_ms);
  while (got > 0) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // Both bounds at the time-out: a silent peer is gone after that long, whatever its history.
        enet_peer_timeout(ev.peer, 0, peer_timeout_ms_, peer_timeout_ms_);
        peers_[ev.peer] = Connection{};
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        receive(ev.peer, ev.channelID, ev.packet->data, ev.packet->dataLength);
        enet_packet_destroy(ev.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        gone(ev.peer, ev.data == LAN_GOODBYE);
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
    got = enet_host_check_events(host_, &ev);
  }
  enet_host_flush(host_);
}

void LobbyBroker::receive(ENetPeer* peer, uint8_t channel, const uint8_t* data, size_t size) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  if (channel >= LAN_CHANNEL_COUNT) return drop(peer, "message on an unknown channel");
  std::optional<Value> msg = decode_lan_packet(data, size, LAN_MAX_REQUEST_BYTES);
  if (!msg) return drop(peer, "message that does not decode");
  // This refers into peers_, and drop() erases that entry, so each drop() below returns at once.
  Connection& conn = it->second;
  const std::string* op = read_text(*msg, "op", 32);
  if (!op) return drop(peer, "message without an operation");
  if (conn.user == 0) {
    if (*op != "hello") return drop(peer, "message before hello");
    return hello(peer, conn, *msg);
  }
  if (*op == "ping") {
    Value pong = Value::object();
    pong["type"] = "pong";
    pong["seq"] = wire_int(*msg, "seq", 0);
    send_lan_message(peer, pong);
    return;
  }
  if (*op == "bye") {
    // Only noted here: the user stays in the core until the connection ends, and then even a
    // time-out counts as a goodbye.
    conn.goodbye = true;
    return;
  }
  if (*op == "hello") return drop(peer, "second hello");
  switch (core_.handle(conn.user, *msg, now_ms())) {
    case OpResult::malformed:
      return drop(peer, "malformed or over-limit request");
    case OpResult::unknown:
      log_debug("lobby service: user {} sent an unknown operation; ignored", conn.user);
      return;
    default:
      return;
  }
}

void LobbyBroker::hello(ENetPeer* peer, Connection& conn, const Value& msg) {
  // A name longer than this is not a persona name; the core cuts it to 64 bytes.
  const std::string* name = read_text(msg, "name", 1024);
  const Value* app = find_field(msg, "app_id");
  if (!name || !app || !app->is_number_integer()) return drop(peer, "malformed hello");
  // The core sends the newcomer its first events while it is still being connected, before
  // by_user_ knows the id. deliver() keeps them in the backlog meanwhile, and they follow the
  // welcome, so the client learns its id first.
  welcoming_ = peer;
  welcome_backlog_.clear();
  const SteamId id = core_.connect_user(trim_blanks(*name), wire_int(msg, "app_id", 0));
  welcoming_ = nullptr;
  if (id == 0) {
    welcome_backlog_.clear();
    return drop(peer, "hello while the service is full");
  }
  conn.user = id;
  by_user_[id] = peer;
  Value welcome = Value::object();
  welcome["type"] = "welcome";
  welcome["id"] = id;
  welcome["name"] = core_.name_of(id);
  send_lan_message(peer, welcome);
  for (const Value& e : welcome_backlog_) send_lan_message(peer, e);
  welcome_backlog_.clear();
  log_info("lobby service: user {} connected", id);
}

void LobbyBroker::drop(ENetPeer* peer, const char* why) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  // Logged once: the connection ends here, so nothing more of it arrives.
  ++closed_bad_;
  log_info("lobby service: closing the connection of user {} after a {}", it->second.user, why);
  // ENet raises no disconnect event for this call, so gone() has to be called by hand.
  enet_peer_disconnect_now(peer, 0);
  gone(peer, false);
}

void LobbyBroker::gone(ENetPeer* peer, bool goodbye) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  // Copied because the entry is erased before its values are used. Both maps are cleared before
  // the core is told, so what it announces about the leaver is not sent to the closed connection.
  const Connection conn = it->second;
  peers_.erase(it);
  if (conn.user == 0) return;
  by_user_.erase(conn.user);
  core_.disconnect_user(conn.user, goodbye || conn.goodbye);
  log_info("lobby service: user {} {}", conn.user, goodbye || conn.goodbye ? "left" : "disconnected");
}

void LobbyBroker::deliver(const std::vector<SteamId>& to, const Value& event) {
  // Encoded once and queued as one shared packet for every connected recipient: a chat line in a
  // room of three is one encode, not three.
  std::vector<ENetPeer*> peers;
  peers.reserve(to.size());
  for (SteamId user : to) {
    auto it = by_user_.find(user);
    if (it != by_user_.end()) {
      peers.push_back(it->second);
    } else if (welcoming_) {
      // While a hello is being handled, a recipient without a connection is taken to be the
      // newcomer. At other times its event is dropped.
      welcome_backlog_.push_back(event);
    }
  }
  if (peers.empty()) return;
  const Value* reliable = find_field(event, "reliable");
  // Only an explicit false makes the event unreliable; a missing field or one of another type
  // leaves it reliable.
  const bool unreliable = reliable && reliable->is_boolean() && !reliable->get<bool>();
  send_lan_text(peers, encode_wire_message(event), !unreliable);
}

}  // namespace qv
