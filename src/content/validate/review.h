#pragma once
// Printed forms of the content checks: the report with its "to author" lists, the summary figures, and
// the review listings for a human reader.

#include <string>
#include <string_view>
#include <vector>

#include "content/validate/report.h"
#include "content/validate/validator.h"
#include "core/value.h"

namespace qv::validate {

// Faults first (partial findings), then, section by section, the remaining budgets and what is left
// to author. Sections named in `strict` mark their full findings as failing.
std::string render_report(const Report& report, const std::vector<std::string>& strict);

// The invariant figures of the catalogue, as JSON.
Value summary(const ValidationInput& input, const Expectations& ex, const Report& report);

// Every card of an owner ("neutral" for the cards of no character), plain and upgraded, with cost,
// type, rarity and filled text. Empty for an owner without cards.
std::string review_cards(const ValidationInput& input, std::string_view owner);
// Each enemy by pool and chapter with max_hp, its pattern and the damage of one cycle.
std::string review_enemies(const ValidationInput& input);
// Character, buff and relic texts.
std::string review_texts(const ValidationInput& input);

}  // namespace qv::validate
