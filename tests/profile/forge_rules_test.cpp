/*
 * Checks the data of the talent tree and the rules for buying, undoing and resetting its ranks
 * with ink. The first test walks the tables with no game; the others work on a profile, where the
 * state is mainly two fields, ink_drops and meta_talent_ranks. A purchase turns ink into a rank
 * and an undo or reset turns it back, so the ink held plus the price of the ranks stays constant.
 * The table totals, 58 points and 40,150 ink, are used again by the reset test, so a change to a
 * price or a maximum rank must update both places.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "core/rng.h"
#include "profile/forge_rules.h"
#include "profile/meta_talent_data.h"
#include "profile/profile_files.h"
#include "profile_fixture.h"

namespace qv {
namespace {

using test::ProfileTest;
using M = MetaTalentData;

TEST(MetaTalentData, TheTreeHoldsItsTalentsEdgesRanksAndPrices) {
  EXPECT_EQ(M::TALENTS().size(), 32u);
  std::vector<size_t> order, edges;
  std::vector<int64_t> ranks;
  // Collects one number per branch, so the expected lists further down follow BRANCH_ORDER: 9 + 7
  // + 7 + 9 gives the 32 talents, and 14 + 15 + 12 + 17 gives the 58 points.
  for (std::string_view b : M::BRANCH_ORDER()) {
    order.push_back(M::TALENT_ORDER(b).size());
    edges.push_back(M::TREE_EDGES(b).size());
    int64_t sum = 0;
    for (std::string_view id : M::TALENT_ORDER(b)) {
      const MetaTalentDefinition* row = M::talent(id);
      ASSERT_NE(row, nullptr) << id;
      EXPECT_EQ(row->branch, b) << id;
      // One price and one value per rank; a shorter list would leave the last ranks without an
      // entry.
      EXPECT_EQ(row->costs.size(), static_cast<size_t>(row->max_rank)) << id;
      EXPECT_EQ(row->values.size(), static_cast<size_t>(row->max_rank)) << id;
      sum += row->max_rank;
    }
    ranks.push_back(sum);
    for (const MetaTalentEdge& e : M::TREE_EDGES(b)) {
      EXPECT_EQ(M::talent(e.parent)->branch, b);
      // A parent sits in a strictly lower tier than its child, so the edges cannot form a cycle
      // and every talent can be reached from the first tier upwards.
      EXPECT_LT(M::talent(e.parent)->tier, M::talent(e.child)->tier) << e.parent << " -> " << e.child;
    }
  }
  EXPECT_EQ(order, (std::vector<size_t>{9, 7, 7, 9}));
  EXPECT_EQ(edges, (std::vector<size_t>{8, 8, 6, 9}));
  EXPECT_EQ(ranks, (std::vector<int64_t>{14, 15, 12, 17}));
  Value full = Value::object();
  for (const MetaTalentDefinition& row : M::TALENTS()) full[std::string(row.id)] = row.max_rank;
  EXPECT_EQ(M::total_points(full), 58);
  EXPECT_EQ(M::spent_ink(full), 40150);
  EXPECT_EQ(M::RETIRED_TALENT_COSTS().size(), 16u);
  EXPECT_EQ(META_TALENT_SCHEMA_VERSION, 2);
  // Each tier asks for 2 * (tier - 1) points in the branch, so tier 4 needs 6.
  EXPECT_EQ((std::vector<int64_t>{M::required_branch_points(1), M::required_branch_points(2),
                                  M::required_branch_points(3), M::required_branch_points(4),
                                  M::required_branch_points(5), M::required_branch_points(6)}),
            (std::vector<int64_t>{0, 2, 4, 6, 8, 10}));
  // The need for points in the whole tree starts at tier 4 with 12 and grows by 6 per tier; tier 3
  // has none.
  EXPECT_EQ((std::vector<int64_t>{M::required_total_points(3), M::required_total_points(4),
                                  M::required_total_points(5), M::required_total_points(6)}),
            (std::vector<int64_t>{0, 12, 18, 24}));
  // The comparison is of ordered lists, so the order of the parents is part of what is checked.
  EXPECT_EQ(M::talent_parents("undying_ink"),
            (std::vector<std::string_view>{"quiet_rest", "remaining_ink", "reserve_page"}));
  EXPECT_TRUE(M::talent_parents("wealth").empty());
  EXPECT_EQ(M::rank_value("ink_gather", 9), 10) << "a rank past the max reads the last value";
  EXPECT_EQ(M::rank_value("ink_gather", 0), 0);
  EXPECT_EQ(M::rank_value("nope", 1), 0);
  // The 99 is read as the maximum rank, 3, and the 2 points of ink_veins are left out because they
  // belong to another branch.
  EXPECT_EQ(M::branch_points(Value{{"sharp_brush", 99}, {"ink_veins", 2}}, "attack"), 3) << "clamped";
}

struct Forge : ProfileTest {
  void buy_all(std::initializer_list<std::pair<const char*, int>> ranks) {
    for (const auto& [id, n] : ranks) {
      g->profile.meta_talent_ranks[id] = n;
    }
  }
};

TEST_F(Forge, PurchaseStatusGivesTheFirstFailingCheck) {
  struct Case {
    const char* name;
    Value ranks;
    int64_t ink;
    const char* talent;
    std::string reason;
  };
  // Most cases satisfy the earlier checks and fail at one, which fixes the order. With no ranks,
  // linked_critique lacks both its parent and its branch points, and the parent is reported. The
  // undying_ink case holds 5 + 1 + 1 + 1 + 1 = 9 points, short of 12; adding 2 and 1 reaches 12
  // exactly.
  const Case cases[] = {
      {"unknown", Value::object(), 9999, "nope", "无效天赋"},
      {"tier one open", Value::object(), 100, "sharp_brush", ""},
      {"too poor", Value::object(), 99, "sharp_brush", "需要 100 墨滴"},
      {"full", Value{{"ink_veins", 5}}, 9999, "ink_veins", "已满级"},
      {"parent missing", Value::object(), 9999, "linked_critique", "需要先解锁前置天赋"},
      {"branch points", Value{{"sharp_brush", 1}}, 9999, "linked_critique", "需要分支投入 2 点"},
      {"branch points met", Value{{"sharp_brush", 2}}, 9999, "linked_critique", ""},
      {"both parents", Value{{"ink_gather", 1}}, 9999, "bargain", "需要先解锁前置天赋"},
      {"two parents give the points", Value{{"ink_gather", 1}, {"wealth", 1}}, 9999, "bargain", ""},
      {"total points",
       Value{
           {"ink_veins", 5}, {"page_guard", 1}, {"quiet_rest", 1}, {"remaining_ink", 1}, {"reserve_page", 1}},
       9999, "undying_ink", "需要全树投入 12 点"},
      {"total points met",
       Value{{"ink_veins", 5},
             {"page_guard", 1},
             {"quiet_rest", 1},
             {"remaining_ink", 1},
             {"reserve_page", 1},
             {"read_intent", 2},
             {"ink_gather", 1}},
       9999, "undying_ink", ""},
      {"next rank price", Value{{"sharp_brush", 2}}, 299, "sharp_brush", "需要 300 墨滴"},
  };
  for (const Case& c : cases) {
    g->profile.meta_talent_ranks = c.ranks;
    g->profile.ink_drops = c.ink;
    const MetaTalentPurchaseStatus s = meta_talent_purchase_status(*g, c.talent);
    EXPECT_EQ(s.reason, c.reason) << c.name;
    EXPECT_EQ(s.allowed, c.reason.empty()) << c.name;
  }
  // A tier one talent needs 0 branch points, so an empty tree opens that tier and nothing above
  // it.
  g->profile.meta_talent_ranks = Value::object();
  for (const MetaTalentDefinition& row : M::TALENTS())
    EXPECT_EQ(meta_talent_structure_unlocked(*g, row.id), row.tier == 1) << row.id;
}

TEST_F(Forge, DuringARunTheForgeReadsThePermanentRanks) {
  g->run.run_active = true;
  // Rank 3 is the maximum, so a status that read the snapshot would answer "full". The 100 ink is
  // exactly the price of the first rank.
  g->run.run_talent_snapshot = Value{{"sharp_brush", 3}};
  g->profile.ink_drops = 100;
  EXPECT_TRUE(meta_talent_purchase_status(*g, "sharp_brush").allowed);
}

TEST_F(Forge, BuyUndoAndResetMoveExactlyTheInkOfEachRank) {
  g->profile.ink_drops = 1000;
  ASSERT_TRUE(purchase_meta_talent(*g, "sharp_brush"));
  ASSERT_TRUE(purchase_meta_talent(*g, "sharp_brush"));
  ASSERT_TRUE(purchase_meta_talent(*g, "sharp_brush"));
  // The three ranks cost 100, 180 and 300, which makes 580.
  EXPECT_EQ(g->profile.ink_drops, 1000 - 580);
  EXPECT_FALSE(purchase_meta_talent(*g, "sharp_brush")) << "full";
  ASSERT_TRUE(purchase_meta_talent(*g, "linked_critique"));
  EXPECT_FALSE(undo_meta_talent(*g, "sharp_brush")) << "a child holds a rank";
  ASSERT_TRUE(undo_meta_talent(*g, "linked_critique"));
  EXPECT_FALSE(g->profile.meta_talent_ranks.contains("linked_critique")) << "an emptied rank leaves the map";
  // Taken after the child was undone, so its refund does not mix with that of the third rank.
  const int64_t before = g->profile.ink_drops;
  ASSERT_TRUE(undo_meta_talent(*g, "sharp_brush"));
  EXPECT_EQ(g->profile.ink_drops, before + 300) << "the third rank cost 300";
  EXPECT_FALSE(undo_meta_talent(*g, "ink_veins"));
  EXPECT_FALSE(undo_meta_talent(*g, "nope"));

  test::ProfileGame again(dir);
  ASSERT_TRUE(load_meta_progression(again.game));
  EXPECT_EQ(again.game.profile.ink_drops, g->profile.ink_drops) << "each change was written";
  EXPECT_EQ(again.game.profile.meta_talent_ranks["sharp_brush"], 2);
}

TEST_F(Forge, AnySequenceOfBuysAndUndosEndsInAResetThatRefundsEverything) {
  Rng rng(77);
  for (int round = 0; round < 20; ++round) {
    g->profile.meta_talent_ranks = Value::object();
    const int64_t start = 60000;
    // More than the 40,150 the whole tree costs, so no purchase in these rounds is refused for
    // lack of ink, only for structure or a full rank.
    g->profile.ink_drops = start;
    for (int step = 0; step < 300; ++step) {
      // The range includes both ends, so 0 to 31 covers the 32 talents and must change along with
      // their number.
      const auto& row = M::TALENTS()[static_cast<size_t>(rng.randi_range(0, 31))];
      // About one step in four is an undo. The results are ignored on purpose: a refused step has
      // to keep the sum below unchanged just as a successful one does.
      if (rng.randi_range(0, 3) == 0) {
        undo_meta_talent(*g, row.id);
      } else {
        purchase_meta_talent(*g, row.id);
      }
      EXPECT_EQ(g->profile.ink_drops + M::spent_ink(g->profile.meta_talent_ranks), start)
          << "ink is never made";
    }
    reset_meta_talents(*g);
    EXPECT_EQ(g->profile.ink_drops, start);
    EXPECT_TRUE(g->profile.meta_talent_ranks.empty());
  }
  // Everything bought, then reset: 40,150 back.
  g->profile.ink_drops = 40150;
  // One pass buys at most one rank per talent, and a talent whose parents or points are still
  // missing is refused until a later pass. ink_veins alone has five ranks, so at least five passes
  // are needed.
  for (int pass = 0; pass < 10; ++pass)
    for (const MetaTalentDefinition& row : M::TALENTS()) purchase_meta_talent(*g, row.id);
  EXPECT_EQ(g->profile.ink_drops, 0);
  EXPECT_EQ(M::total_points(g->profile.meta_talent_ranks), 58);
  reset_meta_talents(*g);
  EXPECT_EQ(g->profile.ink_drops, 40150);
}

TEST_F(Forge, TheForgePageIsRebuiltOnlyWhenOnShow) {
  std::vector<ScreenId> rendered;
  g->hooks.render_screen = [&](Game&, ScreenId id) { rendered.push_back(id); };
  g->profile.ink_drops = 1000;
  g->shell.current_screen = ScreenId::game_hub;
  ASSERT_TRUE(purchase_meta_talent(*g, "ink_veins"));
  EXPECT_TRUE(rendered.empty());
  g->shell.current_screen = ScreenId::talent_tree;
  ASSERT_TRUE(purchase_meta_talent(*g, "ink_veins"));
  ASSERT_TRUE(undo_meta_talent(*g, "ink_veins"));
  reset_meta_talents(*g);
  EXPECT_FALSE(purchase_meta_talent(*g, "finale_line"));
  // The three renders come from the purchase, the undo and the reset made on the talent page. The
  // purchase from the hub and the refused finale_line add none.
  EXPECT_EQ(rendered, (std::vector<ScreenId>(3, ScreenId::talent_tree)));
}

}  // namespace
}  // namespace qv
