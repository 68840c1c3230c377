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

class CombatTest : public ::testing::Test {
 protected:
  GameHarness h;
  Game& g = h.game;
  CombatState& c = h.game.combat;

  // Sets up a party of these enemies (member 0 active) for the character and buff.
  void start(std::vector<std::string> enemies = {"origami_hound"}, std::string_view character = "witch",
             std::string_view buff = "") {
    h.set_character(character, buff);
    initialize_enemy_party(g, enemies);
    reset_relic_turn_state(g);
    g.shell.current_screen = ScreenId::combat;
  }
  // `n` plain cards on the draw pile.
  void fill_draw_pile(int n, std::string_view id = "strike") {
    for (int i = 0; i < n; ++i) c.draw_pile.push_back(make_card_entry(id));
  }
  bool logged(std::string_view line) const {
    for (const auto& l : c.battle_log)
      if (l == line) return true;
    return false;
  }
};

}  // namespace qv::test
