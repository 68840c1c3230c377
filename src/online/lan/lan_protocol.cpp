/*
 * Turns messages into ENet packets and back. Outgoing text goes on the channel that matches its
 * reliability, and incoming bytes are checked for size before they are decoded. ENet owns a packet
 * once a send has queued it; until then this code must destroy it.
 */
#include "online/lan/lan_protocol.h"

#include <enet/enet.h>

#include <mutex>

#include "online/wire_encoding.h"

namespace qv {

std::optional<Value> decode_lan_packet(const uint8_t* data, size_t size, size_t max_bytes) {
  if (data == nullptr || size == 0 || size > max_bytes) return std::nullopt;
  return decode_wire_message(std::string_view(reinterpret_cast<const char*>(data), size), max_bytes);
}

bool send_lan_message(ENetPeer* peer, const Value& message, bool reliable) {
  return peer != nullptr && send_lan_text(peer, encode_wire_message(message), reliable);
}

bool send_lan_text(ENetPeer* peer, std::string_view text, bool reliable) {
  if (peer == nullptr) return false;
  ENetPacket* packet = enet_packet_create(text.data(), text.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (packet == nullptr) return false;
  const uint8_t channel = reliable ? LAN_RELIABLE_CHANNEL : LAN_UNRELIABLE_CHANNEL;
  // A non-zero result means the packet was not queued and still belongs to the caller.
  if (enet_peer_send(peer, channel, packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

bool send_lan_text(const std::vector<ENetPeer*>& peers, std::string_view text, bool reliable) {
  if (peers.empty()) return false;
  if (peers.size() == 1) return send_lan_text(peers.front(), text, reliable);
  ENetPacket* packet = enet_packet_create(text.data(), text.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (packet == nullptr) return false;
  const uint8_t channel = reliable ? LAN_RELIABLE_CHANNEL : LAN_UNRELIABLE_CHANNEL;
  // Each queued send holds a reference; the packet goes when the last peer has sent it.
  for (ENetPeer* peer : peers) {
    if (peer != nullptr) enet_peer_send(peer, channel, packet);
  }
  // No peer queued it, so nobody else will free it. One success is enough to return true.
  if (packet->referenceCount == 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

bool ensure_enet() {
  static std::once_flag once;
  static bool ok = false;
  // A failed start is remembered as well: later calls return false without trying again.
  std::call_once(once, [] {
    ok = enet_initialize() == 0;
    if (ok) std::atexit(enet_deinitialize);
  });
  return ok;
}

}  // namespace qv
