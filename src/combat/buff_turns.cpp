/*
 * Pays out what characters and their chosen buff give at the start of a combat or a turn, mostly
 * by calling the shared gain functions so that their rules apply. At combat start,
 * apply_combat_start_buff runs the expansion talent, then the buff's own row, then the turn-start
 * buff rules as turn 1. The character functions are separate entry points that return at once for
 * any other character, and they draw on per-turn amounts stored in the combat state.
 */
#include "combat/buff_turns.h"

#include <array>
#include <iterator>
#include <string_view>
#include <utility>

#include "combat/block_heal.h"
#include "combat/buffs.h"
#include "combat/expansion_turns.h"
#include "combat/familiars.h"
#include "combat/piles.h"
#include "combat/resources.h"
#include "combat/statuses.h"
#include "game/battle_log.h"
#include "game/game.h"

namespace qv {

namespace {

// The random draw is an index into this table, so reordering the cards changes which one a given
// random number yields.
constexpr std::array<std::string_view, 4> POTION_CASE_CARDS = {"ember_potion", "numbing_potion",
                                                               "frost_potion", "toxin_bottle"};
// Inclusive: the buffs that use it pay on turns 1, 2 and 3.
constexpr int64_t EARLY_TURNS = 3;
constexpr int64_t FLEXIBLE_TURNOVER_VOLUME = 100;

// The pact buffs and the familiar each one summons.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> FAMILIAR_PACTS = {{
    {"witch_toad_pact", "toad"},
    {"witch_cat_pact", "black_cat"},
    {"witch_raven_pact", "raven"},
    {"witch_stoat_pact", "stoat"},
}};

