/*
 * Holds the catalogue in a function-local static, initialised by the first call.
 */
#include "content/game_data.h"

namespace qv {

const Catalogue& GameData::catalogue() {
  static const Catalogue cat = build_catalogue(default_catalogue_sources());
  return cat;
}

}  // namespace qv
