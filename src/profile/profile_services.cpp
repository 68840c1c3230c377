#include "profile/profile_services.h"

#include "game/game.h"
#include "profile/collection_enemies.h"
#include "profile/discovery.h"
#include "profile/meta_talents.h"
#include "profile/profile_files.h"
#include "profile/run_save.h"
#include "profile/save_paths.h"

namespace qv {

void ProfileServices::discover_enemy(std::string_view enemy_id) {
  qv::discover_enemy(game_, enemy_id);
}

void ProfileServices::discover_character_cards(const std::vector<std::string>& card_ids) {
  qv::discover_character_cards(game_, card_ids);
}

void ProfileServices::discover_character_buff(std::string_view character_id, std::string_view buff_id) {
  qv::discover_character_buff(game_, character_id, buff_id);
}

int64_t ProfileServices::meta_talent_value(const Game& g, std::string_view talent_id) const {
  return qv::meta_talent_value(g, talent_id, true);
}

int64_t ProfileServices::meta_talent_rank(const Game& g, std::string_view talent_id) const {
  return qv::meta_talent_rank(g, talent_id, true);
}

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
  h.load_run_game = [](Game& game) { return load_run_game(game); };
  h.save_run_game = [](Game& game) { return save_run_game(game); };
  h.clear_save_game = [](Game& game) { clear_run_save(game); };
  h.capture_combat_rest_record = [](Game& game) { capture_combat_rest_record(game); };
}

}  // namespace qv
