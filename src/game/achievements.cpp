/*
 * Copies the current combat counters into one keyed object and hands it to the services as a
 * snapshot. The keys are the contract with the receiver, so renaming one changes what is reported.
 */
#include "game/achievements.h"

#include "game/game.h"
#include "game/services.h"

namespace qv {

Value achievement_combat_resources(const Game& g) {
  const CombatState& c = g.combat;
  Value r = Value::object();
  r["block"] = c.player_block;
  r["burn"] = c.enemy_burn;
  r["paralyze"] = c.enemy_paralyze;
  r["freeze"] = c.enemy_freeze;
  r["poison"] = c.enemy_poison;
  r["stain"] = c.enemy_stain;
  r["virulent_poison"] = c.enemy_virulent_poison;
  // Faith has no counter of its own here: while it is active the player's hit points are reported,
  // otherwise 0.
  r["faith"] = c.priest_faith_active ? g.run.player_hp : 0;
  r["prayer"] = c.player_prayer;
  r["regeneration"] = c.player_regeneration;
  r["penance"] = c.priest_penance;
  r["traps"] = c.ninja_traps;
  r["money"] = c.merchant_money;
  r["turn_volume"] = c.merchant_turn_volume;
  r["trade_chain"] = c.merchant_trade_chain;
  r["profit"] = c.merchant_profit;
  r["goods"] = c.merchant_goods;
  r["debt"] = c.merchant_debt;
  r["credit"] = c.merchant_credit_rating;
  r["sword_intent"] = c.swordsman_sword_intent;
  r["counter"] = c.swordsman_counter;
  r["sword_marks"] = c.swordsman_marks;
  r["stance"] = c.swordsman_stance;
  if (c.expansion_resources.is_object()) {
    for (const auto& [id, amount] : c.expansion_resources.items()) {
      // The prefix keeps expansion ids apart from the fixed keys above. A value that is not a
      // number is reported as 0, and a fraction loses its decimals.
      r["expansion_" + id] = amount.is_number() ? amount.get<int64_t>() : 0;
    }
  }
  return r;
}

void achievement_record_combat_state(Game& g) {
  g.services->record_resource_state(achievement_combat_resources(g));
}

}  // namespace qv
