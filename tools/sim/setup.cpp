/*
 * Turns a combat plan into the run state that a simulated fight starts from, and answers talent
 * values during it. apply_setup settles the buff first, because the route follows from it and the
 * deck from the route; gold and HP come last. The talent table serves both sides: the random
 * set-up rolls ranks within its limits, and SimServices turns a rank back into a value. Draws come
 * from one generator in a fixed order, so adding, removing or moving one changes what later draws
 * give for the same seed.
 */
#include "setup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "combat/buffs.h"
#include "combat/difficulty.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "game/game.h"

namespace qv::sim {

const std::vector<TalentRow>& sim_talents() {
  static const std::vector<TalentRow> rows = {
      {"sharp_brush", {1, 2, 3, 0, 0}, 3},  {"linked_critique", {2, 4, 0, 0, 0}, 2},
      {"ink_break", {2, 4, 0, 0, 0}, 2},    {"first_strike", {1, 0, 0, 0, 0}, 1},
      {"swift_stroke", {1, 2, 0, 0, 0}, 2}, {"cinnabar_signature", {1, 0, 0, 0, 0}, 1},
      {"ink_burst", {5, 0, 0, 0, 0}, 1},    {"finale_line", {1, 0, 0, 0, 0}, 1},
      {"masterstroke", {1, 0, 0, 0, 0}, 1}, {"ink_veins", {1, 2, 3, 4, 5}, 5},
      {"page_guard", {2, 4, 6, 0, 0}, 3},   {"reserve_page", {2, 4, 0, 0, 0}, 2},
      {"undying_ink", {1, 0, 0, 0, 0}, 1},  {"unbroken_spine", {1, 0, 0, 0, 0}, 1},
      {"quick_read", {1, 2, 0, 0, 0}, 2},
  };
  return rows;
}

int64_t SimServices::meta_talent_value(const Game& g, std::string_view talent_id) const {
  const int64_t rank = meta_talent_rank(g, talent_id);
  if (rank <= 0) return 0;
  for (const TalentRow& row : sim_talents()) {
    // Ranks count from 1 and the array from 0: page_guard at rank 2 reads values[1], which is 4. A
    // rank above max_rank gives 0, which also keeps the index inside the five values.
    if (row.id == talent_id) return rank <= row.max_rank ? row.values[static_cast<size_t>(rank - 1)] : 0;
  }
  return 0;
}

std::vector<std::string> character_routes(const std::string& character_id) {
  std::vector<std::string> routes;
  for (const std::string& buff : Data::character_buff_ids(character_id)) {
    std::string route = Data::archetype_for_talent(character_id, buff);
    // Several buffs may share a route; keeping the first of each gives every route equal weight in
    // the random pick.
    if (!route.empty() && std::find(routes.begin(), routes.end(), route) == routes.end())
      routes.push_back(std::move(route));
  }
  return routes;
}

namespace {

int64_t uniform(Rng& rng, int64_t lo, int64_t hi) {
  return rng.randi_range(lo, hi);
}

// The run start's max HP: the difficulty's base, the binding talent and the buff's bonus.
int64_t starting_max_hp(const Game& g, const Value& buff) {
  return difficulty_starting_max_hp(g) + meta_talent_value(g, "ink_veins") + get_int(buff, "max_hp_bonus");
}

}  // namespace

void apply_setup(Game& g, const CombatPlan& plan, Rng& setup_rng) {
  RunState& r = g.run;
  r.run_active = true;
  r.game_mode = "single";
  r.selected_character = plan.character;
  r.selected_difficulty = plan.difficulty;
  r.current_row = plan.floor;
  // Relics and ranks are emptied even for the starter set-up, which adds none, so a reused Game
  // carries nothing over.
  r.relics.clear();
  r.run_talent_snapshot = Value::object();

  const bool random = plan.setup == SetupKind::random;
  std::string buff;
  std::string route;
  if (random) {
    const std::vector<std::string> buffs = Data::character_buff_ids(plan.character);
    // The range runs one past the last index, and that extra value means no buff: with three
    // buffs, a draw of 3 leaves the string empty.
    const int64_t pick = uniform(setup_rng, 0, static_cast<int64_t>(buffs.size()));
    if (pick < static_cast<int64_t>(buffs.size())) buff = buffs[static_cast<size_t>(pick)];
  }
  // The override follows the draw, so naming a buff does not skip that draw. An empty override
  // still replaces the drawn buff.
  if (plan.buff) buff = *plan.buff;
  route = Data::archetype_for_talent(plan.character, buff);
  if (random && route.empty()) {
    const std::vector<std::string> routes = character_routes(plan.character);
    const int64_t pick = uniform(setup_rng, 0, static_cast<int64_t>(routes.size()));
    if (pick < static_cast<int64_t>(routes.size())) route = routes[static_cast<size_t>(pick)];
  }
  r.selected_buff_id = buff;
  r.selected_archetype_id = route;

  r.deck = Data::starter_deck(plan.character, route);
  if (random) {
    const std::vector<std::string> pool = Data::card_pool(plan.character, route);
    // An empty pool skips the draw, and the loop below then never asks for an index from 0 to -1.
    const int64_t extra = pool.empty() ? 0 : uniform(setup_rng, 5, 20);
    for (int64_t i = 0; i < extra; ++i) {
      const std::string& id =
          pool[static_cast<size_t>(uniform(setup_rng, 0, static_cast<int64_t>(pool.size()) - 1))];
      // The flag is true for one of three values. The id is drawn in its own statement, which
      // fixes the order of the two draws.
      r.deck.push_back(make_card_entry(id, uniform(setup_rng, 0, 2) == 0));
    }
    const auto& relic_rows = Data::RELICS().rows();
    const int64_t relic_count = relic_rows.empty() ? 0 : uniform(setup_rng, 0, 4);
    for (int64_t i = 0; i < relic_count; ++i) {
      const std::string& id =
          relic_rows[static_cast<size_t>(uniform(setup_rng, 0, static_cast<int64_t>(relic_rows.size()) - 1))]
              .first;
      // A repeat is dropped, not redrawn, so four draws with one repeat leave three relics.
      if (std::find(r.relics.begin(), r.relics.end(), id) == r.relics.end()) r.relics.push_back(id);
    }
    for (const TalentRow& row : sim_talents()) {
      const int64_t rank = uniform(setup_rng, 0, row.max_rank);
      if (rank > 0) r.run_talent_snapshot[std::string(row.id)] = rank;
    }
  }

  r.gold = 80 + (active_buff_is(g, "merchant_opening_bonus") ? 40 : 0);
  // The ninja's smoke escapes, as the run start gives them.
  r.ninja_escape_uses_remaining =
      plan.character != "ninja" ? 0 : (active_buff_is(g, "ninja_double_smoke_escape") ? 2 : 1);
  r.ninja_escape_available = r.ninja_escape_uses_remaining > 0;
  // Needs the talent ranks already in the snapshot, since ink_veins adds to the maximum.
  r.player_max_hp = starting_max_hp(g, Data::character_buff(plan.character, buff));
  if (plan.character == "priest") {
    // Rounds up: a maximum of 71 gives 42.6, so 43.
    r.player_hp = static_cast<int64_t>(std::ceil(static_cast<double>(r.player_max_hp) * 0.6));
  } else {
    r.player_hp = r.player_max_hp;
  }
  if (random) {
    const double share = 0.4 + 0.6 * setup_rng.randf();
    // The share applies to the HP set above, so a priest's two reductions multiply: 43 at a share
    // of 0.5 becomes 22.
    r.player_hp = std::clamp<int64_t>(
        static_cast<int64_t>(std::llround(static_cast<double>(r.player_hp) * share)), 1, r.player_max_hp);
  }
}

}  // namespace qv::sim
