/*
 * Puts debuffs on the active enemy, turns them into one another and takes them off, all by
 * changing counters in g.combat. The apply functions add a starting buff's one-time bonus, and the
 * conversions, the burst, the mirror and the random picks go through them, so the bonus can fire
 * there too. Distilling, catalyzing and the removals write the counters directly and earn none.
 * The coroutines change a counter before they wait for its effect, so the state is already settled
 * while that effect plays. Random picks come from g.shell.rng, so the number and order of draws
 * matter to whatever draws after them.
 */
#include "combat/statuses.h"

#include <algorithm>
#include <vector>

#include "combat/buffs.h"
#include "combat/enemy_party.h"
#include "combat/piles.h"
#include "content/card_entry.h"
#include "game/achievements.h"
#include "game/battle_log.h"
#include "game/game.h"
#include "game/presentation.h"

namespace qv {

// clang-format off
const std::array<StatusInfo, STATUS_COUNT> STATUS_INFO = {{
  {"block", "格挡", {}, "抵消下一次受到的伤害。"},
  {"strength", "锋锐", {}, "每点使攻击伤害增加 1。"},
  {"vulnerable", "易伤", {}, "受到的攻击伤害增加 50%。"},
  {"burn", "灼烧", {}, "回合结束时受到等同层数的伤害，然后失去 1 层。格挡可以抵消。"},
  {"paralyze", "麻痹", {}, "攻击伤害减少 3。每次行动后失去 1 层。"},
  {"freeze", "冻结", {}, "本回合跳过行动，然后失去 1 层。"},
  {"stain", "药渍", {"药渍"}, "小魔女的炼金残留，本身不造成伤害。催化可强化敌人已有的灼烧、麻痹与冻结。"},
  {"poison", "中毒", {"中毒", "毒素"}, "回合结束时受到等同层数的伤害，无视格挡，然后失去 1 层。"},
  {"virulent_poison", "剧毒", {}, "回合结束时受到等同层数的伤害，无视格挡，然后增加 1 层。"},
  {"prayer", "祈祷", {}, "牧师的祈祷，至多 10 层。达到阈值时解锁祈祷效果，不会被消耗。"},
  {"faith", "信仰", {}, "牧师的战斗生命池，进入战斗时由生命转化而来。降至 0 时战斗失败。"},
  {"regeneration", "再生", {}, "每回合开始时回复等同层数的生命，然后失去 1 层。"},
  {"afterglow", "余愈", {"过量治疗"}, "本场战斗中，过量治疗转化为等量格挡。"},
  {"morning_prayer", "晨祷", {}, "每回合开始时获得祈祷。"},
  {"combo", "连击", {}, "本回合已打出的牌数。连击牌在达到指定次数时触发额外效果。"},
  {"venom_blade", "淬毒", {}, "本场战斗中，每张攻击牌使敌人获得等量中毒。"},
  {"money", "金钱", {"金钱", "回款", "支出"}, "商人的战斗资金：战斗开始时由墨币转入，由卡牌赚取和花费，战斗后全部转回。"},
  {"turn_volume", "交易额", {"交易额"}, "本回合的资金收入与支出之和。大宗交易牌在达到阈值时触发。"},
  {"trade_chain", "成交连锁", {"成交连锁"}, "收入与支出交替时提升，供连锁交易牌使用。"},
  {"profit", "利润", {}, "短期利润：获得时带来资金收入，花费时带来资金支出与交易额。"},
  {"goods", "货物", {}, "战斗库存：用资金购入，供囤货牌使用或由转卖牌卖出。战斗结束时未售出的货物每件按 5 资金清算。"},
  {"interest", "利息", {}, "每回合开始时获得等量利润，按利润值支付资金。"},
  {"supply", "供应", {}, "每回合开始时获得等量货物。"},
  {"dividend", "分红", {}, "胜利时按契约比例将剩余资金结算为少量墨币。"},
  {"sword_intent", "剑意", {}, "剑客的战斗资源，至多 12 层，使招式保持强势。终结技不会消耗它。"},
  {"counter", "反击", {}, "敌人完成一次攻击后，对其造成等同层数的伤害，然后清空。"},
  {"penance", "忏悔", {}, "牧师的忏悔，至多 12 层。达到阈值时解锁赦罪效果，不会被消耗。"},
  {"trap", "伏击", {"陷阱", "伏击", "布置", "拆除", "起爆"}, "忍者的陷阱，至多 12 个。敌人攻击前至多触发 3 个，每个造成 3 点伤害，并使该次攻击每段伤害减少 1，其余保留。"},
  {"debt", "债务", {"债务", "偿还"}, "借款立即转为资金。回合结束时每层先用 20 资金偿还，未偿还的部分损失生命。"},
  {"credit", "信用评级", {"信用", "评级"}, "长期信用：按时还款可提升。部分杠杆牌在高评级时获得额外效果。"},
  {"sword_mark", "剑痕", {"剑痕", "留下"}, "留在敌人身上的破绽，强化追击。终结招式不会消耗它。"},
  {"swordsman_stance", "当前态势", {"态势", "进攻态势", "警戒态势", "格挡态势", "普通态势"}, "普通：无效果。进攻：攻击 200%，卡牌格挡 50%，受到伤害 125%。格挡：攻击 25%，卡牌格挡 150%，受到伤害 75%。警戒：攻击与卡牌格挡 75%，每回合额外 1 张牌与 1 点精力。"},
  {"familiar", "使魔", {"使魔", "指使"}, "同一时间只能有一只使魔。指使会立即触发当前使魔，且不占用其本回合的自动触发。"},
  {"familiar_black_cat", "黑猫", {"黑猫"}, "每回合第一张技能牌：抽 1 张牌。指使会立即触发它。"},
  {"familiar_raven", "乌鸦", {"乌鸦"}, "每回合第一张被消耗的牌：对敌人造成 5 点伤害。指使会立即触发它。"},
  {"familiar_toad", "蟾蜍", {"蟾蜍"}, "每回合第一次使敌人获得负面效果：额外施加 2 层药渍。指使会立即触发它。"},
  {"familiar_stoat", "白鼬", {"白鼬"}, "每回合第一张防御牌：获得 4 点格挡。指使会立即触发它。"},
  {"instability", "失控", {"失控", "收束", "失控爆发"}, "回合结束时每满 3 层损失 5 点生命并移除这些层数。稳定可以安全地移除它。"},
  {"weak", "虚弱", {}, "每层持续 1 回合。攻击牌造成的伤害减少 25%。"},
  {"player_vulnerable", "易伤", {"受创易伤"}, "每层持续 1 回合。受到的攻击伤害增加 25%。"},
  {"delay", "迟滞", {}, "下回合开始时每层减少 1 点精力。"},
  {"skill_tax", "封技", {}, "下一张技能牌的费用增加等量，打出后清除。"},
  {"thorns", "荆棘", {}, "打出攻击牌时损失等量生命。"},
  {"skill_thorns", "禁咒", {}, "打出技能牌时损失等量生命。"},
  {"smear_tax", "洇墨", {}, "接下来的几张牌费用各增加 1，每打出一张清除 1 层。"},
  {"glare", "刺目", {}, "下回合的第一张牌费用增加等量。"},
  {"dampen_block", "墨震", {}, "下回合获得的格挡减半，向下取整。"},
  {"next_turn_discard", "撕页", {}, "下回合抽牌后随机弃掉等量手牌。"},
  {"phase_shift", "换相", {}, "生命首次降至 0 时回复一部分生命，并获得 8 点格挡。"},
  {"revive", "还魂", {}, "生命首次降至 0 时回复一部分生命，继续战斗。"},
  {"death_burst", "爆墨", {}, "倒下时对玩家造成直接伤害。"},
  {"word_block", "字块", {}, "首领的铸字进度：每张攻击牌摧毁 1 个，积满 4 个时爆炸。"},
  {"script_layer", "文甲", {}, "首领的篇章护甲：每张攻击牌击破 1 层。全部击破时清空其格挡，并使其获得 2 层易伤。"},
  {"decree", "判词", {}, "打出被禁止类型的牌时损失 5 点生命。"},
  {"faded", "褪色", {}, "升级过的牌暂时按未升级的效果生效。"},
}};
// clang-format on

const StatusInfo* find_status_info(std::string_view id) {
  // A linear scan with exact comparison. The pointer stays valid for the whole program, because
  // the table is a static constant.
  for (const StatusInfo& info : STATUS_INFO)
    if (info.id == id) return &info;
  // Ids with the "expansion_" prefix end here, so callers must expect nullptr.
  return nullptr;
}

namespace {

// The starting-buff bonus of an application: `bonus` when the buff is the run's and its latch is free.
int64_t application_bonus(Game& g, std::string_view buff_id, std::string_view key, int64_t bonus) {
  // The buff is tested before the latch, so a run without the buff does not ask for the latch at
  // all.
  if (!active_buff_is(g, buff_id)) return 0;
  // The key names the latch, not the buff: the harmony buff uses four keys and can therefore give
  // its 1 extra stack once for each of the four phases.
  return buff_combat_once(g, key) ? bonus : 0;
}

// Falls back to the id itself when the table has no entry, so a log line still gets some text.
std::string status_name(const Game& g, std::string_view id) {
  const StatusInfo* info = find_status_info(id);
  return localized(g, info ? info->name : id);
}

}  // namespace

// While fusion is active the stacks land in virulent poison and the burn counter stays as it was.
// The answer names the counter that was raised, so callers should use it, not "burn", to pick an
// effect or a name. The bonus is settled before that choice, so a burn of 3 with the latch free
// adds 4 to whichever counter is chosen.
StatusId apply_enemy_burn(Game& g, int64_t amount, bool log_gain) {
  if (amount <= 0) return "burn";
  const int64_t total = amount + application_bonus(g, "witch_fourfold_harmony", "fourfold_burn", 1);
  StatusId applied = "burn";
  if (g.combat.witch_fusion_active) {
    g.combat.enemy_virulent_poison += total;
    applied = "virulent_poison";
    if (log_gain) add_battle_log(g, "敌人获得 %d 层剧毒。", {total});
  } else {
    g.combat.enemy_burn += total;
    if (log_gain) add_battle_log(g, "敌人获得 %d 层灼烧。", {total});
  }
  // Must follow the change of the counter, since it is handed the combat state as it stands.
  achievement_record_combat_state(g);
  return applied;
}

// Fusion does not redirect poison, so the answer is the same id in every case. With the needle's
// latch free, 3 becomes 5.
StatusId apply_enemy_poison(Game& g, int64_t amount, bool log_gain) {
  if (amount <= 0) return "poison";
  const int64_t total = amount + application_bonus(g, "ninja_poison_needle", "poison_needle", 2);
  g.combat.enemy_poison += total;
  if (log_gain) add_battle_log(g, "敌人获得 %d 层毒素。", {total});
  achievement_record_combat_state(g);
  return "poison";
}

StatusId apply_enemy_stain(Game& g, int64_t amount, bool log_gain) {
  if (amount <= 0) return "stain";
  const int64_t total = amount + application_bonus(g, "witch_fourfold_harmony", "fourfold_stain", 1);
  g.combat.enemy_stain += total;
  if (log_gain) add_battle_log(g, "敌人获得 %d 层药渍。", {total});
  achievement_record_combat_state(g);
  return "stain";
}

// Answers the stacks really added, bonus included, so that a caller can show the true count: 2
// asked with the latch free answers 3. An answer of 0 means nothing was placed.
int64_t apply_enemy_paralyze(Game& g, int64_t amount, bool log_gain) {
  if (amount <= 0) return 0;
  const int64_t total = amount + application_bonus(g, "witch_fourfold_harmony", "fourfold_paralyze", 1);
  g.combat.enemy_paralyze += total;
  if (log_gain) add_battle_log(g, "敌人获得 %d 层麻痹。", {total});
  return total;
}

int64_t apply_enemy_freeze(Game& g, int64_t amount, bool log_gain) {
  if (amount <= 0) return 0;
  const int64_t total = amount + application_bonus(g, "witch_fourfold_harmony", "fourfold_freeze", 1);
  g.combat.enemy_freeze += total;
  // The echo has its own latch, apart from the harmony bonus above. The card is drawn right here,
  // so the hand has already changed when the caller plays the freeze effect.
  if (active_buff_is(g, "witch_frost_echo") && buff_combat_once(g, "frost_echo")) {
    draw_cards(g, 1);
    add_battle_log(g, "寒霜回响抽取 1 张牌。");
  }
  if (log_gain) add_battle_log(g, "敌人获得 %d 层冻结。", {total});
  return total;
}

// Trades stain for strength in the phases already present. With 5 stain, amount 3 and
// oversaturation on, 3 stain is used and the strength is 4: burn 2 becomes 6, freeze 1 becomes 5,
// and a paralyze of 0 stays 0.
int64_t catalyze_enemy_stain(Game& g, int64_t amount) {
  CombatState& c = g.combat;
  const int64_t used = std::min(c.enemy_stain, std::max<int64_t>(0, amount));
  // Covers both a missing stain and an amount of 0 or less, before anything is written or logged.
  if (used <= 0) return 0;
  c.enemy_stain -= used;
  const int64_t strength = used + (c.witch_oversaturate_active ? 1 : 0);
  // A phase at 0 is left out, so catalyzing does not start a new debuff. The stain is spent even
  // if no phase is present.
  for (int64_t* phase : {&c.enemy_burn, &c.enemy_paralyze, &c.enemy_freeze})
    if (*phase > 0) *phase += strength;
  add_battle_log(g, "催化 %d 层药渍，已有的灼烧、麻痹与冻结各强化 %d 层。", {used, strength});
  achievement_record_combat_state(g);
  return used;
}

ConvertedDebuffs convert_enemy_debuffs_to_stain(Game& g) {
  CombatState& c = g.combat;
  // The sum has to be taken before the counters are cleared. Burn 2, paralyze 1 and stain 3 give
  // 6.
  const int64_t total = c.enemy_burn + c.enemy_paralyze + c.enemy_freeze + c.enemy_stain;
  c.enemy_burn = c.enemy_paralyze = c.enemy_freeze = c.enemy_stain = 0;
  // The old stain is part of the total and was zeroed above, so nothing counts twice. The
  // application may add its bonus on top, while the answered amount stays the plain sum: 7 stain
  // can stand against an answer of 6.
  StatusId status = apply_enemy_stain(g, total, false);
  add_battle_log(g, "合剂咒将 %d 层四相效果合为药渍。", {total});
  return {total, std::move(status)};
}

ConvertedDebuffs convert_enemy_debuffs_to_poison(Game& g) {
  CombatState& c = g.combat;
  // Stain and sword marks are left out and stay on the enemy. Vulnerable 1, poison 4 and virulent
  // poison 2 give 7, which the needle's bonus can raise to 9.
  const int64_t total = c.enemy_vulnerable + c.enemy_burn + c.enemy_paralyze + c.enemy_freeze +
                        c.enemy_poison + c.enemy_virulent_poison;
  c.enemy_vulnerable = c.enemy_burn = c.enemy_paralyze = c.enemy_freeze = c.enemy_poison =
      c.enemy_virulent_poison = 0;
  StatusId status = apply_enemy_poison(g, total, false);
  // The status is read here and moved out in the return below, so this line has to stay first.
  add_battle_log(g, "剧毒法术将 %d 层负面效果转化为%s。", {total, status_name(g, status)});
  return {total, std::move(status)};
}

Task<int64_t> resolve_static_rune(Game& g, int64_t paralyze_amount, int64_t draw_amount) {
  // The choice rests on the paralyze present on entry: a rune that lays paralyze answers 0 and
  // gives no cards, even though stacks are there afterwards.
  if (g.combat.enemy_paralyze <= 0) {
    const int64_t applied = apply_enemy_paralyze(g, paralyze_amount);
    co_await play_combat_fx(g, "paralyze", FxTarget::enemy, FxTarget::enemy, applied, 0.42);
    co_return 0;
  }
  g.combat.enemy_paralyze -= 1;
  add_battle_log(g, "静电符文移除 1 层麻痹，准备抽取 %d 张牌。", {draw_amount});
  // The cards are not drawn here; the caller draws the number answered. The stack is spent even if
  // that number is 0.
  co_return std::max<int64_t>(0, draw_amount);
}

Task<int64_t> distill_enemy_poison(Game& g, int64_t max_amount) {
  CombatState& c = g.combat;
  const int64_t moved = std::min(c.enemy_poison, std::max<int64_t>(0, max_amount));
  if (moved <= 0) co_return 0;
  // Moves stacks without apply_enemy_poison, so no bonus joins and the sum of both poisons is
  // unchanged: poison 5 and virulent 1 with a limit of 3 become 2 and 4.
  c.enemy_poison -= moved;
  c.enemy_virulent_poison += moved;
  add_battle_log(g, "毒雾瓶将 %d 层毒素蒸馏为剧毒。", {moved});
  achievement_record_combat_state(g);
  co_await play_combat_fx(g, "virulent_poison", FxTarget::enemy, FxTarget::enemy, moved, 0.46);
  co_return moved;
}

Task<void> apply_fourfold_potion_burst(Game& g, int64_t amount) {
  if (amount <= 0) co_return;
  // The answered id matters here: under fusion the effect shown must be that of virulent poison.
  const StatusId burn = apply_enemy_burn(g, amount);
  co_await play_combat_fx(g, burn, FxTarget::enemy, FxTarget::enemy, amount, 0.3);
  // Each phase is applied only after the effect before it has ended, so the four counters do not
  // rise together.
  const int64_t paralyze = apply_enemy_paralyze(g, amount);
  co_await play_combat_fx(g, "paralyze", FxTarget::enemy, FxTarget::enemy, paralyze, 0.3);
  const int64_t freeze = apply_enemy_freeze(g, amount);
  co_await play_combat_fx(g, "freeze", FxTarget::enemy, FxTarget::enemy, freeze, 0.3);
  const StatusId stain = apply_enemy_stain(g, amount);
  co_await play_combat_fx(g, stain, FxTarget::enemy, FxTarget::enemy, amount, 0.3);
}

namespace {
// One stack (or `amount`) of a phase through its application.
StatusId apply_phase(Game& g, std::string_view phase, int64_t amount, bool log_gain) {
  if (phase == "burn") return apply_enemy_burn(g, amount, log_gain);
  if (phase == "paralyze") {
    apply_enemy_paralyze(g, amount, log_gain);
    return "paralyze";
  }
  if (phase == "freeze") {
    apply_enemy_freeze(g, amount, log_gain);
    return "freeze";
  }
  // Any other name counts as stain, so callers must pass one of the four phase names.
  return apply_enemy_stain(g, amount, log_gain);
}
}  // namespace

Task<StatusId> mirror_strongest_enemy_element(Game& g, int64_t amount) {
  const CombatState& c = g.combat;
  // Copies the four counters, so the comparison below works on fixed values.
  const std::array<std::pair<std::string_view, int64_t>, 4> phases = {{{"burn", c.enemy_burn},
                                                                       {"paralyze", c.enemy_paralyze},
                                                                       {"freeze", c.enemy_freeze},
                                                                       {"stain", c.enemy_stain}}};
  int64_t best = 0;
  for (const auto& [id, value] : phases) best = std::max(best, value);
  // Leaves before the random draw, so a call that does nothing does not move the random stream.
  if (best <= 0 || amount <= 0) co_return StatusId{};
  // Burn 3, paralyze 1, freeze 3 and stain 0 give a best of 3 and the candidates burn and freeze.
  // At least one candidate exists, because the best value came from this same list.
  std::vector<std::string_view> tied;
  for (const auto& [id, value] : phases)
    if (value == best) tied.push_back(id);
  // One draw even for a single candidate: the stream position is part of the rule.
  const std::string_view phase = tied[g.shell.rng.bounded(static_cast<uint32_t>(tied.size()))];
  StatusId applied = apply_phase(g, phase, amount, true);
  co_await play_combat_fx(g, applied, FxTarget::enemy, FxTarget::enemy, amount, 0.46);
  co_return applied;
}

Task<void> apply_random_negative_effects(Game& g, int64_t amount) {
  std::vector<std::string_view> remaining = {"burn", "paralyze", "freeze", "stain"};
  // The limit of 4 keeps the list from running empty before a draw. An amount of 0 or less gives
  // no picks.
  const int64_t picks = std::min<int64_t>(amount, 4);
  for (int64_t i = 0; i < picks; ++i) {
    const size_t index = g.shell.rng.bounded(static_cast<uint32_t>(remaining.size()));
    const std::string_view phase = remaining[index];
    // Taking the pick out makes the phases differ. The order of the rest is kept, so the same
    // draws give the same phases: index 1 first picks paralyze and leaves burn, freeze, stain.
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(index));
    StatusId applied = apply_phase(g, phase, 1, false);
    add_battle_log(g, "祖母的配方施加 1 层%s。", {status_name(g, applied)});
    co_await play_combat_fx(g, applied, FxTarget::enemy, FxTarget::enemy, 1, 0.34);
  }
}

