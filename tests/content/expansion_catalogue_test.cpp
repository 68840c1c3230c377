// The expansion tables inside the live catalogue: the merge, the queries and the card text hook.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/card_entry.h"
#include "content/catalogue.h"
#include "content/game_data.h"
#include "expansion/new_character_data.h"

namespace qv {
namespace {

using Ids = std::vector<std::string>;

// Compares key order first and row contents second, so a table that holds the right rows in the
// wrong order still fails.
TEST(ExpansionInCatalogue, MergedAfterTheBaseRows) {
  const Ids base = {"witch", "priest", "ninja", "merchant", "swordsman"};
  Ids all = base;
  all.insert(all.end(), NewCharacterData::CHARACTER_IDS().begin(), NewCharacterData::CHARACTER_IDS().end());
  for (const Table<Value>* t : {&Data::CHARACTERS(), &Data::CHARACTER_BUFFS(), &Data::CHARACTER_CARDS(),
                                &Data::CHARACTER_STARTER_CARDS()}) {
    EXPECT_EQ(t->ids(), all);
  }
  // Each merged row must equal its generated source row. The talents of the expansion land in
  // CHARACTER_BUFFS, next to the buffs of the base characters.
  for (const std::string& c : NewCharacterData::CHARACTER_IDS()) {
    EXPECT_EQ(*Data::CHARACTERS().find(c), *NewCharacterData::CHARACTERS().find(c)) << c;
    EXPECT_EQ(*Data::CHARACTER_BUFFS().find(c), *NewCharacterData::TALENTS().find(c)) << c;
    EXPECT_EQ(*Data::CHARACTER_CARDS().find(c), *NewCharacterData::CHARACTER_CARDS().find(c)) << c;
    EXPECT_EQ(*Data::CHARACTER_STARTER_CARDS().find(c), *NewCharacterData::CHARACTER_STARTER_CARDS().find(c))
        << c;
  }
  // 15 buffs for each of 11 characters make 165; five of those characters are base ones, which
  // leaves six from the expansion.
  size_t buffs = 0;
  for (const auto& [c, list] : Data::CHARACTER_BUFFS()) {
    EXPECT_EQ(list.size(), 15u) << c;
    buffs += list.size();
  }
  EXPECT_EQ(buffs, 165u);

  // The expansion rows come after every base row, in their own order, and the rework pass leaves them
  // as they were generated.
  const auto& rows = Data::CARDS().rows();
  // The base count is computed from the sources, so new base cards do not break the test. The
  // expansion's share is fixed: six characters with 85 cards each give 510.
  const size_t base_rows = base_cards(default_catalogue_sources()).size();
  ASSERT_EQ(rows.size(), base_rows + 510);
  EXPECT_EQ(rows[base_rows].first, "musketeer_001");
  EXPECT_EQ(rows.back().first, "musician_085");
  // The id check is an ASSERT because one shifted row would make all the later comparisons fail as
  // well.
  for (size_t i = 0; i < 510; ++i) {
    const auto& [id, row] = NewCharacterData::CARDS().rows()[i];
    ASSERT_EQ(rows[base_rows + i].first, id);
    EXPECT_EQ(rows[base_rows + i].second, row) << id;
  }
  // Runs over base and expansion characters alike: a starter card has to be in its character's own
  // card list too.
  for (const auto& [c, list] : Data::CHARACTER_CARDS()) {
    for (const Value& id : *Data::CHARACTER_STARTER_CARDS().find(c)) {
      EXPECT_NE(std::find(list.begin(), list.end(), id), list.end()) << c << " " << id;
    }
  }
}

// Checks pool sizes for all expansion characters. A route pool of 35 holds the 10 shared cards and
// 25 of the route's own.
TEST(ExpansionInCatalogue, PoolsByRoute) {
  for (const std::string& c : NewCharacterData::CHARACTER_IDS()) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Data::character_cards(c).size(), 85u);
    // With no route given there is nothing to narrow by, so the pool is the whole card list in the
    // same order.
    EXPECT_EQ(Data::card_pool(c), Data::character_cards(c));
    EXPECT_EQ(Data::rare_card_pool(c).size(), 36u);
    for (const std::string& route : NewCharacterData::route_ids(c)) {
      const Ids pool = Data::character_cards(c, route);
      EXPECT_EQ(pool.size(), 35u) << route;
      EXPECT_EQ(Data::rare_card_pool(c, route).size(), 16u) << route;
      for (const std::string& id : pool) {
        const Value& row = *Data::CARDS().find(id);
        // Size alone would not notice a card of the wrong route, so each member must be shared or
        // carry this route's id.
        EXPECT_TRUE(get_bool(row, "shared") || get_string(row, "route_id") == route) << id;
      }
    }
    // A route of another character narrows to the shared cards.
    const Ids foreign = Data::character_cards(c, c == "musketeer" ? "crescendo" : "sniper");
    // The musketeer is asked with "crescendo" because "sniper" is one of its own routes and would
    // give 35 cards. Unlike a base character, an expansion character does not fall back to its
    // full list here.
    EXPECT_EQ(foreign.size(), 10u);
    for (const std::string& id : foreign) EXPECT_TRUE(get_bool(*Data::CARDS().find(id), "shared")) << id;
  }
  // The rare pool takes both labels.
  const Ids rare = Data::rare_card_pool("musketeer", "sniper");
  EXPECT_NE(std::find(rare.begin(), rare.end(), "musketeer_016"), rare.end());
  EXPECT_NE(std::find(rare.begin(), rare.end(), "musketeer_021"), rare.end());
  EXPECT_NE(std::find(rare.begin(), rare.end(), "musketeer_084"), rare.end());
  EXPECT_EQ(std::find(rare.begin(), rare.end(), "musketeer_079"), rare.end());
  EXPECT_EQ(Data::card_owner("astrologer_085"), "astrologer");
}

