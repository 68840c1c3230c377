#pragma once
// The run save: one record of 184 keys ("version" 1) holding every saved field of `RunState` and
// `CombatState`, the run's generator and the screen to reopen, in section "run" key "data" of the
// run-save file. The keys and their read rules come from the state groups' visitors; seven keys are
// not plain fields ("version", "screen", "selected_talent_id", "priest_faith", "rng_state",
// "battle_log_language" and "swordsman_guard_ready").

#include <cstdint>
#include <string>

#include "core/value.h"

namespace qv {

struct Game;

inline constexpr int64_t RUN_SAVE_VERSION = 1;
inline constexpr size_t RUN_SAVE_KEY_COUNT = 184;

// The record of the live fields as they stand (nothing is changed).
Value build_run_save_record(const Game& g);

// The one validity test of a stored record: a map whose "version" is the integer 1 and whose
// "tower_map" is a non-empty list. Exactly the records load_run_game restores.
bool run_save_record_restorable(const Value& record);

// The combat shows no action in progress: input not locked, no follow-up choice pending and the
// single-player card-play queue idle.
bool combat_at_rest(const Game& g);
// Once per frame: keeps the record of a single-player combat shown at rest in `combat_rest_record`.
void capture_combat_rest_record(Game& g);

// Writes the whole record over the run-save file. Refused (false, the file untouched) in co-op,
// without an active run, and on the screens outside a run. On the combat screen the active enemy is
// first put back into its party; mid-action the record of the last rest is written instead.
bool save_run_game(Game& g);
// Whether the run-save file holds a record load_run_game restores (false when it is missing or does
// not load). The file is read each time.
bool run_save_file_restorable(const Game& g);
// Restores every saved field from the run-save file, repairs records of older builds, and sets
// `current_screen` to the screen to reopen (it draws nothing). A file that is missing, unreadable or
// not restorable changes nothing and answers false.
bool load_run_game(Game& g);
// Deletes a restorable run save; anything else there (a newer build's save, a damaged file) is moved
// aside, never deleted unread.
void clear_run_save(Game& g);

}  // namespace qv
