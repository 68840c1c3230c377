/*
 * Passes calls made through the Services interface on to the profile's free functions and to an
 * optional achievement service, and fills the shell's hook slots with the profile's load, save and
 * collection functions. A ProfileServices object keeps a reference to its Game and a plain pointer
 * to the achievement service, so both must outlive their use here; while the pointer is null,
 * achievement reports do nothing. The hooks are independent of that object and can be installed
 * without one.
 */
#include "profile/profile_services.h"

#include "game/game.h"
#include "profile/achievement_service.h"
#include "profile/collection_enemies.h"
#include "profile/discovery.h"
#include "profile/meta_talents.h"
#include "profile/profile_files.h"
#include "profile/run_save.h"
#include "profile/save_paths.h"

namespace qv {

// The qv:: is needed: inside the class the plain name finds this one-argument method first, and
// the call with game_ would not compile.
void ProfileServices::discover_enemy(std::string_view enemy_id) {
  qv::discover_enemy(game_, enemy_id);
}

void ProfileServices::discover_character_cards(const std::vector<std::string>& card_ids) {
  qv::discover_character_cards(game_, card_ids);
}

void ProfileServices::discover_character_buff(std::string_view character_id, std::string_view buff_id) {
  qv::discover_character_buff(game_, character_id, buff_id);
}

// The achievement reports, passed on as they come.
void ProfileServices::record_healing(int64_t healed, int64_t block) {
  if (achievements_) achievements_->record_healing(healed, block);
}
void ProfileServices::record_hp_lost(int64_t amount) {
  if (achievements_) achievements_->record_hp_lost(amount);
}
void ProfileServices::record_resource_state(const Value& resources) {
  if (achievements_) achievements_->record_resource_state(resources);
}
void ProfileServices::begin_combat(std::string_view context) {
  if (achievements_) achievements_->begin_combat(context);
}
void ProfileServices::record_card_played(const Value& record) {
  if (achievements_) achievements_->record_card_played(record);
}
void ProfileServices::record_counter_kill(bool killed) {
  if (achievements_) achievements_->record_counter_kill(killed);
}
void ProfileServices::record_debt_repaid(int64_t amount) {
  if (achievements_) achievements_->record_debt_repaid(amount);
}
void ProfileServices::record_familiar(std::string_view familiar_id) {
  if (achievements_) achievements_->record_familiar(familiar_id);
}
void ProfileServices::record_familiar_commands(int64_t amount) {
  if (achievements_) achievements_->record_familiar_commands(amount);
}
void ProfileServices::record_instability(int64_t value) {
  if (achievements_) achievements_->record_instability(value);
}
// Loading a run that was saved on the combat screen reports through this with the saved context,
// not through begin_combat.
void ProfileServices::ensure_combat_active(std::string_view context) {
  if (achievements_) achievements_->ensure_combat_active(context);
}
// Each successful load of a run reports its current row again, so the same floor can arrive more
// than once.
void ProfileServices::record_floor_reached(int64_t floor) {
  if (achievements_) achievements_->record_floor_reached(floor);
}
void ProfileServices::record_run_start(std::string_view character_id, int64_t difficulty) {
  if (achievements_) achievements_->record_run_start(character_id, difficulty);
}
void ProfileServices::record_run_finished(bool victory, int64_t difficulty, std::string_view character_id) {
  if (achievements_) achievements_->record_run_finished(victory, difficulty, character_id);
}
void ProfileServices::record_combat_victory(const Value& result) {
  if (achievements_) achievements_->record_combat_victory(result);
}
void ProfileServices::record_card_upgrade() {
  if (achievements_) achievements_->record_card_upgrade();
}
void ProfileServices::record_relic_obtained() {
  if (achievements_) achievements_->record_relic_obtained();
}
void ProfileServices::record_event_outcome(std::string_view outcome) {
  if (achievements_) achievements_->record_event_outcome(outcome);
}

// Reads the game passed in, not game_, so the caller decides whose ranks count.
int64_t ProfileServices::meta_talent_value(const Game& g, std::string_view talent_id) const {
  return qv::meta_talent_value(g, talent_id, true);
}

int64_t ProfileServices::meta_talent_rank(const Game& g, std::string_view talent_id) const {
  return qv::meta_talent_rank(g, talent_id, true);
}

// The lambdas capture nothing, so no hook keeps a reference to g. The ensure_shop_inventory hook,
// which loading a shop screen calls, is not among the slots filled here.
void install_profile(Game& g) {
  ShellHooks& h = g.hooks;
  h.prepare_save_file = [](std::string_view file_name) { return SavePaths::prepare_save_file(file_name); };
  h.load_card_collection = [](Game& game) { return load_card_collection(game); };
  h.load_difficulty_progression = [](Game& game) { return load_difficulty_progression(game); };
  h.load_meta_progression = [](Game& game) { return load_meta_progression(game); };
  h.discovered_count_for_character = [](const Game& game, std::string_view id) {
    return discovered_count_for_character(game, id);
  };
  h.all_collection_enemy_ids = [] { return all_collection_enemy_ids(); };
  // False means the file held no restorable record, and the game is then left as it was.
  h.load_run_game = [](Game& game) { return load_run_game(game); };
  // Saving in combat at rest also writes the active enemy back into the live party.
  h.save_run_game = [](Game& game) { return save_run_game(game); };
  // Deletes only a save this build can restore; another file there is moved aside.
  h.clear_save_game = [](Game& game) { clear_run_save(game); };
  // Keeps the record that save_run_game writes when a save falls in the middle of an animation or
  // a pending choice.
  h.capture_combat_rest_record = [](Game& game) { capture_combat_rest_record(game); };
}

}  // namespace qv
