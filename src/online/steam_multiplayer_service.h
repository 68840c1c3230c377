#pragma once
// SteamMultiplayerService: the co-op lobby service. Two or three players meet in a platform lobby
// and start one co-op run; the lobby owner is the host. It creates public, friends-only and
// private rooms (room code and password), searches, matches at random, joins by id, invitation,
// launch argument or room code, checks versions and private-room passwords, keeps the member
// records and their data, and carries the host's game start.
//
// Security rules it keeps:
// - only the lobby owner starts, and in a private room only an owner this member follows (one
//   listed in the last `passed_members` it took from an owner it followed);
// - the password check travels peer to peer on AUTH_CHANNEL, each message to its target only; a
//   copy by lobby chat is ignored; no password, digest, nonce or proof is ever logged or shown.
//
// A process-wide node beside the game's root. It runs while the game is paused (its per-frame
// work, auth-channel reads and one-shot timers go on); its platform callbacks arrive in the
// Steam service's pump, which stops during a pause. Signals are emitted synchronously.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/value.h"
#include "game/distribution.h"
#include "game/lobby_member.h"
#include "online/coop_menu.h"
#include "online/project_settings.h"
#include "online/steam_api.h"
#include "platform/geometry.h"
#include "platform/node.h"
#include "platform/ref.h"
#include "platform/signal.h"

namespace qv {

struct Game;
class SteamService;
class TeammateCursors;

struct LobbyInfo {
  SteamId lobby_id = 0;
  std::string name;
  std::string room_code;
  bool is_private = false;
  std::string game_version;
  int64_t members = 0;
  int64_t max_members = 3;
  int64_t slots = 0;
  int64_t difficulty = 0;
  bool operator==(const LobbyInfo&) const = default;
};

struct GameStartConfig {
  int64_t seed = 0;
  int64_t difficulty = 0;
  std::string game_version;
  Value members = Value::array();  // the member records the start was checked against
};

struct InvitableFriend {
  SteamId steam_id = 0;
  std::string name;
  int persona_state = PERSONA_STATE_OFFLINE;
};

// A member record as the start message carries it.
Value lobby_member_to_value(const LobbyMember& m);

class SteamMultiplayerService : public Node {
 public:
  static constexpr int MAX_MEMBERS = 3;
  static constexpr int64_t MAX_DIFFICULTY = 15;
  static constexpr std::string_view PROTOCOL_VERSION = "9";
  static constexpr std::string_view GAME_VERSION = "0.1.0";
  static constexpr std::string_view GAME_VERSION_KEY = "game_version";
  static constexpr size_t PRIVATE_PASSWORD_MIN_LENGTH = 4;
  static constexpr double PRIVATE_AUTH_RETRY_SECONDS = 0.75;
  static constexpr double PRIVATE_AUTH_TIMEOUT_SECONDS = 12.0;
  static constexpr double JOIN_TIMEOUT_SECONDS = 10.0;
  static constexpr double LOBBY_SEARCH_TIMEOUT_SECONDS = 10.0;
  static constexpr int LOBBY_SEARCH_RESULT_LIMIT = 50;
  static constexpr std::string_view PASSED_MEMBERS_KEY = "passed_members";
  static const std::vector<std::string>& VALID_CHARACTERS();

  // The wire layer.
  static constexpr int GAME_MESSAGE_RING_SIZE = 16;
  static constexpr std::string_view GAME_MESSAGE_SLOT_PREFIX = "game_msg_";
  static constexpr std::string_view CARD_COMMIT_SNAPSHOT_PREFIX = "game_card_commit_";
  static constexpr double GAME_MESSAGE_POLL_INTERVAL = 0.2;
  static constexpr double LATENCY_PING_INTERVAL = 2.0;
  static constexpr uint64_t LATENCY_STALE_MSEC = 7000;
  static constexpr int64_t LATENCY_MIN_MS = 1;
  static constexpr int64_t LATENCY_MAX_MS = 9999;
  static constexpr size_t MAX_CHAT_TEXT_LENGTH = 240;
  static constexpr int CURSOR_CHANNEL = 9;
  static constexpr size_t CURSOR_PACKET_MAX_BYTES = 512;
  static constexpr int CURSOR_PACKETS_PER_FRAME = 64;
  static constexpr size_t HOVERED_CARD_ID_MAX_CHARS = 128;
  static const std::vector<std::string>& GAME_MESSAGE_KINDS();
  static const std::vector<std::string>& CRITICAL_GAME_MESSAGE_KINDS();

  SteamMultiplayerService(const Distribution& distribution, const ProjectSettings& settings,
                          SteamService* steam);
  ~SteamMultiplayerService() override;

