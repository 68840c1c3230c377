#pragma once
// The run intro: the character walks along the ink line into the tower's door, then the map opens.

#include <cstdint>

namespace qv {

struct Game;
class InkCanvas;

// Seconds the intro lasts; it ignores the animation speed.
inline constexpr double RUN_INTRO_SECONDS = 3.22;

struct RunIntroPictures {
  InkCanvas* tower = nullptr;
  InkCanvas* character = nullptr;
  InkCanvas* door = nullptr;
};

// Builds the "run_intro" screen and returns its three moving pictures.
RunIntroPictures render_run_intro_scene(Game& g);
// Plays the intro and then shows the map; without a display the map at once, no intro screen.
void play_run_intro(Game& g);
// Ends the intro and shows the map. A finish carrying another generation than the current one, or
// one off the intro screen, does nothing; -1 finishes whatever intro is on show.
void finish_run_intro(Game& g, int64_t expected_generation = -1);

}  // namespace qv
