#pragma once
// What the content must come to: the count tables, the skeleton of the rebuilt cards and the facts
// stated about single cards and queries. Kept as data so the checks stay generic; tests hand in small
// tables of their own.

#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace qv::validate {

struct Expectations {
  Value counts = Value::object();    // count tables, vocabulary and dependent keys, by section
  Value skeleton = Value::object();  // rework table -> [entry] in table order
  Value facts = Value::object();     // card facts, query facts, key defaults
};

// One rebuilt card as the skeleton gives it.
struct SkeletonEntry {
  std::string id;
  std::string table;      // "priest", "ninja", "swordsman" (CARD_PATCHES) or "merchant"
  size_t position = 0;    // place in its table
  std::string condition;  // kind, "" for none
  Value value;            // condition_value, null for none
  bool exhaust = false;
  std::string stance;   // set_stance value, "cycle_stance", or ""
  std::string upgrade;  // "cost" or "raise" for CARD_PATCHES rows, "" for merchant rows
  std::string route;    // merchant rows: "shared" or the one route that lists the card
};

std::vector<SkeletonEntry> skeleton_entries(const Expectations& ex);

// Parses the three texts; a text that does not parse leaves its part empty and adds a problem.
Expectations parse_expectations(std::string_view counts, std::string_view skeleton, std::string_view facts,
                                std::vector<std::string>& problems);

// The game's own expectations, compiled in; `problems` of the parse are kept for the report.
const Expectations& default_expectations();
const std::vector<std::string>& default_expectation_problems();

}  // namespace qv::validate