  // Fills the co-op slots of the game it serves (and takes its language for the numbered texts).
  void install(Game& g);
  // The launch tokens: process arguments, then what followed "--"; read once, after configuring.
  void set_launch_tokens(std::vector<std::string> tokens) { launch_tokens_ = std::move(tokens); }
  // The game's side of the twelve signals the root binds by name (filled by the co-op events;
  // an empty one does nothing).
  struct SignalHandlers {
    std::function<void(bool, const std::string&)> availability_changed;
    std::function<void(const std::string&)> lobby_state_changed;
    std::function<void()> members_changed;
    std::function<void(const std::string&)> lobby_error;
    std::function<void(const GameStartConfig&)> game_start_received;
    std::function<void(SteamId, SteamId)> invite_received;
    std::function<void(const std::vector<InvitableFriend>&)> invite_picker_requested;
    std::function<void()> lobby_list_updated;
    std::function<void(const std::string&)> private_auth_changed;
    std::function<void(SteamId, const std::string&)> chat_message_received;
    std::function<void(SteamId, const Value&)> game_message_received;
    std::function<void(SteamId, int64_t)> latency_updated;
  };
  SignalHandlers handlers;
  Game* game() const { return game_; }

  // --- Public state ------------------------------------------------------------------------
  bool available = false;
  SteamId lobby_id = 0;
  SteamId lobby_owner_id = 0;
  std::string lobby_state = "idle";
  std::vector<LobbyMember> members;
  bool local_ready = false;
  std::string local_character = "witch";
  bool game_started = false;
  std::vector<LobbyInfo> lobby_search_results;
  std::string lobby_search_state = "idle";
  std::string private_room_code;
  std::string private_auth_state = "not_required";

  // --- Signals -----------------------------------------------------------------------------
  Signal<bool, std::string> availability_changed;
  Signal<std::string> lobby_state_changed;
  Signal<std::vector<LobbyMember>> members_changed;
  Signal<std::string> lobby_error;
  Signal<GameStartConfig> game_start_received;
  Signal<SteamId, SteamId> invite_received;
  Signal<std::vector<InvitableFriend>> invite_picker_requested;
  Signal<std::vector<LobbyInfo>> lobby_list_updated;
  Signal<std::string> private_auth_changed;
  // The wire layer's.
  // The payload is lent for the call: a slot that keeps it copies it.
  Signal<SteamId, const Value&> game_message_received;
  Signal<SteamId, std::string> chat_message_received;
  Signal<SteamId, int64_t> latency_updated;
  Signal<SteamId, Vec2, bool> cursor_received;
  Signal<SteamId, Value> hovered_card_received;

  // The co-op screen's typed texts and sub-view, kept between its renders.
  CoopMenuState menu;

  // The record of the card under the local pointer, and a counter raised whenever it changes.
  Value local_hovered_card = Value::object();
  int64_t hovered_card_revision = 0;

  // --- Queries -----------------------------------------------------------------------------
  bool is_in_lobby() const { return lobby_id > 0; }
  bool is_host() const { return is_in_lobby() && lobby_owner_id == local_id_ && local_id_ != 0; }
  int64_t member_count() const { return static_cast<int64_t>(members.size()); }
  SteamId local_steam_id() const { return local_id_; }
  bool has_member(SteamId id) const;
  std::string current_game_version() const;
  bool is_private_lobby() const;
  int64_t lobby_difficulty() const;
  std::string selected_local_character();
  bool all_members_ready() const;
  bool all_members_authenticated() const;
  std::string version_status_for_members(const Value& list) const;
  std::string game_version_status() const;
  bool all_members_version_compatible() const { return game_version_status() == "match"; }
  std::string game_version_error_message() const;
  bool member_snapshot_matches_lobby(const Value& list) const;
  bool can_start_game() const;
  bool all_members_at_screen(std::string_view screen, int64_t floor) const;
  std::string get_lobby_data(std::string_view key) const;
  std::string get_member_data(SteamId id, std::string_view key) const;
  bool set_lobby_data(std::string_view key, std::string_view value);
  bool set_member_data(std::string_view key, std::string_view value);
  // Several keys of the local member's data in one write, in order; all or none.
  bool set_member_data_values(const std::vector<std::pair<std::string, std::string>>& values);
  // Whether a message of this sender counts (decision of the private room's pass marks).
  bool sender_passed(SteamId sender) const;
  // The app tag: the app id in decimal.
  std::string app_tag() const {
    return std::to_string(settings_.steam_app_id > 0 ? settings_.steam_app_id : 0);
  }

