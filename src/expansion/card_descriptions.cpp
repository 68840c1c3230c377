// Chinese card descriptions, composed from a card's fields: one phrase per field it has, in a fixed
// order, joined with nothing. The same walk fills the other languages' templates.

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/text_format.h"
#include "expansion/card_description_text.h"
#include "expansion/new_character_data.h"

namespace qv {

namespace {

using expansion_text::Lang;

// A template and the key that Composer::tmpl finds it by. The other languages keep their own
// templates under the same keys, so a key added here needs a row there too.
struct Phrase {
  std::string_view key, text;
};

// The Chinese phrase of every template key, in phrase order.
constexpr std::array<Phrase, 60> CHINESE_PHRASES = {{
    {"spend", "消耗%s。"},
    {"firearm", "获得 1 枚弹壳。"},
    {"damage", "造成 %d 点伤害%s。"},
    {"hits", "，共 %d 次"},
    {"block", "获得 %d 点格挡。"},
    {"heal", "回复 %d 点生命。"},
    {"gain", "获得%s。"},
    {"damage_scale", "每有 1 %s%s，额外造成 %d 点伤害，最多额外 %d 点。"},
    {"block_scale", "每有 1 %s%s，额外获得 %d 点格挡，最多额外 %d 点。"},
    {"spend_all", "消耗全部%s。"},
    {"spend_up_to", "消耗至多 %d %s%s。"},
    {"damage_per_spent", "每消耗 1 %s%s，额外造成 %d 点伤害。"},
    {"precision", "若瞄准至少 %d 层，额外造成 %d 点伤害。"},
    {"reload_shells", "回收至多 %d 枚弹壳，每枚装填 1 发弹药。"},
    {"extra_hits", "每额外消耗 1 点对应资源，追加 %d 次攻击。"},
    {"powder_round", "这是必须预先装药的爆裂弹。"},
    {"powder_fuse", "埋设引信；回合开始时造成 %d 点伤害。"},
    {"block_per_spent", "每消耗 1 %s%s，额外获得 %d 点格挡。"},
    {"draw_per_spent", "每消耗 1 %s%s，抽 %d 张牌。"},
    {"energy_if_spent", "若消耗了资源，恢复 %d 点精力。"},
    {"each_turn", "本场战斗中，每回合开始时获得%s。"},
    {"convert", "将至多 %d %s%s转化为等量%s。"},
    {"clock_target", "若打出前指针正好位于 %d 时，额外造成 %d 点伤害并获得 %d 点格挡。"},
    {"clock_shift", "将指针%s %d 格。"},
    {"clock_forward", "前拨"},
    {"clock_back", "回拨"},
    {"chime_now", "立即将指针拨至下一次整点并鸣钟。"},
    {"schedule", "%d 回合后：造成 %d 点伤害，获得 %d 点格挡，抽 %d 张牌。"},
    {"accelerate", "令全部待响效果提前 %d 回合。"},
    {"formation", "每有 1 枚兵，额外获得 %d 点格挡。"},
    {"promote", "将至多 %d 枚兵升变为棋子；若成功，额外造成 %d 点伤害。"},
    {"explore", "探索 1 次：若有至少 1 点火把，消耗 1 点火把并获得 2 件墓藏；否则获得 1 层诅咒和 1 层夜行。"},
    {"safe_explore", "谨慎探索：消耗 1 点火把，获得 %d 件墓藏；无火把时不执行。"},
    {"reckless_explore", "冒险探索：熄灭火把，获得 %d 件墓藏与 1 层诅咒。"},
    {"extinguish", "主动熄灭全部火把，进入夜行。"},
    {"relight", "重新点燃 %d 点火把。"},
    {"dark_damage", "火把熄灭时，额外造成 %d 点伤害。"},
    {"dark_block", "火把熄灭时，额外获得 %d 点格挡。"},
    {"dark_draw", "火把熄灭时，额外抽 %d 张牌。"},
    {"heal_spent", "每消耗 1 点对应资源，回复 %d 点生命。"},
    {"draw", "抽 %d 张牌。"},
    {"energy", "恢复 %d 点精力。"},
    {"burn", "给予敌人 %d 层灼烧。"},
    {"vulnerable", "给予敌人 %d 层易伤。"},
    {"ignore_block", "无视格挡。"},
    {"all_enemies", "作用于所有敌人。"},
    {"retain", "保留。"},
    {"exhaust", "消耗。"},
    {"phase_match", "%s匹配时：额外造成 %d 点伤害，获得 %d 点格挡并抽 %d 张牌。"},
    {"phase_shift", "令星盘%s %d 相。"},
    {"phase_forward", "顺转"},
    {"phase_back", "逆转"},
    {"phase_set", "立即将星盘调整为%s。"},
    {"phase_lock", "锁定当前星相 %d 回合。"},
    {"forecast", "预言：下回合星盘直接进入%s；再次预言会覆盖前一次。"},
    {"music_note", "记为%s音。"},
    {"music_repeat", "改为重复上一枚音符。"},
    {"music_wild", "变奏：自动补成当前最接近的乐句。"},
    {"music_rest", "休止：清空尚未完成的乐句。"},
    {"music_double", "连奏：连续记录两次该音。"},
}};

// The measure word that stands between a count and a resource's name, as 发 does in "2 发弹药".
struct Unit {
  std::string_view resource, word;
};

// Both _resource_unit and RESOURCE_UNITS read this table. A resource without a row is counted in 层
// by _resource_unit.
constexpr std::array<Unit, 21> UNITS = {{
    {"bullet", "发"},  {"aim", "层"},   {"shell", "枚"},    {"powder", "层"}, {"time", "点"},
    {"chime", "点"},   {"gear", "枚"},  {"future", "点"},   {"pawn", "枚"},   {"piece", "枚"},
    {"check", "次"},   {"torch", "点"}, {"treasure", "件"}, {"curse", "层"},  {"dark", "层"},
    {"eclipse", "层"}, {"star", "枚"},  {"prophecy", "层"}, {"tempo", "层"},  {"echo", "层"},
    {"song", "层"},
}};

// One enemy intent with its label in each language that the check sentence is written in.
struct IntentLabel {
  std::string_view intent, zh_CN, en, ja, zh_TW;
};

// The ids must match the strings a card lists under chess_check_on_intent; an id without a row is
// shown as it stands.
constexpr std::array<IntentLabel, 8> INTENT_LABELS = {{
    {"attack", "攻击", "attack", "攻撃", "攻擊"},
    {"multi_attack", "多段攻击", "multi-hit attack", "連続攻撃", "多段攻擊"},
    {"attack_debuff", "攻击并施加负面效果", "attack with a debuff", "攻撃と弱体化", "攻擊並施加負面效果"},
    {"block_attack", "攻击并格挡", "attack with Block", "攻撃と防御", "攻擊並格擋"},
    {"block", "格挡", "Block", "防御", "格擋"},
    {"buff", "强化或召唤", "buff or summon", "強化または召喚", "強化或召喚"},
    {"summon", "召唤", "summon", "召喚", "召喚"},
    {"debuff", "施加负面效果", "debuff", "弱体化", "施加負面效果"},
}};

// The check sentence is kept apart from the phrase templates because _check_intent_description
// picks it by locale code, not by template key.
struct CheckFormat {
  std::string_view locale, text;
};

// Filled with the joined labels, chess_check and chess_fallback_pawn.
constexpr std::array<CheckFormat, 4> CHECK_FORMATS = {{
    {"zh_CN", "敌人意图为%s时，获得 %d 次将军；否则获得 %d 枚兵。累计 3 次将军自动造成 20 点伤害并清零。"},
    {"en",
     "If the enemy intends %s, gain %d Check; otherwise gain %d Pawn(s). At 3 Check, automatically deal 20 "
     "damage and reset Check."},
    {"ja",
     "敵の意図が%sならチェック%d、それ以外ならポーン%"
     "dを得る。チェック3で自動的に20ダメージを与え、チェックを0に戻す。"},
    {"zh_TW", "敵人意圖為%s時，獲得 %d 次將軍；否則獲得 %d 枚兵。累計 3 次將軍自動造成 20 點傷害並清零。"},
}};

// A locale other than the three tested reads the Simplified Chinese label, the same fallback as
// check_format, so the labels and the sentence around them stay in one language.
std::string_view label_in(const IntentLabel& l, std::string_view locale) {
  if (locale == "en") return l.en;
  if (locale == "ja") return l.ja;
  if (locale == "zh_TW") return l.zh_TW;
  return l.zh_CN;
}

std::string_view check_format(std::string_view locale) {
  for (const CheckFormat& f : CHECK_FORMATS) {
    if (f.locale == locale) return f.text;
  }
  // The fallback is taken by position, so the zh_CN row must stay first in CHECK_FORMATS.
  return CHECK_FORMATS[0].text;
}

// Turns the enum back into the code that the NewCharacterData helpers take. The switch has no
// default, so a compiler can warn when a new language is left out.
std::string_view locale_code(Lang lang) {
  switch (lang) {
    case Lang::en:
      return "en";
    case Lang::ja:
      return "ja";
    case Lang::zh_TW:
      return "zh_TW";
    case Lang::zh_CN:
      break;
  }
  return "zh_CN";
}

int64_t magnitude(int64_t v) {
  if (v >= 0) return v;
  // Negating the smallest int64_t would overflow, so it gives the largest value instead, one short
  // of the true magnitude.
  return v == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -v;
}

// A key holding anything but an object counts as absent, so a mistyped map drops its phrase. An
// empty object is still returned: a resource list is then filled with empty text, while a scaling
// map adds no phrase.
const Value* map_at(const Value& card, std::string_view key) {
  if (!card.is_object()) return nullptr;
  auto it = card.find(key);
  return it != card.end() && it->is_object() ? &*it : nullptr;
}

// One walk over a card's fields in one language.
class Composer {
 public:
  // Keeps a view of character_id and a reference to card without copying either, so both must
  // outlive the composer. compose builds one and runs it within a single expression, which meets
  // that.
  Composer(Lang lang, std::string_view character_id, const Value& card)
      : lang_(lang), character_(character_id), card_(card) {}

