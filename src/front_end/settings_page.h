#pragma once
// The settings panel and the settings page. One builder places the same panel on the settings page
// and in the pause overlay's settings view; every control reads its field when built and writes a
// change through its setter at once. Building the panel changes and saves nothing.

#include <functional>
#include <string_view>

#include "platform/geometry.h"

namespace qv {

struct Game;
class CheckButton;
class Control;

// The settings page: title, rule, and the panel whose "返回" leads to the main menu.
void render_settings(Game& g);
// The panel on `parent`; its "返回" calls `back`.
void build_settings_controls(Game& g, Control& parent, std::function<void()> back);
// A settings toggle: 18 pt, ink text (blue-grey while hovered), on or off as given without firing;
// `changed` runs on every switch. Focusable only while a joypad is connected.
CheckButton* add_settings_toggle(Game& g, std::string_view text, const Rect2& rect, bool on, Control* parent,
                                 std::function<void(bool)> changed);

}  // namespace qv
