// The invariants a combat keeps after every action, and the digest of a finished one.

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <set>
#include <type_traits>

#include "combat/block_heal.h"
#include "combat/buffs.h"
#include "combat/enemy_party.h"
#include "combat/expansion_resources.h"
#include "combat/familiars.h"
#include "combat/resources.h"
#include "game/game.h"
#include "sim.h"

namespace qv::sim {

namespace {

std::string out_of(std::string_view what, int64_t value, int64_t lo, int64_t hi) {
  if (value >= lo && value <= hi) return "";
  return std::string(what) + " is " + std::to_string(value) + ", outside " + std::to_string(lo) + ".." +
         std::to_string(hi);
}

std::string check_values(const Game& g) {
  const CombatState& c = g.combat;
  const struct {
    std::string_view name;
    int64_t value;
    int64_t cap;
  } bounded[] = {
      {"player_hp", g.run.player_hp, player_combat_resource_cap(g)},
      {"player_block", c.player_block, INT64_MAX},
      {"player_energy", c.player_energy, INT64_MAX},
      {"player_prayer", c.player_prayer, PRAYER_MAX},
      {"priest_penance", c.priest_penance, PENANCE_MAX},
      {"ninja_traps", c.ninja_traps, active_trap_max(g)},
      {"swordsman_sword_intent", c.swordsman_sword_intent, active_sword_intent_max(g)},
      {"merchant_goods", c.merchant_goods, active_merchant_goods_max(g)},
      {"swordsman_marks", c.swordsman_marks, SWORD_MARK_MAX},
      {"merchant_profit", c.merchant_profit, MERCHANT_PROFIT_MAX},
      {"swordsman_counter", c.swordsman_counter, SWORDSMAN_COUNTER_MAX},
      {"merchant_credit_rating", c.merchant_credit_rating, MERCHANT_CREDIT_MAX},
      {"enemy_block", c.enemy_block, INT64_MAX},
      {"enemy_vulnerable", c.enemy_vulnerable, INT64_MAX},
      {"enemy_burn", c.enemy_burn, INT64_MAX},
      {"enemy_paralyze", c.enemy_paralyze, INT64_MAX},
      {"enemy_freeze", c.enemy_freeze, INT64_MAX},
      {"enemy_poison", c.enemy_poison, INT64_MAX},
      {"enemy_stain", c.enemy_stain, INT64_MAX},
      {"enemy_virulent_poison", c.enemy_virulent_poison, INT64_MAX},
      {"witch_instability", c.witch_instability, INT64_MAX},
  };
  for (const auto& b : bounded) {
    std::string broken = out_of(b.name, b.value, 0, b.cap);
    if (!broken.empty()) return broken;
  }
  for (const auto& [id, amount] : c.expansion_resources.items()) {
    const Value config = expansion_resource_config(g, id);
    const int64_t cap = get_int(config, "cap", EXPANSION_RESOURCE_DEFAULT_CAP);
    std::string broken =
        out_of("expansion resource " + id, amount.is_number() ? amount.get<int64_t>() : -1, 0, cap);
    if (!broken.empty()) return broken;
  }
  // Enemy HP of every member within its record's max HP.
  for (size_t m = 0; m < c.enemy_party.size(); ++m) {
    const bool active = static_cast<int64_t>(m) == c.active_enemy_index;
    const Value& member = c.enemy_party[m];
    const int64_t hp = active ? c.enemy_hp : get_int(member, "enemy_hp");
    const Value* record = active ? &c.enemy : find_field(member, "enemy");
    const int64_t max_hp = record ? get_int(*record, "max_hp", INT64_MAX) : INT64_MAX;
    std::string broken = out_of("enemy_hp of member " + std::to_string(m), hp, 0, max_hp);
    if (!broken.empty()) return broken;
  }
  return "";
}

std::string check_cards(const Game& g, const std::vector<std::string>& uids) {
  const CombatState& c = g.combat;
  std::map<std::string, int> seen;
  std::multiset<std::pair<std::string, bool>> carried;
  int64_t hand_cards = 0;
  auto take = [&](const Value& entry, bool in_hand) {
    const Value* uid = find_field(entry, "_multiplayer_uid");
    if (!uid) return;  // a card made during the combat
    ++seen[std::to_string(get_int(entry, "_multiplayer_uid"))];
    carried.emplace(get_string(entry, "id"), get_bool(entry, "upgraded"));
    if (in_hand) ++hand_cards;
  };
  for (const Value& e : c.draw_pile) take(e, false);
  for (const Value& e : c.hand) take(e, true);
  for (const Value& e : c.discard_pile) take(e, false);
  for (const Value& e : c.exhaust_pile) take(e, false);
  for (const Value& sealed : c.enemy_sealed_cards) {
    if (const Value* entry = find_field(sealed, "entry")) take(*entry, false);
  }
  for (const std::string& uid : uids) {
    const int n = seen.contains(uid) ? seen.at(uid) : 0;
    if (n != 1) return "card uid " + uid + " is in " + std::to_string(n) + " places";
  }
  if (seen.size() != uids.size()) return "a card uid appeared that combat start did not hand out";
  std::multiset<std::pair<std::string, bool>> deck;
  for (const Value& e : g.run.deck) deck.emplace(get_string(e, "id"), get_bool(e, "upgraded"));
  if (deck != carried) return "the numbered cards no longer match the deck";
  if (hand_cards > 10) return "the hand holds more than 10 cards";
  return "";
}

std::string check_forms(const Game& g, bool running) {
  const CombatState& c = g.combat;
  if (!c.witch_familiar.empty() && std::find(std::begin(WITCH_FAMILIARS), std::end(WITCH_FAMILIARS),
                                             c.witch_familiar) == std::end(WITCH_FAMILIARS))
    return "unknown familiar " + c.witch_familiar;
  if (!find_swordsman_stance(c.swordsman_stance)) return "unknown stance " + c.swordsman_stance;
  static const std::set<std::string, std::less<>> decrees = {"",     "energy_empty", "energy_reserve",
                                                             "攻击", "防御",         "技能"};
  if (!decrees.contains(c.enemy_decree)) return "unknown decree " + c.enemy_decree;
  for (const std::string& t : c.enemy_thresholds_triggered)
    if (t != "70" && t != "40") return "unknown threshold " + t;
  if (running && !enemy_party_matches_active(g)) {
    std::string ids;
    for (const Value& m : c.enemy_party) ids += " " + get_string(m, "enemy_id");
    return "the party (" + ids + " ) and the active enemy " + c.enemy_id + " (member " +
           std::to_string(c.active_enemy_index) + ") disagree";
  }
  for (const std::string& line : c.battle_log) {
    if (line.empty()) return "an empty battle log line";
    if (line.find("%d") != std::string::npos || line.find("%s") != std::string::npos)
      return "an unfilled battle log line: " + line;
  }
  return "";
}

// A hash over the listed fields of the run and combat groups, taken 64 bits at a time: every byte
// of the state goes in, with each value's kind, so 1 and 1.0 differ. Records are walked rather than
// printed. The run driver takes one after every press of a whole run, so a step folds a word where
// a byte-wise hash folded eight.
class Digest {
 public:
  explicit Digest(CardNumbers numbers) : numbers_(numbers) {}
  void word(uint64_t w) {
    // Rotate, mix in, multiply: the rotation carries the high bits of earlier words down.
    h_ = (std::rotl(h_, 5) ^ w) * 0x517cc1b727220a95ULL;
  }
  void text(std::string_view s) {
    const size_t n = s.size();
    word(n);
    const char* p = s.data();
    if (n >= 8) {
      size_t i = 0;
      for (; i + 8 <= n; i += 8) word(load<uint64_t>(p + i));
      // The last bytes in the last eight, overlapping the word before.
      if (i < n) word(load<uint64_t>(p + n - 8));
    } else if (n >= 4) {
      word(load<uint32_t>(p) | uint64_t(load<uint32_t>(p + n - 4)) << 32);
    } else if (n > 0) {
      // One to three bytes: the first, the middle and the last (with the length, every byte).
      const auto byte = [p](size_t at) { return uint64_t(static_cast<unsigned char>(p[at])); };
      word(byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16);
    }
  }
  void value(const Value& v) {
    switch (v.type()) {
      case Value::value_t::object: {
        word(static_cast<uint8_t>(v.type()));
        // The members themselves, not the json iterators; then how many, so that where a map or
        // list ends is part of the digest too.
        uint64_t n = 0;
        for (const auto& [key, member] : v.get_ref<const Value::object_t&>()) {
          if (numbers_ == CardNumbers::ignored && std::string_view(key) == "_multiplayer_uid") continue;
          text(key);
          member_value(member);
          ++n;
        }
        word(n);
        break;
      }
      case Value::value_t::array: {
        word(static_cast<uint8_t>(v.type()));
        const auto& items = v.get_ref<const Value::array_t&>();
        for (const Value& e : items) member_value(e);
        word(items.size());
        break;
      }
      default:
        scalar(v);
        break;
    }
  }
  template <class T>
  void field(const T& v) {
    if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T>) {
      word(static_cast<uint64_t>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
      word(std::bit_cast<uint64_t>(static_cast<double>(v)));
    } else if constexpr (std::is_same_v<T, std::string>) {
      text(v);
    } else if constexpr (std::is_same_v<T, Value>) {
      value(v);
    } else {
      uint64_t n = 0;
      for (const auto& e : v) {
        field(e);
        ++n;
      }
      word(n);
    }
  }
  // The last mix spreads every bit over the whole digest.
  uint64_t result() const {
    uint64_t h = h_;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
  }