// The base buff's own combat-start row; a buff without one does nothing here.
Task<void> apply_combat_start_buff_row(Game& g) {
  // This is a coroutine because one branch, the primal cauldron, waits for a familiar to act. The
  // game is held by reference, so it must stay alive until the task has finished.
  CombatState& c = g.combat;
  const std::string& buff = g.run.selected_buff_id;

  for (const auto& [pact, familiar] : FAMILIAR_PACTS) {
    if (buff == pact) {
      summon_witch_familiar(g, familiar);
      co_return;
    }
  }
  if (buff == "witch_potion_case") {
    add_buff_temporary_card(
        g, POTION_CASE_CARDS[g.shell.rng.bounded(static_cast<uint32_t>(POTION_CASE_CARDS.size()))]);
    add_battle_log(g, "药箱备忘置入一张随机药水牌。");
  } else if (buff == "witch_overcharge") {
    // Energy here is uncapped, and the stack skips the gain's line, draw and command.
    c.player_energy += 1;
    // Added straight to the counter, as is the energy above, with no gain function between.
    c.witch_instability += 1;
    add_battle_log(g, "魔力过载提供 1 点精力，但带来 1 层失控。");
  } else if (buff == "witch_primal_cauldron") {
    // Drawn once and kept, because the familiar that is summoned must be the same one that is then
    // activated. Summoning comes first so that the familiar is there when it acts.
    const std::string familiar(
        WITCH_FAMILIARS[g.shell.rng.bounded(static_cast<uint32_t>(std::size(WITCH_FAMILIARS)))]);
    summon_witch_familiar(g, familiar);
    co_await activate_witch_familiar_once(g, familiar);
  } else if (buff == "witch_grandmothers_forbidden_recipe") {
    apply_enemy_burn(g, 1);
    apply_enemy_paralyze(g, 1);
    apply_enemy_freeze(g, 1);
    apply_enemy_stain(g, 1);
    c.witch_instability += 1;
    add_battle_log(g, "祖母禁方在敌人身上留下四种负面效果。");
  } else if (buff == "priest_opening_prayer") {
    gain_player_prayer(g, 2);
    // A full combat heal, so its side rules apply: at full HP the 2 points are all overheal and
    // can turn into block when such a rule is active.
    heal_player(g, 2);
    add_battle_log(g, "开坛祷告获得 2 层祈祷。");
  } else if (buff == "priest_holy_water_guard") {
    gain_player_block(g, 6);
    add_battle_log(g, "圣水护体获得 6 点格挡。");
  } else if (buff == "priest_morning_bell") {
    c.player_energy += 1;
    add_battle_log(g, "晨钟提供 1 点额外精力。");
  } else if (buff == "priest_penitence_insight") {
    gain_priest_penance(g, 2);
    add_battle_log(g, "苦修启示获得 2 层忏悔。");
  } else if (buff == "priest_undying_hymn") {
    // Nothing is healed here. The stacks pay out in apply_priest_turn_start_effects, 2 points and
    // then 1 if nothing else adds to them.
    c.player_regeneration += 2;
    gain_player_prayer(g, 1);
    add_battle_log(g, "不灭圣歌带来再生与祈祷。");
  } else if (buff == "ninja_hidden_blade") {
    add_buff_temporary_card(g, "shuriken");
    add_battle_log(g, "藏刃置入一张临时手里剑。");
  } else if (buff == "ninja_prepared_kill_zone") {
    gain_ninja_traps(g, 2);
    add_battle_log(g, "预设杀阵布置 2 层陷阱。");
  } else if (buff == "ninja_smoke_opening") {
    gain_player_block(g, 4);
    add_battle_log(g, "烟幕起手获得 4 点格挡。");
  } else if (buff == "ninja_light_step") {
    draw_cards(g, 1);
    add_battle_log(g, "轻身步额外抽取 1 张牌。");
  } else if (buff == "merchant_liquid_cash") {
    gain_merchant_money(g, 40);
    add_battle_log(g, "流动现金获得 40 点金钱。");
  } else if (buff == "merchant_small_warehouse") {
    gain_merchant_goods(g, 2);
    add_battle_log(g, "小仓开张获得 2 件货物。");
  } else if (buff == "merchant_credit_line") {
    draw_cards(g, 1);
    gain_merchant_debt(g, 1);
    add_battle_log(g, "信用额度额外抽 1 张牌，借入 20 点金钱。");
  } else if (buff == "swordsman_trial_edge") {
    gain_swordsman_sword_intent(g, 2);
    add_battle_log(g, "试锋获得 2 层剑意。");
  } else if (buff == "swordsman_gather_momentum") {
    gain_swordsman_counter(g, 2);
    add_battle_log(g, "蓄势获得 2 层反击。");
  } else if (buff == "swordsman_first_mark") {
    gain_swordsman_marks(g, 1);
    add_battle_log(g, "剑痕先手留下 1 层剑痕。");
  } else if (buff == "swordsman_first_flash") {
    c.player_energy += 1;
    add_battle_log(g, "先手一闪提供 1 点额外精力。");
  }
}

}  // namespace

// Prayer and penance come before regeneration, so the heal runs on a state that already holds this
// turn's gains.
void apply_priest_turn_start_effects(Game& g) {
  if (!is_character(g, "priest")) return;
  CombatState& c = g.combat;
  if (c.prayer_each_turn > 0) {
    // The gain happens inside the argument list, so removing the log line would remove the prayer
    // as well. The log shows the amount the gain function answers, which need not be the amount
    // asked for. The other turn-start functions use the same form.
    add_battle_log(g, "晨祷给予 %d 层祈祷。", {gain_player_prayer(g, c.prayer_each_turn)});
  }
  if (c.priest_penance_each_turn > 0) {
    add_battle_log(g, "荆棘冠冕给予 %d 层忏悔。", {gain_priest_penance(g, c.priest_penance_each_turn)});
  }
  if (c.player_regeneration > 0) {
    // Heals by the whole stack and then drops one: 3 stacks request 3, 2 and 1 over three turns, 6
    // in all. The log shows the HP restored, which is less when the player is near the cap.
    const HealResult healed = heal_player(g, c.player_regeneration);
    c.player_regeneration -= 1;
    add_battle_log(g, "再生回复 %d 点%s，剩余 %d 层。",
                   {healed.healed, player_combat_resource_name(g), c.player_regeneration});
  }
}