// An empty route gives the character's default three cards, which "chime" happens to share, while
// "blackpowder" and the other routes listed here bring their own.
TEST(ExpansionInCatalogue, StarterDecksAndTalentRoutes) {
  const struct {
    const char* character;
    const char* route;
    Ids signature;
  } cases[] = {
      {"musketeer", "", {"musketeer_003", "musketeer_002", "musketeer_077"}},
      {"musketeer", "blackpowder", {"musketeer_051", "musketeer_052", "musketeer_077"}},
      {"musketeer", "chime", {"musketeer_003", "musketeer_002", "musketeer_077"}},
      {"clockmaker", "paradox", {"clockmaker_051", "clockmaker_052", "clockmaker_055"}},
      {"tomb_raider", "curse", {"tomb_raider_026", "tomb_raider_027", "tomb_raider_030"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Data::starter_signature_cards(c.character, c.route), c.signature)
        << c.character << "/" << c.route;
    // Eight cards come before the signature cards, so these sit at indexes 8, 9 and 10 in the
    // order of the list. The size is asserted first because the loop indexes up to 10.
    const std::vector<Value> deck = Data::starter_deck(c.character, c.route);
    ASSERT_EQ(deck.size(), 11u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(deck[8 + i], make_card_entry(c.signature[i]));
  }
  EXPECT_EQ(Data::archetype_for_talent("chessmaster", "chessmaster_one_move"), "checkmate");
  // A talent that belongs to another character yields an empty route, not that character's route.
  EXPECT_EQ(Data::archetype_for_talent("chessmaster", "musketeer_spark"), "");
  EXPECT_EQ(Data::archetype_for_talent("tomb_raider", "tomb_raider_fearless"), "curse");
  EXPECT_EQ(Data::character_buff_ids("musician").size(), 15u);
  EXPECT_EQ(Data::character_buff("musician", "musician_reprise")["route_id"], "echo");
}

// Builds the expected card by hand for all the expansion rows: the upgrade's fields replace those
// of the row, the name gets a plus and the upgrade record itself is removed.
TEST(ExpansionInCatalogue, UpgradedCardsOverlayTheirUpgrade) {
  int only_name = 0;
  for (const auto& [id, row] : NewCharacterData::CARDS()) {
    const Value card = Data::card_value(make_card_entry(id, true));
    Value want = overlay(row, row["upgrade"]);
    // Set after the overlay and from the base row, so the plus is added to the base name whatever
    // the upgrade holds.
    want["name"] = get_string(row, "name") + "+";
    want.erase("upgrade");
    EXPECT_EQ(card, want) << id;
    Value plain = row;
    plain.erase("upgrade");
    // For an empty upgrade the result is checked a second time without overlay: the card must be
    // the plain row with only its name changed. This holds for 83 of the 510 rows.
    if (row["upgrade"].empty()) {
      ++only_name;
      plain["name"] = want["name"];
      EXPECT_EQ(card, plain) << id;
    }
  }
  EXPECT_EQ(only_name, 83);
  // No fallback bump: an empty upgrade keeps the numbers.
  EXPECT_EQ(Data::card_value(make_card_entry("clockmaker_085", true))["draw"], 2);
  EXPECT_EQ(Data::card_value(make_card_entry("clockmaker_076", true))["name"], "临时调律+");
}

// The card text of the shell: a copy of the row, the character by its id prefix, the upgrade copied over.
TEST(ExpansionInCatalogue, CardTextOfAnUpgradedCard) {
  // The copy keeps its "upgrade" record and its name without a plus, so it differs from what
  // card_value returns for an upgraded entry. The text lookup has to cope with this form too.
  const Value& row = *NewCharacterData::CARDS().find("musketeer_001");
  Value copy = row;
  for (const auto& [k, v] : row["upgrade"].items()) copy[k] = v;
  EXPECT_EQ(NewCharacterData::localized_card_description("musketeer", copy, "zh_CN"),
            get_string(row["upgrade"], "desc"));
  EXPECT_EQ(NewCharacterData::localized_card_description("musketeer", copy, "en"),
            "Spend 1 Ammo. Gain 1 Shell. Deal 8 damage. Gain 2 Aim.");
}

}  // namespace
}  // namespace qv
