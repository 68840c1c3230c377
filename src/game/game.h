#pragma once
// Game: the root object's state. Plain state groups plus pointers to the presentation and the
// services above the rules; it holds no behaviour. Operations are free functions over `Game&`,
// declared in their subsystem's headers.

#include <cstdint>
#include <string_view>

#include "game/distribution.h"
#include "game/game_state.h"
#include "game/hooks.h"
#include "game/profile_state.h"
#include "game/shell_nodes.h"

namespace qv {

class Presentation;
class Services;

// The process-wide defaults: a headless presentation that completes every wait at once, and
// services that record nothing.
Presentation& default_presentation();
Services& default_services();

struct Game {
  ShellState shell;
  RunState run;
  CombatState combat;
  SettingsState settings;
  MultiplayerState multiplayer;

  // Shell: its own children, the controls on show, the save paths, the build switches and the
  // slots to the neighbouring subsystems.
  ProfileState profile;
  ShellNodes nodes;
  ScreenRefs screen_refs;
  ScreenFields screens;
  SavePathSet save_paths;
  Distribution distribution;
  ShellHooks hooks = default_shell_hooks();

  // Not owned; never null. The screens install their own, tests install fakes.
  Presentation* presentation = &default_presentation();
  Services* services = &default_services();
};

// Visits every state group by name: f(name, group).
template <class G, class F>
requires std::is_same_v<std::remove_const_t<G>, Game>
void visit_groups(G& g, F&& f) {
  f("shell", g.shell);
  f("run", g.run);
  f("combat", g.combat);
  f("settings", g.settings);
  f("multiplayer", g.multiplayer);
}

// A fresh combat group for the next combat start: every field at its start value except the party
// serial, which only ever grows within a run.
void reset_combat_state(Game& g);

// The priest's faith: while faith is active it is `player_hp`, else the stored value. Writing stores
// max(0, v) and, while faith is active, also sets `player_hp`.
int64_t priest_faith(const Game& g);
void set_priest_faith(Game& g, int64_t value);

// Small queries the rules share.
bool has_relic(const Game& g, std::string_view relic_id);
inline bool is_character(const Game& g, std::string_view character_id) {
  return g.run.selected_character == character_id;
}
inline bool is_multiplayer(const Game& g) {
  return g.run.game_mode == "multiplayer";
}

}  // namespace qv
