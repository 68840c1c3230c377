#pragma once
// Shared by the Chinese and the localized card descriptions: one walk over the phrase rows, filled in
// the language asked for.

#include <optional>
#include <string>
#include <string_view>

#include "core/value.h"

namespace qv::expansion_text {

enum class Lang { zh_CN, en, ja, zh_TW };

// The languages with templates of their own ("en", "ja", "zh_TW"); nothing for any other code.
std::optional<Lang> template_language(std::string_view locale);

// The card's phrases in `lang`, in their fixed order, joined as the language joins them.
std::string compose(Lang lang, std::string_view character_id, const Value& card);

// The template of `key` in a language with templates ("" for an unknown key).
std::string_view localized_template(Lang lang, std::string_view key);
// What follows the filled forecast phrase.
std::string_view forecast_addition(Lang lang);
std::string_view localized_note_name(std::string_view note, Lang lang);

}  // namespace qv::expansion_text
