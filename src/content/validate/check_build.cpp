// Build: the invariants of the assembled catalogue.

#include <set>

#include "content/archetype_rework_data.h"
#include "content/validate/checks.h"

namespace qv::validate {

namespace {

const char* kBuild = "build";

// The rebuilt row the pass must have written: the preserved keys of the base row, then the rework row.
Value expected_rebuilt(const Value& base, const Value& rework) {
  // The rework row is written last, so it wins where both hold a key. If only name and cost were
  // preserved, base {name: A, cost: 1, x: 2} with rework {cost: 0} would give {name: A, cost: 0},
  // and x would be dropped.
  Value row = Value::object();
  for (auto k : ArchetypeReworkData::PRESERVED_KEYS) {
    const std::string key(k);
    if (base.contains(key)) row[key] = base[key];
  }
  for (const auto& [k, v] : rework.items()) row[k] = v;
  return row;
}

}  // namespace

// Works from the characters to card ownership, then the order of CARDS, and last the content of
// each row. A finding does not end the function, so the later steps must cope with rows already
// reported as missing. owner_of and chars, filled early, are used again further down.
void check_build(Context& c) {
  c.report.section(kBuild);
  const Value build = dict_at(c.counts, "build");
  const Catalogue& cat = c.in.catalogue;

  for (const auto& line : c.in.build_errors)
    c.report.partial(kBuild, "log", "no error while building", "none", line);

  // Characters and the tables keyed by them, in the base order first.
  const auto want_chars = string_list(array_at(build, "characters"));
  const auto chars = cat.characters.ids();
  // Stops at the first wrong position, since one shift would make the later ones differ too.
  // Wanting [a, b, c], a catalogue with [a, b] reports c as missing, while [a, c] gives one order
  // finding at b. Characters beyond the wanted ones are not reported here.
  for (size_t i = 0; i < want_chars.size(); ++i) {
    if (i >= chars.size()) {
      c.report.full(kBuild, want_chars[i], "character present",
                    "position " + show(static_cast<int64_t>(i + 1)), "missing");
    } else if (chars[i] != want_chars[i]) {
      c.report.partial(kBuild, "CHARACTERS", "character order", join(want_chars), join(chars));
      break;
    }
  }
  for (const auto* t : {&cat.character_buffs, &cat.character_starter_cards, &cat.character_cards}) {
    if (t->ids() != chars)
      c.report.partial(kBuild, "character tables", "same keys in the same order as CHARACTERS", join(chars),
                       join(t->ids()));
  }
  const int64_t per_buffs = get_int(build, "buffs_per_character"),
                per_starter = get_int(build, "starter_cards_per_character"),
                per_cards = get_int(build, "cards_per_character");
  // Maps a card id to the first character listing it. emplace keeps that first owner, so a card
  // listed by three characters is reported twice, both times against the first. The map also
  // decides below which base cards count as unowned.
  std::unordered_map<std::string, std::string> owner_of;
  int64_t listed = 0, resolving = 0;
  for (const auto& ch : chars) {
    const Value* buffs = cat.character_buffs.find(ch);
    const Value* starter = cat.character_starter_cards.find(ch);
    const Value* cards = cat.character_cards.find(ch);
    check_count(c, kBuild, ch + " buffs", per_buffs,
                buffs && buffs->is_array() ? static_cast<int64_t>(buffs->size()) : 0, true);
    check_count(c, kBuild, ch + " signature cards", per_starter,
                starter ? static_cast<int64_t>(string_list(*starter).size()) : 0, true);
    const auto list = cards ? string_list(*cards) : std::vector<std::string>{};
    check_count(c, kBuild, ch + " listed cards", per_cards, static_cast<int64_t>(list.size()), true);
    listed += static_cast<int64_t>(list.size());
    for (const auto& id : list) {
      auto [it, fresh] = owner_of.emplace(id, ch);
      if (!fresh) c.report.partial(kBuild, id, "card owned once", it->second, it->second + " and " + ch);
      // Counted for each listing, as `listed` is, so a card with two owners adds two to both and
      // the totals agree exactly when every listed id has a row.
      resolving += cat.cards.contains(id) ? 1 : 0;
    }
    for (const auto& id : starter ? string_list(*starter) : std::vector<std::string>{}) {
      if (!contains(list, id))
        c.report.partial(kBuild, id, "signature card in its own list", ch, "not listed");
      if (!cat.cards.contains(id)) c.report.full(kBuild, id, "signature card resolves", "a row", "missing");
    }
  }
  // The fixed total fits only the expected number of characters. With any other number, `listed`
  // is compared with itself, so this check cannot fail merely because a character was added.
  const bool base_only = chars.size() == want_chars.size();
  check_count(c, kBuild, "listed card ids", base_only ? get_int(build, "listed_card_ids") : listed, listed,
              true);
  // Missing rows are listed by the card sections; here only the total.
  check_count(c, kBuild, "listed ids resolving", listed, resolving, c.base.size() == c.owner.size());

  // Cards of no character: exactly the neutral ids.
  const auto neutral = string_list(array_at(dict_at(c.counts, "cards"), "neutral_ids"));
  // Counts rows outside neutral_ids as well, so a stray card is both named in the loop and
  // included in the total.
  int64_t unowned = 0;
  for (const auto& [id, row] : c.base) {
    if (owner_of.count(id)) continue;
    ++unowned;
    if (!contains(neutral, id))
      c.report.partial(kBuild, id, "unowned card is one of the cards of no character", join(neutral), id);
  }
  check_count(c, kBuild, "unowned base cards", get_int(build, "unowned"), unowned,
              c.base.size() == c.owner.size());

  // CARDS order: the cards of no character in their order, then each character's in list order, then
  // the expansion rows. Rows still missing are skipped.
  std::vector<std::string> want_order = neutral;
  for (const auto& o : c.owners) {
    for (const auto& id : c.owner_ids(o)) want_order.push_back(id);
  }
  std::vector<std::string> got_base;
  for (const auto& [id, row] : cat.cards) {
    if (c.base_row(id)) got_base.push_back(id);
  }
  // Filtering the wanted order keeps one absent row from shifting all those after it: with b
  // missing, [a, b, c] becomes [a, c] and is compared with that.
  std::vector<std::string> want_present;
  for (const auto& id : want_order) {
    if (cat.cards.contains(id) && c.base_row(id)) want_present.push_back(id);
  }
  if (got_base != want_present) {
    // Names the first difference only. When one list is merely the start of the other, this loop
    // finds nothing and the size test below reports it.
    for (size_t i = 0; i < got_base.size() && i < want_present.size(); ++i) {
      if (got_base[i] != want_present[i]) {
        c.report.partial(kBuild, got_base[i], "CARDS order",
                         "position " + show(static_cast<int64_t>(i + 1)) + ": " + want_present[i],
                         got_base[i]);
        break;
      }
    }
    if (got_base.size() != want_present.size()) {
      c.report.partial(kBuild, "CARDS", "base rows of CARDS are the base table's",
                       show(static_cast<int64_t>(want_present.size())),
                       show(static_cast<int64_t>(got_base.size())));
    }
  }
  // Compares with the base table's own order, not the order derived from the owners. It also
  // differs when a base row never reached CARDS, because got_base then lacks that id.
  if (c.base.ids() != got_base)
    c.report.partial(kBuild, "CARDS", "base rows keep the base table's order", "same order", "differs");
  // An expansion row may stand only at an index of c.base.size() or more. With 100 base rows,
  // index 100 (position 101) is the first allowed, and a row at index 40 is reported as position
  // 41.
  for (size_t i = 0; i < cat.cards.rows().size(); ++i) {
    const auto& id = cat.cards.rows()[i].first;
    if (!c.base_row(id) && i < c.base.size()) {
      c.report.partial(kBuild, id, "expansion rows follow the base rows",
                       "after position " + show(static_cast<int64_t>(c.base.size())),
                       "position " + show(static_cast<int64_t>(i + 1)));
    }
  }
  // The first and last cards are tested only when the base has as many rows as c.owner; otherwise
  // a missing end row would make its neighbour look like the wrong card.
  const bool complete = c.base.size() == c.owner.size();
  if (complete) {
    const auto ids = c.base.ids();
    if (ids.empty() || ids.front() != get_string(build, "first_card"))
      c.report.full(kBuild, "CARDS", "first card", get_string(build, "first_card"),
                    ids.empty() ? "none" : ids.front());
    if (ids.empty() || ids.back() != get_string(build, "last_card"))
      c.report.full(kBuild, "CARDS", "last base card", get_string(build, "last_card"),
                    ids.empty() ? "none" : ids.back());
  }

  // Rows in place: a rebuilt row is its base row's preserved keys plus its rework row; any other row
  // passes the build unchanged.
  for (const auto& [id, base] : c.base) {
    const Value* live = c.live(id);
    if (!live) {
      c.report.partial(kBuild, id, "base row reaches CARDS", "a row", "missing");
      continue;
    }
    const ReworkRow* r = c.rework_of(id);
    // A rework entry that is not an object is handled like no rework at all, which also means
    // expected_rebuilt gets only objects to iterate as its rework.
    if (!r || !r->row->is_object()) {
      if (!same_record(*live, base))
        c.report.partial(kBuild, id, "row reaches CARDS unchanged", show(base), show(*live));
      continue;
    }
    Value want = expected_rebuilt(base, *r->row);
    // A copy, so that the erasing below leaves the live catalogue row alone.
    Value got = *live;
    if (r->file == "merchant") {
      // Upgrade and route tags are derived; the rework checks compare them.
      want.erase("upgrade");
      want.erase("route_tags");
      got.erase("upgrade");
      got.erase("route_tags");
    }
    if (!same_record(want, got))
      c.report.partial(kBuild, id, "rebuilt row is its preserved keys and its rework row", show(want),
                       show(got));
  }
  // The loop above starts from base rows and never meets a rework row without one, so the opposite
  // direction is tested here.
  for (const auto& [id, r] : c.rework) {
    if (!c.base_row(id)) c.report.partial(kBuild, id, "rework row has a base row", "a base row", "missing");
  }
}

}  // namespace qv::validate
