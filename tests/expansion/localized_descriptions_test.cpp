// Card descriptions composed in English, Japanese and Traditional Chinese.

#include <string>

#include <gtest/gtest.h>

#include "expansion/new_character_data.h"

namespace qv {
namespace {

// Checks the card descriptions that localized_card_description composes from a row's fields for a
// character and a locale. card looks a row up by id, character_of cuts the character from that
// same id, and text joins the two, so an example needs no more than an id and a locale. Other
// tests pass small hand-made rows or a row overlaid with its upgrade, and the last one sweeps the
// whole card table. An id that is not found gives a null row, kept in a static so that the
// returned reference stays valid.
const Value& card(const std::string& id) {
  static const Value none;
  const Value* row = NewCharacterData::CARDS().find(id);
  return row ? *row : none;
}

// Cuts the underscore and three-digit number off the end, so "tomb_raider_001" gives
// "tomb_raider". Splitting at the first underscore would give "tomb".
std::string character_of(const std::string& id) {
  return id.substr(0, id.size() - 4);
}

std::string text(const std::string& id, const char* locale) {
  return NewCharacterData::localized_card_description(character_of(id), card(id), locale);
}

// Whole strings are compared, so spacing counts too: English sentences are joined by a space,
// Japanese and Chinese ones follow each other directly.
TEST(LocalizedDescriptions, Examples) {
  const struct {
    const char* id;
    const char* locale;
    const char* text;
  } cases[] = {
      {"musketeer_001", "en", "Spend 1 Ammo. Gain 1 Shell. Deal 5 damage. Gain 1 Aim."},
      {"musketeer_001", "ja", "弾薬1発を消費。薬莢を1個得る。5ダメージ。照準1層を得る。"},
      // the zh_TW amount lists have no leading space
      {"musketeer_001", "zh_TW", "消耗1 發彈藥。獲得 1 枚彈殼。造成 5 點傷害。獲得1 層瞄準。"},
      {"musician_003", "en", "Deal 4 damage, 2 times. Record this card as a Zhi note."},
      {"musician_003", "ja", "4ダメージを2回。このカードを徴音として記録。"},
      {"clockmaker_030", "zh_TW", "造成 7 點傷害。每有 1 枚齒輪，額外造成 2 點傷害，最多額外 16 點。"},
      {"clockmaker_030", "ja", "7ダメージ。歯車1個ごとに追加で2ダメージ（最大16）。"},
      {"astrologer_051", "en",
       "Draw 1 card(s). Forecast: next turn begins in Sun. A new forecast replaces the previous one."},
      {"astrologer_051", "zh_TW", "抽 1 張牌。預言：下回合星盤直接進入日相。再次預言會覆蓋前一次。"},
      {"clockmaker_004", "en", "Move the hand back by 1 tick(s). Draw 1 card(s)."},
      {"clockmaker_004", "ja", "針を後ろへ1目盛り動かす。1枚引く。"},
      {"astrologer_077", "zh_TW", "令星盤逆轉 1 相。"},
      {"chessmaster_051", "ja",
       "7ブロックを得る。敵の意図が攻撃ならチェック1、それ以外ならポーン1を得る。チェック3で自動的に20ダメー"
       "ジを与え、チェ"
       "ックを0に戻す。"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.id, c.locale), c.text) << c.id << " " << c.locale;
  // rfind with position 0 tries just the start of the text, so 0 means "begins with this" and the
  // rest of the card stays open. Two costs share one sentence, joined by ", " in English and "、"
  // in Japanese.
  EXPECT_EQ(text("musketeer_052", "en").rfind("Spend 1 Ammo, 1 Powder. ", 0), 0u)
      << text("musketeer_052", "en");
  EXPECT_EQ(text("musketeer_052", "ja").rfind("弾薬1発、火薬1層を消費。", 0), 0u)
      << text("musketeer_052", "ja");
}

// The four templates whose values come in another order per language.
TEST(LocalizedDescriptions, ArgumentOrderByLanguage) {
  // English and Japanese give the resource before the amount and the cap; Traditional Chinese puts
  // the unit 枚 ahead of the resource name.
  const Value scale = Value::parse(R"({"damage_per_resource": {"gear": 2}, "resource_scaling_cap": 9})");
  // One row yields two sentences here, one for the spending and one for the draw per unit spent.
  // English puts the maximum before the name, Japanese after it.
  const Value spend = Value::parse(R"({"spend_resource": "treasure", "spend_resource_max": 2,
      "draw_per_resource_spent": 1})");
  // The number leads in English and Traditional Chinese (2, pawn, piece), while Japanese starts
  // with the pawn and then gives the 2.
  const Value convert = Value::parse(R"({"resource_convert": {"from": "pawn", "to": "piece", "max": 2}})");
  const struct {
    const char* character;
    const Value* card;
    const char* locale;
    const char* text;
  } cases[] = {
      {"clockmaker", &scale, "en", "For each Gear, deal 2 additional damage, up to 9."},
      {"clockmaker", &scale, "ja", "歯車1個ごとに追加で2ダメージ（最大9）。"},
      {"clockmaker", &scale, "zh_TW", "每有 1 枚齒輪，額外造成 2 點傷害，最多額外 9 點。"},
      {"tomb_raider", &spend, "en", "Spend up to 2 Treasure. For each Treasure spent, draw 1 card(s)."},
      {"tomb_raider", &spend, "ja", "墓宝を最大2個消費。墓宝を1個消費するごとに1枚引く。"},
      {"tomb_raider", &spend, "zh_TW", "消耗至多 2 件墓藏。每消耗 1 件墓藏，抽 1 張牌。"},
      {"chessmaster", &convert, "en", "Convert up to 2 Pawn into an equal amount of Piece."},
      {"chessmaster", &convert, "ja", "ポーンを最大2個、同量の駒へ変換。"},
      {"chessmaster", &convert, "zh_TW", "將至多 2枚兵轉化為等量棋子。"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NewCharacterData::localized_card_description(c.character, *c.card, c.locale), c.text)
        << c.locale;
  }
}

TEST(LocalizedDescriptions, StoredTextForEveryOtherLanguage) {
  const Value& row = card("musketeer_001");
  // Locale codes are matched exactly: "EN" and "zh_tw" get the stored desc just as the unlisted
  // "fr" does.
  for (const char* locale : {"zh_CN", "fr", "", "EN", "zh_tw"}) {
    EXPECT_EQ(NewCharacterData::localized_card_description("musketeer", row, locale), get_string(row, "desc"))
        << locale;
  }
  // A row without a desc, a desc that is a number, and a row that is not an object give an empty
  // string; the 5 is not turned into text.
  EXPECT_EQ(NewCharacterData::localized_card_description("musketeer", Value::object(), "zh_CN"), "");
  EXPECT_EQ(NewCharacterData::localized_card_description("musketeer", {{"desc", 5}}, "zh_CN"), "");
  EXPECT_EQ(NewCharacterData::localized_card_description("musketeer", Value::array(), "fr"), "");
  // An upgraded card arrives with its upgrade copied over the row.
  const Value upgraded = overlay(row, row["upgrade"]);
  // zh_CN reads the stored desc while English is composed from the fields, so the overlay has to
  // bring both up to date: damage 5 becomes 8 and aim 1 becomes 2, while the Ammo and Shell
  // amounts stay at 1.
  EXPECT_EQ(NewCharacterData::localized_card_description("musketeer", upgraded, "zh_CN"),
            "消耗 1 发弹药。获得 1 枚弹壳。造成 8 点伤害。获得 2 层瞄准。");
  EXPECT_EQ(NewCharacterData::localized_card_description("musketeer", upgraded, "en"),
            "Spend 1 Ammo. Gain 1 Shell. Deal 8 damage. Gain 2 Aim.");
}

TEST(LocalizedDescriptions, NamesUnitsAndFallbacks) {
  EXPECT_EQ(NewCharacterData::_localized_resource_name("chessmaster", "pawn", "ja"), "ポーン");
  EXPECT_EQ(NewCharacterData::_localized_resource_name("chessmaster", "pawn", "zh_TW"), "兵");
  // Keyed by the Chinese name: a resource the character lacks keeps its id.
  EXPECT_EQ(NewCharacterData::_localized_resource_name("musketeer", "pawn", "en"), "pawn");
  EXPECT_EQ(NewCharacterData::_localized_resource_unit("treasure", "zh_TW"), "件");
  // English gets the same unit as Traditional Chinese instead of an empty string, although the
  // English sentences above print no unit.
  EXPECT_EQ(NewCharacterData::_localized_resource_unit("treasure", "en"), "件");
  // An unknown resource falls back to the simplified 层, whatever language was asked for.
  EXPECT_EQ(NewCharacterData::_localized_resource_unit("mana", "ja"), "层");
  // A phase name that is not known reads as the star phase, here and for "other" below.
  EXPECT_EQ(NewCharacterData::_localized_phase_name("eclipse", "ja"), "星相");
  EXPECT_EQ(NewCharacterData::_localized_phase_name("sun", "ja"), "太陽相");
  EXPECT_EQ(NewCharacterData::_localized_phase_name("other", "en"), "Star");
  // Amounts come out in the order of the object, not sorted by id: torch stays ahead of dark.
  EXPECT_EQ(NewCharacterData::_localized_resource_amounts("tomb_raider",
                                                          Value::parse(R"({"torch": 2, "dark": 1})"), "en"),
            "2 Torch, 1 Nightwalk");
  // Another note reads "Gong" in every language.
  const Value odd_note = {{"music_note", "do"}};
  EXPECT_EQ(NewCharacterData::localized_card_description("musician", odd_note, "en"),
            "Record this card as a Gong note.");
  EXPECT_EQ(NewCharacterData::localized_card_description("musician", odd_note, "ja"),
            "このカードをGong音として記録。");
  EXPECT_EQ(NewCharacterData::localized_card_description("musician", odd_note, "zh_TW"),
            "將此牌記為Gong音。");
  EXPECT_EQ(NewCharacterData::DESCRIPTION_TEXT().size(), 3u);
  for (const auto& [code, templates] : NewCharacterData::DESCRIPTION_TEXT().items()) {
    // A template added to one language has to be added to the others and this number raised. Sizes
    // are compared, not keys, so a misspelt key would pass here.
    EXPECT_EQ(templates.size(), 60u) << code;
  }
  EXPECT_EQ(NewCharacterData::RESOURCE_NAME_TRANSLATIONS()["en"]["待响"], "Pending Chime");
  EXPECT_EQ(NewCharacterData::LOCALIZED_RESOURCE_UNITS().size(), 2u);
}

TEST(LocalizedDescriptions, EveryRowAndUpgradeInEveryLanguage) {
  for (const auto& [id, row] : NewCharacterData::CARDS()) {
    const Value upgraded = overlay(row, row["upgrade"]);
    // Both forms are composed, because an upgrade can change or add fields that the base row does
    // not have.
    for (const Value* c : {&row, &upgraded}) {
      for (const char* locale : {"zh_CN", "en", "ja", "zh_TW"}) {
        const std::string t = NewCharacterData::localized_card_description(character_of(id), *c, locale);
        EXPECT_FALSE(t.empty()) << id << " " << locale;
        // A leftover %s or %d means that a template reached the player's text without its value
        // filled in.
        EXPECT_EQ(t.find("%s"), std::string::npos) << id << " " << locale << " " << t;
        EXPECT_EQ(t.find("%d"), std::string::npos) << id << " " << locale << " " << t;
      }
    }
  }
}

}  // namespace
}  // namespace qv
