/*
 * Turns a handful of JSON texts into card sources and the expectations they meet, then builds and
 * validates them for a test. The constructor parses a fresh set, a test changes something in the
 * sources, and run builds the catalogue from them and hands it, with the build errors, to the
 * validator. The texts are tied to one another: a card added, removed or retyped in the sources
 * also changes counts, lists and sometimes the skeleton. The two free functions pick findings by
 * subject and print them for failure messages.
 */
#include "fixture.h"

#include <fmt/format.h>

namespace qv::validate::testing {

namespace {

// Eleven base rows: two neutral and three for each character. The four with an empty desc carry no
// effects here; those come from kPatches or kMerchant. The other seven are complete, and the
// effect keys they hold at base level are counted in kCounts, so burn on flame_staff is the
// witch's one burn. A key inside upgrade, like retain on energy_potion, is counted apart, under
// upgrades.
const char* kCards = R"({
  "neutral": {
    "strike": {"name": "挥斩", "type": "攻击", "cost": 1, "rarity": "基础", "damage": 6, "desc": "造成 {d} 点伤害。"},
    "defend": {"name": "架势", "type": "防御", "cost": 1, "rarity": "基础", "block": 5, "desc": "获得 {b} 点格挡。"}
  },
  "witch": {
    "flame_staff": {"name": "火焰杖", "type": "攻击", "cost": 1, "rarity": "普通", "damage": 5, "burn": 1,
                    "desc": "造成 {d} 点伤害，并给予敌人 {burn} 层灼烧。", "upgrade": {"burn": 2}},
    "energy_potion": {"name": "精力药水", "type": "技能", "cost": 1, "rarity": "稀有", "energy": 2, "desc": "恢复 {energy} 点精力。",
                      "upgrade": {"cost": 0, "retain": true, "desc": "保留。恢复 {energy} 点精力。"}},
    "staff_strike": {"name": "法杖攻击", "type": "攻击", "cost": 1, "rarity": "普通", "damage": 5, "ignore_block": true,
                     "desc": "无视格挡，造成 {d} 点伤害。", "upgrade": {"damage": 8}}
  },
  "priest": {
    "healing_prayer": {"name": "治愈祷言", "type": "技能", "cost": 1, "rarity": "普通", "heal": 6, "route_tags": ["sanctuary"],
                       "desc": "回复 {h} 点信仰。"},
    "psalmic_bolt": {"name": "圣诗光矢", "type": "攻击", "cost": 1, "rarity": "普通", "desc": ""},
    "confession": {"name": "真心告解", "type": "技能", "cost": 1, "rarity": "普通", "penance": 3, "draw": 1, "faith_loss": 1,
                   "route_tags": ["martyr"], "desc": "失去 {faith_loss} 点信仰，获得 {penance} 层忏悔，抽 {draw} 张牌。",
                   "upgrade": {"penance": 4}}
  },
  "merchant": {
    "abacus_strike": {"name": "铁算盘", "type": "攻击", "cost": 1, "rarity": "普通", "desc": ""},
    "cargo_guard": {"name": "货箱掩体", "type": "防御", "cost": 1, "rarity": "普通", "desc": ""},
    "favorable_trade": {"name": "有利交易", "type": "技能", "cost": 1, "rarity": "普通", "desc": ""}
  }
})";

// The effects of psalmic_bolt, the priest's one rebuilt card. The text must agree with the keys:
// {d} stands because damage does, and the threshold 2 and the draw of 1 are written as numbers.
// The upgrade lifts damage from 6 to 9, a raise of 3, which lies within the 1 to 7 of raise_ranges
// and is the 1 under raise_of_three.
const char* kPatches = R"({
  "priest": {
    "psalmic_bolt": {"desc": "造成 {d} 点伤害；若至少有 2 层祈祷，抽 1 张牌。", "damage": 6, "condition": "prayer_at_least",
                     "condition_value": 2, "condition_effects": {"draw": 1}, "upgrade": {"damage": 9}}
  }
})";

