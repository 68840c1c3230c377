#pragma once
// The record of one card play: what the pipeline took before anything changed, the triggers its
// early steps set, and the running amounts that later effect stages read. The pipeline owns it for
// the length of one play and hands it to every stage. Card keys are read with the typed readers of
// content/card_keys.h (card_int, card_flag, card_string, card_record, has_key).

#include <cstdint>
#include <string>

#include "core/value.h"
#include "game/game_state.h"
#include "platform/ref.h"

namespace qv {

// Values taken once, after the cost is known and before energy is paid or any state changes.
struct CardPlayBefore {
  int64_t enemy_hp = 0;
  int64_t enemy_poison = 0;
  int64_t enemy_debuff_total = 0;
  int64_t money = 0;
  int64_t turn_volume = 0;
  int64_t trade_chain = 0;
  int64_t goods = 0;
  int64_t debt = 0;
  int64_t credit = 0;
  int64_t sword_intent = 0;
  int64_t counter = 0;
  int64_t sword_marks = 0;
  std::string stance;
  int64_t traps = 0;
  int64_t faith = 0;                            // player_hp while the priest is in faith, else 0
  int64_t faith_cap = 0;                        // player_combat_resource_cap() under the same test, else 0
  Value expansion_resources = Value::object();  // a deep copy
};

// Per-play latches computed at the same moment.
struct CardPlayLatches {
  bool cicada_shell = false;
  int64_t blood_ink_bonus = 0;
  int64_t phoenix_pendant_bonus = 0;
  int64_t opening_attack_bonus = 0;
  bool cinnabar = false;
  bool witch_free_skill = false;
};

struct CardPlay {
  // The request.
  int64_t index = 0;
  NodeHandle card_node;  // empty when the play has no widget
  bool coop_feedback = false;

  // The played entry (as it left the hand), its effective record, its type and cost.
  CardEntry entry = Value::object();
  Value card = Value::object();
  std::string type;
  int64_t cost = 0;

  CardPlayBefore before;
  CardPlayLatches latches;

  // Triggers of the early steps, read by the effect stages.
  int64_t broken_wolf_bonus = 0;   // first hit
  bool ember_trigger = false;      // 2 burn
  bool verdigris_trigger = false;  // 2 poison
  bool jade_bell_trigger = false;  // 1 extra draw
  bool ink_vein_trigger = false;   // 8 damage through block
  bool combo_active = false;
  int64_t talent_damage = 0;  // the expansion talent's first-hit bonus
  int64_t talent_draw = 0;    // the expansion talent's draws after the pile move

  // The condition check.
  bool condition_met = false;
  Value cond = Value::object();  // the met condition_effects, else empty

  // Running amounts of the spends.
  int64_t penance_spent = 0;
  int64_t goods_spent = 0;
  int64_t debt_repaid = 0;
  int64_t sword_marks_spent = 0;
  int64_t traps_spent = 0;
  int64_t resource_spent = 0;  // the expansion resource spent by spend_resource
  int64_t instability_spent = 0;
  int64_t money_spent = 0;

  // Running amounts of the effects.
  int64_t conditional_draw = 0;   // drawn after the pile move, with `draw`
  int64_t attack_total = 0;       // total attack damage dealt (after block)
  int64_t hits = 0;               // hits of the attack, 0 without one
  int64_t converted_debuffs = 0;  // by convert_debuffs_to_stain
  bool poison_triggered = false;  // the condition's trigger_poison ticked the poison
  int64_t drawn = 0;              // cards this play drew into the hand (familiar draws included)
};

}  // namespace qv
