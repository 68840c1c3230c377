#pragma once
// The platform the game talks to for its user, stats, rich presence, lobbies, lobby chat and
// peer-to-peer packets. One abstract interface, with backends of our own (offline, in-process,
// local network). The numbering follows the platform's own, because lobbies, enter responses and
// member-state flags are compared against those numbers.
//
// - Callbacks are typed records, delivered only inside run_callbacks(), in the order the backend
//   produced them, to the one listener connected for their kind.
// - No call takes a sender: the backend stamps every chat entry, packet and data update with the
//   connection it came from.
// - Every backend enforces the same limits; an over-limit call returns false and delivers nothing.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qv {

using SteamId = int64_t;

// Ids are counted from this base (above 2^53), so the decimal-text path of the wire always runs.
inline constexpr SteamId STEAM_ID_BASE = 76561197960265728LL;
inline constexpr SteamId LOBBY_ID_BASE = 109775240000000000LL;

enum LobbyType : int {
  LOBBY_TYPE_PRIVATE = 0,
  LOBBY_TYPE_FRIENDS_ONLY = 1,
  LOBBY_TYPE_PUBLIC = 2,
  LOBBY_TYPE_INVISIBLE = 3,
};

inline constexpr int RESULT_OK = 1;
inline constexpr int RESULT_FAIL = 2;

enum EnterResponse : int {
  ENTER_SUCCESS = 1,
  ENTER_DOESNT_EXIST = 2,
  ENTER_NOT_ALLOWED = 3,
  ENTER_FULL = 4,
  ENTER_ERROR = 5,
  ENTER_BANNED = 6,
  ENTER_LIMITED = 7,
  ENTER_MEMBER_BLOCKED_YOU = 10,
  ENTER_YOU_BLOCKED_MEMBER = 11,
  ENTER_RATELIMIT_EXCEEDED = 15,
};

enum MemberStateChange : uint32_t {
  MEMBER_ENTERED = 0x01,
  MEMBER_LEFT = 0x02,
  MEMBER_DISCONNECTED = 0x04,
  MEMBER_KICKED = 0x08,
  MEMBER_BANNED = 0x10,
};
inline constexpr uint32_t MEMBER_DEPARTED = MEMBER_LEFT | MEMBER_DISCONNECTED | MEMBER_KICKED | MEMBER_BANNED;

inline constexpr int LOBBY_COMPARISON_EQUAL = 0;
inline constexpr int LOBBY_DISTANCE_WORLDWIDE = 3;
inline constexpr int FRIEND_FLAG_IMMEDIATE = 4;
inline constexpr int PERSONA_STATE_OFFLINE = 0;
inline constexpr int PERSONA_STATE_ONLINE = 1;

enum P2PSend : int {
  P2P_UNRELIABLE = 0,
  P2P_RELIABLE = 2,
};

inline constexpr int INIT_OK = 0;
inline constexpr int INIT_FAILED_GENERIC = 1;
inline constexpr int INIT_NO_STEAM_CLIENT = 2;

// Limits every backend enforces.
inline constexpr size_t MAX_CHAT_ENTRY_BYTES = 4096;
inline constexpr size_t MAX_DATA_KEY_BYTES = 255;
inline constexpr size_t MAX_DATA_VALUE_BYTES = 8192;
inline constexpr size_t MAX_DATA_KEYS = 64;
inline constexpr size_t MAX_P2P_PACKET_BYTES = 1200;
inline constexpr size_t MAX_PERSONA_NAME_BYTES = 64;

// Calls and callbacks a backend may withhold.
enum class SteamFeature {
  lobby_search,
  filter_slots_available,
  filter_distance,
  filter_result_count,
  friend_listing,
  lobby_invite,
  invite_overlay,
  rich_presence,
  peer_to_peer,
  launch_command_line,
  // Callbacks, one feature each.
  cb_user_stats_received,
  cb_user_stats_stored,
  cb_user_achievement_stored,
  cb_p2p_session_request,
  cb_game_lobby_join_requested,
  cb_lobby_created,
  cb_lobby_enter,
  cb_lobby_chat_update,
  cb_lobby_data_update,
  cb_lobby_chat_msg,
  cb_lobby_kicked,
  cb_lobby_match_list,
};
inline constexpr int STEAM_FEATURE_COUNT = 22;

