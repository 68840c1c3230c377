/*
 * Runs one ENet client connection to the lobby broker and feeds its packets into the lobby state
 * and callback queue of LobbyClient. init() blocks until the broker's welcome has set the
 * identity, or gives up; after that service() drains events without waiting and transmit() carries
 * the base class's requests out. handle_packet() deals with welcome and pong itself and passes the
 * rest to apply_event(). A broken connection ends in lost(), which reports the departures, while
 * shutdown() says goodbye and posts nothing.
 */
#include "online/lan/steam_api_lan.h"

#include <enet/enet.h>

#include <chrono>

#include "core/log.h"
#include "online/lan/lan_protocol.h"
#include "online/wire_encoding.h"

namespace qv {

namespace {

bool withheld(SteamFeature f) {
  return f == SteamFeature::invite_overlay;
}

}  // namespace

LanSteamApi::LanSteamApi(std::string host, uint16_t port, std::string persona_name)
    : host_name_(std::move(host)), port_(port), persona_(std::move(persona_name)) {}

LanSteamApi::~LanSteamApi() {
  shutdown();
}

bool LanSteamApi::offers(SteamFeature feature) const {
  return !withheld(feature);
}

InitResult LanSteamApi::init(int64_t app_id) {
  if (connected()) return {};
  const std::string where = host_name_ + ":" + std::to_string(port_);
  const InitResult unreachable{INIT_NO_STEAM_CLIENT, "Lobby service not reachable at " + where + "."};
  // Any host still held must go first, because host_ is overwritten below and the old one would
  // leak.
  close_host();
  if (!ensure_enet()) return unreachable;
  ENetAddress address{};
  if (enet_address_set_host(&address, host_name_.c_str()) != 0) return unreachable;
  address.port = port_;
  // The null address makes a client-only host; it has one peer slot, and the two zeros leave the
  // bandwidth unlimited.
  host_ = enet_host_create(nullptr, 1, LAN_CHANNEL_COUNT, 0, 0);
  if (!host_) return unreachable;
  peer_ = enet_host_connect(host_, &address, LAN_CHANNEL_COUNT, 0);
  if (!peer_) {
    close_host();
    return unreachable;
  }
  // A broker silent this long is gone (its own default for us is the same).
  enet_peer_timeout(peer_, 0, LOST_AFTER_MS, LOST_AFTER_MS);
  set_app_id(app_id);
  // At most a second for the connection and the welcome, whatever arrives meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WELCOME_WAIT_MS);
  bool hello_sent = false;
  // A disconnect clears peer_ and so ends the wait early. Each pass blocks for at most 10 ms,
  // which keeps the deadline close to exact.
  while (!welcomed_ && peer_ && std::chrono::steady_clock::now() < deadline) {
    ENetEvent ev;
    if (enet_host_service(host_, &ev, 10) <= 0) continue;
    if (ev.type == ENET_EVENT_TYPE_CONNECT && !hello_sent) {
      Value hello = Value::object();
      hello["op"] = "hello";
      hello["name"] = clamp_persona_name(persona_);
      hello["app_id"] = app_id;
      hello_sent = send_lan_message(peer_, hello);
      enet_host_flush(host_);
    } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      handle_packet(ev.packet->data, ev.packet->dataLength);
      enet_packet_destroy(ev.packet);
    } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
      peer_ = nullptr;
    }
  }
  if (!welcomed_) {
    close_host();
    return unreachable;
  }
  return {};
}

void LanSteamApi::shutdown() {
  if (peer_ && welcomed_) {
    Value bye = Value::object();
    bye["op"] = "bye";
    send_lan_message(peer_, bye);
    // The later variant sends what is already queued before it disconnects, so the bye is not cut
    // off.
    enet_peer_disconnect_later(peer_, LAN_GOODBYE);
    // A short grace for the goodbye to leave; the broker times the peer out otherwise.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    ENetEvent ev;
    while (std::chrono::steady_clock::now() < deadline && enet_host_service(host_, &ev, 10) >= 0) {
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) break;
    }
  }
  close_host();
  forget_all();
}

