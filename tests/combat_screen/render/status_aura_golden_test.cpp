// The status aura against reviewed goldens, drawn at twice the lone enemy's size so the thin
// strokes survive the comparison's downscale. Refresh with QUORVALE_UPDATE_GOLDEN=1 only after
// looking at the new pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "combat_screen/status_aura.h"
#include "game/palette.h"
#include "platform/controls/panel.h"
#include "platform/render.h"
#include "support/headless_driver.h"
#include "support/image_compare.h"

namespace qv {
namespace {

// The name serves both as the golden's file name and in the comparison's label, so renaming an
// entry means renaming its stored picture too. The statuses are JSON text, parsed when the entry
// is drawn.
struct Golden {
  const char* name;
  const char* statuses;
  double t;
};

const Golden kGoldens[] = {
    {"aura_vulnerable_t0", R"({"vulnerable": 1})", 0},
    {"aura_burn_10_t07", R"({"burn": 10})", 0.7},
    {"aura_freeze_paralyze_t19", R"({"freeze": 1, "paralyze": 1})", 1.9},
    {"aura_all_caps_t19",
     R"({"vulnerable": 9, "burn": 9, "paralyze": 9, "freeze": 9, "poison": 9, "stain": 9, "virulent_poison": 9})",
     1.9},
};

std::string golden_path(const std::string& name) {
  return std::string(QV_SOURCE_DIR) + "/tests/render/golden/combat_screen/" + name + ".png";
}

TEST(StatusAuraGoldens, MatchTheReviewedPictures) {
  const char* update = std::getenv("QUORVALE_UPDATE_GOLDEN");
  // The null test must come first, since a std::string cannot be built from a null pointer. Any
  // value other than exactly "1" leaves the run comparing.
  const bool updating = update && std::string(update) == "1";
  // Twice 280 by 330. The aura's own rect is enlarged and the render transform stays the identity,
  // so the aura scales its strokes itself.
  const Vec2i size{560, 660};
  for (const Golden& g : kGoldens) {
    test::HeadlessDriver driver;
    auto* page = driver.root()->add_child(std::make_unique<ColorRect>(Palette::PAPER));
    page->set_rect(Rect2(0, 0, static_cast<float>(size.x), static_cast<float>(size.y)));
    auto* aura = page->make_child<StatusAura>();
    aura->setup(Value::parse(g.statuses));
    // Sets the animation's moment directly, so the picture does not depend on how many frames have
    // run.
    aura->elapsed = g.t;
    aura->set_rect(page->get_rect());
    const Image image = render_to_image(driver.root(), size, Transform2D());
    const std::string path = golden_path(g.name);
    // An updating run only writes: it checks that the save succeeded and skips the comparison.
    if (updating) {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      EXPECT_TRUE(image.save_png(path)) << path;
      continue;
    }
    const Image want = Image::load_png(path);
    // A missing golden ends the whole test here, whereas a mismatch below is recorded and the
    // remaining entries are still compared.
    ASSERT_FALSE(want.empty()) << "missing golden " << path << " (render it with QUORVALE_UPDATE_GOLDEN=1)";
    const auto cmp = test::compare_images(image, want, std::string("combat_screen_golden_") + g.name);
    EXPECT_TRUE(cmp.pass) << g.name << ": " << cmp.message;
  }
}

}  // namespace
}  // namespace qv
