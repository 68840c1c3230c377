// Expansion card descriptions in English, Japanese and Traditional Chinese: the Chinese phrase walk
// with each language's templates, names and measure words. Every other language shows the stored
// Chinese text.

#include <array>
#include <utility>

#include "core/text_format.h"
#include "expansion/card_description_text.h"
#include "expansion/new_character_data.h"

namespace qv {

namespace {

using expansion_text::Lang;

// One row holds a key's template in three languages. The languages may order their placeholders
// differently, so reordering one here means changing the matching argument list in Composer. For
// spend_up_to, English takes count and name, while Japanese takes name, count and measure word.
struct Template {
  std::string_view key, en, ja, zh_TW;
};

// In phrase order; the placeholders take their values in the order the composition gives.
constexpr std::array<Template, 60> TEMPLATES = {{
    {"spend", "Spend %s.", "%sを消費。", "消耗%s。"},
    {"firearm", "Gain 1 Shell.", "薬莢を1個得る。", "獲得 1 枚彈殼。"},
    {"damage", "Deal %d damage%s.", "%dダメージ%s。", "造成 %d 點傷害%s。"},
    {"hits", ", %d times", "を%d回", "，共 %d 次"},
    {"block", "Gain %d Block.", "%dブロックを得る。", "獲得 %d 點格擋。"},
    {"heal", "Restore %d HP.", "HPを%d回復。", "回復 %d 點生命。"},
    {"gain", "Gain %s.", "%sを得る。", "獲得%s。"},
    {"damage_scale", "For each %s, deal %d additional damage, up to %d.",
     "%s1%sごとに追加で%dダメージ（最大%d）。", "每有 1 %s%s，額外造成 %d 點傷害，最多額外 %d 點。"},
    {"block_scale", "For each %s, gain %d additional Block, up to %d.",
     "%s1%sごとに追加で%dブロック（最大%d）。", "每有 1 %s%s，額外獲得 %d 點格擋，最多額外 %d 點。"},
    {"spend_all", "Spend all %s.", "%sをすべて消費。", "消耗全部%s。"},
    {"spend_up_to", "Spend up to %d %s.", "%sを最大%d%s消費。", "消耗至多 %d %s%s。"},
    {"damage_per_spent", "For each %s spent, deal %d additional damage.",
     "%sを1%s消費するごとに追加で%dダメージ。", "每消耗 1 %s%s，額外造成 %d 點傷害。"},
    {"precision", "If Aim is at least %d, deal %d additional damage.", "照準が%d以上なら、追加で%dダメージ。",
     "若瞄準至少 %d 層，額外造成 %d 點傷害。"},
    {"reload_shells", "Recycle up to %d Shell(s); load 1 Ammo per Shell.",
     "薬莢を最大%d個回収し、1個につき弾薬を1発装填。", "回收至多 %d 枚彈殼，每枚裝填 1 發彈藥。"},
    {"extra_hits", "Each additional matching resource spent adds %d hit(s).",
     "対応する資源を追加で1消費するごとに%d回追撃。", "每額外消耗 1 點對應資源，追加 %d 次攻擊。"},
    {"powder_round", "This explosive round must be loaded with Powder first.",
     "あらかじめ火薬を装填しなければ撃てない爆裂弾。", "這是必須預先裝藥的爆裂彈。"},
    {"powder_fuse", "Set a fuse; at turn start, deal %d damage.",
     "導火線を設置し、ターン開始時に%dダメージ。", "埋設引信；回合開始時造成 %d 點傷害。"},
    {"block_per_spent", "For each %s spent, gain %d additional Block.",
     "%sを1%s消費するごとに追加で%dブロック。", "每消耗 1 %s%s，額外獲得 %d 點格擋。"},
    {"draw_per_spent", "For each %s spent, draw %d card(s).", "%sを1%s消費するごとに%d枚引く。",
     "每消耗 1 %s%s，抽 %d 張牌。"},
    {"energy_if_spent", "If any resource was spent, restore %d Energy.",
     "資源を消費した場合、エナジーを%d回復。", "若消耗了資源，回復 %d 點精力。"},
    {"each_turn", "For this combat, gain %s at the start of each turn.",
     "この戦闘中、毎ターン開始時に%sを得る。", "本場戰鬥中，每回合開始時獲得%s。"},
    {"convert", "Convert up to %d %s into an equal amount of %s.", "%sを最大%d%s、同量の%sへ変換。",
     "將至多 %d%s%s轉化為等量%s。"},
    {"clock_target", "If the hand is exactly at %d before play, deal %d extra damage and gain %d Block.",
     "使用前の針がちょうど%d時なら、追加で%dダメージと%dブロック。",
     "若打出前指針正好位於 %d 時，額外造成 %d 點傷害並獲得 %d 點格擋。"},
    {"clock_shift", "Move the hand %s by %d tick(s).", "針を%sへ%d目盛り動かす。", "將指針%s %d 格。"},
    {"clock_forward", "forward", "前", "前撥"},
    {"clock_back", "back", "後ろ", "回撥"},
    {"chime_now", "Move to the next twelve and chime immediately.",
     "針を次の12時まで進め、直ちに鐘を鳴らす。", "立即將指針撥至下一次整點並鳴鐘。"},
    {"schedule", "After %d turn(s): deal %d damage, gain %d Block, and draw %d card(s).",
     "%dターン後：%dダメージ、%dブロック、%d枚ドロー。",
     "%d 回合後：造成 %d 點傷害，獲得 %d 點格擋，抽 %d 張牌。"},
    {"accelerate", "Advance all scheduled effects by %d turn(s).", "すべての予約効果を%dターン早める。",
     "令全部待響效果提前 %d 回合。"},
    {"formation", "Gain %d extra Block for each Pawn.", "ポーン1個につき追加で%dブロック。",
     "每有 1 枚兵，額外獲得 %d 點格擋。"},
    {"promote", "Promote up to %d Pawns into Pieces; if any promote, deal %d extra damage.",
     "ポーンを最大%d個駒に昇格し、成功したら追加で%dダメージ。",
     "將至多 %d 枚兵升變為棋子；若成功，額外造成 %d 點傷害。"},
    {"explore",
     "Explore once: if you have at least 1 Torch, spend 1 Torch and gain 2 Treasure; otherwise gain 1 Curse "
     "and 1 Nightwalk.",
     "探索を1回行う：たいまつが1点以上あれば1点消費して墓宝を2個得る。なければ呪い1層と夜行1層を得る。",
     "探索 1 次：若至少有 1 點火把，消耗 1 點火把並獲得 2 件墓藏；否則獲得 1 層詛咒與 1 層夜行。"},
    {"safe_explore", "Explore carefully: spend 1 Torch and gain %d Treasure; do nothing without Torch.",
     "慎重に探索：たいまつを1消費して墓宝を%d個得る。たいまつがなければ不発。",
     "謹慎探索：消耗 1 點火把，獲得 %d 件墓藏；無火把時不執行。"},
    {"reckless_explore", "Explore recklessly: extinguish the Torch, gain %d Treasure and 1 Curse.",
     "強行探索：たいまつを消し、墓宝を%d個と呪いを1得る。",
     "冒險探索：熄滅火把，獲得 %d 件墓藏與 1 層詛咒。"},
    {"extinguish", "Extinguish all Torch and enter Nightwalk.", "たいまつをすべて消し、夜行へ入る。",
     "主動熄滅全部火把，進入夜行。"},
    {"relight", "Relight %d Torch.", "たいまつを%d点再点火。", "重新點燃 %d 點火把。"},
    {"dark_damage", "With no Torch, deal %d extra damage.", "たいまつがない時、追加で%dダメージ。",
     "火把熄滅時，額外造成 %d 點傷害。"},
    {"dark_block", "With no Torch, gain %d extra Block.", "たいまつがない時、追加で%dブロック。",
     "火把熄滅時，額外獲得 %d 點格擋。"},
    {"dark_draw", "With no Torch, draw %d extra card(s).", "たいまつがない時、追加で%d枚引く。",
     "火把熄滅時，額外抽 %d 張牌。"},
    {"heal_spent", "For each matching resource spent, restore %d HP.",
     "対応する資源を1消費するごとにHPを%d回復。", "每消耗 1 點對應資源，回復 %d 點生命。"},
    {"draw", "Draw %d card(s).", "%d枚引く。", "抽 %d 張牌。"},
    {"energy", "Restore %d Energy.", "エナジーを%d回復。", "回復 %d 點精力。"},
    {"burn", "Apply %d Burn to the enemy.", "敵に火傷を%d付与。", "給予敵人 %d 層灼燒。"},
    {"vulnerable", "Apply %d Vulnerable to the enemy.", "敵に脆弱を%d付与。", "給予敵人 %d 層易傷。"},
    {"ignore_block", "Ignore Block.", "ブロックを無視。", "無視格擋。"},
    {"all_enemies", "Affects all enemies.", "すべての敵に作用。", "作用於所有敵人。"},
    {"retain", "Retain.", "保留。", "保留。"},
    {"exhaust", "Exhaust.", "廃棄。", "消耗。"},
    {"phase_match", "When %s matches: deal %d extra damage, gain %d Block, and draw %d card(s).",
     "%sが一致する時：追加で%dダメージ、%dブロック、%d枚ドロー。",
     "%s匹配時：額外造成 %d 點傷害，獲得 %d 點格擋並抽 %d 張牌。"},
    {"phase_shift", "Rotate the astrolabe %s by %d phase(s).", "星盤を%sへ%d相回す。", "令星盤%s %d 相。"},
    {"phase_forward", "forward", "順", "順轉"},
    {"phase_back", "backward", "逆", "逆轉"},
    {"phase_set", "Set the astrolabe to %s immediately.", "星盤を直ちに%sへ合わせる。",
     "立即將星盤調整為%s。"},
    {"phase_lock", "Lock the current phase for %d turn(s).", "現在の相を%dターン固定。",
     "鎖定目前星相 %d 回合。"},
    {"forecast", "Forecast: next turn begins in %s.", "予言：次ターンを%sで開始。",
     "預言：下回合星盤直接進入%s。"},
    {"music_note", "Record this card as a %s note.", "このカードを%s音として記録。", "將此牌記為%s音。"},
    {"music_repeat", "Replace this with the previous note.", "直前の音をもう一度記録。",
     "改為重複上一枚音符。"},
    {"music_wild", "Variation: complete the closest available phrase.", "変奏：最も近い楽句を自動で完成。",
     "變奏：自動補成目前最接近的樂句。"},
    {"music_rest", "Rest: clear the unfinished phrase.", "休止：未完成の楽句を消去。",
     "休止：清空尚未完成的樂句。"},
    {"music_double", "Double stop: record this note twice.", "連奏：この音を2回記録。",
     "連奏：連續記錄兩次該音。"},
}};

// The zh_CN column is a lookup key as well as a name: translations are found by the Chinese name a
// character's configuration gives, while measure words are found by resource id. English has no
// measure word column.
struct ResourceWords {
  std::string_view resource, zh_CN, en, ja, zh_TW, ja_unit, zh_TW_unit;
};

// A Chinese name changed in the resource configurations must be changed in this table as well, or
// the other languages will show the Chinese name for it. The names must also stay distinct,
// because the first match wins.
constexpr std::array<ResourceWords, 21> RESOURCE_WORDS = {{
    {"bullet", "弹药", "Ammo", "弾薬", "彈藥", "発", "發"},
    {"aim", "瞄准", "Aim", "照準", "瞄準", "層", "層"},
    {"shell", "弹壳", "Shell", "薬莢", "彈殼", "個", "枚"},
    {"powder", "火药", "Powder", "火薬", "火藥", "層", "層"},
    {"time", "时刻", "Time", "時刻", "時刻", "点", "點"},
    {"chime", "校准", "Calibration", "校正", "校準", "点", "點"},
    {"gear", "齿轮", "Gear", "歯車", "齒輪", "個", "枚"},
    {"future", "待响", "Pending Chime", "待響", "待響", "点", "點"},
    {"pawn", "兵", "Pawn", "ポーン", "兵", "個", "枚"},
    {"piece", "棋子", "Piece", "駒", "棋子", "個", "枚"},
    {"check", "将军", "Check", "チェック", "將軍", "回", "次"},
    {"torch", "火把", "Torch", "たいまつ", "火把", "点", "點"},
    {"treasure", "墓藏", "Treasure", "墓宝", "墓藏", "個", "件"},
    {"curse", "诅咒", "Curse", "呪い", "詛咒", "層", "層"},
    {"dark", "夜行", "Nightwalk", "夜行", "夜行", "層", "層"},
    {"eclipse", "蚀", "Eclipse", "蝕", "蝕", "層", "層"},
    {"star", "星宿", "Star", "星宿", "星宿", "個", "枚"},
    {"prophecy", "预言", "Prophecy", "予言", "預言", "層", "層"},
    {"tempo", "急拍", "Tempo", "急拍", "急拍", "層", "層"},
    {"echo", "余音", "Echo", "余韻", "餘音", "層", "層"},
    {"song", "乐章", "Movement", "楽章", "樂章", "層", "層"},
}};

// Simplified Chinese has no column here and gives an empty view; Composer::tmpl reads its own
// table for that language and does not come here.
std::string_view column(const Template& t, Lang lang) {
  switch (lang) {
    case Lang::en:
      return t.en;
    case Lang::ja:
      return t.ja;
    case Lang::zh_TW:
      return t.zh_TW;
    case Lang::zh_CN:
      break;
  }
  return {};
}

// An empty result means that there is no translation for this locale, and _localized_resource_name
// then keeps the Chinese name.
std::string_view translated_name(const ResourceWords& w, std::string_view locale) {
  if (locale == "en") return w.en;
  if (locale == "ja") return w.ja;
  if (locale == "zh_TW") return w.zh_TW;
  return {};
}

// English gives an empty result like any unlisted locale, so a caller that asks for an English
// measure word ends up with the Chinese one. The English phrases avoid this by never asking.
std::string_view localized_unit(const ResourceWords& w, std::string_view locale) {
  if (locale == "ja") return w.ja_unit;
  if (locale == "zh_TW") return w.zh_TW_unit;
  return {};
}

}  // namespace

namespace expansion_text {

// The view points into the constant table, so it stays valid for the whole run of the program.
std::string_view localized_template(Lang lang, std::string_view key) {
  for (const Template& t : TEMPLATES) {
    if (t.key == key) return column(t, lang);
  }
  return {};
}

std::string_view forecast_addition(Lang lang) {
  switch (lang) {
    case Lang::en:
      // The leading space is needed because this text is appended straight onto the forecast
      // phrase, and the joint is placed only between phrases. Japanese and Traditional Chinese
      // need no space there.
      return " A new forecast replaces the previous one.";
    case Lang::ja:
      return "新しい予言で前の予言を上書きする。";
    case Lang::zh_TW:
      return "再次預言會覆蓋前一次。";
    case Lang::zh_CN:
      break;
  }
  return {};
}

// Any other note reads "Gong" in every language.
std::string_view localized_note_name(std::string_view note, Lang lang) {
  struct Names {
    std::string_view zhi, yu, gong;
  };
  // These names serve English and also remain for any language not replaced below.
  Names names{"Zhi", "Yu", "Gong"};
  if (lang == Lang::ja) names = {"徴", "羽", "宮"};
  if (lang == Lang::zh_TW) names = {"徵", "羽", "宮"};
  if (note == "zhi") return names.zhi;
  if (note == "yu") return names.yu;
  // A separate test, because a known gong is translated while an unknown note is not: in Japanese
  // "gong" gives 宮, but an unlisted note gives "Gong".
  if (note == "gong") return names.gong;
  return "Gong";
}

}  // namespace expansion_text

// Offers the templates as a Value keyed by language code and then by template key. It is filled
// from the same table that localized_template reads, so the two cannot drift apart. It is built
// once, on the first call, and later calls return the same object.
const Value& NewCharacterData::DESCRIPTION_TEXT() {
  static const Value text = [] {
    Value out = Value::object();
    constexpr std::array<std::pair<const char*, Lang>, 3> LANGS = {
        {{"en", Lang::en}, {"ja", Lang::ja}, {"zh_TW", Lang::zh_TW}}};
    for (const auto& [code, lang] : LANGS) {
      Value templates = Value::object();
      for (const Template& t : TEMPLATES) templates[std::string(t.key)] = column(t, lang);
      // The finished object is moved in, which saves copying sixty strings, and a fresh one is
      // made on the next pass.
      out[code] = std::move(templates);
    }
    return out;
  }();
  return text;
}

// Keyed by language and then by the Chinese name, not by resource id, matching the way
// _localized_resource_name searches.
const Value& NewCharacterData::RESOURCE_NAME_TRANSLATIONS() {
  static const Value names = [] {
    Value out = Value::object();
    for (const char* code : {"en", "ja", "zh_TW"}) {
      Value by_name = Value::object();
      for (const ResourceWords& w : RESOURCE_WORDS) by_name[std::string(w.zh_CN)] = translated_name(w, code);
      out[code] = std::move(by_name);
    }
    return out;
  }();
  return names;
}

// Keyed by language and then by resource id, unlike the name translations. English is left out
// because it has no measure words.
const Value& NewCharacterData::LOCALIZED_RESOURCE_UNITS() {
  static const Value units = [] {
    Value out = Value::object();
    for (const char* code : {"ja", "zh_TW"}) {
      Value by_id = Value::object();
      for (const ResourceWords& w : RESOURCE_WORDS) by_id[std::string(w.resource)] = localized_unit(w, code);
      out[code] = std::move(by_id);
    }
    return out;
  }();
  return units;
}

// Works in two steps: it gets the name this character uses for the resource, then translates that
// name. Two characters that name the same id differently therefore get different translations. A
// name without a row comes back as it is, and so does the bare id that _resource_name returns when
// no name is configured.
std::string NewCharacterData::_localized_resource_name(std::string_view character_id,
                                                       std::string_view resource_id,
                                                       std::string_view locale) {
  const std::string chinese = _resource_name(character_id, resource_id);
  for (const ResourceWords& w : RESOURCE_WORDS) {
    if (w.zh_CN != chinese) continue;
    const std::string_view name = translated_name(w, locale);
    // An empty translation is not returned; the loop goes on and ends at the Chinese name, so the
    // phrase never loses its noun.
    if (!name.empty()) return std::string(name);
  }
  return chinese;
}

// Measure words depend on the resource id alone, so the character is not needed. An unknown id or
// a locale without measure words falls back to the Chinese word, which is 层 when no table lists
// the id.
std::string NewCharacterData::_localized_resource_unit(std::string_view resource_id,
                                                       std::string_view locale) {
  for (const ResourceWords& w : RESOURCE_WORDS) {
    if (w.resource != resource_id) continue;
    const std::string_view unit = localized_unit(w, locale);
    if (!unit.empty()) return std::string(unit);
  }
  return _resource_unit(resource_id);
}

// Lists the amounts in the map's own order, each one formatted as the language counts things. For
// bullet 2 and aim 1, with those resources named 弹药 and 瞄准, English gives "2 Ammo, 1 Aim",
// Japanese "弾薬2発、照準1層" and Traditional Chinese "2 發彈藥、1 層瞄準". Anything but an object gives empty
// text.
std::string NewCharacterData::_localized_resource_amounts(std::string_view character_id, const Value& amounts,
                                                          std::string_view locale) {
  std::string out;
  if (!amounts.is_object()) return out;
  const std::string_view joint = locale == "en" ? ", " : "、";
  bool first = true;
  for (const auto& [id, v] : amounts.items()) {
    if (!first) out += joint;
    first = false;
    // Read again by key through get_int, so an amount of the wrong type counts as 0 instead of
    // throwing.
    const int64_t amount = get_int(amounts, id);
    const std::string name = _localized_resource_name(character_id, id, locale);
    // Only English leaves the measure word out. Asking for one here would bring in the Chinese
    // fallback.
    if (locale == "en") {
      out += format_text("%d %s", {amount, name});
    } else if (locale == "ja") {
      out += format_text("%s%d%s", {name, amount, _localized_resource_unit(id, locale)});
    } else {
      // Takes Traditional Chinese and any other locale; for the latter, both helpers fall back to
      // the Chinese words, so the text stays in one language.
      out += format_text("%d %s%s", {amount, _localized_resource_unit(id, locale), name});
    }
  }
  return out;
}

// Any other phase takes the language's name of the star phase.
std::string NewCharacterData::_localized_phase_name(std::string_view phase, std::string_view locale) {
  struct Names {
    std::string_view sun, moon, star;
  };
  // These defaults hold for Traditional Chinese too, since the three words are written the same
  // way in both scripts.
  Names names{"日相", "月相", "星相"};
  if (locale == "en") names = {"Sun", "Moon", "Star"};
  if (locale == "ja") names = {"太陽相", "月相", "星相"};
  if (phase == "sun") return std::string(names.sun);
  if (phase == "moon") return std::string(names.moon);
  return std::string(names.star);
}

// Composes the text for whatever locale it is given: a code without templates gets the composed
// Simplified Chinese, not the card's stored text. That is where it differs from
// localized_card_description.
std::string NewCharacterData::_describe_localized_card(std::string_view character_id, const Value& card,
                                                       std::string_view locale) {
  const auto lang = expansion_text::template_language(locale);
  return expansion_text::compose(lang ? *lang : Lang::zh_CN, character_id, card);
}

// Composes only for en, ja and zh_TW. For any other code, zh_CN included, the card's own "desc" is
// returned unchanged, so edits to the Chinese templates do not show here. A card without a "desc"
// string gives empty text.
std::string NewCharacterData::localized_card_description(std::string_view character_id, const Value& card,
                                                         std::string_view locale) {
  if (const auto lang = expansion_text::template_language(locale)) {
    return expansion_text::compose(*lang, character_id, card);
  }
  return get_string(card, "desc");
}

}  // namespace qv
