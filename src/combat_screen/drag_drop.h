#pragma once
// Dropping a dragged hand card on the combat page. Cards are played by press for now: the page's
// drop check refuses every drop, and a drop does nothing.

#include "core/value.h"
#include "platform/geometry.h"

namespace qv {

struct Game;

bool can_drop_combat_card(Game& g, Vec2 page_point, const Value& data);
void drop_combat_card(Game& g, Vec2 page_point, const Value& data);

}  // namespace qv
