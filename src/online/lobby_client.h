#pragma once
// The client half shared by the in-process and local-network backends: it checks every call
// against the limits and rights it can see, sends the request on, keeps its own copies of lobby
// and member data from the events it receives, and turns those events into callbacks.
//
// A writer's copy takes its own write at once; everyone else's copy changes when the event
// arrives. Direct reads (data, members, packets) see the copies as they are.

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/value.h"
#include "online/lobby_core.h"
#include "online/steam_api.h"

namespace qv {

class LobbyClient : public SteamApi {
 public:
  static constexpr size_t MAX_QUEUED_PACKETS = 256;

  // Applies one event from the lobby service. False for an event that does not decode.
  bool apply_event(const Value& event);

  SteamId get_steam_id() const override { return self_; }
  std::string get_persona_name() const override { return persona_; }

  bool create_lobby(LobbyType type, int max_members) override;
  bool set_lobby_member_limit(SteamId lobby, int max_members) override;
  int get_lobby_member_limit(SteamId lobby) const override;
  bool set_lobby_joinable(SteamId lobby, bool joinable) override;
  std::string get_lobby_data(SteamId lobby, std::string_view key) const override;
  bool set_lobby_data(SteamId lobby, std::string_view key, std::string_view value) override;
  bool request_lobby_data(SteamId lobby) override;
  std::string get_lobby_member_data(SteamId lobby, SteamId member, std::string_view key) const override;
  bool set_lobby_member_data(SteamId lobby, std::string_view key, std::string_view value) override;
  // One request for all the keys (the service tells the others key by key, as before).
  bool set_lobby_member_data_values(SteamId lobby,
                                    const std::vector<std::pair<std::string, std::string>>& values) override;
  SteamId get_lobby_owner(SteamId lobby) const override;
  int get_num_lobby_members(SteamId lobby) const override;
  SteamId get_lobby_member_by_index(SteamId lobby, int index) const override;
  bool join_lobby(SteamId lobby) override;
  void leave_lobby(SteamId lobby) override;
  void add_request_lobby_list_string_filter(std::string_view key, std::string_view value,
                                            int comparison) override;
  void add_request_lobby_list_filter_slots_available(int slots) override;
  void add_request_lobby_list_distance_filter(int distance) override;
  void add_request_lobby_list_result_count_filter(int count) override;
  bool request_lobby_list() override;
  SteamId get_lobby_by_index(int index) const override;
  bool send_lobby_chat_msg(SteamId lobby, std::string_view text) override;
  int get_friend_count(int flags) const override;
  SteamId get_friend_by_index(int index, int flags) const override;
  std::string get_friend_persona_name(SteamId user) const override;
  int get_friend_persona_state(SteamId user) const override;
  bool invite_user_to_lobby(SteamId lobby, SteamId user) override;
  bool send_p2p_packet(SteamId to, std::string_view data, P2PSend type, int channel) override;
  bool is_p2p_packet_available(uint32_t* size, int channel) override;
  bool read_p2p_packet(std::string& out, size_t max_size, SteamId* sender, int channel) override;
  bool accept_p2p_session(SteamId remote) override;
  bool close_p2p_channel(SteamId remote, int channel) override;

  // The lobbies this client is in (entered and not left).
  std::vector<SteamId> held_lobbies() const;

  // Stats, achievements and rich presence have no server here: the client answers them itself
  // and keeps them in memory; nothing of them leaves the machine.
  bool request_user_stats(SteamId user) override;
  bool set_achievement(std::string_view name) override;
  bool store_stats() override;
  bool set_rich_presence(std::string_view key, std::string_view value) override;
  void clear_rich_presence() override;
  const std::map<std::string, std::string>& rich_presence() const { return presence_; }
  const std::set<std::string>& achievements() const { return achieved_; }

 protected:
  // Hands a checked request to the lobby service. `done` when it was applied or sent.
  virtual OpResult transmit(const Value& op) = 0;
  // Whether the connection to the lobby service is up; calls fail without it.
  virtual bool connected() const = 0;
  // Search results that never come (a fault of the in-process backend).
  virtual bool drop_search_results() const { return false; }

  // The game the stats belong to (given at init).
  void set_app_id(int64_t app_id) { app_id_ = app_id; }
  // What the stats answers report (a backend may inject failures).
  virtual int stats_received_result() const { return RESULT_OK; }
  virtual int stats_stored_result() const { return RESULT_OK; }

  void set_identity(SteamId self, std::string persona) {
    self_ = self;
    persona_ = std::move(persona);
  }
  // Forgets every copy (after the connection is lost).
  void forget_all();

 private:
  struct LobbyCopy {
    bool held = false;
    SteamId owner = 0;
    int limit = 0;
    int count = 0;
    Value data = Value::object();
    std::vector<SteamId> members;
    std::map<SteamId, Value> member_data;
  };
  struct Friend {
    SteamId id = 0;
    std::string name;
    int state = PERSONA_STATE_OFFLINE;
  };
  struct Packet {
    SteamId sender = 0;
    std::string data;
  };

  const LobbyCopy* held(SteamId lobby) const;
  void take_snapshot(LobbyCopy& copy, const Value& snap, bool with_members);
  bool is_member(const LobbyCopy& copy, SteamId id) const;

  SteamId self_ = 0;
  std::string persona_;
  std::map<SteamId, LobbyCopy> lobbies_;
  std::vector<SteamId> search_results_;
  std::map<SteamId, std::string> names_;  // persona names seen in lobbies and friend lists
  std::vector<Friend> friends_;
  Value filters_ = Value::array();
  int filter_slots_ = 0;
  int filter_count_ = 50;
  std::map<int, std::deque<Packet>> packets_;
  uint32_t next_chat_id_ = 1;
  int64_t app_id_ = 0;
  std::map<std::string, std::string> presence_;
  std::set<std::string> achieved_;
  std::vector<std::string> unstored_;
};

}  // namespace qv
