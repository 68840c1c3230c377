// Rework rows: each present row against the skeleton and the rules of the row format (shape), and the
// count tables of the rework tables (rework, rework.<owner>).

#include <algorithm>
#include <map>

#include "content/archetype_rework_data.h"
#include "content/card_keys.h"
#include "content/validate/checks.h"

namespace qv::validate {

namespace {

// Section for findings on single rows; the count tables report under "rework" and "rework.<table>"
// instead.
const char* kShape = "shape";

// Any table name other than "merchant" counts as a patch table, so a newly added table falls under
// the patch upgrade rules by default.
bool is_patch_table(std::string_view table) {
  return table != "merchant";
}

// A string entry in `specials` gives the row key for a placeholder; with no entry, or one that is
// not a string, the placeholder's own name is the key.
std::string placeholder_key(const Value& specials, const std::string& name) {
  if (specials.contains(name) && specials[name].is_string()) return specials[name].get<std::string>();
  return name;
}

// Tests the condition against the skeleton entry first, then against the definition of its kind,
// and last for effects. A mismatch does not end the checks, so one row can produce several
// findings.
void check_condition(Context& c, const std::string& id, const std::string& file, const SkeletonEntry& e,
                     const Value& row, const Value& rw) {
  const Value kinds = dict_at(rw, "condition_kinds");
  const bool has_any =
      row.contains("condition") || row.contains("condition_value") || row.contains("condition_effects");
  // With no condition in the skeleton, any one of the three condition fields is a finding, and the
  // kind rules below have nothing to apply to.
  if (e.condition.empty()) {
    if (has_any)
      c.report.partial(kShape, id, "condition as the skeleton gives", "none", get_string(row, "condition"));
    return;
  }
  const std::string kind = get_string(row, "condition");
  if (kind != e.condition) {
    c.report.partial(kShape, id, "condition as the skeleton gives", e.condition,
                     kind.empty() ? "none" : kind);
  }
  // The kind must be known before its definition is read from `kinds` in the other branch.
  if (!kinds.contains(kind)) {
    c.report.partial(kShape, id, "condition is one of the condition kinds", "a condition kind", kind);
  } else {
    const Value& def = kinds[kind];
    if (get_string(def, "owner") != file) {
      c.report.partial(kShape, id, "condition on its kind's owner", get_string(def, "owner"), file);
    }
    // An array under "values" marks a kind that takes a value; a kind without one must leave
    // condition_value out.
    const Value values = def.contains("values") ? def["values"] : Value();
    const bool takes_value = values.is_array();
    if (!takes_value && row.contains("condition_value")) {
      c.report.partial(kShape, id, "condition_value only for kinds that take one", "absent",
                       show(row["condition_value"]));
    }
    if (takes_value) {
      if (!row.contains("condition_value")) {
        c.report.partial(kShape, id, "condition_value of " + kind, "present", "absent");
      } else {
        const Value& v = row["condition_value"];
        // The first listed value decides the expected type. With values [2, 3], a 3 passes, the
        // text "3" is reported for its type, and 4 for not being listed. An empty list expects a
        // whole number and then accepts none.
        const bool want_text = !values.empty() && values[0].is_string();
        if (want_text ? !v.is_string() : !v.is_number_integer()) {
          c.report.partial(kShape, id, "condition_value has the type of its kind",
                           want_text ? "a stance" : "a whole", show(v));
        } else if (std::find(values.begin(), values.end(), v) == values.end()) {
          c.report.partial(kShape, id, "condition_value is a value of its kind", show(values), show(v));
        }
      }
    }
  }
  // A null in the skeleton makes no demand on the value. Otherwise the two must be equal, and a
  // missing condition_value is reported as "absent".
  const Value want = e.value;
  const Value got = row.contains("condition_value") ? row["condition_value"] : Value();
  if (!want.is_null() && got != want) {
    c.report.partial(kShape, id, "condition_value as the skeleton gives", show(want),
                     got.is_null() ? "absent" : show(got));
  }
  // A missing or empty effects record has to be caught here, because check_condition_effects
  // returns silently when there is no record and finds nothing to loop over in an empty one.
  if (!row.contains("condition_effects") || !row["condition_effects"].is_object() ||
      row["condition_effects"].empty()) {
    c.report.partial(kShape, id, "condition_effects of a conditioned row", "a record of effects",
                     "absent or empty");
  }
}

// Works from the row alone, without the skeleton, so effects on a row that should have no
// condition are still examined. It ties each numeric effect to the card text so the two cannot
// drift apart unnoticed.
void check_condition_effects(Context& c, const std::string& id, const Value& row, const Value& rw) {
  const Value& eff = row.contains("condition_effects") ? row["condition_effects"] : Value();
  if (!eff.is_object()) return;
  const Value keys = dict_at(rw, "condition_effect_keys");
  const std::string desc = get_string(row, "desc");
  for (const auto& [k, v] : eff.items()) {
    if (!keys.contains(k))
      c.report.partial(kShape, id, "condition effect key the effect stages resolve", "one of the 30", k);
    // Accepts whole numbers above zero and the literal true. Zero, negatives, fractions, texts and
    // false are all reported; an effect that does nothing should be left out.
    if (!(v.is_number_integer() && v.get<int64_t>() > 0) && !(v.is_boolean() && v.get<bool>())) {
      c.report.partial(kShape, id, "condition effect " + k + " is a number or true", "> 0 or true", show(v));
    }
    // Only whole numbers are looked for in the text; an effect set to true has no number to show.
    if (v.is_number_integer() && !text_has_number(desc, v.get<int64_t>())) {
      c.report.partial(kShape, id, "condition effect " + k + " written out in the text", show(v), desc);
    }
  }
  // These effects need a "damage" key on the row itself; damage placed inside condition_effects
  // does not satisfy the rule.
  for (const auto& k : string_list(array_at(rw, "condition_effects_needing_damage"))) {
    if (eff.contains(k) && !row.contains("damage")) {
      c.report.partial(kShape, id, "condition effect " + k + " needs damage of its own", "damage", "absent");
    }
  }
  // A threshold of 1 or less may go unmentioned. A threshold of 3 must appear either as
  // {condition_value} or as the number 3 in the text.
  const Value& cv = row.contains("condition_value") ? row["condition_value"] : Value();
  if (cv.is_number_integer() && cv.get<int64_t>() > 1 &&
      desc.find("{condition_value}") == std::string::npos && !text_has_number(desc, cv.get<int64_t>())) {
    c.report.partial(kShape, id, "threshold written out in the text", show(cv), desc);
  }
}

// Compares the placeholders of the text with the keys of the row, then tests the ending of an
// exhausting row's text.
void check_text(Context& c, const std::string& id, const Value& row, const Value& rw, bool exhausts) {
  const std::string desc = get_string(row, "desc");
  const Value specials = dict_at(dict_at(c.counts, "cards"), "special_placeholders");
  const auto cv_ids = string_list(array_at(rw, "condition_value_placeholder"));
  const auto ph = placeholders(desc);
  // Checked in both directions: {d} without damage is a finding, and so is damage that the text
  // never shows through {d}.
  for (const auto& [p, key] :
       {std::pair<const char*, const char*>{"d", "damage"}, {"b", "block"}, {"h", "heal"}}) {
    const bool in_text = contains(ph, p);
    if (in_text != row.contains(key)) {
      c.report.partial(kShape, id, std::string("{") + p + "} exactly when the row has " + key,
                       row.contains(key) ? "in the text" : "not in the text",
                       in_text ? "in the text" : "not in the text");
    }
  }
  for (const auto& p : ph) {
    // The threshold placeholder is allowed by card id from a fixed list. The `continue` keeps it
    // out of the general key lookup below.
    if (p == "condition_value") {
      if (!contains(cv_ids, id))
        c.report.partial(kShape, id, "{condition_value} only where the text shows the threshold",
                         join(cv_ids), id);
      continue;
    }
    // The short names d, b and h pass through here as well, so they rely on entries in
    // special_placeholders; without one, {d} would demand a row key literally named "d".
    const std::string key = placeholder_key(specials, p);
    if (!row.contains(key)) c.report.partial(kShape, id, "placeholder names a key of the row", key, "absent");
  }
  const std::string suffix = get_string(rw, "exhaust_suffix");
  // Works one way: a row that does not exhaust but ends with the suffix is not reported here.
  if (exhausts && !ends_with(desc, suffix))
    c.report.partial(kShape, id, "an exhausting row's text ends " + suffix, suffix, desc);
}

// An upgrade either lowers the cost, judged against the base row, or raises one number, judged
// against the rework row's own value. The skeleton entry decides which of the two applies.
void check_patch_upgrade(Context& c, const std::string& id, const SkeletonEntry& e, const Value& row,
                         const Value& rw) {
  const Value pu = dict_at(rw, "patch_upgrades");
  const std::string two = get_string(pu, "two_key_upgrade");
  if (!row.contains("upgrade") || !row["upgrade"].is_object()) {
    c.report.partial(kShape, id, "a patch row carries its upgrade", "an upgrade", "absent");
    return;
  }
  const Value& up = row["upgrade"];
  // One configured card may name two keys; all others name exactly one, so an empty upgrade record
  // is a finding too.
  const size_t want_keys = id == two ? 2 : 1;
  if (up.size() != want_keys) {
    c.report.partial(kShape, id, "upgrade names " + show(static_cast<int64_t>(want_keys)) + " key(s)",
                     show(static_cast<int64_t>(want_keys)), show(up));
  }
  const Value* base = c.base_row(id);
  // Builds the whole expected record and compares it in full, so extra keys are caught. A base
  // cost of 2 expects a cost of 1, and a base cost of 0 stays at 0. Without a base row the
  // presence of "cost" is still required, but its value goes unchecked.
  if (e.upgrade == "cost") {
    Value want = Value::object();
    if (base && (*base).contains("cost")) want["cost"] = std::max<int64_t>(0, get_int(*base, "cost") - 1);
    if (id == get_string(pu, "retain_on_cost")) want["retain"] = true;
    if (!up.contains("cost")) {
      c.report.partial(kShape, id, "upgrade kind as the skeleton gives", "cost", show(up));
    } else if (base && !same_record(up, want)) {
      c.report.partial(kShape, id, "cost upgrade is one less than the base cost", show(want), show(up));
    }
    return;
  }
  std::string key;
  // The first key present on the row wins, so a row with both damage and block must raise damage.
  // Draw applies to a single configured card; any other row without damage, block or heal ends
  // with an empty key and is reported below.
  if (row.contains("damage"))
    key = "damage";
  else if (row.contains("block"))
    key = "block";
  else if (row.contains("heal"))
    key = "heal";
  else if (id == get_string(pu, "draw_raise"))
    key = "draw";
  if (key.empty() || !up.contains(key)) {
    c.report.partial(kShape, id, "upgrade raises damage, else block, else heal",
                     key.empty() ? "a raised key" : key, show(up));
    return;
  }
  const Value range = array_at(dict_at(pu, "raise_ranges"), key);
  // Both ends of the range are allowed. With a range of [2, 4], damage 6 upgraded to 9 is a raise
  // of 3 and passes, while 11 is a raise of 5 and is reported.
  const int64_t raise = get_int(up, key) - get_int(row, key);
  if (raise < get_int(range, 0) || raise > get_int(range, 1)) {
    c.report.partial(kShape, id, "raise of " + key + " within its range",
                     show(get_int(range, 0)) + "-" + show(get_int(range, 1)), show(raise));
  }
}

}  // namespace

// Runs the shape checks on the rework rows that are present; rows the skeleton expects but that
// are missing are reported by check_rework.
void check_rework_rows(Context& c) {
  const Value rw = dict_at(c.counts, "rework");
  const auto preserved = string_list(array_at(dict_at(c.counts, "build"), "preserved_keys"));
  const auto cond_only = string_list(array_at(rw, "condition_only_keys"));
  std::map<std::string, size_t> last;  // file -> skeleton position of the previous row
  std::vector<std::pair<std::string, const ReworkRow*>> rows;
  // Stores pointers into c.rework, which must therefore stay unchanged until the loop ends.
  // Sorting by file and then by place in the file lets the order check below meet rows in the
  // order they were written.
  for (const auto& [id, r] : c.rework) rows.emplace_back(id, &r);
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a.second->file != b.second->file ? a.second->file < b.second->file
                                            : a.second->position < b.second->position;
  });
  for (const auto& [id, r] : rows) {
    const Value& row = *r->row;
    const SkeletonEntry* e = c.skeleton_of(id);
    // Without a skeleton entry there is nothing to compare the row with, so its remaining checks
    // are dropped.
    if (!e) {
      c.report.partial(kShape, id, "rework row of a rebuilt card", "a rebuilt card", "not rebuilt");
      continue;
    }
    if (e->table != r->file) {
      c.report.partial(kShape, id, "rework row in its table's file", e->table, r->file);
    } else {
      // Within a file, skeleton positions must not go down. Positions 0, 2, 1 report the third row
      // against position 2. A row in the wrong file never enters `last`, so it cannot cause false
      // order findings for its neighbours.
      auto it = last.find(r->file);
      if (it != last.end() && e->position < it->second) {
        c.report.partial(kShape, id, "rework row in table order",
                         "after position " + show(static_cast<int64_t>(it->second)),
                         "position " + show(static_cast<int64_t>(e->position)));
      }
      last[r->file] = e->position;
    }
    // The checks that follow look up keys, so a value that is not a record stops here.
    if (!row.is_object()) {
      c.report.partial(kShape, id, "rework row is a record", "a record", show(row));
      continue;
    }
    for (const auto& k : preserved) {
      if (row.contains(k)) c.report.partial(kShape, id, "rework row holds no preserved key", "absent", k);
    }
    if (get_string(row, "desc").empty())
      c.report.partial(kShape, id, "rework row has its desc", "a text", "absent");
    for (const auto& k : cond_only) {
      if (row.contains(k)) c.report.partial(kShape, id, "condition-only key is no own key", "absent", k);
    }
    const bool exhausts = get_bool(row, "exhaust");
    // An explicit false is reported although it means the same as leaving the key out, which keeps
    // a single spelling for rows that do not exhaust.
    if (row.contains("exhaust") && !exhausts) {
      c.report.partial(kShape, id, "exhaust written only when true", "true or absent", show(row["exhaust"]));
    }
    if (exhausts != e->exhaust) {
      c.report.partial(kShape, id, "exhaust as the skeleton gives", e->exhaust ? "true" : "false",
                       exhausts ? "true" : "false");
    }
    // Folds the two stance keys into one name to compare with the skeleton; set_stance takes
    // precedence. Having both keys is a finding in itself, even when the name matches.
    const std::string stance = row.contains("set_stance")      ? get_string(row, "set_stance")
                               : get_bool(row, "cycle_stance") ? "cycle_stance"
                                                               : "";
    if (stance != e->stance || (row.contains("set_stance") && row.contains("cycle_stance"))) {
      c.report.partial(kShape, id, "stance as the skeleton gives", e->stance.empty() ? "none" : e->stance,
                       stance.empty() ? "none" : stance);
    }
    // Chosen by the skeleton's table and not by the file, so a misplaced row is still judged by
    // the upgrade rules of the table it belongs to.
    if (is_patch_table(e->table)) {
      check_patch_upgrade(c, id, *e, row, rw);
    } else if (row.contains("upgrade")) {
      c.report.partial(kShape, id, "merchant rows carry no upgrade", "absent", show(row["upgrade"]));
    }
    // Takes the file the row was found in, so a misplaced row can also be reported for a condition
    // kind owned by another table.
    check_condition(c, id, r->file, *e, row, rw);
    check_condition_effects(c, id, row, rw);
    check_text(c, id, row, rw, exhausts);
  }
}

