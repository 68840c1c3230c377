/*
 * Turns held D-pad buttons and left stick values into single focus steps with auto-repeat. Stick
 * events store their axis and then run the same update that the frame does; the update asks for
 * the current direction, compares it with the one stored in the shell state and decides whether a
 * step is due. A step tries the most specific rule first: settings list, combat hand, grid,
 * slider, then a spatial search over the page and finally a wrap within the column. The grid and
 * hand rules are tried before the page is walked, so common moves stay cheap.
 */
#include "shell/controller_navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "game/game.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/controls/box_container.h"
#include "platform/controls/button.h"
#include "platform/controls/option_button.h"
#include "platform/controls/range.h"
#include "platform/input_event.h"
#include "shell/controller_focus.h"
#include "shell/page_turn.h"

namespace qv {

namespace {

int64_t now_msec() {
  return static_cast<int64_t>(ticks_msec());
}

// Y grows downwards. A button outside the D-pad gives the zero direction, which the scan of held
// buttons skips.
NavDirection dpad_direction(int64_t button) {
  switch (static_cast<JoyButton>(button)) {
    case JoyButton::dpad_up:
      return {0, -1};
    case JoyButton::dpad_down:
      return {0, 1};
    case JoyButton::dpad_left:
      return {-1, 0};
    case JoyButton::dpad_right:
      return {1, 0};
    default:
      return {};
  }
}

int sign_of(double v) {
  // Zero counts as positive, but callers pass only an axis already past a threshold.
  return v < 0 ? -1 : 1;
}

double stick_value(double v) {
  // NaN would pass through std::clamp unchanged and then fail every comparison, so non-finite
  // input reads as a centred stick.
  if (!std::isfinite(v)) return 0.0;
  return std::clamp(v, -1.0, 1.0);
}

bool contains(const std::vector<Control*>& list, const Control* c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

void take_focus(Control* c) {
  if (c && !c->has_focus()) c->grab_focus();
}

// Overlap of two intervals.
float overlap(float a0, float a1, float b0, float b1) {
  // Negative when the intervals are apart: 0..10 with 8..20 gives 2, 0..10 with 15..20 gives -5.
  return std::min(a1, b1) - std::max(a0, b0);
}

// The spatial search over `candidates` from `owner`; null when nothing lies ahead.
Control* spatial_candidate(const Control& owner, const std::vector<Control*>& candidates, NavDirection dir) {
  const Rect2 from = controller_page_rect(owner);
  const Vec2 origin = from.center();
  const bool horizontal = dir.x != 0;
  Control* best = nullptr;
  bool best_aligned = false;
  float best_score = std::numeric_limits<float>::infinity();
  for (Control* c : candidates) {
    if (c == &owner) continue;
    const Rect2 to = controller_page_rect(*c);
    const Vec2 d = to.center() - origin;
    const float forward = horizontal ? d.x * static_cast<float>(dir.x) : d.y * static_cast<float>(dir.y);
    // Controls behind the owner, or level with it to within one unit, are not ahead.
    if (forward <= 1.0f) continue;
    const float cross = std::fabs(horizontal ? d.y : d.x);
    const bool aligned = horizontal
                             ? overlap(from.position.y, from.end().y, to.position.y, to.end().y) > 1.0f
                             : overlap(from.position.x, from.end().x, to.position.x, to.end().x) > 1.0f;
    const float extents = horizontal ? from.size.x + to.size.x : from.size.y + to.size.y;
    // Distance between facing edges rather than centres. Two controls 100 wide with centres 150
    // apart have a gap of 50; a cross offset of 10 adds 22, for a score of 72.
    const float gap = std::max(0.0f, forward - extents / 2.0f);
    const float score = gap + CONTROLLER_CROSS_WEIGHT * cross;
    // Sharing the owner's row or column beats any score; scores decide only between equals, and a
    // tie keeps the earlier candidate.
    const bool better =
        !best || (aligned && !best_aligned) || (aligned == best_aligned && score < best_score);
    if (better) best = c, best_aligned = aligned, best_score = score;
  }
  return best;
}

// The next focusable child of `grid` from `owner` along `dir` (a row for left and right, a column for
// up and down), or null.
Control* grid_neighbour(const Node* root, GridContainer& grid, const Control& owner, NavDirection dir) {
  const bool vertical = dir.y != 0;
  const int columns = std::max(1, grid.get_columns());
  const int count = grid.get_child_count();
  const int at = owner.get_index();
  // `dir` must not be zero, or the walk would never leave its index. With 4 columns, down from
  // index 5 tries 9, then 13; right tries 6 and 7 and stops at 8, which is in the next row.
  const int step = vertical ? dir.y * columns : dir.x;
  for (int j = at + step; j >= 0 && j < count; j += step) {
    if (!vertical && j / columns != at / columns) break;
    // Indices count every child, so hidden or disabled ones keep their cell and are stepped over.
    auto* child = grid.get_child(j) ? grid.get_child(j)->as<Control>() : nullptr;
    if (child && controller_focusable_under(root, *child)) return child;
  }
  return nullptr;
}

}  // namespace

// The D-pad outranks the stick. For the stick, starting takes more deflection than holding, so a
// value hovering near one threshold does not flicker.
NavDirection controller_requested_direction(const Game& g) {
  const ShellState& s = g.shell;
  // 1. The latest held D-pad button still held.
  for (auto it = s.controller_dpad_held.rbegin(); it != s.controller_dpad_held.rend(); ++it) {
    const NavDirection d = dpad_direction(*it);
    if (!d.zero()) return d;
  }
  const double x = stick_value(s.controller_stick_x), y = stick_value(s.controller_stick_y);
  const double ax = std::fabs(x), ay = std::fabs(y);
  // 2. A started direction holds down to the release threshold.
  if (s.controller_nav_direction_x != 0 && s.controller_nav_direction_y == 0 &&
      ax > CONTROLLER_RELEASE_THRESHOLD && ay < ax + CONTROLLER_HOLD_MARGIN)
    return {sign_of(x), 0};
  if (s.controller_nav_direction_y != 0 && s.controller_nav_direction_x == 0 &&
      ay > CONTROLLER_RELEASE_THRESHOLD && ax < ay + CONTROLLER_HOLD_MARGIN)
    return {0, sign_of(y)};
  // 3-4
  if (ax < CONTROLLER_PRESS_THRESHOLD && ay < CONTROLLER_PRESS_THRESHOLD) return {};
  if (ax >= ay) return {sign_of(x), 0};
  return {0, sign_of(y)};
}

void update_controller_navigation(Game& g) {
  // The stored direction stays as it was while blocked, so one still held afterwards repeats
  // instead of counting as a new press.
  if (page_navigation_blocked(g) || g.screens.controller_binding_pending >= 0) return;
  ShellState& s = g.shell;
  const NavDirection dir = controller_requested_direction(g);
  if (dir.zero()) {
    s.controller_nav_direction_x = s.controller_nav_direction_y = 0;
    s.controller_nav_repeat_at = 0;
    return;
  }
  const int64_t now = now_msec();
  // A new direction steps at once. Pressed at 1000 ms, it steps at 1000, may repeat from 1360, and
  // then every 150 ms; more stick events in the same direction add no steps.
  if (dir.x != s.controller_nav_direction_x || dir.y != s.controller_nav_direction_y) {
    s.controller_nav_direction_x = dir.x;
    s.controller_nav_direction_y = dir.y;
    s.controller_nav_repeat_at = now + CONTROLLER_FIRST_REPEAT_MSEC;
    perform_controller_navigation(g, dir);
    return;
  }
  if (now >= s.controller_nav_repeat_at) {
    // Counted from now rather than from the missed deadline, so a slow frame causes one step and
    // not a burst.
    s.controller_nav_repeat_at = now + CONTROLLER_REPEAT_MSEC;
    perform_controller_navigation(g, dir);
  }
}

void perform_controller_navigation(Game& g, NavDirection direction) {
  if (g.shell.current_screen == ScreenId::opening_comic) {
    if (direction.x > 0) g.hooks.advance_opening_comic(g);
    return;
  }
  move_controller_focus(g, direction);
}

bool handle_controller_motion(Game& g, const InputEvent& event) {
  if (!g.shell.controller_connected || !event.is_joypad_axis()) return false;
  const double value = stick_value(event.axis_value);
  if (event.joy_axis == JoyAxis::left_x) {
    g.shell.controller_stick_x = value;
  } else if (event.joy_axis == JoyAxis::left_y) {
    g.shell.controller_stick_y = value;
  } else {
    return false;
  }
  // An event carries one axis; the other keeps its last stored value. The event counts as consumed
  // even if navigation is blocked.
  update_controller_navigation(g);
  return true;
}

void move_controller_focus(Game& g, NavDirection dir) {
  if (dir.zero()) return;
  const bool vertical = dir.y != 0;
  Control* root = controller_focus_root(g);
  // 1. A settings page is one wrapping list.
  const bool settings_root = (root == g.nodes.root.get() && g.shell.current_screen == ScreenId::settings) ||
                             (root == g.screen_refs.pause_overlay.get() && g.shell.pause_view == "settings");
  if (vertical && settings_root) {
    cycle_controller_focus(g, dir.y);
    return;
  }
  Control* owner = Control::get_focus_owner();
  // The common steps (along the hand, within a grid) ask only the controls they touch; the page is
  // walked when the owner is not focusable or the search has to look around.
  if (owner && controller_focusable_under(root, *owner)) {
    if (!vertical && root == g.nodes.root.get() && g.shell.current_screen == ScreenId::combat &&
        is_controller_hand_card(g, owner)) {
      cycle_combat_hand_focus(g, dir.x);
      return;
    }
    auto* grid = owner->get_parent() ? owner->get_parent()->as<GridContainer>() : nullptr;
    // Sliders are left out so that left and right reach the value change below; their up and down
    // use the grid walk in step 6.
    if (grid && !owner->as<HSlider>()) {
      if (Control* next = grid_neighbour(root, *grid, *owner, dir)) {
        take_focus(next);
        return;
      }
      // At a grid's edge the focus stays put. Only up from the first row goes on to look outside
      // the grid.
      if (!(dir.y < 0 && owner->get_index() / std::max(1, grid->get_columns()) == 0)) return;
    }
  }
  // 2
  const std::vector<Control*> focusables = controller_focusables(g);
  if (focusables.empty()) return;
  // 3
  if (!vertical && root == g.nodes.root.get() && g.shell.current_screen == ScreenId::combat &&
      is_controller_hand_card(g, owner)) {
    cycle_combat_hand_focus(g, dir.x);
    return;
  }
  // 4
  if (!vertical && owner && contains(focusables, owner)) {
    if (auto* slider = owner->as<HSlider>()) {
      // A slider without a step moves by 1. The clamp stops at the ends: 95 with step 10 and a
      // maximum of 100 gives 100.
      const double step = slider->get_step() > 0 ? slider->get_step() : 1.0;
      slider->set_value(
          std::clamp(slider->get_value() + step * dir.x, slider->get_min(), slider->effective_max()));
      return;
    }
  }
  // 5
  if (!owner || !contains(focusables, owner)) {
    take_focus(focusables.front());
    return;
  }
  // 6. Grids walk by index.
  std::vector<Control*> search = focusables;
  if (auto* grid = owner->get_parent() ? owner->get_parent()->as<GridContainer>() : nullptr) {
    const int columns = std::max(1, grid->get_columns());
    const int at = owner->get_index();
    if (Control* next = grid_neighbour(root, *grid, *owner, dir)) {
      take_focus(next);
      return;
    }
    if (!(dir.y < 0 && at / columns == 0)) return;
    // Up from the first row leaves the grid.
    search.clear();
    // Without this filter, a sibling whose centre lies a little higher could catch the search and
    // keep the focus inside the grid.
    for (Control* c : focusables)
      if (!grid->is_ancestor_of(c)) search.push_back(c);
  }
  // 7
  if (Control* next = spatial_candidate(*owner, search, dir)) {
    take_focus(next);
    return;
  }
  // 8. Up or down with nothing ahead wraps within the column.
  if (!vertical || !owner->as<BaseButton>()) return;
  const Vec2 origin = controller_page_rect(*owner).center();
  Control* wrap = nullptr;
  float wrap_y = 0.0f;
  // Looks for the far end of the column: with centres at y 100, 200 and 300, down from 300 lands
  // on 100. It scans the full list again, so buttons of the owner's own grid count here.
  for (Control* c : focusables) {
    if (c == owner || !c->as<BaseButton>()) continue;
    const Vec2 m = controller_page_rect(*c).center();
    if (std::fabs(m.x - origin.x) > CONTROLLER_WRAP_COLUMN) continue;
    const bool farther = dir.y > 0 ? m.y < wrap_y : m.y > wrap_y;
    if (!wrap || farther) wrap = c, wrap_y = m.y;
  }
  // Still null when the owner is alone in its column, and then the focus stays.
  take_focus(wrap);
}

bool controller_option_popup_open(const Game&) {
  Control* owner = Control::get_focus_owner();
  auto* list = owner ? owner->as<OptionButton>() : nullptr;
  if (!list || list->is_disabled()) return false;
  const PopupList* popup = list->get_popup();
  return popup && popup->is_visible_in_tree();
}

void close_controller_option_popup(Game& g) {
  if (!controller_option_popup_open(g)) return;
  // The check above has shown that the focus owner exists and is an option list.
  auto* list = Control::get_focus_owner()->as<OptionButton>();
  list->close_popup(true);
  take_focus(list);
}

}  // namespace qv
