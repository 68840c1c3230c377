// The one palette and the character accents.

#include <gtest/gtest.h>

#include "game/palette.h"

namespace qv {
namespace {

// Each colour is pinned twice, by its hex text and by an alpha of exactly 1, since the six digits
// say nothing about opacity.
TEST(Palette, NamesHoldTheirValues) {
  struct Row {
    Color color;
    const char* hex;
  };
  // TOXIN and POISON_HP_PREVIEW hold the same value but are separate names, so each has its own
  // row.
  const Row rows[] = {
      {Palette::INK, "#1d1d1b"},      {Palette::PAPER, "#f3f0e7"},     {Palette::PAPER_DARK, "#ded9cc"},
      {Palette::FAINT, "#c8c4b8"},    {Palette::MUTED, "#716f67"},     {Palette::RED, "#a3342f"},
      {Palette::GOLD, "#a77d22"},     {Palette::BLUE_GRAY, "#46545b"}, {Palette::TOXIN, "#687a3b"},
      {Palette::STAIN, "#4f7960"},    {Palette::VIRULENT, "#7a3352"},  {BURN_HP_PREVIEW, "#d06432"},
      {POISON_HP_PREVIEW, "#687a3b"}, {CARD_ATTACK_FILL, "#efd4cf"},   {CARD_DEFENSE_FILL, "#d4e3e9"},
      {CARD_SKILL_FILL, "#eee0aa"}};
  for (const Row& r : rows) {
    EXPECT_EQ(r.color.to_hex(), r.hex);
    EXPECT_EQ(r.color.a, 1.0f) << r.hex;
  }
}

// The stage table covers fewer characters than the accent table. The musketeer's accent is
// #7a3d32, but its stage falls back to gold, #a77d22. Ids match exactly: "Witch" and "witch " with
// a trailing space get gold from both functions, as the empty id does.
TEST(Palette, CharacterAccentsAndTheShortStageTable) {
  struct Row {
    const char* id;
    const char* accent;
    const char* stage;  // the stage and compendium padlock
  };
  const Row rows[] = {{"witch", "#a3342f", "#a3342f"},       {"priest", "#a77d22", "#a77d22"},
                      {"ninja", "#46545b", "#46545b"},       {"merchant", "#8a641f", "#8a641f"},
                      {"swordsman", "#44614a", "#44614a"},   {"musketeer", "#7a3d32", "#a77d22"},
                      {"clockmaker", "#8b6b2d", "#a77d22"},  {"chessmaster", "#343a46", "#a77d22"},
                      {"tomb_raider", "#6b5940", "#a77d22"}, {"astrologer", "#66528c", "#a77d22"},
                      {"musician", "#8c4564", "#a77d22"},    {"", "#a77d22", "#a77d22"},
                      {"Witch", "#a77d22", "#a77d22"},       {"witch ", "#a77d22", "#a77d22"},
                      {"relics", "#a77d22", "#a77d22"}};
  for (const Row& r : rows) {
    EXPECT_EQ(character_accent(r.id).to_hex(), r.accent) << r.id;
    EXPECT_EQ(stage_accent(r.id).to_hex(), r.stage) << r.id;
  }
}

// with_alpha replaces the alpha and leaves the colour channels alone, while scale_alpha multiplies
// what is there: 0.5 times 0.72 gives 0.36, and an opaque GOLD gives 0.72.
TEST(Palette, AlphaIsReplacedOrScaled) {
  const Color half = with_alpha(Palette::RED, 0.5f);
  EXPECT_FLOAT_EQ(half.a, 0.5f);
  EXPECT_EQ(half.with_alpha(1).to_hex(), "#a3342f");
  EXPECT_FLOAT_EQ(scale_alpha(half, 0.72f).a, 0.36f);
  EXPECT_FLOAT_EQ(scale_alpha(Palette::GOLD, 0.72f).a, 0.72f);
}

}  // namespace
}  // namespace qv
