#pragma once
// What the active enemy will do next, over its portrait: one part per action with the damage it
// will really deal, and with the "read_intent" talent a line with its following actions.

#include <string>
#include <vector>

#include "core/value.h"
#include "game/palette.h"

namespace qv {

struct Game;

inline constexpr int INTENT_PANEL_DRAW_ORDER = 35;

struct IntentPart {
  std::string icon;  // "attack", "block", "buff" or "freeze"
  std::string value;
  Color color;
  std::string tooltip;
};

// The short text of an intent step (member lines and the following-actions line).
std::string intent_summary(const Game& g, const Value& intent);
// The parts the panel shows for the active enemy now.
std::vector<IntentPart> intent_parts(const Game& g, const Value& intent);
// 98 when the value text is longer than 3 characters, else 68.
float intent_part_width(const std::string& value_text);
// "后续：..." for the talent's rank, "" without it.
std::string intent_preview_text(const Game& g);
// Builds the panel over the active enemy's portrait.
void add_intent_panel(Game& g);

}  // namespace qv
