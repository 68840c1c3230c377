#pragma once
// The reference page screen-change goals are measured against: a run header page of 60 kit
// controls (30 labels, 30 buttons) with the pause menu over it.

#include <string>

#include "game/game.h"
#include "game/palette.h"
#include "shell/pause_menu.h"
#include "shell/run_header.h"
#include "shell/widget_kit.h"

namespace qv::bench {

inline void build_run_page(Game& g) {
  add_header(g, "墨城外 · 第一层");
  for (int i = 0; i < 30; ++i) {
    const float x = 60.0f + static_cast<float>(i % 3) * 400;
    const float y = 110.0f + static_cast<float>(i / 3) * 58;
    add_label(g, "第" + std::to_string(i + 1) + "行", Rect2(x, y, 180, 28), 18);
    add_button(
        g, "选择", Rect2(x + 200, y, 150, 40), [] {}, Palette::BLUE_GRAY);
  }
  show_pause_menu(g);
}

}  // namespace qv::bench
