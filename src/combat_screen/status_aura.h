#pragma once
// The looping drawing around the active enemy's portrait that shows which of seven harmful
// statuses it carries: flames for burn, lightning for paralysis, crystals for freeze, bubbles for
// poison, drips for stain, tendrils for virulent poison and a broken ring for vulnerability.

#include <cstdint>

#include "core/value.h"
#include "platform/control.h"

namespace qv {

inline constexpr int STATUS_AURA_DRAW_ORDER = 24;
inline constexpr Vec2 STATUS_AURA_DESIGN_BOX{310, 330};

class StatusAura : public Control {
 public:
  StatusAura();
  const char* kind_name() const override { return "StatusAura"; }

  // Reads the seven amounts ("burn", "paralyze", "freeze", "poison", "stain", "virulent_poison",
  // "vulnerable"; a missing or non-number key counts 0), lets the pointer pass, layer 24.
  StatusAura* setup(const Value& statuses);
  // Whether any layer draws (an amount above 0).
  bool draws_anything() const;

  int64_t burn = 0, paralyze = 0, freeze = 0, poison = 0, stain = 0, virulent_poison = 0, vulnerable = 0;
  double elapsed = 0;

  void process(double delta) override;
  void draw(Canvas& c) override;
};

// The seven amounts of the active enemy, keyed as StatusAura::setup reads them.
struct Game;
Value active_enemy_aura_statuses(const Game& g);

}  // namespace qv