// --- Callback records --------------------------------------------------------------------------
struct UserStatsReceived {
  uint64_t game_id = 0;
  int result = RESULT_OK;
  SteamId user = 0;
};
struct UserStatsStored {
  uint64_t game_id = 0;
  int result = RESULT_OK;
};
struct UserAchievementStored {
  uint64_t game_id = 0;
  bool group_achievement = false;
  std::string name;
  uint32_t progress = 0;
  uint32_t max_progress = 0;
};
struct P2PSessionRequest {
  SteamId remote = 0;
};
struct GameLobbyJoinRequested {
  SteamId lobby = 0;
  SteamId friend_id = 0;
};
struct LobbyCreated {
  int result = RESULT_OK;
  SteamId lobby = 0;
};
struct LobbyEnter {
  SteamId lobby = 0;
  uint32_t permissions = 0;
  bool locked = false;
  int response = ENTER_SUCCESS;
};
struct LobbyChatUpdate {
  SteamId lobby = 0;
  SteamId changed = 0;
  SteamId making_change = 0;
  uint32_t state_change = 0;
};
struct LobbyDataUpdate {
  SteamId lobby = 0;
  SteamId member = 0;  // the lobby's own id for a lobby-wide change
  bool success = true;
};
struct LobbyChatMsg {
  SteamId lobby = 0;
  SteamId sender = 0;  // stamped by the backend
  uint32_t chat_id = 0;
  std::string text;
};
struct LobbyKicked {
  SteamId lobby = 0;
  SteamId admin = 0;
  bool disconnected = false;
};
struct LobbyMatchList {
  uint32_t lobbies_matching = 0;
};

using SteamCallback =
    std::variant<UserStatsReceived, UserStatsStored, UserAchievementStored, P2PSessionRequest,
                 GameLobbyJoinRequested, LobbyCreated, LobbyEnter, LobbyChatUpdate, LobbyDataUpdate,
                 LobbyChatMsg, LobbyKicked, LobbyMatchList>;
inline constexpr int STEAM_CALLBACK_COUNT = 12;

// The feature that offers a callback kind (by its index in SteamCallback).
SteamFeature callback_feature(size_t callback_index);
// Short English name of a callback kind, for logs and fault records.
std::string_view callback_name(size_t callback_index);

template <class T>
constexpr size_t callback_index() {
  return SteamCallback(T{}).index();
}

struct InitResult {
  int code = INIT_OK;
  std::string message;
  bool ok() const { return code == INIT_OK; }
};

class SteamApi {
 public:
  using Listener = std::function<void(const SteamCallback&)>;

  virtual ~SteamApi() = default;

  virtual bool offers(SteamFeature feature) const = 0;

  // --- Start-up ----------------------------------------------------------------------------
  virtual InitResult init(int64_t app_id) = 0;
  // Delivers the queued callbacks, in the order they were produced; callbacks produced meanwhile
  // wait for the next call.
  virtual void run_callbacks();
  virtual void shutdown() = 0;

  // Connects the one listener of a callback kind. False when the kind is not offered or already
  // has a listener.
  template <class T>
  bool listen(std::function<void(const T&)> fn) {
    const size_t index = callback_index<T>();
    return listen_index(index, [fn = std::move(fn)](const SteamCallback& cb) { fn(std::get<T>(cb)); });
  }
  bool listen_index(size_t index, Listener fn);
  bool is_listening(size_t index) const;

  // --- User --------------------------------------------------------------------------------
  virtual SteamId get_steam_id() const = 0;
  virtual std::string get_persona_name() const = 0;

  // --- Stats, achievements, rich presence --------------------------------------------------
  virtual bool request_user_stats(SteamId user) = 0;
  virtual bool set_achievement(std::string_view name) = 0;
  virtual bool store_stats() = 0;
  virtual bool set_rich_presence(std::string_view key, std::string_view value) = 0;
  virtual void clear_rich_presence() = 0;

