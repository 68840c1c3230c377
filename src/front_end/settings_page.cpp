/*
 * Lays out the settings panel at fixed page coordinates and ties its controls to the settings.
 * render_settings clears the screen, draws the title and passes build_settings_controls a way back
 * to the main menu; another caller can pass its own parent and callback. Starting states are set
 * through no-signal setters or before the signal is connected, so filling in the controls runs no
 * change handler. The handlers keep a raw pointer to Game and to neighbouring controls, so Game
 * has to outlive the panel and those neighbours have to live as long as the control that uses
 * them.
 */
#include "front_end/settings_page.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/localization.h"
#include "core/log.h"
#include "core/text_format.h"
#include "front_end/main_menu.h"
#include "front_end/settings.h"
#include "game/game.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/option_button.h"
#include "platform/controls/panel.h"
#include "platform/controls/range.h"
#include "shell/audio.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// A snapshot of the connection flag. The helpers below read it once, while creating a control, so
// a controller connected later does not alter the mode through this function.
FocusMode panel_focus_mode(const Game& g) {
  return g.shell.controller_connected ? FocusMode::all : FocusMode::none;
}

// The match is on the exact code: "en" and "ja" get headings of size 20, other languages 22.
bool small_headings(const Game& g) {
  return g.settings.language == "en" || g.settings.language == "ja";
}

void add_heading(Game& g, std::string_view text, const Rect2& rect, Control* parent) {
  add_label(g, text, rect, small_headings(g) ? 20 : 22, Palette::INK, HAlign::left, parent);
}

// The rule runs from x 345 to 935, which leaves 45 px to either edge of the panel (300 to 980).
void add_panel_rule(Game& g, float y, Control* parent) {
  add_rule(g, y, 345, 935, with_alpha(Palette::INK, 0.22f), parent);
}

// Returns an empty list. The caller adds the items, selects the current one and connects the
// signal last. Font colours and boxes belong together: ink text on the paper box at rest, paper
// text on blue-grey when hovered or pressed, so changing one without the other costs contrast.
OptionButton* add_option_list(Game& g, const Rect2& rect, int font_size, Control* parent) {
  auto* list = parent->make_child<OptionButton>();
  list->set_rect(rect);
  list->set_focus_mode(panel_focus_mode(g));
  list->add_theme_font_size_override("font_size", font_size);
  list->add_theme_color_override("font_color", Palette::INK);
  list->add_theme_color_override("font_focus_color", Palette::INK);
  list->add_theme_color_override("font_hover_color", Palette::PAPER);
  list->add_theme_color_override("font_pressed_color", Palette::PAPER);
  list->add_theme_color_override("font_hover_pressed_color", Palette::PAPER);
  list->add_theme_color_override("font_disabled_color", with_alpha(Palette::MUTED, 0.6f));
  list->add_theme_style_override("normal",
                                 make_style(with_alpha(Palette::PAPER, 0.96f), Palette::BLUE_GRAY, 2, 2));
  list->add_theme_style_override("hover", make_style(Palette::BLUE_GRAY, Palette::BLUE_GRAY, 2, 2));
  list->add_theme_style_override("pressed",
                                 make_style(with_alpha(Palette::BLUE_GRAY, 0.84f), Palette::BLUE_GRAY, 2, 2));
  list->add_theme_style_override("hover_pressed",
                                 make_style(with_alpha(Palette::BLUE_GRAY, 0.84f), Palette::BLUE_GRAY, 2, 2));
  list->add_theme_style_override(
      "disabled", make_style(with_alpha(Palette::PAPER_DARK, 0.6f), with_alpha(Palette::MUTED, 0.45f), 2, 2));
  // The fill is transparent, so the focus look adds a gold border without hiding the text.
  list->add_theme_style_override("focus", make_style(Color(0, 0, 0, 0), Palette::GOLD, 3, 3));
  return list;
}

