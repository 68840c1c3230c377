/*
 * Looks up a text for the language currently set in g.settings.
 */
#include "shell/localize_text.h"

#include "core/localization.h"
#include "game/game.h"

namespace qv {

std::string localize_text(const Game& g, std::string_view text) {
  return Localization::text(text, g.settings.language);
}

}  // namespace qv