  // --- Lobbies -----------------------------------------------------------------------------
  virtual bool create_lobby(LobbyType type, int max_members) = 0;
  virtual bool set_lobby_member_limit(SteamId lobby, int max_members) = 0;
  virtual int get_lobby_member_limit(SteamId lobby) const = 0;
  virtual bool set_lobby_joinable(SteamId lobby, bool joinable) = 0;
  // Data of any lobby this user knows: one it is in, or a search result.
  virtual std::string get_lobby_data(SteamId lobby, std::string_view key) const = 0;
  virtual bool set_lobby_data(SteamId lobby, std::string_view key, std::string_view value) = 0;
  virtual bool request_lobby_data(SteamId lobby) = 0;
  virtual std::string get_lobby_member_data(SteamId lobby, SteamId member, std::string_view key) const = 0;
  virtual bool set_lobby_member_data(SteamId lobby, std::string_view key, std::string_view value) = 0;
  // Several keys of the local member's data at once, in order: all written, or none when any is
  // refused. A backend without such a call writes them one by one (and may stop at a refusal).
  virtual bool set_lobby_member_data_values(SteamId lobby,
                                            const std::vector<std::pair<std::string, std::string>>& values);
  virtual SteamId get_lobby_owner(SteamId lobby) const = 0;
  virtual int get_num_lobby_members(SteamId lobby) const = 0;
  virtual SteamId get_lobby_member_by_index(SteamId lobby, int index) const = 0;
  virtual bool join_lobby(SteamId lobby) = 0;
  virtual void leave_lobby(SteamId lobby) = 0;
  virtual void add_request_lobby_list_string_filter(std::string_view key, std::string_view value,
                                                    int comparison) = 0;
  virtual void add_request_lobby_list_filter_slots_available(int slots) = 0;
  virtual void add_request_lobby_list_distance_filter(int distance) = 0;
  virtual void add_request_lobby_list_result_count_filter(int count) = 0;
  virtual bool request_lobby_list() = 0;
  virtual SteamId get_lobby_by_index(int index) const = 0;

  // --- Lobby chat --------------------------------------------------------------------------
  virtual bool send_lobby_chat_msg(SteamId lobby, std::string_view text) = 0;

  // --- Friends, invitations, launch --------------------------------------------------------
  virtual int get_friend_count(int flags) const = 0;
  virtual SteamId get_friend_by_index(int index, int flags) const = 0;
  virtual std::string get_friend_persona_name(SteamId user) const = 0;
  virtual int get_friend_persona_state(SteamId user) const = 0;
  virtual bool is_overlay_enabled() const = 0;
  virtual void activate_game_overlay_invite_dialog(SteamId lobby) = 0;
  virtual bool invite_user_to_lobby(SteamId lobby, SteamId user) = 0;
  virtual std::string get_launch_command_line() const = 0;

  // --- Peer to peer ------------------------------------------------------------------------
  virtual bool send_p2p_packet(SteamId to, std::string_view data, P2PSend type, int channel) = 0;
  // Size of the next packet on the channel, or false when none waits.
  virtual bool is_p2p_packet_available(uint32_t* size, int channel) = 0;
  // The next packet of the channel into `out` (cut to `max_size`), with its stamped sender.
  virtual bool read_p2p_packet(std::string& out, size_t max_size, SteamId* sender, int channel) = 0;
  virtual bool accept_p2p_session(SteamId remote) = 0;
  virtual bool close_p2p_channel(SteamId remote, int channel) = 0;

 protected:
  // Queues a callback for the next run_callbacks(); kinds without a listener are dropped there.
  void post(SteamCallback cb) { queue_.push_back(std::move(cb)); }
  size_t queued_callbacks() const { return queue_.size(); }
  // Whether a callback of kind T waiting for the next run_callbacks() satisfies `match`.
  template <class T, class Match>
  bool is_queued(Match match) const {
    for (const SteamCallback& cb : queue_) {
      if (const T* t = std::get_if<T>(&cb); t && match(*t)) return true;
    }
    return false;
  }

 private:
  std::deque<SteamCallback> queue_;
  std::vector<Listener> listeners_ = std::vector<Listener>(STEAM_CALLBACK_COUNT);
};

// A persona name as the platform keeps it: blanks trimmed, at most 64 bytes of UTF-8, cut at a
// character boundary, invalid sequences repaired.
std::string clamp_persona_name(std::string_view name);

}  // namespace qv