void apply_ninja_turn_start_effects(Game& g) {
  if (!is_character(g, "ninja")) return;
  CombatState& c = g.combat;
  if (c.ninja_traps_each_turn > 0) {
    add_battle_log(g, "机关阵布置 %d 层陷阱。", {gain_ninja_traps(g, c.ninja_traps_each_turn)});
  }
}

void apply_merchant_turn_start_effects(Game& g) {
  if (!is_character(g, "merchant")) return;
  CombatState& c = g.combat;
  if (c.merchant_interest > 0) {
    // Interest and supply are read, not spent, so they pay again at each call.
    add_battle_log(g, "利息带来 %d 点利润和金钱。", {gain_merchant_profit(g, c.merchant_interest)});
  }
  if (c.merchant_supply > 0) {
    add_battle_log(g, "供应链补充 %d 件货物。", {gain_merchant_goods(g, c.merchant_supply)});
  }
}

// Answers the cards drawn by the vigil stance, and 0 when the stance or the character does not
// match. The marks are placed in any stance.
int64_t apply_swordsman_turn_start_effects(Game& g) {
  if (!is_character(g, "swordsman")) return 0;
  CombatState& c = g.combat;
  if (c.swordsman_marks_each_turn > 0) {
    add_battle_log(g, "无形留痕留下 %d 层剑痕。", {gain_swordsman_marks(g, c.swordsman_marks_each_turn)});
  }
  if (c.swordsman_stance != "vigil") return 0;
  // Added directly, without a test against the energy cap.
  c.player_energy += 1;
  const int64_t drawn = draw_cards(g, 1);
  add_battle_log(g, "警戒态势额外获得 1 点能量并抽 1 张牌。");
  return drawn;
}

void apply_witch_turn_start_effects(Game& g) {
  if (!is_character(g, "witch")) return;
  CombatState& c = g.combat;
  if (c.witch_damnation_count > 0) {
    // The count is the number of stacks given and is not used up, so the same amount lands again
    // on the next turn.
    apply_enemy_paralyze(g, c.witch_damnation_count);
    add_battle_log(g, "天谴给予敌人 %d 层麻痹。", {c.witch_damnation_count});
  }
}

// Serves turn 1 through apply_combat_start_buff as well as later turns, so a caller that also ran
// it for turn 1 would pay those buffs twice.
void apply_buff_turn_start_effects(Game& g, int64_t turn_number) {
  if (!active_buff_is(g, g.run.selected_buff_id)) return;
  CombatState& c = g.combat;
  if (active_buff_is(g, "priest_dawn_codex") && turn_number <= EARLY_TURNS) {
    gain_player_prayer(g, 1);
    add_battle_log(g, "晨光法典获得 1 层祈祷。");
  }
  if (active_buff_is(g, "merchant_compound_ledger") && turn_number <= EARLY_TURNS) {
    gain_merchant_money(g, 10);
    add_battle_log(g, "复利账本回款 10 点金钱。");
  }
  // Reads the turn volume as it stands at this moment, and exactly 100 is enough.
  // reset_relic_turn_state sets that counter to 0, so the order of the two calls matters.
  if (active_buff_is(g, "merchant_flexible_turnover") && c.merchant_turn_volume >= FLEXIBLE_TURNOVER_VOLUME) {
    gain_player_block(g, 2);
    add_battle_log(g, "周转灵活达到交易额档位，获得 2 点格挡。");
  }
  // Turn 1 is left out because no earlier turn exists to have passed without damage.
  if (active_buff_is(g, "swordsman_still_water") && turn_number >= 2 &&
      g.run.buff_last_turn_damage_taken == 0) {
    gain_player_block(g, 2);
    add_battle_log(g, "心如止水获得 2 点格挡。");
  }
}

Task<void> apply_combat_start_buff(Game& g) {
  // No buff (a co-op run, or an id that is not the character's): not even the expansion opening.
  if (!active_buff_is(g, g.run.selected_buff_id)) co_return;
  apply_expansion_combat_start_talent(g);
  // Awaited so that a familiar's action is complete before the turn 1 rules run on the resulting
  // state.
  co_await apply_combat_start_buff_row(g);
  apply_buff_turn_start_effects(g, 1);
}

}  // namespace qv
