#pragma once
// The game's one set of ink-and-paper colours. The widget kit, the rules and the ink renderer all
// read this header, so a colour is changed in one place only.

#include <cstdint>
#include <string_view>

#include "platform/geometry.h"

namespace qv {

// A colour from 0xRRGGBB, at full alpha.
constexpr Color rgb_hex(uint32_t rgb) {
  return Color(static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
               static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f, 1.0f);
}

struct Palette {
  static constexpr Color INK = rgb_hex(0x1d1d1b);
  static constexpr Color PAPER = rgb_hex(0xf3f0e7);
  static constexpr Color PAPER_DARK = rgb_hex(0xded9cc);
  static constexpr Color FAINT = rgb_hex(0xc8c4b8);
  static constexpr Color MUTED = rgb_hex(0x716f67);
  static constexpr Color RED = rgb_hex(0xa3342f);
  static constexpr Color GOLD = rgb_hex(0xa77d22);
  static constexpr Color BLUE_GRAY = rgb_hex(0x46545b);
  static constexpr Color TOXIN = rgb_hex(0x687a3b);
  static constexpr Color STAIN = rgb_hex(0x4f7960);
  static constexpr Color VIRULENT = rgb_hex(0x7a3352);
};

// Colours of the combat page.
inline constexpr Color BURN_HP_PREVIEW = rgb_hex(0xd06432);
inline constexpr Color POISON_HP_PREVIEW = rgb_hex(0x687a3b);
inline constexpr Color CARD_ATTACK_FILL = rgb_hex(0xefd4cf);
inline constexpr Color CARD_DEFENSE_FILL = rgb_hex(0xd4e3e9);
inline constexpr Color CARD_SKILL_FILL = rgb_hex(0xeee0aa);
// Damage numbers of the status ticks.
inline constexpr Color BURN_DAMAGE = BURN_HP_PREVIEW;
inline constexpr Color POISON_DAMAGE = rgb_hex(0x4f8f3f);
inline constexpr Color VIRULENT_DAMAGE = rgb_hex(0x963f73);

// "X a": the colour with its alpha replaced by `a`.
constexpr Color with_alpha(const Color& c, float a) {
  return c.with_alpha(a);
}
// "X at k of its alpha": the alpha multiplied by `k`.
constexpr Color scale_alpha(const Color& c, float k) {
  return c.with_alpha(c.a * k);
}

// The accent of each character, wherever a character is coloured; GOLD for any other id.
constexpr Color character_accent(std::string_view id) {
  struct Row {
    std::string_view id;
    Color color;
  };
  constexpr Row rows[] = {
      {"witch", Palette::RED},
      {"priest", Palette::GOLD},
      {"ninja", Palette::BLUE_GRAY},
      {"merchant", rgb_hex(0x8a641f)},
      {"swordsman", rgb_hex(0x44614a)},
      {"musketeer", rgb_hex(0x7a3d32)},
      {"clockmaker", rgb_hex(0x8b6b2d)},
      {"chessmaster", rgb_hex(0x343a46)},
      {"tomb_raider", rgb_hex(0x6b5940)},
      {"astrologer", rgb_hex(0x66528c)},
      {"musician", rgb_hex(0x8c4564)},
  };
  for (const Row& r : rows) {
    if (r.id == id) return r.color;
  }
  return Palette::GOLD;
}

// The shorter table of the character stage and the compendium padlock: only the four base
// characters with a colour of their own; the priest and the expansion characters stay GOLD.
constexpr Color stage_accent(std::string_view id) {
  if (id == "witch" || id == "ninja" || id == "merchant" || id == "swordsman") return character_accent(id);
  return Palette::GOLD;
}

}  // namespace qv
