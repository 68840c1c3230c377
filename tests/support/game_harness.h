#pragma once
// The headless game harness: a Game wired to a recording headless presentation and recording
// services, with the run's `rng` and the process-wide shuffle source seeded, so every test run
// draws the same numbers.
//
//   test::GameHarness h;
//   h.set_character("priest", "priest_afterglow_ring");
//   heal_player(h.game, 15);
//   EXPECT_EQ(h.services.healing.back(), std::pair<int64_t, int64_t>(10, 0));

#include <cstdint>
#include <string>
#include <string_view>

#include "core/rng.h"
#include "game/game.h"
#include "recording_presentation.h"
#include "recording_services.h"

namespace qv::test {

class GameHarness {
 public:
  explicit GameHarness(uint64_t seed = 20240601) {
    game.presentation = &presentation;
    game.services = &services;
    game.shell.rng.seed(seed);
    shuffle_rng().seed(seed ^ 0x9e3779b97f4a7c15ULL);
    game.run.run_active = true;
  }
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  Game game;
  RecordingPresentation presentation;
  RecordingServices services;

  CombatState& combat() { return game.combat; }
  RunState& run() { return game.run; }

  // Selects the character and its starting buff (empty: none).
  void set_character(std::string_view character_id, std::string_view buff_id = "") {
    game.run.selected_character = std::string(character_id);
    game.run.selected_buff_id = std::string(buff_id);
  }
  void add_relic(std::string_view relic_id) { game.run.relics.emplace_back(relic_id); }
  // The last battle-log line, or "" when the log is empty.
  std::string last_log() const { return game.combat.battle_log.empty() ? "" : game.combat.battle_log.back(); }
};

}  // namespace qv::test
