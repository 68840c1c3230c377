// The card formulas: worked records, the tier rider, shared rows, purity and what lies outside.

#include <string>

#include <gtest/gtest.h>

#include "expansion/new_character_rework.h"

namespace qv {
namespace {

// A route card by its number 1-75, as the generator places it.
Value route_card(const char* character, int number) {
  return NewCharacterRework::build(character, (number - 1) / 25, (number - 1) % 25, false);
}

// Records exactly as build returns them, key order included (before zero amounts are dropped).
TEST(CardFormulas, WorkedRecords) {
  const struct {
    const char* character;
    int number;
    const char* record;
  } cases[] = {
      {"musketeer", 25,
       R"({"type": "攻击", "cost": 1, "damage": 28, "firearm_shot": true, "resource_cost": {"bullet": 1},
           "spend_resource": "aim", "spend_resource_max": 6, "damage_per_resource_spent": 4,
           "ignore_block": true, "exhaust": true})"},
      {"musketeer", 53,
       R"({"type": "防御", "cost": 1, "block": 5, "resource_gain": {"powder": 1}, "vulnerable": 0})"},
      {"clockmaker", 16,
       R"({"type": "攻击", "cost": 1, "damage": 11, "clock_target": 0, "clock_bonus_damage": 11,
           "ignore_block": true})"},
      {"chessmaster", 75,
       R"({"type": "技能", "cost": 1, "block": 9, "draw": 3, "chess_check": 2,
           "chess_check_on_intent": ["buff", "summon"], "chess_fallback_pawn": 1, "exhaust": true})"},
      {"astrologer", 68,
       R"({"type": "攻击", "cost": 1, "damage": 12, "astrology_forecast": "star", "ignore_block": true})"},
      {"musician", 40,
       R"({"type": "技能", "cost": 1, "draw": 2, "music_repeat_last": true, "exhaust": false,
           "music_note": "yu", "retain": true})"},
      // the shot's later resource_cost replaces its own, in place
      {"musketeer", 52,
       R"({"type": "攻击", "cost": 1, "damage": 6, "firearm_shot": true,
           "resource_cost": {"bullet": 1, "powder": 1}, "burn": 2, "powder_round": true})"},
      // the constellation aspect and bonus come after the slot's fields, before the rider
      {"astrologer", 32,
       R"({"type": "攻击", "cost": 1, "damage": 8, "astrology_aspect": "sun",
           "phase_bonus": {"damage": 7, "block": 7, "draw": 1}, "vulnerable": 1})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(route_card(c.character, c.number), Value::parse(c.record)) << c.character << " " << c.number;
  }
}

TEST(CardFormulas, TierRiderByTypeAlone) {
  // Tier 1: attacks get vulnerable 1 (chessmaster 029 had it already), others one more draw.
  EXPECT_EQ(route_card("musketeer", 6)["vulnerable"], 1);
  EXPECT_EQ(route_card("chessmaster", 29)["vulnerable"], 1);
  EXPECT_EQ(route_card("musketeer", 9)["draw"], 1);   // a defence without a draw of its own
  EXPECT_EQ(route_card("musketeer", 33)["draw"], 2);  // a skill with draw 1
  // Tier 3: defence and skill one more energy; astrologer 069 had 1 from its formula.
  EXPECT_EQ(route_card("astrologer", 69)["energy"], 2);
  EXPECT_EQ(route_card("clockmaker", 16)["ignore_block"], true);
  // Tier 4: exhaust everywhere, and +6 by type; the astrologer's block skill still draws 2 more.
  for (int number : {21, 22, 23, 24, 25}) {
    const Value c = route_card("astrologer", number);
    EXPECT_EQ(c["exhaust"], true) << number;
  }
  EXPECT_EQ(route_card("astrologer", 24)["block"], 8);
  EXPECT_EQ(route_card("astrologer", 24)["draw"], 2);
  EXPECT_EQ(route_card("musketeer", 24)["block"], 20);
  EXPECT_EQ(route_card("musician", 45)["exhaust"], true);  // from its formula at tier 3
  // Tier 0 carries no rider.
  EXPECT_EQ(route_card("musketeer", 1),
            Value::parse(R"({"type": "攻击", "cost": 1, "damage": 5, "firearm_shot": true,
                "resource_cost": {"bullet": 1}, "resource_gain": {"aim": 1}})"));
}

