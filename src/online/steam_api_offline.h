/*
 * Stands in for the platform when there is none, so that callers can hold a SteamApi and need no
 * separate path for its absence. init() reports the missing client, and the other calls answer
 * with false, 0, an empty text or nothing done. Since offers() denies every feature,
 * listen_index() refuses each listener, and nothing here posts a callback, so the inherited
 * run_callbacks() finds an empty queue.
 */
#pragma once
// The backend when the platform is not running: it offers nothing and every call fails.

#include "online/steam_api.h"

namespace qv {

// The text init() returns as its message, beside the code INIT_NO_STEAM_CLIENT.
inline constexpr std::string_view STEAM_NOT_RUNNING = "Steam is not running.";

// Holds no state of its own, so calls may come in any order, before init() or after shutdown().
class OfflineSteamApi final : public SteamApi {
 public:
  // Code that asks for a feature before using it takes its fallback path here. The same answer
  // makes listen() return false.
  bool offers(SteamFeature) const override { return false; }
  InitResult init(int64_t) override { return {INIT_NO_STEAM_CLIENT, std::string(STEAM_NOT_RUNNING)}; }
  void shutdown() override {}

  SteamId get_steam_id() const override { return 0; }
  std::string get_persona_name() const override { return {}; }
  bool request_user_stats(SteamId) override { return false; }
  bool set_achievement(std::string_view) override { return false; }
  bool store_stats() override { return false; }
  bool set_rich_presence(std::string_view, std::string_view) override { return false; }
  void clear_rich_presence() override {}
  bool create_lobby(LobbyType, int) override { return false; }
  bool set_lobby_member_limit(SteamId, int) override { return false; }
  int get_lobby_member_limit(SteamId) const override { return 0; }
  bool set_lobby_joinable(SteamId, bool) override { return false; }
  std::string get_lobby_data(SteamId, std::string_view) const override { return {}; }
  bool set_lobby_data(SteamId, std::string_view, std::string_view) override { return false; }
  bool request_lobby_data(SteamId) override { return false; }
  std::string get_lobby_member_data(SteamId, SteamId, std::string_view) const override { return {}; }
  // The inherited set_lobby_member_data_values() goes through this call, so it fails at its first
  // pair; an empty list still returns true.
  bool set_lobby_member_data(SteamId, std::string_view, std::string_view) override { return false; }
  SteamId get_lobby_owner(SteamId) const override { return 0; }
  int get_num_lobby_members(SteamId) const override { return 0; }
  SteamId get_lobby_member_by_index(SteamId, int) const override { return 0; }
  bool join_lobby(SteamId) override { return false; }
  void leave_lobby(SteamId) override {}
  void add_request_lobby_list_string_filter(std::string_view, std::string_view, int) override {}
  void add_request_lobby_list_filter_slots_available(int) override {}
  void add_request_lobby_list_distance_filter(int) override {}
  void add_request_lobby_list_result_count_filter(int) override {}
  bool request_lobby_list() override { return false; }
  // 0 is the id for nobody and no lobby; callers test ids with id <= 0 before using them.
  SteamId get_lobby_by_index(int) const override { return 0; }
  bool send_lobby_chat_msg(SteamId, std::string_view) override { return false; }
  int get_friend_count(int) const override { return 0; }
  SteamId get_friend_by_index(int, int) const override { return 0; }
  std::string get_friend_persona_name(SteamId) const override { return {}; }
  // Offline is a valid state and not an error code, so a friend list would sort such a user behind
  // those online.
  int get_friend_persona_state(SteamId) const override { return PERSONA_STATE_OFFLINE; }
  bool is_overlay_enabled() const override { return false; }
  void activate_game_overlay_invite_dialog(SteamId) override {}
  bool invite_user_to_lobby(SteamId, SteamId) override { return false; }
  std::string get_launch_command_line() const override { return {}; }
  bool send_p2p_packet(SteamId, std::string_view, P2PSend, int) override { return false; }
  bool is_p2p_packet_available(uint32_t*, int) override { return false; }
  bool read_p2p_packet(std::string&, size_t, SteamId*, int) override { return false; }
  bool accept_p2p_session(SteamId) override { return false; }
  bool close_p2p_channel(SteamId, int) override { return false; }
};

}  // namespace qv
