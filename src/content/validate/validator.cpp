/*
 * Runs the content checks and holds the small tools they share. validate_content builds one
 * Context over the input and the expectations and passes it to the section checks in turn; their
 * findings and budgets gather in the one Report the Context refers to. The Context constructor
 * first turns the source tables into lookups by card id, which the checks then read. The helpers
 * in the second half read loosely typed JSON, measure text and compare counts.
 */
#include "content/validate/validator.h"

#include <algorithm>

#include "content/card_entry.h"
#include "content/catalogue_queries.h"
#include "content/validate/checks.h"

namespace qv::validate {

// Holds pointers to rows of the source tables and to entries of its own `skeleton`, so the input
// must outlive the Context and `skeleton` must not be resized or replaced once `skel` is filled.
Context::Context(const ValidationInput& input, const Expectations& expectations, Report& r)
    : in(input), ex(expectations), report(r), counts(expectations.counts) {
  base = base_cards(in.sources);
  owners = string_list(array_at(dict_at(counts, "build"), "characters"));
  // Neutral ids go in first and the emplace below does not overwrite: a card listed as neutral and
  // under a character stays neutral, and one listed under two characters goes to the first in
  // `owners`.
  for (const auto& id : string_list(array_at(dict_at(counts, "cards"), "neutral_ids"))) owner[id] = "neutral";
  for (const auto& o : owners) {
    for (const auto& id : string_list(array_at(in.sources.base_character_cards, o))) owner.emplace(id, o);
  }
  skeleton = skeleton_entries(ex);
  for (const auto& e : skeleton) skel.emplace(e.id, &e);
  for (const auto& [file, rows] : in.sources.card_patches_by_owner.items()) {
    if (!rows.is_object()) continue;
    // Row positions restart at 0 for each file. Patch rows are entered before the merchant rules,
    // so a card with both keeps its patch row.
    size_t i = 0;
    for (const auto& [id, row] : rows.items()) rework.emplace(id, ReworkRow{file, i++, &row});
  }
  if (in.sources.merchant_card_rules.is_object()) {
    size_t i = 0;
    for (const auto& [id, row] : in.sources.merchant_card_rules.items()) {
      rework.emplace(id, ReworkRow{"merchant", i++, &row});
    }
  }
  for (const auto& [file, rows] : in.sources.base_cards_by_owner.items()) {
    if (!rows.is_object()) continue;
    for (const auto& [id, row] : rows.items()) file_of.emplace(id, file);
  }
}

const SkeletonEntry* Context::skeleton_of(std::string_view id) const {
  auto it = skel.find(std::string(id));
  return it == skel.end() ? nullptr : it->second;
}

const ReworkRow* Context::rework_of(std::string_view id) const {
  auto it = rework.find(std::string(id));
  return it == rework.end() ? nullptr : &it->second;
}

std::string Context::owner_of(std::string_view id) const {
  auto it = owner.find(std::string(id));
  return it == owner.end() ? std::string() : it->second;
}

// A card that is not live is not authored, even with a rework row; a live one that is to be
// rebuilt counts only once it has such a row.
bool Context::authored(std::string_view id) const {
  if (!live(id)) return false;
  return !rebuilt(id) || rework_of(id) != nullptr;
}

std::vector<std::string> Context::owner_ids(std::string_view o) const {
  if (o == "neutral") return string_list(array_at(dict_at(counts, "cards"), "neutral_ids"));
  return string_list(array_at(in.sources.base_character_cards, o));
}

Value Context::value_of(std::string_view id, bool upgraded) const {
  return card_value(in.catalogue, make_card_entry(id, upgraded));
}

bool is_section_name(std::string_view name) {
  for (auto s : SECTIONS) {
    if (section_matches(name, s)) return true;
  }
  return false;
}

// Load problems are reported first, as faults. No check stops the run, so one report covers every
// section, in the order of SECTIONS.
Report validate_content(const ValidationInput& input, const Expectations& ex) {
  Report report;
  Context c(input, ex, report);
  for (const auto& p : input.load_problems) report.partial("shape", "expectations", "data parses", "", p);
  check_shape(c);
  check_facts(c);
  check_cards(c);
  check_rework(c);
  check_routes(c);
  check_build(c);
  check_characters(c);
  check_enemies(c);
  check_relics(c);
  check_events(c);
  check_joint(c);
  return report;
}

// Helpers.

const Value& dict_at(const Value& rec, std::string_view key) {
  // A shared empty object stands in for a missing key or a wrong type, so lookups chain without
  // tests: with no "build" in `counts`, asking it for "characters" just gives an empty array.
  // Otherwise the reference points into `rec`, which must stay alive.
  static const Value empty = Value::object();
  if (!rec.is_object()) return empty;
  auto it = rec.find(key);
  return it != rec.end() && it->is_object() ? *it : empty;
}

const Value& array_at(const Value& rec, std::string_view key) {
  static const Value empty = Value::array();
  if (!rec.is_object()) return empty;
  auto it = rec.find(key);
  return it != rec.end() && it->is_array() ? *it : empty;
}

std::string show(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  // Compact, on one line; bytes that are not UTF-8 are replaced, where the default handler would
  // throw.
  return v.dump(-1, ' ', false, Value::error_handler_t::replace);
}

std::string show(int64_t n) {
  return std::to_string(n);
}

std::string join(const std::vector<std::string>& items, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += sep;
    out += items[i];
  }
  return out;
}

