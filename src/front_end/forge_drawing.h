#pragma once
// Small drawing aids of the forge page: the ink-drop counter, the branch accents and the bars of
// the talent tree.

#include <string_view>

#include "game/palette.h"
#include "platform/geometry.h"

namespace qv {

struct Game;
class Control;

// A mouse-transparent counter at `rect` (parent: the root when null): the ink-drop picture and
// "墨滴  %d" with the profile's ink drops, read once when built. Returns the container.
Control* add_ink_drop_display(Game& g, const Rect2& rect, Control* parent = nullptr, int font_size = 18);
// The accent of a permanent-talent branch: attack, survival, trait, else gold.
Color talent_branch_accent(std::string_view branch_id);
// A mouse-transparent filled bar.
Control* add_meta_tree_line(Game& g, const Rect2& rect, Color color, Control* parent = nullptr);
// An elbow of three bars 3 thick through the middle height: down from `from`, across, down to `to`.
void add_meta_tree_connector(Game& g, Vec2 from, Vec2 to, Color color, Control* parent = nullptr);

}  // namespace qv
