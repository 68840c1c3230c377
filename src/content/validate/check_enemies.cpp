// Enemies, relics and event titles: their count tables, checked once the catalogue holds the tables.

#include <set>

#include "content/validate/checks.h"

namespace qv::validate {

namespace {

const char* kEnemies = "enemies";
const char* kAbsent = "the catalogue has no such table yet";

// The boss flag is read first, so a row with both flags is handled as a boss. The caller reports
// the double flag itself.
std::string category(const Value& row) {
  if (get_bool(row, "boss")) return "boss";
  if (get_bool(row, "elite")) return "elite";
  return "normal";
}

void check_range(Context& c, const std::string& subject, const std::string& what, int64_t v,
                 const Value& range) {
  // A range that is not a pair means no limit is set, and the value passes. Callers can therefore
  // look up a range without first asking whether the table has one.
  if (!range.is_array() || range.size() != 2) return;
  // Both bounds are allowed: with a range of 3 to 8, the values 3 and 8 pass, while 2 and 9 are
  // reported.
  if (v < get_int(range, 0) || v > get_int(range, 1)) {
    c.report.partial(kEnemies, subject, what + " in range",
                     show(get_int(range, 0)) + "-" + show(get_int(range, 1)), show(v));
  }
}

// Serves the steps of the main pattern and of the later phases alike. The caller owns both maps
// and passes the same ones each time, so the tallies cover all the steps together.
void check_step(Context& c, const std::string& id, const std::string& cat, const Value& step,
                const Value& def, std::map<std::string, int64_t>& keys,
                std::map<std::string, int64_t>& labels) {
  const std::string kind = get_string(step, "kind");
  // A step adds one for each key it has, so the tally is the number of steps with that key.
  for (const auto& [k, v] : step.items()) keys[k]++;
  if (step.contains("label")) labels[kind]++;
  // Two unequal flags mean exactly one of the keys is there, so the message needs to ask about
  // just one of them.
  if (step.contains("label") != step.contains("effect_desc")) {
    c.report.partial(kEnemies, id, "effect_desc exactly with label", "both or neither",
                     step.contains("label") ? "label only" : "effect_desc only");
  }
  // A special step is described by its label and must not have a value; a step of another kind
  // needs one. A label on another kind is allowed and is judged later by the tally of labels per
  // kind.
  if (kind == "special") {
    if (step.contains("value"))
      c.report.partial(kEnemies, id, "special step has no value", "absent", show(step["value"]));
    if (!step.contains("label"))
      c.report.partial(kEnemies, id, "special step has a label", "present", "absent");
  } else if (!step.contains("value")) {
    c.report.partial(kEnemies, id, kind + " step has a value", "present", "absent");
  }
  if (step.contains("hits") && kind != "attack")
    c.report.partial(kEnemies, id, "hits only on attack steps", "attack", kind);
  // The block comes on top of the value, which the branch above already demands of this kind.
  if (kind == "block_attack" && !step.contains("block"))
    c.report.partial(kEnemies, id, "block_attack step has block", "present", "absent");
  const Value ranges = dict_at(def, "step_ranges");
  // Boss steps keep the rules of form above but have no number ranges, so nothing below applies to
  // them.
  if (cat == "boss") return;
  // Value ranges are looked up by category and then by kind, while the ranges for hits and block
  // stand directly in step_ranges and are shared by normal and elite rows.
  check_range(c, id, kind + " value", get_int(step, "value"), array_at(dict_at(ranges, cat), kind));
  if (step.contains("hits")) check_range(c, id, "hits", get_int(step, "hits"), array_at(ranges, "hits"));
  if (kind == "block_attack")
    check_range(c, id, "block_attack block", get_int(step, "block"), array_at(ranges, "block_attack_block"));
}

}  // namespace

// Works in four stages: each row with its steps, then the totals, then the facts stated about
// named rows, then pools and groups. The totals need the finished tallies of the first stage, and
// the last check on pools needs all three pool lists walked.
void check_enemies(Context& c) {
  // The table is optional. This test has to come before the dereference below, and the section is
  // then marked absent instead of filling with findings.
  if (!c.in.enemies) {
    c.report.section(kEnemies, SectionState::absent, kAbsent);
    return;
  }
  c.report.section(kEnemies);
  const EnemyTables& t = *c.in.enemies;
  const Value def = dict_at(c.counts, "enemies");
  const auto required = string_list(array_at(def, "required"));
  // The maps have text keys so that they line up with the keys of the counts table; even a pattern
  // length is stored as text, six steps as "6".
  std::map<std::string, int64_t> cats, row_keys, lengths, step_keys, labels, block_steps;
  std::map<std::string, int64_t> arts;  // "art/category"
  std::map<std::string, int64_t> kinds_main, kinds_phase;
  int64_t steps = 0, pattern_steps = 0, phase_steps = 0;
  for (const auto& [id, row] : t.enemies.items()) {
    const std::string cat = category(row);
    cats[cat]++;
    // category() has already settled such a row as a boss, so the clash has to be looked for in
    // the flags themselves.
    if (get_bool(row, "boss") && get_bool(row, "elite"))
      c.report.partial(kEnemies, id, "not both elite and boss", "one", "both");
    if (cat == "elite" && id.rfind("elite_", 0) != 0)
      c.report.partial(kEnemies, id, "elite id begins elite_", "elite_", id);
    // A boss may be called plain "boss" or have the prefix; "bossy" would be reported.
    if (cat == "boss" && id != "boss" && id.rfind("boss_", 0) != 0)
      c.report.partial(kEnemies, id, "boss id begins boss_", "boss_", id);
    for (const auto& k : required) {
      if (!row.contains(k)) c.report.partial(kEnemies, id, "required key " + k, "present", "absent");
    }
    for (const auto& [k, v] : row.items()) row_keys[k]++;
    check_range(c, id, "max_hp", get_int(row, "max_hp"), array_at(dict_at(def, "max_hp"), cat));
    // Art and category are joined into one key. The expected table is flattened further down with
    // the same separator, and the two must stay alike or no key would match.
    arts[get_string(row, "art") + "/" + cat]++;
    const Value pattern = array_at(row, "pattern");
    if (pattern.empty()) c.report.partial(kEnemies, id, "pattern not empty", "steps", "none");
    lengths[std::to_string(pattern.size())]++;
    // Six steps are reserved for the one row named in the counts table.
    if (pattern.size() == 6 && id != get_string(def, "six_step_row")) {
      c.report.partial(kEnemies, id, "six-step pattern", get_string(def, "six_step_row"), id);
    }
    for (const Value& s : pattern) {
      // The overall count goes up together with either the pattern count or the phase count, so it
      // equals their sum.
      ++steps;
      ++pattern_steps;
      kinds_main[get_string(s, "kind")]++;
      if (get_string(s, "kind") == "block_attack" || get_string(s, "kind") == "special")
        block_steps[get_string(s, "kind")] += s.contains("block") ? 1 : 0;
      check_step(c, id, cat, s, def, step_keys, labels);
    }
    for (const char* phase : {"phase2_pattern", "phase3_pattern"}) {
      // Phase steps have their own tally of kinds, but feed the same key and label tallies as the
      // main pattern.
      for (const Value& s : array_at(row, phase)) {
        ++steps;
        ++phase_steps;
        kinds_phase[get_string(s, "kind")]++;
        check_step(c, id, cat, s, def, step_keys, labels);
      }
    }
  }
  // Judged by the number of rows alone, so a surplus counts as complete too: with 40 expected, 39
  // is incomplete, 40 and 41 are complete. The flag goes to the count checks below.
  const bool complete = static_cast<int64_t>(t.enemies.size()) >= get_int(def, "rows");
  check_count(c, kEnemies, "rows", get_int(def, "rows"), static_cast<int64_t>(t.enemies.size()), complete);
  check_counts(c, kEnemies, "", dict_at(def, "categories"), cats, complete);
  Value want_arts = Value::object();
  for (const auto& [art, per] : dict_at(def, "art").items()) {
    // Turns the nested table into a flat one: a count of 2 under art "x" and category "elite"
    // becomes "x/elite" with 2.
    for (const auto& [cat, n] : per.items()) want_arts[art + "/" + cat] = n;
  }
  check_counts(c, kEnemies, "art ", want_arts, arts, complete);
  check_counts(c, kEnemies, "patterns of ", dict_at(def, "pattern_lengths"), lengths, complete);
  check_counts(c, kEnemies, "rows with ", dict_at(def, "row_keys"), row_keys, complete);
  check_count(c, kEnemies, "steps", get_int(def, "steps"), steps, complete);
  check_count(c, kEnemies, "pattern steps", get_int(def, "pattern_steps"), pattern_steps, complete);
  check_count(c, kEnemies, "phase steps", get_int(def, "phase_steps"), phase_steps, complete);
  Value want_main = Value::object(), want_phase = Value::object();
  for (const auto& [k, v] : dict_at(def, "step_kinds").items()) {
    // Each kind has a pair of counts, main pattern first and later phases second. A pair of 50 and
    // 12 puts 50 in the first table and 12 in the second.
    want_main[k] = get_int(v, 0);
    want_phase[k] = get_int(v, 1);
  }
  check_counts(c, kEnemies, "pattern steps ", want_main, kinds_main, complete);
  check_counts(c, kEnemies, "phase steps ", want_phase, kinds_phase, complete);
  std::map<std::string, int64_t> keys_no_kind = step_keys;
  check_counts(c, kEnemies, "steps with ", dict_at(def, "step_keys"), keys_no_kind, complete);
  check_counts(c, kEnemies, "labels on ", dict_at(def, "labels_by_kind"), labels, complete);
  check_counts(c, kEnemies, "pattern steps with block ", dict_at(def, "step_block"), block_steps, complete);

  // Passive keys and boss modes stand on the rows named.
  for (const auto& [key, carriers] : dict_at(def, "passive_carriers").items()) {
    for (const auto& [id, v] : carriers.items()) {
      // A named row that is not in the table is passed over here, so that the lookup below always
      // finds its row.
      if (!t.enemies.contains(id)) continue;
      const Value& row = t.enemies[id];
      // When the stated value is a boolean, the key just has to be present; for any other value
      // the row must hold an equal one.
      if (!row.contains(key))
        c.report.partial(kEnemies, id, key, show(v), "absent");
      else if (!v.is_boolean() && row[key] != v)
        c.report.partial(kEnemies, id, key, show(v), show(row[key]));
    }
    // The other direction: a row outside the list must not have the key at all.
    for (const auto& [id, row] : t.enemies.items()) {
      if (row.contains(key) && !carriers.contains(id))
        c.report.partial(kEnemies, id, key + " only on its rows", "absent", show(row[key]));
    }
  }
  // This table runs from mode to row id, the reverse of the tables around it.
  for (const auto& [mode, id] : dict_at(def, "boss_modes").items()) {
    const std::string bid = show(id);
    if (t.enemies.contains(bid) && get_string(t.enemies[bid], "boss_mode") != mode) {
      c.report.partial(kEnemies, bid, "boss_mode", mode, get_string(t.enemies[bid], "boss_mode"));
    }
  }
  for (const auto& [id, want] : dict_at(def, "death_spawns").items()) {
    if (!t.enemies.contains(id)) continue;
    const Value spawns = array_at(t.enemies[id], "death_spawns");
    // The size is tested first, so the first element is read only when there is exactly one.
    if (spawns.size() != 1 || !same_record(spawns[0], want))
      c.report.partial(kEnemies, id, "death_spawns", show(want), show(spawns));
  }

  // Pools: every row in exactly one pool of its category; groups from the normal pool of their chapter.
  const Value pools = dict_at(def, "pools");
  // Remembers the list in which an id was first found. It is shared by the three walks, so a
  // repeat is noticed within a pool, between chapters and between categories.
  std::map<std::string, std::string> pooled;
  auto walk_pools = [&](const Value& list, const std::string& name, const std::string& cat) {
    const Value sizes = array_at(pools, name);
    for (size_t ch = 0; ch < sizes.size(); ++ch) {
      // The expected sizes set how many chapters are walked. A chapter that the list does not
      // reach is taken as an empty pool and compared as 0.
      const Value pool = list.is_array() && ch < list.size() ? list[ch] : Value::array();
      check_count(c, kEnemies, name + "[" + std::to_string(ch) + "]", get_int(sizes, ch),
                  static_cast<int64_t>(pool.size()), complete);
      for (const auto& id : string_list(pool)) {
        // emplace leaves an existing entry alone, so on a repeat pooled[id] still names the
        // earlier list.
        if (!pooled.emplace(id, name).second)
          c.report.partial(kEnemies, id, "in one pool", pooled[id], name + " too");
        // Existence comes first because category() reads the row.
        if (!t.enemies.contains(id))
          c.report.partial(kEnemies, id, "pool id is a row", "a row", "missing");
        else if (category(t.enemies[id]) != cat)
          c.report.partial(kEnemies, id, "pool of its category", cat, category(t.enemies[id]));
      }
    }
  };
  walk_pools(t.normal_pools, "NORMAL_ENEMY_POOLS", "normal");
  walk_pools(t.elite_pools, "ELITE_ENEMY_POOLS", "elite");
  walk_pools(t.boss_pools, "BOSS_ENEMY_POOLS", "boss");
  // Must follow all three walks; run earlier, it would report rows whose pool had not been read
  // yet.
  for (const auto& [id, row] : t.enemies.items()) {
    if (!pooled.count(id)) c.report.partial(kEnemies, id, "row stands in a pool", "a pool", "none");
  }
  const Value size = array_at(def, "group_size");
  for (size_t ch = 0; ch < t.normal_groups.size(); ++ch) {
    const Value& groups = t.normal_groups[ch];
    check_count(c, kEnemies, "groups[" + std::to_string(ch) + "]", get_int(def, "groups_per_chapter"),
                groups.is_array() ? static_cast<int64_t>(groups.size()) : 0, complete);
    // The group list and the pool list share the chapter index. Without a pool for the chapter,
    // each id in its groups is reported as not in the pool.
    const auto pool =
        ch < t.normal_pools.size() ? string_list(t.normal_pools[ch]) : std::vector<std::string>{};
    for (const Value& g : groups.is_array() ? groups : Value::array()) {
      const auto ids = string_list(g);
      const auto n = static_cast<int64_t>(ids.size());
      if (n < get_int(size, 0) || n > get_int(size, 1))
        c.report.partial(kEnemies, show(g), "group of 2 or 3", "2-3", show(n));
      for (const auto& id : ids) {
        if (!contains(pool, id))
          c.report.partial(kEnemies, id, "group id in its chapter's normal pool",
                           "chapter " + std::to_string(ch), "not in pool");
        // Asks for the row before reading it, since a group may name an id that has none. The
        // presence of the key is enough, whatever it holds.
        if (t.enemies.contains(id) && t.enemies[id].contains("death_spawns"))
          c.report.partial(kEnemies, id, "no spawning row in a group", "none", id);
      }
    }
  }
}

// Unlike the enemies, relics have their counts checked with a fixed true in place of a flag worked
// out from the row number.
void check_relics(Context& c) {
  if (!c.in.relics) {
    c.report.section("relics", SectionState::absent, kAbsent);
    return;
  }
  c.report.section("relics");
  const Value def = dict_at(c.counts, "relics");
  const Value& relics = *c.in.relics;
  int64_t descs = 0;
  for (const auto& [id, row] : relics.items()) {
    for (const auto& [k, v] : row.items()) {
      if (!contains(string_list(array_at(def, "fields")), k))
        c.report.partial("relics", id, "field of a relic", "name, desc", k);
    }
    if (get_string(row, "name").empty()) c.report.partial("relics", id, "relic name", "a text", "absent");
    if (!row.contains("desc")) {
      c.report.full("relics", id, "relic desc", "a description", "missing");
      // The row still counts towards the rows but not the descriptions, and the text tests are
      // skipped.
      continue;
    }
    ++descs;
    const std::string desc = get_string(row, "desc");
    if (desc.find('{') != std::string::npos)
      c.report.partial("relics", id, "relic desc without placeholders", "no {", desc);
    if (!ends_with(desc, "。") || sentence_count(desc) != 1)
      c.report.partial("relics", id, "relic desc is one sentence", "one sentence", desc);
  }
  const int64_t rows = get_int(def, "rows");
  check_count(c, "relics", "rows", rows, static_cast<int64_t>(relics.size()), true);
  check_count(c, "relics", "descriptions", rows, descs, true);
  // The first and last keys can be read only from a table that has rows.
  if (!relics.empty()) {
    if (relics.begin().key() != get_string(def, "first"))
      c.report.partial("relics", "RELICS", "first relic", get_string(def, "first"), relics.begin().key());
    // The last row is compared only when the number of rows is right, as a table that is still
    // short ends on some other relic.
    if (static_cast<int64_t>(relics.size()) == rows && (--relics.end()).key() != get_string(def, "last")) {
      c.report.partial("relics", "RELICS", "last relic", get_string(def, "last"), (--relics.end()).key());
    }
  }
}

namespace {

// The story texts: as many as the titles, each one sentence ending in "。" that fits the event panel
// and holds nothing a format or a template would read.
void check_event_texts(Context& c, const Value& def) {
  // The texts are optional even where titles exist. Without them the function leaves no finding
  // and does not touch the section its caller has opened.
  if (!c.in.event_texts) return;
  const auto texts = string_list(*c.in.event_texts);
  if (c.in.event_texts->size() != texts.size())
    c.report.partial("events", "EVENT_TEXTS", "texts are texts", "texts", show(*c.in.event_texts));
  check_count(c, "events", "texts", get_int(def, "texts"), static_cast<int64_t>(texts.size()), true);
  // The limit falls back to 60 when the table states none. At 60, a text of 60 passes and one of
  // 61 is reported.
  const auto longest = static_cast<size_t>(get_int(def, "text_length", 60));
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& t = texts[i];
    const std::string subject = "text " + std::to_string(i);
    if (!ends_with(t, "。") || sentence_count(t) != 1)
      c.report.partial("events", subject, "event text is one sentence", "one sentence ending in 。", t);
    if (text_length(t) > longest)
      c.report.partial("events", subject, "event text length", "at most " + std::to_string(longest), t);
    if (t.find('%') != std::string::npos || t.find('{') != std::string::npos)
      c.report.partial("events", subject, "event text without placeholders", "no % or {", t);
  }
}

}  // namespace

