/*
 * Shifts local drop positions by the zone's global position for its callbacks; without a
 * validator, drops are refused.
 */
#include "combat_screen/ink_drop_zone.h"

namespace qv {

bool InkDropZone::can_drop_data(Vec2 local, const Value& data) {
  if (!validator) return false;
  return validator(get_global_position() + local, data);
}

void InkDropZone::drop_data(Vec2 local, const Value& data) {
  if (drop_handler) drop_handler(get_global_position() + local, data);
}

}  // namespace qv
