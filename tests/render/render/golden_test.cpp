// A chosen set of pictures against the reviewed goldens. Icons are rendered at 128 px or more so
// that the comparison's 4x downscale keeps real blocks. Refresh with QUORVALE_UPDATE_GOLDEN=1 only
// after looking at the new pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "render/support/picture_harness.h"
#include "support/image_compare.h"

namespace qv {
namespace {

// Renders each row of a fixed table and compares the result with a PNG stored under the source
// tree, or overwrites that PNG when the environment asks for an update. A row's name makes the
// file path and also labels the comparison, so it must be unique in the table. An updating run
// compares nothing; it only checks that the files were saved.
struct Golden {
  const char* name;
  const char* kind;
  const char* variant;
  Vec2 size;
  float window_scale;
  double t;
};

// Small controls reach the needed pixel size through window_scale: 48x44 at 3 gives 144x132, and
// 30x30 at 5 gives 150x150, before the margin. Changing a row's size, scale or time changes its
// picture, so its PNG must be rendered again.
const Golden kGoldens[] = {
    {"backdrop_combat", "background", "combat", {1280, 720}, 1, 0},
    {"backdrop_shop", "background", "shop", {1280, 720}, 1, 0},
    {"stage_witch", "character_stage", "witch", {628, 420}, 1, 0},
    {"node_combat", "map_node", "combat|available", {128, 128}, 1, 0},
    {"node_boss_legend", "map_node", "boss|legend", {128, 128}, 1, 0},
    {"node_rest_visited", "map_node", "rest|visited", {128, 128}, 1, 0},
    {"card_rare_attack_upgraded", "card", "攻击|稀有|upgraded", {120, 172}, 2, 0},
    {"card_basic_defence", "card", "防御|基础|base", {120, 172}, 2, 0},
    {"lock_swordsman", "collection_lock", "swordsman", {120, 172}, 2, 0},
    {"character_lock", "character_lock", "", {350, 300}, 1, 0},
    {"header_settings", "header_icon", "settings", {48, 44}, 3, 0},
    {"intent_freeze", "intent_icon", "freeze", {128, 128}, 1, 0},
    {"intent_buff", "intent_icon", "buff", {128, 128}, 1, 0},
    {"flame_30", "energy_icon", "", {30, 30}, 5, 0},
    {"ink_drop", "ink_drop", "", {128, 128}, 1, 0},
};

std::string golden_path(const std::string& name) {
  return std::string(QV_SOURCE_DIR) + "/tests/render/golden/ink_core/" + name + ".png";
}

TEST(InkGoldens, MatchTheReviewedPictures) {
  const char* update = std::getenv("QUORVALE_UPDATE_GOLDEN");
  const bool updating = update && std::string(update) == "1";
  for (const Golden& g : kGoldens) {
    const test::Picture p = test::render_picture(g.kind, g.variant, g.size, g.t, g.window_scale, 8);
    const std::string path = golden_path(g.name);
    if (updating) {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      EXPECT_TRUE(p.image.save_png(path)) << path;
      continue;
    }
    const Image want = Image::load_png(path);
    // A missing file ends the whole test here, while a failed comparison below lets the remaining
    // rows run.
    ASSERT_FALSE(want.empty()) << "missing golden " << path << " (render it with QUORVALE_UPDATE_GOLDEN=1)";
    const auto cmp = test::compare_images(p.image, want, std::string("ink_core_golden_") + g.name);
    EXPECT_TRUE(cmp.pass) << g.name << ": " << cmp.message;
  }
}

}  // namespace
}  // namespace qv
