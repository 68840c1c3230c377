#pragma once
// The one text lookup of the widget kit and the shell: the shared translation component for the
// current language. Already localized and filled texts come back unchanged.

#include <string>
#include <string_view>

namespace qv {

struct Game;

std::string localize_text(const Game& g, std::string_view text);

}  // namespace qv