void LanSteamApi::close_host() {
  if (host_) enet_host_destroy(host_);
  host_ = nullptr;
  peer_ = nullptr;
  welcomed_ = false;
}

void LanSteamApi::cut_connection() {
  if (peer_) enet_peer_reset(peer_);
  peer_ = nullptr;
  lost();
}

void LanSteamApi::service() {
  if (!host_ || !peer_) return;
  ENetEvent ev;
  int got = enet_host_service(host_, &ev, 0);
  while (got > 0 && host_) {
    if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      handle_packet(ev.packet->data, ev.packet->dataLength);
      enet_packet_destroy(ev.packet);
    } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
      peer_ = nullptr;
      lost();
      return;
    }
    // Takes further events ENet has already received without reading the socket again, so steady
    // traffic cannot hold the frame here.
    got = enet_host_check_events(host_, &ev);
  }
  if (host_) enet_host_flush(host_);
}

// The order matters: held_lobbies() and the callbacks need the copies that forget_all() clears.
// Closing the host last makes a repeated call return at once.
void LanSteamApi::lost() {
  if (!host_) return;
  log_warning("The lobby service at {}:{} was lost.", host_name_, port_);
  // The local player leaves every lobby it holds, as the other members see it.
  for (SteamId lobby : held_lobbies()) {
    LobbyChatUpdate cb;
    cb.lobby = lobby;
    cb.changed = get_steam_id();
    cb.making_change = get_steam_id();
    cb.state_change = MEMBER_DISCONNECTED;
    post(cb);
  }
  forget_all();
  close_host();
}

void LanSteamApi::handle_packet(const uint8_t* data, size_t size) {
  std::optional<Value> msg = decode_lan_packet(data, size, LAN_MAX_EVENT_BYTES);
  if (!msg) {
    log_debug("local network: an event from the lobby service did not decode; dropped");
    return;
  }
  const std::string type = wire_text(*msg, "type");
  if (type == "welcome") {
    const SteamId id = read_steam_id(*msg, "id");
    // A second welcome must not change the identity in mid-session, and id 0 stands for no user.
    if (welcomed_ || id == 0) return;
    const Value* name = find_field(*msg, "name");
    set_identity(id, clamp_persona_name(name && name->is_string() ? name->get<std::string>() : persona_));
    welcomed_ = true;
    return;
  }
  // apply_event() compares ids with the local user's, which is unknown before the welcome, so
  // earlier events are dropped.
  if (!welcomed_) return;
  if (type == "pong") {
    const int64_t seq = wire_int(*msg, "seq", 0);
    // pong_ only rises and never passes what was asked. With ping_seq_ 5 and pong_ 3, a 4 is
    // taken, while 3 and 6 are ignored.
    if (seq > 0 && static_cast<uint64_t>(seq) <= ping_seq_ && static_cast<uint64_t>(seq) > pong_) pong_ = seq;
    return;
  }
  ++events_;
  if (!apply_event(*msg)) log_debug("local network: an event of type '{}' was malformed; dropped", type);
}

OpResult LanSteamApi::transmit(const Value& op) {
  if (!connected()) return OpResult::refused;
  const Value* reliable = find_field(op, "reliable");
  // Only an explicit false makes the send unreliable; a missing or non-boolean field keeps it
  // reliable.
  const bool unreliable = reliable && reliable->is_boolean() && !reliable->get<bool>();
  const std::string text = encode_wire_message(op);
  if (text.size() > LAN_MAX_REQUEST_BYTES) return OpResult::malformed;
  if (!send_lan_text(peer_, text, !unreliable)) return OpResult::refused;
  // Sends the request now; otherwise it would wait for the next service() call.
  enet_host_flush(host_);
  return OpResult::done;
}

uint64_t LanSteamApi::ping() {
  if (!connected()) return 0;
  Value op = Value::object();
  op["op"] = "ping";
  op["seq"] = ++ping_seq_;
  transmit(op);
  return ping_seq_;
}

bool LanSteamApi::accept_pending_invite() {
  Value op = Value::object();
  op["op"] = "accept_invite";
  return transmit(op) == OpResult::done;
}

}  // namespace qv
