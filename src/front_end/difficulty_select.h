#pragma once
// Difficulty select: the sixteen levels with the rules each adds, the unlocked ones selectable.
// Choosing a level opens a fresh starting-buff offer.

#include <array>
#include <string>
#include <string_view>

namespace qv {

struct Game;

// Row i: the rule that level i + 1 adds; a level carries every rule below it.
inline constexpr std::array<std::string_view, 15> DIFFICULTY_EFFECTS = {
    "获取墨币数量 -10%",
    "敌人生命 +10%",
    "敌人伤害固定 +1",
    "第一回合角色精力 -1",
    "高塔层数 +19（共76层）",
    "商店价格 +15%",
    "休息点回复降至最大生命的 20%",
    "敌人生命额外 +15%（累计 +25%）",
    "敌人伤害额外 +1（累计 +2）",
    "战斗胜利卡牌奖励选项 -1（至少保留 2 项）",
    "第一回合抽牌数 -1",
    "精英敌人额外生命 +20%，伤害 +1",
    "首领敌人额外生命 +25%，伤害 +1",
    "开局最大生命 -10",
    "高塔延长至 95 层",
};

// The rule this level adds, localized ("无负面效果" at 0 or below).
std::string difficulty_new_effect_description(const Game& g, int64_t difficulty);
// Every rule in force at this level, one per line, localized.
std::string difficulty_effect_description(const Game& g, int64_t difficulty);

// Shows the page for the character; nothing for an unknown or locked character.
void render_difficulty_select(Game& g, std::string_view character_id);

}  // namespace qv
