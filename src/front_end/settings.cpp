/*
 * Keeps the stored window, display and language settings in step with the real window and the page
 * on show. The size functions form a chain: the options for a screen are worked out, the stored
 * size is snapped to the nearest of them, and the window is resized and centred. The setters write
 * the field in g.settings first, because the apply functions read it from there, and save through
 * g.hooks at the end. A language change also rewrites text that was already rendered and rebuilds
 * the page.
 */
#include "front_end/settings.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/localization.h"
#include "game/game.h"
#include "platform/animations.h"
#include "platform/control.h"
#include "platform/scene_tree.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/localize_text.h"
#include "shell/pause_menu.h"
#include "shell/screens.h"

namespace qv {

namespace {

bool has_window() {
  return animations_available() && Window::get().has_display();
}

}  // namespace

// For a 1440x900 screen the list is 1024x576, 1280x720, 1366x768 and then 1440x900 itself. A
// 900x500 screen fits none and is too small to be added, so 1024x576 is returned alone.
std::vector<Vec2i> supported_resolution_options(Vec2i screen) {
  if (screen.x <= 0 || screen.y <= 0) screen = {3840, 2160};
  std::vector<Vec2i> out;
  bool listed = false;
  for (const Vec2i& r : RESOLUTION_OPTIONS) {
    if (r == screen) listed = true;
    if (r.x <= screen.x && r.y <= screen.y) out.push_back(r);
  }
  if (!listed && screen.x >= 960 && screen.y >= 540) out.push_back(screen);
  std::stable_sort(out.begin(), out.end(), [](const Vec2i& a, const Vec2i& b) {
    return static_cast<int64_t>(a.x) * a.y < static_cast<int64_t>(b.x) * b.y;
  });
  if (out.empty()) out.push_back({1024, 576});
  return out;
}

// A best_d of -1 means no candidate yet, and the strict comparison keeps the earlier option on a
// tie. For 1300x700, 1280x720 scores 400 + 400 = 800 and 1366x768 scores 4356 + 4624 = 8980, so
// the first wins. The squares need 64 bits.
Vec2i closest_supported_resolution(Vec2i resolution, const std::vector<Vec2i>& options) {
  if (options.empty()) return {1280, 720};
  if (std::find(options.begin(), options.end(), resolution) != options.end()) return resolution;
  Vec2i best = options.front();
  int64_t best_d = -1;
  for (const Vec2i& o : options) {
    const int64_t dx = static_cast<int64_t>(o.x) - resolution.x;
    const int64_t dy = static_cast<int64_t>(o.y) - resolution.y;
    const int64_t d = dx * dx + dy * dy;
    if (best_d < 0 || d < best_d) {
      best = o;
      best_d = d;
    }
  }
  return best;
}

// A 1280x720 window in a 1920x1040 area at the origin lands at 320,160. A window larger than the
// area would get a negative offset; the max keeps its top-left corner inside.
Vec2i centered_window_position(const Rect2i& usable, Vec2i size) {
  return {usable.x + std::max(0, (usable.w - size.x) / 2), usable.y + std::max(0, (usable.h - size.y) / 2)};
}

void apply_window_resolution(Game& g) {
  if (!animations_available() || g.settings.fullscreen_enabled) return;
  Window& window = Window::get();
  if (!window.has_display() || window.is_fullscreen()) return;
  // Clamped before the narrowing to int, so a huge stored number cannot wrap.
  const Vec2i wanted{static_cast<int>(std::clamp<int64_t>(g.settings.window_width, 0, 1 << 15)),
                     static_cast<int>(std::clamp<int64_t>(g.settings.window_height, 0, 1 << 15))};
  const Vec2i size =
      closest_supported_resolution(wanted, supported_resolution_options(window.display_size()));
  // Written back so that the settings show the size the window really gets.
  g.settings.window_width = size.x;
  g.settings.window_height = size.y;
  window.set_size(size);
  window.set_position(centered_window_position(window.usable_area(), size));
}

std::vector<Vec2i> supported_resolution_options() {
  const Window& window = Window::get();
  return supported_resolution_options(window.has_display() ? window.display_size() : Vec2i{0, 0});
}

// Works in fullscreen too, where apply_window_resolution returns early, so the size is already
// valid when the player goes back to a window.
void snap_window_resolution(Game& g) {
  // Components are clamped so a hand-edited size cannot overflow the distance or the window call.
  const Vec2i stored{static_cast<int>(std::clamp<int64_t>(g.settings.window_width, 0, 65535)),
                     static_cast<int>(std::clamp<int64_t>(g.settings.window_height, 0, 65535))};
  const Vec2i size = closest_supported_resolution(stored, supported_resolution_options());
  g.settings.window_width = size.x;
  g.settings.window_height = size.y;
}

void apply_window_title(Game& g) {
  Window::get().set_title(localize_text(g, "澄霁书阁"));
}

void apply_vsync(Game& g) {
  if (!has_window()) return;
  Window::get().set_vsync(g.settings.vsync_enabled);
}

void set_vsync(Game& g, bool enabled) {
  g.settings.vsync_enabled = enabled;
  apply_vsync(g);
  g.hooks.save_settings(g);
}

void set_fullscreen(Game& g, bool enabled) {
  g.settings.fullscreen_enabled = enabled || g.distribution.MOBILE_PLATFORM;
  if (has_window()) {
    Window::get().set_fullscreen(g.settings.fullscreen_enabled);
    if (!g.settings.fullscreen_enabled) {
      Game* game = &g;
      Control* root = g.nodes.root.get();
      if (root && root->get_tree()) {
        // The deferred call checks the mode again, so switching back to fullscreen before it runs
        // leaves the window alone. Without a tree to defer on, the size is applied at once.
        root->get_tree()->call_deferred(root, [game] { apply_window_resolution(*game); });
      } else {
        apply_window_resolution(g);
      }
    }
  }
  g.hooks.save_settings(g);
}

void set_window_resolution(Game& g, Vec2i resolution) {
  const std::vector<Vec2i> options = supported_resolution_options();
  if (std::find(options.begin(), options.end(), resolution) == options.end()) return;
  g.settings.window_width = resolution.x;
  g.settings.window_height = resolution.y;
  // In fullscreen the size is just stored; set_fullscreen applies it on the way back to a window.
  if (!g.settings.fullscreen_enabled) apply_window_resolution(g);
  g.hooks.save_settings(g);
}

void apply_language(Game& g, std::string_view locale) {
  if (!Localization::is_language(locale)) return;
  // A copy of the old code, needed to recognise the rendered lines; they must be converted before
  // the field is overwritten.
  const std::string from = g.settings.language;
  for (std::string& line : g.combat.battle_log) line = Localization::relocalize_rendered(line, from, locale);
  g.multiplayer.multiplayer_status_message =
      Localization::relocalize_rendered(g.multiplayer.multiplayer_status_message, from, locale);
  g.settings.language = std::string(locale);
  Localization::set_locale(locale);
  set_platform_locale(locale);
  apply_window_title(g);
  g.hooks.save_settings(g);
  refresh_after_language_change(g);
}

void refresh_after_language_change(Game& g) {
  if (is_game_paused(g) && g.run.run_active) {
    // Read before the overlay goes and the page is redrawn, so the rebuild gets the page that was
    // on show.
    const ScreenId screen = g.shell.current_screen;
    remove_pause_overlay(g);
    render_run_screen(g, screen);
    show_pause_settings(g);
    return;
  }
  g.hooks.render_screen(g, ScreenId::settings);
}

}  // namespace qv
