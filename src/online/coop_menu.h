#pragma once
// The co-op screen ("multiplayer_lobby"): the entry menu (random match, room creation, joining a
// private room, the public room list), the lobby page (members, character, shared difficulty,
// invite, ready, start, leave) and the friend picker. It calls the co-op service and draws its
// state; the service's signals re-render it through the co-op event handlers.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/ref.h"

namespace qv {

struct Game;
class Control;
class Label;
class LineEdit;
class OptionButton;
class SteamMultiplayerService;
struct InvitableFriend;

// What the screen keeps between renders (memory only).
struct CoopMenuState {
  std::string entry_menu;  // "", "create" or "join_private"
  bool create_password_visible = false;
  std::string create_password_input;
  std::string room_code_input;
  std::string password_input;
  Ref<Control> invite_picker_overlay;
  Ref<Label> invite_status_label;
};

// Fills the render_screen case of the co-op screen, the guild's way in and the leave slot.
void install_coop_menu(Game& g, SteamMultiplayerService& service);

void render_multiplayer_menu(Game& g, SteamMultiplayerService* s);
void open_multiplayer_create_menu(Game& g, SteamMultiplayerService& s);
void open_multiplayer_join_menu(Game& g, SteamMultiplayerService& s);
void show_multiplayer_create_password(Game& g, SteamMultiplayerService& s);
void close_multiplayer_entry_menu(Game& g, SteamMultiplayerService& s);
void create_private_multiplayer_lobby(Game& g, SteamMultiplayerService& s);
void refresh_public_multiplayer_lobbies(Game& g, SteamMultiplayerService& s);
void join_public_multiplayer_lobby(Game& g, SteamMultiplayerService& s, int64_t lobby_id);
void join_private_multiplayer_lobby(Game& g, SteamMultiplayerService& s);
void toggle_multiplayer_ready(Game& g, SteamMultiplayerService& s);
void leave_multiplayer_session(Game& g, SteamMultiplayerService& s);
void show_multiplayer_invite_picker(Game& g, SteamMultiplayerService& s,
                                    const std::vector<InvitableFriend>& friends);
void close_multiplayer_invite_picker(Game& g, SteamMultiplayerService& s);

LineEdit* create_multiplayer_line_edit(Game& g, const Rect2& rect, std::string_view placeholder, bool secret,
                                       Control* parent = nullptr);
OptionButton* create_multiplayer_option(Game& g, const Rect2& rect, Control* parent = nullptr);

}  // namespace qv
