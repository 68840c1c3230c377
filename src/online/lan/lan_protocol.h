#pragma once
// What the local-network client and the lobby broker speak: one JSON object per ENet packet.
// Requests and events are the shared lobby semantics' own (LobbyCore); the broker adds hello and
// welcome, ping and pong, and bye.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

typedef struct _ENetPeer ENetPeer;

namespace qv {

inline constexpr uint16_t LAN_DEFAULT_PORT = 27960;
// Channel 0 is reliable and ordered; unreliable peer-to-peer packets take channel 1.
inline constexpr uint8_t LAN_RELIABLE_CHANNEL = 0;
inline constexpr uint8_t LAN_UNRELIABLE_CHANNEL = 1;
inline constexpr size_t LAN_CHANNEL_COUNT = 2;
// A request holds at most one data value (8192 bytes, escaped up to six times) or one chat entry.
inline constexpr size_t LAN_MAX_REQUEST_BYTES = 64 * 1024;
// Events carry whole lobby snapshots (every member's data included).
inline constexpr size_t LAN_MAX_EVENT_BYTES = 16 * 1024 * 1024;
// The goodbye a client gives as its disconnect data.
inline constexpr uint32_t LAN_GOODBYE = 1;

// The object a packet holds, or nothing (too long, too deep, not JSON, not an object).
std::optional<Value> decode_lan_packet(const uint8_t* data, size_t size, size_t max_bytes);
// Sends one message to a peer: reliable on channel 0, or unreliable on channel 1. False when it
// could not be queued.
bool send_lan_message(ENetPeer* peer, const Value& message, bool reliable = true);
// The same for a message already encoded.
bool send_lan_text(ENetPeer* peer, std::string_view text, bool reliable = true);
// One encoded message for several peers as one shared packet; false when no peer took it.
bool send_lan_text(const std::vector<ENetPeer*>& peers, std::string_view text, bool reliable = true);
// Starts ENet once per process.
bool ensure_enet();

}  // namespace qv
