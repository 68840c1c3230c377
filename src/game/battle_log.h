#pragma once
// The battle log: every line's format is localized in the current language first and filled
// afterwards (safely: a missing or mistyped argument never reads past the arguments). Names put
// into a line are localized by the caller through `localized`.

#include <string>
#include <string_view>

#include "core/text_format.h"

namespace qv {

struct Game;

// The text to show for a Chinese source text in the current language.
std::string localized(const Game& g, std::string_view source);

// Localizes `format`, fills it with `args` and appends the line to `battle_log`.
void add_battle_log(Game& g, std::string_view format, const FormatArgs& args = {});

}  // namespace qv
