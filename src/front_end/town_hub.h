#pragma once
// The town hub with its buildings, and the tower's two overlays: the tower choice (continue the
// saved run or start a new game) and the new-game confirmation.

#include <string_view>
#include <vector>

#include "game/palette.h"
#include "platform/geometry.h"

namespace qv {

struct Game;

struct HubBuilding {
  std::string_view id;
  std::string_view title;
  std::string_view description;  // the tooltip
  Rect2 rect;                    // the building's area; its picture sits inside it
  Rect2 icon_rect;               // the hit rectangle
  Rect2 label_rect;              // the title
  Color accent;
};

inline constexpr int TOWER_CHOICE_DRAW_ORDER = 210;
inline constexpr int NEW_GAME_CONFIRM_DRAW_ORDER = 220;

// The buildings in order; the guild only when co-op is in the build.
std::vector<HubBuilding> hub_buildings(const Game& g);

// Builds the "game_hub" screen: ends any run in memory and returns to single player first.
void render_game_hub(Game& g);
// Opens the tower choice; only on the hub.
void show_tower_choice(Game& g);
void close_tower_choice(Game& g);
// Replaces the tower choice by the new-game confirmation.
void show_new_game_confirmation(Game& g);
void close_new_game_confirmation(Game& g);
// Closes the confirmation and reopens the tower choice, its hint read afresh.
void cancel_new_game_confirmation(Game& g);
// Records an unfinished run as lost, then deletes its save; a save that could not be read is moved
// aside instead, so a newer build's save is never destroyed unread.
void settle_previous_run_for_new_game(Game& g);
// Closes the confirmation, settles the previous run and opens run setup.
void confirm_new_game(Game& g);

}  // namespace qv