int64_t enemy_element_debuff_type_count(const Game& g) {
  const CombatState& c = g.combat;
  // Each comparison counts as 0 or 1, so the size of a stack plays no part.
  return (c.enemy_burn > 0) + (c.enemy_paralyze > 0) + (c.enemy_freeze > 0) + (c.enemy_stain > 0);
}

int64_t enemy_debuff_total(const Game& g) {
  const CombatState& c = g.combat;
  // Sword marks are not in this sum, although both removals below do take them.
  return c.enemy_vulnerable + c.enemy_burn + c.enemy_paralyze + c.enemy_freeze + c.enemy_stain +
         c.enemy_poison + c.enemy_virulent_poison;
}

int64_t cleanse_enemy_debuffs(Game& g) {
  CombatState& c = g.combat;
  int64_t removed = 0;
  for (int64_t* field : {&c.enemy_vulnerable, &c.enemy_burn, &c.enemy_paralyze, &c.enemy_freeze,
                         &c.enemy_stain, &c.enemy_poison, &c.enemy_virulent_poison, &c.swordsman_marks}) {
    // A counter below 0 adds nothing to the answer but is still set to 0.
    removed += std::max<int64_t>(0, *field);
    *field = 0;
  }
  return removed;
}

int64_t remove_recent_enemy_debuff(Game& g, int64_t amount) {
  CombatState& c = g.combat;
  int64_t remaining = std::max<int64_t>(0, amount);
  int64_t taken = 0;
  // No record of when a stack landed is consulted; this list alone sets the order. With amount 4
  // and freeze 1, paralyze 2, vulnerable 3, it takes 1, 2 and 1, leaves vulnerable at 2 and
  // answers 4.
  for (int64_t* field : {&c.enemy_freeze, &c.enemy_paralyze, &c.enemy_vulnerable, &c.enemy_burn,
                         &c.enemy_stain, &c.enemy_poison, &c.enemy_virulent_poison, &c.swordsman_marks}) {
    if (remaining <= 0) break;
    const int64_t take = std::min(std::max<int64_t>(0, *field), remaining);
    *field -= take;
    remaining -= take;
    taken += take;
  }
  return taken;
}

int64_t add_enemy_ink_stains(Game& g, int64_t amount) {
  const int64_t count = std::max<int64_t>(0, amount);
  for (int64_t i = 0; i < count; ++i) {
    Value entry = make_card_entry("ink_stain", false);
    // The flag decides where the card goes at the end of a turn: discard_hand_at_turn_end exhausts
    // a temporary card left in hand instead of discarding it.
    set_card_entry_flag(entry, "temporary", true);
    g.combat.discard_pile.push_back(std::move(entry));
  }
  if (count > 0) add_battle_log(g, "%s 将 %d 张墨污洗入弃牌堆。", {active_enemy_name(g), count});
  return count;
}

}  // namespace qv
