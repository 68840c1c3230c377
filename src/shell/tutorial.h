#pragma once
// First-visit tours: the page dimmed around one framed rectangle, with a small panel explaining it,
// step by step. A finished or skipped tour is stored in the settings and never shown again; a
// teardown frees the overlay without marking it, so the next visit starts at step 1.

#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace qv {

struct Game;
class Control;

struct TutorialStep {
  std::string title;  // source texts, shown through localize_text
  std::string body;
  Rect2 focus;  // page rectangle left undimmed and framed
  Rect2 panel;  // page rectangle of the explanation panel
};

// Above the pause overlay, below a page turn.
inline constexpr int TUTORIAL_OVERLAY_DRAW_ORDER = 420;

// The steps of a context; any other context has none.
const std::vector<TutorialStep>& tutorial_steps(std::string_view context);

// Called by a screen at the end of its build: starts the context's tour at its first step unless it
// is completed, has no steps, or a tour is already open.
void maybe_show_tutorial(Game& g, std::string_view context);
// A tour's overlay is on show.
bool tutorial_overlay_open(const Game& g);
// Shows step `tutorial_step_index` of `tutorial_context`; past the end completes the context.
void render_tutorial_step(Game& g);
void advance_tutorial(Game& g);
// Marks the context completed and saves the settings, then closes the tour. "" does nothing.
void complete_tutorial(Game& g, std::string_view context);
// One dim rectangle that catches the pointer; nothing for a rectangle without positive size.
Control* add_tutorial_dim(const Rect2& rect, Control& parent);
// The four dims around a focus rectangle: above, below, left, right.
void add_tutorial_focus_dims(const Rect2& focus, Control& parent);

}  // namespace qv
