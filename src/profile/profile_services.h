#pragma once
// The profile's side of the seams: the services the rules reach (permanent-talent reads and the
// discoveries they report) and the profile slots of the shell's hooks.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/services.h"

namespace qv {

struct Game;

class AchievementService;

// One per Game. The achievement reports go to the service given (none: they are dropped).
class ProfileServices : public Services {
 public:
  explicit ProfileServices(Game& g, AchievementService* achievements = nullptr)
      : game_(g), achievements_(achievements) {}
  void set_achievements(AchievementService* achievements) { achievements_ = achievements; }

  void record_healing(int64_t healed, int64_t block) override;
  void record_hp_lost(int64_t amount) override;
  void record_resource_state(const Value& resources) override;
  void begin_combat(std::string_view context) override;
  void record_card_played(const Value& record) override;
  void record_counter_kill(bool killed) override;
  void record_debt_repaid(int64_t amount) override;
  void record_familiar(std::string_view familiar_id) override;
  void record_familiar_commands(int64_t amount) override;
  void record_instability(int64_t value) override;
  void ensure_combat_active(std::string_view context) override;
  void record_floor_reached(int64_t floor) override;
  void record_run_start(std::string_view character_id, int64_t difficulty) override;
  void record_run_finished(bool victory, int64_t difficulty, std::string_view character_id) override;
  void record_combat_victory(const Value& result) override;
  void record_card_upgrade() override;
  void record_relic_obtained() override;
  void record_event_outcome(std::string_view outcome) override;

  void discover_enemy(std::string_view enemy_id) override;
  void discover_character_cards(const std::vector<std::string>& card_ids) override;
  void discover_character_buff(std::string_view character_id, std::string_view buff_id) override;

  // The run's snapshot while a run is active, else the permanent ranks; unknown ids 0.
  int64_t meta_talent_value(const Game& g, std::string_view talent_id) const override;
  int64_t meta_talent_rank(const Game& g, std::string_view talent_id) const override;

 private:
  Game& game_;
  AchievementService* achievements_ = nullptr;
};

// Fills the profile slots of the shell's hooks: the save files' preparation, the three loaders, the
// collection counts, the run save (load, save, clear) and the per-frame rest capture.
void install_profile(Game& g);

}  // namespace qv
