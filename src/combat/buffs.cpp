/*
 * Tells whether a given buff is the run's starting buff, keeps the one-time latches tied to it,
 * and works out the caps and cards it changes. The latches sit in two flag tables, one in the
 * combat state and one in the run state, and share one key format. The caps are worked out afresh
 * on each call, so no stored value has to be updated when the buff differs.
 */
#include "combat/buffs.h"

#include <algorithm>
#include <string>

#include "combat/conditions.h"
#include "combat/resources.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "core/math_util.h"
#include "core/text_format.h"
#include "game/game.h"

namespace qv {

bool active_buff_is(const Game& g, std::string_view buff_id) {
  if (buff_id.empty() || g.run.selected_buff_id != buff_id) return false;
  const auto ids = Data::character_buff_ids(g.run.selected_character);
  return std::find(ids.begin(), ids.end(), buff_id) != ids.end();
}

namespace {
// Asking also takes the latch: "swordsman_heavenfall" with key "heavenfall" stores
// "swordsman_heavenfall:heavenfall", and the next call returns false.
bool take_latch(Value& flags, const std::string& buff_id, std::string_view key) {
  if (!flags.is_object()) flags = Value::object();
  const std::string name = format_text("%s:%s", {buff_id, key});
  if (flags.contains(name)) return false;
  flags[name] = true;
  return true;
}
}  // namespace

bool buff_combat_once(Game& g, std::string_view key) {
  return take_latch(g.combat.buff_combat_flags, g.run.selected_buff_id, key);
}

bool buff_run_once(Game& g, std::string_view key) {
  return take_latch(g.run.buff_run_flags, g.run.selected_buff_id, key);
}

int64_t active_trap_max(const Game& g) {
  return TRAP_MAX + (active_buff_is(g, "ninja_mechanism_expansion") ? 3 : 0);
}

int64_t active_sword_intent_max(const Game& g) {
  return SWORD_INTENT_MAX + (active_buff_is(g, "swordsman_nameless_manual") ? 3 : 0);
}

int64_t active_merchant_goods_max(const Game& g) {
  return MERCHANT_GOODS_MAX + (active_buff_is(g, "merchant_warehouse_expansion") ? 4 : 0);
}

void add_buff_temporary_card(Game& g, std::string_view card_id) {
  if (!Data::CARDS().contains(card_id)) return;
  Value entry = make_card_entry(card_id, false);
  set_card_entry_flag(entry, "temporary", true);
  g.combat.hand.push_back(std::move(entry));
}

int64_t scaled_enemy_direct_damage(const Game& g, int64_t base_damage) {
  // Rounds up so that a fraction still costs a point: base 5 at a multiplier of 0.5 gives 3.
  return ceil_int(static_cast<double>(std::max<int64_t>(0, base_damage)) * swordsman_incoming_multiplier(g));
}

}  // namespace qv