// The effects of the three rebuilt merchant cards. None carries an upgrade: the build supplies it,
// and kFacts states the result for abacus_strike, where damage goes from 6 to 9 and
// merchant_money_gain from 8 to 13. Both condition kinds used here take no threshold, so there is
// no condition_value. Each row draws 1 on its condition; with the priest card that makes the 4
// under condition_effect_keys.
const char* kMerchant = R"({
  "abacus_strike": {"desc": "造成 {d} 点伤害并回款 {merchant_money_gain} 点；若完成现金流反转，抽 1 张牌。", "damage": 6,
                    "merchant_money_gain": 8, "condition": "cashflow_reversed", "condition_effects": {"draw": 1}},
  "cargo_guard": {"desc": "获得 {b} 点格挡并采购 {goods} 件货物；若打出前接近空仓，抽 1 张牌。", "block": 7, "goods": 1,
                  "condition": "goods_empty", "condition_effects": {"draw": 1}},
  "favorable_trade": {"desc": "回款 {merchant_money_gain} 点；若完成现金流反转，抽 1 张牌。", "merchant_money_gain": 10,
                      "condition": "cashflow_reversed", "condition_effects": {"draw": 1}}
})";

// Split up by the constructor into the separate source tables. A card list names an id once, while
// a starter may repeat one, as the witch's flame_staff does. The merchant's two routes list the
// same three cards, which makes all three shared. The priest's two routes list one card each,
// matching the route_tags in kCards, and psalmic_bolt is in neither, the 1 under
// cards_in_no_route. strike and defend belong to no list, the 2 under unowned.
const char* kWorld = R"({
  "characters": {
    "witch": {"name": "小女巫", "title": "药剂学徒", "story": "她是药剂学徒。她为找回师父的笔记登塔。", "passive_name": "余烬魔咒",
              "passive_desc": "每场战斗开始时，给敌人附加 2 层灼烧。", "secondary_passive_name": "女巫魔法",
              "secondary_passive_desc": "每次开始战斗时，第一次打出的技能牌免费。"},
    "priest": {"name": "牧师", "title": "信仰守誓者", "story": "他守着誓言。他要在塔顶点燃圣火。", "passive_name": "信仰转化",
               "passive_desc": "进入战斗时将当前生命转为信仰。"},
    "merchant": {"name": "商人", "title": "逐利行商", "story": "她走遍商路。她想把塔里的货卖出去。", "passive_name": "商路",
                 "passive_desc": "获得金币数量增加 20%。"}
  },
  "buffs": {
    "witch": [{"id": "witch_toad_pact", "name": "蟾蜍契约", "rarity": "普通", "desc": "每场战斗开始时召唤蟾蜍。"}],
    "priest": [{"id": "priest_morning_bell", "name": "晨钟", "rarity": "稀有", "desc": "每场战斗开始时获得 1 层祈祷。"}],
    "merchant": [{"id": "merchant_opening_bonus", "name": "开市红包", "rarity": "传说", "desc": "本局开始时额外获得 40 枚墨币。"}]
  },
  "cards": {
    "witch": ["flame_staff", "energy_potion", "staff_strike"],
    "priest": ["healing_prayer", "psalmic_bolt", "confession"],
    "merchant": ["abacus_strike", "cargo_guard", "favorable_trade"]
  },
  "starters": {
    "witch": ["flame_staff", "flame_staff", "energy_potion"],
    "priest": ["healing_prayer", "psalmic_bolt", "confession"],
    "merchant": ["abacus_strike", "cargo_guard", "favorable_trade"]
  },
  "priest_routes": {
    "sanctuary": {"name": "圣所守护", "desc": "用治疗恢复信仰。", "starter": ["healing_prayer", "psalmic_bolt", "confession"],
                  "cards": ["healing_prayer"]},
    "martyr": {"name": "殉道苦修", "desc": "主动消耗信仰。", "starter": ["confession", "psalmic_bolt", "healing_prayer"],
               "cards": ["confession"]}
  },
  "merchant_routes": {
    "warehouse": {"name": "货仓周转", "desc": "调度库存。", "starter": ["cargo_guard", "abacus_strike", "cargo_guard"],
                  "cards": ["abacus_strike", "cargo_guard", "favorable_trade"]},
    "cashflow": {"name": "现金流做市", "desc": "交替收支。", "starter": ["abacus_strike", "cargo_guard", "favorable_trade"],
                 "cards": ["abacus_strike", "cargo_guard", "favorable_trade"]}
  }
})";

