/*
 * Implements the parts of SteamApi that do not depend on a backend: the callback queue, the
 * listener table and the cleaning of persona names. A listener is connected once through
 * listen_index(), after which run_callbacks() moves queued records out and hands each to the
 * listener of its kind. The index of a kind in SteamCallback ties the queue, the listener table,
 * the name table and the feature numbers together, so their orders have to agree.
 */
#include "online/steam_api.h"

#include <array>

#include "core/utf8.h"

namespace qv {

namespace {

// Indexed by the position in SteamCallback. A new callback kind needs its name at the same place
// here, or logs name the wrong kind.
constexpr std::array<std::string_view, STEAM_CALLBACK_COUNT> CALLBACK_NAMES = {
    "UserStatsReceived",
    "UserStatsStored",
    "UserAchievementStored",
    "P2PSessionRequest",
    "GameLobbyJoinRequested",
    "LobbyCreated",
    "LobbyEnter",
    "LobbyChatUpdate",
    "LobbyDataUpdate",
    "LobbyChatMsg",
    "LobbyKicked",
    "LobbyMatchList",
};

}  // namespace

// Adds the index to the first callback feature. Index 3 is P2PSessionRequest and gives
// cb_p2p_session_request, as both lists keep the same order.
SteamFeature callback_feature(size_t index) {
  return static_cast<SteamFeature>(static_cast<size_t>(SteamFeature::cb_user_stats_received) + index);
}

std::string_view callback_name(size_t index) {
  return index < CALLBACK_NAMES.size() ? CALLBACK_NAMES[index] : std::string_view("unknown");
}

bool SteamApi::set_lobby_member_data_values(SteamId lobby,
                                            const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [key, value] : values) {
    if (!set_lobby_member_data(lobby, key, value)) return false;
  }
  return true;
}

void SteamApi::run_callbacks() {
  // Only what was queued before this call: a handler that makes a call producing a callback
  // sees its answer on the next pump, as with the real platform.
  const size_t count = queue_.size();
  // The second condition covers a handler that pumps again itself and empties the queue below the
  // counted size.
  for (size_t i = 0; i < count && !queue_.empty(); ++i) {
    // Moved out and popped before the handler runs, so a nested pump cannot deliver the same
    // record twice.
    SteamCallback cb = std::move(queue_.front());
    queue_.pop_front();
    const Listener& fn = listeners_[cb.index()];
    if (fn) {
      Listener keep = fn;  // the handler may reconnect listeners
      keep(cb);
    }
  }
}

bool SteamApi::listen_index(size_t index, Listener fn) {
  // The first listener of a kind stays; a second one is refused, not swapped in.
  if (index >= listeners_.size() || !fn || listeners_[index]) return false;
  if (!offers(callback_feature(index))) return false;
  listeners_[index] = std::move(fn);
  return true;
}

bool SteamApi::is_listening(size_t index) const {
  return index < listeners_.size() && static_cast<bool>(listeners_[index]);
}

std::string clamp_persona_name(std::string_view name) {
  const size_t begin = name.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  name = name.substr(begin, name.find_last_not_of(" \t\r\n") - begin + 1);
  // Repair first (a bad byte becomes U+FFFD), then cut whole characters only.
  std::string repaired;
  size_t i = 0;
  while (i < name.size()) {
    size_t len = 1;
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0xF0) {
      len = 4;
    } else if (c >= 0xE0) {
      len = 3;
    } else if (c >= 0xC0) {
      len = 2;
    }
    // A stray continuation byte has length 1 and is at least 0x80, so it fails the last condition
    // and is replaced.
    if (i + len <= name.size() && utf8_valid(name.substr(i, len)) && (len > 1 || c < 0x80)) {
      repaired.append(name.substr(i, len));
      i += len;
    } else {
      repaired.append("\xEF\xBF\xBD");
      i += 1;
    }
  }
  std::string out;
  i = 0;
  while (i < repaired.size()) {
    const unsigned char c = static_cast<unsigned char>(repaired[i]);
    const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // The limit applies after the repair, since a replacement takes three bytes. Thirty three-byte
    // characters are cut to 21, which is 63 bytes.
    if (out.size() + len > MAX_PERSONA_NAME_BYTES) break;
    out.append(repaired, i, len);
    i += len;
  }
  return out;
}

}  // namespace qv