  // --- Commands ----------------------------------------------------------------------------
  bool create_public_lobby() { return create_lobby(LOBBY_TYPE_PUBLIC, ""); }
  bool create_friends_lobby() { return create_lobby(LOBBY_TYPE_FRIENDS_ONLY, ""); }
  bool create_private_lobby(std::string_view password) {
    return create_lobby(LOBBY_TYPE_INVISIBLE, password);
  }
  bool create_lobby(LobbyType type, std::string_view password);
  bool find_lobbies(std::string_view room_code = {});
  bool start_random_matchmaking();
  bool join_private_lobby(std::string_view room_code, std::string_view password);
  bool join_lobby(SteamId lobby, std::string_view password = {});
  void leave_lobby();
  bool open_invite_overlay();
  bool invite_friend_to_lobby(SteamId id);
  std::vector<InvitableFriend> invitable_friends() const;
  bool set_local_ready(bool ready);
  bool set_local_character(std::string_view character_id);
  bool set_lobby_difficulty(int64_t difficulty);
  bool start_lobby_game();
  void update_progress(const std::string& character, int64_t floor, int64_t hp, int64_t max_hp,
                       std::string_view screen, int64_t block = 0, bool turn_ready = false,
                       bool defeated = false);
  void request_lobby_refresh();
  bool send_control_message(const Value& message);
  // One lobby chat entry as it arrives, stamped with its sender: decoded strictly, then dispatched
  // by its type. Anything that does not decode is dropped and changes nothing.
  void receive_control_message(SteamId sender, std::string_view text);
  bool accept_game_start(const GameStartConfig& config);

  // Room codes.
  std::string generate_room_code() const;
  static std::string normalize_room_code(std::string_view text);
  // The lobby id the launch tokens name (0 for none).
  static SteamId extract_lobby_id_from_launch_tokens(const std::vector<std::string>& tokens);
  std::string lobby_join_failure_message(int response) const;

  // --- Wire layer --------------------------------------------------------------------------
  static bool is_critical_game_payload(const Value& payload);
  static std::string game_message_slot_key(int64_t sequence);
  static std::string card_commit_snapshot_key(SteamId owner_id);
  static std::string sanitize_chat_text(std::string_view raw);
  // Sends one game message to every member, the sender included (delivered to it before this
  // returns, so handlers run nested and may broadcast again).
  bool broadcast_game_message(const Value& payload);
  bool publish_card_commit_snapshot(const Value& payload);
  Value card_commit_snapshot(SteamId owner_id) const;
  int64_t latency_for_member(SteamId member) const;
  int64_t primary_latency_ms() const;
  bool send_chat_message(std::string_view raw);
  void set_hovered_card(const Value& card);
  void send_cursor_position(Vec2 position, bool shown);
  bool cursor_peer_allowed(SteamId member) const;
  // The teammates' pointers over every page (made when the service starts in a co-op build).
  TeammateCursors* teammate_cursors() const;
  // The ring and critical-slot read of every teammate (the per-frame work runs it every 0.2 s
  // once the game has started).
  void poll_game_messages();
  // The local game-message counter (0 outside a lobby).
  int64_t game_message_counter() const { return game_msg_counter_; }

  void enter_tree() override;
  void exit_tree() override;
  void process(double delta) override;

 private:
  // How every game envelope this member sends begins once encoded ("type" is its first key).
  static constexpr std::string_view OWN_GAME_ENVELOPE_PREFIX = R"({"type":"game",)";
  void start_service();
  void configure_backend(SteamApi* api, SteamId id, std::string persona);
  void bind_steam_callbacks();
  void set_availability(bool value, const std::string& message);
  void report_error(const std::string& message);
  void set_lobby_state(const std::string& state);
  void reset_lobby(bool emit_change = true);
  // `changed` non-zero: only that member's data changed, so the others keep their records.
  void refresh_members(SteamId changed = 0);
  void emit_members_changed_if_needed();
  void check_lobby_game_state();
  bool validate_joined_lobby_game_version(bool allow_pending);
  void monitor_join_timeout(uint64_t generation, SteamId target);
  void join_lobby_from_launch_parameters();
  LobbyInfo lobby_info_for(SteamId lobby) const;
  std::string lobby_data_for(SteamId lobby, std::string_view key) const;
  void serve_search_results();
  void leave_deferred();
  void leave_unfollowed_owner();
  bool owner_followed(SteamId owner) const;
  void take_passed_members();
  void publish_pass_marks();
  void accept_member_sessions();

