/*
 * Turns a finished report and the loaded content into output for people: a text report, a record
 * of figures, and listings of cards, enemies and texts. render_report reads the report alone,
 * summary combines it with the input and the expectations, and the review functions read just the
 * input. Nothing here adds findings, so the checks have to run before render_report and summary
 * are called. Content that is not there yet is either left out or named as absent, so a
 * half-written catalogue can still be shown.
 */
#include "content/validate/review.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "content/card_entry.h"
#include "content/card_text.h"
#include "content/catalogue_queries.h"
#include "content/validate/checks.h"

namespace qv::validate {

namespace {

const char* state_name(SectionState s) {
  switch (s) {
    case SectionState::checked:
      return "checked";
    case SectionState::absent:
      return "absent";
    case SectionState::skipped:
      return "skipped";
  }
  return "";
}

// The figures of the enemy tables: rows, pools, groups, cycles and their steps.
Value enemy_summary(const EnemyTables& t) {
  // A std::map starts a new counter at 0 and hands its keys over sorted, so the figures do not
  // depend on the order of the enemy rows.
  std::map<std::string, int64_t> categories, arts, lengths, kinds, keys;
  Value max_hp = Value::object();
  int64_t steps = 0, labelled = 0, described = 0, modes = 0;
  for (const auto& [id, row] : t.enemies.items()) {
    // A row flagged both boss and elite counts as boss.
    const std::string cat = get_bool(row, "boss") ? "boss" : get_bool(row, "elite") ? "elite" : "normal";
    categories[cat]++;
    arts[get_string(row, "art")]++;
    modes += row.contains("boss_mode") ? 1 : 0;
    const int64_t hp = get_int(row, "max_hp");
    // Holds the lowest and highest max_hp of a category. The first row sets both ends, so no
    // made-up start value can slip into the range: elites with 40 and 55 give [40, 55].
    if (!max_hp.contains(cat)) max_hp[cat] = {hp, hp};
    max_hp[cat][0] = std::min(get_int(max_hp[cat], 0), hp);
    max_hp[cat][1] = std::max(get_int(max_hp[cat], 1), hp);
    // Tallies the length of the first cycle alone, while the step figures below cover all three
    // cycles. The length becomes text because it serves as an object key; a row without a pattern
    // is counted under "0".
    lengths[std::to_string(array_at(row, "pattern").size())]++;
    for (const char* cycle : {"pattern", "phase2_pattern", "phase3_pattern"}) {
      for (const Value& s : array_at(row, cycle)) {
        ++steps;
        kinds[get_string(s, "kind")]++;
        labelled += s.contains("label") ? 1 : 0;
        described += s.contains("effect_desc") ? 1 : 0;
        for (const auto& [k, v] : s.items()) keys[k]++;
      }
    }
  }
  auto pool_sizes = [](const Value& pools) {
    Value out = Value::array();
    // One size per pool, in pool order. A table that is not an array gives an empty list.
    for (const Value& p : pools.is_array() ? pools : Value::array()) out.push_back(p.size());
    return out;
  };
  Value out = Value::object();
  out["rows"] = t.enemies.size();
  out["categories"] = categories;
  out["max_hp"] = max_hp;
  out["art"] = arts;
  out["boss_modes"] = modes;
  out["pools"] = {{"normal", pool_sizes(t.normal_pools)},
                  {"elite", pool_sizes(t.elite_pools)},
                  {"boss", pool_sizes(t.boss_pools)}};
  out["groups"] = pool_sizes(t.normal_groups);
  out["pattern_lengths"] = lengths;
  out["steps"] = steps;
  out["step_kinds"] = kinds;
  out["labelled_steps"] = labelled;
  out["steps_with_effect_desc"] = described;
  out["step_keys"] = keys;
  return out;
}

void add_finding_line(std::string& out, const Finding& f) {
  out += fmt::format("  {} [{}] {}: expected {}, found {}\n", f.section, f.subject, f.check, f.expected,
                     f.actual);
}

}  // namespace

std::string render_report(const Report& report, const std::vector<std::string>& strict) {
  std::string out;
  // Faults are printed ahead of the sections, whatever section they belong to, so they show even
  // when that section was not registered.
  const size_t faults = report.count(Form::partial);
  if (faults) {
    out += fmt::format("FAULTS ({}): rows present but wrong, or a count exceeded\n", faults);
    for (const auto& f : report.findings) {
      if (f.form == Form::partial) add_finding_line(out, f);
    }
    out += "\n";
  }
  // Sections come out in the order the checks registered them. Budgets and full findings are
  // matched by exact name, so those filed under "cards.witch" need a section entry of that name to
  // be printed; the closing count includes them either way.
  for (const auto& s : report.sections) {
    if (s.state != SectionState::checked) {
      out += fmt::format("{}: {}: {}\n", s.name, state_name(s.state), s.note);
      continue;
    }
    std::vector<std::string> lines;
    for (const auto& b : report.budgets) {
      // Only open budgets are listed: 12 expected and 9 present prints "3 left", and a count that
      // is met or passed adds no line.
      if (b.section == s.name && b.present < b.expected) {
        lines.push_back(fmt::format("  {}: {} left ({} expected, {} present)", b.name, b.expected - b.present,
                                    b.expected, b.present));
      }
    }
    // Full findings grouped by check: subjects listed when they share expected and found.
    std::vector<std::string> order;
    std::map<std::string, std::vector<const Finding*>> by_check;
    for (const auto& f : report.findings) {
      if (f.form != Form::full || f.section != s.name) continue;
      if (!by_check.count(f.check)) order.push_back(f.check);
      by_check[f.check].push_back(&f);
    }
    for (const auto& check : order) {
      const auto& list = by_check[check];
      // Findings that agree on both expected and actual fold into one line. Three cards that lack
      // the same thing print as the check, "absent (3)" and the three ids. A check with one
      // finding takes this short form too, which leaves out the expected value.
      bool same = true;
      for (const auto* f : list)
        same = same && f->expected == list[0]->expected && f->actual == list[0]->actual;
      if (same) {
        std::vector<std::string> subjects;
        for (const auto* f : list) subjects.push_back(f->subject);
        lines.push_back(fmt::format("  {} {} ({}): {}", check, list[0]->actual, list.size(), join(subjects)));
      } else {
        for (const auto* f : list)
          lines.push_back(
              fmt::format("  {} [{}]: expected {}, found {}", check, f->subject, f->expected, f->actual));
      }
    }
    bool is_strict = false;
    // Uses the same match as report_fails, so a strict "cards" marks "cards.witch" as well.
    for (const auto& sel : strict) is_strict = is_strict || section_matches(s.name, sel);
    // Complete means no open budget and no full finding; faults of the section appear in the block
    // at the top and do not change this line. A note on a checked section is printed only when
    // something is left to author.
    if (lines.empty()) {
      out += fmt::format("{}: complete\n", s.name);
    } else {
      out += fmt::format("{}: to author{}\n", s.name, is_strict ? " (strict: fails the run)" : "");
      if (!s.note.empty()) out += "  " + s.note + "\n";
      for (const auto& l : lines) out += l + "\n";
    }
  }
  out += fmt::format("\n{} fault(s), {} item(s) to author\n", faults, report.count(Form::full));
  return out;
}

// The fault and to-author figures are counted from the report as it stands at the call, so summary
// belongs after the last check.
Value summary(const ValidationInput& input, const Expectations& ex, const Report& report) {
  const Catalogue& cat = input.catalogue;
  Value out = Value::object();
  out["characters"] = cat.characters.ids();
  int64_t buffs = 0;
  for (const auto& [id, list] : cat.character_buffs)
    buffs += list.is_array() ? static_cast<int64_t>(list.size()) : 0;
  out["buffs"] = buffs;
  int64_t listed = 0, twice = 0;
  std::map<std::string, int> owners;
  for (const auto& [id, list] : cat.character_cards) {
    for (const auto& card : string_list(list)) {
      ++listed;
      // Counts a card when its second listing is met, so a card listed three times adds 3 to
      // listed and 1 to twice. A repeat within one character's list counts the same way.
      if (++owners[card] == 2) ++twice;
    }
  }
  out["listed_card_ids"] = listed;
  out["cards_owned_twice"] = twice;
  out["cards"] = cat.cards.size();
  Value skel = Value::object();
  int64_t total = 0, conditioned = 0, exhausting = 0;
  for (const auto& e : skeleton_entries(ex)) {
    ++total;
    skel[e.table] = get_int(skel, e.table) + 1;
    conditioned += e.condition.empty() ? 0 : 1;
    exhausting += e.exhaust ? 1 : 0;
  }
  out["skeleton"] = {
      {"entries", total}, {"by_table", skel}, {"conditioned", conditioned}, {"exhausting", exhausting}};
  // Rework rows come from two places: the patch tables, grouped by owner, and the merchant rules,
  // which are a single table of their own. A part that is not an object adds 0.
  int64_t rework_rows = 0;
  for (const auto& [file, rows] : input.sources.card_patches_by_owner.items())
    rework_rows += rows.is_object() ? static_cast<int64_t>(rows.size()) : 0;
  rework_rows += input.sources.merchant_card_rules.is_object()
                     ? static_cast<int64_t>(input.sources.merchant_card_rules.size())
                     : 0;
  out["rework_rows"] = rework_rows;
  Value pools = Value::object();
  // Only the first pair spells out its type; the braced ones after it take the same type. Pointers
  // are used because the list holds copies of its elements, and whole tables would be copied
  // otherwise.
  for (const auto& [who, table] :
       {std::pair<const char*, const Table<Value>*>{"priest", &cat.priest_archetypes},
        {"swordsman", &cat.swordsman_archetypes},
        {"merchant", &cat.merchant_archetypes}}) {
    Value p = Value::object();
    for (const auto& [route, def] : *table) p[route] = character_cards(cat, who, route).size();
    pools[who] = p;
  }
  out["pools"] = pools;
  Value rare = Value::object();
  for (const auto& id : cat.characters.ids()) rare[id] = rare_card_pool(cat, id).size();
  out["rare_pools"] = rare;
  int64_t missing = 0;
  for (const auto& line : input.build_errors) {
    // Recognises the errors by how their text begins, so these prefixes must match the lines the
    // build logs, or the count drops to 0. Searching with rfind from position 0 tests the start of
    // the line and nothing further in.
    if (line.rfind("Missing archetype rework card: ", 0) == 0 ||
        line.rfind("Missing merchant redesign card: ", 0) == 0)
      ++missing;
  }
  out["missing_card_errors"] = missing;
  out["build_errors"] = input.build_errors.size();
  Value sections = Value::object();
  for (const auto& s : report.sections) {
    // Checked sections are left out, so an empty record means that no section was absent or
    // skipped.
    if (s.state != SectionState::checked)
      sections[s.name] = s.state == SectionState::absent ? "absent" : "skipped: " + s.note;
  }
  out["sections_not_checked"] = sections;
  if (input.enemies) out["enemies"] = enemy_summary(*input.enemies);
  // The empty test guards the reads of the first and last key, since an empty table has no entry
  // for begin or the step back from end to reach.
  if (input.relics && !input.relics->empty()) {
    out["relics"] = {{"rows", input.relics->size()},
                     {"first", input.relics->begin().key()},
                     {"last", (--input.relics->end()).key()}};
  }
  if (input.event_titles) {
    const auto titles = string_list(*input.event_titles);
    out["event_titles"] = {{"titles", titles.size()},
                           {"first", titles.empty() ? "" : titles.front()},
                           {"last", titles.empty() ? "" : titles.back()}};
  }
  // Each limit is a pair of lowest and highest, both included. With a length of [40, 80] and
  // sentences of [2, 3], a story of 60 characters and 2 sentence ends counts, while one of 81
  // characters does not. Length is in code points, so a Chinese character counts as one and not as
  // its three UTF-8 bytes.
  const Value chars = dict_at(ex.counts, "characters");
  const Value len = array_at(chars, "story_length"), sentences = array_at(chars, "story_sentences");
  int64_t stories = 0, descs = 0;
  for (const auto& [id, row] : input.sources.base_characters.items()) {
    const std::string story = get_string(row, "story");
    const auto n = static_cast<int64_t>(text_length(story));
    const auto k = static_cast<int64_t>(sentence_count(story));
    if (row.contains("story") && n >= get_int(len, 0) && n <= get_int(len, 1) && k >= get_int(sentences, 0) &&
        k <= get_int(sentences, 1))
      ++stories;
  }
  for (const auto& [id, list] : input.sources.base_character_buffs.items()) {
    for (const Value& b : list.is_array() ? list : Value::array()) {
      const std::string desc = get_string(b, "desc");
      // Both tests are needed: the count alone would accept a text that goes on after its sentence
      // end, and the ending alone would accept two sentences.
      if (ends_with(desc, "。") && sentence_count(desc) == 1) ++descs;
    }
  }
  out["stories_within_limits"] = stories;
  out["one_sentence_buff_descriptions"] = descs;
  out["faults"] = report.count(Form::partial);
  out["to_author"] = report.count(Form::full);
  return out;
}

std::string review_cards(const ValidationInput& input, std::string_view owner) {
  const Catalogue& cat = input.catalogue;
  std::vector<std::string> ids;
  // Neutral cards have no list of their own here, so they are found as the base cards without an
  // owner. For any other name the character's list is used, and a name without a list gives an
  // empty text.
  if (owner == "neutral") {
    const auto owned = [&](const std::string& id) { return !card_owner(cat, id).empty(); };
    for (const auto& [id, row] : base_cards(input.sources)) {
      if (!owned(id)) ids.push_back(id);
    }
  } else if (const Value* list = cat.character_cards.find(owner)) {
    ids = string_list(*list);
  }
  std::string out;
  for (const auto& id : ids) {
    // A listed id without a row gets one line and is skipped, so card_value is not asked for a
    // card the catalogue does not hold.
    if (!cat.cards.contains(id)) {
      out += fmt::format("{}: not authored yet\n", id);
      continue;
    }
    // Two lines per card, the upgraded one marked with "+". An empty desc is replaced by a note
    // instead of being run through the template.
    for (bool upgraded : {false, true}) {
      const Value v = card_value(cat, make_card_entry(id, upgraded));
      out += fmt::format("{}{} {} | {} {} cost {} | {}\n", id, upgraded ? "+" : "", get_string(v, "name"),
                         get_string(v, "type"), get_string(v, "rarity"), get_int(v, "cost"),
                         get_string(v, "desc").empty() ? "(text not written yet)"
                                                       : fill_card_template(get_string(v, "desc"), v));
    }
  }
  return out;
}

std::string review_enemies(const ValidationInput& input) {
  if (!input.enemies) return "enemies: absent (the catalogue has no enemy table yet)\n";
  const EnemyTables& t = *input.enemies;
  std::string out;
  for (const auto& [name, pools] : {std::pair<const char*, const Value*>{"normal", &t.normal_pools},
                                    {"elite", &t.elite_pools},
                                    {"boss", &t.boss_pools}}) {
    // The position in the pool table is the chapter, counted from 0 in the data and from 1 in the
    // text.
    for (size_t ch = 0; ch < pools->size(); ++ch) {
      out += fmt::format("{} enemies, chapter {}\n", name, ch + 1);
      for (const auto& id : string_list((*pools)[ch])) {
        // An id in a pool but not in the enemy table gives an empty record, so its line still
        // appears, without steps and with damage 0.
        const Value row = dict_at(t.enemies, id);
        int64_t damage = 0;
        std::vector<std::string> steps;
        for (const Value& s : array_at(row, "pattern")) {
          const std::string kind = get_string(s, "kind");
          // A missing hits counts as one, and block_attack counts its value once. An attack of 6
          // with 2 hits and a block_attack of 5 make 12 + 5 = 17 per cycle. Later phase patterns
          // are not part of the sum.
          if (kind == "attack") damage += get_int(s, "value") * get_int(s, "hits", 1);
          if (kind == "block_attack") damage += get_int(s, "value");
          std::string step = kind;
          if (s.contains("value")) step += " " + show(s["value"]);
          if (s.contains("hits")) step += "x" + show(s["hits"]);
          if (s.contains("label")) step += " (" + get_string(s, "label") + ")";
          steps.push_back(step);
        }
        out += fmt::format("  {} {} max_hp {} | {} | damage per cycle {}\n", id, get_string(row, "name"),
                           get_int(row, "max_hp"), join(steps, "; "), damage);
      }
    }
  }
  return out;
}

std::string review_texts(const ValidationInput& input) {
  std::string out;
  for (const auto& [id, row] : input.catalogue.characters) {
    out += fmt::format("{} {} ({})\n", id, get_string(row, "name"), get_string(row, "title"));
    for (const char* k :
         {"passive_name", "passive_desc", "secondary_passive_name", "secondary_passive_desc", "story"}) {
      // Texts a character lacks are passed over without a line, unlike a buff without a desc,
      // which is printed with a note so the gap can be seen.
      if (row.contains(k)) out += fmt::format("  {}: {}\n", k, get_string(row, k));
    }
    if (const Value* buffs = input.catalogue.character_buffs.find(id)) {
      for (const Value& b : *buffs) {
        out += fmt::format("  buff {} {} [{}]: {}\n", get_string(b, "id"), get_string(b, "name"),
                           get_string(b, "rarity"),
                           b.contains("desc") ? get_string(b, "desc") : "(not written yet)");
      }
    }
  }
  // An absent table is named, while a table that is there but empty prints nothing.
  if (!input.relics) {
    out += "relics: absent (the catalogue has no relic table yet)\n";
  } else {
    for (const auto& [id, row] : input.relics->items()) {
      out += fmt::format("relic {} {}: {}\n", id, get_string(row, "name"), get_string(row, "desc"));
    }
  }
  return out;
}

}  // namespace qv::validate
