// The 510 generated cards, their upgrades and the card registries.

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expansion/new_character_data.h"

namespace qv {
namespace {

using Ids = std::vector<std::string>;
// The order matters as well as the names: it is compared with the ids of CHARACTER_CARDS, which in
// turn follow the row order of the card table. Six characters with 85 cards each make the 510
// rows.
const Ids SIX = {"musketeer", "clockmaker", "chessmaster", "tomb_raider", "astrologer", "musician"};

// Returns a reference to the table's row to spare a copy. For an unknown id it refers to a static
// empty Value, which stays alive after the return where a local one would not.
const Value& card(const std::string& id) {
  static const Value none;
  const Value* row = NewCharacterData::CARDS().find(id);
  return row ? *row : none;
}

// Keeps the object's own key order instead of sorting, since the row checks compare keys by
// position.
Ids keys_of(const Value& object) {
  Ids out;
  for (const auto& [k, v] : object.items()) out.push_back(k);
  return out;
}

TEST(CardGenerator, RegistriesInCharacterAndNumberOrder) {
  const auto& cards = NewCharacterData::CARDS();
  // This has to stop the test on failure, because the lines below index rows by number and would
  // run past the end of a shorter table.
  ASSERT_EQ(cards.size(), 510u);
  EXPECT_EQ(cards.rows().front().first, "musketeer_001");
  // Row 85 counted from zero is the 86th: musketeer fills rows 0 to 84, so clockmaker starts here.
  EXPECT_EQ(cards.rows()[85].first, "clockmaker_001");
  EXPECT_EQ(cards.rows().back().first, "musician_085");
  EXPECT_EQ(NewCharacterData::CHARACTER_CARDS().ids(), SIX);
  // Runs on across characters without a reset, so the lists laid end to end must equal the table's
  // row order. After musketeer it stands at 85, and clockmaker's first id is compared with row 85.
  size_t at = 0;
  for (const auto& [character, ids] : NewCharacterData::CHARACTER_CARDS()) {
    ASSERT_EQ(ids.size(), 85u);
    for (const Value& id : ids) EXPECT_EQ(id, cards.rows()[at++].first);
  }
  EXPECT_EQ(*NewCharacterData::CHARACTER_CARDS().find("astrologer")->begin(), "astrologer_001");
  // The starter tables, from the numbers as written.
  EXPECT_EQ(*NewCharacterData::CHARACTER_STARTER_CARDS().find("musketeer"),
            (Value{"musketeer_003", "musketeer_002", "musketeer_077"}));
  EXPECT_EQ(*NewCharacterData::STARTER_CARDS_BY_ROUTE().find("chessmaster"),
            Value::parse(R"({"formation": ["chessmaster_001", "chessmaster_004", "chessmaster_083"],
                "gambit": ["chessmaster_078", "chessmaster_027", "chessmaster_077"],
                "checkmate": ["chessmaster_051", "chessmaster_052", "chessmaster_053"]})"));
  for (const std::string& c : SIX) {
    const Value& own = *NewCharacterData::CHARACTER_CARDS().find(c);
    const Value& first = *NewCharacterData::CHARACTER_STARTER_CARDS().find(c);
    // The default starter deck is the list of the character's first route, so reordering the
    // routes would change the default. For musketeer that route is sniper.
    EXPECT_EQ(first, NewCharacterData::STARTER_CARDS_BY_ROUTE().find(c)->front()) << c;
    // Each route needs three cards, and each of them must be in the character's own list, so a
    // starter deck cannot name an id that does not exist or that belongs to another character.
    for (const auto& [route, ids] : NewCharacterData::STARTER_CARDS_BY_ROUTE().find(c)->items()) {
      ASSERT_EQ(ids.size(), 3u);
      for (const Value& id : ids)
        EXPECT_NE(std::find(own.begin(), own.end(), id), own.end()) << c << " " << id;
    }
  }
}

TEST(CardGenerator, FiguresOverAllRows) {
  std::map<std::string, int> types, rarities;
  std::map<int64_t, int> costs;
  std::set<std::string> effect_keys;
  // Keys that identify or describe a card. Whatever a row holds beyond these is collected as an
  // effect key and compared with the full list at the end of the test, so a new descriptive field
  // has to be added here or it counts as an effect.
  const std::set<std::string> identity = {"name",     "rarity",     "archetype", "archetype_id",
                                          "route_id", "route_tags", "shared",    "character_resource",
                                          "type",     "cost",       "desc",      "upgrade"};
  // The effects an upgrade may raise. Keys such as cost, hits and clock_shift are left out, so an
  // upgrade that touches one of them fails.
  const std::set<std::string> bump_keys = {"damage",
                                           "block",
                                           "burn",
                                           "precision_damage",
                                           "clock_bonus_damage",
                                           "clock_bonus_block",
                                           "promotion_damage",
                                           "dark_bonus_damage",
                                           "dark_bonus_block",
                                           "powder_fuse",
                                           "resource_gain",
                                           "spend_resource_max",
                                           "reload_shells",
                                           "explore_treasure",
                                           "schedule_effect",
                                           "phase_bonus"};
  int empty_upgrades = 0;
  for (const auto& [id, row] : NewCharacterData::CARDS()) {
    SCOPED_TRACE(id);
    // Cuts the underscore and three digits from the end: "tomb_raider_084" gives "tomb_raider".
    // Splitting at the first underscore would give "tomb".
    const std::string character = id.substr(0, id.size() - 4);
    types[get_string(row, "type")]++;
    rarities[get_string(row, "rarity")]++;
    costs[get_int(row, "cost")]++;
    const Ids keys = keys_of(row);
    // Needs a row with at least ten keys, which the ten fixed leading fields provide.
    const Ids head(keys.begin(), keys.begin() + 10);
    EXPECT_EQ(head, (Ids{"name", "rarity", "archetype", "archetype_id", "route_id", "route_tags", "shared",
                         "character_resource", "type", "cost"}));
    EXPECT_EQ(keys.back(), "upgrade");
    for (const auto& [k, v] : row.items()) {
      if (!identity.count(k)) effect_keys.insert(k);
    }
    // Present means positive.
    for (const char* k : {"draw", "energy", "vulnerable", "burn"}) {
      // A missing key is fine, but a stored 0 is not: the description builder prints a sentence
      // for a present energy, burn or vulnerable even when it is 0.
      if (row.contains(k)) {
        EXPECT_GT(get_int(row, k), 0) << k;
      }
    }
    // Every resource the row names is its character's.
    const Value& configs = *NewCharacterData::RESOURCE_CONFIGS().find(character);
    std::set<std::string> named = {get_string(row, "character_resource")};
    for (const char* k : {"resource_cost", "resource_gain", "damage_per_resource"}) {
      // A missing key reads as an empty dictionary, so the loop simply does not run. The result is
      // held in a local because items() refers to the object it walks, which must outlive the
      // loop.
      const Value amounts = get_dict(row, k);
      for (const auto& [res, amount] : amounts.items()) {
        named.insert(res);
        EXPECT_GT(get_int(amounts, res), 0);
      }
    }
    // Unlike the maps above, this needs the presence check: a missing key would read as "", and
    // the empty name would then be looked up as a resource.
    if (row.contains("spend_resource")) named.insert(get_string(row, "spend_resource"));
    if (row.contains("resource_convert")) {
      named.insert(get_string(row["resource_convert"], "from"));
      named.insert(get_string(row["resource_convert"], "to"));
    }
    for (const std::string& res : named) EXPECT_TRUE(configs.contains(res)) << res;
    // The upgrade: bumped keys plus the new text; never the cost, never a new key.
    const Value& upgrade = row["upgrade"];
    ASSERT_TRUE(upgrade.is_object());
    // An empty upgrade is allowed and counted. One that changes something must bring its own text,
    // and that text must differ from the row's, otherwise the card would show the old numbers.
    if (upgrade.empty()) {
      ++empty_upgrades;
    } else {
      EXPECT_TRUE(upgrade.contains("desc"));
      EXPECT_NE(upgrade["desc"], row["desc"]);
    }
    for (const auto& [k, v] : upgrade.items()) {
      EXPECT_TRUE(k == "desc" || bump_keys.count(k)) << k;
      // Laid over the row, a key that the row lacks would add a new effect instead of raising an
      // existing one.
      EXPECT_TRUE(row.contains(k)) << k;
    }
    // A percent sign in the finished text is what an unfilled format placeholder would leave
    // behind. With an empty upgrade the second string is "" and passes.
    for (const std::string& text : {get_string(row, "desc"), get_string(upgrade, "desc")}) {
      EXPECT_EQ(text.find('%'), std::string::npos) << text;
    }
    EXPECT_FALSE(get_string(row, "desc").empty());
  }
  // Each of the three tallies adds up to 510, for example 201 + 115 + 194, so moving a card
  // between groups shows up as one count falling and another rising. Deliberate changes to the
  // card data must update these figures.
  EXPECT_EQ(types, (std::map<std::string, int>{{"攻击", 201}, {"防御", 115}, {"技能", 194}}));
  EXPECT_EQ(rarities, (std::map<std::string, int>{{"普通", 294}, {"稀有", 114}, {"罕见", 102}}));
  EXPECT_EQ(costs, (std::map<int64_t, int>{{0, 53}, {1, 383}, {2, 72}, {3, 2}}));
  EXPECT_EQ(empty_upgrades, 83);
  // Effects that the generated rows use. The description builder also handles keys that no row
  // carries, such as block_per_resource, spend_all_resource and explore, so this list is narrower
  // than what it understands.
  const std::set<std::string> allowed = {"damage",
                                         "hits",
                                         "block",
                                         "heal",
                                         "draw",
                                         "energy",
                                         "vulnerable",
                                         "burn",
                                         "ignore_block",
                                         "all_enemies",
                                         "retain",
                                         "exhaust",
                                         "resource_cost",
                                         "resource_gain",
                                         "spend_resource",
                                         "spend_resource_max",
                                         "damage_per_resource_spent",
                                         "hits_per_resource_spent",
                                         "block_per_resource_spent",
                                         "draw_per_resource_spent",
                                         "heal_per_resource_spent",
                                         "energy_if_resource_spent",
                                         "damage_per_resource",
                                         "resource_scaling_cap",
                                         "resource_convert",
                                         "firearm_shot",
                                         "precision_threshold",
                                         "precision_damage",
                                         "reload_shells",
                                         "powder_round",
                                         "powder_fuse",
                                         "clock_target",
                                         "clock_bonus_damage",
                                         "clock_bonus_block",
                                         "clock_shift",
                                         "chime_now",
                                         "schedule_effect",
                                         "accelerate_schedule",
                                         "formation_block_per_pawn",
                                         "promote_pawns",
                                         "promotion_damage",
                                         "chess_check",
                                         "chess_check_on_intent",
                                         "chess_fallback_pawn",
                                         "explore_mode",
                                         "explore_treasure",
                                         "extinguish_torch",
                                         "relight_torch",
                                         "dark_bonus_damage",
                                         "dark_bonus_block",
                                         "dark_bonus_draw",
                                         "astrology_aspect",
                                         "phase_bonus",
                                         "astrology_shift",
                                         "astrology_set_phase",
                                         "astrology_lock",
                                         "astrology_forecast",
                                         "music_note",
                                         "music_repeat_last",
                                         "music_wild",
                                         "music_rest",
                                         "music_double_note"};
  // Guards the list itself: a std::set silently drops a repeated literal, so a duplicate would
  // leave fewer than 62 entries.
  ASSERT_EQ(allowed.size(), 62u);
  // Equality works both ways: an unlisted effect in a row fails, and so does a listed effect that
  // no row uses any more.
  EXPECT_EQ(effect_keys, allowed);
}

TEST(CardGenerator, RarityAndRouteFieldsByPosition) {
  for (const std::string& c : SIX) {
    // Numbers 015 and 016 lie on either side of a rarity change, as do 079 and 080 among the later
    // cards, so a boundary that is off by one fails here.
    EXPECT_EQ(card(c + "_015")["rarity"], "普通") << c;
    EXPECT_EQ(card(c + "_016")["rarity"], "稀有") << c;
    EXPECT_EQ(card(c + "_021")["rarity"], "罕见") << c;
    EXPECT_EQ(card(c + "_079")["rarity"], "普通") << c;
    EXPECT_EQ(card(c + "_080")["rarity"], "稀有") << c;
    EXPECT_EQ(card(c + "_084")["rarity"], "罕见") << c;
    // The last ten cards take the routes in turn instead of in blocks. With the count starting at
    // 76, card 84 gives (84 - 76) % 3 = 2, the third route, which card 051 also belongs to; card
    // 85 gives 0, the first route, like card 001.
    EXPECT_EQ(card(c + "_085")["route_id"], card(c + "_001")["route_id"]) << c;
    EXPECT_EQ(card(c + "_084")["route_id"], card(c + "_051")["route_id"]) << c;
  }
  const char* routes[] = {"sunmoon", "constellation", "prophecy"};
  for (int n = 76; n <= 85; ++n) {
    // The single leading zero works because n stays between 76 and 85; ids need three digits.
    const Value& row = card("astrologer_0" + std::to_string(n));
    // Gives sunmoon for 76, constellation for 77, prophecy for 78 and sunmoon again for 79.
    EXPECT_EQ(row["route_id"], routes[(n - 76) % 3]) << n;
    EXPECT_EQ(row["archetype_id"], row["route_id"]) << n;
    // A shared card has one home route in route_id but carries the tags of all three. Code that
    // asks whether a card fits a route gets different answers from the two fields.
    EXPECT_EQ(row["route_tags"], (Value{"sunmoon", "constellation", "prophecy"})) << n;
    EXPECT_EQ(row["shared"], true) << n;
  }
  EXPECT_EQ(card("musician_026")["archetype"], "清商回响");
  // A card that is not shared is tagged with its own route alone.
  EXPECT_EQ(card("musician_026")["route_tags"], (Value{"echo"}));
  EXPECT_EQ(card("musician_026")["character_resource"], "echo");
  EXPECT_EQ(card("musician_026")["shared"], false);
  // A route card of route chime carries the route's resource, which happens to share the id.
  EXPECT_EQ(card("clockmaker_001")["character_resource"], "chime");
  EXPECT_EQ(card("tomb_raider_077")["character_resource"], "curse");
}

TEST(CardGenerator, GoldenRows) {
  const struct {
    const char* id;
    const char* row;
  } cases[] = {
      {"musketeer_001",
       R"({"name": "冷枪", "rarity": "普通", "archetype": "鹰眼狙击", "archetype_id": "sniper",
           "route_id": "sniper", "route_tags": ["sniper"], "shared": false, "character_resource": "aim",
           "type": "攻击", "cost": 1, "damage": 5, "firearm_shot": true, "resource_cost": {"bullet": 1},
           "resource_gain": {"aim": 1},
           "desc": "消耗 1 发弹药。获得 1 枚弹壳。造成 5 点伤害。获得 1 层瞄准。",
           "upgrade": {"damage": 8, "resource_gain": {"aim": 2},
                       "desc": "消耗 1 发弹药。获得 1 枚弹壳。造成 8 点伤害。获得 2 层瞄准。"}})"},
      {"clockmaker_076",
       R"({"name": "临时调律", "rarity": "普通", "archetype": "正点鸣钟", "archetype_id": "chime",
           "route_id": "chime", "route_tags": ["chime", "workshop", "paradox"], "shared": true,
           "character_resource": "chime", "type": "技能", "cost": 0, "clock_shift": 1,
           "desc": "将指针前拨 1 格。", "upgrade": {}})"},
      {"clockmaker_029",
       R"({"name": "铜齿运转", "rarity": "普通", "archetype": "发条工坊", "archetype_id": "workshop",
           "route_id": "workshop", "route_tags": ["workshop"], "shared": false, "character_resource": "gear",
           "type": "技能", "cost": 1, "clock_shift": 3, "desc": "将指针前拨 3 格。", "upgrade": {}})"},
      {"musketeer_053",
       R"({"name": "火绳", "rarity": "普通", "archetype": "黑火爆破", "archetype_id": "blackpowder",
           "route_id": "blackpowder", "route_tags": ["blackpowder"], "shared": false,
           "character_resource": "powder", "type": "防御", "cost": 1, "block": 5,
           "resource_gain": {"powder": 1}, "desc": "获得 5 点格挡。获得 1 层火药。",
           "upgrade": {"block": 8, "resource_gain": {"powder": 2}, "desc": "获得 8 点格挡。获得 2 层火药。"}})"},
  };
  // Compares whole rows, so a stray or missing field fails too. In musketeer_001 the upgrade
  // raises damage from 5 to 8 and the aim gained from 1 to 2, while the bullet cost stays out of
  // it. Both clockmaker rows have clock_shift as their sole effect, which upgrades do not raise,
  // so their upgrade is empty.
  for (const auto& c : cases) EXPECT_EQ(card(c.id), Value::parse(c.row)) << c.id;

  const Value& c85 = card("clockmaker_085");
  EXPECT_EQ(c85["route_id"], "chime");
  EXPECT_EQ(c85["rarity"], "罕见");
  // No upgrade is stored as an empty object, not as null or a missing key, so code can walk it or
  // lay it over the row without a special case.
  EXPECT_EQ(c85["upgrade"], Value::object());

  const Value& m5 = card("musketeer_005");
  // The flag is stored even when it is false, so code has to read its value; testing whether the
  // key exists would treat this card as ignoring block.
  EXPECT_EQ(m5["ignore_block"], false);
  EXPECT_EQ(m5["damage"], 10);
  EXPECT_EQ(m5["upgrade"]["damage"], 13);
  EXPECT_EQ(m5["upgrade"]["spend_resource_max"], 3);
  for (const char* id : {"musketeer_010", "musketeer_015"}) EXPECT_EQ(card(id)["ignore_block"], false) << id;

  EXPECT_EQ(card("clockmaker_005")["cost"], 2);
  EXPECT_EQ(card("clockmaker_005")["upgrade"]["damage"], 15);

  // The upgraded text is built from the raised number: it names 2 treasures, matching
  // explore_treasure in the same upgrade.
  EXPECT_EQ(card("tomb_raider_076")["upgrade"], Value::parse(R"({"explore_treasure": 2,
                "desc": "谨慎探索：消耗 1 点火把，获得 2 件墓藏；无火把时不执行。"})"));
  EXPECT_EQ(card("chessmaster_029")["vulnerable"], 1);
  EXPECT_EQ(card("astrologer_069")["energy"], 2);
  EXPECT_EQ(card("musician_045")["exhaust"], true);
  // Maps come whole in an upgrade, with every entry bumped.
  EXPECT_EQ(card("clockmaker_053")["upgrade"]["schedule_effect"], (Value{{"turns", 2}, {"damage", 10}}));
  // A key in an overlay replaces the whole value under it, so the upgrade has to repeat turns next
  // to draw and block. A map with just the raised entries would lose the delay once merged.
  EXPECT_EQ(card("clockmaker_054")["upgrade"]["schedule_effect"],
            (Value{{"turns", 2}, {"draw", 2}, {"block", 7}}));
  EXPECT_EQ(card("astrologer_085")["upgrade"]["phase_bonus"], (Value{{"damage", 9}, {"draw", 2}}));
}

