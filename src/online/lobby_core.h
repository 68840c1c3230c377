#pragma once
// The lobby semantics shared by the in-process network and the local-network lobby service: users,
// lobbies, lobby and member data, lobby chat, search, invitations and peer-to-peer routing.
//
// Every operation arrives as a JSON request from a user whose id the caller stamps (never taken
// from the request), is decoded defensively, and answers with events addressed to users:
//   created, enter, member, data, chat, kicked, matches, join_requested, p2p, session_request,
//   friends.
// A client keeps its own copy of what the events tell it (LobbyClient).

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/value.h"
#include "online/steam_api.h"

namespace qv {

enum class OpResult {
  done,       // applied (events may follow)
  refused,    // well-formed, but not allowed now (a non-owner write, an unknown lobby)
  malformed,  // a field is missing, has the wrong type or exceeds a limit
  unknown,    // an operation this service does not know; ignored
};

class LobbyCore {
 public:
  using Sink = std::function<void(SteamId to, const Value& event)>;
  // One event for several users at once, so a relay can encode it once for all of them.
  using FanOut = std::function<void(const std::vector<SteamId>& to, const Value& event)>;

  static constexpr size_t MAX_USERS = 64;
  static constexpr size_t MAX_LOBBIES = 256;
  static constexpr size_t MAX_RECENT_OFFLINE = 32;
  static constexpr uint64_t SESSION_REQUEST_INTERVAL_MS = 1000;

  explicit LobbyCore(Sink sink, FanOut fan_out = {}) : sink_(std::move(sink)), fan_out_(std::move(fan_out)) {}

  // A new user; 0 when the service is full. The name is clamped like a persona name.
  SteamId connect_user(std::string_view name, int64_t app_id);
  // The user goes: every lobby it is in sees it leave (left, or disconnected without a goodbye).
  void disconnect_user(SteamId user, bool goodbye);

  OpResult handle(SteamId user, const Value& op, uint64_t now_ms);

  // Test and script hooks.
  // Raises join_requested at the invitee for its oldest pending invitation; false when none.
  bool accept_pending_invite(SteamId invitee);
  // Puts a user into a lobby past its member limit (a platform that admits a fourth member).
  bool force_join(SteamId user, SteamId lobby);

  // Reads for tests and the lobby service's log.
  bool lobby_exists(SteamId lobby) const { return lobbies_.count(lobby) > 0; }
  SteamId owner_of(SteamId lobby) const;
  std::vector<SteamId> members_of(SteamId lobby) const;
  std::string name_of(SteamId user) const;
  bool is_online(SteamId user) const;
  size_t user_count() const;
  size_t lobby_count() const { return lobbies_.size(); }

 private:
  struct User {
    SteamId id = 0;
    std::string name;
    int64_t app_id = 0;
    bool online = true;
    std::set<SteamId> accepted;                        // peers whose packets this user takes
    std::map<SteamId, uint64_t> session_request_ms;    // last session request raised per sender
    std::vector<std::pair<SteamId, SteamId>> invites;  // (lobby, inviter), oldest first
  };
  struct Lobby {
    SteamId id = 0;
    int64_t app_id = 0;
    int type = LOBBY_TYPE_PUBLIC;
    int limit = 3;
    bool joinable = true;
    SteamId owner = 0;
    std::vector<SteamId> members;
    Value data = Value::object();
    std::map<SteamId, Value> member_data;
  };

  OpResult create(User& u, const Value& op);
  OpResult join(User& u, const Value& op, bool force);
  OpResult leave(User& u, const Value& op);
  OpResult set_lobby_data(User& u, const Value& op);
  OpResult set_member_data(User& u, const Value& op);
  OpResult set_member_data_values(User& u, const Value& op);
  OpResult set_limit(User& u, const Value& op);
  OpResult set_joinable(User& u, const Value& op);
  OpResult chat(User& u, const Value& op);
  OpResult search(User& u, const Value& op);
  OpResult request_data(User& u, const Value& op);
  OpResult invite(User& u, const Value& op);
  OpResult p2p(User& u, const Value& op, uint64_t now_ms);
  OpResult accept_session(User& u, const Value& op);

  void remove_member(Lobby& lobby, SteamId user, uint32_t flag);
  Value snapshot(const Lobby& lobby, bool with_members) const;
  void send(SteamId to, const Value& event) const;
  void send_members(const Lobby& lobby, const Value& event) const;
  // By value: a sink may answer synchronously and change the list it came from.
  void send_each(std::vector<SteamId> to, const Value& event) const;
  void tell_data_written(const Lobby& lobby, SteamId writer, SteamId member, const std::string& key,
                         const std::string& value) const;
  void broadcast_friends() const;
  Lobby* find_lobby(const Value& op);
  User* find_user(SteamId id);

  Sink sink_;
  FanOut fan_out_;  // optional; without it a fan-out goes through sink_ once per member
  std::map<SteamId, User> users_;
  std::vector<SteamId> recent_offline_;  // newest last
  std::map<SteamId, Lobby> lobbies_;
  SteamId next_user_ = STEAM_ID_BASE + 1;
  SteamId next_lobby_ = LOBBY_ID_BASE + 1;
};

// Reads an id field (number or decimal text); 0 when missing or unreadable.
SteamId read_steam_id(const Value& rec, std::string_view key);
// A field that must be a text within `max_bytes`; nullptr otherwise.
const std::string* read_text(const Value& rec, std::string_view key, size_t max_bytes);

}  // namespace qv
