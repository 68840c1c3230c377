#include "platform/window.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "core/log.h"
#include "platform/cairo_compositor.h"
#include "platform/control.h"
#include "platform/gpu_compositor.h"
#include "platform/render.h"
#include "platform/render_cache.h"
#include "platform/scene_tree.h"

// Last: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <SDL_syswm.h>

namespace qv {

namespace {
const Color kClear(0, 0, 0, 1);

// The shared objects loaded in this process, by path.
std::vector<std::string> loaded_modules() {
  std::vector<std::string> paths;
#if defined(__linux__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name && info->dlpi_name[0] != '\0')
          static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
        return 0;
      },
      &paths);
#endif
  return paths;
}

// SDL unloads the X and GL libraries it loaded once the video subsystem quits, but the GL driver
// keeps allocations it never frees; once its data is unmapped nothing points at them and the leak
// checker reports them on every windowed run. Keeping what the window's start-up loaded in memory
// until the process ends leaves them reachable, and makes a window opened again start faster.
void keep_modules_loaded_since(const std::vector<std::string>& before) {
#if defined(__linux__)
  for (const std::string& path : loaded_modules()) {
    if (std::find(before.begin(), before.end(), path) != before.end()) continue;
    // RTLD_NOLOAD only takes a reference on what is already loaded; the handle is kept on purpose.
    dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
#else
  (void)before;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
// A window destroyed from outside (the X server's client kill) cuts the window's X connection.
// Xlib's default answer is to print an error and exit(1) from deep inside the next X call; with
// libX11 1.7 an I/O error handler may return, after which that connection's exit handler runs
// instead of exit(). Both are installed when the window opens (the first only answers for the
// window's connection), so a lost connection turns into a quit event and the game shuts down as it
// does when the window is closed. libX11 is looked up in what SDL has loaded, so the game does not
// link it itself.
using IoErrorHandler = int (*)(Display*);
using IoErrorExitHandler = void (*)(Display*, void*);

struct X11Calls {
  IoErrorHandler (*set_io_error_handler)(IoErrorHandler) = nullptr;
  void (*set_io_error_exit_handler)(Display*, IoErrorExitHandler, void*) = nullptr;
  int (*put_back_event)(Display*, XEvent*) = nullptr;
  bool ok() const { return set_io_error_handler && set_io_error_exit_handler && put_back_event; }
};

const X11Calls& x11_calls() {
  static const X11Calls calls = [] {
    X11Calls c;
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return c;
    c.set_io_error_handler =
        reinterpret_cast<decltype(c.set_io_error_handler)>(dlsym(lib, "XSetIOErrorHandler"));
    c.set_io_error_exit_handler =
        reinterpret_cast<decltype(c.set_io_error_exit_handler)>(dlsym(lib, "XSetIOErrorExitHandler"));
    c.put_back_event = reinterpret_cast<decltype(c.put_back_event)>(dlsym(lib, "XPutBackEvent"));
    return c;
  }();
  return calls;
}

std::atomic<Display*> g_window_display{nullptr};
std::atomic<bool> g_display_lost{false};
IoErrorHandler g_previous_io_handler = nullptr;

int on_x_io_error(Display* display) {
  if (display != g_window_display.load()) {
    // Some other connection of this process: Xlib's usual answer (which ends the process).
    return g_previous_io_handler ? g_previous_io_handler(display) : 0;
  }
  if (!g_display_lost.exchange(true))
    log_warning("Window: lost the connection to the X server (window destroyed from outside?); closing");
  return 0;
}

void on_x_io_error_exit(Display*, void*) {
  // Returning leaves the connection dead (every later call on it does nothing); the quit event
  // lets the frame loop shut down in order.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}
#endif
}  // namespace

Window& Window::get() {
  static Window window;
  return window;
}

Window::~Window() {
  close();
}

bool Window::open(const WindowOptions& options) {
  if (window_) return true;
  const std::vector<std::string> modules_before = loaded_modules();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log_warning("Window: no display ({}); running without a window", SDL_GetError());
    return false;
  }
  // SDL falls back to its offscreen or dummy drivers when no display answers: that is no display,
  // unless someone asked for such a driver by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(wanted && std::strcmp(wanted, driver) == 0)) {
    log_warning("Window: no display (only SDL's '{}' video driver); running without a window", driver);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");  // the SDL_RENDER_DRIVER variable still wins
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  title_ = options.title;
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, options.size.x), std::max(1, options.size.y), flags);
  if (!window_) {
    log_warning("Window: cannot create the window ({}); running without a window", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  const Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  renderer_ = SDL_CreateRenderer(window_, -1, rflags);
  if (!renderer_) {
    log_warning("Window: no accelerated renderer ({}); trying the software one", SDL_GetError());
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    log_warning("Window: cannot create a renderer ({}); running without a window", SDL_GetError());
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  keep_modules_loaded_since(modules_before);
  watch_display_connection();
  set_current_renderer(renderer_);
  gpu_ = std::make_unique<GpuCompositor>(renderer_);
  warned_fallback_ = false;
  SDL_RendererInfo info;
  vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  update_size();
  log_info("Window: {}x{} pixels, renderer '{}'", size_.x, size_.y, renderer_name());
  return true;
}

void Window::watch_display_connection() {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
  const X11Calls& x = x11_calls();
  if (!x.ok()) return;  // libX11 before 1.7: a lost connection still ends the process
  x11_window_ = info.info.x11.window;
  g_display_lost = false;
  g_window_display = info.info.x11.display;
  const IoErrorHandler previous = x.set_io_error_handler(on_x_io_error);
  if (previous != on_x_io_error) g_previous_io_handler = previous;
  x.set_io_error_exit_handler(info.info.x11.display, on_x_io_error_exit, nullptr);
#endif
}

void Window::close() {
  if (!window_) return;
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = g_window_display.load();
  if (display && g_display_lost.load()) {
    // SDL hides a window before destroying it and waits for the X server's UnmapNotify, which a dead
    // connection never delivers: queue the answer ourselves so the wait ends at once.
    XEvent unmapped{};
    unmapped.type = UnmapNotify;
    unmapped.xunmap.display = display;
    unmapped.xunmap.event = x11_window_;
    unmapped.xunmap.window = x11_window_;
    x11_calls().put_back_event(display, &unmapped);
  }
#endif
  gpu_.reset();
  fallback_frame_ = Image();
  // The renderer frees every texture made with it.
  fallback_texture_ = nullptr;
  capture_texture_ = nullptr;
  SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  set_current_renderer(nullptr);
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
#if defined(SDL_VIDEO_DRIVER_X11)
  // Only now: a dead connection reports its error again while SDL closes it.
  g_window_display = nullptr;
  x11_window_ = 0;
#endif
  size_ = virtual_size_;
}

std::string Window::renderer_name() const {
  SDL_RendererInfo info;
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return {};
  return info.name;
}

void Window::update_size() {
  Vec2i s = virtual_size_;
  if (renderer_) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
      s = {w, h};
    } else if (window_) {
      SDL_GetWindowSize(window_, &w, &h);
      s = {std::max(1, w), std::max(1, h)};
    }
  }
  if (s == size_) return;
  size_ = s;
  size_changed.emit();
}

