#include "combat_screen/drag_drop.h"

namespace qv {

bool can_drop_combat_card(Game& /*g*/, Vec2 /*page_point*/, const Value& /*data*/) {
  return false;
}

void drop_combat_card(Game& /*g*/, Vec2 /*page_point*/, const Value& /*data*/) {}

}  // namespace qv
