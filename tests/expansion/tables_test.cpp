// The character, resource, route, name and buff tables of the six expansion characters.

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expansion/new_character_data.h"

namespace qv {
namespace {

using Ids = std::vector<std::string>;
// Code points of a UTF-8 text (the tables hold valid UTF-8 only).
std::vector<char32_t> code_points(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length of the sequence: 0xE7, the first byte of 火, is below 0xF0 and
    // so starts three bytes.
    const size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The shift leaves just the payload bits of the lead byte: mask 0x1F for two bytes, 0x0F for
    // three, 0x07 for four. For 火 (E7 81 AB) this starts with 7.
    char32_t cp = len == 1 ? b : b & (0x3F >> (len - 1));
    // Each following byte adds six bits: 7 becomes 0x1C1 and then 0x706B, which is 火. The second
    // condition keeps a sequence cut off at the end of the text from reading past it.
    for (size_t k = 1; k < len && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Compared as a list with the ids of several tables, so the order counts as well as the members. A
// new character needs the same position in each of those tables.
const Ids SIX = {"musketeer", "clockmaker", "chessmaster", "tomb_raider", "astrologer", "musician"};

// Keeps the order in which the object holds its keys, so comparing the result with a list checks
// the field order and also catches extra fields.
Ids keys_of(const Value& object) {
  Ids out;
  for (const auto& [k, v] : object.items()) out.push_back(k);
  return out;
}

TEST(CharacterTables, SixCharactersInOrderWithEveryPageText) {
  EXPECT_EQ(NewCharacterData::CHARACTER_IDS(), SIX);
  // The 85 are three routes of 25 cards followed by 10 shared ones.
  EXPECT_EQ(NewCharacterData::CARD_COUNT_PER_CHARACTER, 85);
  EXPECT_EQ(NewCharacterData::CHARACTERS().ids(), SIX);
  const Ids fields = {"name",
                      "title",
                      "story",
                      "passive_name",
                      "passive_desc",
                      "secondary_passive_name",
                      "secondary_passive_desc"};
  for (const auto& [id, row] : NewCharacterData::CHARACTERS()) {
    EXPECT_EQ(keys_of(row), fields) << id;
    for (const auto& [k, v] : row.items()) EXPECT_FALSE(get_string(row, k).empty()) << id << "." << k;
  }
  const Value& musketeer = *NewCharacterData::CHARACTERS().find("musketeer");
  EXPECT_EQ(musketeer["name"], "火枪手");
  EXPECT_EQ(musketeer["passive_desc"], "每场战斗开始时装填 3 发弹药；弹药为 0 时，回合开始自动装填 1 发。");
  EXPECT_EQ(NewCharacterData::CHARACTERS().find("musician")->at("secondary_passive_desc"),
            "同音乐句分别强化伤害、防守或抽牌；宫羽徵形成渐强，徵羽宫形成渐弱，其余组合触发即兴。");
}

TEST(CharacterTables, EachStoryIsTwoSentencesOf55To60HanCharacters) {
  for (const auto& [id, row] : NewCharacterData::CHARACTERS()) {
    const std::string story = get_string(row, "story");
    size_t han = 0, stops = 0;
    for (char32_t cp : code_points(story)) {
      // This is the block of common Han characters. Punctuation such as 。 (U+3002) lies outside
      // it, so the 55 to 60 count characters alone; the byte length would be about three times as
      // large.
      if (cp >= 0x4E00 && cp <= 0x9FFF) ++han;
      if (cp == U'。') ++stops;
    }
    EXPECT_EQ(stops, 2u) << id;
    EXPECT_GE(han, 55u) << id;
    EXPECT_LE(han, 60u) << id;
    // Positions are in bytes and 。 takes three, so in a story of 180 bytes the last stop must
    // start at 177. Together with the count of two, this leaves no text after the second sentence.
    EXPECT_EQ(story.rfind("。"), story.size() - std::string("。").size()) << id;
  }
}

TEST(CharacterTables, ResourcesCapsAndStartingAmounts) {
  // The inner lists are vectors of pairs, not maps, so that the order of a character's resources
  // is compared too.
  const std::map<std::string, std::vector<std::pair<std::string, int>>> caps = {
      {"musketeer", {{"bullet", 6}, {"aim", 12}, {"shell", 16}, {"powder", 24}}},
      {"clockmaker", {{"time", 11}, {"chime", 12}, {"gear", 12}, {"future", 18}}},
      {"chessmaster", {{"pawn", 8}, {"piece", 8}, {"check", 3}}},
      {"tomb_raider", {{"torch", 8}, {"treasure", 16}, {"curse", 18}, {"dark", 12}}},
      {"astrologer", {{"eclipse", 12}, {"star", 15}, {"prophecy", 12}}},
      {"musician", {{"tempo", 12}, {"echo", 12}, {"song", 12}}},
  };
  EXPECT_EQ(NewCharacterData::RESOURCE_CONFIGS().ids(), SIX);
  size_t total = 0;
  for (const auto& [character, configs] : NewCharacterData::RESOURCE_CONFIGS()) {
    std::vector<std::pair<std::string, int>> got;
    for (const auto& [id, config] : configs.items()) {
      got.emplace_back(id, static_cast<int>(get_int(config, "cap")));
      EXPECT_EQ(keys_of(config), (Ids{"name", "cap"}));
    }
    // The outer map is sorted by name and serves for lookup alone; at throws, and so fails the
    // test, for a character that has no entry in it.
    EXPECT_EQ(got, caps.at(character)) << character;
    total += got.size();
  }
  // 4 + 4 + 3 + 4 + 3 + 3, in the order of SIX.
  EXPECT_EQ(total, 21u);
  EXPECT_EQ(NewCharacterData::RESOURCE_CONFIGS().find("tomb_raider")->at("dark").at("name"), "夜行");

  EXPECT_EQ(NewCharacterData::STARTING_RESOURCES().ids(), SIX);
  // A character that starts with nothing still has a row, an empty object, and the clockmaker's
  // time is listed even though it is 0.
  const std::map<std::string, Value> starts = {
      {"musketeer", {{"bullet", 3}}},  {"clockmaker", {{"time", 0}}},   {"chessmaster", {{"pawn", 1}}},
      {"tomb_raider", {{"torch", 5}}}, {"astrologer", Value::object()}, {"musician", Value::object()},
  };
  for (const auto& [character, start] : NewCharacterData::STARTING_RESOURCES()) {
    EXPECT_EQ(start, starts.at(character)) << character;
  }
}

TEST(CharacterTables, RoutesAndTheirResources) {
  size_t routes = 0;
  for (const std::string& c : SIX) {
    // The three tables run in parallel: the same index means the same route in each. For the
    // clockmaker, index 1 is the route whose resource is gear. Reordering one table alone would
    // pair a route with another route's name or resource.
    const Value& ids = *NewCharacterData::ROUTE_IDS().find(c);
    const Value& names = *NewCharacterData::PATH_NAMES().find(c);
    const Value& resources = *NewCharacterData::PATH_RESOURCES().find(c);
    // The sizes are asserted, not just expected, so a wrong table ends the test before the later
    // checks build on it.
    ASSERT_EQ(ids.size(), 3u) << c;
    ASSERT_EQ(names.size(), 3u) << c;
    ASSERT_EQ(resources.size(), 3u) << c;
    routes += ids.size();
    const Value& configs = *NewCharacterData::RESOURCE_CONFIGS().find(c);
    // A route's resource has to be one that the same character has configured, since that entry is
    // where its cap and name are kept.
    for (const Value& r : resources) EXPECT_TRUE(configs.contains(r.get<std::string>())) << c << " " << r;
    // A set drops repeats, so a size of 3 proves that the character's route ids differ.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u) << c;
  }
  EXPECT_EQ(routes, 18u);
  EXPECT_EQ(*NewCharacterData::ROUTE_IDS().find("musketeer"),
            (Value{"sniper", "suppression", "blackpowder"}));
  EXPECT_EQ(*NewCharacterData::PATH_NAMES().find("astrologer"), (Value{"日月交辉", "群星列宿", "命书预言"}));
  EXPECT_EQ(*NewCharacterData::PATH_RESOURCES().find("clockmaker"), (Value{"chime", "gear", "future"}));
  EXPECT_EQ(*NewCharacterData::ROUTE_IDS().find("musician"), (Value{"crescendo", "echo", "chord"}));
  EXPECT_EQ(*NewCharacterData::PATH_RESOURCES().find("tomb_raider"), (Value{"treasure", "curse", "dark"}));

  EXPECT_EQ(NewCharacterData::route_ids("musician"), (Ids{"crescendo", "echo", "chord"}));
  // An unknown character gives an empty list, not an error. Case and a trailing space count, so
  // "Musician" and "musician " are unknown too.
  for (const char* other : {"priest", "", "Musician", "musician "}) {
    EXPECT_TRUE(NewCharacterData::route_ids(other).empty()) << other;
  }
}

TEST(CharacterTables, CardNamesAreDistinctAcrossAllCharacters) {
  std::set<std::string> seen;
  for (const auto& [character, names] : NewCharacterData::NATURAL_CARD_NAMES()) {
    ASSERT_EQ(names.size(), 85u) << character;
    // insert reports false for a name already present. The set lives outside the loop, so a name
    // used by two characters is caught as well as one repeated within a character.
    for (const Value& n : names)
      EXPECT_TRUE(seen.insert(n.get<std::string>()).second) << character << " " << n;
  }
  // 6 characters with 85 names each.
  EXPECT_EQ(seen.size(), 510u);
  const auto& names = NewCharacterData::NATURAL_CARD_NAMES();
  // The first and last name of every block of the table.
  const struct {
    const char* character;
    // Indexes count from 0: 0-24, 25-49 and 50-74 are the three routes and 75-84 the shared cards.
    // Two swapped names would still be distinct and pass the test above, so these spots tie names
    // to their positions.
    size_t index;
    const char* name;
  } spots[] = {
      {"musketeer", 0, "冷枪"},        {"musketeer", 24, "落幕一枪"},  {"musketeer", 84, "全弹出膛"},
      {"clockmaker", 25, "上紧发条"},  {"clockmaker", 75, "临时调律"}, {"chessmaster", 50, "将军"},
      {"chessmaster", 74, "一锤定音"}, {"tomb_raider", 49, "禁术"},    {"tomb_raider", 84, "平安落地"},
      {"astrologer", 5, "蚀"},         {"astrologer", 74, "命定之日"}, {"musician", 50, "高山流水"},
      {"musician", 84, "落幕"},
  };
  for (const auto& s : spots)
    EXPECT_EQ(names.find(s.character)->at(s.index), s.name) << s.character << s.index;
}

TEST(StartingBuffs, FifteenPerCharacterInTheRoutePattern) {
  std::set<std::string> ids;
  std::map<std::string, int> rarities;
  EXPECT_EQ(NewCharacterData::TALENTS().ids(), SIX);
  for (const auto& [character, talents] : NewCharacterData::TALENTS()) {
    // Three routes of five buffs, stored route after route. Below, i / 5 is the route and i % 5
    // the place within it: buff 7 is place 2 of route 1.
    ASSERT_EQ(talents.size(), 15u) << character;
    const Value& routes = *NewCharacterData::ROUTE_IDS().find(character);
    const Value& route_names = *NewCharacterData::PATH_NAMES().find(character);
    const Value& configs = *NewCharacterData::RESOURCE_CONFIGS().find(character);
    for (size_t i = 0; i < talents.size(); ++i) {
      const Value& t = talents[i];
      const std::string id = get_string(t, "id");
      SCOPED_TRACE(id);
      // The set spans all characters, so an id may not be used twice anywhere in the table.
      EXPECT_TRUE(ids.insert(id).second);
      EXPECT_EQ(id.rfind(character + "_", 0), 0u);
      // npos means that no character outside the list was found; a digit, a capital or a hyphen in
      // an id fails.
      EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos);
      const Ids keys = keys_of(t);
      // The first five keys are common to the rows and come in this order; the effect fields
      // follow them and differ from row to row. Copying five keys relies on the row having at
      // least that many.
      const Ids head(keys.begin(), keys.begin() + 5);
      EXPECT_EQ(head, (Ids{"id", "name", "rarity", "route_id", "desc"}));
      EXPECT_EQ(t["route_id"], routes[i / 5]);
      rarities[get_string(t, "rarity")]++;
      for (const char* map :
           {"expansion_resource_start", "expansion_resource_each_turn", "first_card_resource"}) {
        // A map that the row lacks comes back empty, so the loop below then checks nothing.
        const Value amounts = get_dict(t, map);
        for (const auto& [res, amount] : amounts.items()) {
          EXPECT_TRUE(configs.contains(res)) << map << " " << res;
          // The musketeer's second route, suppression, may grant bullet and no other resource
          // through these three maps.
          if (character == "musketeer" && i / 5 == 1) {
            EXPECT_EQ(res, "bullet");
          }
        }
      }
      switch (i % 5) {
        // The first buff of a route bears the route's own name, then falls through to the checks
        // it shares with places 1 and 2.
        case 0:
          EXPECT_EQ(t["name"], route_names[i / 5]);
          [[fallthrough]];
        case 1:
        case 2:
          EXPECT_FALSE(t.contains("first_card_type"));
          EXPECT_FALSE(t.contains("expansion_resource_each_turn"));
          break;
        case 3:
          EXPECT_EQ(t["rarity"], "稀有");
          // Asserted before front() is called, which needs an element. The grant is one resource,
          // one unit a turn.
          ASSERT_EQ(get_dict(t, "expansion_resource_each_turn").size(), 1u);
          EXPECT_EQ(get_dict(t, "expansion_resource_each_turn").front(), 1);
          break;
        case 4:
          EXPECT_EQ(t["rarity"], "传说");
          EXPECT_TRUE(t.contains("first_card_type"));
          break;
      }
    }
  }
  EXPECT_EQ(ids.size(), 90u);
  // The sum is 90. Place 4 accounts for the 18 传说 and place 3 for 18 of the 稀有, which leaves 8 稀有
  // and the 46 普通 for the 54 buffs at places 0 to 2.
  EXPECT_EQ(rarities, (std::map<std::string, int>{{"普通", 46}, {"稀有", 26}, {"传说", 18}}));
}

TEST(StartingBuffs, RowsKeepTheirEffectFieldsInOrder) {
  // Returns a copy of the row, or a null Value when the id is missing, so a renamed buff shows up
  // as a failed comparison.
  const auto find = [](const std::string& character, const std::string& id) {
    for (const Value& t : *NewCharacterData::TALENTS().find(character)) {
      if (t["id"] == id) return t;
    }
    return Value();
  };
  EXPECT_EQ(find("clockmaker", "clockmaker_morning_chime"),
            Value::parse(R"({"id": "clockmaker_morning_chime", "name": "晨钟先响", "rarity": "稀有",
                "route_id": "chime", "desc": "战斗开始时获得 1 点额外精力与 1 点校准。",
                "opening_energy": 1, "expansion_resource_start": {"chime": 1}})"));
  EXPECT_EQ(find("musketeer", "musketeer_heartline"),
            Value::parse(R"({"id": "musketeer_heartline", "name": "一线贯心", "rarity": "传说",
                "route_id": "sniper", "desc": "每场战斗首次打出攻击牌时，额外造成 7 点伤害。",
                "first_card_type": "攻击", "first_card_damage": 7})"));
  EXPECT_EQ(find("astrologer", "astrologer_destined_day"),
            Value::parse(R"({"id": "astrologer_destined_day", "name": "命定之日", "rarity": "传说",
                "route_id": "prophecy", "desc": "每场战斗首次打出技能牌时，获得 2 层预言并抽 1 张牌。",
                "first_card_type": "技能", "first_card_resource": {"prophecy": 2}, "first_card_draw": 1})"));
  // The effect fields follow no common order: opening_energy comes last here but ahead of
  // expansion_resource_start in clockmaker_morning_chime.
  EXPECT_EQ(find("tomb_raider", "tomb_raider_fearless"),
            Value::parse(R"({"id": "tomb_raider_fearless", "name": "以咒养命", "rarity": "普通",
                "route_id": "curse", "desc": "战斗开始时获得 2 层诅咒与 1 点精力。",
                "expansion_resource_start": {"curse": 2}, "opening_energy": 1})"));
}

// The buff is looked up within the given character, so a valid id under the wrong character gives
// an empty route, the same answer as for an empty id or an unknown character.
TEST(StartingBuffs, RouteOfATalent) {
  const struct {
    const char* character;
    const char* talent;
    const char* route;
  } cases[] = {
      {"chessmaster", "chessmaster_one_move", "checkmate"},
      {"tomb_raider", "tomb_raider_fearless", "curse"},
      {"musician", "musician_soulmate", "chord"},
      {"chessmaster", "musketeer_spark", ""},  // another character's buff
      {"chessmaster", "", ""},
      {"priest", "priest_morning_bell", ""},
      {"Chessmaster", "chessmaster_one_move", ""},  // ids are compared exactly
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NewCharacterData::route_for_talent(c.character, c.talent), c.route)
        << c.character << " " << c.talent;
  }
}

}  // namespace
}  // namespace qv
