#pragma once
// The party chat of a co-op run: a strip with the newest line, and a panel with the log and the
// input, built by the run header. It builds nothing outside an active co-op run in a lobby, so it
// never takes Enter from other screens.

#include <string>

#include "core/value.h"
#include "platform/geometry.h"

namespace qv {

struct Game;
struct InputEvent;

inline constexpr Rect2 MULTIPLAYER_CHAT_PANEL_RECT{1024, 94, 216, 574};
inline constexpr Rect2 MULTIPLAYER_CHAT_PREVIEW_RECT{936, 676, 304, 36};
inline constexpr double MULTIPLAYER_CHAT_SEND_COOLDOWN_MSEC = 350;

std::string multiplayer_chat_line(const Game& g, const Value& entry);
void add_multiplayer_chat_panel(Game& g);
void open_multiplayer_chat_input(Game& g);
// The deferred half of opening: focuses the input with the caret at its end, or closes the chat
// when a tour shows.
void focus_multiplayer_chat_input(Game& g);
void close_multiplayer_chat_input(Game& g);
void apply_multiplayer_chat_input_state(Game& g);
void send_multiplayer_chat_message(Game& g);
void refresh_multiplayer_chat_log(Game& g);
void refresh_multiplayer_chat_preview(Game& g);
bool handle_multiplayer_chat_key(Game& g, const InputEvent& event);
// Fills the chat's input-routing and teardown slots.
void install_multiplayer_chat(Game& g);

}  // namespace qv
