// Shape: every present row is well formed, whatever is still missing.

#include <algorithm>

#include "content/card_keys.h"
#include "content/card_text.h"
#include "content/validate/checks.h"

namespace qv::validate {

namespace {

// Every finding and the section entry in this file carry this name, so render_report can tie them
// together and a selector for "shape" reaches them.
const char* kShape = "shape";

bool in_list(std::string_view s, const auto& list) {
  return std::find(std::begin(list), std::end(list), s) != std::end(list);
}

// The key a placeholder shows: one of the six that name another key, or the key of its own name.
std::string placeholder_key(const Context& c, const std::string& name) {
  // The contains test comes first because [] on a const Value needs the key to exist. An entry
  // that is not a string is passed over, and the name then stands for itself.
  const Value specials = dict_at(dict_at(c.counts, "cards"), "special_placeholders");
  if (specials.contains(name) && specials[name].is_string()) return specials[name].get<std::string>();
  return name;
}

// The value checks shared by rows and upgrades: kind, sign and vocabulary.
void check_value(Context& c, const std::string& id, const std::string& where, const std::string& key,
                 const Value& v, const CardKey& k, bool base_row) {
  // A wrong kind is reported once and ends the check, because the tests below read the value with
  // get, which throws on a mismatched type.
  if (!value_has_kind(v, k.kind)) {
    c.report.partial(kShape, id, where + key + " has the value kind of its key",
                     std::string(key_kind_name(k.kind)), show(v));
    return;
  }
  // Rows that are not base rows may hold negative numbers. Upgrade values arrive with the flag of
  // the row around them, so a base card's upgrade is held to the same rule.
  if (base_row && v.is_number_integer() && v.get<int64_t>() < 0) {
    c.report.partial(kShape, id, where + key + " is not negative", ">= 0", show(v));
  }
  // The limits are constants while the message spells them out, so the text has to follow when a
  // constant changes. The key comes without the upgrade prefix, so upgrade costs are tested here
  // too and read "upgrade.cost within 0-4".
  if (key == "cost" && v.is_number_integer() &&
      (v.get<int64_t>() < CARD_COST_MIN || v.get<int64_t>() > CARD_COST_MAX)) {
    c.report.partial(kShape, id, where + "cost within 0-4", "0-4", show(v));
  }
  if (key == "type" && !in_list(v.get<std::string>(), CARD_TYPES)) {
    c.report.partial(kShape, id, where + "type is a card type", "攻击/防御/技能", show(v));
  }
  if (key == "rarity" && !in_list(v.get<std::string>(), CARD_RARITIES)) {
    c.report.partial(kShape, id, where + "rarity is a card rarity", "基础/普通/罕见/稀有/特殊", show(v));
  }
  // The count data decides which keys have a closed list of values. A key without a vocabulary
  // entry passes, and so does a value that is not a string.
  const Value vocab = dict_at(c.counts, "vocabulary");
  if (vocab.contains(key) && v.is_string()) {
    const auto allowed = string_list(vocab[key]);
    if (!contains(allowed, v.get<std::string>())) {
      c.report.partial(kShape, id, where + key + " is one of its values", join(allowed, "/"), show(v));
    }
  }
}

void check_row_keys(Context& c, const std::string& id, const Value& row, bool base_row) {
  for (const CardKey& k : card_keys()) {
    if (k.required && !row.contains(k.name)) {
      c.report.partial(kShape, id, "required key " + std::string(k.name), "present", "absent");
    }
  }
  if (row.contains("name") && row["name"].is_string() && row["name"].get<std::string>().empty()) {
    c.report.partial(kShape, id, "name is not empty", "a name", "\"\"");
  }
  for (const auto& [key, v] : row.items()) {
    // An unknown key has no CardKey to check its value against, so the loop moves on after the
    // finding. An expansion-only key on a base row is reported and still has its value checked.
    const CardKey* k = find_card_key(key);
    if (!k) {
      c.report.partial(kShape, id, "key in the registry", "a card key", key);
      continue;
    }
    if (base_row && k->expansion_only) {
      c.report.partial(kShape, id, "no expansion-only key on a base row", "absent", key);
    }
    check_value(c, id, "", key, v, *k, base_row);
  }
  if (!row.contains("upgrade") || !row["upgrade"].is_object()) return;
  for (const auto& [key, v] : row["upgrade"].items()) {
    const CardKey* k = find_card_key(key);
    // Tested before the general upgrade rule and ended with continue, so a forbidden key gives one
    // finding instead of two.
    if (in_list(key, UPGRADE_FORBIDDEN_KEYS)) {
      c.report.partial(kShape, id, "upgrade holds no name, type, rarity or route key", "absent", key);
      continue;
    }
    // Two cases share this finding. A key the registry does not know stops here, as check_value
    // needs its entry; a known key that upgrades may not hold goes on to the value check.
    if (!k || !k->upgrade_key) {
      c.report.partial(kShape, id, "upgrade key among the upgrade keys", "an upgrade key", key);
      if (!k) continue;
    }
    check_value(c, id, "upgrade.", key, v, *k, base_row);
  }
}

// Placeholders of a base text name a placeholder key (or one of the six that stand for another key).
void check_placeholder_names(Context& c, const std::string& id, const std::string& text) {
  const Value specials = dict_at(dict_at(c.counts, "cards"), "special_placeholders");
  for (const auto& p : placeholders(text)) {
    // Special names are accepted on sight. Whether the key they stand for is on the card is tested
    // in check_effective.
    if (specials.contains(p)) continue;
    const CardKey* k = find_card_key(p);
    if (!k || !k->placeholder)
      c.report.partial(kShape, id, "placeholder name", "a placeholder key", "{" + p + "}");
  }
}

// Works on the value of each form, so a problem that shows up only after upgrading is found; the
// suffix in form tells the two apart in the report.
void check_effective(Context& c, const std::string& id) {
  const Value deps = array_at(c.counts, "dependencies");
  for (bool upgraded : {false, true}) {
    const Value v = c.value_of(id, upgraded);
    const std::string form = upgraded ? " (upgraded)" : "";
    const std::string desc = get_string(v, "desc");
    const std::string text = fill_card_template(desc, v);
    // An opening brace left after filling is taken as a placeholder that got no value, so a
    // literal brace in a text is reported as well.
    if (text.find('{') != std::string::npos) {
      c.report.partial(kShape, id, "text fully filled" + form, "no {", text);
    }
    for (const auto& p : placeholders(desc)) {
      const std::string key = placeholder_key(c, p);
      if (!v.contains(key)) {
        c.report.partial(kShape, id, "placeholder names a key of the card" + form, key, "absent");
      }
    }
    for (const Value& rule : deps) {
      const auto needs = string_list(array_at(rule, "needs"));
      // One need is enough. With needs x and y and dependent key k, a card holding k and y passes,
      // while a card holding k alone is reported with "x or y" expected. A rule with an empty
      // needs list is not met by any card.
      const bool has_need =
          std::any_of(needs.begin(), needs.end(), [&](const std::string& n) { return v.contains(n); });
      if (has_need) continue;
      for (const auto& k : string_list(array_at(rule, "keys"))) {
        if (v.contains(k)) {
          c.report.partial(kShape, id, "dependent key " + k + " sits with what makes it act" + form,
                           join(needs, " or "), "absent");
        }
      }
    }
  }
}

}  // namespace

// Not declared in checks.h, so this line has to keep the parameter list of the definition, or the
// link fails.
void check_rework_rows(Context& c);

// Goes over the cards twice: c.base for ownership, file and the bare rows of rebuilt cards, then
// the catalogue's cards for keys, values and texts. The findings made here are partial, so a
// single one fails a run.
void check_shape(Context& c) {
  c.report.section(kShape);
  for (const auto& p : c.in.sources.problems) {
    c.report.partial(kShape, p.file, "data file reads cleanly", "no problem", p.message);
  }
  const auto fields = string_list(array_at(dict_at(c.counts, "cards"), "rebuilt_base_fields"));
  const Value priest_routes = c.in.sources.priest_archetypes;
  for (const auto& [id, row] : c.base) {
    const std::string owner = c.owner_of(id);
    if (owner.empty()) {
      c.report.partial(kShape, id, "base card stands in a card list or among the cards of no character",
                       "listed", "in no list");
    } else {
      auto f = c.file_of.find(id);
      if (f != c.file_of.end() && f->second != owner) {
        c.report.partial(kShape, id, "row in its owner's file", owner, f->second);
      }
    }
    if (row.contains("route_tags")) {
      // The tags are looked up whoever owns the row, so one row can give both findings.
      if (owner != "priest") {
        c.report.partial(kShape, id, "route_tags only on priest rows", "priest",
                         owner.empty() ? "none" : owner);
      }
      for (const auto& tag : string_list(row["route_tags"])) {
        if (!priest_routes.contains(tag))
          c.report.partial(kShape, id, "route tag is a priest route", "a priest route", tag);
      }
    }
    if (c.rebuilt(id)) {
      for (const auto& [key, v] : row.items()) {
        if (!contains(fields, key))
          c.report.partial(kShape, id, "base row of a rebuilt card holds only its base fields", join(fields),
                           key);
      }
      // The "?" fallback makes a missing desc fail this test, so the field has to be there and be
      // empty.
      if (get_string(row, "desc", "?") != "") {
        c.report.partial(kShape, id, "base row of a rebuilt card has desc \"\"", "\"\"",
                         row.contains("desc") ? show(row["desc"]) : "absent");
      }
    }
  }
  // The live rows: the base rows after the pass, and any expansion rows.
  for (const auto& [id, row] : c.in.catalogue.cards) {
    // A live row with no base row counts as an expansion row: it gets the key checks, with
    // negative numbers and expansion-only keys allowed, and skips the text and dependency checks.
    const bool base_row = c.base_row(id) != nullptr;
    check_row_keys(c, id, row, base_row);
    if (base_row) {
      check_placeholder_names(c, id, get_string(row, "desc"));
      check_placeholder_names(c, id, get_string(dict_at(row, "upgrade"), "desc"));
      check_effective(c, id);
    }
  }
  check_rework_rows(c);
}

}  // namespace qv::validate
