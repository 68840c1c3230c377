#pragma once
// The effect keys of a played card in their one fixed order: the spends, the condition, then the
// stages from the conditional spends to the after-card rules, and the stage after the pile move.
// No card is special-cased: each stage tests its keys on the effective record.

#include "combat/conditions.h"
#include "platform/task.h"

namespace qv {

struct Game;
struct CardPlay;

// The spends before the condition: penance, the absolution spark, money, goods and their sale, the
// goods insurance, debt, the sword aura, sword marks and the expansion resource.
void apply_card_spends(Game& g, CardPlay& play);
// The witch's stabilisation and the cost reduction it may grant.
void apply_card_stabilization(Game& g, CardPlay& play);

// The 19 values the card's condition is tested against, from the values taken before the play and
// the spends.
CardConditionContext card_condition_context(const Game& g, const CardPlay& play);
// Tests the condition; the met condition_effects become `play.cond` (empty otherwise).
void check_card_condition(Game& g, CardPlay& play);

// The spends that follow the condition: goods, traps, the enemy's block, the conditional draw count.
void apply_card_conditional_spends(Game& g, CardPlay& play);

// Everything from the conditional spends to the after-card rules, stage by stage.
Task<void> resolve_card_effect_stages(Game& g, CardPlay& play);
// After the card reached its pile: the summon, then the draws.
Task<void> resolve_card_after_pile_move(Game& g, CardPlay& play);

}  // namespace qv
