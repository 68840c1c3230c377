/*
 * Turns card type names and status ids into palette colours by plain lookup, with no state beyond
 * one constant table. Card types run through short comparison chains, one for accents and one for
 * fills, that end in a skill default. Status ids are tested for a prefix first and then scanned
 * group by group, so the first group that lists an id decides its colour.
 */
#include "combat_screen/card_colors.h"

#include <array>
#include <utility>

namespace qv {

namespace {

struct StatusGroup {
  Color color;
  // Groups with fewer than nine ids leave the rest of the slots as empty views. The gold group
  // fills all nine, so a tenth id there needs a larger array.
  std::array<std::string_view, 9> ids;
};

// Statuses that share a colour share a family look: the phases, the poisons, the sword.
const std::array<StatusGroup, 18>& status_groups() {
  static const std::array<StatusGroup, 18> groups = {{
      {Palette::RED, {"burn", "vulnerable", "death_burst", "player_vulnerable"}},
      {Palette::GOLD,
       {"strength", "paralyze", "prayer", "morning_prayer", "money", "profit", "interest", "dividend",
        "credit"}},
      {rgb_hex(0x6b4d72),
       {"script_layer", "smear_tax", "glare", "familiar", "revive", "delay", "skill_tax", "word_block"}},
      {rgb_hex(0x687a3b), {"poison", "venom_blade"}},
      {rgb_hex(0x4f7960),
       {"stain", "regeneration", "afterglow", "dampen_block", "next_turn_discard", "phase_shift"}},
      {rgb_hex(0x7a3352), {"virulent_poison", "skill_thorns", "thorns"}},
      {rgb_hex(0x44614a), {"sword_intent", "counter", "swordsman_stance"}},
      {rgb_hex(0x8d4f58), {"penance", "decree"}},
      {rgb_hex(0x8a641f), {"goods", "supply"}},
      {rgb_hex(0xb78c54), {"faith"}},
      {rgb_hex(0xb05a28), {"turn_volume"}},
      {rgb_hex(0x765b2c), {"trade_chain"}},
      {rgb_hex(0x596b45), {"trap"}},
      {rgb_hex(0x8a4f3d), {"debt"}},
      {rgb_hex(0x8f3431), {"sword_mark"}},
      {rgb_hex(0xa04b63), {"instability"}},
      {rgb_hex(0x7a5a3a), {"weak"}},
      {rgb_hex(0x8a8680), {"faded"}},
  }};
  return groups;
}

}  // namespace

Color card_type_accent(std::string_view card_type) {
  // The whole text must match exactly, so an unknown or differently spelled type falls through to
  // gold.
  if (card_type == "攻击") return Palette::RED;
  if (card_type == "防御") return Palette::BLUE_GRAY;
  return Palette::GOLD;
}

Color card_type_fill(std::string_view card_type) {
  if (card_type == "攻击") return CARD_ATTACK_FILL;
  if (card_type == "防御") return CARD_DEFENSE_FILL;
  return CARD_SKILL_FILL;
}

Color status_accent(std::string_view status_id) {
  // Covers ids with any suffix, which the table cannot list. The colour repeats the one that plain
  // "familiar" has in the table, so change both together.
  if (status_id.starts_with("familiar_")) return rgb_hex(0x6b4d72);
  for (const StatusGroup& group : status_groups()) {
    for (std::string_view id : group.ids) {
      // Without the empty check, an empty status id would equal the first unused slot, in the red
      // group, and come out red instead of BLUE_GRAY.
      if (!id.empty() && id == status_id) return group.color;
    }
  }
  return Palette::BLUE_GRAY;
}

}  // namespace qv
