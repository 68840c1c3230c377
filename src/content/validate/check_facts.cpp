// Facts: what is stated of single cards, the choice cards, the names a rule's log line prints, the queries,
// the key defaults and unique card names, checked for the rows that exist. A fact about a card not yet
// authored waits in the full form.

#include <unordered_map>

#include "content/card_entry.h"
#include "content/card_keys.h"
#include "content/card_text.h"
#include "content/catalogue_queries.h"
#include "content/validate/checks.h"

namespace qv::validate {

namespace {

const char* kFacts = "facts";

// A fact about a card not authored yet waits; the card is named once however many facts wait for it.
void wait_for(Context& c, const std::string& id) {
  // Scans what has been reported so far. Just a full finding in this section counts as already
  // waiting; a partial one on the same card does not hide the wait.
  for (const auto& f : c.report.findings) {
    if (f.form == Form::full && f.section == kFacts && f.subject == id) return;
  }
  c.report.full(kFacts, id, "facts waiting for the card", "an authored row", "not authored yet");
}

// Each key of `want` holds that value in `rec`; null means the key is absent.
void expect_keys(Context& c, const std::string& id, const std::string& what, const Value& rec,
                 const Value& want) {
  // Absence and a wrong value are separate branches, so the report can say which it was and rec[k]
  // is read only where the key exists.
  for (const auto& [k, v] : want.items()) {
    if (v.is_null()) {
      if (rec.contains(k)) c.report.partial(kFacts, id, what + k + " absent", "absent", show(rec[k]));
    } else if (!rec.contains(k)) {
      c.report.partial(kFacts, id, what + k, show(v), "absent");
    } else if (!same_record(rec[k], v)) {
      c.report.partial(kFacts, id, what + k, show(v), show(rec[k]));
    }
  }
}

// A fact is a record of optional tests, and each key it has switches one on. The first part tests
// the live row; the part after "upgraded" tests the card's value in one of its two forms.
void check_card_fact(Context& c, const Value& f) {
  const std::string id = get_string(f, "card");
  const Value* row = c.live(id);
  // Returning here keeps the tests below from reading a null row and from judging a card that is
  // not authored.
  if (!row || !c.authored(id)) {
    wait_for(c, id);
    return;
  }
  if (f.contains("row")) expect_keys(c, id, "", *row, f["row"]);
  for (const auto& k : string_list(array_at(f, "present"))) {
    if (!row->contains(k)) c.report.partial(kFacts, id, k + " present", "present", "absent");
  }
  // A row without a cost reads as -1 and so passes any limit of 0 or more. With a limit of 2, a
  // cost of 3 is reported.
  if (f.contains("cost_at_most") && get_int(*row, "cost", -1) > get_int(f, "cost_at_most")) {
    c.report.partial(kFacts, id, "cost at most " + show(get_int(f, "cost_at_most")),
                     "at most " + show(get_int(f, "cost_at_most")), show((*row)["cost"]));
  }
  const Value upgrade = dict_at(*row, "upgrade");
  // This compares the whole upgrade, so an extra key fails; upgrade_has below looks just at the
  // keys it names.
  if (f.contains("upgrade") && !same_record(upgrade, f["upgrade"])) {
    c.report.partial(kFacts, id, "upgrade", show(f["upgrade"]),
                     row->contains("upgrade") ? show(upgrade) : "absent");
  }
  if (f.contains("upgrade_has")) expect_keys(c, id, "upgrade.", upgrade, f["upgrade_has"]);
  if (f.contains("own_effects")) {
    // A rework row with no effect of its own beyond the listed keys.
    const ReworkRow* r = c.rework_of(id);
    // Without a rework row there is nothing to compare and the test passes silently.
    const auto allowed = string_list(f["own_effects"]);
    if (r && r->row->is_object()) {
      for (const auto& [k, v] : r->row->items()) {
        // These keys are permitted in any rework row; the rest must be listed in the fact.
        if (k == "desc" || k == "upgrade" || k == "condition" || k == "condition_value" ||
            k == "condition_effects")
          continue;
        if (!contains(allowed, k)) c.report.partial(kFacts, id, "no effect of its own", join(allowed), k);
      }
    }
  }
  // The tests below need to know which form of the card to take, so a fact without this key ends
  // here.
  if (!f.contains("upgraded")) return;
  const bool upgraded = get_bool(f, "upgraded");
  const Value v = c.value_of(id, upgraded);
  const std::string form = upgraded ? "upgraded " : "";
  if (f.contains("value")) expect_keys(c, id, form, v, f["value"]);
  // The description is filled from the same record it came from. The text tests read this filled
  // result, while desc_contains searches the unfilled template and can therefore look for a
  // placeholder.
  const std::string text = fill_card_template(get_string(v, "desc"), v);
  if (f.contains("text") && text != get_string(f, "text")) {
    c.report.partial(kFacts, id, form + "text", get_string(f, "text"), text);
  }
  if (f.contains("text_contains") && text.find(get_string(f, "text_contains")) == std::string::npos) {
    c.report.partial(kFacts, id, form + "text holds", get_string(f, "text_contains"), text);
  }
  if (f.contains("desc_contains") &&
      get_string(v, "desc").find(get_string(f, "desc_contains")) == std::string::npos) {
    c.report.partial(kFacts, id, form + "desc names", get_string(f, "desc_contains"), get_string(v, "desc"));
  }
  if (get_bool(f, "only_name_changes")) {
    // Builds the expected record from the plain form, turning a name "X" into "X+", and compares
    // it whole, so a change in any other key shows up.
    Value plain = c.value_of(id, false);
    plain["name"] = get_string(plain, "name") + "+";
    if (!same_record(plain, v))
      c.report.partial(kFacts, id, "upgraded changes only the name", show(plain), show(v));
  }
}

// Every base row, as written or rebuilt with its rework row, is there.
bool all_base_rows_authored(const Context& c) {
  // The neutral cards are added by hand ahead of the owners, so that they have to be authored as
  // well.
  std::vector<std::string> owners = {"neutral"};
  owners.insert(owners.end(), c.owners.begin(), c.owners.end());
  for (const auto& o : owners) {
    for (const auto& id : c.owner_ids(o)) {
      if (!c.authored(id)) return false;
    }
  }
  return true;
}

// An exact name takes precedence over a prefix. A prefix needs something after it: for "Ab", the
// name "Abc" fits and "Ab" alone does not.
bool name_fits(const Value& f, const std::string& name) {
  if (f.contains("name")) return name == get_string(f, "name");
  const std::string prefix = get_string(f, "name_prefix");
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// For messages only; it chooses between name and prefix in the same order as name_fits, and the …
// marks a prefix.
std::string wanted_name(const Value& f) {
  return f.contains("name") ? get_string(f, "name") : get_string(f, "name_prefix") + "…";
}

// The key stands in the live record, with the stated value if one is given.
bool holds_key(const Value& rec, const Value& f) {
  const std::string key = get_string(f, "key");
  if (!rec.contains(key)) return false;
  return !f.contains("value") || same_record(rec[key], f["value"]);
}

// Gives the key alone, or the key and its value, matching the two cases holds_key accepts.
std::string key_wanted(const Value& f) {
  return get_string(f, "key") + (f.contains("value") ? " " + show(f["value"]) : "");
}

// A rule's log line prints a card's name when its key acts, so the card that holds the key bears that
// name. A fact names the card, or only the key when any row holding it will do.
void check_log_line_name(Context& c, const Value& f, bool complete) {
  const std::string key = get_string(f, "key");
  const bool named = f.contains("name") || f.contains("name_prefix");
  if (f.contains("card")) {
    const std::string id = get_string(f, "card");
    const Value* row = c.live(id);
    if (!row || !c.authored(id)) {
      wait_for(c, id);
      return;
    }
    // A fact that gives neither name nor prefix tests only the key on this card.
    if (named && !name_fits(f, get_string(*row, "name")))
      c.report.partial(kFacts, id, "log line of " + key + " names the card", wanted_name(f),
                       get_string(*row, "name"));
    if (!holds_key(*row, f)) {
      c.report.partial(kFacts, id, "card the log line names holds " + key, key_wanted(f),
                       row->contains(key) ? key + " " + show((*row)[key]) : "absent");
    }
    return;
  }
  // Without a card id, the authored base cards with a fitting name are gathered. It is enough that
  // one of them holds the key.
  std::vector<std::string> bearers;
  bool held = false;
  for (const auto& [id, base] : c.base) {
    const Value* row = c.live(id);
    if (!row || !c.authored(id) || !name_fits(f, get_string(*row, "name"))) continue;
    bearers.push_back(id);
    held = held || holds_key(*row, f);
  }
  // No finding if a fitting card holds the key. If fitting cards exist but none holds it, that is
  // wrong now. If none fits, it is wrong once all base rows are authored; until then it is
  // reported in the full form, as the card may still come.
  if (!bearers.empty() && !held) {
    c.report.partial(kFacts, key, "a card named as the log line of " + key + " holds it",
                     key_wanted(f) + " on " + join(bearers), "absent");
  } else if (bearers.empty() && complete) {
    c.report.partial(kFacts, key, "log line of " + key + " names a card", "a row named " + wanted_name(f),
                     "none");
  } else if (bearers.empty()) {
    c.report.full(kFacts, key, "log line of " + key + " names a card", "a row named " + wanted_name(f),
                  "not authored yet");
  }
}

// Two base cards of one name are a trap for the player; a rebuilt card keeps its base row's name.
void check_unique_names(Context& c) {
  std::unordered_map<std::string, std::string> first;
  for (const auto& [id, row] : c.base) {
    const std::string name = get_string(row, "name");
    // Rows without a name are left out, or they would count as duplicates of each other.
    if (name.empty()) continue;
    // emplace keeps the first id for a name, so each later card is reported against that first
    // one.
    auto [it, fresh] = first.emplace(name, id);
    if (!fresh)
      c.report.partial(kFacts, id, "card name unique among the base cards", name + " on one card",
                       "also on " + it->second);
  }
}

// Starts from an array, so an empty list is compared as an empty array and not as null.
Value as_ids(const std::vector<std::string>& ids) {
  Value out = Value::array();
  for (const auto& id : ids) out.push_back(id);
  return out;
}

// Runs the query named in the fact, brings the result into a Value and compares it with an
// expectation that is either written out or taken from a catalogue table.
void check_query(Context& c, const Value& q) {
  const Catalogue& cat = c.in.catalogue;
  const std::string name = get_string(q, "query");
  const Value args = array_at(q, "args");
  const std::string a0 = get_string(args, 0), a1 = get_string(args, 1);
  const std::string subject = name + "(" + join(string_list(args)) + ")";
  Value got;
  if (name == "starter_deck") {
    got = Value::array();
    // Without arguments the overload that takes just the catalogue is tested.
    for (const Value& e : args.empty() ? starter_deck(cat) : starter_deck(cat, a0, a1)) {
      // A starter entry must equal one freshly made from its id, so any extra state on it is
      // reported. After that the id alone is kept, and the deck is compared as a list of ids.
      if (e != make_card_entry(get_string(e, "id"))) {
        c.report.partial(kFacts, subject, "plain entries", show(make_card_entry(get_string(e, "id"))),
                         show(e));
      }
      got.push_back(get_string(e, "id"));
    }
  } else if (name == "starter_signature_cards") {
    got = as_ids(starter_signature_cards(cat, a0, a1));
  } else if (name == "character_cards") {
    got = as_ids(character_cards(cat, a0, a1));
  } else if (name == "card_owner") {
    got = card_owner(cat, a0);
  } else if (name == "archetype_for_talent") {
    got = archetype_for_talent(cat, a0, a1);
  } else if (name == "character_buff") {
    got = character_buff(cat, a0, a1);
  } else if (name == "character_buffs") {
    got = Value::array();
    for (const Value& b : character_buffs(cat, a0)) got.push_back(b);
  } else {
    c.report.partial(kFacts, subject, "known query", "a query", name);
    // An unknown name has no result to compare, so the finding above is the only one.
    return;
  }
  Value want;
  // The sources are tried in this order and the first one present decides.
  if (q.contains("equals")) {
    want = q["equals"];
  } else if (q.contains("equals_starter_row")) {
    const Value* row = cat.character_starter_cards.find(get_string(q, "equals_starter_row"));
    // A missing row means that the query is expected to return an empty list.
    want = row ? *row : Value::array();
  } else if (q.contains("equals_character_cards")) {
    const Value* row = cat.character_cards.find(get_string(q, "equals_character_cards"));
    want = row ? *row : Value::array();
  } else if (q.contains("equals_route_cards")) {
    const Value route = array_at(q, "equals_route_cards");
    const std::string who = get_string(route, 0);
    // Any name other than priest or merchant takes the swordsman table.
    const Table<Value>& table = who == "priest"     ? cat.priest_archetypes
                                : who == "merchant" ? cat.merchant_archetypes
                                                    : cat.swordsman_archetypes;
    const Value* r = table.find(get_string(route, 1));
    want = r ? array_at(*r, "cards") : Value::array();
    // Extra ids follow the cards of the route: cards a and b with "then" c give a, b, c.
    for (const auto& id : string_list(array_at(q, "then"))) want.push_back(id);
  }
  if (!same_record(got, want)) c.report.partial(kFacts, subject, "query result", show(want), show(got));
}

}  // namespace

// Goes through the groups of facts in turn. Waiting cards are reported along the way, and wait_for
// keeps them to one entry each across all the groups.
void check_facts(Context& c) {
  c.report.section(kFacts);
  const Value& facts = c.ex.facts;
  for (const Value& f : array_at(facts, "cards")) check_card_fact(c, f);
  // Worked out once before the loop, since it may walk the base rows of all owners.
  const bool complete = all_base_rows_authored(c);
  for (const Value& f : array_at(facts, "log_line_names")) check_log_line_name(c, f, complete);
  if (get_bool(facts, "unique_card_names")) check_unique_names(c);

  // The choice cards: their keys stand in these rows only, all of one owner.
  const Value choice = dict_at(facts, "choice_cards");
  const auto choice_keys = string_list(array_at(choice, "keys"));
  const auto choice_cards = string_list(array_at(choice, "cards"));
  const std::string choice_owner = get_string(choice, "owner");
  for (const auto& [id, row] : c.in.catalogue.cards) {
    // Live cards without a base row are exempt from this rule.
    if (!c.base_row(id)) continue;
    for (const auto& k : choice_keys) {
      if (row.contains(k) && !contains(choice_cards, id)) {
        c.report.partial(kFacts, id, "only the choice cards open a choice", join(choice_cards), k);
      }
    }
  }
  // The loop above keeps other cards from having the keys; this one ties the listed cards to their
  // owner.
  for (const auto& id : choice_cards) {
    const std::string owner = card_owner(c.in.catalogue, id);
    if (owner != choice_owner)
      c.report.partial(kFacts, id, "choice card owner", choice_owner, owner.empty() ? "none" : owner);
  }

  for (const Value& q : array_at(facts, "queries")) check_query(c, q);

  for (const auto& [k, v] : dict_at(facts, "key_defaults").items()) {
    const CardKey* key = find_card_key(k);
    const Value got = key ? key_default(*key) : Value();
    // The test for an unknown key is needed on its own: got is then null, and an expected default
    // of null would otherwise pass.
    if (!key || got != v)
      c.report.partial(kFacts, k, "default when absent", show(v), key ? show(got) : "unknown key");
  }

  // Every id of a fixed rare list is a rare card of its owner.
  for (const auto& owner : string_list(array_at(facts, "rare_lists_owned"))) {
    for (const auto& id : fixed_rare_cards(owner)) {
      const std::string got_owner = card_owner(c.in.catalogue, id);
      if (got_owner != owner)
        c.report.partial(kFacts, id, "fixed rare card of " + owner + " is its own", owner,
                         got_owner.empty() ? "none" : got_owner);
      // Ownership is tested above even for a card with no base row; the rarity needs the row, so
      // without one the card waits.
      const Value* row = c.base_row(id);
      if (!row) {
        wait_for(c, id);
      } else if (!is_rare_rarity(get_string(*row, "rarity"))) {
        c.report.partial(kFacts, id, "fixed rare card is rare", "罕见 or 稀有", get_string(*row, "rarity"));
      }
    }
  }
}

}  // namespace qv::validate