// Opens the section, checks the titles and then hands over to the texts, which report into the
// same section.
void check_events(Context& c) {
  if (!c.in.event_titles) {
    c.report.section("events", SectionState::absent, kAbsent);
    return;
  }
  c.report.section("events");
  const Value def = dict_at(c.counts, "events");
  const auto titles = string_list(*c.in.event_titles);
  const int64_t want = get_int(def, "titles");
  // Differing sizes mean that string_list did not return a string for each entry, which is how an
  // entry of another type is noticed.
  if (c.in.event_titles->size() != titles.size())
    c.report.partial("events", "EVENT_TITLES", "titles are texts", "texts", show(*c.in.event_titles));
  check_count(c, "events", "titles", want, static_cast<int64_t>(titles.size()), true);
  std::set<std::string> seen;
  for (const auto& t : titles) {
    if (t.empty()) c.report.partial("events", "EVENT_TITLES", "title not empty", "a text", "\"\"");
    // insert tells whether the title was new, so a title used three times gives two findings.
    if (!seen.insert(t).second) c.report.partial("events", t, "title once", "once", "twice");
  }
  if (!titles.empty() && titles.front() != get_string(def, "first"))
    c.report.partial("events", "0", "first title", get_string(def, "first"), titles.front());
  // As with the relics, the last title is compared only at the expected number. The subject is its
  // index from zero, to match "0" for the first.
  if (static_cast<int64_t>(titles.size()) == want && titles.back() != get_string(def, "last")) {
    c.report.partial("events", std::to_string(want - 1), "last title", get_string(def, "last"),
                     titles.back());
  }
  check_event_texts(c, def);
}

}  // namespace qv::validate