  std::string run();

 private:
  // Tests for the key alone, so a field set to 0 still gets its phrase: "block": 0 is described as
  // gaining 0 block. Fields tested with num(...) > 0 instead stay silent at zero or below.
  bool present(std::string_view key) const { return has(card_, key); }
  // A nonzero number counts as true, so a flag stored as 1 works like one stored as true.
  bool truth(std::string_view key) const { return get_bool(card_, key, false); }
  int64_t num(std::string_view key, int64_t def = 0) const { return get_int(card_, key, def); }
  // Accepts a string with text or an object with entries. Numbers, booleans, arrays and null count
  // as empty here, although present would accept them.
  bool non_empty(std::string_view key) const {
    if (!card_.is_object()) return false;
    auto it = card_.find(key);
    if (it == card_.end()) return false;
    return (it->is_string() && !it->get_ref<const std::string&>().empty()) ||
           (it->is_object() && !it->empty());
  }
  std::string text(std::string_view key) const { return get_string(card_, key); }

  // Chinese templates come from the table above and the other languages' from localized_template.
  // An unknown key gives an empty template in either case.
  std::string_view tmpl(std::string_view key) const {
    if (lang_ != Lang::zh_CN) return expansion_text::localized_template(lang_, key);
    for (const Phrase& p : CHINESE_PHRASES) {
      if (p.key == key) return p.text;
    }
    return {};
  }
  // This and the next three helpers choose between the plain Chinese functions and the localized
  // ones, so that run can name things without looking at the language.
  std::string name(std::string_view resource) const {
    if (lang_ == Lang::zh_CN) return NewCharacterData::_resource_name(character_, resource);
    return NewCharacterData::_localized_resource_name(character_, resource, locale_code(lang_));
  }
  std::string unit(std::string_view resource) const {
    if (lang_ == Lang::zh_CN) return NewCharacterData::_resource_unit(resource);
    return NewCharacterData::_localized_resource_unit(resource, locale_code(lang_));
  }
  std::string amounts(const Value& map) const {
    if (lang_ == Lang::zh_CN) return NewCharacterData::_resource_amounts(character_, map);
    return NewCharacterData::_localized_resource_amounts(character_, map, locale_code(lang_));
  }
  std::string phase(std::string_view p) const {
    if (lang_ == Lang::zh_CN) return NewCharacterData::_phase_name(p);
    return NewCharacterData::_localized_phase_name(p, locale_code(lang_));
  }
  std::string note(std::string_view n) const {
    // Any note but zhi and yu reads as 宫, so a missing or mistyped note does too.
    if (lang_ == Lang::zh_CN) return n == "zhi" ? "徵" : n == "yu" ? "羽" : "宫";
    return std::string(expansion_text::localized_note_name(n, lang_));
  }