  // Password check.
  bool request_private_auth();
  void send_private_auth_request();
  void monitor_private_auth(uint64_t generation, double waited);
  void send_auth(SteamId to, const Value& message);
  void read_auth_channel();
  void handle_auth_message(SteamId sender, const Value& message);
  void accept_private_auth_request(SteamId sender, const Value& message);
  void accept_private_auth_challenge(SteamId sender, const Value& message);
  void accept_private_auth_response(SteamId sender, const Value& message);
  void accept_private_auth_result(SteamId sender, const Value& message);

  // Platform callbacks.
  void on_lobby_created(const LobbyCreated& cb);
  void on_lobby_enter(const LobbyEnter& cb);
  void on_lobby_chat_update(const LobbyChatUpdate& cb);
  void on_lobby_data_update(const LobbyDataUpdate& cb);
  void on_lobby_chat_msg(const LobbyChatMsg& cb);
  void on_lobby_kicked(const LobbyKicked& cb);
  void on_lobby_match_list(const LobbyMatchList& cb);
  void on_join_requested(const GameLobbyJoinRequested& cb);
  void on_p2p_session_request(const P2PSessionRequest& cb);

  // Wire layer internals.
  struct Receiving {
    int64_t last_in_order = 0;
    std::map<int64_t, Value> pending;
    int64_t highest_critical = 0;
    std::set<int64_t> delivered_critical;
  };
  void process_wire(double delta);
  void reset_wire_state();
  void prune_departed_wire_state();
  bool game_sender_allowed(SteamId sender) const;
  void deliver_game_envelope(SteamId sender, const Value& envelope);
  void flush_pending_game_envelopes(SteamId sender);
  void emit_game_envelope(SteamId sender, int64_t sequence, const Value& payload);
  void poll_member_game_messages();
  void poll_critical_game_messages();
  bool send_latency_probe();
  void accept_latency_ping(SteamId sender, const Value& message);
  void accept_latency_pong(SteamId sender, const Value& message);
  void prune_old_latency_probes(uint64_t now);
  void expire_stale_latencies();
  void poll_cursor_packets();
  void accept_cursor_packet(SteamId sender, const Value& packet);
  void accept_chat_message(SteamId sender, const Value& message);

  void after_seconds(double seconds, std::function<void()> fn);
  std::string localized(std::string_view source) const;

  bool multiplayer_enabled_;
  ProjectSettings settings_;
  SteamService* steam_;
  Game* game_ = nullptr;

  SteamApi* api_ = nullptr;
  SteamId local_id_ = 0;
  std::string persona_name_;
  bool configured_once_ = false;
  bool launch_read_ = false;
  std::vector<std::string> launch_tokens_;

  Value last_progress_;
  std::vector<LobbyMember> last_emitted_members_;
  SteamId join_target_ = 0;
  std::string join_password_;
  uint64_t join_generation_ = 0;
  std::string creation_room_code_;
  std::string creation_digest_;
  std::string room_code_lookup_;
  bool random_match_pending_ = false;
  uint64_t search_generation_ = 0;
  std::string room_digest_;
  std::map<SteamId, std::string> nonces_;
  std::map<SteamId, bool> pass_marks_;
  std::set<SteamId> refused_;  // refused a proof: no further answer while they stay
  uint64_t nonce_counter_ = 0;
  uint64_t check_generation_ = 0;
  // The last passed_members value taken from a followed owner (private rooms).
  std::vector<SteamId> followed_passed_;
  bool passed_seen_ = false;
  std::string published_passed_;
  std::set<SteamId> accepted_sessions_;

  // Wire layer state.
  int64_t game_msg_counter_ = 0;
  double poll_timer_ = 0.0;
  double ping_timer_ = LATENCY_PING_INTERVAL;
  std::map<SteamId, Receiving> receiving_;
  // The card-commit snapshots this member wrote last, by owner, with their numbers.
  struct SnapshotOrder {
    int64_t combat = -1;
    int64_t request = 0;
  };
  struct PublishedSnapshot {
    std::string text;
    SnapshotOrder order;
  };
  std::map<SteamId, PublishedSnapshot> published_snapshots_;
  // The combat and request of the snapshot the owner's data holds for `owner_id`, when it holds one.
  std::optional<SnapshotOrder> stored_snapshot_order(SteamId owner_id) const;
  std::map<SteamId, int64_t> latency_ms_;
  std::map<SteamId, uint64_t> latency_measured_at_;
  std::map<int64_t, uint64_t> ping_sent_at_;
  int64_t ping_nonce_counter_ = 0;  // grows for the life of the service
  int64_t cursor_counter_ = 0;      // likewise
  std::map<SteamId, int64_t> cursor_seq_;
  Ref<TeammateCursors> teammate_cursors_;
};

}  // namespace qv
