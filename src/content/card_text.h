#pragma once
// Filling a card text template with the numbers of a card's effective record. The caller translates
// the Chinese template first (the shell) or fills it as it stands (the content checks).

#include <string>
#include <string_view>

#include "core/value.h"

namespace qv {

// Replaces each "{name}" of `tmpl` from `record`, scanning the template once (inserted text is not
// scanned again). A placeholder resolves by the first rule that knows its name:
//   1. the fixed placeholders: "{d}" damage, "{b}" block, "{h}" heal, "{burn}", "{paralyze}", "{freeze}",
//      "{poison}", "{stain}", "{vulnerable}", "{energy}", "{multiplier}" detonate_burn_multiplier,
//      "{burn_bonus}" burn_if_present, "{random_negative}", "{draw}", "{duration}" persistent_block,
//      "{random_poison}"; 0 when the record lacks the field;
//   2. the keys of the resource key lists (priest, ninja and merchant; swordsman; witch; route keys),
//      0 when the record lacks the field;
//   3. any other field of the record holding a number or a text, written as it is.
// A placeholder that names none of these stays in the text unchanged.
std::string fill_card_template(std::string_view tmpl, const Value& record);

}  // namespace qv
