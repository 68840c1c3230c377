#pragma once
// Theme: per-control overrides by name (styles, colours, font sizes, constants, icons) and the
// built-in defaults of each control kind. Names that no kind reads are kept all the same: the
// joypad hover layer saves and restores arbitrary ones.
//
// Names the kinds read:
//   styles   "normal" "hover" "pressed" "hover_pressed" "disabled" "focus" (buttons, toggles,
//            option lists); "panel" (Panel); "normal" (Label background, LineEdit);
//            "focus" (LineEdit, HSlider); "slider" "grabber_area" "grabber_area_highlight"
//            (HSlider); "background" "fill" (ProgressBar); "panel" (ScrollContainer, popup);
//            "scroll" "scroll_grabber" (ScrollContainer bars)
//   colours  "font_color" "font_hover_color" "font_pressed_color" "font_hover_pressed_color"
//            "font_focus_color" "font_disabled_color" "font_outline_color"
//            "default_color" (RichTextLabel) "font_placeholder_color" "caret_color"
//            "selection_color" (LineEdit)
//   sizes    "font_size"
//   consts   "separation" "h_separation" "v_separation" (containers) "line_spacing"
//            "outline_size" (labels, buttons) "bar_width" (ScrollContainer)
//   icons    "grabber" "grabber_highlight" "grabber_disabled" (HSlider) "clear" (LineEdit)
//            "checked" "unchecked" (CheckButton) "arrow" (OptionButton)

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/style.h"

namespace qv {

class Image;  // platform/image.h

class ThemeOverrides {
 public:
  void set_style(std::string_view name, Style s) { styles_[std::string(name)] = std::move(s); }
  void set_color(std::string_view name, Color c) { colors_[std::string(name)] = c; }
  void set_font_size(std::string_view name, int v) { font_sizes_[std::string(name)] = v; }
  void set_constant(std::string_view name, int v) { constants_[std::string(name)] = v; }
  void set_icon(std::string_view name, std::shared_ptr<const Image> i) {
    icons_[std::string(name)] = std::move(i);
  }

  // Whether the entry was there.
  bool remove_style(std::string_view name) { return erase(styles_, name); }
  bool remove_color(std::string_view name) { return erase(colors_, name); }
  bool remove_font_size(std::string_view name) { return erase(font_sizes_, name); }
  bool remove_constant(std::string_view name) { return erase(constants_, name); }
  bool remove_icon(std::string_view name) { return erase(icons_, name); }

  bool has_style(std::string_view name) const { return styles_.find(name) != styles_.end(); }
  bool has_color(std::string_view name) const { return colors_.find(name) != colors_.end(); }
  bool has_font_size(std::string_view name) const { return font_sizes_.find(name) != font_sizes_.end(); }
  bool has_constant(std::string_view name) const { return constants_.find(name) != constants_.end(); }
  bool has_icon(std::string_view name) const { return icons_.find(name) != icons_.end(); }

  const Style* style(std::string_view name) const { return find(styles_, name); }
  const Color* color(std::string_view name) const { return find(colors_, name); }
  const int* font_size(std::string_view name) const { return find(font_sizes_, name); }
  const int* constant(std::string_view name) const { return find(constants_, name); }
  const std::shared_ptr<const Image>* icon(std::string_view name) const { return find(icons_, name); }

 private:
  template <class M>
  static bool erase(M& m, std::string_view name) {
    auto it = m.find(name);
    if (it == m.end()) return false;
    m.erase(it);
    return true;
  }
  template <class M>
  static const typename M::mapped_type* find(const M& m, std::string_view name) {
    auto it = m.find(name);
    return it == m.end() ? nullptr : &it->second;
  }

  std::map<std::string, Style, std::less<>> styles_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, int, std::less<>> font_sizes_;
  std::map<std::string, int, std::less<>> constants_;
  std::map<std::string, std::shared_ptr<const Image>, std::less<>> icons_;
};

// Built-in look of each kind, used where a control has no override. Lookups go by kind name
// ("Button", "Label", ...); a kind without its own entry falls back to the "Control" defaults.
namespace theme_defaults {
std::optional<Style> style(std::string_view kind, std::string_view name);
std::optional<Color> color(std::string_view kind, std::string_view name);
std::optional<int> font_size(std::string_view kind, std::string_view name);
std::optional<int> constant(std::string_view kind, std::string_view name);
// Font size when neither an override nor a kind default gives one.
constexpr int kFallbackFontSize = 16;
}  // namespace theme_defaults

}  // namespace qv
