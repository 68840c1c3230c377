/*
 * Looks up texts in the language set at the time of the call, so stored log lines keep their
 * language after a switch.
 */
#include "game/battle_log.h"

#include "core/localization.h"
#include "game/game.h"

namespace qv {

std::string localized(const Game& g, std::string_view source) {
  return Localization::text(source, g.settings.language);
}

void add_battle_log(Game& g, std::string_view format, const FormatArgs& args) {
  g.combat.battle_log.push_back(localize_format(format, g.settings.language, args));
}

}  // namespace qv