std::vector<std::string> string_list(const Value& v) {
  std::vector<std::string> out;
  if (!v.is_array()) return out;
  for (const auto& e : v) {
    // Elements that are not strings are dropped, so the result can be shorter than the array.
    if (e.is_string()) out.push_back(e.get<std::string>());
  }
  return out;
}

bool contains(const std::vector<std::string>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

std::vector<std::string> placeholders(std::string_view text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while ((pos = text.find('{', pos)) != std::string_view::npos) {
    size_t end = text.find('}', pos + 1);
    if (end == std::string_view::npos) {
      // An unclosed brace yields the rest of the text as the last name: "{a} {b" gives "a" and
      // "b".
      out.emplace_back(text.substr(pos + 1));
      break;
    }
    out.emplace_back(text.substr(pos + 1, end - pos - 1));
    pos = end + 1;
  }
  return out;
}

// Finds n only as a whole run of digits: 5 is in "deal 5 damage" but not in "15" or "50".
bool text_has_number(std::string_view text, int64_t n) {
  const std::string digits = std::to_string(n);
  size_t pos = 0;
  auto is_digit = [](char ch) { return ch >= '0' && ch <= '9'; };
  while ((pos = text.find(digits, pos)) != std::string_view::npos) {
    const size_t end = pos + digits.size();
    const bool before = pos > 0 && is_digit(text[pos - 1]);
    const bool after = end < text.size() && is_digit(text[end]);
    if (!before && !after) return true;
    // Skipping the whole match loses nothing: an overlapping one would lie in the same longer run
    // of digits and fail too.
    pos = end;
  }
  return false;
}

size_t text_length(std::string_view text) {
  size_t n = 0;
  // Counts code points by leaving out UTF-8 continuation bytes (10xxxxxx), so "。", three bytes
  // long, counts as 1.
  for (unsigned char ch : text) n += (ch & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// Counts the full-width end marks, not the text between them: "？！" gives 2, and a text without
// such a mark gives 0.
size_t sentence_count(std::string_view text) {
  size_t n = 0;
  for (std::string_view end : {"。", "！", "？"}) {
    size_t pos = 0;
    while ((pos = text.find(end, pos)) != std::string_view::npos) {
      ++n;
      pos += end.size();
    }
  }
  return n;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  // The size test must come first, or the subtraction would wrap around and substr would throw.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool same_record(const Value& a, const Value& b) {
  // Key order is ignored for objects, including objects directly inside objects. Anything else,
  // arrays included, goes through ==, which on this ordered record type does compare key order.
  if (!a.is_object() || !b.is_object()) return a == b;
  if (a.size() != b.size()) return false;
  for (const auto& [k, v] : a.items()) {
    // Equal sizes plus every key of a found in b make the key sets equal. The contains test must
    // precede b[k], as a const lookup of an absent key is undefined.
    if (!b.contains(k) || !same_record(v, b[k])) return false;
  }
  return true;
}

void check_count(Context& c, const std::string& section, const std::string& name, int64_t expected,
                 int64_t present, bool complete) {
  // The budget is recorded whatever the outcome. With 10 expected, 12 present is a fault at once,
  // while 8 is a finding only when `complete` is set, and then as work left to author.
  c.report.budget(section, name, expected, present);
  if (present > expected) {
    c.report.partial(section, name, "count not exceeded", "at most " + show(expected), show(present));
  } else if (complete && present != expected) {
    c.report.full(section, name, "count", show(expected), show(present));
  }
}

void check_counts(Context& c, const std::string& section, const std::string& prefix, const Value& expected,
                  const std::map<std::string, int64_t>& present, bool complete) {
  // Expected keys come first, and one without a present count is checked as 0. An expected value
  // that is not an integer also counts as 0.
  if (expected.is_object()) {
    for (const auto& [k, v] : expected.items()) {
      auto it = present.find(k);
      check_count(c, section, prefix + k, v.is_number_integer() ? v.get<int64_t>() : 0,
                  it == present.end() ? 0 : it->second, complete);
    }
  }
  // Keys nobody expected are checked against 0, so a positive count there is reported as exceeded.
  // If `expected` is no object, that applies to every key.
  for (const auto& [k, n] : present) {
    if (!expected.is_object() || !expected.contains(k)) check_count(c, section, prefix + k, 0, n, complete);
  }
}

}  // namespace qv::validate
