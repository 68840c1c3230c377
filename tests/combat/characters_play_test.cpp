// Every character, with the starter deck of each of its routes, starts a combat and plays every
// affordable card of its opening hand. After each play the input is free, the hand holds at most 10
// cards and no card of the deck was lost or duplicated.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "combat/card_play.h"
#include "combat/card_rules.h"
#include "combat/combat_start.h"
#include "combat/expansion_resources.h"
#include "combat/followup.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "support/game_harness.h"
#include "support/run_now.h"

namespace qv {
namespace {

using test::run_now;

constexpr std::string_view OPENING_TAG = "_test_opening";

// The deck's own cards (not made in this combat), by id and upgrade, wherever they are now.
std::map<std::string, int> own_cards(const std::vector<const std::vector<CardEntry>*>& piles) {
  std::map<std::string, int> out;
  for (const auto* pile : piles) {
    for (const CardEntry& e : *pile) {
      if (card_entry_flag(e, "temporary")) continue;
      ++out[get_string(e, "id") + (card_entry_flag(e, "upgraded") ? "+" : "")];
    }
  }
  return out;
}

std::map<std::string, int> combat_cards(const Game& g) {
  const CombatState& c = g.combat;
  std::vector<CardEntry> sealed;
  for (const Value& s : c.enemy_sealed_cards) sealed.push_back(get_dict(s, "entry"));
  return own_cards({&c.draw_pile, &c.hand, &c.discard_pile, &c.exhaust_pile, &sealed});
}

// Any choice a play left open is answered with its first option.
void answer_open_choice(Game& g) {
  for (int guard = 0; guard < 12; ++guard) {
    const std::string kind = get_string(g.combat.pending_combat_choice, "kind");
    if (kind.empty()) return;
    if (kind == "familiar") {
      run_now(choose_witch_familiar(g, "black_cat"));
    } else if (kind == "discard_exhaust") {
      run_now(finish_discard_exhaust_choice(g));
    } else {
      run_now(exhaust_hand_card_choice(g, 0));
    }
  }
}

// The routes of a character: none, and each route its buffs belong to, with the first such buff.
std::vector<std::pair<std::string, std::string>> routes_of(const std::string& character) {
  std::vector<std::pair<std::string, std::string>> out = {{"", ""}};
  for (const std::string& buff : Data::character_buff_ids(character)) {
    const std::string route = Data::archetype_for_talent(character, buff);
    const bool known = std::any_of(out.begin(), out.end(), [&](const auto& r) { return r.first == route; });
    if (!route.empty() && !known) out.emplace_back(route, buff);
  }
  return out;
}

TEST(CharactersPlay, EveryCharacterAndRoutePlaysItsOpeningHand) {
  ASSERT_EQ(Data::CHARACTERS().size(), 11u);
  int combats = 0;
  for (const auto& [character, row] : Data::CHARACTERS()) {
    for (const auto& [route, buff] : routes_of(character)) {
      SCOPED_TRACE(character + " / " + (route.empty() ? "no route" : route));
      test::GameHarness h(static_cast<uint64_t>(1000 + combats));
      Game& g = h.game;
      h.set_character(character, buff);
      g.run.selected_archetype_id = route;
      g.run.deck = Data::starter_deck(character, route);
      g.run.current_row = 1;
      g.run.player_hp = g.run.player_max_hp = 80;
      ASSERT_FALSE(g.run.deck.empty());
      run_now(start_combat(g, "combat"));
      ++combats;
      CombatState& c = g.combat;
      ASSERT_FALSE(c.combat_animating);
      const std::map<std::string, int> deck = own_cards({&g.run.deck});
      EXPECT_EQ(combat_cards(g), deck);

      for (CardEntry& e : c.hand) e[std::string(OPENING_TAG)] = true;
      for (int plays = 0; plays < 12 && g.shell.current_screen == ScreenId::combat; ++plays) {
        int64_t index = -1;
        for (size_t i = 0; i < c.hand.size(); ++i) {
          const Value card = combat_card_value(g, c.hand[i]);
          if (get_bool(c.hand[i], OPENING_TAG) && card_play_cost(g, card) <= c.player_energy &&
              can_pay_expansion_resource_cost(g, card) && can_pay_merchant_money_cost(g, card)) {
            index = static_cast<int64_t>(i);
            break;
          }
        }
        if (index < 0) break;
        const size_t played_before = h.services.cards_played.size();
        run_now(play_card(g, index, {}, true));
        EXPECT_EQ(h.services.cards_played.size(), played_before + 1);
        answer_open_choice(g);
        EXPECT_FALSE(c.combat_animating);
        EXPECT_LE(c.hand.size(), 10u);
        EXPECT_EQ(combat_cards(g), deck);
      }
      EXPECT_GE(h.services.cards_played.size(), 1u);
    }
  }
  EXPECT_GT(combats, 11);
}

}  // namespace
}  // namespace qv