  // The arguments must come in the order in which the current language's template uses them. Where
  // that order differs between languages, the caller switches on lang_ before calling.
  void add(std::string_view key, const FormatArgs& args = {}) {
    phrases_.push_back(format_text(tmpl(key), args));
  }

  // Rows 8 and 9: one phrase per entry of the map.
  void add_scaling(std::string_view key, const Value& per_resource);
  // Rows 11, 17 and 18 name the spend_resource resource, not one of their own.
  void add_per_spent(std::string_view key, int64_t value);

  Lang lang_;
  std::string_view character_;
  const Value& card_;
  // Kept as separate phrases until the end of run, so that the joint goes only between whole
  // phrases and the last one can still be extended.
  std::vector<std::string> phrases_;
};

void Composer::add_scaling(std::string_view key, const Value& per_resource) {
  // One cap serves every entry of the map, and the damage and block maps share it. A card that
  // sets none shows 99.
  const int64_t cap = num("resource_scaling_cap", 99);
  for (const auto& [id, v] : per_resource.items()) {
    // Reads through get_int, so an amount of the wrong type shows as 0 instead of throwing.
    const int64_t amount = get_int(per_resource, id);
    // Chinese puts the measure word before the name, Japanese puts it after, and English has none.
    // For aim at 2 with no cap set, and the resource named 瞄准, Chinese reads "每有 1 层瞄准，额外造成 2
    // 点伤害，最多额外 99 点。"
    switch (lang_) {
      case Lang::en:
        add(key, {name(id), amount, cap});
        break;
      case Lang::ja:
        add(key, {name(id), unit(id), amount, cap});
        break;
      case Lang::zh_CN:
      case Lang::zh_TW:
        add(key, {unit(id), name(id), amount, cap});
        break;
    }
  }
}

// The map-based scaling counts what the player holds by its own keys, while these phrases speak of
// what the card spends. A card with one of these fields therefore needs spend_resource as well for
// the phrase to name anything.
void Composer::add_per_spent(std::string_view key, int64_t value) {
  const std::string res = text("spend_resource");
  switch (lang_) {
    case Lang::en:
      add(key, {name(res), value});
      break;
    case Lang::ja:
      add(key, {name(res), unit(res), value});
      break;
    case Lang::zh_CN:
    case Lang::zh_TW:
      add(key, {unit(res), name(res), value});
      break;
  }
}

// The order of these tests is the order of the phrases in every language, so moving one reorders
// the text players read. A card with damage 6, hits 2 and block 5 gives "造成 6 点伤害，共 2 次。获得 5 点格挡。"
std::string Composer::run() {
  if (const Value* m = map_at(card_, "resource_cost")) add("spend", {amounts(*m)});
  if (truth("firearm_shot")) add("firearm");
  if (const Value* m = map_at(card_, "resource_spend_fixed")) add("spend", {amounts(*m)});
  if (present("damage")) {
    // The hit count is filled first and then set inside the damage phrase, before its full stop. A
    // card with hits but no damage shows neither.
    const std::string hits = present("hits") ? format_text(tmpl("hits"), {num("hits")}) : "";
    add("damage", {num("damage"), hits});
  }
  if (present("block")) add("block", {num("block")});
  if (present("heal")) add("heal", {num("heal")});
  if (const Value* m = map_at(card_, "resource_gain")) add("gain", {amounts(*m)});
  if (const Value* m = map_at(card_, "damage_per_resource")) add_scaling("damage_scale", *m);
  if (const Value* m = map_at(card_, "block_per_resource")) add_scaling("block_scale", *m);
  if (present("spend_resource")) {
    const std::string res = text("spend_resource");
    // Spending everything takes precedence: spend_resource_max is not read when this flag is set.
    if (truth("spend_all_resource")) {
      add("spend_all", {name(res)});
    } else {
      const int64_t most = num("spend_resource_max");
      switch (lang_) {
        case Lang::en:
          add("spend_up_to", {most, name(res)});
          break;
        case Lang::ja:
          add("spend_up_to", {name(res), most, unit(res)});
          break;
        case Lang::zh_CN:
        case Lang::zh_TW:
          add("spend_up_to", {most, unit(res), name(res)});
          break;
      }
    }
  }
  if (present("damage_per_resource_spent"))
    add_per_spent("damage_per_spent", num("damage_per_resource_spent"));
  // Only the threshold decides whether the phrase appears; a missing precision_damage shows as 0.
  if (present("precision_threshold")) add("precision", {num("precision_threshold"), num("precision_damage")});
  // From here on, most counts use a "greater than zero" test, so a field stored as 0 adds no text.
  if (num("reload_shells") > 0) add("reload_shells", {num("reload_shells")});
  if (num("hits_per_resource_spent") > 0) add("extra_hits", {num("hits_per_resource_spent")});
  if (truth("powder_round")) add("powder_round");
  if (num("powder_fuse") > 0) add("powder_fuse", {num("powder_fuse")});
  if (present("block_per_resource_spent")) add_per_spent("block_per_spent", num("block_per_resource_spent"));
  if (present("draw_per_resource_spent")) add_per_spent("draw_per_spent", num("draw_per_resource_spent"));
  if (num("energy_if_resource_spent") > 0) add("energy_if_spent", {num("energy_if_resource_spent")});
  if (const Value* m = map_at(card_, "resource_each_turn")) add("each_turn", {amounts(*m)});
  if (const Value* m = map_at(card_, "resource_convert")) {
    const int64_t most = get_int(*m, "max");
    const std::string from = get_string(*m, "from");
    const std::string to = get_string(*m, "to");
    // The measure word belongs to the resource being converted; the target is named without one.
    // Japanese names the source before the count, so its arguments start differently.
    switch (lang_) {
      case Lang::en:
        add("convert", {most, name(from), name(to)});
        break;
      case Lang::ja:
        add("convert", {name(from), most, unit(from), name(to)});
        break;
      case Lang::zh_CN:
      case Lang::zh_TW:
        add("convert", {most, unit(from), name(from), name(to)});
        break;
    }
  }
  if (present("clock_target")) {
    add("clock_target", {num("clock_target"), num("clock_bonus_damage"), num("clock_bonus_block")});
  }
  if (const int64_t shift = num("clock_shift"); shift != 0) {
    // The sign chooses the direction word and the number is shown without it: -3 gives "将指针回拨 3
    // 格。" A shift of 0 writes nothing.
    add("clock_shift", {std::string(tmpl(shift > 0 ? "clock_forward" : "clock_back")), magnitude(shift)});
  }
  if (truth("chime_now")) add("chime_now");
  if (non_empty("schedule_effect")) {
    const Value* m = map_at(card_, "schedule_effect");
    add("schedule",
        {get_int(*m, "turns", 1), get_int(*m, "damage"), get_int(*m, "block"), get_int(*m, "draw")});
  }
  if (num("accelerate_schedule") > 0) add("accelerate", {num("accelerate_schedule")});
  if (num("formation_block_per_pawn") > 0) add("formation", {num("formation_block_per_pawn")});
  if (num("promote_pawns") > 0) add("promote", {num("promote_pawns"), num("promotion_damage")});
  if (num("chess_check") > 0)
    phrases_.push_back(NewCharacterData::_check_intent_description(card_, locale_code(lang_)));
  if (truth("explore")) add("explore");
  // The two modes exclude each other, and any other mode text adds nothing. The treasure count
  // defaults to 1 here, not 0, so a card may leave it out.
  if (const std::string mode = text("explore_mode"); mode == "safe") {
    add("safe_explore", {num("explore_treasure", 1)});
  } else if (mode == "reckless") {
    add("reckless_explore", {num("explore_treasure", 1)});
  }
  if (truth("extinguish_torch")) add("extinguish");
  if (num("relight_torch") > 0) add("relight", {num("relight_torch")});
  if (num("dark_bonus_damage") > 0) add("dark_damage", {num("dark_bonus_damage")});
  if (num("dark_bonus_block") > 0) add("dark_block", {num("dark_bonus_block")});
  if (num("dark_bonus_draw") > 0) add("dark_draw", {num("dark_bonus_draw")});
  if (num("heal_per_resource_spent") > 0) add("heal_spent", {num("heal_per_resource_spent")});
  if (present("draw") && num("draw") > 0) add("draw", {num("draw")});
  // Tested by presence, so an energy of 0 is stated, while a draw of 0 just above is left out.
  if (present("energy")) add("energy", {num("energy")});
  if (present("burn")) add("burn", {num("burn")});
  if (present("vulnerable")) add("vulnerable", {num("vulnerable")});
  if (truth("ignore_block")) add("ignore_block");
  if (truth("all_enemies")) add("all_enemies");
  if (truth("retain")) add("retain");
  if (truth("exhaust")) add("exhaust");
  if (non_empty("astrology_aspect")) {
    const Value* bonus = map_at(card_, "phase_bonus");
    // A card may name an aspect without a bonus. The empty object lets the three reads below
    // return 0, and because it is a named local, the reference b stays valid and no bonus is
    // copied.
    const Value none = Value::object();
    const Value& b = bonus ? *bonus : none;
    add("phase_match",
        {phase(text("astrology_aspect")), get_int(b, "damage"), get_int(b, "block"), get_int(b, "draw")});
  }
  if (const int64_t shift = num("astrology_shift"); shift != 0) {
    add("phase_shift", {std::string(tmpl(shift > 0 ? "phase_forward" : "phase_back")), magnitude(shift)});
  }
  if (non_empty("astrology_set_phase")) add("phase_set", {phase(text("astrology_set_phase"))});
  if (num("astrology_lock") > 0) add("phase_lock", {num("astrology_lock")});
  if (non_empty("astrology_forecast")) {
    add("forecast", {phase(text("astrology_forecast"))});
    // The Chinese template already says that a new forecast replaces the old one; the other
    // languages hold that sentence separately. It must be added right after the forecast phrase,
    // while that phrase is still the last one.
    if (lang_ != Lang::zh_CN) phrases_.back() += expansion_text::forecast_addition(lang_);
  }
  // The four music flags are read only inside this branch, so they do nothing for another
  // character or for a card without music_note.
  if (character_ == "musician" && present("music_note")) {
    add("music_note", {note(text("music_note"))});
    if (truth("music_repeat_last")) add("music_repeat");
    if (truth("music_wild")) add("music_wild");
    if (truth("music_rest")) add("music_rest");
    if (truth("music_double_note")) add("music_double");
  }

  // Only English needs a space between sentences; the other languages end theirs with a full-width
  // stop that carries its own spacing.
  const std::string_view joint = lang_ == Lang::en ? " " : "";
  std::string out;
  for (size_t i = 0; i < phrases_.size(); ++i) {
    if (i) out += joint;
    out += phrases_[i];
  }
  return out;
}

}  // namespace

namespace expansion_text {

// zh_CN is not matched, so Simplified Chinese and an unknown code look alike to the caller, which
// then chooses its own fallback.
std::optional<Lang> template_language(std::string_view locale) {
  if (locale == "en") return Lang::en;
  if (locale == "ja") return Lang::ja;
  if (locale == "zh_TW") return Lang::zh_TW;
  return std::nullopt;
}

// The temporary Composer lives until run has returned its string by value, so nothing in the
// result refers to card or character_id.
std::string compose(Lang lang, std::string_view character_id, const Value& card) {
  return Composer(lang, character_id, card).run();
}

}  // namespace expansion_text

const Value& NewCharacterData::RESOURCE_UNITS() {
  // Built on the first call and shared by later ones. The language makes this initialization
  // happen once even when threads arrive together.
  static const Value units = [] {
    Value out = Value::object();
    for (const Unit& u : UNITS) out[std::string(u.resource)] = u.word;
    return out;
  }();
  return units;
}

// Follows the character id, then the resource id, then "name". A gap or wrong type at any step
// falls back to the resource id itself, so the text still shows which resource is meant.
std::string NewCharacterData::_resource_name(std::string_view character_id, std::string_view resource_id) {
  if (const Value* configs = RESOURCE_CONFIGS().find(character_id); configs && configs->is_object()) {
    if (auto it = configs->find(resource_id); it != configs->end()) {
      const Value& config = *it;
      // The order of the tests matters: on a const object, reading a key that is not there with []
      // is undefined, so contains must come first.
      if (config.is_object() && config.contains("name") && config["name"].is_string()) {
        return config["name"].get<std::string>();
      }
    }
  }
  return std::string(resource_id);
}

std::string NewCharacterData::_resource_unit(std::string_view resource_id) {
  for (const Unit& u : UNITS) {
    if (u.resource == resource_id) return std::string(u.word);
  }
  // This word also suits ids that no table lists, so a new resource reads as counted in layers
  // until it gets a row.
  return "层";
}

std::string NewCharacterData::_phase_name(std::string_view phase) {
  if (phase == "sun") return "日相";
  if (phase == "moon") return "月相";
  // Any phase other than sun and moon, including an empty or unknown one, is named as the star
  // phase.
  return "星相";
}

std::string NewCharacterData::_resource_amounts(std::string_view character_id, const Value& amounts) {
  std::string out;
  if (!amounts.is_object()) return out;
  bool first = true;
  for (const auto& [id, v] : amounts.items()) {
    if (!first) out += "、";
    first = false;
    // The space before the count is part of each item, because the templates have none before %s.
    // With the resources named 弹药 and 瞄准, bullet 2 and aim 1 fill "消耗%s。" as "消耗 2 发弹药、 1 层瞄准。"
    out +=
        format_text(" %d %s%s", {get_int(amounts, id), _resource_unit(id), _resource_name(character_id, id)});
  }
  return out;
}

// Gathers the listed intents, drops those a broader label already covers, and sets the rest into
// the sentence for the locale. Entries that are not strings are passed over. For attack,
// multi_attack and buff, English shows "attack / buff or summon".
std::string NewCharacterData::_check_intent_description(const Value& card, std::string_view locale) {
  std::vector<std::string> ids;
  if (card.is_object()) {
    if (auto it = card.find("chess_check_on_intent"); it != card.end() && it->is_array()) {
      for (const Value& v : *it) {
        if (v.is_string()) ids.push_back(v.get<std::string>());
      }
    }
  }
  auto listed = [&](std::string_view id) {
    for (const std::string& i : ids) {
      if (i == id) return true;
    }
    return false;
  };
  // Looked up over the whole list before the loop, so a narrower intent is dropped even when it is
  // listed ahead of the broader one.
  const bool attack = listed("attack");
  const bool buff = listed("buff");
  std::string labels;
  bool first = true;
  for (const std::string& id : ids) {
    if (attack && (id == "multi_attack" || id == "attack_debuff" || id == "block_attack")) continue;
    // The label for buff already mentions summoning, so a separate summon label would say it
    // twice.
    if (buff && id == "summon") continue;
    // Starts as the raw id, which remains when no row matches.
    std::string label = id;
    for (const IntentLabel& l : INTENT_LABELS) {
      if (l.intent == id) label = std::string(label_in(l, locale));
    }
    // Keyed on the first label written rather than the first id, since leading ids may have been
    // dropped.
    if (!first) labels += " / ";
    first = false;
    labels += label;
  }
  return format_text(check_format(locale),
                     {labels, get_int(card, "chess_check"), get_int(card, "chess_fallback_pawn")});
}

// Composes from the card's fields and does not read its stored "desc".
std::string NewCharacterData::_describe_card(std::string_view character_id, const Value& card) {
  return expansion_text::compose(Lang::zh_CN, character_id, card);
}

}  // namespace qv
