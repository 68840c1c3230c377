#pragma once
// The map page: the tower as a vertical scroll of diamond node buttons over the route picture,
// with the legend and the ink-drop panel. Every press on a node goes to the node vote.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace qv {

struct Game;
class Control;

inline constexpr float MAP_ZOOM = 0.6f;
inline constexpr float MAP_BOARD_MARGIN = 56.0f;  // row 0 above the board's bottom, the top row below its top
inline constexpr float MAP_CONTENT_WIDTH = 726.0f;
inline constexpr Rect2 MAP_SCROLL_RECT{276, 108, 750, 524};
inline constexpr float MAP_NODE_BUTTON_SIZE = 62.0f;
// The map page keeps its board through the teardowns under this key (shell/screens.h).
inline constexpr std::string_view MAP_BOARD_KEY = "map_board";

void render_map(Game& g);
// The centre of node (row, col) on a board rect, from the row offsets and the stored x: the same
// point the route picture draws its lines to.
Vec2 map_point(const Game& g, const std::vector<double>& offsets, int64_t row, int64_t col,
               const Rect2& rect);
// The scroll that brings the current chapter's boss row 25 px below the top of the view.
int64_t map_scroll_target(const Game& g);
void scroll_map_to_current(Game& g);

}  // namespace qv
