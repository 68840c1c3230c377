#pragma once
// The card formulas of the six expansion characters: every number of their 510 cards. `build` gives the
// type, cost and effect fields of one card position; the generator adds names, rarity, route fields,
// descriptions and the upgrade.
//
// A route card sits at (path, tier, slot): local index 0-24 within its route, tier = index / 5,
// slot = index mod 5. The slot is the card's design, the tier makes it stronger and adds that tier's
// rider. Shared cards are ten fixed rows per character.

#include <string_view>

#include "core/value.h"

namespace qv {

struct NewCharacterRework {
  NewCharacterRework() = delete;

  // A new record for one card position. `shared` picks the character's shared row `local_index` (0-9);
  // otherwise the route formula for (path_index, local_index / 5, local_index mod 5) and the tier rider.
  // An unknown character, or a position outside the tables, gives the plain attack {type "攻击",
  // cost 1, damage 6}.
  static Value build(std::string_view character_id, int path_index, int local_index, bool shared);

  // {type, cost}.
  static Value _base(std::string_view type, int cost);
  // A firearm attack: type "攻击", cost 1, damage, firearm_shot true, resource_cost {bullet: bullet_cost}.
  static Value _shot(int damage, int bullet_cost = 1);
  // The rider of `tier` alone, by the card's type: tier 1 vulnerable = 1 (attack) or draw + 1; tier 2
  // retain; tier 3 ignore_block (attack) or energy + 1; tier 4 exhaust and damage + 6, block + 6 or
  // draw + 2. "+" counts an absent value as 0.
  static void _tier_rider(Value& card, int tier);
  // A deep copy of the character's shared row `index` (0-9).
  static Value _shared_card(std::string_view character_id, int index);

  // The route formulas, each followed by the rider of its tier.
  static Value _musketeer(int path, int tier, int slot);
  static Value _clockmaker(int path, int tier, int slot);
  static Value _chessmaster(int path, int tier, int slot);
  static Value _tomb_raider(int path, int tier, int slot);
  static Value _astrologer(int path, int tier, int slot);
  static Value _musician(int path, int tier, int slot);
};

}  // namespace qv
