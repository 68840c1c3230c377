/*
 * Answers whether a character can be played, words its unlock requirement and progress, and opens
 * the privacy-policy page. The character functions only read the profile and the language setting.
 * The page goes through a replaceable opener shared by the whole process.
 */
#include "profile/front_end_standins.h"

#include <algorithm>

#include "content/game_data.h"
#include "core/localization.h"
#include "core/log.h"
#include "core/text_format.h"
#include "core/value.h"
#include "expansion/new_character_data.h"
#include "game/game.h"
#include "platform/system.h"

#ifndef QV_POLICY_URL
// Used only when the build does not define an address itself.
#define QV_POLICY_URL ""
#endif

namespace qv {

namespace {

PrivacyConsent::Opener& current_opener() {
  // A function-local static exists from its first use, so the opener can be set at any point
  // during start-up; set_opener assigns through the returned reference.
  static PrivacyConsent::Opener opener;
  return opener;
}

}  // namespace

bool is_character_unlocked(const Game& g, std::string_view character_id) {
  if (!GameData::CHARACTERS().contains(character_id)) return false;
  const std::string id(character_id);
  const Value& overrides = g.profile.character_unlock_overrides;
  // The override is consulted before the expansion list, so a stored false locks even an expansion
  // character. An entry that is not a boolean is ignored and the later rules decide.
  if (overrides.is_object()) {
    const auto it = overrides.find(id);
    if (it != overrides.end() && it->is_boolean()) return it->get<bool>();
  }
  const auto& expansion = NewCharacterData::CHARACTER_IDS();
  if (std::find(expansion.begin(), expansion.end(), id) != expansion.end()) return true;
  // The last argument is the answer when the profile stores none: true for the witch, false for
  // the others.
  return get_bool(g.profile.character_unlocks, id, id == "witch");
}

std::string character_unlock_requirement_text(const Game& g, std::string_view character_id) {
  std::string_view text;
  if (character_id == "priest") text = "击败第19层首领后解锁";
  if (character_id == "ninja") text = "累计击败 3 名精英后解锁";
  if (character_id == "merchant") text = "累计获得 500 墨币并购买 5 次商店物品后解锁";
  if (character_id == "swordsman") text = "击败第57层最终首领后解锁";
  return text.empty() ? std::string() : Localization::text(text, g.settings.language);
}

std::string character_unlock_progress_text(const Game& g, std::string_view character_id) {
  const std::string& lang = g.settings.language;
  if (character_id == "priest") return format_text(Localization::text("首领进度 %d / 1", lang), {0});
  if (character_id == "ninja") return format_text(Localization::text("精英击破 %d / 3", lang), {0});
  // This text has two placeholders, so it needs two values.
  if (character_id == "merchant")
    return format_text(Localization::text("墨币 %d / 500 · 购买 %d / 5", lang), {0, 0});
  if (character_id == "swordsman") return format_text(Localization::text("最终首领进度 %d / 1", lang), {0});
  return "";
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
  // An empty std::function tests false, which selects the platform's open_url.
  return opener ? opener(url) : open_url(url);
}

}  // namespace qv
