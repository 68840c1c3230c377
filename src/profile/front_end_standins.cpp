#include "profile/front_end_standins.h"

#include <algorithm>

#include "content/game_data.h"
#include "core/log.h"
#include "core/value.h"
#include "expansion/new_character_data.h"
#include "game/game.h"
#include "platform/system.h"

#ifndef QV_POLICY_URL
#define QV_POLICY_URL ""
#endif

namespace qv {

namespace {

PrivacyConsent::Opener& current_opener() {
  static PrivacyConsent::Opener opener;
  return opener;
}

}  // namespace

bool is_character_unlocked(const Game& g, std::string_view character_id) {
  if (!GameData::CHARACTERS().contains(character_id)) return false;
  const std::string id(character_id);
  const Value& overrides = g.profile.character_unlock_overrides;
  if (overrides.is_object()) {
    const auto it = overrides.find(id);
    if (it != overrides.end() && it->is_boolean()) return it->get<bool>();
  }
  const auto& expansion = NewCharacterData::CHARACTER_IDS();
  if (std::find(expansion.begin(), expansion.end(), id) != expansion.end()) return true;
  return get_bool(g.profile.character_unlocks, id, id == "witch");
}

void PrivacyConsent::set_opener(Opener opener) {
  current_opener() = std::move(opener);
}

std::string PrivacyConsent::policy_url() {
  return QV_POLICY_URL;
}

bool PrivacyConsent::open_policy() {
  const std::string url = policy_url();
  if (url.empty()) {
    log_warning("No privacy-policy address in this build");
    return false;
  }
  const Opener& opener = current_opener();
  return opener ? opener(url) : open_url(url);
}

}  // namespace qv
