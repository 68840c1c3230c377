/*
 * Closes a merchant's fight by selling goods, repaying debt, charging HP for debt left over and
 * paying out the remaining money. Goods go first so that their money can repay debt; extra_gold is
 * added after the debt is settled, so it never reduces it.
 */
#include "combat/merchant_settlement.h"

#include <algorithm>

#include "combat/damage.h"
#include "game/achievements.h"
#include "game/battle_log.h"
#include "game/game.h"
#include "game/services.h"

namespace qv {

int64_t settle_merchant_combat(Game& g, int64_t extra_gold, GoldPayment pay) {
  if (!is_character(g, "merchant")) return 0;
  CombatState& c = g.combat;
  if (c.merchant_goods > 0) {
    c.merchant_money += c.merchant_goods * MERCHANT_GOODS_LIQUIDATION_VALUE;
    c.merchant_goods = 0;
  }
  if (c.merchant_debt > 0) {
    // Only whole stacks are repaid: 50 money against 4 debt repays 50 / 20 = 2 stacks, leaving 10
    // money and 2 debt.
    const int64_t repaid =
        std::min(c.merchant_debt, std::max<int64_t>(0, c.merchant_money) / MERCHANT_MONEY_PER_DEBT);
    if (repaid > 0) {
      c.merchant_money -= repaid * MERCHANT_MONEY_PER_DEBT;
      c.merchant_debt -= repaid;
      g.services->record_debt_repaid(repaid);
    }
    // Those 2 stacks would cost 4 HP, but at 3 HP the loss is min(2, 4) = 2.
    if (c.merchant_debt > 0) {
      // The unpaid stacks cost HP, never the last point.
      const int64_t loss = std::min(std::max<int64_t>(0, g.run.player_hp - 1), 2 * c.merchant_debt);
      if (loss > 0) {
        g.run.player_hp -= loss;
        register_buff_player_damage(g, loss);
        g.services->record_hp_lost(loss);
      }
    }
    c.merchant_debt = 0;
  }
  c.merchant_money += std::max<int64_t>(0, extra_gold);
  const int64_t returned = std::max<int64_t>(0, c.merchant_money);
  if (returned > 0) {
    add_battle_log(g, "战斗结算将 %d 点金钱转回墨币。", {returned});
    // A null pay skips the payment; the amount is still returned.
    if (pay) pay(g, returned);
  }
  c.merchant_money = 0;
  c.merchant_profit = 0;
  c.merchant_goods = 0;
  c.merchant_debt = 0;
  c.merchant_credit_rating = 0;
  c.merchant_interest = 0;
  c.merchant_supply = 0;
  c.merchant_dividend_rate = 0;
  c.merchant_dividend_cap = 0;
  c.merchant_turn_volume = 0;
  c.merchant_trade_chain = 0;
  c.merchant_last_cashflow_direction = 0;
  achievement_record_combat_state(g);
  return returned;
}

}  // namespace qv
