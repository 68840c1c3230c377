#pragma once
// Slots through which the shell reaches the subsystems above or beside it (screens, profile,
// co-op, joypad layer, audio). Each slot starts with its least working implementation; a subsystem
// fills its slots at start-up (app/main.cpp) and tests fill them with recording fakes.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "game/controller_actions.h"
#include "game/lobby_member.h"
#include "game/screen_id.h"

namespace qv {

struct Game;
class Node;
class Control;
struct InputEvent;

// The longest chat line, in characters.
inline constexpr size_t MAX_CHAT_TEXT_LENGTH = 240;

struct ShellHooks {
  // Screens: the default sets `current_screen` and runs the teardown (a blank page). The main-menu
  // and hub ones also lift the pause; the hub one ends the run in memory.
  std::function<void(Game&, ScreenId)> render_screen;
  // The one teardown of the page; the shell installs it at start-up (default: nothing).
  std::function<void(Game&)> clear_screen;
  // Run screens opened with an argument: the reward page with its own `last_reward_gold`, the
  // removal page with its price. Defaults: `render_screen`.
  std::function<void(Game&)> render_reward;
  std::function<void(Game&, int64_t price)> render_remove_card;

  // Screen model: deletes the run save (default: the file at the run-save path).
  std::function<void(Game&)> clear_save_game;
  // Run save: restores every run field and `current_screen` ("map" when none). Default: false.
  std::function<bool(Game&)> load_run_game;
  std::function<bool(Game&)> save_run_game;

  // Front end.
  std::function<bool(Game&)> load_settings;  // defaults kept; false
  std::function<bool(Game&)> save_settings;  // writes nothing; false

  // Profile.
  std::function<bool(const Game&)> has_consent;  // consent present
  // Shows the consent dialog; `accepted` is called once the consent was stored. Default: none.
  std::function<void(Game&, std::function<void()> accepted)> show_privacy_consent;
  std::function<std::string(std::string_view file_name)> prepare_save_file;  // data folder + name
  std::function<bool(Game&)> load_card_collection;
  std::function<bool(Game&)> load_difficulty_progression;
  std::function<bool(Game&)> load_meta_progression;
  std::function<int64_t(const Game&, std::string_view character_id)> discovered_count_for_character;
  std::function<std::vector<std::string>()> all_collection_enemy_ids;  // from the catalogue

  // Achievement service: records nothing by default.
  std::function<void()> start_local_tracking;
  std::function<void(int64_t highest_unlocked)> record_difficulty_progress;
  std::function<void(const std::map<std::string, int64_t>& character_counts,
                     const std::map<std::string, int64_t>& character_totals, int64_t relic_count,
                     int64_t relic_total, int64_t enemy_count, int64_t enemy_total, int64_t event_count,
                     int64_t event_total)>
      record_collections;
  std::function<void(int64_t upgraded_cards, int64_t deck_size, int64_t uncommon_cards, int64_t relic_count,
                     int64_t ink)>
      record_run_state;

  // Co-op: offline, never in a lobby.
  std::function<bool(const Game&)> is_in_lobby;
  std::function<void(Game&)> leave_lobby;
  // Leaves the co-op party for the town hub (the co-op ending's and lobby page's "离开队伍";
  // default: `leave_lobby`, the run ends single-player).
  std::function<void(Game&)> leave_multiplayer_session;
  std::function<int64_t(const Game&)> member_count;
  std::function<void(Game&)> sync_multiplayer_progress;
  // Whether a co-op signal is bound to its handler, and binding it.
  std::function<bool(std::string_view signal)> multiplayer_signal_connected;
  std::function<void(Game&, std::string_view signal)> connect_multiplayer_signal;
  // The lobby's members and the local player's place in it (offline: none, id 0).
  std::function<std::vector<LobbyMember>(const Game&)> members;
  std::function<int64_t(const Game&)> local_steam_id;
  std::function<bool(const Game&, int64_t steam_id)> has_member;
  std::function<int64_t(const Game&)> lobby_owner_id;
  std::function<bool(const Game&)> is_host;
  std::function<bool(const Game&, std::string_view screen, int64_t floor)> all_members_at_screen;
  std::function<bool(Game&, std::string_view key, std::string_view value)> set_member_data;
  std::function<std::string(const Game&, int64_t steam_id, std::string_view key)> get_member_data;
  // Sends a game message to the lobby (the node vote's); offline nothing is sent.
  std::function<bool(Game&, const Value& payload)> broadcast_game_message;
  // Publishes the local progress once the co-op game runs (only what changed).
  std::function<void(Game&, const std::string& character, int64_t floor, int64_t hp, int64_t max_hp,
                     std::string_view screen, int64_t block, bool turn_ready, bool defeated)>
      update_progress;
  // The wire layer's questions (offline: nothing known, nothing sent). Latencies in ms: 0 for the
  // local player, -1 when unknown.
  std::function<int64_t(const Game&, int64_t steam_id)> latency_for_member;
  std::function<int64_t(const Game&)> primary_latency_ms;
  std::function<void(Game&, const Value& card)> set_hovered_card;
  // Hands each teammate's hovered-card record (empty when it shows none) to `handler` for as long as
  // `receiver` lives. Offline nothing arrives.
  std::function<void(Game&, Node& receiver, std::function<void(int64_t sender, const Value& card)> handler)>
      hovered_card_received;
  std::function<bool(Game&, std::string_view text)> send_chat_message;

