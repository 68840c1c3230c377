#include "expansion/new_character_rework.h"

#include <array>
#include <vector>

namespace qv {

namespace {

constexpr std::string_view ATTACK = "攻击";
constexpr std::string_view DEFENCE = "防御";

Value plain_attack() {
  return Value{{"type", ATTACK}, {"cost", 1}, {"damage", 6}};
}

// The hour a chime route card wants on the dial, by tier.
int clock_mark(int tier) {
  static constexpr std::array<int, 5> MARKS = {3, 6, 9, 0, 11};
  return tier >= 0 && tier < 5 ? MARKS[static_cast<size_t>(tier)] : 0;
}

// Every checkmate route card: check when the enemy's intent is one of these, else a pawn.
void add_check(Value& c, int t, Value intents) {
  c["chess_check"] = t == 4 ? 2 : 1;
  c["chess_check_on_intent"] = std::move(intents);
  c["chess_fallback_pawn"] = 1;
}

// Every constellation route card: its aspect and the bonus while the astrolabe shows it.
void add_constellation_aspect(Value& c, int t, const char* aspect) {
  c["astrology_aspect"] = aspect;
  c["phase_bonus"] = Value{{"damage", 6 + t}, {"block", 6 + t}, {"draw", 1}};
}

void add_to(Value& c, const char* key, int amount) {
  c[key] = get_int(c, key) + amount;
}

struct SharedRow {
  std::string_view character;
  std::string_view record;  // JSON, keys in the card's order
};

// Ten per character, shared index 0-9 (cards 076-085).
constexpr std::array<SharedRow, 60> SHARED_ROWS = {{
    {"musketeer",
     R"({"type": "防御", "cost": 1, "block": 6, "resource_gain": {"aim": 1}})"},              // musketeer_076
    {"musketeer", R"({"type": "技能", "cost": 0, "reload_shells": 2})"},                      // musketeer_077
    {"musketeer", R"({"type": "防御", "cost": 1, "block": 8, "heal": 2})"},                   // musketeer_078
    {"musketeer", R"({"type": "技能", "cost": 1, "resource_gain": {"bullet": 2}})"},          // musketeer_079
    {"musketeer", R"({"type": "技能", "cost": 0, "draw": 1, "resource_gain": {"aim": 1}})"},  // musketeer_080
    {"musketeer",
     R"({"type": "攻击", "cost": 2, "damage": 13, "firearm_shot": true, "resource_cost": {"bullet": 1}})"},  // musketeer_081
    {"musketeer", R"({"type": "防御", "cost": 1, "block": 7, "reload_shells": 1})"},  // musketeer_082
    {"musketeer",
     R"({"type": "攻击", "cost": 1, "damage": 6, "firearm_shot": true, "resource_cost": {"bullet": 1}, "precision_threshold": 2, "precision_damage": 5})"},  // musketeer_083
    {"musketeer",
     R"({"type": "攻击", "cost": 1, "damage": 8, "firearm_shot": true, "resource_cost": {"bullet": 1}, "block": 5})"},  // musketeer_084
    {"musketeer",
     R"({"type": "攻击", "cost": 3, "damage": 20, "firearm_shot": true, "resource_cost": {"bullet": 1}, "all_enemies": true, "exhaust": true})"},  // musketeer_085
    {"clockmaker", R"({"type": "技能", "cost": 0, "clock_shift": 1})"},               // clockmaker_076
    {"clockmaker", R"({"type": "技能", "cost": 0, "clock_shift": -1})"},              // clockmaker_077
    {"clockmaker", R"({"type": "防御", "cost": 1, "block": 8, "clock_shift": -2})"},  // clockmaker_078
    {"clockmaker", R"({"type": "攻击", "cost": 1, "damage": 7, "clock_shift": 2})"},  // clockmaker_079
    {"clockmaker",
     R"({"type": "技能", "cost": 1, "resource_gain": {"gear": 1}, "clock_shift": 1})"},    // clockmaker_080
    {"clockmaker", R"({"type": "技能", "cost": 1, "chime_now": true, "exhaust": true})"},  // clockmaker_081
    {"clockmaker",
     R"({"type": "技能", "cost": 1, "schedule_effect": {"turns": 1, "damage": 6, "block": 6}})"},  // clockmaker_082
    {"clockmaker", R"({"type": "技能", "cost": 1, "accelerate_schedule": 1, "draw": 1})"},  // clockmaker_083
    {"clockmaker",
     R"({"type": "攻击", "cost": 2, "damage": 10, "clock_target": 0, "clock_bonus_damage": 8})"},  // clockmaker_084
    {"clockmaker",
     R"({"type": "技能", "cost": 2, "clock_shift": 6, "draw": 2, "exhaust": true})"},  // clockmaker_085
    {"chessmaster",
     R"({"type": "技能", "cost": 1, "resource_convert": {"from": "piece", "to": "pawn", "max": 2}})"},  // chessmaster_076
    {"chessmaster", R"({"type": "技能", "cost": 0, "draw": 1})"},  // chessmaster_077
    {"chessmaster",
     R"({"type": "防御", "cost": 1, "block": 8, "resource_gain": {"pawn": 1}})"},  // chessmaster_078
    {"chessmaster",
     R"({"type": "技能", "cost": 1, "resource_gain": {"piece": 1}, "exhaust": true})"},  // chessmaster_079
    {"chessmaster",
     R"({"type": "攻击", "cost": 1, "damage": 7, "resource_convert": {"from": "pawn", "to": "piece", "max": 1}})"},  // chessmaster_080
    {"chessmaster",
     R"({"type": "攻击", "cost": 1, "damage": 6, "chess_check": 1, "chess_check_on_intent": ["attack", "block_attack"], "chess_fallback_pawn": 1})"},  // chessmaster_081
    {"chessmaster",
     R"({"type": "防御", "cost": 1, "block": 7, "chess_check": 1, "chess_check_on_intent": ["buff", "debuff"], "chess_fallback_pawn": 1})"},  // chessmaster_082
    {"chessmaster",
     R"({"type": "技能", "cost": 1, "draw": 2, "resource_cost": {"pawn": 1}})"},  // chessmaster_083
    {"chessmaster",
     R"({"type": "防御", "cost": 2, "block": 15, "formation_block_per_pawn": 1})"},  // chessmaster_084
    {"chessmaster",
     R"({"type": "攻击", "cost": 3, "damage": 18, "resource_cost": {"piece": 1}, "ignore_block": true})"},  // chessmaster_085
    {"tomb_raider",
     R"({"type": "技能", "cost": 0, "explore_mode": "safe", "explore_treasure": 1})"},  // tomb_raider_076
    {"tomb_raider", R"({"type": "防御", "cost": 1, "block": 7, "retain": true})"},      // tomb_raider_077
    {"tomb_raider",
     R"({"type": "技能", "cost": 1, "relight_torch": 2, "resource_cost": {"treasure": 1}})"},  // tomb_raider_078
    {"tomb_raider",
     R"({"type": "防御", "cost": 1, "block": 9, "resource_gain": {"curse": 1}})"},  // tomb_raider_079
    {"tomb_raider",
     R"({"type": "技能", "cost": 0, "spend_resource": "treasure", "spend_resource_max": 1, "draw_per_resource_spent": 2})"},  // tomb_raider_080
    {"tomb_raider",
     R"({"type": "攻击", "cost": 2, "damage": 14, "dark_bonus_damage": 8})"},  // tomb_raider_081
    {"tomb_raider",
     R"({"type": "技能", "cost": 1, "extinguish_torch": true, "draw": 1})"},  // tomb_raider_082
    {"tomb_raider",
     R"({"type": "防御", "cost": 1, "block": 6, "spend_resource": "curse", "spend_resource_max": 2, "block_per_resource_spent": 3})"},  // tomb_raider_083
    {"tomb_raider",
     R"({"type": "攻击", "cost": 1, "damage": 8, "explore_mode": "reckless", "explore_treasure": 2})"},  // tomb_raider_084
    {"tomb_raider",
     R"({"type": "技能", "cost": 1, "relight_torch": 3, "spend_resource": "curse", "spend_resource_max": 1, "exhaust": true})"},  // tomb_raider_085
    {"astrologer", R"({"type": "技能", "cost": 0, "astrology_shift": 1})"},             // astrologer_076
    {"astrologer", R"({"type": "技能", "cost": 0, "astrology_shift": -1})"},            // astrologer_077
    {"astrologer", R"({"type": "防御", "cost": 1, "block": 7, "astrology_lock": 1})"},  // astrologer_078
    {"astrologer",
     R"({"type": "技能", "cost": 1, "astrology_set_phase": "sun", "draw": 1})"},  // astrologer_079
    {"astrologer",
     R"({"type": "技能", "cost": 1, "astrology_set_phase": "moon", "block": 5})"},  // astrologer_080
    {"astrologer",
     R"({"type": "攻击", "cost": 1, "damage": 7, "astrology_aspect": "sun", "phase_bonus": {"damage": 6}})"},  // astrologer_081
    {"astrologer",
     R"({"type": "防御", "cost": 1, "block": 8, "astrology_aspect": "moon", "phase_bonus": {"block": 6}})"},  // astrologer_082
    {"astrologer",
     R"({"type": "技能", "cost": 1, "draw": 1, "astrology_aspect": "star", "phase_bonus": {"draw": 1}})"},  // astrologer_083
    {"astrologer",
     R"({"type": "技能", "cost": 1, "astrology_forecast": "star", "draw": 1})"},  // astrologer_084
    {"astrologer",
     R"({"type": "攻击", "cost": 2, "damage": 12, "astrology_aspect": "star", "phase_bonus": {"damage": 8, "draw": 1}, "exhaust": true})"},  // astrologer_085
    {"musician",
     R"({"type": "技能", "cost": 0, "music_repeat_last": true, "music_note": "zhi"})"},        // musician_076
    {"musician", R"({"type": "技能", "cost": 0, "music_wild": true, "music_note": "gong"})"},  // musician_077
    {"musician",
     R"({"type": "防御", "cost": 1, "block": 7, "music_rest": true, "music_note": "yu"})"},  // musician_078
    {"musician",
     R"({"type": "攻击", "cost": 1, "damage": 7, "music_double_note": true, "music_note": "gong"})"},  // musician_079
    {"musician",
     R"({"type": "防御", "cost": 1, "block": 6, "music_repeat_last": true, "music_note": "zhi"})"},  // musician_080
    {"musician", R"({"type": "技能", "cost": 1, "draw": 2, "music_note": "yu"})"},  // musician_081
    {"musician",
     R"({"type": "攻击", "cost": 1, "damage": 8, "music_wild": true, "music_note": "gong"})"},  // musician_082
    {"musician",
     R"({"type": "技能", "cost": 1, "draw": 1, "music_double_note": true, "music_note": "zhi"})"},  // musician_083
    {"musician",
     R"({"type": "防御", "cost": 1, "block": 10, "music_wild": true, "music_note": "yu"})"},  // musician_084
    {"musician",
     R"({"type": "攻击", "cost": 2, "damage": 14, "music_wild": true, "exhaust": true, "music_note": "gong"})"},  // musician_085
}};

const std::vector<Value>& shared_records() {
  static const std::vector<Value> records = [] {
    std::vector<Value> out;
    out.reserve(SHARED_ROWS.size());
    for (const SharedRow& row : SHARED_ROWS) out.push_back(Value::parse(row.record, nullptr, false));
    return out;
  }();
  return records;
}

}  // namespace

Value NewCharacterRework::_base(std::string_view type, int cost) {
  return Value{{"type", type}, {"cost", cost}};
}

Value NewCharacterRework::_shot(int damage, int bullet_cost) {
  return Value{{"type", ATTACK},
               {"cost", 1},
               {"damage", damage},
               {"firearm_shot", true},
               {"resource_cost", Value{{"bullet", bullet_cost}}}};
}

void NewCharacterRework::_tier_rider(Value& card, int tier) {
  const std::string type = get_string(card, "type");
  const bool attack = type == ATTACK;
  switch (tier) {
    case 1:
      if (attack) {
        card["vulnerable"] = 1;
      } else {
        add_to(card, "draw", 1);
      }
      break;
    case 2:
      card["retain"] = true;
      break;
    case 3:
      if (attack) {
        card["ignore_block"] = true;
      } else {
        add_to(card, "energy", 1);
      }
      break;
    case 4:
      card["exhaust"] = true;
      if (attack) {
        add_to(card, "damage", 6);
      } else if (type == DEFENCE) {
        add_to(card, "block", 6);
      } else {
        add_to(card, "draw", 2);
      }
      break;
    default:
      break;
  }
}

Value NewCharacterRework::_shared_card(std::string_view character_id, int index) {
  if (index < 0 || index > 9) return plain_attack();
  int seen = 0;
  for (size_t i = 0; i < SHARED_ROWS.size(); ++i) {
    if (SHARED_ROWS[i].character != character_id) continue;
    if (seen++ == index) return shared_records()[i];
  }
  return plain_attack();
}

Value NewCharacterRework::_musketeer(int path, int tier, int slot) {
  const int t = tier;
  Value c;
  switch (path * 5 + slot) {
    case 0:  // sniper, slot 0
      c = _shot(5 + 2 * t);
      c["resource_gain"] = Value{{"aim", 1}};
      break;
    case 1:  // sniper, slot 1
      c = _shot(7 + 2 * t);
      c["precision_threshold"] = (t < 3 ? 2 : 3);
      c["precision_damage"] = 5 + 2 * t;
      break;
    case 2:  // sniper, slot 2
      c = _base("技能", (t < 1 ? 0 : 1));
      c["resource_gain"] = Value{{"aim", (t < 2 ? 2 : 3)}};
      c["retain"] = true;
      break;
    case 3:  // sniper, slot 3
      c = _base("防御", 1);
      c["block"] = 6 + 2 * t;
      c["resource_gain"] = Value{{"aim", 1}};
      break;
    case 4:  // sniper, slot 4
      c = _shot(10 + 3 * t);
      c["spend_resource"] = "aim";
      c["spend_resource_max"] = 2 + t;
      c["damage_per_resource_spent"] = (t < 2 ? 3 : 4);
      c["ignore_block"] = t >= 3;
      break;
    case 5:  // suppression, slot 0
      c = _shot(3 + t);
      c["hits"] = (t < 3 ? 2 : 3);
      break;
    case 6:  // suppression, slot 1
      c = _base("防御", 1);
      c["block"] = 6 + 2 * t;
      c["reload_shells"] = (t < 2 ? 1 : 2);
      break;
    case 7:  // suppression, slot 2
      c = _base("技能", 1);
      c["reload_shells"] = (t < 2 ? 2 : 3);
      c["draw"] = 1;
      break;
    case 8:  // suppression, slot 3
      c = _shot(4 + t);
      c["spend_resource"] = "bullet";
      c["spend_resource_max"] = (t < 2 ? 1 : 2);
      c["hits_per_resource_spent"] = 1;
      break;
    case 9:  // suppression, slot 4
      c = _shot(5 + 2 * t);
      c["hits"] = 2;
      c["block"] = 3 + 2 * t;
      break;
    case 10:  // blackpowder, slot 0
      c = _base("技能", 1);
      c["resource_gain"] = Value{{"powder", (t < 2 ? 2 : 3)}};
      break;
    case 11:  // blackpowder, slot 1
      c = _shot(6 + 2 * t);
      c["resource_cost"] = Value{{"bullet", 1}, {"powder", 1}};
      c["burn"] = 2 + t;
      c["powder_round"] = true;
      break;
    case 12:  // blackpowder, slot 2
      c = _base("防御", 1);
      c["block"] = 5 + 2 * t;
      c["resource_gain"] = Value{{"powder", 1}};
      c["vulnerable"] = (t < 2 ? 0 : 1);
      break;
    case 13:  // blackpowder, slot 3
      c = _base("技能", 1);
      c["resource_gain"] = Value{{"powder", 1}};
      c["powder_fuse"] = 5 + 2 * t;
      break;
    case 14:  // blackpowder, slot 4
      c = _shot(8 + 3 * t);
      c["resource_cost"] = Value{{"bullet", 1}, {"powder", 1}};
      c["burn"] = 3 + t;
      c["all_enemies"] = true;
      c["powder_round"] = true;
      break;
    default:
      return plain_attack();
  }
  _tier_rider(c, tier);
  return c;
}

Value NewCharacterRework::_clockmaker(int path, int tier, int slot) {
  const int t = tier;
  Value c;
  switch (path * 5 + slot) {
    case 0:  // chime, slot 0
      c = _base("攻击", 1);
      c["damage"] = 5 + 2 * t;
      c["clock_target"] = clock_mark(t);
      c["clock_bonus_damage"] = 5 + 2 * t;
      break;
    case 1:  // chime, slot 1
      c = _base("防御", 1);
      c["block"] = 6 + 2 * t;
      c["clock_target"] = clock_mark(t);
      c["clock_bonus_block"] = 5 + 2 * t;
      break;
    case 2:  // chime, slot 2
      c = _base("技能", (t < 1 ? 0 : 1));
      c["clock_shift"] = 1 + t;
      break;
    case 3:  // chime, slot 3
      c = _base("技能", 1);
      c["clock_shift"] = (t < 2 ? -1 : -2);
      c["draw"] = 1;
      break;
    case 4:  // chime, slot 4
      c = _base("攻击", 2);
      c["damage"] = 10 + 3 * t;
      c["chime_now"] = true;
      break;
    case 5:  // workshop, slot 0
      c = _base("技能", 1);
      c["resource_gain"] = Value{{"gear", 1}};
      c["exhaust"] = true;
      break;
    case 6:  // workshop, slot 1
      c = _base("防御", 1);
      c["block"] = 5 + 2 * t;
      c["resource_gain"] = Value{{"gear", 1}};
      break;
    case 7:  // workshop, slot 2
      c = _base("攻击", 1);
      c["damage"] = 5 + 2 * t;
      c["clock_shift"] = 2;
      break;
    case 8:  // workshop, slot 3
      c = _base("技能", 1);
      c["clock_shift"] = 3 + t;
      c["resource_gain"] = Value{{"gear", (t < 2 ? 0 : 1)}};
      break;
    case 9:  // workshop, slot 4
      c = _base("攻击", 2);
      c["damage"] = 7 + 2 * t;
      c["damage_per_resource"] = Value{{"gear", 2}};
      c["resource_scaling_cap"] = 16;
      break;
    case 10:  // paradox, slot 0
      c = _base("技能", 1);
      c["schedule_effect"] = Value{{"turns", 1}, {"damage", 6 + 2 * t}};
      break;
    case 11:  // paradox, slot 1
      c = _base("技能", 1);
      c["schedule_effect"] = Value{{"turns", 1}, {"block", 7 + 2 * t}};
      break;
    case 12:  // paradox, slot 2
      c = _base("攻击", 1);
      c["damage"] = 4 + t;
      c["schedule_effect"] = Value{{"turns", 2}, {"damage", 7 + 2 * t}};
      break;
    case 13:  // paradox, slot 3
      c = _base("防御", 1);
      c["block"] = 4 + t;
      c["schedule_effect"] = Value{{"turns", 2}, {"draw", 1}, {"block", 4 + t}};
      break;
    case 14:  // paradox, slot 4
      c = _base("技能", 2);
      c["accelerate_schedule"] = 1;
      c["draw"] = (t < 3 ? 1 : 2);
      break;
    default:
      return plain_attack();
  }
  _tier_rider(c, tier);
  return c;
}

Value NewCharacterRework::_chessmaster(int path, int tier, int slot) {
  const int t = tier;
  Value c;
  switch (path * 5 + slot) {
    case 0:  // formation, slot 0
      c = _base("攻击", 1);
      c["damage"] = 5 + 2 * t;
      c["resource_gain"] = Value{{"pawn", 1}};
      break;
    case 1:  // formation, slot 1
      c = _base("防御", 1);
      c["block"] = 5 + 2 * t;
      c["resource_gain"] = Value{{"pawn", 1}};
      break;
    case 2:  // formation, slot 2
      c = _base("技能", 1);
      c["resource_gain"] = Value{{"pawn", 2}};
      c["draw"] = (t < 2 ? 0 : 1);
      break;
    case 3:  // formation, slot 3
      c = _base("防御", 1);
      c["block"] = 4 + t;
      c["formation_block_per_pawn"] = (t < 3 ? 1 : 2);
      break;
    case 4:  // formation, slot 4
      c = _base("攻击", 2);
      c["damage"] = 8 + 2 * t;
      c["promote_pawns"] = 2;
      c["promotion_damage"] = 5 + t;
      break;
    case 5:  // gambit, slot 0
      c = _base("技能", 0);
      c["spend_resource"] = "pawn";
      c["spend_resource_max"] = 1;
      c["energy_if_resource_spent"] = 1;
      c["draw"] = 1;
      break;
    case 6:  // gambit, slot 1
      c = _base("攻击", 1);
      c["damage"] = 6 + 2 * t;
      c["spend_resource"] = "pawn";
      c["spend_resource_max"] = 1;
      c["damage_per_resource_spent"] = 5;
      c["draw_per_resource_spent"] = 1;
      break;
    case 7:  // gambit, slot 2
      c = _base("防御", 1);
      c["block"] = 7 + 2 * t;
      c["spend_resource"] = "piece";
      c["spend_resource_max"] = 1;
      c["block_per_resource_spent"] = 5;
      c["energy_if_resource_spent"] = 1;
      break;
    case 8:  // gambit, slot 3
      c = _base("攻击", 1);
      c["damage"] = 6 + 2 * t;
      c["resource_convert"] = Value{{"from", "pawn"}, {"to", "piece"}, {"max", 1}};
      c["vulnerable"] = 1;
      break;
    case 9:  // gambit, slot 4
      c = _base("攻击", 2);
      c["damage"] = 14 + 3 * t;
      c["resource_cost"] = Value{{"piece", 1}};
      c["ignore_block"] = true;
      break;
    case 10:  // checkmate, slot 0
      c = _base("防御", 1);
      c["block"] = 7 + 2 * t;
      add_check(c, t, Value::array({"attack", "block_attack"}));
      break;
    case 11:  // checkmate, slot 1
      c = _base("攻击", 1);
      c["damage"] = 7 + 2 * t;
      add_check(c, t, Value::array({"block", "buff"}));
      break;
    case 12:  // checkmate, slot 2
      c = _base("技能", 1);
      c["draw"] = 1;
      c["vulnerable"] = 1;
      add_check(c, t, Value::array({"debuff", "attack_debuff"}));
      break;
    case 13:  // checkmate, slot 3
      c = _base("攻击", 2);
      c["damage"] = 10 + 3 * t;
      c["ignore_block"] = t >= 2;
      add_check(c, t, Value::array({"attack", "multi_attack"}));
      break;
    case 14:  // checkmate, slot 4
      c = _base("技能", 1);
      c["block"] = 5 + t;
      c["draw"] = 1;
      add_check(c, t, Value::array({"buff", "summon"}));
      break;
    default:
      return plain_attack();
  }
  _tier_rider(c, tier);
  return c;
}

Value NewCharacterRework::_tomb_raider(int path, int tier, int slot) {
  const int t = tier;
  Value c;
  switch (path * 5 + slot) {
    case 0:  // appraisal, slot 0
      c = _base("攻击", 1);
      c["damage"] = 5 + 2 * t;
      c["explore_mode"] = "safe";
      c["explore_treasure"] = 1;
      break;
    case 1:  // appraisal, slot 1
      c = _base("防御", 1);
      c["block"] = 6 + 2 * t;
      c["explore_mode"] = "safe";
      c["explore_treasure"] = 1;
      break;
    case 2:  // appraisal, slot 2
      c = _base("技能", 1);
      c["explore_mode"] = "safe";
      c["explore_treasure"] = 2;
      c["draw"] = 1;
      break;
    case 3:  // appraisal, slot 3
      c = _base("技能", 0);
      c["spend_resource"] = "treasure";
      c["spend_resource_max"] = 1;
      c["draw_per_resource_spent"] = 2;
      break;
    case 4:  // appraisal, slot 4
      c = _base("攻击", 2);
      c["damage"] = 10 + 3 * t;
      c["spend_resource"] = "treasure";
      c["spend_resource_max"] = 1;
      c["damage_per_resource_spent"] = 8 + t;
      break;
    case 5:  // curse, slot 0
      c = _base("攻击", 1);
      c["damage"] = 8 + 2 * t;
      c["resource_gain"] = Value{{"curse", 1}};
      break;
    case 6:  // curse, slot 1
      c = _base("防御", 1);
      c["block"] = 9 + 2 * t;
      c["resource_gain"] = Value{{"curse", 1}};
      break;
    case 7:  // curse, slot 2
      c = _base("技能", 0);
      c["resource_gain"] = Value{{"curse", 1}};
      c["energy"] = 1;
      c["draw"] = (t < 2 ? 0 : 1);
      break;
    case 8:  // curse, slot 3
      c = _base("防御", 1);
      c["block"] = 4 + t;
      c["spend_resource"] = "curse";
      c["spend_resource_max"] = (t < 3 ? 2 : 3);
      c["block_per_resource_spent"] = 4;
      break;
    case 9:  // curse, slot 4
      c = _base("技能", 1);
      c["spend_resource"] = "curse";
      c["spend_resource_max"] = 2 + t;
      c["heal_per_resource_spent"] = (t < 2 ? 2 : 3);
      break;
    case 10:  // nightwalk, slot 0
      c = _base("技能", 0);
      c["extinguish_torch"] = true;
      c["resource_gain"] = Value{{"dark", 2}};
      break;
    case 11:  // nightwalk, slot 1
      c = _base("攻击", 1);
      c["damage"] = 5 + 2 * t;
      c["dark_bonus_damage"] = 6 + 2 * t;
      break;
    case 12:  // nightwalk, slot 2
      c = _base("防御", 1);
      c["block"] = 5 + 2 * t;
      c["dark_bonus_block"] = 7 + 2 * t;
      break;
    case 13:  // nightwalk, slot 3
      c = _base("技能", 1);
      c["draw"] = 1;
      c["dark_bonus_draw"] = 1;
      c["resource_gain"] = Value{{"curse", (t < 3 ? 0 : 1)}};
      break;
    case 14:  // nightwalk, slot 4
      c = _base("攻击", 2);
      c["damage"] = 9 + 3 * t;
      c["dark_bonus_damage"] = 10 + 2 * t;
      c["ignore_block"] = true;
      break;
    default:
      return plain_attack();
  }
  _tier_rider(c, tier);
  return c;
}

Value NewCharacterRework::_astrologer(int path, int tier, int slot) {
  const int t = tier;
  Value c;
  switch (path * 5 + slot) {
    case 0:  // sunmoon, slot 0
      c = _base("攻击", 1);
      c["damage"] = 5 + 2 * t;
      c["astrology_aspect"] = "sun";
      c["phase_bonus"] = Value{{"damage", 5 + t}};
      break;
    case 1:  // sunmoon, slot 1
      c = _base("防御", 1);
      c["block"] = 6 + 2 * t;
      c["astrology_aspect"] = "moon";
      c["phase_bonus"] = Value{{"block", 5 + t}};
      break;
    case 2:  // sunmoon, slot 2
      c = _base("技能", 0);
      c["astrology_shift"] = 1;
      c["draw"] = 1;
      break;
    case 3:  // sunmoon, slot 3
      c = _base("技能", 1);
      c["astrology_shift"] = -1;
      c["block"] = 4 + t;
      break;
    case 4:  // sunmoon, slot 4
      c = _base("攻击", 2);
      c["damage"] = 9 + 3 * t;
      c["astrology_aspect"] = t % 2 == 0 ? "sun" : "moon";
      c["phase_bonus"] = Value{{"damage", 7 + t}, {"block", 7 + t}};
      break;
    case 5:  // constellation, slot 0
      c = _base("技能", 1);
      c["draw"] = 1;
      c["astrology_lock"] = 1;
      add_constellation_aspect(c, t, "star");
      break;
    case 6:  // constellation, slot 1
      c = _base("攻击", 1);
      c["damage"] = 6 + 2 * t;
      add_constellation_aspect(c, t, "sun");
      break;
    case 7:  // constellation, slot 2
      c = _base("防御", 1);
      c["block"] = 7 + 2 * t;
      add_constellation_aspect(c, t, "moon");
      break;
    case 8:  // constellation, slot 3
      c = _base("技能", 1);
      c["draw"] = (t < 3 ? 1 : 2);
      c["astrology_lock"] = 1;
      add_constellation_aspect(c, t, "star");
      break;
    case 9:  // constellation, slot 4
      c = _base("攻击", 2);
      c["damage"] = 11 + 3 * t;
      c["all_enemies"] = true;
      add_constellation_aspect(c, t, "sun");
      break;
    case 10:  // prophecy, slot 0
      c = _base("技能", 0);
      c["astrology_forecast"] = "sun";
      c["draw"] = 1;
      break;
    case 11:  // prophecy, slot 1
      c = _base("防御", 1);
      c["block"] = 6 + 2 * t;
      c["astrology_forecast"] = "moon";
      break;
    case 12:  // prophecy, slot 2
      c = _base("攻击", 1);
      c["damage"] = 6 + 2 * t;
      c["astrology_forecast"] = "star";
      break;
    case 13:  // prophecy, slot 3
      c = _base("技能", 1);
      c["astrology_set_phase"] = "sun";
      c["energy"] = (t < 2 ? 0 : 1);
      break;
    case 14:  // prophecy, slot 4
      c = _base("攻击", 2);
      c["damage"] = 10 + 3 * t;
      c["astrology_aspect"] = "star";
      c["phase_bonus"] = Value{{"damage", 10 + t}, {"draw", 1}};
      break;
    default:
      return plain_attack();
  }
  _tier_rider(c, tier);
  return c;
}

Value NewCharacterRework::_musician(int path, int tier, int slot) {
  const int t = tier;
  Value c;
  switch (path * 5 + slot) {
    case 0:  // crescendo, slot 0
      c = _base("攻击", 1);
      c["damage"] = 5 + 2 * t;
      c["music_note"] = "gong";
      break;
    case 1:  // crescendo, slot 1
      c = _base("技能", 0);
      c["draw"] = 1;
      c["music_note"] = "yu";
      break;
    case 2:  // crescendo, slot 2
      c = _base("攻击", 1);
      c["damage"] = 4 + t;
      c["hits"] = 2;
      c["music_note"] = "zhi";
      break;
    case 3:  // crescendo, slot 3
      c = _base("防御", 1);
      c["block"] = 5 + 2 * t;
      c["music_note"] = "zhi";
      break;
    case 4:  // crescendo, slot 4
      c = _base("攻击", 2);
      c["damage"] = 9 + 3 * t;
      c["music_double_note"] = t >= 3;
      c["music_note"] = "gong";
      break;
    case 5:  // echo, slot 0
      c = _base("技能", 1);
      c["draw"] = 1;
      c["music_repeat_last"] = true;
      c["music_note"] = "yu";
      break;
    case 6:  // echo, slot 1
      c = _base("防御", 1);
      c["block"] = 6 + 2 * t;
      c["music_repeat_last"] = t >= 2;
      c["music_note"] = "gong";
      break;
    case 7:  // echo, slot 2
      c = _base("攻击", 1);
      c["damage"] = 6 + 2 * t;
      c["music_repeat_last"] = true;
      c["music_note"] = "yu";
      break;
    case 8:  // echo, slot 3
      c = _base("技能", 0);
      c["music_rest"] = true;
      c["block"] = 4 + t;
      c["music_note"] = "zhi";
      break;
    case 9:  // echo, slot 4
      c = _base("技能", 1);
      c["draw"] = 2;
      c["music_repeat_last"] = true;
      c["exhaust"] = t >= 3;
      c["music_note"] = "yu";
      break;
    case 10:  // chord, slot 0
      c = _base("技能", 1);
      c["music_wild"] = true;
      c["draw"] = 1;
      c["music_note"] = "gong";
      break;
    case 11:  // chord, slot 1
      c = _base("攻击", 1);
      c["damage"] = 6 + 2 * t;
      c["music_wild"] = t >= 2;
      c["music_note"] = "zhi";
      break;
    case 12:  // chord, slot 2
      c = _base("防御", 1);
      c["block"] = 6 + 2 * t;
      c["music_wild"] = true;
      c["music_note"] = "yu";
      break;
    case 13:  // chord, slot 3
      c = _base("技能", 1);
      c["music_double_note"] = true;
      c["draw"] = 1;
      c["music_note"] = "gong";
      break;
    case 14:  // chord, slot 4
      c = _base("攻击", 2);
      c["damage"] = 10 + 3 * t;
      c["music_wild"] = true;
      c["music_note"] = "zhi";
      break;
    default:
      return plain_attack();
  }
  _tier_rider(c, tier);
  return c;
}

Value NewCharacterRework::build(std::string_view character_id, int path_index, int local_index, bool shared) {
  if (shared) return _shared_card(character_id, local_index);
  // The formulas know three routes of 25 cards; anything else is no card of theirs.
  if (path_index < 0 || path_index > 2 || local_index < 0 || local_index > 24) return plain_attack();
  const int tier = local_index / 5;
  const int slot = local_index % 5;
  if (character_id == "musketeer") return _musketeer(path_index, tier, slot);
  if (character_id == "clockmaker") return _clockmaker(path_index, tier, slot);
  if (character_id == "chessmaster") return _chessmaster(path_index, tier, slot);
  if (character_id == "tomb_raider") return _tomb_raider(path_index, tier, slot);
  if (character_id == "astrologer") return _astrologer(path_index, tier, slot);
  if (character_id == "musician") return _musician(path_index, tier, slot);
  return plain_attack();
}

}  // namespace qv
