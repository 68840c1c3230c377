#pragma once
// The window, display and language side of the settings: the sizes the screen can show, the
// window mode, size and vsync, and the language switch with its rebuild of what is on show. Each
// setter stores the value, applies it and saves the settings file.

#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/image.h"

namespace qv {

struct Game;

// The window sizes offered, in order.
inline constexpr Vec2i RESOLUTION_OPTIONS[] = {{1024, 576},  {1280, 720},  {1366, 768}, {1600, 900},
                                               {1920, 1080}, {2560, 1440}, {3840, 2160}};
// The options that fit the screen, plus the screen itself when at least 960x540 and not listed,
// sorted by area; 1024x576 alone when none fits. No display counts as a 3840x2160 screen.
std::vector<Vec2i> supported_resolution_options(Vec2i screen_size);
// The same for the screen the window is on (the seven sizes without a display).
std::vector<Vec2i> supported_resolution_options();
// The resolution itself when listed, else the nearest by squared distance (first on a tie);
// 1280x720 for an empty list.
Vec2i closest_supported_resolution(Vec2i resolution, const std::vector<Vec2i>& options);
// Top-left of a window of `size` centred in `usable` (whole-part halves, at least the origin).
Vec2i centered_window_position(const Rect2i& usable, Vec2i size);
// Snaps `window_width`/`window_height` to a supported size and centres the window in the usable
// area; nothing without a display or in fullscreen. Saves nothing.
void apply_window_resolution(Game& g);
// `window_width`/`window_height` snapped in memory to the nearest supported size.
void snap_window_resolution(Game& g);

// The window title, "澄霁书阁" in the current language.
void apply_window_title(Game& g);
// Switches the window's vsync to `vsync_enabled`; nothing without a display.
void apply_vsync(Game& g);
void set_vsync(Game& g, bool enabled);
// Stores the mode (always fullscreen on a mobile platform), switches the window and, when windowed,
// applies the size at the end of the frame, once the mode switch has taken effect. Saves.
void set_fullscreen(Game& g, bool enabled);
// Ignores a size the screen does not offer; else stores it, applies it when windowed and saves.
void set_window_resolution(Game& g, Vec2i resolution);

// Switches the language: ignored for a code outside the list; the battle log and the co-op status
// line are re-expressed, the engine locale and the title follow, the settings are saved and the
// page is rebuilt (the language in use too).
void apply_language(Game& g, std::string_view locale);
// Paused in a run: the run page rebuilt under the pause overlay's settings view, still paused.
// Otherwise the settings page.
void refresh_after_language_change(Game& g);

}  // namespace qv