// Totals written out, not computed, so a change in a source shows as a difference. For the cards:
// 3 + 3 + 3 + 2 = 11 rows, 7 as written and 4 rebuilt; attacks 2 + 1 + 1 + 1 = 5. In costs the
// position is the cost, so [0, 11, 0, 0, 0] says that eleven cards cost 1; the upgraded cost 0 of
// energy_potion does not enter. The enemies part matters once a test passes enemy tables. There is
// no events part: the test of event texts adds its own.
const char* kCounts = R"({
  "vocabulary": {"set_stance": ["assault", "guard", "vigil"]},
  "dependencies": [{"needs": ["heal"], "keys": ["draw_if_full"]}],
  "cards": {
    "owners": {
      "witch": {"rows": 3, "as_written": 3, "rebuilt": 0, "types": {"攻击": 2, "防御": 0, "技能": 1},
                "rarities": {"普通": 2, "罕见": 0, "稀有": 1}, "costs": [0, 3, 0, 0, 0],
                "effect_keys": {"damage": 2, "burn": 1, "energy": 1, "ignore_block": 1}},
      "priest": {"rows": 3, "as_written": 2, "rebuilt": 1, "types": {"攻击": 1, "防御": 0, "技能": 2},
                 "rarities": {"普通": 3, "罕见": 0, "稀有": 0}, "costs": [0, 3, 0, 0, 0],
                 "effect_keys": {"heal": 1, "route_tags": 2, "penance": 1, "draw": 1, "faith_loss": 1}},
      "merchant": {"rows": 3, "as_written": 0, "rebuilt": 3, "types": {"攻击": 1, "防御": 1, "技能": 1},
                   "rarities": {"普通": 3, "罕见": 0, "稀有": 0}, "costs": [0, 3, 0, 0, 0], "effect_keys": {}},
      "neutral": {"rows": 2, "as_written": 2, "rebuilt": 0, "types": {"攻击": 1, "防御": 1, "技能": 0},
                  "rarities": {"基础": 2}, "costs": [0, 2, 0, 0, 0], "effect_keys": {"damage": 1, "block": 1}}
    },
    "total": {"rows": 11, "as_written": 7, "rebuilt": 4, "types": {"攻击": 5, "防御": 2, "技能": 4},
              "rarities": {"基础": 2, "普通": 8, "稀有": 1}, "costs": [0, 11, 0, 0, 0]},
    "neutral_ids": ["strike", "defend"],
    "as_written_with_upgrade": 4,
    "no_upgrade_ids": ["strike", "defend", "healing_prayer"],
    "upgrades": {"desc": 1, "adds_retain": 1, "exhaust_false": 0, "cost": 1},
    "upgrade_only_keys": {},
    "route_tags": {"rows": 2, "as_written": 2, "rebuilt": 0, "multi_route_rows": 0, "routes": {"sanctuary": 1, "martyr": 1}},
    "base_keys": 21,
    "placeholder_names": 4,
    "special_placeholders": {"d": "damage", "b": "block", "h": "heal", "multiplier": "detonate_burn_multiplier",
                             "burn_bonus": "burn_if_present", "duration": "persistent_block"},
    "rebuilt_base_fields": ["name", "type", "cost", "rarity", "route_tags", "desc"]
  },
  "rework": {
    "owners": {
      "priest": {"rows": 1, "conditioned": 1, "exhausting": 0, "types": {"攻击": 1}},
      "merchant": {"rows": 3, "conditioned": 3, "exhausting": 0, "types": {"攻击": 1, "防御": 1, "技能": 1}}
    },
    "rows": 4, "conditioned": 4, "unconditioned": 0, "exhausting": 0,
    "condition_kinds": {
      "prayer_at_least": {"values": [1, 2, 3], "rows": 1, "owner": "priest"},
      "cashflow_reversed": {"values": null, "rows": 2, "owner": "merchant"},
      "goods_empty": {"values": null, "rows": 1, "owner": "merchant"}
    },
    "condition_effect_keys": {"draw": 4},
    "condition_only_keys": ["spend_goods"],
    "condition_effects_needing_damage": ["damage", "hits", "ignore_block", "clear_enemy_block"],
    "condition_value_placeholder": [],
    "stances": {},
    "patch_upgrades": {"cost": 0, "damage": 1, "block": 0, "heal": 0, "draw": 0,
                       "raise_ranges": {"damage": [1, 7], "block": [2, 4], "heal": [3, 3], "draw": [1, 1]},
                       "raise_of_three": 1, "raises": 1},
    "exhaust_suffix": "消耗。"
  },
  "routes": {
    "pools": {"priest": {"sanctuary": 3, "martyr": 3}, "merchant": {"warehouse": 3, "cashflow": 3}},
    "route_cards": {"priest": {"sanctuary": 1, "martyr": 1}, "merchant": {"warehouse": 3, "cashflow": 3}},
    "pool_last": {},
    "rare_pools": {},
    "cards_in_no_route": {"priest": 1, "merchant": 0},
    "shared_merchant_cards": ["abacus_strike", "cargo_guard", "favorable_trade"],
    "route_order": {"priest": ["sanctuary", "martyr"], "merchant": ["warehouse", "cashflow"]}
  },
  "build": {"characters": ["witch", "priest", "merchant"], "buffs_per_character": 1, "starter_cards_per_character": 3,
            "cards_per_character": 3, "listed_card_ids": 9, "unowned": 2, "first_card": "strike", "last_card": "favorable_trade",
            "preserved_keys": ["name", "type", "cost", "rarity", "route_tags", "art", "character"]},
  "characters": {"rows": 3, "fields": ["name", "title", "story", "passive_name", "passive_desc", "secondary_passive_name",
                                       "secondary_passive_desc"],
                 "required": ["name", "title", "passive_name", "passive_desc"], "secondary_on": ["witch"],
                 "story_length": [10, 93], "story_sentences": [2, 3], "buffs": 3, "buff_rarities": {"普通": 1, "稀有": 1, "传说": 1},
                 "buff_rarities_by_character": {"witch": {"普通": 1}, "priest": {"稀有": 1}, "merchant": {"传说": 1}},
                 "buff_fields": ["id", "name", "rarity", "desc"]},
  "enemies": {"rows": 2, "categories": {"normal": 1, "boss": 1}, "pools": {"NORMAL_ENEMY_POOLS": [1], "BOSS_ENEMY_POOLS": [1]},
              "groups_per_chapter": 1, "group_size": [2, 3], "required": ["name", "max_hp", "art", "pattern"],
              "max_hp": {"normal": [38, 116], "boss": [165, 382]}, "art": {"wraith": {"normal": 1}, "boss": {"boss": 1}},
              "pattern_lengths": {"3": 2}, "six_step_row": "none",
              "row_keys": {"name": 2, "max_hp": 2, "art": 2, "pattern": 2, "boss": 1},
              "passive_carriers": {}, "boss_modes": {}, "death_spawns": {}, "steps": 6, "pattern_steps": 6, "phase_steps": 0,
              "step_kinds": {"attack": [3, 0], "block": [2, 0], "special": [1, 0]},
              "step_keys": {"kind": 6, "value": 5, "label": 1, "effect_desc": 1, "ink_stain": 1},
              "step_block": {}, "labels_by_kind": {"special": 1},
              "step_ranges": {"normal": {"attack": [3, 30], "block": [6, 20]}, "hits": [2, 5]}}
})";

