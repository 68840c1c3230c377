/*
 * Builds the page that lies between choosing a character and choosing a starting buff.
 * render_difficulty_select checks the character, records it in the run and screen state, clears
 * the old screen and then adds one row per level. The profile's highest unlocked level decides
 * which rows can be pressed, and a press hands the level to begin_buff_selection. The two
 * description functions read the same table of rules: one gives a row its visible text, the other
 * the cumulative tooltip.
 */
#include "front_end/difficulty_select.h"

#include <algorithm>

#include "content/game_data.h"
#include "core/log.h"
#include "core/text_format.h"
#include "front_end/buff_select.h"
#include "front_end/character_select.h"
#include "game/game.h"
#include "game/palette.h"
#include "game/run_constants.h"
#include "platform/controls/box_container.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/scroll_container.h"
#include "profile/privacy_consent.h"
#include "profile/unlocks.h"
#include "shell/tutorial.h"
#include "shell/widget_kit.h"

namespace qv {

std::string difficulty_new_effect_description(const Game& g, int64_t d) {
  if (d <= 0) return localize_text(g, "无负面效果");
  // Level d adds row d - 1, so level 1 reads row 0. Levels past the table repeat its last rule: 20
  // is held to row 14.
  const int64_t row = std::clamp<int64_t>(d - 1, 0, 14);
  return localize_text(g, DIFFICULTY_EFFECTS[static_cast<size_t>(row)]);
}

std::string difficulty_effect_description(const Game& g, int64_t d) {
  if (d <= 0) return localize_text(g, "无负面效果");
  // Level 3 joins rows 0 to 2 into three lines without a trailing newline. The upper bound keeps
  // the loop inside the fifteen rows.
  const int64_t n = std::clamp<int64_t>(d, 0, 15);
  std::string out;
  for (int64_t i = 0; i < n; ++i) {
    if (i) out += '\n';
    out += localize_text(g, DIFFICULTY_EFFECTS[static_cast<size_t>(i)]);
  }
  return out;
}

void render_difficulty_select(Game& g, std::string_view character_id) {
  // 1
  const Value* info = GameData::CHARACTERS().find(character_id);
  // Refused before any state is touched, so the current screen stays as it is.
  if (!info || !is_character_unlocked(g, character_id)) return;
  // 2
  const std::string id(character_id);
  // The run and the preview both get an owned copy of the id, so neither depends on how long the
  // caller's view lives.
  g.run.selected_character = id;
  g.screens.character_preview_id = id;
  g.run.run_active = false;
  g.shell.current_screen = ScreenId::difficulty_select;
  log_info("screen: {}", screen_id_name(ScreenId::difficulty_select));
  g.hooks.clear_screen(g);
  Control* root = g.nodes.root.get();
  // Without a root nothing can be drawn, but the selected character and the current screen have
  // already changed by now.
  if (!root) return;
  const Color accent = character_accent(id);
  Game* game = &g;

  // 3
  add_label(g, "选择难度", Rect2(44, 18, 390, 48), 32, Palette::INK);
  add_label(g, "高难度包含此前所有不利效果", Rect2(44, 58, 560, 25), 14, Palette::MUTED);
  add_label(g,
            format_text(localize_text(g, "%s · %s"),
                        {localize_text(g, "执笔者"), localize_text(g, get_string(*info, "name"))}),
            Rect2(790, 28, 310, 36), 18, accent, HAlign::right);
  add_button(
      g, "返回", Rect2(1110, 24, 130, 48),
      [game] { game->hooks.render_screen(*game, ScreenId::character_select); }, Palette::MUTED, nullptr, 16);
  add_rule(g, 88);

  // 4
  auto* scroll = root->make_child<ScrollContainer>();
  scroll->set_rect(Rect2(140, 104, 1000, 530));
  scroll->set_horizontal_scroll_mode(ScrollMode::disabled);
  scroll->set_vertical_scroll_mode(ScrollMode::automatic);
  scroll->set_meta("difficulty_scroll", true);
  auto* list = scroll->make_child<VBoxContainer>();
  list->set_custom_minimum_size(Vec2(980, 0));
  list->add_theme_constant_override("separation", 8);

  // 5
  const int64_t highest =
      std::clamp<int64_t>(g.profile.highest_unlocked_difficulty, MIN_DIFFICULTY, MAX_DIFFICULTY);
  const bool small = g.settings.language == "en" || g.settings.language == "ja";
  for (int64_t d = MIN_DIFFICULTY; d <= MAX_DIFFICULTY; ++d) {
    // The stored level was clamped to the valid range, so the lowest row is open even if the
    // profile holds a smaller number. With highest = 4, level 4 is open and level 5 is disabled.
    const bool open = d <= highest;
    const Color c = open ? accent : Palette::MUTED;
    // The button itself has no text; the labels below are its children and move with it when the
    // list lays out the rows. Each callback holds its own copy of d.
    Button* row = add_button(
        g, "", Rect2(0, 0, 980, 78), [game, d] { begin_buff_selection(*game, d); }, accent, list, 16);
    // The container decides where a row goes, so the height has to be given as a minimum size as
    // well as in the rectangle.
    row->set_custom_minimum_size(Vec2(980, 78));
    row->set_disabled(!open);
    row->set_meta("difficulty_level", d);
    row->set_tooltip_text(difficulty_effect_description(g, d));
    add_label(g, format_text(localize_text(g, "难度%d"), {d}), Rect2(12, 10, 128, 30), 20, c, HAlign::left,
              row);
    add_label(g, "本档新增 · 悬停查看累计", Rect2(150, 6, 360, 24), 11, c, HAlign::left, row);
    add_label(g, difficulty_new_effect_description(g, d), Rect2(150, 28, 645, 43), small ? 12 : 13,
              open ? Palette::INK : Palette::MUTED, HAlign::left, row);
    // A locked row names the level before it: row 5 asks for level 4 to be cleared. A locked d
    // lies above the clamped highest level, so d - 1 is a level of the page.
    add_label(g,
              open ? localize_text(g, "已解锁") : format_text(localize_text(g, "通关难度%d后解锁"), {d - 1}),
              Rect2(810, 14, 150, 50), 13, c, HAlign::center, row);
  }
  // Laid out now, so the rows take the pointer where they are drawn before the first frame draws.
  list->layout_now();
  scroll->layout_now();
  // 6
  maybe_show_tutorial(g, "difficulty_select");
}

}  // namespace qv
