/*
 * Connects the multiplayer service's events to the game. install_coop_events stores a lambda for
 * each event, and these redraw the co-op screen, start a run, extend the chat history or pass
 * messages on to the map vote or the combat entry. The current screen and the run's state decide
 * what an event may touch. Work that follows a member change or a lost lobby is partly deferred,
 * and checks the state again when it runs, because the page or the lobby may have changed by then.
 */
#include "online/coop_events.h"

#include <algorithm>

#include "content/game_data.h"
#include "core/log.h"
#include "front_end/run_start.h"
#include "game/game.h"
#include "online/coop_combat_sync.h"
#include "online/coop_menu.h"
#include "online/coop_session.h"
#include "online/steam_multiplayer_service.h"
#include "online/wire_encoding.h"
#include "platform/controls/line_edit.h"
#include "profile/unlocks.h"
#include "run/map_vote.h"
#include "shell/coop_chat.h"
#include "shell/coop_latency.h"
#include "shell/localize_text.h"

namespace qv {

namespace {

// on_members_changed clears the status line when it equals one of the two version texts, so a
// status written with another spelling would stay on screen.
constexpr std::string_view TEXT_VERSION_MISMATCH = "玩家游戏版本不同，无法开始游戏";
constexpr std::string_view TEXT_VERSION_PENDING = "正在校验玩家游戏版本，请稍候";
constexpr std::string_view TEXT_LEFT = "已离开Steam房间";

bool on_coop_screen(const Game& g) {
  return g.shell.current_screen == ScreenId::multiplayer_lobby;
}

bool coop_run_on(const Game& g, ScreenId screen) {
  return is_multiplayer(g) && g.run.run_active && g.shell.current_screen == screen;
}

void clear_chat(Game& g) {
  g.multiplayer.multiplayer_chat_messages = Value::array();
  g.multiplayer.multiplayer_chat_input_active = false;
  g.screens.multiplayer_chat_draft.clear();
}

// A co-op run whose lobby is gone cannot go on: every lock, round and vote would wait for members
// that are no longer there. It ends as the pause menu's exit ends it, on the co-op screen.
void end_orphaned_coop_run(Game& g, SteamMultiplayerService& s) {
  // Tested when the deferred call runs: a lobby entered in the meantime keeps the run, and a run
  // whose mode is already single is left alone.
  if (!is_multiplayer(g) || !g.run.run_active || s.is_in_lobby()) return;
  log_info("co-op: the lobby of the running co-op game was lost; back to the co-op screen");
  g.run.run_active = false;
  g.run.game_mode = "single";
  clear_chat(g);
  // The status is written after this first draw, so the second draw is the one that shows it.
  render_multiplayer_menu(g, &s);
  g.multiplayer.multiplayer_status_message = localize_text(g, TEXT_LEFT);
  render_multiplayer_menu(g, &s);
}

void refresh_multiplayer_combat_if_visible(Game& g, const SteamMultiplayerService& s) {
  // A page in the middle of an animation or with a choice open is left as it is, since rebuilding
  // it would disturb that step.
  if (!coop_run_on(g, ScreenId::combat) || g.combat.combat_animating ||
      !g.combat.pending_combat_choice.empty())
    return;
  // The comparison includes the order: members 1, 2 against a page built for 2, 1 count as a
  // different party and draw the page again.
  std::vector<int64_t> ids;
  for (const LobbyMember& m : s.members) ids.push_back(m.steam_id);
  // The same party keeps its layout; another one needs the page again.
  if (ids != g.screens.combat_multiplayer_member_ids) g.hooks.render_screen(g, ScreenId::combat);
}

// Works in three steps: clear an outdated version notice, update the visible page, then recover a
// running combat. In combat both a refresh and a recovery may be queued, and the refresh does
// nothing when the member ids still match the page.
void on_members_changed(Game& g, SteamMultiplayerService& s) {
  // 1
  std::string& status = g.multiplayer.multiplayer_status_message;
  if (s.game_version_status() == "match") {
    // The status may hold the source text or its translation, so both forms are compared. Other
    // messages stay.
    for (std::string_view text : {TEXT_VERSION_MISMATCH, TEXT_VERSION_PENDING}) {
      if (status == text || status == localize_text(g, text)) status.clear();
    }
  }
  // 2
  Game* game = &g;
  if (on_coop_screen(g) && s.is_in_lobby()) {
    render_multiplayer_menu(g, &s);
  } else if (coop_run_on(g, ScreenId::map)) {
    s.call_deferred([game] {
      if (!coop_run_on(*game, ScreenId::map)) return;
      if (MapVoteController* vote = map_vote(*game)) vote->poll();
    });
  } else if (coop_run_on(g, ScreenId::combat) && !g.combat.combat_animating &&
             g.combat.pending_combat_choice.empty()) {
    // The deferred call holds a Ref and tests it before use, because the service may be gone when
    // the call runs.
    Ref<SteamMultiplayerService> ref(&s);
    s.call_deferred([game, ref] {
      if (auto* live = ref.get()) refresh_multiplayer_combat_if_visible(*game, *live);
    });
  }
  // 3
  if (coop_run_on(g, ScreenId::combat)) {
    // Queued even during an animation, unlike the refresh above, because recovery may itself clear
    // combat_animating when nothing is in flight. Recovery can also leave the combat screen, so
    // the screen is checked again before refreshing.
    Ref<SteamMultiplayerService> ref(&s);
    s.call_deferred([game, ref] {
      auto* live = ref.get();
      if (!live) return;
      recover_multiplayer_combat_after_member_change(*game, *live);
      if (coop_run_on(*game, ScreenId::combat) && multiplayer_combat_idle(*game))
        refresh_multiplayer_combat_if_visible(*game, *live);
    });
  }
}

// Accepting an invite ends the running game. A single-player run is saved first, while it is still
// active; a co-op run ends without a save here.
void on_invite_received(Game& g, SteamMultiplayerService& s) {
  if (g.run.run_active) {
    if (g.run.game_mode == "single") g.hooks.save_run_game(g);
    g.run.run_active = false;
  }
  g.multiplayer.multiplayer_status_message = localize_text(g, "正在加入好友房间...");
  render_multiplayer_menu(g, &s);
}

// Routes by kind: the two map kinds go to the vote controller and are dropped when there is none.
// Everything else, a missing kind included, goes to the combat entry, which checks the sender and
// combat id itself.
void on_game_message(Game& g, SteamMultiplayerService& s, int64_t sender, const Value& payload) {
  const std::string kind = wire_text(payload, "kind");
  if (kind == "map_vote" || kind == "node_enter") {
    if (MapVoteController* vote = map_vote(g)) vote->receive(sender, payload);
    return;
  }
  handle_multiplayer_combat_message(g, s, sender, payload);
}

}  // namespace

void on_multiplayer_lobby_state_changed(Game& g, SteamMultiplayerService& s, const std::string& state) {
  // 1
  if (state == "idle" && !s.is_in_lobby()) {
    clear_chat(g);
    // A deliberate leave has already set the mode to single; a lost lobby has not.
    Game* game = &g;
    Ref<SteamMultiplayerService> ref(&s);
    s.call_deferred([game, ref] {
      if (auto* live = ref.get()) end_orphaned_coop_run(*game, *live);
    });
  }
  // 2-3
  const bool known = state == "creating" || state == "joining" || state == "lobby" || state == "idle";
  // On the co-op screen each of the four known states redraws the page. Elsewhere, joining or
  // entering a lobby opens it if no run is active, so going idle does not pull the player off
  // another page.
  if (known && on_coop_screen(g)) {
    render_multiplayer_menu(g, &s);
  } else if ((state == "joining" || state == "lobby") && !g.run.run_active) {
    render_multiplayer_menu(g, &s);
  }
}

void on_multiplayer_game_start(Game& g, SteamMultiplayerService& s, const GameStartConfig& config) {
  // 1
  std::string character = s.selected_local_character();
  // An unknown or still locked character falls back to the witch, so the run starts with a
  // character that has data.
  if (!GameData::CHARACTERS().find(character) || !is_character_unlocked(g, character)) character = "witch";
  // 2
  g.hooks.clear_save_game(g);
  // 3
  g.run.game_mode = "multiplayer";
  g.multiplayer.multiplayer_status_message.clear();
  // 4
  g.run.selected_difficulty = std::clamp<int64_t>(config.difficulty, 0, 15);
  // 5
  g.multiplayer.multiplayer_map_seed = config.seed != 0 ? config.seed : 1;
  // Seeding comes before the run starts, so the random draws made during the start follow the
  // shared seed.
  g.shell.rng.seed(static_cast<uint64_t>(g.multiplayer.multiplayer_map_seed));
  // 6
  start_run_with_character(g, character);
}

void on_multiplayer_chat_message(Game& g, SteamMultiplayerService& s, int64_t sender,
                                 const std::string& text) {
  if (!s.is_in_lobby()) return;
  // Text that is empty after sanitizing adds no entry.
  const std::string clean = SteamMultiplayerService::sanitize_chat_text(text);
  if (clean.empty()) return;
  Value& history = g.multiplayer.multiplayer_chat_messages;
  if (!history.is_array()) history = Value::array();
  Value entry = Value::object();
  entry["sender_id"] = sender;
  entry["text"] = clean;
  // The new entry is added before trimming, so a full history loses its oldest message and keeps
  // the latest.
  history.push_back(entry);
  while (history.size() > MULTIPLAYER_CHAT_HISTORY_LIMIT) history.erase(history.begin());
  refresh_multiplayer_chat_log(g);
}

// The handlers capture plain pointers, so the game and the service must outlive them. Installing
// again replaces the handlers set before.
void install_coop_events(Game& g, SteamMultiplayerService& service) {
  Game* game = &g;
  SteamMultiplayerService* s = &service;
  install_multiplayer_chat(g);
  install_coop_combat(g, service);
  auto& h = service.handlers;
  h.availability_changed = [game, s](bool, const std::string&) {
    if (on_coop_screen(*game)) render_multiplayer_menu(*game, s);
  };
  h.lobby_state_changed = [game, s](const std::string& state) {
    on_multiplayer_lobby_state_changed(*game, *s, state);
  };
  h.members_changed = [game, s] { on_members_changed(*game, *s); };
  // The message is stored on whatever screen is showing, but drawn at once just on the co-op
  // screen.
  h.lobby_error = [game, s](const std::string& message) {
    game->multiplayer.multiplayer_status_message = localize_text(*game, message);
    if (on_coop_screen(*game)) render_multiplayer_menu(*game, s);
  };
  h.game_start_received = [game, s](const GameStartConfig& config) {
    on_multiplayer_game_start(*game, *s, config);
  };
  h.invite_received = [game, s](SteamId, SteamId) { on_invite_received(*game, *s); };
  h.invite_picker_requested = [game, s](const std::vector<InvitableFriend>& friends) {
    if (on_coop_screen(*game) && s->is_in_lobby()) show_multiplayer_invite_picker(*game, *s, friends);
  };
  // The lobby list matters while choosing a room, so an update that arrives inside one causes no
  // redraw.
  h.lobby_list_updated = [game, s] {
    if (on_coop_screen(*game) && !s->is_in_lobby()) render_multiplayer_menu(*game, s);
  };
  h.private_auth_changed = [game, s](const std::string&) {
    if (on_coop_screen(*game) && s->is_in_lobby()) render_multiplayer_menu(*game, s);
  };
  h.chat_message_received = [game, s](SteamId from, const std::string& text) {
    on_multiplayer_chat_message(*game, *s, from, text);
  };
  h.game_message_received = [game, s](SteamId from, const Value& payload) {
    on_game_message(*game, *s, from, payload);
  };
  // Changes the latency labels without drawing the whole menu again.
  h.latency_updated = [game](SteamId, int64_t) { update_multiplayer_latency_labels(*game); };
}

CoopServices::CoopServices(Game& g, SteamMultiplayerService& service)
    : ProfileServices(g), service_(&service) {}

std::string CoopServices::multiplayer_chat_sender_name(const Game& g, int64_t sender_id) const {
  // The zero test keeps an unset sender from being shown as this player when the local id is zero
  // too.
  if (sender_id != 0 && sender_id == service_->local_steam_id()) return localize_text(g, "我");
  for (const LobbyMember& m : service_->members) {
    if (m.steam_id != sender_id) continue;
    // A member whose name is blank is treated like a sender who is not in the lobby: both get the
    // base class's name.
    const std::string name = trim_blanks(m.name);
    if (!name.empty()) return name;
    break;
  }
  return Services::multiplayer_chat_sender_name(g, sender_id);
}

}  // namespace qv
