/*
 * Holds two constant tables and the functions that turn them, with the current run, into option
 * labels and disabled flags. An event names its options by action key; the key is looked up in
 * ACTIONS for the effect phrase, gold amount and disabling rule, so one row can serve several
 * events. Labels and flags are worked out anew on each call, and nothing here changes the run.
 * Event indexes are clamped, while option rows outside the event give an empty label or count as
 * disabled.
 */
#include "run/event_table.h"

#include <algorithm>

#include "content/game_data.h"
#include "core/text_format.h"
#include "game/game.h"
#include "shell/difficulty_scaling.h"
#include "shell/localize_text.h"

namespace qv {

namespace {

constexpr Color BLUE_GRAY = Palette::BLUE_GRAY;
constexpr Color RED = Palette::RED;
constexpr Color GOLD = Palette::GOLD;
constexpr Color MUTED = Palette::MUTED;
using enum EventDeckChange;

// Trailing fields left out of a row take the defaults of EventActionRow. A price stands twice, in
// the phrase for the player and in gold_needed for the rule, so the two must change together:
// leak_remove says 40 and needs 40. Amounts written as %d come from gold_base instead. Keys must
// stay unique, as the lookup stops at the first match.
constexpr EventActionRow ACTIONS[] = {
    {"leak_upgrade", "失去 8 生命，随机升级 2 张牌", 0, BLUE_GRAY, EVENT_NEVER, 0, upgrades_up_to_2},
    {"leak_remove", "支付 40 墨币，移除 1 张牌", 0, RED, EVENT_GOLD_SHORT | EVENT_DECK_AT_MOST_5, 40,
     opens_page},
    {"forge_upgrade", "支付 60 墨币，升级 1 张牌", 0, BLUE_GRAY, EVENT_GOLD_SHORT | EVENT_NO_UPGRADEABLE, 60,
     opens_page},
    {"forge_rewrite", "移除 2 张基础牌，获得角色稀有牌", 0, RED, EVENT_FEW_BASICS, 0, opens_page},
    {"tea_heal", "支付 35 墨币，回复 20 生命", 0, BLUE_GRAY, EVENT_GOLD_SHORT | EVENT_HP_FULL, 35},
    {"tea_max", "支付 70 墨币，最大生命 +5", 0, GOLD, EVENT_GOLD_SHORT, 70},
    {"cash_gold", "获得 %d 墨币，最大生命 -6", 100, GOLD},
    {"cash_relic", "支付 50 墨币，获得随机印记", 0, RED, EVENT_GOLD_SHORT, 50},
    {"stele_attack", "最大生命 -4，升级 1 张攻击牌", 0, RED, EVENT_NO_ATTACK_UPGRADE, 0, opens_page},
    {"stele_guard", "失去 10 生命，升级 1 张防御或技能牌", 0, BLUE_GRAY, EVENT_NO_NON_ATTACK_UPGRADE, 0,
     opens_page},
    {"nest_skill", "移除 1 张技能牌，回复 12 生命", 0, BLUE_GRAY, EVENT_NO_SKILL, 0, opens_page},
    {"nest_relic", "失去 15 生命，获得随机印记", 0, RED},
    {"rain_gold", "失去 9 生命，获得 %d 墨币", 80, GOLD},
    {"rain_heal", "支付 30 墨币，回复 12 生命", 0, BLUE_GRAY, EVENT_GOLD_SHORT | EVENT_HP_FULL, 30},
    {"messenger_bonus", "下个精英额外掉落 1 枚印记", 0, GOLD},
    {"messenger_rare", "失去 8 生命，获得角色稀有牌", 0, RED, EVENT_NEVER, 0, adds_card},
    {"messenger_remove", "移除 1 张牌", 0, BLUE_GRAY, EVENT_DECK_AT_MOST_5, 0, opens_page},
    {"tomb_relic", "最大生命 -5，获得随机印记", 0, RED},
    {"tomb_remove", "移除 1 张牌，回复 12 生命", 0, BLUE_GRAY, EVENT_DECK_AT_MOST_5, 0, opens_page},
    {"gamble_gold", "押 50 墨币，胜则获得 %d 墨币", 120, GOLD, EVENT_GOLD_SHORT, 50},
    {"gamble_hp", "胜则最大生命 +10", 0, RED},
    {"clinic_full", "最大生命 -6，完全回复", 0, RED},
    {"clinic_heal", "支付 45 墨币，回复 18 生命", 0, BLUE_GRAY, EVENT_GOLD_SHORT | EVENT_HP_FULL, 45},
    {"caravan_duplicate", "支付 60 墨币，复制 1 张牌", 0, BLUE_GRAY, EVENT_GOLD_SHORT, 60, opens_page},
    {"caravan_transform", "支付 30 墨币，同稀有度变形 1 张牌", 0, GOLD, EVENT_GOLD_SHORT, 30, opens_page},
    {"caravan_sell", "移除 1 张牌，获得 %d 墨币", 50, RED, EVENT_DECK_AT_MOST_5, 0, opens_page},
    {"spring_max", "失去 18 生命，最大生命 +7", 0, RED},
    {"spring_upgrade", "支付 40 墨币，随机升级 2 张牌", 0, BLUE_GRAY, EVENT_GOLD_SHORT | EVENT_NO_UPGRADEABLE,
     40, upgrades_up_to_2},
    {"display_relic", "失去 15 生命，获得随机印记", 0, RED},
    {"display_rare", "支付 80 墨币，获得角色稀有牌", 0, GOLD, EVENT_GOLD_SHORT, 80, adds_card},
    {"crane_rest", "下场普通战斗变为休息点", 0, BLUE_GRAY},
    {"crane_common", "获得随机角色普通牌", 0, GOLD, EVENT_NEVER, 0, adds_card},
    {"ledger_redeem", "支付 90 墨币，移除 1 张并升级 1 张", 0, BLUE_GRAY,
     EVENT_GOLD_SHORT | EVENT_DECK_AT_MOST_5 | EVENT_NO_UPGRADEABLE, 90, opens_page},
    {"ledger_relic", "失去 1 枚印记，最大生命 +12", 0, RED, EVENT_NO_RELIC, 0, opens_page},
    {"auction_choose", "支付 70 墨币，从 3 张稀有牌中选 1 张", 0, GOLD, EVENT_GOLD_SHORT, 70, opens_page},
    {"auction_random", "支付 35 墨币，获得随机稀有牌", 0, BLUE_GRAY, EVENT_GOLD_SHORT, 35, adds_card},
    {"trial_remove", "移除费用最高的牌，最大生命 +8", 0, RED, EVENT_DECK_AT_MOST_5, 0, opens_page},
    {"trial_heal", "支付 60 墨币，完全回复", 0, BLUE_GRAY, EVENT_GOLD_SHORT | EVENT_HP_FULL, 60},
    {"trial_elite", "立即挑战精英，奖励提高", 0, GOLD},
    {"letter_basics", "最大生命 -5，升级所有基础牌", 0, BLUE_GRAY, EVENT_NEVER, 0, upgrades_basics},
    {"letter_replace", "将 2 张基础牌替换为角色普通牌", 0, GOLD, EVENT_FEW_BASICS, 0, opens_page},
    {"letter_heal", "回复 8 生命", 0, MUTED, EVENT_HP_FULL},
    {"last_duplicate", "失去 10 生命，复制并升级 1 张牌", 0, BLUE_GRAY, EVENT_NEVER, 0, opens_page},
    {"last_remove", "最大生命 -8，移除 2 张牌并获得印记", 0, RED, EVENT_DECK_BELOW_7, 0, opens_page},
    // The direct handlers.
    {"event_relic_for_hp", "失去 10 生命，获得随机印记", 0, RED},
    {"event_heal", "回复 12 生命", 0, BLUE_GRAY, EVENT_HP_FULL},
    {"event_gold", "获得 %d 墨币，失去 14 生命", 90, GOLD},
    {"event_extra_cache", "获得 %d 墨币，失去 8 生命", 70, GOLD},
    {"event_max_hp", "最大生命 +6", 0, BLUE_GRAY},
    {"event_rare_card", "获得一张稀有牌，最大生命 -7", 0, RED, EVENT_NEVER, 0, adds_card},
    // Whole labels.
    {EVENT_REMOVE_PAGE, "遗忘一张牌", 0, RED, EVENT_NEVER, 0, opens_page},
    {EVENT_LEAVE, "离开", 0, MUTED},
};

// Options in row order; the flavour phrases are written for each event's story.
constexpr EventDef EVENTS[EVENT_COUNT] = {
    /*  0 */ {{{"event_relic_for_hp", "取走镜中印记", "失去 10 生命"}, {"event_heal", "对镜调息", "", true}}},
    /*  1 */ {{{"event_gold", "探手入池"}, {"leave", "绕开"}}},
    /*  2 */ {{{"render_event_remove", "遗忘一张牌"}, {"event_max_hp", "揭下护身封条"}}},
    /*  3 */ {{{"event_rare_card", "签下名字"}, {"leave", "留下空白"}}},
    /*  4 */ {{{"leak_upgrade", "翻检亮页"}, {"leak_remove", "修补书架"}, {"leave", "离开"}}},
    /*  5 */ {{{"forge_upgrade", "重铸笔锋"}, {"forge_rewrite", "投入旧稿"}, {"leave", "离开"}}},
    /*  6 */ {{{"tea_heal", "要一壶热茶"}, {"tea_max", "买下陈年茶饼"}, {"leave", "离开"}}},
    /*  7 */ {{{"cash_gold", "抓一把墨币"}, {"cash_relic", "投币开暗格"}, {"leave", "离开"}}},
    /*  8 */ {{{"stele_attack", "改写攻势"}, {"stele_guard", "改写守势"}, {"leave", "离开"}}},
    /*  9 */ {{{"nest_skill", "清理虫巢"}, {"nest_relic", "掏出巢中之物"}, {"leave", "离开"}}},
    /* 10 */ {{{"rain_gold", "冒雨拾币"}, {"rain_heal", "借伞避雨"}, {"leave", "离开"}}},
    /* 11 */
    {{{"messenger_bonus", "收下悬赏令"}, {"messenger_rare", "拆开血封"}, {"messenger_remove", "烧掉蜡封"}}},
    /* 12 */ {{{"tomb_relic", "取走供物"}, {"tomb_remove", "刻下名字"}, {"leave", "离开"}}},
    /* 13 */
    {{{"gamble_gold", "押 50 墨币", "胜则获得 %d 墨币"}, {"gamble_hp", "以血为注"}, {"leave", "离开"}}},
    /* 14 */ {{{"clinic_full", "接受彻底诊治"}, {"clinic_heal", "买一帖药"}, {"leave", "离开"}}},
    /* 15 */
    {{{"caravan_duplicate", "购买镜像"}, {"caravan_transform", "以旧换新"}, {"caravan_sell", "出售手稿"}}},
    /* 16 */ {{{"spring_max", "浸入泉水"}, {"spring_upgrade", "以墨币祭泉"}, {"leave", "离开"}}},
    /* 17 */ {{{"display_relic", "砸开展柜"}, {"display_rare", "向看守买下手稿"}, {"leave", "离开"}}},
    /* 18 */ {{{"crane_rest", "跟随纸鹤"}, {"crane_common", "拆开纸鹤"}, {"leave", "放它飞走"}}},
    /* 19 */ {{{"ledger_redeem", "赎回一页"}, {"ledger_relic", "以印记抵债"}, {"leave", "离开"}}},
    /* 20 */ {{{"auction_choose", "举牌竞拍"}, {"auction_random", "买下暗标"}, {"leave", "离开"}}},
    /* 21 */ {{{"trial_remove", "删去重句"}, {"trial_heal", "向考官买药"}, {"trial_elite", "拔笔应战"}}},
    /* 22 */ {{{"letter_basics", "照信苦练"}, {"letter_replace", "改写开篇"}, {"letter_heal", "读信小憩"}}},
    /* 23 */ {{{"last_duplicate", "复写终句"}, {"last_remove", "撕去两段"}, {"leave", "留下空白"}}},
    /* 24 */ {{{"event_heal", "循着回声歇息"}, {"event_gold", "追进回声深处"}, {"leave", "离开"}}},
    /* 25 */ {{{"rain_gold", "捏碎墨滴"}, {"event_heal", "在墨滴下静坐"}, {"leave", "离开"}}},
    /* 26 */ {{{"tomb_relic", "以血引燃旧印"}, {"clinic_heal", "向守印人买药"}, {"leave", "离开"}}},
    /* 27 */ {{{"stele_attack", "临桥补全招式"}, {"event_max_hp", "稳步过桥"}, {"leave", "离开"}}},
    /* 28 */ {{{"tea_max", "买下整罐陈茶"}, {"tea_heal", "付钱续一杯"}, {"leave", "离开"}}},
    /* 29 */ {{{"crane_rest", "穿上纸甲"}, {"crane_common", "拆下衬页"}, {"leave", "离开"}}},
    /* 30 */ {{{"spring_max", "迎着墨气站定"}, {"nest_relic", "探手入缝"}, {"leave", "离开"}}},
    /* 31 */ {{{"cash_gold", "兑付契票"}, {"crane_common", "抽出夹着的牌"}, {"leave", "离开"}}},
    /* 32 */ {{{"display_relic", "夺下影子手中之物"}, {"messenger_rare", "与影子交手"}, {"leave", "离开"}}},
    /* 33 */ {{{"gamble_gold", "与箱中人对赌"}, {"cash_relic", "买下箱底的东西"}, {"leave", "离开"}}},
    /* 34 */ {{{"clinic_full", "请他下重药"}, {"event_heal", "讨一碗安神汤"}, {"leave", "离开"}}},
    /* 35 */ {{{"forge_upgrade", "租下这支笔"}, {"letter_heal", "还笔歇息"}, {"leave", "离开"}}},
    /* 36 */ {{{"crane_common", "拆开一只纸鹤"}, {"rain_gold", "按密语去取宝"}, {"leave", "离开"}}},
    /* 37 */ {{{"caravan_duplicate", "买下书签"}, {"display_rare", "买下书签夹着的手稿"}, {"leave", "离开"}}},
    /* 38 */ {{{"messenger_bonus", "立下誓约"}, {"tomb_remove", "在誓词上刻名"}, {"leave", "离开"}}},
    /* 39 */ {{{"ledger_relic", "放上一枚印记"}, {"tea_max", "放上墨币"}, {"leave", "离开"}}},
    /* 40 */ {{{"auction_random", "照价买下一卷"}, {"cash_gold", "拿走柜台上的钱"}, {"leave", "离开"}}},
    /* 41 */ {{{"trial_remove", "判删重句"}, {"event_max_hp", "旁听结案"}, {"leave", "离开"}}},
    /* 42 */ {{{"letter_replace", "依信改写"}, {"crane_rest", "跟着信鸽绕路"}, {"leave", "离开"}}},
    /* 43 */ {{{"last_duplicate", "替它补完终句"}, {"clinic_heal", "向抄书人买药"}, {"leave", "离开"}}},
    /* 44 */ {{{"nest_skill", "把杂念投入墨潮"}, {"display_relic", "逆潮取印"}, {"leave", "离开"}}},
    /* 45 */ {{{"leak_upgrade", "以余烬烙页"}, {"messenger_rare", "握住燃着的书签"}, {"leave", "离开"}}},
    /* 46 */ {{{"clinic_heal", "照价取药"}, {"spring_upgrade", "买下提神墨丸"}, {"leave", "离开"}}},
    /* 47 */ {{{"tomb_relic", "以血调开印泥"}, {"forge_rewrite", "把旧稿压进印台"}, {"leave", "离开"}}},
    /* 48 */ {{{"ledger_redeem", "赎回一页"}, {"auction_choose", "竞买账上的珍本"}, {"leave", "离开"}}},
    /* 49 */ {{{"rain_heal", "买一碗热汤"}, {"cash_relic", "买下一件旧物"}, {"leave", "离开"}}},
    /* 50 */ {{{"event_extra_cache", "抢在涨潮前取匣"}, {"event_max_hp", "在高处等潮退"}, {"leave", "离开"}}},
    /* 51 */ {{{"leak_remove", "删去多余一页"}, {"tea_heal", "在书库茶座歇脚"}, {"leave", "离开"}}},
    /* 52 */ {{{"gamble_hp", "点灯渡河"}, {"crane_common", "拾起岸边遗落的牌"}, {"leave", "离开"}}},
    /* 53 */ {{{"letter_basics", "照批注重练"}, {"rain_gold", "攀梁取赏钱"}, {"leave", "离开"}}},
    /* 54 */ {{{"clinic_full", "照无字方服药"}, {"nest_skill", "忘掉一门杂术"}, {"leave", "离开"}}},
    /* 55 */ {{{"messenger_remove", "锁起一页"}, {"event_heal", "在庭院里小睡"}, {"leave", "离开"}}},
    /* 56 */ {{{"spring_max", "站在铃下听完"}, {"auction_random", "买下铃下的残卷"}, {"leave", "离开"}}},
    /* 57 */ {{{"caravan_sell", "卖掉一份手稿"}, {"tea_max", "买一罐补气茶"}, {"leave", "离开"}}},
    /* 58 */ {{{"cash_relic", "投币入井"}, {"letter_heal", "打一桶井水"}, {"leave", "离开"}}},
    /* 59 */ {{{"display_rare", "买下那卷手稿"}, {"tomb_remove", "烧一页旧稿取暖"}, {"leave", "离开"}}},
    /* 60 */ {{{"event_relic_for_hp", "砸窗取印"}, {"rain_heal", "隔窗买药"}, {"leave", "离开"}}},
    /* 61 */ {{{"last_remove", "献上两段旧文"}, {"clinic_heal", "向守坛人买药"}, {"leave", "离开"}}},
    /* 62 */ {{{"caravan_transform", "请他誊改一页"}, {"event_gold", "抢下他的钱袋"}, {"leave", "离开"}}},
    /* 63 */ {{{"trial_heal", "请对弈者陪坐一局"}, {"crane_rest", "绕开下一场厮杀"}, {"leave", "离开"}}},
    /* 64 */ {{{"event_max_hp", "静听回声"}, {"nest_relic", "循声取回印记"}, {"leave", "离开"}}},
    /* 65 */ {{{"forge_rewrite", "以旧稿补骨"}, {"tea_heal", "在门下喝茶"}, {"leave", "离开"}}},
    /* 66 */ {{{"event_rare_card", "翻开折角"}, {"rain_gold", "替掌柜冒雨送信"}, {"leave", "离开"}}},
    /* 67 */ {{{"event_relic_for_hp", "撬下那枚落款"}, {"letter_heal", "坐下细看"}, {"leave", "离开"}}},
    /* 68 */ {{{"cash_gold", "弯腰拾币"}, {"clinic_heal", "在路边药铺抓药"}, {"leave", "离开"}}},
    /* 69 */ {{{"caravan_duplicate", "寄一份副本"}, {"event_heal", "在候信室歇息"}, {"leave", "离开"}}},
    /* 70 */ {{{"messenger_rare", "翻找废稿"}, {"tea_max", "买下回收的补药"}, {"leave", "离开"}}},
    /* 71 */ {{{"tomb_relic", "取下台上印记"}, {"spring_upgrade", "请人拓下篆文"}, {"leave", "离开"}}},
    /* 72 */ {{{"gamble_gold", "猜一猜寄信人"}, {"event_heal", "读信歇息"}, {"leave", "离开"}}},
    /* 73 */ {{{"auction_choose", "挑一卷珍本"}, {"rain_heal", "买一碗灯下热汤"}, {"leave", "离开"}}},
    /* 74 */ {{{"last_duplicate", "落笔复写"}, {"event_max_hp", "深吸一口气"}, {"leave", "留下空白"}}},
};

}  // namespace

// The rows are static, so the pointer stays valid for the whole program. Pair it with
// event_action_row_count, as the table has no end marker.
const EventActionRow* event_action_rows() {
  return ACTIONS;
}

int64_t event_action_row_count() {
  return static_cast<int64_t>(std::size(ACTIONS));
}

// A linear search that compares the text of the key. The result points into ACTIONS and must not
// be freed; an unknown or empty key gives nullptr, which callers have to check.
const EventActionRow* find_event_action_row(std::string_view key) {
  for (const EventActionRow& row : ACTIONS) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

// Counts up to the first empty action, testing the bound before reading the element. Options an
// event does not list are left with an empty action, so event 1 gives 2 and a full event gives 3.
// A gap would hide the options after it, so they must be filled from the front.
int EventDef::option_count() const {
  int n = 0;
  while (n < EVENT_OPTION_ROWS && !options[n].action.empty()) ++n;
  return n;
}

// With 75 events, -1 becomes 0 and 80 becomes 74, so the result can index EVENTS directly.
int64_t clamp_event_index(int64_t index) {
  return std::clamp<int64_t>(index, 0, EVENT_COUNT - 1);
}

// Returns a reference into the constant table; an index out of range yields the first or last
// event rather than an error.
const EventDef& event_definition(int64_t index) {
  return EVENTS[clamp_event_index(index)];
}

// Goes from event to option to action row, then joins flavour and effect. Event 13, row 0 gives "押
// 50 墨币 · 胜则获得 %d 墨币", whose %d is filled with what event_gold_reward_with_bonus returns for the
// base of 120.
std::string event_option_label(const Game& g, int64_t event_index, int row) {
  const EventDef& def = event_definition(event_index);
  // Events 0 to 3 have two options, so row 2 gives an empty label there.
  if (row < 0 || row >= def.option_count()) return "";
  const EventOptionDef& option = def.options[row];
  const EventActionRow* action = find_event_action_row(option.action);
  // Leave and the removal page have a single label, and a key without a row has no effect phrase
  // to add, so the option's own phrase stands alone.
  if (!action || option.action == EVENT_LEAVE || option.action == EVENT_REMOVE_PAGE)
    return localize_text(g, option.phrase);
  // Event 13 has its own wording because its flavour phrase already names the stake of 50, which
  // the shared phrase would repeat.
  const std::string_view effect = option.effect.empty() ? action->phrase : option.effect;
  // Localized before the number goes in, so the lookup text still holds %d and does not vary with
  // the gold paid.
  const std::string label = localize_text(g, std::string(option.phrase) + " · " + std::string(effect));
  if (effect.find("%d") == std::string_view::npos) return label;
  return format_text(label, {event_gold_reward_with_bonus(g, action->gold_base)});
}

// Each set bit is a separate reason, and one that holds is enough. ledger_redeem carries three:
// 100 gold, 6 cards and one of them not upgraded leave it open, while 89 gold, 5 cards or a fully
// upgraded deck closes it. A row with EVENT_NEVER has no bits, so nothing disables it. Each bit is
// tested before its query, so a deck is scanned just for rows that ask.
bool event_action_disabled(const Game& g, const EventActionRow& row) {
  const uint32_t rule = row.disabled_when;
  const RunState& run = g.run;
  // The limit of 5 means a removal leaves at least 5 cards. EVENT_DECK_BELOW_7 keeps the same
  // floor for last_remove, whose phrase takes two cards: 7 - 2 = 5.
  const auto deck_size = static_cast<int64_t>(run.deck.size());
  return ((rule & EVENT_GOLD_SHORT) && run.gold < row.gold_needed) ||
         ((rule & EVENT_DECK_AT_MOST_5) && deck_size <= 5) ||
         ((rule & EVENT_DECK_BELOW_7) && deck_size < 7) ||
         ((rule & EVENT_NO_UPGRADEABLE) && !has_upgradeable_event_card(g)) ||
         ((rule & EVENT_NO_ATTACK_UPGRADE) && !has_event_card_type(g, "攻击", true)) ||
         ((rule & EVENT_NO_NON_ATTACK_UPGRADE) && !has_event_non_attack_upgrade(g)) ||
         ((rule & EVENT_NO_SKILL) && !has_event_card_type(g, "技能")) ||
         ((rule & EVENT_FEW_BASICS) && count_basic_cards(g) < 2) ||
         ((rule & EVENT_HP_FULL) && run.player_hp >= run.player_max_hp) ||
         ((rule & EVENT_NO_RELIC) && run.relics.empty());
}

// Combines the row's rule with the option's override. Event 0 sets never_disabled on event_heal,
// so it stays open at full HP, while event 24 uses the same action without it and closes.
bool event_option_disabled(const Game& g, int64_t event_index, int row) {
  const EventDef& def = event_definition(event_index);
  if (row < 0 || row >= def.option_count()) return true;
  const EventOptionDef& option = def.options[row];
  const EventActionRow* action = find_event_action_row(option.action);
  // Checked before the override, so a key without a row is disabled even when never_disabled is
  // set.
  if (!action) return true;
  return !option.never_disabled && event_action_disabled(g, *action);
}

// An empty deck gives false, so the options that need an upgradeable card are disabled then too.
bool has_upgradeable_event_card(const Game& g) {
  return std::any_of(g.run.deck.begin(), g.run.deck.end(),
                     [](const Value& entry) { return !get_bool(entry, "upgraded"); });
}

// The upgraded flag is read from the deck entry, the type from the card value GameData gives for
// it. With upgradeable_only, an upgraded card is passed over whatever its type. The rule for
// nest_skill leaves it off, since that action removes a card and an upgraded skill serves as well.
bool has_event_card_type(const Game& g, std::string_view card_type, bool upgradeable_only) {
  for (const Value& entry : g.run.deck) {
    if (upgradeable_only && get_bool(entry, "upgraded")) continue;
    if (get_string(GameData::card_value(entry), "type") == card_type) return true;
  }
  return false;
}

// Two scans, one for 防御 and one for 技能, so a card of a third type does not open the option even
// though it is no attack.
bool has_event_non_attack_upgrade(const Game& g) {
  return has_event_card_type(g, "防御", true) || has_event_card_type(g, "技能", true);
}

// Compares the whole id, so one that merely starts with strike does not match. An upgraded basic
// still counts, as the upgraded flag is not read.
bool is_basic_card_entry(const Value& entry) {
  const std::string id = get_string(entry, "id");
  return id == "strike" || id == "defend";
}

// Counts entries, not distinct ids: two strikes reach the 2 that EVENT_FEW_BASICS asks for.
int64_t count_basic_cards(const Game& g) {
  return std::count_if(g.run.deck.begin(), g.run.deck.end(), is_basic_card_entry);
}

// Subtracting 1 keeps the last floor of a chapter with the rest: row 19 gives 18 / 19 = 0, row 20
// gives 19 / 19 = 1 and row 77 gives 76 / 19 = 4. Row 0 is held at 0, and rows past 95 stay in
// chapter 4. finish_node repeats this formula, so change both together.
int64_t event_chapter(const Game& g) {
  return std::clamp<int64_t>(std::max<int64_t>(0, g.run.current_row - 1) / 19, 0, 4);
}

}  // namespace qv
