#pragma once
// Shared by the section checks; not part of the library's interface.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/validate/validator.h"
#include "core/table.h"

namespace qv::validate {

struct ReworkRow {
  std::string file;  // owner of the file that holds it: "priest", "ninja", "swordsman", "merchant"
  size_t position = 0;
  const Value* row = nullptr;
};

struct Context {
  Context(const ValidationInput& input, const Expectations& ex, Report& report);

  const ValidationInput& in;
  const Expectations& ex;
  Report& report;
  const Value& counts;

  Table<Value> base;                                   // BASE_CARDS as the build reads it
  std::vector<std::string> owners;                     // the base characters, in order
  std::unordered_map<std::string, std::string> owner;  // listed or neutral base card -> owner
  std::vector<SkeletonEntry> skeleton;
  std::unordered_map<std::string, const SkeletonEntry*> skel;
  std::unordered_map<std::string, ReworkRow> rework;     // rework rows present, by id
  std::unordered_map<std::string, std::string> file_of;  // base row id -> file owner

  const Value* live(std::string_view id) const { return in.catalogue.cards.find(id); }
  const Value* base_row(std::string_view id) const { return base.find(id); }
  const SkeletonEntry* skeleton_of(std::string_view id) const;
  const ReworkRow* rework_of(std::string_view id) const;
  std::string owner_of(std::string_view id) const;  // "" when the card is in no list
  bool rebuilt(std::string_view id) const { return skeleton_of(id) != nullptr; }
  // The card as written or, for a rebuilt card, its rework row is there.
  bool authored(std::string_view id) const;
  // The ids an owner's count table covers, in order ("neutral" included).
  std::vector<std::string> owner_ids(std::string_view owner) const;
  // card_value of an un-upgraded or upgraded entry.
  Value value_of(std::string_view id, bool upgraded) const;
};

void check_shape(Context& c);
void check_facts(Context& c);
void check_cards(Context& c);
void check_rework(Context& c);
void check_routes(Context& c);
void check_build(Context& c);
void check_characters(Context& c);
void check_enemies(Context& c);
void check_relics(Context& c);
void check_events(Context& c);
void check_joint(Context& c);

// Helpers.
// The record or list under a key, by reference; an empty one when the key is missing or mistyped.
const Value& dict_at(const Value& rec, std::string_view key);
const Value& array_at(const Value& rec, std::string_view key);
std::string show(const Value& v);
std::string show(int64_t n);
std::string join(const std::vector<std::string>& items, std::string_view sep = ", ");
std::vector<std::string> string_list(const Value& v);
bool contains(const std::vector<std::string>& list, std::string_view s);
// The names between braces in a text, in order ("{d}" gives "d").
std::vector<std::string> placeholders(std::string_view text);
// True when the decimal digits of n stand in the text as a number of their own.
bool text_has_number(std::string_view text, int64_t n);
// Count of Unicode code points.
size_t text_length(std::string_view text);
// Number of sentence ends ("。", "！", "？").
size_t sentence_count(std::string_view text);
bool ends_with(std::string_view s, std::string_view suffix);
// Equal as records, whatever the key order.
bool same_record(const Value& a, const Value& b);

// A count check: partial when exceeded; the budget and, once complete, the full check.
// `complete` says whether every listed row the count covers is present.
void check_count(Context& c, const std::string& section, const std::string& name, int64_t expected,
                 int64_t present, bool complete);
// The same over a table of expected counts; keys present but not expected count as expected 0.
void check_counts(Context& c, const std::string& section, const std::string& prefix, const Value& expected,
                  const std::map<std::string, int64_t>& present, bool complete);

}  // namespace qv::validate
