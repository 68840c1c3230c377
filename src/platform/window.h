#pragma once
// The game's one window: an SDL window (resizable, high-DPI aware) with its renderer ("opengl"
// preferred), or, without a display, a virtual window (1280x720 unless set) that feeds the page
// transform and the pointer. Every query has a defined answer without a display: sizes of the
// virtual window, an empty display, an empty capture.
//
// Window units are renderer pixels: the page transform maps page units to them, and visible_rect()
// is (0, 0, output size). Pointer events come in window points; pixels_per_point() converts.
//
// The page transform (set_canvas_transform: uniform scale + offset, computed by the shell) applies
// to drawing and, inverted, to the pointer. Until the shell sets one it is the page fitted and
// centred. SDL's logical size is never used: it would rasterise at 1280x720 and blur.

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/geometry.h"
#include "platform/image.h"
#include "platform/signal.h"

namespace qv {

class SceneTree;
class GpuCompositor;

struct WindowOptions {
  Vec2i size{1280, 720};  // window points
  std::string title = "澄霁书阁";
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;  // tests that never show the window
};

class Window {
 public:
  // The process-wide window (virtual until open() succeeds).
  static Window& get();

  // Opens the SDL window and renderer. False, with a warning, when there is no display: the
  // window stays virtual.
  bool open(const WindowOptions& options);
  void close();
  bool has_display() const { return window_ != nullptr; }
  SDL_Window* sdl_window() const { return window_; }
  SDL_Renderer* sdl_renderer() const { return renderer_; }
  // Name of the SDL render driver in use ("opengl", "software", ...); empty without a display.
  std::string renderer_name() const;

  // --- Size, position, title, mode ---------------------------------------------------------------
  // Renderer pixels (the virtual size without a display).
  Vec2i get_size() const;
  // Window points.
  Vec2i get_size_points() const;
  void set_size(Vec2i points);
  Vec2i get_position() const;
  void set_position(Vec2i position);
  // Centres the window in the usable area of its display.
  void move_to_center();
  const std::string& get_title() const { return title_; }
  void set_title(const std::string& title);
  // Desktop fullscreen. A refused change is logged; the getter reports SDL's real state.
  bool is_fullscreen() const;
  void set_fullscreen(bool on);
  bool is_vsync_enabled() const;
  void set_vsync(bool on);
  // Renderer pixels per window point (2 on a high-DPI display with scaling).
  Vec2 pixels_per_point() const;

  // --- Display -----------------------------------------------------------------------------------
  // Size of the display the window is on (0 x 0 without a display; the window size if the query
  // fails).
  Vec2i display_size() const;
  // The usable area of that display (without task bars), in screen points; empty without a display.
  Rect2i usable_area() const;
  // The visible area in window units: (0, 0, size).
  Rect2 visible_rect() const;
  // The safe area: the visible rect on desktop.
  Rect2 safe_area() const { return visible_rect(); }

  // --- Page transform ------------------------------------------------------------------------------
  void set_canvas_transform(const Transform2D& t);
  // Forgets the shell's transform: back to the page fitted and centred.
  void reset_canvas_transform();
  Transform2D get_canvas_transform() const;
  bool has_canvas_transform() const { return custom_transform_; }

  // --- Headless ------------------------------------------------------------------------------------
  // Size of the virtual window (renderer pixels) while there is no display.
  void set_virtual_size(Vec2i size);

  // --- Drawing -------------------------------------------------------------------------------------
  // Composites and presents the frame of `tree`. When `read_back` is given, the window's pixels are
  // read into it before presenting (tests). Nothing without a display.
  void render(SceneTree& tree, Image* read_back = nullptr);
  // Re-composites the tree as it stands (nodes queued for deletion included) offscreen and crops
  // it to `rect` (window units). Empty without a window or for an empty rect.
  Image capture_frame(const Rect2i& rect);
  // Whether frames composite on the GPU (false: the cairo fallback of the software renderer).
  bool gpu_compositing() const;

  // --- Events --------------------------------------------------------------------------------------
  // Window events from the event pump (size changes, close requests).
  void handle_event(const SDL_Event& event);
  Signal<> size_changed;
  Signal<> close_requested;
  bool close_was_requested() const { return close_requested_flag_; }
  void clear_close_request() { close_requested_flag_ = false; }

  ~Window();

 private:
  Window() = default;
  void update_size();
  // Turns a lost X connection (the window destroyed from outside) into a quit event instead of
  // Xlib's exit(1), so the game closes as on a window close.
  void watch_display_connection();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<GpuCompositor> gpu_;
  bool warned_fallback_ = false;
  SDL_Texture* fallback_texture_ = nullptr;
  Vec2i fallback_size_;
  Image fallback_frame_;
  SDL_Texture* capture_texture_ = nullptr;
  Vec2i capture_size_;
  unsigned long x11_window_ = 0;  // the X window id while open on X11
  Vec2i virtual_size_{1280, 720};
  Vec2i size_{1280, 720};
  std::string title_ = "澄霁书阁";
  bool vsync_ = false;
  bool custom_transform_ = false;
  Transform2D canvas_transform_;
  bool close_requested_flag_ = false;
};

}  // namespace qv
