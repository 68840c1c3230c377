#pragma once
// The enemy pictures (one of five bodies by art, the id's feature glyphs and an identity badge
// from the id's hash) and the red ring seal.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "render/enemy_features.h"
#include "render/shapes.h"

namespace qv {

// One use of a feature glyph, with the arguments the table gives (colour, moth-wing scale).
struct FeatureUse {
  EnemyFeature feature = EnemyFeature::moth_wings;
  Color color = Palette::INK;
  float scale = 1.0f;
};

// A row of the feature table: the id's art and its glyphs in drawing order.
struct EnemyRow {
  std::string_view id;
  std::string_view art;
  std::array<FeatureUse, 2> uses{};
  uint8_t count = 0;

  std::span<const FeatureUse> features() const { return {uses.data(), count}; }
};

// The 105 rows, in the order of the enemy table.
std::span<const EnemyRow> enemy_rows();
const EnemyRow* find_enemy_row(std::string_view id);
// The six ids drawn as their bare body: no features, no badge.
bool is_generic_enemy(std::string_view id);

// The body row of an art text: "guard", "armor" (the heavy guard), "duelist", "scribe", "boss";
// anything else the wraith.
std::span<const Shape> enemy_body(std::string_view art);
// RED for "scribe", "boss" and "armor", else INK: the ground under the figure.
Color enemy_ground_accent(std::string_view art);

// The identity badge of an id: radius, spokes, their phase and the centre mark, from text_hash.
struct IdentityBadge {
  uint32_t sig = 0;
  float radius = 0;
  int spokes = 0;
  float phase = 0;
  bool disc_mark = false;  // odd sig: a disc; even: a plus
};
IdentityBadge identity_badge(std::string_view id);

void draw_enemy_feature(Canvas& canvas, Vec2 c, const FeatureUse& use);

}  // namespace qv
