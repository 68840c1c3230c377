// Every kind of combat effect drawn early, midway and late, as a contact sheet in
// render_out/combat_screen/ to look at, and midway (the attack also late, with its slash) against
// reviewed goldens. Drawn at twice the page scale so thin strokes survive the comparison's
// downscale. Refresh with QUORVALE_UPDATE_GOLDEN=1 only after looking at the new pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "combat_screen/combat_fx.h"
#include "game/palette.h"
#include "platform/controls/panel.h"
#include "platform/render.h"
#include "support/headless_driver.h"
#include "support/image_compare.h"
#include "support/picture_checks.h"

namespace qv {
namespace {

constexpr Vec2 kTile{280, 280};
constexpr Vec2 kTarget{160, 150};
constexpr Vec2 kFrom{20, 250};  // the attack comes in from the lower left

Image draw_effect(std::string_view kind, float p, int64_t value = 5) {
  test::HeadlessDriver driver(true);
  auto* page = driver.root()->add_child(std::make_unique<ColorRect>(Palette::PAPER));
  page->set_rect(Rect2(Vec2(0, 0), kTile));
  auto* fx = page->make_child<CombatFx>();
  fx->play(kind, kFrom, kTarget, value, 10.0);
  fx->set_progress(p);
  const Vec2i size{static_cast<int>(kTile.x * 2), static_cast<int>(kTile.y * 2)};
  return render_to_image(driver.root(), size, Transform2D::scaling({2, 2}));
}

std::string golden_path(const std::string& name) {
  return std::string(QV_SOURCE_DIR) + "/tests/render/golden/combat_screen/" + name + ".png";
}

TEST(CombatFxPictures, ContactSheetOfEveryKind) {
  std::vector<Image> images;
  std::vector<std::string> labels;
  for (float p : {0.2f, 0.5f, 0.8f}) {
    for (std::string_view kind : COMBAT_FX_KINDS) {
      images.push_back(draw_effect(kind, p));
      labels.push_back(std::string(kind) + " " + std::to_string(p).substr(0, 3));
    }
  }
  images.push_back(draw_effect("hurt", 0.5f, 0));
  labels.push_back("hurt 0 (blocked)");
  const Image nothing = draw_effect("no_such_kind", 0.5f);
  std::vector<test::SheetCell> cells;
  for (size_t i = 0; i < images.size(); ++i) {
    EXPECT_FALSE(test::same_pixels(images[i], nothing)) << labels[i] << " drew nothing";
    cells.push_back({labels[i], &images[i]});
  }
  EXPECT_FALSE(test::contact_sheet("combat_screen", "fx_contact_sheet", cells, 13, 0.35f, true).empty());
}

TEST(CombatFxPictures, MatchTheReviewedPictures) {
  const char* update = std::getenv("QUORVALE_UPDATE_GOLDEN");
  const bool updating = update && std::string(update) == "1";
  struct Golden {
    std::string kind;
    float p;
  };
  std::vector<Golden> goldens;
  for (std::string_view kind : COMBAT_FX_KINDS) goldens.push_back({std::string(kind), 0.5f});
  goldens.push_back({"attack", 0.8f});
  for (const Golden& g : goldens) {
    const std::string name = "fx_" + g.kind + (g.p > 0.6f ? "_p08" : "_p05");
    const Image image = draw_effect(g.kind, g.p);
    const std::string path = golden_path(name);
    if (updating) {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      EXPECT_TRUE(image.save_png(path)) << path;
      continue;
    }
    const Image want = Image::load_png(path);
    ASSERT_FALSE(want.empty()) << "missing golden " << path << " (render it with QUORVALE_UPDATE_GOLDEN=1)";
    const auto cmp = test::compare_images(image, want, "combat_screen_golden_" + name);
    EXPECT_TRUE(cmp.pass) << name << ": " << cmp.message;
  }
}

}  // namespace
}  // namespace qv
