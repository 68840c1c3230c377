/*
 * Measures how a run's deck moved between two points, looks over a run's state for broken rules,
 * and reduces a map to two hashes. The deck path starts at deck_counts, which turns the entries
 * into a tally; check_deck_change hands two tallies to fits, and fits takes the surplus in both
 * directions and judges it by the kind of change expected. check_run_state stands apart and reads
 * the game as it is at the call. No function here keeps anything between calls or alters what it
 * is given, so they can run in any order.
 */
#include "run_checks.h"

#include <algorithm>
#include <set>

#include "content/game_data.h"
#include "game/tower_map.h"

namespace qv::run_sim {

namespace {

// FNV-1a over the bytes of the text. The running hash goes in and comes out, so calls chain, and
// the multiplication wraps modulo 2^64.
uint64_t fnv(uint64_t h, std::string_view text) {
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

constexpr uint64_t FNV_START = 14695981039346656037ULL;

// Counts entries, not distinct keys: five strikes and four defends make 9.
int64_t total(const DeckCounts& d) {
  int64_t n = 0;
  for (const auto& [key, count] : d) n += count;
  return n;
}

// Entries of `a` beyond `b`, as (key, extra count).
std::vector<std::pair<std::pair<std::string, bool>, int64_t>> surplus(const DeckCounts& a,
                                                                      const DeckCounts& b) {
  std::vector<std::pair<std::pair<std::string, bool>, int64_t>> out;
  // Keys found only in `b` go unseen, which is why fits calls this both ways round. With five
  // strikes in `a` and four in `b` the result is one entry, (strike, 1).
  for (const auto& [key, count] : a) {
    const auto it = b.find(key);
    const int64_t other = it == b.end() ? 0 : it->second;
    if (count > other) out.emplace_back(key, count - other);
  }
  return out;
}

bool is_basic(const std::string& id) {
  return id == "strike" || id == "defend";
}

// `named` matters to add_named alone. Gained and lost are both needed, since a swap leaves the
// total as it was.
bool fits(const DeckCounts& before, const DeckCounts& after, DeckChange change, const std::string& named) {
  const auto gained = surplus(after, before);
  const auto lost = surplus(before, after);
  const int64_t grown = total(after) - total(before);
  // Each gained upgraded entry was an un-upgraded one of the same id; the number of entries moved.
  auto flags_moved = [&]() -> int64_t {
    // Gained keys are all upgraded and so have distinct ids; with equal sizes, matching each to a
    // loss also leaves no loss unexplained. Two strikes upgraded out of five give lost (strike,
    // false) 2 and gained (strike, true) 2, so 2 is returned. An unchanged deck gives 0, and -1
    // means some other change.
    if (grown != 0 || lost.size() != gained.size()) return -1;
    int64_t moved = 0;
    for (const auto& [key, n] : gained) {
      if (!key.second) return -1;
      const auto it =
          std::find_if(lost.begin(), lost.end(), [&](const auto& l) { return l.first.first == key.first; });
      if (it == lost.end() || it->first.second || it->second != n) return -1;
      moved += n;
    }
    return moved;
  };
  auto one_added = [&](auto&& accept) {
    return lost.empty() && grown == 1 && gained.size() == 1 && gained[0].second == 1 &&
           accept(gained[0].first);
  };
  switch (change) {
    case DeckChange::none:
      return gained.empty() && lost.empty();
    case DeckChange::add_named:
      return one_added([&](const auto& key) { return key.first == named && !key.second; });
    case DeckChange::add_one:
      return one_added([](const auto& key) { return !key.second && GameData::CARDS().find(key.first); });
    case DeckChange::add_copy:  // the entry as it is, upgraded or not
      return one_added([&](const auto& key) { return before.contains(key); });
    case DeckChange::add_upgraded_copy:
      return one_added([&](const auto& key) {
        return key.second && (before.contains({key.first, false}) || before.contains({key.first, true}));
      });
    case DeckChange::remove_one:
      // With nothing gained, a total one lower can only be a single entry gone.
      return gained.empty() && grown == -1;
    case DeckChange::flag_one:
      return flags_moved() == 1;
    case DeckChange::flags_up_to_2: {
      const int64_t moved = flags_moved();
      return moved >= 0 && moved <= 2;
    }
    case DeckChange::flags_basics: {
      if (flags_moved() < 0) return false;
      for (const auto& [key, n] : gained)
        if (!is_basic(key.first)) return false;
      // Basics that were upgraded before are no obstacle: a deck with no plain strike or defend
      // left passes with 0 flags moved.
      return !after.contains({"strike", false}) && !after.contains({"defend", false});
    }
    case DeckChange::replace_one:
      if (grown != 0) return false;
      if (gained.empty() && lost.empty()) return true;
      // The ids must differ, so a mere flip of the upgraded flag does not pass as a replacement.
      return gained.size() == 1 && lost.size() == 1 && gained[0].second == 1 && lost[0].second == 1 &&
             gained[0].first.first != lost[0].first.first;
    case DeckChange::any_event_change:
      // flag_one needs no place here, as flags_up_to_2 accepts a single flag. any_event_change
      // must stay out of the list, or the recursion would not end.
      for (DeckChange c : {DeckChange::none, DeckChange::add_one, DeckChange::add_copy,
                           DeckChange::add_upgraded_copy, DeckChange::remove_one, DeckChange::flags_up_to_2,
                           DeckChange::flags_basics, DeckChange::replace_one}) {
        if (fits(before, after, c, named)) return true;
      }
      return false;
  }
  return false;
}

}  // namespace

DeckCounts deck_counts(const std::vector<Value>& deck) {
  DeckCounts out;
  for (const Value& e : deck) ++out[{get_string(e, "id"), get_bool(e, "upgraded")}];
  return out;
}

std::string check_deck_change(const DeckCounts& before, const DeckCounts& after, const StepExpectation& e) {
  if (fits(before, after, e.deck, e.named)) return "";
  // A pick's last step may add one card of the pool after its own change: take each gained card
  // away in turn and look again.
  if (e.then_adds_one) {
    for (const auto& [key, n] : surplus(after, before)) {
      if (key.second || !GameData::CARDS().find(key.first)) continue;
      DeckCounts without = after;
      // A key left at zero would still answer contains(), which fits relies on, so it is erased.
      if (--without[key] == 0) without.erase(key);
      if (fits(before, without, e.deck, e.named)) return "";
    }
  }
  return "the deck changed in a way the press may not change it";
}

std::string check_run_state(const Game& g) {
  const RunState& run = g.run;
  if (run.gold < 0) return "gold below 0";
  const ScreenId screen = g.shell.current_screen;
  // HP bounds are left alone during a fight and on the ending, where a lost run may stand at 0 HP.
  if (screen != ScreenId::combat && screen != ScreenId::ending) {
    if (run.player_max_hp < 25) return "max HP below 25 outside a fight";
    if (run.player_hp < 1 || run.player_hp > run.player_max_hp) return "HP outside 1..max outside a fight";
  }
  for (const Value& e : run.deck)
    if (!GameData::CARDS().find(get_string(e, "id"))) return "a deck card of an unknown id";
  std::set<std::string> relics;
  for (const std::string& id : run.relics) {
    if (!GameData::RELICS().find(id)) return "an unknown relic " + id;
    if (!relics.insert(id).second) return "a relic held twice: " + id;
  }
  // The map's progress.
  const TowerMapView view(run.tower_map);
  if (static_cast<int64_t>(run.path_taken.size()) != run.current_row)
    return "path length differs from the row";
  for (size_t r = 0; r < run.path_taken.size(); ++r) {
    const int64_t col = run.path_taken[r];
    // The node is checked before the link, so links_to gets two columns already known to be on the
    // map.
    if (!view.has_node(static_cast<int64_t>(r), col)) return "the path holds a column off the map";
    if (r > 0 && !view.links_to(static_cast<int64_t>(r) - 1, run.path_taken[r - 1], col))
      return "the path takes a step no link allows";
  }
  if (!run.path_taken.empty() && run.current_col != run.path_taken.back())
    return "current column is not the path's last";
  // Saved lists.
  std::set<int64_t> seen;
  const auto events = static_cast<int64_t>(GameData::EVENT_TITLES().size());
  for (int64_t e : run.run_seen_events) {
    if (e < 0 || e >= events) return "a seen event out of range";
    if (!seen.insert(e).second) return "a seen event twice";
  }
  // The three lists are read by one shared index, so their lengths must agree.
  if (run.shop_cards.size() != run.shop_prices.size() || run.shop_cards.size() != run.shop_sold.size())
    return "the shop lists are not parallel";
  if (run.shop_cards.size() > 5) return "more than five shop cards";
  if (run.event_choice_remaining < 0 || run.talent_event_rerolls_remaining < 0 ||
      run.talent_reward_rerolls_remaining < 0)
    return "a pick counter or allowance below 0";
  return "";
}

uint64_t map_links_hash(const Value& map) {
  uint64_t h = FNV_START;
  const TowerMapView view(map);
  for (int64_t r = 0; r < view.row_count(); ++r) {
    // The row mark and the separators keep different shapes apart: links 1 and 2 fold as ",1,2", a
    // single link 12 as ",12". Node types stay out, so a rewrite of types leaves this hash alone.
    h = fnv(h, "|row");
    for (int64_t c = 0; c < view.node_count(r); ++c) {
      h = fnv(h, std::to_string(view.x(r, c)));
      for (int64_t l : view.links(r, c)) h = fnv(h, "," + std::to_string(l));
      h = fnv(h, ";");
    }
  }
  return h;
}

uint64_t map_types_hash(const Value& map) {
  uint64_t h = FNV_START;
  const TowerMapView view(map);
  for (int64_t r = 0; r < view.row_count(); ++r)
    for (int64_t c = 0; c < view.node_count(r); ++c) h = fnv(fnv(h, view.type(r, c)), ";");
  return h;
}

}  // namespace qv::run_sim
