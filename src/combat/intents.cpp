#include "combat/intents.h"

#include "content/enemy_keys.h"
#include "core/math_util.h"
#include "game/game.h"

namespace qv {

Value current_intent(const Game& g) {
  const Value& steps = enemy_steps(g.combat.enemy, "pattern");
  if (!steps.is_array() || steps.empty()) return Value{{"kind", "special"}};
  const int64_t size = static_cast<int64_t>(steps.size());
  int64_t index = g.combat.enemy_turn % size;
  if (index < 0) index += size;
  return steps[static_cast<size_t>(index)];
}

}  // namespace qv
