#pragma once
// The table of picture kinds: each kind's design box, whether and how it moves, and its painter.

#include <array>
#include <span>
#include <string_view>

#include "platform/geometry.h"
#include "render/pictures.h"

namespace qv {

enum class DesignBox { square, rect, capped, control_pixels };

enum class Motion {
  still,
  moves,            // always moves
  moves_from_size,  // moves while min(w, h) >= min_side
};

// How a moving picture reaches the screen each frame.
enum class MovingRender {
  none,      // still kinds
  placed,    // cached once, placed at the idle offset (only translation moves)
  motes,     // the drift: each mote cached once, placed each frame
  direct,    // changes shape: drawn again each frame (small pictures)
  familiar,  // two cached pieces: the animal at the bob, its shadow line at bob * (1 - scale)
};

// What a cached picture's surface covers, in control units: the control plus a margin, and more
// where a family's ink is allowed past the control. Null: the control plus 4.
using CacheBounds = Rect2 (*)(Vec2 size);

struct KindInfo {
  std::string_view name;
  DesignBox box = DesignBox::control_pixels;
  Vec2 box_size;  // N x N, W x H or the cap; 0 for control pixels
  Vec2 anchor{0.5f, 0.5f};
  Motion motion = Motion::still;
  float min_side = 0;
  MovingRender moving = MovingRender::none;
  float idle_amount = 0;  // amplitude of the idle offset for placed movers
  Painter paint = paint_nothing;
  CacheBounds bounds = nullptr;
};

// The surface a cached picture of `kind` at `size` is painted into.
Rect2 kind_bounds(const KindInfo& kind, Vec2 size);

inline constexpr std::array<std::string_view, 12> PORTRAIT_KINDS = {
    "player",    "witch",      "priest",      "ninja",       "merchant",   "swordsman",
    "musketeer", "clockmaker", "chessmaster", "tomb_raider", "astrologer", "musician"};

// The 23 kinds and then the 12 portraits.
std::span<const KindInfo> ink_kinds();
// nullptr for a kind that is not in the table (exact match).
const KindInfo* find_kind(std::string_view kind);
bool is_portrait_kind(std::string_view kind);
// Whether `kind` moves at `size` (false for unknown kinds).
bool kind_moves(std::string_view kind, Vec2 size);

}  // namespace qv