// Walks the skeleton once per owner table, compares that table's counts, and adds them to the
// totals compared afterwards. The merchant rows' derived fields are then recomputed and compared
// with the live rows.
void check_rework(Context& c) {
  const Value rw = dict_at(c.counts, "rework");
  c.report.section("rework");
  std::map<std::string, int64_t> kinds, eff_keys, stances, patch_kinds;
  int64_t rows = 0, conditioned = 0, exhausting = 0, raise_three = 0, raises = 0;
  bool all_present = true;
  const Value owners = dict_at(rw, "owners");
  for (const auto& [table, def] : owners.items()) {
    const std::string section = "rework." + table;
    c.report.section(section);
    std::map<std::string, int64_t> types;
    int64_t n = 0, cond = 0, exh = 0;
    // Two flags, because the figures come from different sources: a missing rework row clears
    // `complete`, a missing base row clears `types_complete`.
    bool complete = true, types_complete = true;
    for (const auto& e : c.skeleton) {
      if (e.table != table) continue;
      // Base types are tallied before the rework row is looked up, so the `continue` for a missing
      // rework row does not drop them.
      if (const Value* b = c.base_row(e.id)) {
        if ((*b).contains("type")) types[get_string(*b, "type")]++;
      } else {
        types_complete = false;
      }
      const ReworkRow* r = c.rework_of(e.id);
      // A row found under another table's file counts as missing here, which keeps it out of both
      // the table's counts and the totals.
      if (!r || r->file != table) {
        complete = false;
        c.report.full(section, e.id, "rework row present", "a rework row", "missing");
        continue;
      }
      const Value& row = *r->row;
      ++n;
      if (row.contains("condition")) {
        ++cond;
        kinds[get_string(row, "condition")]++;
      }
      if (get_bool(row, "exhaust")) ++exh;
      for (const auto& [k, v] : dict_at(row, "condition_effects").items()) eff_keys[k]++;
      if (row.contains("set_stance")) stances[get_string(row, "set_stance")]++;
      if (get_bool(row, "cycle_stance")) stances["cycle_stance"]++;
      if (is_patch_table(table)) {
        const Value up = dict_at(row, "upgrade");
        if (e.upgrade == "cost") {
          patch_kinds["cost"]++;
        } else {
          // The `break` limits each row to one raise, taken in the same order of preference as
          // check_patch_upgrade. An upgrade holding both damage and draw counts as a damage raise.
          // Damage 6 raised to 9 also adds to the raises of three.
          for (const char* k : {"damage", "block", "heal", "draw"}) {
            if (up.contains(k)) {
              patch_kinds[k]++;
              ++raises;
              if (get_int(up, k) - get_int(row, k) == 3) ++raise_three;
              break;
            }
          }
        }
      }
    }
    // One incomplete table is enough to mark all the totals as incomplete.
    all_present = all_present && complete;
    check_count(c, section, "rows", get_int(def, "rows"), n, complete);
    check_count(c, section, "conditioned", get_int(def, "conditioned"), cond, complete);
    check_count(c, section, "exhausting", get_int(def, "exhausting"), exh, complete);
    check_counts(c, section, "base type ", dict_at(def, "types"), types, types_complete);
    rows += n;
    conditioned += cond;
    exhausting += exh;
  }
  check_count(c, "rework", "rows", get_int(rw, "rows"), rows, all_present);
  check_count(c, "rework", "conditioned", get_int(rw, "conditioned"), conditioned, all_present);
  check_count(c, "rework", "unconditioned", get_int(rw, "unconditioned"), rows - conditioned, all_present);
  check_count(c, "rework", "exhausting", get_int(rw, "exhausting"), exhausting, all_present);
  // Flattens each kind's definition to its "rows" number, giving the plain name-to-count record
  // that is compared with the tally.
  Value kind_rows = Value::object();
  for (const auto& [k, def] : dict_at(rw, "condition_kinds").items()) kind_rows[k] = get_int(def, "rows");
  check_counts(c, "rework", "condition ", kind_rows, kinds, all_present);
  check_counts(c, "rework", "condition effect ", dict_at(rw, "condition_effect_keys"), eff_keys, all_present);
  check_counts(c, "rework", "stance ", dict_at(rw, "stances"), stances, all_present);
  const Value pu = dict_at(rw, "patch_upgrades");
  Value want_kinds = Value::object();
  // Picks the five counts by name because patch_upgrades also holds settings, such as raise_ranges
  // and two_key_upgrade, that are not counts.
  for (const char* k : {"cost", "damage", "block", "heal", "draw"}) want_kinds[k] = get_int(pu, k);
  check_counts(c, "rework", "upgrade ", want_kinds, patch_kinds, all_present);
  check_count(c, "rework", "raises", get_int(pu, "raises"), raises, all_present);
  check_count(c, "rework", "raises of 3", get_int(pu, "raise_of_three"), raise_three, all_present);

  // The derived merchant rows: upgrade and route tags recomputed from the rebuilt row.
  const Value shared_tags = [&] {
    Value t = Value::array();
    for (const auto& [route, def] : c.in.sources.merchant_archetypes.items()) t.push_back(route);
    return t;
  }();
  for (const auto& e : c.skeleton) {
    if (e.table != "merchant") continue;
    const ReworkRow* r = c.rework_of(e.id);
    const Value* base = c.base_row(e.id);
    const Value* live = c.live(e.id);
    // Needs the rework, base and live rows together; cards lacking one of them are passed over, so
    // this part does not depend on `all_present`.
    if (!r || !base || !live) continue;
    Value rebuilt = *live;
    // The live row already carries the derived upgrade. It is removed from the copy so that the
    // recomputation starts from a row without its own result.
    rebuilt.erase("upgrade");
    const Value want = ArchetypeReworkData::merchant_upgrade(*base, rebuilt);
    const Value got = dict_at(*live, "upgrade");
    if (!same_record(want, got)) {
      c.report.partial("rework.merchant", e.id, "derived upgrade recomputed equal", show(want), show(got));
    }
    // A "shared" card expects all route names in table order, a card with a route expects that
    // one, and a card with no route expects an empty list. Array comparison respects order, so the
    // same tags in another order are a finding.
    Value want_tags = Value::array();
    if (e.route == "shared")
      want_tags = shared_tags;
    else if (!e.route.empty())
      want_tags.push_back(e.route);
    const Value got_tags = array_at(*live, "route_tags");
    if (got_tags != want_tags) {
      c.report.partial("rework.merchant", e.id, "derived route tags", show(want_tags), show(got_tags));
    }
  }
}

}  // namespace qv::validate