TEST(CardFormulas, TierDependentFields) {
  // The chime route's clock marks by tier: 3, 6, 9, 0, 11.
  const int marks[] = {3, 6, 9, 0, 11};
  for (int tier = 0; tier < 5; ++tier) {
    EXPECT_EQ(route_card("clockmaker", 1 + 5 * tier)["clock_target"], marks[tier]) << tier;
    EXPECT_EQ(route_card("clockmaker", 2 + 5 * tier)["clock_target"], marks[tier]) << tier;
  }
  // The sunmoon finisher alternates its aspect.
  const char* aspects[] = {"sun", "moon", "sun", "moon", "sun"};
  for (int tier = 0; tier < 5; ++tier) {
    EXPECT_EQ(route_card("astrologer", 5 + 5 * tier)["astrology_aspect"], aspects[tier]) << tier;
  }
  // A flag "true from tier n" is false, not absent, below n.
  EXPECT_EQ(route_card("musketeer", 5)["ignore_block"], false);
  EXPECT_EQ(route_card("musketeer", 20)["ignore_block"], true);
  EXPECT_EQ(route_card("musician", 27)["music_repeat_last"], false);
  // clockmaker 029 gains no gear below tier 2; 039 gains one.
  EXPECT_EQ(route_card("clockmaker", 29)["resource_gain"], (Value{{"gear", 0}}));
  EXPECT_EQ(route_card("clockmaker", 39)["resource_gain"], (Value{{"gear", 1}}));
  // Checkmate route: 2 checks at tier 4 only.
  EXPECT_EQ(route_card("chessmaster", 70)["chess_check"], 1);
  EXPECT_EQ(route_card("chessmaster", 71)["chess_check"], 2);
}

TEST(CardFormulas, SharedRowsAreFixedCopies) {
  EXPECT_EQ(NewCharacterRework::build("musketeer", 0, 9, true),
            Value::parse(R"({"type": "攻击", "cost": 3, "damage": 20, "firearm_shot": true,
                "resource_cost": {"bullet": 1}, "all_enemies": true, "exhaust": true})"));
  EXPECT_EQ(NewCharacterRework::build("chessmaster", 2, 5, true),
            Value::parse(R"({"type": "攻击", "cost": 1, "damage": 6, "chess_check": 1,
                "chess_check_on_intent": ["attack", "block_attack"], "chess_fallback_pawn": 1})"));
  EXPECT_EQ(NewCharacterRework::build("musician", 0, 3, true),
            Value::parse(R"({"type": "攻击", "cost": 1, "damage": 7, "music_double_note": true,
                "music_note": "gong"})"));
  // The path does not matter for a shared card, and no rider applies.
  EXPECT_EQ(NewCharacterRework::build("astrologer", 0, 8, true),
            NewCharacterRework::build("astrologer", 2, 8, true));
  EXPECT_EQ(NewCharacterRework::build("astrologer", 0, 8, true),
            Value::parse(R"({"type": "技能", "cost": 1, "astrology_forecast": "star", "draw": 1})"));
  for (const char* character :
       {"musketeer", "clockmaker", "chessmaster", "tomb_raider", "astrologer", "musician"}) {
    for (int i = 0; i < 10; ++i) {
      const Value c = NewCharacterRework::build(character, i % 3, i, true);
      EXPECT_TRUE(c.is_object() && c.contains("type") && c.contains("cost")) << character << " " << i;
    }
  }
}

TEST(CardFormulas, BuildIsPure) {
  Value shared = NewCharacterRework::build("chessmaster", 0, 0, true);
  const Value again = NewCharacterRework::build("chessmaster", 0, 0, true);
  EXPECT_EQ(shared, again);
  shared["resource_convert"]["max"] = 99;
  shared["damage"] = 1;
  EXPECT_EQ(NewCharacterRework::build("chessmaster", 0, 0, true), again);

  Value route = route_card("chessmaster", 51);
  route["chess_check_on_intent"].push_back("summon");
  EXPECT_EQ(route_card("chessmaster", 51)["chess_check_on_intent"], (Value{"attack", "block_attack"}));
}

TEST(CardFormulas, UnknownCharacterOrPositionGivesThePlainAttack) {
  const Value plain = Value::parse(R"({"type": "攻击", "cost": 1, "damage": 6})");
  EXPECT_EQ(NewCharacterRework::build("witch", 0, 0, false), plain);
  EXPECT_EQ(NewCharacterRework::build("witch", 0, 0, true), plain);
  EXPECT_EQ(NewCharacterRework::build("", 1, 3, false), plain);
  EXPECT_EQ(NewCharacterRework::build("Musketeer", 0, 0, false), plain);
  // Positions the tables do not have: no guessing, no reading past a table.
  const struct {
    int path, local;
    bool shared;
  } outside[] = {{3, 0, false}, {-1, 0, false}, {0, 25, false}, {0, -1, false}, {0, 10, true}, {0, -1, true}};
  for (const auto& o : outside) {
    EXPECT_EQ(NewCharacterRework::build("clockmaker", o.path, o.local, o.shared), plain)
        << o.path << " " << o.local << " " << o.shared;
  }
}

}  // namespace
}  // namespace qv
