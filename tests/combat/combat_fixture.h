#pragma once
// A combat against a real catalogue enemy, on the combat screen, with the recording harness.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/block_heal.h"
#include "combat/enemy_party.h"
#include "content/card_entry.h"
#include "support/game_harness.h"

namespace qv::test {

// A party of these enemies (member 0 active) for the character and buff, on the combat screen.
inline void begin_fight(GameHarness& h, const std::vector<std::string>& enemies, std::string_view character,
                        std::string_view buff) {
  h.set_character(character, buff);
  initialize_enemy_party(h.game, enemies);
  reset_relic_turn_state(h.game);
  h.game.shell.current_screen = ScreenId::combat;
}

inline bool has_log_line(const CombatState& c, std::string_view line) {
  for (const auto& l : c.battle_log)
    if (l == line) return true;
  return false;
}

// The same fight as a plain object, for the stage tests that fill a card play by hand inside case
// loops; the presentation's calls start empty.
struct StageFight {
  GameHarness h;
  Game& g = h.game;
  CombatState& c = h.game.combat;

  explicit StageFight(std::string_view character = "witch", std::string_view buff = "") {
    begin_fight(h, {"origami_hound"}, character, buff);
    h.presentation.calls.clear();
  }
  bool logged(std::string_view line) const { return has_log_line(c, line); }
};

class CombatTest : public ::testing::Test {
 protected:
  GameHarness h;
  Game& g = h.game;
  CombatState& c = h.game.combat;

  // Sets up a party of these enemies (member 0 active) for the character and buff.
  void start(std::vector<std::string> enemies = {"origami_hound"}, std::string_view character = "witch",
             std::string_view buff = "") {
    begin_fight(h, enemies, character, buff);
  }
  // `n` plain cards on the draw pile.
  void fill_draw_pile(int n, std::string_view id = "strike") {
    for (int i = 0; i < n; ++i) c.draw_pile.push_back(make_card_entry(id));
  }
  bool logged(std::string_view line) const { return has_log_line(c, line); }
};

}  // namespace qv::test
