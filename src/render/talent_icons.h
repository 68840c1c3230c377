#pragma once
// The painter of the starting buffs' icons, reached only through an InkCanvas of kind
// "talent_icon". Stateless.

#include <string_view>

#include "platform/canvas.h"
#include "platform/geometry.h"

namespace qv {

class TalentIcons {
 public:
  // Paints the icon of buff `variant` into a control of `size` (square box 32). The icons come
  // with their own family; until then nothing is drawn.
  static void draw(Canvas& canvas, std::string_view variant, Vec2 size);
};

}  // namespace qv