HSlider* add_slider(Game& g, const Rect2& rect, double min, double max, double step, double value,
                    Control* parent) {
  auto* slider = parent->make_child<HSlider>();
  slider->set_rect(rect);
  slider->set_focus_mode(panel_focus_mode(g));
  // Range and step go in before the value, so the value is fitted to the final scale and not to
  // the slider's defaults.
  slider->set_min(min);
  slider->set_max(max);
  slider->set_step(step);
  // Set without a signal, so a stored value that falls between two steps is not reported as a
  // change.
  slider->set_value_no_signal(value);
  return slider;
}

std::string volume_text(const Game& g, double volume) {
  // `volume` is a fraction. Rounding matters because 0.29 * 100.0 comes out just below 29, and a
  // plain cast would show 28%.
  return format_text(localize_text(g, "%d%%"), {static_cast<int64_t>(std::lround(volume * 100.0))});
}

std::string speed_text(const Game& g) {
  // Reads the setting and not the slider, so a stored 1.1 reads 1.10× even though the slider has
  // no such stop.
  return format_text(localize_text(g, "%.2f×"), {g.settings.animation_speed});
}

// One volume column: label, value, slider and its two end marks.
void add_volume_control(Game& g, std::string_view title, float x, float value_x, float slider_w,
                        double volume, void (*setter)(Game&, double), Control* parent) {
  add_label(g, title, Rect2(x, 278, 110, 38), 16, Palette::MUTED, HAlign::left, parent);
  Label* value = add_label(g, volume_text(g, volume), Rect2(value_x, 278, 65, 38), 17, Palette::GOLD,
                           HAlign::right, parent);
  // The slider counts whole percent while the setting is a fraction: 0.35 is shown as 35, and the
  // handler turns 35 back into 0.35.
  HSlider* slider = add_slider(g, Rect2(x, 314, slider_w, 36), 0, 100, 1, volume * 100.0, parent);
  add_label(g, "静音", Rect2(x, 347, 60, 25), 12, Palette::MUTED, HAlign::left, parent);
  // The 60 px box ends at the slider's right edge: with x 520 and width 175 it covers 635 to 695.
  add_label(g, "最大", Rect2(x + slider_w - 60, 347, 60, 25), 12, Palette::MUTED, HAlign::right, parent);
  Game* game = &g;
  slider->value_changed.connect(slider, "settings_volume", [game, value, setter](double v) {
    setter(*game, v / 100.0);
    // The label is written from the slider's number, not read back from the settings.
    value->set_text(volume_text(*game, v / 100.0));
  });
}

}  // namespace

CheckButton* add_settings_toggle(Game& g, std::string_view text, const Rect2& rect, bool on, Control* parent,
                                 std::function<void(bool)> changed) {
  auto* toggle = parent->make_child<CheckButton>(localize_text(g, text));
  toggle->set_rect(rect);
  toggle->set_toggle_mode(true);
  toggle->set_text_alignment(HAlign::left);
  // The state is set silently and before `changed` is connected, so creating a toggle does not
  // count as a switch.
  toggle->set_pressed_no_signal(on);
  toggle->set_focus_mode(panel_focus_mode(g));
  toggle->add_theme_font_size_override("font_size", 18);
  toggle->add_theme_color_override("font_color", Palette::INK);
  toggle->add_theme_color_override("font_focus_color", Palette::INK);
  toggle->add_theme_color_override("font_hover_color", Palette::BLUE_GRAY);
  toggle->add_theme_color_override("font_pressed_color", Palette::INK);
  toggle->add_theme_color_override("font_hover_pressed_color", Palette::BLUE_GRAY);
  // The switch itself shows the state; the box stays paper in every look so the ink text reads.
  StyleFlat clear = make_style(Color(0, 0, 0, 0), Color(0, 0, 0, 0), 0, 2);
  // Without this, a shadow set by make_style could still show around the invisible box.
  clear.shadow_size = 0;
  for (const char* look : {"normal", "hover", "pressed", "hover_pressed", "disabled"})
    toggle->add_theme_style_override(look, clear);
  toggle->add_theme_style_override("focus", make_style(Color(0, 0, 0, 0), Palette::GOLD, 3, 3));
  // An empty `changed` is left unconnected, because calling an empty std::function throws.
  // Otherwise the connection takes the callback over.
  if (changed)
    toggle->toggled.connect(toggle, "settings_toggle", [cb = std::move(changed)](bool v) { cb(v); });
  return toggle;
}

