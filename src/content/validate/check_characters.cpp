// Characters and their starting buffs.

#include <set>

#include "content/validate/checks.h"

namespace qv::validate {

namespace {

const char* kChars = "characters";

// Both tests must hold, so a text counted as one sentence but ending in another mark still fails.
bool one_sentence(const std::string& text) {
  return ends_with(text, "。") && sentence_count(text) == 1;
}

}  // namespace

// Walks the character rows first and the buff lists second. Each walk reports row faults as it
// meets them and keeps tallies, which are compared with the counts table once they are full.
void check_characters(Context& c) {
  c.report.section(kChars);
  const Value def = dict_at(c.counts, "characters");
  const Value& base = c.in.sources.base_characters;
  const auto order = c.owners;
  const auto fields = string_list(array_at(def, "fields"));
  const auto required = string_list(array_at(def, "required"));
  const auto secondary_on = string_list(array_at(def, "secondary_on"));
  // Both are read as a pair of lowest and highest value, and both ends are allowed.
  const Value len = array_at(def, "story_length"), sentences = array_at(def, "story_sentences");

  int64_t rows = 0, stories = 0;
  for (const auto& [id, row] : base.items()) {
    ++rows;
    // An unknown id is reported, yet its row still goes through the tests below and counts towards
    // the rows.
    if (!contains(order, id)) c.report.partial(kChars, id, "a base character", join(order), id);
    for (const auto& [k, v] : row.items()) {
      // The branches exclude each other: an unknown field is reported as unknown and its value is
      // not looked at.
      if (!contains(fields, k))
        c.report.partial(kChars, id, "field of a character", join(fields), k);
      else if (!v.is_string() || v.get<std::string>().empty())
        c.report.partial(kChars, id, k + " is a text", "a text", show(v));
    }
    for (const auto& k : required) {
      if (!row.contains(k)) c.report.partial(kChars, id, "field " + k, "present", "absent");
    }
    // The rule runs both ways: a character in secondary_on must have both secondary fields, any
    // other must have neither. A surplus is a partial finding, a missing one a full finding.
    const bool second = contains(secondary_on, id);
    for (const char* k : {"secondary_passive_name", "secondary_passive_desc"}) {
      if (!second && row.contains(k))
        c.report.partial(kChars, id, std::string(k) + " on " + join(secondary_on) + " only", "absent",
                         "present");
      if (second && !row.contains(k)) c.report.full(kChars, id, std::string(k), "present", "absent");
    }
    if (!row.contains("story")) {
      c.report.full(kChars, id, "story", "a story", "missing");
      // Skipping here leaves the row counted but not its story, and spares a missing story the
      // length and sentence findings.
      continue;
    }
    ++stories;
    const std::string story = get_string(row, "story");
    // size() would give bytes, and in UTF-8 the mark 。 alone takes three of them.
    const auto n = static_cast<int64_t>(text_length(story));
    if (n < get_int(len, 0) || n > get_int(len, 1)) {
      c.report.partial(kChars, id, "story length in characters",
                       show(get_int(len, 0)) + "-" + show(get_int(len, 1)), show(n));
    }
    const auto s = static_cast<int64_t>(sentence_count(story));
    // The wrong ending shares this finding, which shows just the sentence count. If the count
    // shown lies within the range, the ending is what failed.
    if (s < get_int(sentences, 0) || s > get_int(sentences, 1) || !ends_with(story, "。")) {
      c.report.partial(kChars, id, "story of 2-3 sentences",
                       show(get_int(sentences, 0)) + "-" + show(get_int(sentences, 1)), show(s));
    }
  }
  check_count(c, kChars, "characters", get_int(def, "rows"), rows, true);
  check_count(c, kChars, "stories", get_int(def, "rows"), stories, false);  // missing ones are listed
  // The reverse of the test in the loop above, which sees existing rows and so cannot notice an
  // owner without one.
  for (const auto& id : order) {
    if (!base.contains(id)) c.report.full(kChars, id, "character present", "a row", "missing");
  }

  // Buffs: 15 per character, unique ids with the character's prefix, one-sentence descriptions.
  const Value& buffs = c.in.sources.base_character_buffs;
  const auto buff_fields = string_list(array_at(def, "buff_fields"));
  const Value want_rar = dict_at(def, "buff_rarities");
  const Value by_char = dict_at(def, "buff_rarities_by_character");
  // Declared outside the loop, so an id used again under another character is caught too.
  std::set<std::string> ids;
  std::map<std::string, int64_t> rarities;
  int64_t total = 0, descs = 0;
  for (const auto& [ch, list] : buffs.items()) {
    const std::string section = kChars;
    std::map<std::string, int64_t> mine;
    // A value that is not a list is taken as empty, so it shows up as missing buffs in the counts.
    const Value arr = list.is_array() ? list : Value::array();
    for (const Value& b : arr) {
      ++total;
      const std::string id = get_string(b, "id");
      if (!ids.insert(id).second) c.report.partial(kChars, id, "buff id unique", "once", "twice");
      // rfind from position 0 is a test of the beginning. For "priest", the id "priest_1" passes
      // and "priest1" does not, as the underscore belongs to the prefix.
      if (id.rfind(ch + "_", 0) != 0)
        c.report.partial(kChars, id, "buff id begins with its character", ch + "_", id);
      for (const auto& [k, v] : b.items()) {
        if (!contains(buff_fields, k))
          c.report.partial(kChars, id, "field of a base buff", join(buff_fields), k);
      }
      if (get_string(b, "name").empty()) c.report.partial(kChars, id, "buff name", "a text", "absent");
      const std::string rarity = get_string(b, "rarity");
      if (!want_rar.contains(rarity)) c.report.partial(kChars, id, "buff rarity", "普通/稀有/传说", rarity);
      // Tallied even when the rarity is unknown, so it also reaches both count comparisons.
      mine[rarity]++;
      rarities[rarity]++;
      if (!b.contains("desc")) {
        c.report.full(kChars, id, "buff desc", "a description", "missing");
        continue;
      }
      ++descs;
      const std::string desc = get_string(b, "desc");
      if (!one_sentence(desc))
        c.report.partial(kChars, id, "buff desc is one sentence ending 。", "one sentence", desc);
      if (desc.find('{') != std::string::npos)
        c.report.partial(kChars, id, "buff desc without placeholders", "no {", desc);
    }
    check_counts(c, kChars, ch + " buffs ", dict_at(by_char, ch), mine, true);
  }
  check_count(c, kChars, "buffs", get_int(def, "buffs"), total, true);
  // The totals do not replace the tallies per character: one buff too many on one character and
  // one too few on another would cancel out here.
  check_counts(c, kChars, "buffs ", want_rar, rarities, true);
  check_count(c, kChars, "buff descriptions", get_int(def, "buffs"), descs,
              false);  // missing ones are listed
}

}  // namespace qv::validate
