/*
 * Checks the read side of the catalogue: starter decks, card pools, rare pools, card owners and
 * the route of a talent. The first tests ask Data about the game's own content, so their counts
 * and ids change with it. The FixtureQueries tests pass a small hand-made catalogue to the free
 * functions, where each row is there to trigger one narrowing or fallback rule.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/card_entry.h"
#include "content/card_keys.h"
#include "content/catalogue.h"
#include "content/game_data.h"

namespace qv {
namespace {

using Ids = std::vector<std::string>;

// Reduces deck entries to their ids, so that a deck can be compared with a plain list.
Ids ids_of(const std::vector<Value>& entries) {
  Ids out;
  for (const Value& e : entries) out.push_back(get_string(e, "id"));
  return out;
}

// A deck is four strikes, four defends and then the three signature cards.
TEST(Queries, StarterDecksAndSignatureCards) {
  const std::vector<Value> deck = Data::starter_deck();
  EXPECT_EQ(ids_of(deck), (Ids{"strike", "strike", "strike", "strike", "defend", "defend", "defend", "defend",
                               "flame_staff", "burn_detonation", "ice_armor"}));
  // Entries must equal freshly made ones, so a starter card is neither upgraded nor carries extra
  // fields.
  for (const Value& e : deck) EXPECT_EQ(e, make_card_entry(get_string(e, "id")));

  // Three levels of fallback: a route of the character gives that route's starters, an empty or
  // foreign route such as "warehouse" for the ninja gives the character's own, and an unknown
  // character gets the same three cards as the deck above.
  const struct {
    const char* character;
    const char* route;
    Ids want;
  } cases[] = {
      {"priest", "martyr", {"confession", "absolving_strike", "penitents_guard"}},
      {"priest", "", {"priest_small_benediction", "psalmic_bolt", "solemn_ward"}},
      {"priest", "assault", {"priest_small_benediction", "psalmic_bolt", "solemn_ward"}},
      {"swordsman", "vigil", {"swordsman_alert_stance", "sword_wave", "wound_reader"}},
      {"merchant", "credit", {"borrowed_blade", "favorable_trade", "early_repayment"}},
      {"merchant", "", {"abacus_strike", "paid_strike", "favorable_trade"}},
      {"ninja", "warehouse", {"shuriken", "substitution", "shadow_strike"}},
      {"nobody", "", {"flame_staff", "burn_detonation", "ice_armor"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Data::starter_signature_cards(c.character, c.route), c.want) << c.character << "/" << c.route;
  }
  EXPECT_EQ(Data::starter_deck("swordsman", "bulwark").back().at("id"), "circular_reversal");
}

TEST(Queries, CardPoolsNarrowedByRoute) {
  Ids assault = Data::card_pool("swordsman", "assault");
  // Asserted before the iterator arithmetic below, which would be invalid on an empty list.
  ASSERT_EQ(assault.size(), 27u);
  const Value* route = Data::SWORDSMAN_ARCHETYPES().find("assault");
  ASSERT_NE(route, nullptr);
  // The 27 cards are the 26 that the route lists, in that order, followed by crane_step.
  EXPECT_EQ(Ids(assault.begin(), assault.end() - 1), card_id_list(*route, "cards"));
  EXPECT_EQ(assault.back(), "crane_step");

  // A route that the character does not have leaves the full 85 cards, as for the witch with
  // "assault". An unknown character has no list at all and gives 0.
  const struct {
    const char* character;
    const char* route;
    size_t size;
  } sizes[] = {
      {"swordsman", "bulwark", 27},
      {"swordsman", "vigil", 28},
      {"merchant", "warehouse", 34},
      {"merchant", "cashflow", 34},
      {"merchant", "credit", 23},
      {"witch", "assault", 85},
      {"witch", "", 85},
      {"ninja", "", 85},
      {"merchant", "", 85},
      {"swordsman", "no_route", 85},
      {"nobody", "", 0},
  };
  for (const auto& c : sizes) {
    EXPECT_EQ(Data::card_pool(c.character, c.route).size(), c.size) << c.character << "/" << c.route;
  }
  EXPECT_EQ(Data::card_pool("witch"), Data::character_cards("witch"));
  // Lists are new: changing one leaves the next call alone.
  assault.clear();
  EXPECT_EQ(Data::card_pool("swordsman", "assault").size(), 27u);
}

TEST(Queries, OwnersBuffsAndRoutesOfBuffs) {
  // Neutral cards have no owner. An unknown id gives the same empty string, so the result cannot
  // tell the two apart.
  EXPECT_EQ(Data::card_owner("strike"), "");
  EXPECT_EQ(Data::card_owner("defend"), "");
  EXPECT_EQ(Data::card_owner("ice_armor"), "witch");
  EXPECT_EQ(Data::card_owner("swordsman_oath_of_blade"), "swordsman");
  EXPECT_EQ(Data::card_owner("no_such_card"), "");

  // The talent is looked up within the given character: priest_morning_bell means "balance" for
  // the priest and nothing for the swordsman. An empty talent and a character without routes give
  // an empty string too.
  const struct {
    const char* character;
    const char* talent;
    const char* route;
  } routes[] = {
      {"priest", "priest_morning_bell", "balance"},
      {"priest", "priest_undying_hymn", "balance"},
      {"priest", "", ""},
      {"priest", "priest_healing_echo", "sanctuary"},
      {"priest", "priest_saints_last_words", "martyr"},
      {"priest", "priest_dawn_codex", "resonance"},
      {"swordsman", "priest_morning_bell", ""},
      {"swordsman", "swordsman_fearless", "bulwark"},
      {"swordsman", "swordsman_first_mark", "vigil"},
      {"merchant", "merchant_risk_hedge", "credit"},
      {"merchant", "", ""},
      {"witch", "witch_toad_pact", ""},
      {"nobody", "x", ""},
  };
  for (const auto& c : routes) {
    EXPECT_EQ(Data::archetype_for_talent(c.character, c.talent), c.route) << c.character << "/" << c.talent;
  }

  EXPECT_EQ(Data::character_buff_ids("priest").size(), 15u);
  EXPECT_EQ(Data::character_buff("priest", "priest_holy_water_guard")["name"], "圣水护体");
  // A buff that exists but belongs to someone else is treated like an unknown one and gives an
  // empty object.
  EXPECT_EQ(Data::character_buff("priest", "witch_toad_pact"), Value::object());
  EXPECT_EQ(Data::character_buff("priest", ""), Value::object());
  EXPECT_EQ(Data::character_talent("witch", "witch_toad_pact"),
            Data::character_buff("witch", "witch_toad_pact"));
  EXPECT_TRUE(Data::character_buffs("nobody").empty());
  // The table's own rows, not copies.
  EXPECT_EQ(&Data::character_buffs("ninja").front().get(), &Data::CHARACTER_BUFFS().find("ninja")->at(0));
}

TEST(Queries, WitchRarePoolStartsWithItsFixedList) {
  const Ids pool = Data::rare_card_pool("witch");
  const Ids& fixed = fixed_rare_cards("witch");
  ASSERT_EQ(fixed.size(), 17u);
  // Asserted so that begin() + 17 below stays inside the pool.
  ASSERT_GE(pool.size(), fixed.size());
  EXPECT_EQ(Ids(pool.begin(), pool.begin() + 17), fixed);
  EXPECT_TRUE(Data::rare_card_pool("nobody").empty());
}

// A small catalogue with one expansion character, to reach every narrowing rule.
class FixtureQueries : public ::testing::Test {
 protected:
  // Fills the sources by hand, without reading content files, and builds the catalogue last, once
  // all the tables and both route functions are set.
  void SetUp() override {
    CatalogueSources s;
    // The priest rows differ in what can keep them in a route: p_heal and p_pain have route tags,
    // p_plain and p_start only appear as starters, and p_rare has nothing but its rarity.
    s.base_cards_by_owner = {{"neutral", {{"strike", {{"name", "挥斩"}, {"rarity", "基础"}}}}},
                             {"priest",
                              {{"p_heal", {{"rarity", "稀有"}, {"route_tags", {"sanctuary"}}}},
                               {"p_pain", {{"rarity", "罕见"}, {"route_tags", {"martyr", "balance"}}}},
                               {"p_plain", {{"rarity", "普通"}}},
                               {"p_start", {{"rarity", "普通"}}},
                               {"p_rare", {{"rarity", "稀有"}}}}}};
    s.base_character_cards = {{"priest", {"p_heal", "p_pain", "p_plain", "p_start", "p_rare"}}};
    // The witch has starters but no cards here, because she serves as the fallback for characters
    // without a row.
    s.base_character_starter_cards = {{"witch", {"w1", "w2", "w3"}},
                                      {"priest", {"p_start", "p_plain", "p_heal"}}};
    // "sanctuary" lists p_heal twice to test for repeats, and p_rare without a matching tag.
    // "empty" names only an id that is not in the priest's list, so narrowing by it keeps nothing.
    s.priest_archetypes = {
        {"sanctuary",
         {{"starter", {"p_start", "p_plain", "p_heal"}}, {"cards", {"p_heal", "p_rare", "p_heal"}}}},
        {"martyr", {{"starter", {"p_pain"}}, {"cards", {"p_pain"}}}},
        {"empty", {{"starter", {"not_listed"}}, {"cards", Value::array()}}}};
    s.expansion_character_ids = {"musketeer"};
    s.expansion_characters.put("musketeer", {{"name", "火枪手"}});
    s.expansion_talents.put("musketeer", {{{"id", "musketeer_a"}, {"route_id", "powder"}}});
    // One card of the route "powder", one of another route and one shared, so a route filter has
    // something to keep and something to drop.
    s.expansion_cards.put("musketeer_001", {{"rarity", "稀有"}, {"route_id", "powder"}});
    s.expansion_cards.put("musketeer_002", {{"rarity", "普通"}, {"route_id", "aim"}});
    s.expansion_cards.put("musketeer_003", {{"rarity", "罕见"}, {"shared", true}});
    s.expansion_character_cards.put("musketeer", {"musketeer_001", "musketeer_002", "musketeer_003"});
    s.expansion_character_starter_cards.put("musketeer", {"musketeer_002", "musketeer_002", "musketeer_003"});
    s.route_for_talent = [](std::string_view c, std::string_view t) -> std::string {
      return c == "musketeer" && t == "musketeer_a" ? "powder" : "";
    };
    // Routes other than "powder", the empty one included, get the default three. Characters this
    // function does not know get an empty list.
    s.starter_cards_for_route = [](std::string_view c, std::string_view r) -> Ids {
      if (c != "musketeer") return {};
      return r == "powder" ? Ids{"musketeer_001", "musketeer_001", "musketeer_003"}
                           : Ids{"musketeer_002", "musketeer_002", "musketeer_003"};
    };
    cat = build_catalogue(s);
  }
  // GoogleTest makes a new fixture object for each test, so no test sees changes made by another.
  Catalogue cat;
};

// Base rows keep the order of the sources, owner by owner, and the expansion follows. The witch
// shows up only among the starters, as no card list was given for her.
TEST_F(FixtureQueries, BuildKeepsBaseKeysFirstThenExpansion) {
  EXPECT_EQ(cat.cards.ids(), (Ids{"strike", "p_heal", "p_pain", "p_plain", "p_start", "p_rare",
                                  "musketeer_001", "musketeer_002", "musketeer_003"}));
  EXPECT_EQ(cat.character_cards.ids(), (Ids{"priest", "musketeer"}));
  EXPECT_EQ(cat.character_starter_cards.ids(), (Ids{"witch", "priest", "musketeer"}));
}

// For "sanctuary", p_heal stays by its tag and p_plain and p_start as starters, in the order of
// the card list. p_rare is dropped although the route lists it under "cards". With no match a base
// character gets everything back, an expansion character just its shared cards.
TEST_F(FixtureQueries, NarrowingRules) {
  const struct {
    const char* character;
    const char* route;
    Ids want;
  } cases[] = {
      // priest: starter cards and route tags, in list order
      {"priest", "sanctuary", {"p_heal", "p_plain", "p_start"}},
      {"priest", "martyr", {"p_pain"}},
      {"priest", "empty", {"p_heal", "p_pain", "p_plain", "p_start", "p_rare"}},  // nothing kept: all
      {"priest", "", {"p_heal", "p_pain", "p_plain", "p_start", "p_rare"}},
      // expansion: shared cards and the route's own
      {"musketeer", "powder", {"musketeer_001", "musketeer_003"}},
      {"musketeer", "not_a_route", {"musketeer_003"}},
      {"musketeer", "", {"musketeer_001", "musketeer_002", "musketeer_003"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(character_cards(cat, c.character, c.route), c.want) << c.character << "/" << c.route;
  }
}

TEST_F(FixtureQueries, RarePoolsSeedThenWalkWithoutRepeats) {
  // p_rare is in the result although the narrowed pool above lacks it, because the route's own
  // "cards" list comes first. p_heal, listed twice there and present in the pool, appears once.
  EXPECT_EQ(rare_card_pool(cat, "priest", "sanctuary"), (Ids{"p_heal", "p_rare"}));
  // Without a route the fixed list comes first (here its ids lack rows, and stay), then the pool's rares.
  const Ids plain = rare_card_pool(cat, "priest");
  EXPECT_EQ(Ids(plain.begin(), plain.begin() + 8), fixed_rare_cards("priest"));
  // Both rarity labels of the priest rows, 稀有 and 罕见, count as rare; p_plain and p_start are left
  // out.
  EXPECT_EQ(Ids(plain.begin() + 8, plain.end()), (Ids{"p_heal", "p_pain", "p_rare"}));
  EXPECT_EQ(rare_card_pool(cat, "musketeer", "powder"), (Ids{"musketeer_001", "musketeer_003"}));
}

TEST_F(FixtureQueries, ExpansionCharactersGoThroughTheirOwnTables) {
  // Signature lists keep their repeats, unlike the rare pools: musketeer_001 is meant to be in the
  // deck twice.
  EXPECT_EQ(starter_signature_cards(cat, "musketeer", "powder"),
            (Ids{"musketeer_001", "musketeer_001", "musketeer_003"}));
  EXPECT_EQ(starter_signature_cards(cat, "musketeer", ""),
            (Ids{"musketeer_002", "musketeer_002", "musketeer_003"}));
  EXPECT_EQ(archetype_for_talent(cat, "musketeer", "musketeer_a"), "powder");
  // An empty talent gives no route for an expansion character, the same as for a base one.
  EXPECT_EQ(archetype_for_talent(cat, "musketeer", ""), "");
  EXPECT_EQ(card_owner(cat, "musketeer_002"), "musketeer");
  EXPECT_EQ(starter_signature_cards(cat, "ninja"),
            (Ids{"w1", "w2", "w3"}));  // no row of its own: the witch's
}

}  // namespace
}  // namespace qv
