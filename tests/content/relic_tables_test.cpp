/*
 * Holds the relic table to three kinds of promise: its size and end rows, the wording of its
 * descriptions, and the silence of relics without a rule test. Each test reads the shared table
 * through Data::RELICS() and changes nothing, so the tests do not depend on their order. The
 * twelve exact texts, the twenty-five checked for fragments and the twenty-eight plain ones name
 * 65 different ids, the number of rows the first test demands. A relic added or given a rule has
 * to move through that count and those lists together.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/game_data.h"

namespace qv {
namespace {

TEST(Relics, SixtyFiveRowsInGrantOrder) {
  const Table<Value>& relics = Data::RELICS();
  // ASSERT rather than EXPECT: front() and back() below need a row to exist, so a wrong size ends
  // the test first.
  ASSERT_EQ(relics.size(), 65u);
  EXPECT_EQ(relics.rows().front().first, "paper_shield");
  EXPECT_EQ(relics.rows().back().first, "unfinished_seal");
  for (const auto& [id, row] : relics) {
    EXPECT_FALSE(get_string(row, "name").empty()) << id;
    // Two fields per row, name and the desc the later tests read; a third key fails here until
    // this number is changed.
    EXPECT_EQ(row.size(), 2u) << id;
  }
  EXPECT_FALSE(relics.contains("dusty_scrollling"));  // an enemy, not a relic
  EXPECT_FALSE(relics.contains(""));
}

TEST(Relics, QuotedDescriptionsStandAsWritten) {
  const std::pair<const char*, const char*> cases[] = {
      {"paper_shield", "每场战斗开始时获得 6 点格挡。"},
      {"red_seal", "获得时最大生命 +10，并回复 10 点生命。"},
      {"trifold_paper_armor", "每回合第一次获得格挡时，额外获得 3 点格挡。"},
      {"clepsydra", "每场战斗的第 3、6、9 回合开始时获得 1 点额外精力。"},
      {"tortoise_shell", "每场战斗开始时获得 10 点格挡，但第一回合少 1 点精力。"},
      {"oracle_bone_die", "每场战斗开始时，随机获得 2 点锋锐、10 点格挡或 1 点额外精力。"},
      {"ink_vein_ring", "每场战斗中每打出第 5 张牌，便对敌人造成 8 点伤害。"},
      {"cracked_bronze_bell", "每场战斗中，敌人第一次获得格挡时改为不获得。"},
      {"ash_feather", "受到致命攻击时，消耗此印记并保留 1 点生命。"},
      {"gilded_map", "战斗胜利后的卡牌奖励选项增加至 4 张。"},
      {"old_compass", "地图上的下一个节点必定不是战斗。"},
      {"white_glove", "商店中的第一张卡牌免费。"},
  };
  for (const auto& [id, desc] : cases) {
    const Value* row = Data::RELICS().find(id);
    // Stops before the dereference below when an id is gone.
    ASSERT_NE(row, nullptr) << id;
    EXPECT_EQ(get_string(*row, "desc"), desc) << id;
  }
}

// A written description names the amount and unit its rule gives.
TEST(Relics, RuleDescriptionsNameTheirAmounts) {
  const std::pair<const char*, std::vector<const char*>> cases[] = {
      {"sharp_nib", {"第一张", "4 点伤害"}},
      {"lucky_coin", {"胜利", "10 枚"}},
      {"calm_stone", {"第一张技能牌", "3 点格挡"}},
      {"returning_inkstone", {"战斗开始", "1 张牌"}},
      {"broken_wolf_brush", {"第三张攻击牌", "6 点伤害"}},
      {"remnant_bookmark", {"第一次消耗", "抽 1 张牌"}},
      {"reflection_mirror", {"第一次", "6 点"}},
      {"ember_sealing_wax", {"第一张攻击牌", "2 层灼烧"}},
      {"verdigris_seal_paste", {"第二张技能牌", "2 层毒素"}},
      {"closing_brush_rack", {"回合结束", "0", "5 点格挡"}},
      {"redemption_voucher", {"精英", "8 点生命"}},
      {"ink_spring_pendant", {"战斗开始", "1 点额外精力"}},
      {"first_snow_talisman", {"战斗开始", "1 层冻结"}},
      {"whetstone_bracelet", {"战斗开始", "1 点锋锐"}},
      {"challenge_letter", {"战斗开始", "2 层易伤"}},
      {"blood_ink_pact", {"一半", "攻击牌", "3 点伤害"}},
      {"phoenix_pendant", {"技能牌", "攻击牌", "5 点伤害"}},
      {"cicada_shell", {"0 点精力", "4 点格挡"}},
      {"shattered_jade_bell", {"第三张牌", "抽 1 张牌"}},
      {"reverse_writing_talisman", {"第一次消耗", "1 点精力"}},
      {"crane_feather", {"未打出攻击牌", "1 点额外精力"}},
      {"dusk_lantern", {"易伤", "2 层灼烧"}},
      {"oilpaper_cape", {"毒素", "4 点格挡"}},
      {"bottomless_inkpot", {"洗回抽牌堆", "1 点额外精力"}},
      {"medicine_gourd", {"胜利", "3 点生命"}},
  };
  for (const auto& [id, parts] : cases) {
    const std::string desc = get_string(*Data::RELICS().find(id), "desc");
    // Fragments are looked for one by one, so their order and the words between them are free: a
    // text for lucky_coin passes once it holds both 胜利 and 10 枚.
    for (const char* part : parts) EXPECT_NE(desc.find(part), std::string::npos) << id << ": " << desc;
  }
}

// The relics no rule tests describe the object only: no amount, and no word a rule could be read into.
TEST(Relics, UntestedRelicsPromiseNothing) {
  const char* untested[] = {"ink_lotus",      "silver_ruler",     "page_corner",      "wax_candle",
                            "quiet_thimble",  "red_thread_spool", "moonseal_token",   "paper_crane_charm",
                            "blue_stone",     "black_ink_bead",   "golden_bookmark",  "frosted_stamp",
                            "sable_quill",    "twin_seal",        "broken_hourglass", "jade_paperweight",
                            "copper_inkwell", "lantern_wick",     "silent_mask",      "archive_key",
                            "storm_splinter", "warm_tea_token",   "iron_bookplate",   "echoing_stamp",
                            "mist_ribbon",    "deep_margin",      "final_leaf",       "unfinished_seal"};
  // 时， is listed with its comma, so it catches a clause that says when something happens, while a
  // noun such as 时间 passes.
  const char* effect_words[] = {"战斗", "回合", "获得", "格挡", "伤害", "精力", "生命", "抽",  "敌人",
                                "墨币", "卡牌", "锋锐", "时，", "每",   "商店", "地图", "印记"};
  for (const char* id : untested) {
    const std::string desc = get_string(*Data::RELICS().find(id), "desc");
    // An empty text would pass both loops below, so it is ruled out first.
    EXPECT_FALSE(desc.empty()) << id;
    // Compares bytes: those of a Chinese character in UTF-8 lie outside '0' to '9', so it is ASCII
    // digits that fail here.
    for (char ch : desc) EXPECT_FALSE(ch >= '0' && ch <= '9') << id << ": " << desc;
    for (const char* word : effect_words) EXPECT_EQ(desc.find(word), std::string::npos) << id << ": " << desc;
  }
}

}  // namespace
}  // namespace qv