  // Joypad layer.
  std::function<void(Game&)> refresh_connected_controller;
  std::function<void(Game&, int64_t device, bool connected)> on_joy_connection_changed;
  // One step after a button or slider is added under the root: its joypad focus behaviour.
  std::function<void(Game&, Control&)> install_controller_hover;
  // Initialisation's last step: the developer's combat bridge, only with its flag (default: none).
  std::function<void(Game&)> add_editor_combat_bridge;

  // Teardown steps owned elsewhere (front end, page turn, music, opening comic, hand drag, co-op
  // chat, page layout). Defaults: the binding capture ends and its overlay goes, the turn only
  // records the screen, the rest do nothing, the chat has no input, the background covers the page.
  std::function<void(Game&)> close_controller_bindings;
  std::function<void(Game&)> prepare_page_transition;
  std::function<void(Game&)> sync_background_music_for_screen;
  std::function<void(Game&)> stop_opening_comic;
  std::function<void(Game&)> restore_active_drag_card;
  std::function<std::optional<std::string>(Game&)> chat_input_text;
  std::function<void(Game&, Control&)> fit_background;

  // Input routing seams (bindings overlay, joypad layer, co-op chat, opening comic, character
  // select). Defaults: nothing is handled, and each of the eleven actions is bound to its own
  // button number (other buttons are claimed by none: -1).
  std::function<void(Game&, int64_t action, int64_t button)> bind_controller_button;
  std::function<void(Game&)> show_controller_bindings;
  std::function<int64_t(const Game&, int64_t button)> controller_action_for_button;
  std::function<bool(const Game&)> controller_option_popup_open;
  std::function<void(Game&)> close_controller_option_popup;
  std::function<void(Game&, int64_t device)> activate_controller_device;
  std::function<bool(Game&, const InputEvent&)> handle_multiplayer_chat_key;
  std::function<void(Game&)> update_controller_navigation;
  std::function<bool(Game&, const InputEvent&)> handle_controller_motion;
  std::function<bool(Game&, const InputEvent&)> handle_controller_shortcut;
  std::function<void(Game&)> advance_opening_comic;
  std::function<void(Game&)> skip_opening_comic;
  std::function<void(Game&, int64_t step)> cycle_character_preview;

  // Frame-loop seams. Defaults do nothing, except that a popup whose source is gone is freed.
  std::function<void(Game&)> update_controller_feedback;
  std::function<void(Game&)> push_rich_presence;
  std::function<void(Game&)> ensure_card_queue;
  std::function<void(Game&)> update_active_drag_card;
  std::function<void(Game&, double delta)> process_multiplayer_combat_watchdog;
  std::function<void(Game&)> update_meta_talent_preview_pointer;
  std::function<void(Game&)> ensure_controller_focus;
  std::function<void(Game&)> hide_card_keyword_help;
  std::function<void(Game&, Control& source)> position_card_keyword_help;
  std::function<void(Game&)> hide_upgrade_preview;
  std::function<void(Game&, Control& source)> position_upgrade_preview;
  // After the frame's upkeep: the run save keeps the record of a combat shown at rest, so a save
  // made mid-action writes the combat as it stood before that action. Default: nothing.
  std::function<void(Game&)> capture_combat_rest_record;

  // Back-chain seams: the other subsystems' overlay closers. Defaults free the overlay and forget it.
  std::function<void(Game&)> cancel_new_game_confirmation;
  std::function<void(Game&)> close_tower_choice;
  std::function<void(Game&)> finish_discard_exhaust_choice;
  std::function<void(Game&)> cancel_upgrade_confirmation;
  std::function<void(Game&)> cancel_card_action_confirmation;
  std::function<void(Game&)> hide_combat_deck;
  std::function<void(Game&)> hide_collection_card_detail;
  // The difficulty page for a character (default: `render_screen`).
  std::function<void(Game&, const std::string& character)> render_difficulty_select;
  // The settings controls inside the pause settings view, with their back action (default: none).
  std::function<void(Game&, Control& parent, std::function<void()> back)> build_settings_controls;

  // Shell II: the back and pause chain and the audio players.
  std::function<void(Game&)> handle_pause_shortcut;
  std::function<void(Game&)> setup_background_music;
  std::function<void(Game&)> setup_card_sfx;
  std::function<void(Game&)> setup_ui_sfx;
  std::function<void(Game&)> setup_game_sfx;

  // Tower map: the node-vote controller factory (a plain tagged node until the map exists).
  std::function<std::unique_ptr<Node>()> make_map_vote_controller;
  std::function<void(Game&)> show_deck;
  std::function<void(Game&)> show_combat_deck;
  std::function<void(Game&)> add_run_relic_display;
  // The shop's offer made whole again (a restored run on the shop or removal page). Default: at most
  // five cards, with no more prices and sold flags than cards.
  std::function<void(Game&)> ensure_shop_inventory;
  // Front end: the character's passive-trait icon at a page point; nullptr when none is drawn.
  std::function<Control*(Game&, float x, float y, float size)> add_passive_icon;
};

// Every slot at its least working implementation.
ShellHooks default_shell_hooks();

}  // namespace qv
