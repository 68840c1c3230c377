/*
 * Supplies the built-in look of controls and the shared storage for theme names. The default
 * lookups are pure functions of a kind and a name: they compare strings, build the value on the
 * spot and return an empty optional when there is no default, leaving the fallback to the caller.
 * Styles are put together from one small palette by a common box builder. Name interning is the
 * only part that keeps state, a set that grows with each new name and never shrinks; override
 * lists hold pointers into it.
 */
#include "platform/theme.h"

#include <string>
#include <unordered_set>

namespace qv::theme_detail {

namespace {
// The is_transparent tag, together with equal_to<>, lets find() take a string_view directly, so
// looking up a known name allocates no string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

// Equal names give the same pointer. It stays good as the set grows, because unordered_set keeps
// its elements in place when it rehashes; nothing may ever be erased from the set. There is no
// lock around the find and emplace, so calls must not overlap between threads.
const std::string* intern_name(std::string_view name) {
  // Lives to exit: controls freed by static destructors still point into it.
  static auto* names = new std::unordered_set<std::string, NameHash, std::equal_to<>>();
  auto it = names->find(name);
  if (it == names->end()) it = names->emplace(name).first;
  return &*it;
}

}  // namespace qv::theme_detail

namespace qv::theme_defaults {

namespace {
// A plain ink-on-paper look; the game styles every control it shows itself.
constexpr Color kInk{0x1d / 255.0f, 0x1d / 255.0f, 0x1b / 255.0f, 1};
constexpr Color kPaper{0xf3 / 255.0f, 0xf0 / 255.0f, 0xe7 / 255.0f, 1};
constexpr Color kPaperDark{0xde / 255.0f, 0xd9 / 255.0f, 0xcc / 255.0f, 1};
constexpr Color kMuted{0x71 / 255.0f, 0x6f / 255.0f, 0x67 / 255.0f, 1};
constexpr Color kGold{0xa7 / 255.0f, 0x7d / 255.0f, 0x22 / 255.0f, 1};

StyleFlat box(Color fill, Color border, float width, float radius, float mx = 8, float my = 4) {
  StyleFlat s;
  s.bg_color = fill;
  s.border_color = border;
  s.set_border_width_all(width);
  s.set_corner_radius_all(radius);
  s.content_margin = {mx, my, mx, my};
  return s;
}

// Border only: with draw_center off and zero margins, the ring marks focus without a fill of its
// own.
StyleFlat focus_ring() {
  StyleFlat s = box(Color(0, 0, 0, 0), kGold, 2, 3, 0, 0);
  s.draw_center = false;
  return s;
}

bool is_button_like(std::string_view kind) {
  return kind == "Button" || kind == "CheckButton" || kind == "OptionButton";
}
}  // namespace

// A known kind with an unlisted name drops through its block to the final nullopt: "Button" with
// "hover_pressed" gives no style, and so does "LineEdit" with "hover".
std::optional<Style> style(std::string_view kind, std::string_view name) {
  if (is_button_like(kind)) {
    if (name == "normal") return box(kPaper, kInk, 2, 2);
    if (name == "hover") return box(kPaperDark, kInk, 2, 2);
    // This fill is dark, so color() turns the pressed text of the same kinds to kPaper to keep it
    // readable.
    if (name == "pressed") return box(kInk.with_alpha(0.82f), kInk, 2, 2);
    if (name == "disabled") return box(kPaperDark.with_alpha(0.45f), kMuted.with_alpha(0.35f), 1, 2);
    if (name == "focus") return focus_ring();
  }
  if (kind == "LineEdit") {
    if (name == "normal") return box(kPaper, kMuted, 1, 2, 6, 4);
    if (name == "focus") return focus_ring();
  }
  if (kind == "HSlider") {
    if (name == "slider") return box(kPaperDark, kMuted, 1, 2, 0, 2);
    if (name == "grabber_area" || name == "grabber_area_highlight") return box(kGold, kGold, 0, 2, 0, 2);
    if (name == "focus") return focus_ring();
  }
  if (kind == "ProgressBar") {
    if (name == "background") return box(kPaperDark, kMuted, 1, 2, 0, 0);
    if (name == "fill") return box(kGold, kGold, 0, 2, 0, 0);
  }
  if (kind == "PopupList" && name == "panel") return box(kPaper, kInk, 1, 3, 4, 4);
  if (kind == "ScrollContainer") {
    if (name == "scroll") return box(kPaperDark.with_alpha(0.6f), kPaperDark, 0, 3, 0, 0);
    if (name == "scroll_grabber") return box(kMuted.with_alpha(0.7f), kMuted, 0, 3, 0, 0);
  }
  if (kind == "TooltipPanel" && name == "panel") return box(kPaper.with_alpha(0.98f), kInk, 1, 3, 8, 5);
  return std::nullopt;
}

// Only the pressed colour depends on the kind; the other names give the same answer for any kind,
// even an unknown one.
std::optional<Color> color(std::string_view kind, std::string_view name) {
  // No default for "font_hover_pressed_color" or "font_focus_color": buttons then fall back to the
  // pressed colour and the normal colour, so a screen that sets those alone gets them throughout.
  if (name == "font_color" || name == "font_hover_color" || name == "default_color") return kInk;
  if (name == "font_pressed_color") return is_button_like(kind) ? kPaper : kInk;
  if (name == "font_disabled_color") return kMuted.with_alpha(0.5f);
  if (name == "font_outline_color") return kPaper;
  if (name == "font_placeholder_color") return kMuted.with_alpha(0.72f);
  if (name == "caret_color") return kInk;
  if (name == "selection_color") return kGold.with_alpha(0.35f);
  return std::nullopt;
}

std::optional<int> font_size(std::string_view kind, std::string_view name) {
  if (name == "font_size") return kind == "TooltipPanel" ? 14 : kFallbackFontSize;
  return std::nullopt;
}

// A 0 here is a real default, distinct from nullopt, so callers must test for presence and not for
// a non-zero value.
std::optional<int> constant(std::string_view kind, std::string_view name) {
  if (name == "separation" || name == "h_separation" || name == "v_separation") return 4;
  if (name == "line_spacing" || name == "outline_size") return 0;
  if (kind == "ScrollContainer" && name == "bar_width") return 8;
  return std::nullopt;
}

}  // namespace qv::theme_defaults