Vec2i Window::get_size() const {
  return window_ ? size_ : virtual_size_;
}

Vec2i Window::get_size_points() const {
  if (!window_) return virtual_size_;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

void Window::set_size(Vec2i points) {
  if (!window_ || points.x <= 0 || points.y <= 0) return;
  SDL_SetWindowSize(window_, points.x, points.y);
  update_size();
}

Vec2i Window::get_position() const {
  if (!window_) return {0, 0};
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  return {x, y};
}

void Window::set_position(Vec2i position) {
  if (window_) SDL_SetWindowPosition(window_, position.x, position.y);
}

void Window::move_to_center() {
  if (!window_) return;
  const Rect2i area = usable_area();
  const Vec2i size = get_size_points();
  if (area.empty()) {
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return;
  }
  SDL_SetWindowPosition(window_, area.x + (area.w - size.x) / 2, area.y + (area.h - size.y) / 2);
}

void Window::set_title(const std::string& title) {
  title_ = title;
  if (window_) SDL_SetWindowTitle(window_, title_.c_str());
}

bool Window::is_fullscreen() const {
  return window_ &&
         (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::set_fullscreen(bool on) {
  if (!window_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log_warning("Window: fullscreen {} refused ({})", on ? "on" : "off", SDL_GetError());
  }
  update_size();
}

bool Window::is_vsync_enabled() const {
  return window_ && vsync_;
}

void Window::set_vsync(bool on) {
  if (!renderer_) return;
  if (SDL_RenderSetVSync(renderer_, on ? 1 : 0) != 0) {
    log_warning("Window: vsync {} refused ({})", on ? "on" : "off", SDL_GetError());
  }
  SDL_RendererInfo info;
  vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
}

Vec2 Window::pixels_per_point() const {
  if (!window_) return {1, 1};
  const Vec2i pts = get_size_points();
  if (pts.x <= 0 || pts.y <= 0) return {1, 1};
  return {static_cast<float>(size_.x) / static_cast<float>(pts.x),
          static_cast<float>(size_.y) / static_cast<float>(pts.y)};
}

Vec2i Window::display_size() const {
  if (!window_) return {0, 0};
  const int index = SDL_GetWindowDisplayIndex(window_);
  SDL_DisplayMode mode;
  if (index < 0 || SDL_GetDesktopDisplayMode(index, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
    return get_size_points();
  }
  return {mode.w, mode.h};
}

Rect2i Window::usable_area() const {
  if (!window_) return {};
  const int index = SDL_GetWindowDisplayIndex(window_);
  SDL_Rect r;
  if (index < 0 || SDL_GetDisplayUsableBounds(index, &r) != 0 || r.w <= 0 || r.h <= 0) {
    const Vec2i d = display_size();
    return {0, 0, d.x, d.y};
  }
  return {r.x, r.y, r.w, r.h};
}

Rect2 Window::visible_rect() const {
  const Vec2i s = get_size();
  return {0, 0, static_cast<float>(s.x), static_cast<float>(s.y)};
}

void Window::set_canvas_transform(const Transform2D& t) {
  canvas_transform_ = t;
  custom_transform_ = true;
}

void Window::reset_canvas_transform() {
  custom_transform_ = false;
}

Transform2D Window::get_canvas_transform() const {
  if (custom_transform_) return canvas_transform_;
  const Vec2i s = get_size();
  return fit_page_transform({static_cast<float>(s.x), static_cast<float>(s.y)});
}

void Window::set_virtual_size(Vec2i size) {
  if (size.x <= 0 || size.y <= 0 || size == virtual_size_) return;
  virtual_size_ = size;
  if (!window_) {
    size_ = size;
    size_changed.emit();
  }
}

bool Window::gpu_compositing() const {
  return gpu_ && gpu_->supported();
}

void Window::render(SceneTree& tree, Image* read_back) {
  if (!renderer_) return;
  flush_container_layouts();
  render_stats().reset();
  const Vec2i size = get_size();
  const Scene scene = build_scene(tree.root(), get_canvas_transform(), size);
  SDL_SetRenderTarget(renderer_, nullptr);
  if (gpu_compositing()) {
    gpu_->draw(scene, kClear);
  } else {
    if (!warned_fallback_) {
      warned_fallback_ = true;
      log_warning("Window: renderer '{}' lacks the premultiplied blend mode; compositing with cairo",
                  renderer_name());
    }
    if (fallback_frame_.width() != size.x || fallback_frame_.height() != size.y)
      fallback_frame_ = Image(size.x, size.y);
    cairo_composite(scene, fallback_frame_, kClear);
    if (!fallback_texture_ || !(fallback_size_ == size)) {
      if (fallback_texture_) SDL_DestroyTexture(fallback_texture_);
      fallback_texture_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, size.x, size.y);
      fallback_size_ = size;
      if (fallback_texture_) SDL_SetTextureBlendMode(fallback_texture_, SDL_BLENDMODE_NONE);
    }
    if (fallback_texture_ && !fallback_frame_.empty()) {
      SDL_UpdateTexture(fallback_texture_, nullptr, fallback_frame_.data(), fallback_frame_.stride());
      render_stats().uploads++;
      SDL_RenderCopy(renderer_, fallback_texture_, nullptr, nullptr);
    }
  }
  if (read_back) {
    Image img(size.x, size.y);
    if (!img.empty() &&
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, img.data(), img.stride()) == 0) {
      img.mark_dirty();
      *read_back = std::move(img);
    } else {
      *read_back = Image();
    }
  }
  SDL_RenderPresent(renderer_);
}

Image Window::capture_frame(const Rect2i& rect) {
  if (!renderer_ || rect.empty()) return {};
  const Vec2i size = get_size();
  const Rect2i r = rect.intersection({0, 0, size.x, size.y});
  if (r.empty()) return {};
  SceneTree* tree = SceneTree::current();
  if (!tree) return {};
  flush_container_layouts();
  const Scene scene = build_scene(tree->root(), get_canvas_transform(), size);
  if (!gpu_compositing()) {
    Image full(size.x, size.y);
    cairo_composite(scene, full, kClear);
    return full.crop(r);
  }
  if (!capture_texture_ || !(capture_size_ == size)) {
    if (capture_texture_) SDL_DestroyTexture(capture_texture_);
    capture_texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
    capture_size_ = size;
  }
  if (!capture_texture_) return {};
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, capture_texture_);
  gpu_->draw(scene, kClear);
  Image out(r.w, r.h);
  const SDL_Rect sr{r.x, r.y, r.w, r.h};
  const bool ok = !out.empty() && SDL_RenderReadPixels(renderer_, &sr, SDL_PIXELFORMAT_ARGB8888, out.data(),
                                                       out.stride()) == 0;
  SDL_SetRenderTarget(renderer_, previous);
  if (!ok) return {};
  out.mark_dirty();
  return out;
}

void Window::handle_event(const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    if (!close_requested_flag_) {
      close_requested_flag_ = true;
      close_requested.emit();
    }
    return;
  }
  if (event.type != SDL_WINDOWEVENT || !window_ || event.window.windowID != SDL_GetWindowID(window_)) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      update_size();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      if (!close_requested_flag_) {
        close_requested_flag_ = true;
        close_requested.emit();
      }
      break;
    default:
      break;
  }
}

}  // namespace qv