// One entry for each rebuilt card, with the condition, threshold and exhaust flag its row must
// show. It is stricter than the list of legal values: prayer_at_least allows 1, 2 or 3, but
// psalmic_bolt must have 2. The priest entry tells the kind of upgrade, the merchant entries the
// route.
const char* kSkeleton = R"({
  "priest": [{"id": "psalmic_bolt", "condition": "prayer_at_least", "value": 2, "exhaust": false, "upgrade": "raise"}],
  "merchant": [{"id": "abacus_strike", "condition": "cashflow_reversed", "exhaust": false, "route": "shared"},
               {"id": "cargo_guard", "condition": "goods_empty", "exhaust": false, "route": "shared"},
               {"id": "favorable_trade", "condition": "cashflow_reversed", "exhaust": false, "route": "shared"}]
})";

// Statements about finished cards, checked after the build. strike has no upgrade in kCards, yet
// its upgraded form must be 挥斩+ with 9 damage, so the upgrade the build supplies is covered as
// well. The log_line_names entries differ in form: a card with its exact name, a card with a name
// prefix and a value, a card and key alone, and a name without a card, which asks that the card so
// named holds the key.
const char* kFacts = R"({
  "cards": [
    {"card": "strike", "upgraded": true, "value": {"name": "挥斩+", "damage": 9, "upgrade": null}},
    {"card": "energy_potion", "upgraded": true, "value": {"retain": true}, "text": "保留。恢复 2 点精力。"},
    {"card": "abacus_strike", "upgrade": {"damage": 9, "merchant_money_gain": 13}},
    {"card": "energy_potion", "row": {"type": "技能"}, "present": ["energy"], "cost_at_most": 1}
  ],
  "log_line_names": [{"card": "flame_staff", "name": "火焰杖", "key": "burn"},
                     {"card": "confession", "name_prefix": "真心", "key": "penance", "value": 3},
                     {"card": "abacus_strike", "key": "merchant_money_gain"},
                     {"key": "energy", "name": "精力药水"}],
  "unique_card_names": true,
  "queries": [{"query": "card_owner", "args": ["strike"], "equals": ""},
              {"query": "starter_signature_cards", "args": ["priest", "martyr"], "equals": ["confession", "psalmic_bolt", "healing_prayer"]}],
  "key_defaults": {"hits": 1},
  "rare_lists_owned": []
})";

}  // namespace

