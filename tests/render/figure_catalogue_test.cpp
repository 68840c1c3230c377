// The figure families against the game's data: every relic, status, enemy, character and trait the
// catalogue and the rules hold has its picture, and enemies that share a look differ by badge.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "combat/statuses.h"
#include "content/game_data.h"
#include "core/value.h"
#include "render/enemies.h"
#include "render/figure_rows.h"
#include "render/kinds.h"
#include "render/portraits.h"

namespace qv {
namespace {

TEST(FigureData, EveryRelicHasItsOwnRowInTableOrder) {
  const auto& relics = GameData::RELICS();
  ASSERT_EQ(relics.size(), relic_rows().size());
  size_t i = 0;
  for (const auto& [id, row] : relics) {
    EXPECT_EQ(relic_rows()[i++].id, id);
    EXPECT_FALSE(relic_emblem(id).empty()) << id;
  }
}

TEST(FigureData, EveryStatusDrawsAGlyph) {
  std::set<std::string_view> ids;
  for (const StatusInfo& s : STATUS_INFO) {
    EXPECT_FALSE(status_glyph(s.id).empty()) << s.id;
    ids.insert(s.id);
  }
  for (const GlyphRow& r : status_glyph_rows()) EXPECT_TRUE(ids.count(r.id)) << r.id << " is no status";
}

TEST(FigureData, EveryEnemyHasARowWithItsArt) {
  const auto& enemies = GameData::ENEMIES();
  ASSERT_EQ(enemies.size(), enemy_rows().size());
  size_t i = 0;
  size_t bare = 0;
  for (const auto& [id, row] : enemies) {
    const EnemyRow& r = enemy_rows()[i++];
    EXPECT_EQ(r.id, id);
    EXPECT_EQ(r.art, get_string(row, "art", "wraith")) << id;
    if (r.count == 0 && !is_generic_enemy(id)) ++bare;
  }
  EXPECT_EQ(bare, 14u);  // body and badge only
  std::set<std::string_view> features;
  for (const EnemyRow& r : enemy_rows())
    for (const FeatureUse& u : r.features()) features.insert(enemy_feature_name(u.feature));
  EXPECT_EQ(features.size(), ENEMY_FEATURE_COUNT);
}

TEST(FigureData, BadgesDifferWithinEveryGroupThatSharesALook) {
  // Group by art and feature list; within a group no two ids may carry the same badge.
  using Look = std::tuple<std::string, std::string>;
  std::map<Look, std::vector<std::string_view>> groups;
  for (const EnemyRow& r : enemy_rows()) {
    if (is_generic_enemy(r.id)) continue;
    std::string uses;
    for (const FeatureUse& u : r.features())
      uses += std::string(enemy_feature_name(u.feature)) + u.color.to_hex() + std::to_string(u.scale) + ";";
    groups[{std::string(r.art), uses}].push_back(r.id);
  }
  for (const auto& [look, ids] : groups)
    for (size_t a = 0; a < ids.size(); ++a)
      for (size_t b = a + 1; b < ids.size(); ++b) {
        const IdentityBadge x = identity_badge(ids[a]);
        const IdentityBadge y = identity_badge(ids[b]);
        const bool same =
            x.radius == y.radius && x.spokes == y.spokes && x.phase == y.phase && x.disc_mark == y.disc_mark;
        EXPECT_FALSE(same) << ids[a] << " and " << ids[b];
      }
}

TEST(FigureData, CharactersAndTraits) {
  // The portrait kinds are the characters plus the hooded player.
  std::vector<std::string> want = {"player"};
  for (const auto& [id, row] : GameData::CHARACTERS()) want.push_back(id);
  ASSERT_EQ(want.size(), PORTRAIT_KINDS.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(PORTRAIT_KINDS[i], want[i]);
  // Every trait name as the data holds it hits the badge table, under its own character.
  size_t names = 0;
  for (const auto& [id, row] : GameData::CHARACTERS()) {
    for (const char* key : {"passive_name", "secondary_passive_name"}) {
      const std::string trait = get_string(row, key, "");
      if (trait.empty()) continue;
      ++names;
      const TraitGlyph g = trait_glyph(id, trait);
      EXPECT_FALSE(g.fallback) << id << " " << trait;
      bool own = false;
      for (const TraitRow& r : trait_rows()) own |= r.trait == trait && r.character == id;
      EXPECT_TRUE(own) << id << " " << trait;
    }
  }
  EXPECT_EQ(names, trait_rows().size());
}

}  // namespace
}  // namespace qv
