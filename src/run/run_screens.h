#pragma once
// The run's screens between fights: the map, the deck page, the node vote, the reward page and the
// node stand-ins, with the victory outcome of the rules.
//
//   install_combat_screen(g);
//   install_run_screens(g);   // wraps the slots it finds, so it chains after the combat screen

namespace qv {

struct Game;

void install_run_screens(Game& g);

}  // namespace qv