TEST(CardGenerator, BuildingAgainGivesTheSameTable) {
  // Builds a second, separate table and compares rows in order. The result must not depend on how
  // often the builder has run, so a counter or cache left over from the first build would show up
  // here.
  const Table<Value> again = NewCharacterData::_build_cards();
  EXPECT_EQ(again.rows(), NewCharacterData::CARDS().rows());
}

TEST(RouteQueries, StarterCardsForARoute) {
  // Expected both when no route is given and when the route is not one of the character's own.
  // Asking for sniper gives the same cards because it is musketeer's first route.
  const Ids musketeer_default = {"musketeer_003", "musketeer_002", "musketeer_077"};
  const struct {
    const char* character;
    const char* route;
    Ids want;
  } cases[] = {
      {"musketeer", "", musketeer_default},
      {"musketeer", "chime", musketeer_default},  // another character's route
      {"musketeer", "sniper", musketeer_default},
      {"musketeer", "blackpowder", {"musketeer_051", "musketeer_052", "musketeer_077"}},
      {"astrologer", "prophecy", {"astrologer_053", "astrologer_055", "astrologer_078"}},
      {"musician", "echo", {"musician_026", "musician_028", "musician_027"}},
      {"witch", "", {}},
      {"witch", "sniper", {}},
      {"", "", {}},
  };
  for (const auto& c : cases) {
    // The character is decisive: an unknown or empty one gives an empty list even with a route
    // that exists elsewhere, as "witch" with "sniper" shows, while a known character with an
    // unknown route still gets its default deck.
    EXPECT_EQ(NewCharacterData::starter_cards_for_route(c.character, c.route), c.want)
        << c.character << "/" << c.route;
  }
}

}  // namespace
}  // namespace qv