// Each Fixture parses its own tables, so a change made by one test does not reach another.
Fixture::Fixture() {
  std::vector<std::string> problems;
  sources.base_cards_by_owner = Value::parse(kCards);
  sources.card_patches_by_owner = Value::parse(kPatches);
  sources.merchant_card_rules = Value::parse(kMerchant);
  const Value world = Value::parse(kWorld);
  sources.base_characters = world["characters"];
  sources.base_character_buffs = world["buffs"];
  sources.base_character_cards = world["cards"];
  sources.base_character_starter_cards = world["starters"];
  sources.priest_archetypes = world["priest_routes"];
  sources.merchant_archetypes = world["merchant_routes"];
  // Expectations come from their own texts, not from sources, so they stay as they are while a
  // test alters the sources.
  ex = parse_expectations(kCounts, kSkeleton, kFacts, problems);
}

// Without enemies the enemy section counts as absent, not as faulty.
Report Fixture::run(std::optional<EnemyTables> enemies) const {
  const LoggedBuild built = build_with_log(sources);
  // The fields are filled by position: catalogue, sources, build errors, then the optional tables.
  // The two nullopts leave relics and events out. enemies is moved, so it must not be read after
  // this line.
  ValidationInput input{built.catalogue, sources, built.errors, std::move(enemies), std::nullopt,
                        std::nullopt,    {}};
  return validate_content(input, ex);
}

// Returns pointers into r.findings, in report order, for an exact match of the subject. The report
// has to outlive them: keep it in a variable and do not pass the result of run() directly.
std::vector<const Finding*> naming(const Report& r, std::string_view subject) {
  std::vector<const Finding*> out;
  for (const auto& f : r.findings) {
    if (f.subject == subject) out.push_back(&f);
  }
  return out;
}

std::string dump(const Report& r) {
  std::string out;
  for (const auto& f : r.findings) {
    // PARTIAL in capitals sets a broken row apart from one still to be written. No findings give
    // an empty string.
    out += fmt::format("{} {} [{}] {}: expected {}, found {}\n", f.form == Form::partial ? "PARTIAL" : "full",
                       f.section, f.subject, f.check, f.expected, f.actual);
  }
  return out;
}

}  // namespace qv::validate::testing
