// Pictures of the follow-up choice's three overlays over a stand-in combat page, rendered headless
// to render_out/ and looked at. Probes check the dim, the panel and a disabled familiar button.
#include <gtest/gtest.h>

#include <string>

#include "combat_screen/choice_overlay_fixture.h"
#include "platform/image.h"
#include "shell/widget_kit.h"
#include "support/image_compare.h"

namespace qv {
namespace {

constexpr Vec2i kPage{1280, 720};

// Something of a combat page under the overlay, so the dim shows.
void add_page_below(test::ChoicePage& p) {
  add_label(p.game, "折纸猎犬", Rect2(880, 120, 300, 40), 26);
  add_panel(p.game, Rect2(860, 170, 340, 260), with_alpha(Palette::PAPER_DARK, 0.9f));
  add_button(
      p.game, "结束回合", Rect2(1060, 620, 180, 56), [] {}, Palette::RED);
  add_label(p.game, "生命  58 / 70", Rect2(40, 560, 240, 40), 20, Palette::RED);
}

float luminance(Color c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

TEST(CombatChoicePictures, HandChoice) {
  test::ChoicePage p;
  add_page_below(p);
  p.hand_of(
      {"strike", "defend", "incinerate", "cat_hair_catalyst", "strike", "stoat_guard_box", "familiar_shift"});
  p.game.combat.hand[1]["upgraded"] = true;
  p.begin("incinerate");
  const Image img = test::render_png(p.root(), kPage, "combat_choice_hand");
  EXPECT_LT(luminance(img.get_pixel(100, 360)), 0.5f) << "the page is dimmed";
  EXPECT_GT(luminance(img.get_pixel(290, 620)), 0.8f) << "the paper panel";
}

TEST(CombatChoicePictures, FamiliarChoice) {
  test::ChoicePage p;
  add_page_below(p);
  p.game.combat.witch_familiar = "raven";
  p.begin("relay_command");
  const Image img = test::render_png(p.root(), kPage, "combat_choice_familiar");
  // The disabled raven button has no accent border: its edge is lighter than the black cat's.
  EXPECT_GT(luminance(img.get_pixel(643, 219)), luminance(img.get_pixel(333, 219)));
}

TEST(CombatChoicePictures, DiscardChoice) {
  test::ChoicePage p;
  add_page_below(p);
  p.discard_of({"strike", "defend", "strike", "incinerate", "defend", "raven_scraps", "strike", "defend",
                "familiar_council", "strike", "defend", "strike"});
  p.begin("raven_scraps", true);
  test::render_png(p.root(), kPage, "combat_choice_discard");
}

}  // namespace
}  // namespace qv
