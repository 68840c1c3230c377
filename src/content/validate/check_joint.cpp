// Joint: the figures that need the expansion rows too.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <set>

#include "content/card_keys.h"
#include "content/catalogue_queries.h"
#include "content/validate/checks.h"

namespace qv::validate {

namespace {

const char* kJoint = "joint";

}  // namespace

// One pass over the merged card table gathers keys, types, rarities and costs, and the rest
// compares them with the "joint" counts. Figures that need the whole table pass `complete` as the
// last argument of the count checks. Figures drawn from the expansion rows or the key registry
// pass true, since absent base rows cannot change them.
void check_joint(Context& c) {
  const CatalogueSources& src = c.in.sources;
  // Stops before any comparison; without expansion rows the expansion figures would all be
  // compared as zero.
  if (src.expansion_cards.empty()) {
    c.report.section(kJoint, SectionState::skipped, "no expansion rows");
    return;
  }
  const Value def = dict_at(c.counts, "joint");
  const Catalogue& cat = c.in.catalogue;
  // The whole-table figures wait for every base row of the tables, not only those present so far; the
  // note names the rows still missing.
  std::vector<std::string> waiting;
  // "neutral" is added by hand ahead of the listed owners so that its missing rows hold back the
  // whole-table figures too.
  std::vector<std::string> owners = {"neutral"};
  owners.insert(owners.end(), c.owners.begin(), c.owners.end());
  for (const auto& o : owners) {
    for (const auto& id : c.owner_ids(o)) {
      if (!c.authored(id)) waiting.push_back(id);
    }
  }
  const bool complete = waiting.empty();
  std::string note;
  if (!complete) {
    // The note names at most 12 ids: 15 waiting rows give "15 base rows", twelve ids and ", ...",
    // while exactly 12 are all named without the dots.
    const size_t shown = std::min<size_t>(waiting.size(), 12);
    note = "whole-table figures wait for " + std::to_string(waiting.size()) + " base rows: " +
           join(std::vector<std::string>(waiting.begin(),
                                         waiting.begin() + static_cast<std::ptrdiff_t>(shown))) +
           (shown < waiting.size() ? ", ..." : "");
  }
  c.report.section(kJoint, SectionState::checked, note);

  std::set<std::string> keys, upgrade_keys;
  int64_t empty_upgrades = 0;
  std::map<std::string, int64_t> types, rarities;
  std::vector<int64_t> costs(5, 0);
  for (const auto& [id, row] : cat.cards) {
    for (const auto& [k, v] : row.items()) keys.insert(k);
    // A key found only inside an upgrade still counts as in use, so it goes into both sets.
    for (const auto& [k, v] : dict_at(row, "upgrade").items()) {
      keys.insert(k);
      upgrade_keys.insert(k);
    }
    // Keys are collected from all cards, but the tallies below are for expansion rows, meaning ids
    // without a base row. Moving this test above the key loops would lose the keys that base rows
    // use.
    if (c.base_row(id)) continue;
    // An upgrade written as an empty record is legal and counted; a row with no upgrade key at all
    // is reported instead.
    if (row.contains("upgrade") && row["upgrade"].is_object() && row["upgrade"].empty()) ++empty_upgrades;
    if (!row.contains("upgrade"))
      c.report.partial(kJoint, id, "expansion row has an upgrade", "an upgrade", "none");
    types[get_string(row, "type")]++;
    rarities[get_string(row, "rarity")]++;
    // The -1 default keeps a row without a cost out of the zero bucket, and the range test also
    // guards the index into `costs`.
    const int64_t cost = get_int(row, "cost", -1);
    if (cost >= 0 && cost <= 4) costs[static_cast<size_t>(cost)]++;
    for (const std::string& text : {get_string(row, "desc"), get_string(dict_at(row, "upgrade"), "desc")}) {
      if (text.find('{') != std::string::npos)
        c.report.partial(kJoint, id, "expansion text without placeholders", "no {", text);
    }
  }
  check_count(c, kJoint, "registry keys", get_int(def, "keys"), static_cast<int64_t>(card_keys().size()),
              true);
  int64_t expansion_only = 0, upgrade_registry = 0;
  for (const CardKey& k : card_keys()) {
    expansion_only += k.expansion_only ? 1 : 0;
    upgrade_registry += k.upgrade_key ? 1 : 0;
    // Waits for the full table, because a key used by one absent row alone would look unused.
    if (complete && !keys.count(std::string(k.name)))
      c.report.full(kJoint, std::string(k.name), "key in use", "in some row", "unused");
    if (complete && k.upgrade_key && !upgrade_keys.count(std::string(k.name))) {
      c.report.full(kJoint, std::string(k.name), "upgrade key in use", "in some upgrade", "unused");
    }
  }
  check_count(c, kJoint, "expansion-only keys", get_int(def, "expansion_only_keys"), expansion_only, true);
  check_count(c, kJoint, "upgrade keys", get_int(def, "upgrade_keys"), upgrade_registry, true);
  // Uses the same expected number as the registry size above. With each registered key in use and
  // both counts equal, no row can hold an unregistered key.
  check_count(c, kJoint, "keys in use", get_int(def, "keys"), static_cast<int64_t>(keys.size()), complete);
  check_count(c, kJoint, "upgrade keys in use", get_int(def, "upgrade_keys"),
              static_cast<int64_t>(upgrade_keys.size()), complete);
  check_count(c, kJoint, "empty upgrades", get_int(def, "empty_upgrades"), empty_upgrades, true);
  check_count(c, kJoint, "cards", get_int(def, "cards"), static_cast<int64_t>(cat.cards.size()), complete);
  check_count(c, kJoint, "expansion cards", get_int(def, "expansion_cards"),
              static_cast<int64_t>(src.expansion_cards.size()), true);
  check_counts(c, kJoint, "expansion type ", dict_at(def, "expansion_types"), types, true);
  check_counts(c, kJoint, "expansion rarity ", dict_at(def, "expansion_rarities"), rarities, true);
  const Value want_costs = array_at(def, "expansion_costs");
  for (size_t i = 0; i < 5; ++i)
    check_count(c, kJoint, "expansion cost " + std::to_string(i), get_int(want_costs, i), costs[i], true);

  const Value at = dict_at(def, "card_at");
  // The index is zero-based, while the report prints it plus one. A negative figure turns into a
  // huge size_t, fails the bounds test and reads as "none".
  const auto index = static_cast<size_t>(get_int(at, "index"));
  if (complete) {
    const auto& rows = cat.cards.rows();
    const std::string got = index < rows.size() ? rows[index].first : "none";
    if (got != get_string(at, "id"))
      c.report.full(kJoint, "CARDS", "card at position " + std::to_string(index + 1), get_string(at, "id"),
                    got);
    const std::string last = rows.empty() ? "none" : rows.back().first;
    if (last != get_string(def, "last_card"))
      c.report.full(kJoint, "CARDS", "last card", get_string(def, "last_card"), last);
  }
  const auto want_chars = string_list(array_at(def, "characters"));
  if (cat.characters.ids() != want_chars)
    c.report.partial(kJoint, "CHARACTERS", "character order", join(want_chars), join(cat.characters.ids()));
  for (const auto& ch : src.expansion_character_ids) {
    const Value* list = cat.character_cards.find(ch);
    const auto ids = list ? string_list(*list) : std::vector<std::string>{};
    for (size_t i = 0; i < ids.size(); ++i) {
      // Ids are expected to number from 001 without gaps: the first is the character id plus
      // "_001", the twelfth plus "_012". If the second entry ends in "_003", it is reported
      // against "_002", and so is each later entry shifted by the gap.
      char want[64];
      std::snprintf(want, sizeof want, "%s_%03zu", ch.c_str(), i + 1);
      if (ids[i] != want)
        c.report.partial(kJoint, ids[i], "expansion card list in number order", want, ids[i]);
    }
    int64_t shared = 0;
    for (const auto& id : ids) {
      // A listed id without a card row adds nothing to the shared count.
      if (const Value* row = cat.cards.find(id)) shared += get_bool(*row, "shared") ? 1 : 0;
    }
    check_count(c, kJoint, ch + " shared cards", get_int(def, "expansion_shared_per_character"), shared,
                true);
  }
}

}  // namespace qv::validate