void render_settings(Game& g) {
  // The screen id is set before clearing, and it stays set when there is no root; in that case
  // nothing is drawn.
  g.shell.current_screen = ScreenId::settings;
  log_info("screen: {}", screen_id_name(ScreenId::settings));
  g.hooks.clear_screen(g);
  Control* root = g.nodes.root.get();
  if (!root) return;
  add_label(g, "设置", Rect2(58, 32, 300, 58), 38, Palette::INK, HAlign::left);
  add_rule(g, 102, 54, 1226, with_alpha(Palette::INK, 0.45f));
  Game* game = &g;
  build_settings_controls(g, *root, [game] { game->hooks.render_screen(*game, ScreenId::main_menu); });
}

// The controls become direct children of `parent` at page coordinates, so `parent` needs its
// origin at the page's top left corner for the layout to fit.
void build_settings_controls(Game& g, Control& parent, std::function<void()> back) {
  Control* p = &parent;
  Game* game = &g;
  add_panel(g, Rect2(300, 115, 680, 500), with_alpha(Palette::PAPER, 0.92f), with_alpha(Palette::INK, 0.48f),
            2, p);

  // Display.
  add_heading(g, "显示", Rect2(350, 130, 195, 38), p);
  add_label(g, "分辨率", Rect2(350, 173, 195, 38), 17, Palette::MUTED, HAlign::left, p);
  // Has to run before the list is filled, since the loop below looks for an exact match of width
  // and height. With no match `selected` stays 0 and the first option is shown.
  snap_window_resolution(g);
  OptionButton* sizes = add_option_list(g, Rect2(650, 169, 260, 42), 17, p);
  const std::vector<Vec2i> options = supported_resolution_options();
  int selected = 0;
  for (size_t i = 0; i < options.size(); ++i) {
    sizes->add_item(format_text(localize_text(g, "%d × %d"), {options[i].x, options[i].y}));
    if (options[i].x == g.settings.window_width && options[i].y == g.settings.window_height)
      selected = static_cast<int>(i);
  }
  // Selected before the handler is connected, so showing the current size does not call
  // set_window_resolution.
  sizes->select(selected);
  sizes->set_disabled(g.settings.fullscreen_enabled);
  sizes->set_meta("settings_control", "resolution");
  // The handler keeps its own copy of `options`, since the local vector is gone by the time a
  // choice is made. Item order equals vector order, so the index can be used directly once it is
  // checked; -1 or an index past the end is ignored.
  sizes->item_selected.connect(sizes, "settings_resolution", [game, options](int index) {
    if (index >= 0 && index < static_cast<int>(options.size())) set_window_resolution(*game, options[index]);
  });
  CheckButton* fullscreen = add_settings_toggle(g, "全屏显示", Rect2(690, 124, 220, 48),
                                                g.settings.fullscreen_enabled, p, [game, sizes](bool on) {
                                                  // Keeps the resolution list in step with the switch:
                                                  // it is disabled while fullscreen is on, the same
                                                  // rule applied above when the list is built.
                                                  sizes->set_disabled(on);
                                                  set_fullscreen(*game, on);
                                                });
  // On a mobile platform the switch still shows the stored state but cannot be changed.
  fullscreen->set_disabled(g.distribution.MOBILE_PLATFORM);
  fullscreen->set_meta("settings_control", "fullscreen");
  add_settings_toggle(g, "垂直同步", Rect2(690, 211, 220, 48), g.settings.vsync_enabled, p, [game](bool on) {
    set_vsync(*game, on);
  })->set_meta("settings_control", "vsync");
  add_panel_rule(g, 263, p);

  // Audio.
  add_heading(g, "音频", Rect2(350, 278, 195, 38), p);
  // Each value label ends where its slider ends: 630 + 65 = 520 + 175 = 695 here, and 845 + 65 =
  // 730 + 180 = 910 in the next column. Move the two together.
  add_volume_control(g, "音乐音量", 520, 630, 175, g.settings.music_volume, set_music_volume, p);
  add_volume_control(g, "音效音量", 730, 845, 180, g.settings.sfx_volume, set_sfx_volume, p);
  add_panel_rule(g, 377, p);

  // Combat feedback.
  add_heading(g, "战斗反馈", Rect2(350, 392, 195, 38), p);
  add_settings_toggle(g, "受击震动", Rect2(690, 386, 220, 48), g.settings.screen_shake_enabled, p,
                      [game](bool on) { set_screen_shake(*game, on); })
      ->set_meta("settings_control", "screen_shake");
  add_panel_rule(g, 440, p);

  // Animation speed: the slider shows the nearest stop, while a hand-edited value stays in force
  // (and in the label) until the slider moves.
  add_heading(g, "动画速度", Rect2(350, 455, 195, 38), p);
  // Created before the slider because the slider's handler captures it.
  Label* speed = add_label(g, speed_text(g), Rect2(805, 455, 105, 38), 18, Palette::GOLD, HAlign::right, p);
  // The stops are 0.75, 1.00, 1.25 and 1.50, so a stored 1.1 puts the handle at 1.00.
  HSlider* speed_slider =
      add_slider(g, Rect2(550, 456, 235, 36), 0.75, 1.5, 0.25, g.settings.animation_speed, p);
  speed_slider->set_meta("settings_control", "animation_speed");
  speed_slider->value_changed.connect(speed_slider, "settings_speed", [game, speed](double v) {
    // The field is written first because speed_text reads it; the save comes last so that it holds
    // the new value. Unlike the neighbouring controls, this one writes its field and saves right
    // here.
    game->settings.animation_speed = v;
    speed->set_text(speed_text(*game));
    game->hooks.save_settings(*game);
  });
  add_label(g, "较慢", Rect2(550, 489, 70, 25), 13, Palette::MUTED, HAlign::left, p);
  add_label(g, "较快", Rect2(715, 489, 70, 25), 13, Palette::MUTED, HAlign::right, p);
  add_panel_rule(g, 521, p);

  // Language.
  add_heading(g, "语言", Rect2(350, 540, 195, 38), p);
  OptionButton* languages = add_option_list(g, Rect2(650, 534, 260, 46), 18, p);
  // A language code missing from the table leaves the first entry selected.
  int current = 0;
  for (size_t i = 0; i < Localization::LANGUAGE_CODES.size(); ++i) {
    const std::string_view code = Localization::LANGUAGE_CODES[i];
    // Items are added in table order, so the index the handler receives leads back to the same
    // code. The name depends on the code alone, not on the current language.
    languages->add_item(std::string(Localization::language_name(code)));
    if (code == g.settings.language) current = static_cast<int>(i);
  }
  languages->select(current);
  languages->set_meta("settings_control", "language");
  languages->item_selected.connect(languages, "settings_language", [game](int index) {
    if (index >= 0 && index < static_cast<int>(Localization::LANGUAGE_CODES.size()))
      apply_language(*game, Localization::LANGUAGE_CODES[index]);
  });

  // The buttons sit below the panel, which ends at y 115 + 500 = 615.
  add_button(
      g, "手柄按键绑定", Rect2(350, 632, 280, 54), [game] { game->hooks.show_controller_bindings(*game); },
      Palette::BLUE_GRAY, p, 19);
  // `back` is moved into the button and must not be used after this point. An empty callback
  // leaves a button that does nothing.
  add_button(
      g, "返回", Rect2(670, 632, 240, 54),
      [back = std::move(back)] {
        if (back) back();
      },
      Palette::INK, p, 19);
  add_button(
      g, "隐私政策", Rect2(1010, 632, 200, 54), [game] { open_privacy_policy(*game); }, Palette::MUTED, p,
      17);
}

}  // namespace qv
