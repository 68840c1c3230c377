#pragma once
// A character's passive-trait picture with its tooltip, for character select, the run header and
// the map's relic strip.

#include <string>
#include <string_view>

#include "platform/geometry.h"

namespace qv {

struct Game;
class Control;

// Breaks a tooltip text into short lines: each source line is cut after `max_line_length` code
// points or after "。", "；", "！", "？"; empty lines are dropped.
std::string wrap_tooltip_text(std::string_view source, int max_line_length = 28);

// A "passive" picture of the trait (variant "<character>|<trait source name>") that catches the
// pointer for its tooltip: `trait_desc` as it is when `description_is_tooltip`, else the localized
// name, a line break and the localized description. Null when there is no parent.
Control* add_trait_icon(Game& g, std::string_view character_id, std::string_view trait_name,
                        std::string_view trait_desc, Vec2 at, Control* parent = nullptr, float icon_size = 40,
                        bool description_is_tooltip = false);

// The character's main trait icon; its tooltip lists the main trait, the secondary one and, for the
// run's character, the run's starting buff. Null for an unknown character.
Control* add_passive_icon(Game& g, std::string_view character_id, Vec2 at, Control* parent = nullptr,
                          float icon_size = 40);

}  // namespace qv