 private:
  template <class T>
  static T load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  // Most of a record is scalars inside maps and lists: those are folded in place, and only the
  // maps and lists inside call value() again.
  void member_value(const Value& v) {
    if (v.is_structured())
      value(v);
    else
      scalar(v);
  }
  void scalar(const Value& v) {
    word(static_cast<uint8_t>(v.type()));
    switch (v.type()) {
      case Value::value_t::string:
        text(*v.get_ptr<const Value::string_t*>());
        break;
      case Value::value_t::boolean:
        word(*v.get_ptr<const Value::boolean_t*>());
        break;
      case Value::value_t::number_float:
        word(std::bit_cast<uint64_t>(*v.get_ptr<const Value::number_float_t*>()));
        break;
      case Value::value_t::number_unsigned:
        word(*v.get_ptr<const Value::number_unsigned_t*>());
        break;
      case Value::value_t::number_integer:
        word(static_cast<uint64_t>(*v.get_ptr<const Value::number_integer_t*>()));
        break;
      default:
        break;
    }
  }

  CardNumbers numbers_;
  uint64_t h_ = 0xcbf29ce484222325ULL;
};

}  // namespace

std::string check_invariants(const Game& g, const std::vector<std::string>& uids, bool running) {
  std::string broken = check_values(g);
  if (broken.empty()) broken = check_cards(g, uids);
  if (broken.empty()) broken = check_forms(g, running);
  return broken;
}

uint64_t state_digest(const Game& g, CardNumbers numbers) {
  Digest d(numbers);
  auto each = [&d, numbers](std::string_view name, const auto& field, FieldInfo) {
    // The rest record's cache key hashes the card numbers too.
    if (numbers == CardNumbers::ignored && name == "combat_rest_digest") return;
    d.text(name);
    d.field(field);
  };
  visit_fields(g.run, each);
  visit_fields(g.combat, each);
  d.word(g.shell.rng.state());
  return d.result();
}

}  // namespace qv::sim
