/*
 * Works out the rich-presence texts in layers. build takes a base token from screen_activity,
 * decides whether the lobby counts as a party, and then refines the token for the lobby, ending
 * and combat screens. Last comes the display token, with hero, floor and difficulty added when a
 * run is on and run_screen accepts the screen. The map is built afresh on each call, so a key that
 * no longer applies is simply absent from it.
 */
#include "online/steam_rich_presence.h"

#include <algorithm>

#include "content/game_data.h"
#include "game/game.h"
#include "online/steam_multiplayer_service.h"

namespace qv {

std::string_view SteamRichPresence::screen_activity(ScreenId s) {
  switch (s) {
    case ScreenId::main_menu:
      return "menu";
    case ScreenId::opening_comic:
      return "intro";
    case ScreenId::game_hub:
      return "hub";
    case ScreenId::character_select:
      return "character";
    case ScreenId::difficulty_select:
    case ScreenId::buff_select:
    case ScreenId::run_intro:
      return "preparing";
    case ScreenId::talent_tree:
      return "talents";
    case ScreenId::settings:
      return "settings";
    case ScreenId::map:
      return "map";
    case ScreenId::combat:
      return "combat";
    case ScreenId::reward:
      return "reward";
    case ScreenId::rest:
      return "rest";
    case ScreenId::upgrade:
      return "upgrade";
    case ScreenId::shop:
      return "shop";
    case ScreenId::remove:
    case ScreenId::deck:
      return "deck";
    case ScreenId::event:
    case ScreenId::event_choice:
    case ScreenId::event_offer:
    case ScreenId::event_relic_choice:
    case ScreenId::event_remove:
      return "event";
    case ScreenId::collection_index:
    case ScreenId::collection:
    case ScreenId::talent_collection:
    case ScreenId::enemy_collection:
    case ScreenId::event_collection:
      return "collection";
    // The co-op lobby and the ending have no row either; build replaces this token for both.
    default:
      return "menu";
  }
}

namespace {

// Screens that may show run details. Settings counts, so opening it in mid-run keeps hero and
// floor on show; without an active run build still treats it like a menu.
bool run_screen(ScreenId s) {
  switch (s) {
    case ScreenId::run_intro:
    case ScreenId::map:
    case ScreenId::combat:
    case ScreenId::reward:
    case ScreenId::rest:
    case ScreenId::upgrade:
    case ScreenId::shop:
    case ScreenId::remove:
    case ScreenId::deck:
    case ScreenId::event:
    case ScreenId::event_choice:
    case ScreenId::event_offer:
    case ScreenId::event_relic_choice:
    case ScreenId::event_remove:
    case ScreenId::ending:
    case ScreenId::settings:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::map<std::string, std::string> SteamRichPresence::build(const Game& g,
                                                            const SteamMultiplayerService* lobby) {
  std::map<std::string, std::string> out;
  // 1
  const ScreenId screen = g.shell.current_screen;
  std::string activity(screen_activity(screen));
  // 2
  const bool party = lobby && lobby->is_in_lobby() && lobby->private_auth_state != "pending" &&
                     lobby->private_auth_state != "rejected";
  if (party) {
    // A member count of 0 or less is published as 1, so a party never looks empty.
    const std::string size = std::to_string(std::max<int64_t>(1, lobby->member_count()));
    out["steam_player_group"] = std::to_string(lobby->lobby_id);
    out["steam_player_group_size"] = size;
    out["players"] = size;
    out["maxplayers"] = std::to_string(SteamMultiplayerService::MAX_MEMBERS);
  }
  // 3
  if (screen == ScreenId::multiplayer_lobby) {
    // A lobby waiting for authentication is no party and reads "connecting"; a rejected one reads
    // "matchmaking" unless its state is creating or joining.
    if (party) {
      activity = "lobby";
    } else if (lobby && (lobby->lobby_state == "creating" || lobby->lobby_state == "joining" ||
                         lobby->private_auth_state == "pending")) {
      activity = "connecting";
    } else {
      activity = "matchmaking";
    }
  } else if (screen == ScreenId::ending) {
    activity = g.run.ending_victory ? "victory" : "defeat";
  } else if (screen == ScreenId::combat) {
    // Tested before the fight's kind: a defeated co-op player in a boss fight reads "spectating",
    // not "boss".
    if (g.multiplayer.multiplayer_player_defeated && g.run.game_mode == "multiplayer") {
      activity = "spectating";
    } else if (g.combat.combat_context == "elite" || g.combat.combat_context == "boss") {
      activity = g.combat.combat_context;
    }
  }
  out["activity"] = activity;
  // 4
  const bool during_run = (g.run.run_active || screen == ScreenId::ending) && run_screen(screen);
  // The ending qualifies even when run_active is already false, so its hero and floor stay on
  // show.
  if (during_run) {
    const std::string& hero = g.run.selected_character;
    out["hero"] = GameData::CHARACTERS().find(hero) ? hero : "unknown";
    // Row 0 is published as floor 1, row 7 as floor 7.
    out["floor"] = std::to_string(std::max<int64_t>(1, g.run.current_row));
    out["difficulty"] = std::to_string(std::max<int64_t>(0, g.run.selected_difficulty));
    // A solo run played while in a party shows the plain run text, though the group keys above are
    // still sent.
    out["steam_display"] = party && g.run.game_mode == "multiplayer" ? "#Status_Coop" : "#Status_Run";
  } else {
    out["steam_display"] = party ? "#Status_Party" : "#Status_Menu";
  }
  return out;
}

}  // namespace qv
