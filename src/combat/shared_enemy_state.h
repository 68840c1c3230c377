#pragma once
// The shared enemy of a co-op combat: every member fights its own copy of one enemy, and the
// members keep the copies equal by exchanging these records (capture, apply) and by merging the
// changes each member made (the combat-start merge and the round merge). Pure functions over the
// combat state; a copy from another member carries reals and decimal texts, the sender's own copy
// native values, and every reader takes both.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "combat/enemy_party.h"
#include "core/value.h"

namespace qv {

struct Game;

// The 27 shared fields, in record order: the id, the 25 party state fields with the sword marks
// among them (before the revival flags), and the triggered-threshold list last.
namespace shared_enemy_detail {
inline constexpr size_t MARKS_AT = 22;  // the party fields before the sword marks
static_assert(ENEMY_PARTY_STATE_FIELDS[MARKS_AT].name == "enemy_revive_ready");
constexpr std::array<EnemyPartyStateField, 27> shared_fields() {
  std::array<EnemyPartyStateField, 27> out{};
  size_t n = 0;
  out[n++] = {"enemy_id", &CombatState::enemy_id};
  for (size_t i = 0; i < MARKS_AT; ++i) out[n++] = ENEMY_PARTY_STATE_FIELDS[i];
  out[n++] = {"swordsman_marks", &CombatState::swordsman_marks};
  for (size_t i = MARKS_AT; i < ENEMY_PARTY_STATE_FIELDS.size(); ++i) out[n++] = ENEMY_PARTY_STATE_FIELDS[i];
  return out;
}
}  // namespace shared_enemy_detail
inline constexpr std::array<EnemyPartyStateField, 27> SHARED_ENEMY_STATE_FIELDS =
    shared_enemy_detail::shared_fields();

// The numeric keys: the only ones merged from several members (the rest of a merge is its base's).
inline constexpr std::array<std::string_view, 18> MULTIPLAYER_ENEMY_NUMERIC_FIELDS = {
    "enemy_hp",
    "enemy_block",
    "enemy_strength",
    "enemy_vulnerable",
    "enemy_burn",
    "enemy_paralyze",
    "enemy_freeze",
    "enemy_poison",
    "enemy_stain",
    "enemy_virulent_poison",
    "enemy_turn",
    "enemy_thorns",
    "enemy_thorns_turns",
    "enemy_skill_thorns",
    "enemy_skill_thorns_turns",
    "enemy_word_blocks",
    "enemy_script_layers",
    "swordsman_marks",
};

// The flags and the decree, which apply keeps when a record lacks them.
inline constexpr std::array<std::string_view, 7> SHARED_ENEMY_KEPT_KEYS = {
    "enemy_debuff_guard_ready", "enemy_first_hit_strength_ready", "enemy_decree",
    "enemy_decree_block_ready", "enemy_book_wall_active",         "enemy_revive_ready",
    "enemy_phase_shift_ready",
};

// Every game number a peer sends is held to this bound before any arithmetic, so no hostile value
// can overflow a sum. Honest games stay far below it.
inline constexpr int64_t MULTIPLAYER_INT_BOUND = 1'000'000'000;

// Peer readers. An integer comes from a number (reals truncated) or a decimal text and is clamped
// to +-MULTIPLAYER_INT_BOUND; a missing key, another type, a non-finite real or one beyond the
// 64-bit range reads `def`.
int64_t multiplayer_int(const Value& rec, std::string_view key, int64_t def = 0);
// A flag is only a real boolean: missing reads `def`, any other type false.
bool multiplayer_flag(const Value& rec, std::string_view key, bool def = false);
// An id or other text: a text as it is, a whole number as its decimal digits, else `def`.
std::string multiplayer_text(const Value& rec, std::string_view key, std::string_view def = {});

// The local active enemy's shared fields as a record (the threshold list copied).
Value capture_shared_enemy_state(const Game& g);
// Makes the local active enemy equal to a received record: a known other id switches the enemy
// (max HP scaled for the local difficulty), numbers become max(0, n), HP is capped, absent flags
// keep their value and an absent threshold list empties it. The enemy party is left alone.
void apply_shared_enemy_state(Game& g, const Value& state);
// The change of every numeric field from `before` to `after` (a missing value counts as 0).
Value multiplayer_enemy_delta(const Value& before, const Value& after);
// The combat-start merge of the members' states (member id -> state) onto `base`: b + sum(m - b),
// a missing value counting as b, clamped at 0 once.
Value combine_multiplayer_enemy_deltas(const Game& g, const Value& base, const Value& states);
// The round merge of the members' reports (member id -> {enemy_delta, ...}, in order of arrival):
// deltas added member by member, clamped at 0 after each.
Value apply_multiplayer_enemy_deltas(const Game& g, const Value& base, const Value& reports);

}  // namespace qv
