// The card count tables: per owner (cards.<owner>) and over the whole base table (cards).

#include <set>

#include "content/card_keys.h"
#include "content/validate/checks.h"

namespace qv::validate {

namespace {

// Keys that check_owner leaves out when it counts effect keys; any other key of a row as written
// is compared with effect_keys.
const std::set<std::string> kIdentity = {"name", "type", "cost", "rarity", "desc", "upgrade"};

// Counts the rows of one owner and compares them with the figures in `def`. `all_complete` is only
// ever turned off here, so after the last owner it tells whether every owner had all its rows.
void check_owner(Context& c, const std::string& owner, const Value& def, bool& all_complete) {
  const std::string section = "cards." + owner;
  c.report.section(section);
  std::map<std::string, int64_t> types, rarities, keys;
  int64_t as_written = 0, rebuilt = 0;
  // Two flags, because effect keys are counted from rows as written only. A missing rebuilt card
  // makes the other figures incomplete but leaves the effect key counts whole.
  bool complete = true, written_complete = true;
  std::vector<int64_t> costs(5, 0);
  for (const auto& id : c.owner_ids(owner)) {
    const Value* row = c.base_row(id);
    const bool is_rebuilt = c.rebuilt(id);
    if (!row) {
      complete = false;
      if (is_rebuilt) {
        c.report.full(section, id, "base fields of a rebuilt card present", "name, type, cost, rarity",
                      "missing");
      } else {
        written_complete = false;
        c.report.full(section, id, "row present", "a row", "missing");
      }
      continue;
    }
    (is_rebuilt ? rebuilt : as_written)++;
    // Without the contains test, a row lacking the key would still add a count, under whatever
    // get_string reads for an absent key.
    if ((*row).contains("type")) types[get_string(*row, "type")]++;
    if ((*row).contains("rarity")) rarities[get_string(*row, "rarity")]++;
    // An absent cost reads -1 and, like a cost above 4, lands in no bucket. Costs 0, 1, 1, 5 and
    // one absent give 1, 2, 0, 0, 0, so the buckets may sum to less than the number of rows.
    const int64_t cost = get_int(*row, "cost", -1);
    if (cost >= 0 && cost <= 4) costs[static_cast<size_t>(cost)]++;
    if (!is_rebuilt) {
      for (const auto& [k, v] : row->items()) {
        if (!kIdentity.count(k)) keys[k]++;
      }
    }
  }
  all_complete = all_complete && complete;
  check_count(c, section, "rows as written", get_int(def, "as_written"), as_written, complete);
  check_count(c, section, "base fields of rebuilt cards", get_int(def, "rebuilt"), rebuilt, complete);
  check_counts(c, section, "type ", dict_at(def, "types"), types, complete);
  check_counts(c, section, "rarity ", dict_at(def, "rarities"), rarities, complete);
  const Value want_costs = array_at(def, "costs");
  for (size_t i = 0; i < 5; ++i) {
    check_count(c, section, "cost " + std::to_string(i), get_int(want_costs, i), costs[i], complete);
  }
  check_counts(c, section, "key ", dict_at(def, "effect_keys"), keys, written_complete);
}

}  // namespace

// The owners run first, because their result decides whether the figures over the whole table
// count as complete. The base rows follow, then the live rows, the priest routes and the key
// registry. Each stage passes its own flag to the count checks: `complete`, `authored` or
// `priest_complete`.
void check_cards(Context& c) {
  const Value cards = dict_at(c.counts, "cards");
  c.report.section("cards");
  bool complete = true;
  const Value owners = dict_at(cards, "owners");
  for (const auto& [owner, def] : owners.items()) check_owner(c, owner, def, complete);

  // Whole-table figures over the base rows.
  std::map<std::string, int64_t> types, rarities;
  std::vector<int64_t> costs(5, 0);
  int64_t written = 0, written_with_upgrade = 0;
  const auto no_upgrade = string_list(array_at(cards, "no_upgrade_ids"));
  for (const auto& [id, row] : c.base) {
    if (row.contains("type")) types[get_string(row, "type")]++;
    if (row.contains("rarity")) rarities[get_string(row, "rarity")]++;
    const int64_t cost = get_int(row, "cost", -1);
    if (cost >= 0 && cost <= 4) costs[static_cast<size_t>(cost)]++;
    // Rebuilt rows count towards the types, rarities and costs above, but not towards the upgrade
    // figures below.
    if (c.rebuilt(id)) continue;
    ++written;
    const bool has_upgrade = row.contains("upgrade");
    written_with_upgrade += has_upgrade ? 1 : 0;
    // This test and the next cover both directions: a row as written lacks an upgrade exactly when
    // its id is in no_upgrade_ids. A listed id without a base row is not noticed here.
    if (!has_upgrade && !contains(no_upgrade, id)) {
      c.report.partial("cards", id, "a row without upgrade is one of the default-rule rows", "an upgrade",
                       "none");
    }
    if (has_upgrade && contains(no_upgrade, id)) {
      c.report.partial("cards", id, "upgrades by the default rule", "no upgrade", show(row["upgrade"]));
    }
  }
  const Value total = dict_at(cards, "total");
  check_count(c, "cards", "rows", get_int(total, "rows"), static_cast<int64_t>(c.base.size()), complete);
  check_count(c, "cards", "rows as written", get_int(total, "as_written"), written, complete);
  check_counts(c, "cards", "type ", dict_at(total, "types"), types, complete);
  check_counts(c, "cards", "rarity ", dict_at(total, "rarities"), rarities, complete);
  const Value want_costs = array_at(total, "costs");
  for (size_t i = 0; i < 5; ++i)
    check_count(c, "cards", "cost " + std::to_string(i), get_int(want_costs, i), costs[i], complete);
  check_count(c, "cards", "rows as written with upgrade", get_int(cards, "as_written_with_upgrade"),
              written_with_upgrade, complete);

  // Figures of the live base rows, which hold once every rebuilt row is in.
  bool authored = complete;
  for (const auto& e : c.skeleton) authored = authored && c.rework_of(e.id) != nullptr;
  std::map<std::string, int64_t> up;
  std::set<std::string> used_keys, used_placeholders;
  // Maps a key to the one card whose upgrade may hold it. With k mapped to card_a, k at the top
  // level of any base card is reported, and so is k in the upgrade of card_b.
  const Value only = dict_at(cards, "upgrade_only_keys");
  for (const auto& [id, row] : c.in.catalogue.cards) {
    if (!c.base_row(id)) continue;
    for (const auto& [k, v] : row.items()) {
      used_keys.insert(k);
      if (only.contains(k)) c.report.partial("cards", id, k + " only in an upgrade", "absent", show(v));
    }
    for (const auto& p : placeholders(get_string(row, "desc"))) used_placeholders.insert(p);
    const Value upgrade = dict_at(row, "upgrade");
    for (const auto& p : placeholders(get_string(upgrade, "desc"))) used_placeholders.insert(p);
    up["desc"] += upgrade.contains("desc") ? 1 : 0;
    // Counts an upgrade that grants retain only if the row has no retain key at all; a row with
    // retain written as false adds nothing.
    up["adds_retain"] += get_bool(upgrade, "retain") && !row.contains("retain") ? 1 : 0;
    // An upgrade without the key says nothing about exhaust, so the key must be present and read
    // false to count.
    up["exhaust_false"] += upgrade.contains("exhaust") && !get_bool(upgrade, "exhaust", true) ? 1 : 0;
    up["cost"] += upgrade.contains("cost") ? 1 : 0;
    for (const auto& [k, owner_id] : only.items()) {
      if (upgrade.contains(k) && id != show(owner_id)) {
        c.report.partial("cards", id, k + " only in the upgrade of " + show(owner_id), "absent",
                         show(upgrade[k]));
      }
    }
  }
  check_counts(c, "cards", "upgrades with ", dict_at(cards, "upgrades"), up, authored);

  // Route tags of the priest rows, as the base table writes them.
  const Value rt = dict_at(cards, "route_tags");
  std::map<std::string, int64_t> routes;
  int64_t tagged_written = 0, tagged_rebuilt = 0, multi = 0;
  bool priest_complete = true;
  for (const auto& id : c.owner_ids("priest")) {
    const Value* row = c.base_row(id);
    if (!row) {
      priest_complete = false;
      continue;
    }
    // The presence of the key is what counts: a row with an empty tag list is still a route-tagged
    // row, though it adds to no route.
    if (!row->contains("route_tags")) continue;
    (c.rebuilt(id) ? tagged_rebuilt : tagged_written)++;
    const auto tags = string_list((*row)["route_tags"]);
    // A row of several routes adds one to each of them, so the route counts can sum to more than
    // the rows. Rows tagged [a] and [a, b] give two rows, a = 2, b = 1 and one multi-route row.
    multi += tags.size() > 1 ? 1 : 0;
    for (const auto& t : tags) routes[t]++;
  }
  check_count(c, "cards", "route-tagged rows", get_int(rt, "rows"), tagged_written + tagged_rebuilt,
              priest_complete);
  check_count(c, "cards", "route-tagged rows as written", get_int(rt, "as_written"), tagged_written,
              priest_complete);
  check_count(c, "cards", "route-tagged rebuilt rows", get_int(rt, "rebuilt"), tagged_rebuilt,
              priest_complete);
  check_count(c, "cards", "rows of several routes", get_int(rt, "multi_route_rows"), multi, priest_complete);
  check_counts(c, "cards", "route ", dict_at(rt, "routes"), routes, priest_complete);

  // The keys and placeholder names the live base rows use, once all are in.
  std::set<std::string> allowed_keys, allowed_placeholders;
  // Builds the names expected in use from the registry. Expansion keys and keys that belong only
  // in an upgrade are left out, as the top level of a base row should not hold them.
  for (const CardKey& k : card_keys()) {
    if (!k.expansion_only && !only.contains(k.name)) allowed_keys.insert(std::string(k.name));
    if (k.placeholder) allowed_placeholders.insert(std::string(k.name));
  }
  for (const auto& [p, key] : dict_at(cards, "special_placeholders").items()) allowed_placeholders.insert(p);
  // Compares the number of distinct keys, not their names, so a match here does not yet prove that
  // the right keys are in use.
  check_count(c, "cards", "base keys", get_int(cards, "base_keys"), static_cast<int64_t>(used_keys.size()),
              authored);
  check_count(c, "cards", "placeholder names",
              get_int(cards, "placeholder_names") +
                  static_cast<int64_t>(dict_at(cards, "special_placeholders").size()),
              static_cast<int64_t>(used_placeholders.size()), authored);
  // When the figures are the registry's own, name the keys and placeholders still unused.
  if (authored && get_int(cards, "base_keys") == static_cast<int64_t>(allowed_keys.size())) {
    // Finds what equal totals can hide: with 30 keys expected, 29 from the registry and one
    // outside it still count 30, and this loop names the registry key left out.
    for (const auto& k : allowed_keys) {
      if (!used_keys.count(k)) c.report.full("cards", k, "base key in use", "in some base row", "unused");
    }
  }
  if (authored && static_cast<size_t>(get_int(cards, "placeholder_names")) +
                          dict_at(cards, "special_placeholders").size() ==
                      allowed_placeholders.size()) {
    // The same search for placeholders, over names collected from both the row texts and the
    // upgrade texts, so use in either one is enough.
    for (const auto& p : allowed_placeholders) {
      if (!used_placeholders.count(p))
        c.report.full("cards", "{" + p + "}", "placeholder in use", "in some text", "unused");
    }
  }
}

}  // namespace qv::validate
