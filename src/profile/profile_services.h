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

// One per Game. The achievement records stay the do-nothing defaults of Services until the
// achievement service exists.
class ProfileServices : public Services {
 public:
  explicit ProfileServices(Game& g) : game_(g) {}

  void discover_enemy(std::string_view enemy_id) override;
  void discover_character_cards(const std::vector<std::string>& card_ids) override;
  void discover_character_buff(std::string_view character_id, std::string_view buff_id) override;

  // The run's snapshot while a run is active, else the permanent ranks; unknown ids 0.
  int64_t meta_talent_value(const Game& g, std::string_view talent_id) const override;
  int64_t meta_talent_rank(const Game& g, std::string_view talent_id) const override;

 private:
  Game& game_;
};

// Fills the profile slots of the shell's hooks: the save files' preparation, the three loaders, the
// collection counts, the run save (load, save, clear) and the per-frame rest capture.
void install_profile(Game& g);

}  // namespace qv
