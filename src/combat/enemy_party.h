#pragma once
// The enemy party of one to three members. The rules act on the active member only, whose state lives
// in the flat enemy fields of CombatState; members are copied out of the party (load) and back into it
// (store). A member is an ordered record: "enemy_id", "enemy" (a deep copy of the row with the scaled
// "max_hp" and "party_power_scale"), "party_token", then the 25 state fields by name. Every copy is deep.
//
// Also here: the priest's faith mode and the small co-op helpers of the card protocol.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/value.h"
#include "game/game_state.h"

namespace qv {

struct Game;

inline constexpr size_t ENEMY_PARTY_MAX_SIZE = 3;
// The party scale by the number of ids given: 1.0, 0.72, else 0.58 (HP scale and power scale alike).
inline constexpr std::array<double, 3> ENEMY_PARTY_SCALES = {1.0, 0.72, 0.58};

// One state field a member carries, with its flat field.
struct EnemyPartyStateField {
  using Member = std::variant<int64_t CombatState::*, bool CombatState::*, std::string CombatState::*,
                              std::vector<std::string> CombatState::*>;
  std::string_view name;
  Member member;
};
inline constexpr std::array<EnemyPartyStateField, 25> ENEMY_PARTY_STATE_FIELDS = {{
    {"enemy_hp", &CombatState::enemy_hp},
    {"enemy_block", &CombatState::enemy_block},
    {"enemy_strength", &CombatState::enemy_strength},
    {"enemy_vulnerable", &CombatState::enemy_vulnerable},
    {"enemy_burn", &CombatState::enemy_burn},
    {"enemy_paralyze", &CombatState::enemy_paralyze},
    {"enemy_freeze", &CombatState::enemy_freeze},
    {"enemy_poison", &CombatState::enemy_poison},
    {"enemy_stain", &CombatState::enemy_stain},
    {"enemy_virulent_poison", &CombatState::enemy_virulent_poison},
    {"enemy_turn", &CombatState::enemy_turn},
    {"enemy_thorns", &CombatState::enemy_thorns},
    {"enemy_thorns_turns", &CombatState::enemy_thorns_turns},
    {"enemy_skill_thorns", &CombatState::enemy_skill_thorns},
    {"enemy_skill_thorns_turns", &CombatState::enemy_skill_thorns_turns},
    {"enemy_debuff_guard_ready", &CombatState::enemy_debuff_guard_ready},
    {"enemy_first_hit_strength_ready", &CombatState::enemy_first_hit_strength_ready},
    {"enemy_decree", &CombatState::enemy_decree},
    {"enemy_decree_block_ready", &CombatState::enemy_decree_block_ready},
    {"enemy_book_wall_active", &CombatState::enemy_book_wall_active},
    {"enemy_word_blocks", &CombatState::enemy_word_blocks},
    {"enemy_script_layers", &CombatState::enemy_script_layers},
    {"enemy_revive_ready", &CombatState::enemy_revive_ready},
    {"enemy_phase_shift_ready", &CombatState::enemy_phase_shift_ready},
    {"enemy_thresholds_triggered", &CombatState::enemy_thresholds_triggered},
}};

// The flat field as a value, and a value written into the flat field. A value of the wrong type
// (a number for a flag, text for a number) is refused: false, the field unchanged. Numbers are read
// as whole numbers; a list of thresholds keeps its text entries.
Value enemy_party_field_value(const CombatState& c, const EnemyPartyStateField& field);
bool set_enemy_party_field(CombatState& c, const EnemyPartyStateField& field, const Value& v);

// Party set-up: up to three members of the known ids, scaled by the number of ids given; member 0 is
// loaded.
void initialize_enemy_party(Game& g, const std::vector<std::string>& ids);
// A new member (with the next party token), or an empty record for an id that ENEMIES lacks.
Value make_enemy_party_member(Game& g, std::string_view id, double hp_scale = 1.0, double power_scale = 1.0);
// The flat fields as a member, without a party token.
Value enemy_party_member_from_active(const Game& g);
// Loads member `index` into the flat fields (names the member lacks, or holds with the wrong type,
// leave their flat field unchanged); an index outside the party does nothing.
void load_enemy_party_member(Game& g, int64_t index);
// Writes the flat fields back into the active member, keeping its token; nothing when the party does
// not match the active enemy.
void store_enemy_party_member(Game& g);
bool enemy_party_matches_active(const Game& g);
// The party becomes the active enemy alone (with a new token), or empty without an active enemy.
void reset_enemy_party_to_active(Game& g);
int64_t enemy_party_living_count(const Game& g);

// The active enemy's display name: its localized "name", else its id, else "敌人".
std::string active_enemy_name(const Game& g);

// Second lives of the active enemy: phase shift first, then revive; one per fall.
bool try_enemy_revive(Game& g);
// The fallen enemy's draw lock and death burst (`source`: the fallen row; null: the active enemy).
// Answers the life the player lost.
int64_t apply_enemy_death_burst(Game& g, const Value* source = nullptr);
// Resolves a fall of the active member: second life, burst, spawns in its place, the next target.
// Answers whether no member is alive. Reached only through combat_enemy_defeated.
bool resolve_enemy_party_defeat(Game& g, bool advance_spawn_turn = false);
// Not a query: the first call after a fall resolves that fall; later calls find the new active
// member alive and change nothing. Pass advance_spawn_turn only from the enemy's own round.
bool combat_enemy_defeated(Game& g, bool advance_spawn_turn = false);
// The target button over a portrait: stores the active member, then loads a living target, logs and
// redraws. Ignored while input is locked, out of range, or for a fallen member.
void select_enemy_target(Game& g, int64_t index);

// The priest's faith mode, switched on at combat start and off at victory.
void begin_priest_faith(Game& g);
void resolve_priest_faith_after_combat(Game& g);

// Co-op card protocol helpers.
std::string multiplayer_card_transaction_key(int64_t owner_id, int64_t request_id);
std::string multiplayer_card_display_name(const Game& g, std::string_view card_id,
                                          std::string_view fallback_name, bool upgraded);
// Logs one co-op card play once per transaction key. Ids may be reals or decimal text.
void record_multiplayer_card_action(Game& g, const Value& payload);

}  // namespace qv
