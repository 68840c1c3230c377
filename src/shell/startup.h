#pragma once
// Start-up, initialisation and shut-down of the root object.
//
//   Game game;                          // outlives the tree
//   SceneTree tree;
//   start_game(game, tree);             // root control, page layout, consent gate, initialisation
//   engine.run();                       // quit_game or a window close ends the frame loop

#include <array>
#include <string_view>

namespace qv {

struct Game;
class Control;
class Node;
class SceneTree;

// The co-op service's signals, bound in this order.
inline constexpr std::array<std::string_view, 12> MULTIPLAYER_SIGNALS = {
    "availability_changed", "lobby_state_changed",   "members_changed",         "lobby_error",
    "game_start_received",  "invite_received",       "invite_picker_requested", "lobby_list_updated",
    "private_auth_changed", "chat_message_received", "game_message_received",   "latency_updated",
};

// The platform services a window needs: text warm-up, the tooltip panel, audio and joypads.
void start_platform_services(SceneTree& tree, bool headless);

// Adds the root control to the tree and runs start-up: the page layout node first, then the
// consent gate or the initialisation at once. Returns the root control.
Control* start_game(Game& g, SceneTree& tree);

// Puts the shell's own operations into the slots: the one teardown, the page turn, the background
// fit of the page layout and the back chain.
void install_shell_renderers(Game& g);
// The initialisation, once; later calls return at once.
void initialize_game(Game& g);
// Shows the logo splash; the main menu follows if nothing else was opened meanwhile.
void show_studio_splash(Game& g);
// Makes sure the five save files' folder exists (legacy copies come with the profile).
void prepare_save_storage(Game& g);
// Binds the co-op signals to their handlers, each once; nothing unless co-op is in the build.
void bind_multiplayer_signals(Game& g);
// A fresh single-player run setup: leaves a co-op lobby, deletes the run save, clears the selection
// and opens character select.
void new_run(Game& g);
// Ends the process at the end of the frame; nothing is saved.
void quit_game(Game& g);
// The node-vote controller, created under the root when there is no live one.
Node* ensure_map_vote(Game& g);
void render_main_menu(Game& g);

}  // namespace qv
