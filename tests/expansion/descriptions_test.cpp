// Chinese card descriptions: the phrase rows, their lookups and what wrong-typed fields give.

#include <string>

#include <gtest/gtest.h>

#include "expansion/new_character_data.h"

namespace qv {
namespace {

// Reads the text kept in the built table. An unknown id yields a readable marker, so a mistyped id
// fails its own row instead of dereferencing null.
std::string stored(const std::string& id) {
  const Value* row = NewCharacterData::CARDS().find(id);
  return row ? get_string(*row, "desc") : "no such card";
}

// Runs the description builder on a record written in the test, which need not exist in the table.
// That allows field combinations and wrong types that no generated card has.
std::string describe(const char* character, const char* record) {
  return NewCharacterData::_describe_card(character, Value::parse(record));
}

TEST(ChineseDescriptions, GeneratedExamples) {
  const struct {
    const char* id;
    const char* text;
  } cases[] = {
      {"musketeer_001", "消耗 1 发弹药。获得 1 枚弹壳。造成 5 点伤害。获得 1 层瞄准。"},
      // every amount starts with a space, also after the "、"
      {"musketeer_052",
       "消耗 1 发弹药、 1 层火药。获得 1 枚弹壳。造成 6 点伤害。这是必须预先装药的爆裂弹。给予敌人 2 "
       "层灼烧。"},
      {"musician_003", "造成 4 点伤害，共 2 次。记为徵音。"},
      // zeros stay in the fixed phrases
      {"astrologer_001", "造成 5 点伤害。日相匹配时：额外造成 5 点伤害，获得 0 点格挡并抽 0 张牌。"},
      {"clockmaker_051", "1 回合后：造成 6 点伤害，获得 0 点格挡，抽 0 张牌。"},
      {"clockmaker_016",
       "造成 11 点伤害。若打出前指针正好位于 0 时，额外造成 11 点伤害并获得 0 点格挡。无视格挡。"},
      {"clockmaker_004", "将指针回拨 1 格。抽 1 张牌。"},
      {"clockmaker_030", "造成 7 点伤害。每有 1 枚齿轮，额外造成 2 点伤害，最多额外 16 点。"},
      {"chessmaster_051",
       "获得 7 点格挡。敌人意图为攻击时，获得 1 次将军；否则获得 1 枚兵。累计 3 次将军自动造成 20 "
       "点伤害并清零。"},
      {"chessmaster_053",
       "敌人意图为施加负面效果 / 攻击并施加负面效果时，获得 1 次将军；否则获得 1 枚兵。累计 3 次将军自动造成 "
       "20 "
       "点伤害并清零。抽 1 张牌。给予敌人 1 层易伤。"},
      {"chessmaster_029", "造成 6 点伤害。将至多 1 枚兵转化为等量棋子。给予敌人 1 层易伤。"},
      {"musketeer_053", "获得 5 点格挡。获得 1 层火药。"},
      {"musketeer_025",
       "消耗 1 发弹药。获得 1 枚弹壳。造成 28 点伤害。消耗至多 6 层瞄准。每消耗 1 层瞄准，额外造成 4 "
       "点伤害。无视格挡。消耗。"},
      {"tomb_raider_084", "造成 8 点伤害。冒险探索：熄灭火把，获得 2 件墓藏与 1 层诅咒。"},
      {"astrologer_051", "抽 1 张牌。预言：下回合星盘直接进入日相；再次预言会覆盖前一次。"},
      {"musician_076", "记为徵音。改为重复上一枚音符。"},
  };
  // The whole string is compared, so a phrase that is missing, extra or out of order fails. In
  // musketeer_001 the order is cost, shell gained, damage, then aim gained.
  for (const auto& c : cases) EXPECT_EQ(stored(c.id), c.text) << c.id;
}

TEST(ChineseDescriptions, ChessCheckLabels) {
  const struct {
    const char* intents;
    const char* labels;
  } cases[] = {
      {R"(["attack", "block_attack"])", "攻击"},
      {R"(["attack", "multi_attack", "attack_debuff"])", "攻击"},
      {R"(["buff", "summon"])", "强化或召唤"},
      {R"(["summon", "block"])", "召唤 / 格挡"},
      {R"(["block_attack", "roar"])", "攻击并格挡 / roar"},  // an unknown intent stands as itself
      {R"([])", ""},
  };
  // Labels are merged before they are joined with " / ". A plain attack absorbs block_attack,
  // multi_attack and attack_debuff, and buff's label already takes in summon. Without attack or
  // buff in the list, block_attack and summon get labels of their own.
  for (const auto& c : cases) {
    const Value card = {{"chess_check", 2}, {"chess_check_on_intent", Value::parse(c.intents)}};
    // The amount comes from chess_check, here 2, and a card without chess_fallback_pawn prints 0
    // pawns. The closing 3 checks and 20 damage are not in the card at all; they belong to the
    // fixed sentence.
    EXPECT_EQ(NewCharacterData::_check_intent_description(card, "zh_CN"),
              std::string("敌人意图为") + c.labels +
                  "时，获得 2 次将军；否则获得 0 枚兵。累计 3 次将军自动造成 20 点伤害并清零。")
        << c.intents;
  }
  const Value card = {
      {"chess_check", 1}, {"chess_check_on_intent", {"debuff", "buff"}}, {"chess_fallback_pawn", 1}};
  // A language code other than "en", such as "fr", gets the Chinese text instead of an empty
  // string or an error.
  EXPECT_EQ(NewCharacterData::_check_intent_description(card, "fr"),
            NewCharacterData::_check_intent_description(card, "zh_CN"));
  EXPECT_EQ(
      NewCharacterData::_check_intent_description(card, "en"),
      "If the enemy intends debuff / buff or summon, gain 1 Check; otherwise gain 1 Pawn(s). At 3 Check, "
      "automatically deal 20 damage and reset Check.");
}

TEST(ChineseDescriptions, PhrasesNoGeneratedRowCarries) {
  const struct {
    const char* character;
    const char* record;
    const char* text;
  } cases[] = {
      {"musketeer", R"({"resource_spend_fixed": {"aim": 2, "bullet": 1}})", "消耗 2 层瞄准、 1 发弹药。"},
      {"chessmaster", R"({"block_per_resource": {"pawn": 3}})",
       "每有 1 枚兵，额外获得 3 点格挡，最多额外 99 点。"},
      {"musketeer", R"({"spend_resource": "shell", "spend_all_resource": true})", "消耗全部弹壳。"},
      {"tomb_raider", R"({"resource_each_turn": {"torch": 1}})", "本场战斗中，每回合开始时获得 1 点火把。"},
      {"tomb_raider", R"({"explore": true})",
       "探索 1 次：若有至少 1 点火把，消耗 1 点火把并获得 2 件墓藏；否则获得 1 层诅咒和 1 层夜行。"},
      // a resource the character does not configure: its id, with "层" when no measure word is known
      {"musketeer", R"({"resource_gain": {"gear": 1, "mana": 2}})", "获得 1 枚gear、 2 层mana。"},
      // note phrases belong to the musician alone
      {"astrologer", R"({"music_note": "yu", "music_wild": true})", ""},
      {"musician", R"({"music_note": "do", "music_rest": true, "music_double_note": true})",
       "记为宫音。休止：清空尚未完成的乐句。连奏：连续记录两次该音。"},
      {"musician", R"({"music_repeat_last": true})", ""},
      // row 31 gives at most one phrase; another mode gives none
      {"tomb_raider", R"({"explore_mode": "safe"})",
       "谨慎探索：消耗 1 点火把，获得 1 件墓藏；无火把时不执行。"},
      {"tomb_raider", R"({"explore_mode": "greedy", "explore_treasure": 3})", ""},
      // present draw of 0 says nothing; present energy, burn and vulnerable print what they hold
      {"musketeer", R"({"draw": 0, "energy": 0, "vulnerable": 0})", "恢复 0 点精力。给予敌人 0 层易伤。"},
      {"astrologer", R"({"astrology_shift": -2, "astrology_set_phase": "eclipse"})",
       "令星盘逆转 2 相。立即将星盘调整为星相。"},
      {"clockmaker", R"({"clock_shift": 0, "accelerate_schedule": 2})", "令全部待响效果提前 2 回合。"},
      {"witch", R"({})", ""},
  };
  // Signs and zeros select the wording. An astrology_shift of -2 picks the reversing verb and
  // prints 2, while a clock_shift of 0 prints nothing. The unrecognised phase "eclipse" falls back
  // to the star phase, and block_per_resource without a cap in the record prints 99.
  for (const auto& c : cases) EXPECT_EQ(describe(c.character, c.record), c.text) << c.record;
}

TEST(ChineseDescriptions, WrongTypedFieldsShortenTheText) {
  const struct {
    const char* record;
    const char* text;
  } cases[] = {
      {R"({"damage": "lots", "hits": [2]})", "造成 0 点伤害，共 0 次。"},
      {R"({"resource_cost": 3, "resource_gain": "aim"})", ""},
      {R"({"schedule_effect": [1, 2], "phase_bonus": 5, "astrology_aspect": "moon"})",
       "月相匹配时：额外造成 0 点伤害，获得 0 点格挡并抽 0 张牌。"},
      {R"({"chess_check": 1, "chess_check_on_intent": "attack"})",
       "敌人意图为时，获得 1 次将军；否则获得 0 枚兵。累计 3 次将军自动造成 20 点伤害并清零。"},
      {R"({"chess_check": 1, "chess_check_on_intent": [7, "block"]})",
       "敌人意图为格挡时，获得 1 次将军；否则获得 0 枚兵。累计 3 次将军自动造成 20 点伤害并清零。"},
      {R"({"resource_convert": {"from": 1, "max": "x"}})", "将至多 0 层转化为等量。"},
      {R"({"block": 4.9, "clock_shift": -9223372036854775808})",
       "获得 4 点格挡。将指针回拨 9223372036854775807 格。"},
      {R"({"astrology_aspect": {"sun": 1}, "astrology_forecast": 3})",
       "星相匹配时：额外造成 0 点伤害，获得 0 点格挡并抽 0 张牌。"},
  };
  // A present field of the wrong type is not the same as a missing one: damage "lots" still prints
  // its sentence, with 0. Containers that must be dictionaries differ by phrase: an array under
  // schedule_effect drops the phrase, while a number under phase_bonus keeps it with zeros. In the
  // intent list, 7 is skipped and "block" is kept. Negating INT64_MIN would overflow int64_t, so
  // the smallest clock_shift prints as 9223372036854775807.
  for (const auto& c : cases) EXPECT_EQ(describe("musketeer", c.record), c.text) << c.record;
  // A record that is not a dictionary gives empty text, whatever the character.
  EXPECT_EQ(NewCharacterData::_describe_card("musketeer", Value::array({1, 2})), "");
  EXPECT_EQ(NewCharacterData::_describe_card("musketeer", Value("text")), "");
}

TEST(ChineseDescriptions, Lookups) {
  EXPECT_EQ(NewCharacterData::_resource_name("musketeer", "bullet"), "弹药");
  // Names are looked up per character, so bullet has no name under clockmaker and its id comes
  // back. An unknown character behaves the same way.
  EXPECT_EQ(NewCharacterData::_resource_name("clockmaker", "bullet"), "bullet");
  EXPECT_EQ(NewCharacterData::_resource_name("nobody", "aim"), "aim");
  EXPECT_EQ(NewCharacterData::_resource_unit("treasure"), "件");
  // Measure words are looked up by resource id alone, with a general one for ids that the table
  // lacks.
  EXPECT_EQ(NewCharacterData::_resource_unit("unknown"), "层");
  EXPECT_EQ(NewCharacterData::RESOURCE_UNITS().size(), 21u);
  EXPECT_EQ(NewCharacterData::_phase_name("moon"), "月相");
  // The fallback covers the empty phase too, so a missing or wrong-typed aspect still produces a
  // phase name.
  EXPECT_EQ(NewCharacterData::_phase_name(""), "星相");
  // The result starts with a space because each amount brings its own. The phrase in front of it
  // must therefore end without one, or the text would show two.
  EXPECT_EQ(NewCharacterData::_resource_amounts("musketeer", Value::parse(R"({"bullet": 1, "powder": 1})")),
            " 1 发弹药、 1 层火药");
  EXPECT_EQ(NewCharacterData::_resource_amounts("musketeer", Value::array()), "");
}

}  // namespace
}  // namespace qv
