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
#include <vector>

#include "platform/geometry.h"
#include "platform/style.h"

namespace qv {

class Image;  // platform/image.h

namespace theme_detail {
// The one stored copy of a theme name: there are a few dozen in the whole game, so an override
// keeps a pointer instead of a string of its own.
const std::string* intern_name(std::string_view name);

// Overrides of one kind: a control has a handful at most, so a short list beats a tree of
// separately allocated nodes, both to build and to free.
template <class T>
class OverrideList {
 public:
  void set(std::string_view name, T value) {
    for (Entry& e : entries_) {
      if (*e.name == name) {
        e.value = std::move(value);
        return;
      }
    }
    entries_.push_back({intern_name(name), std::move(value)});
  }
  bool remove(std::string_view name) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (*it->name == name) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  const T* find(std::string_view name) const {
    for (const Entry& e : entries_) {
      if (*e.name == name) return &e.value;
    }
    return nullptr;
  }

 private:
  struct Entry {
    const std::string* name;
    T value;
  };
  std::vector<Entry> entries_;
};
}  // namespace theme_detail

// A pointer handed out stays valid until the next change of that kind of override.
class ThemeOverrides {
 public:
  void set_style(std::string_view name, Style s) { styles_.set(name, std::move(s)); }
  void set_color(std::string_view name, Color c) { colors_.set(name, c); }
  void set_font_size(std::string_view name, int v) { font_sizes_.set(name, v); }
  void set_constant(std::string_view name, int v) { constants_.set(name, v); }
  void set_icon(std::string_view name, std::shared_ptr<const Image> i) { icons_.set(name, std::move(i)); }

  // Whether the entry was there.
  bool remove_style(std::string_view name) { return styles_.remove(name); }
  bool remove_color(std::string_view name) { return colors_.remove(name); }
  bool remove_font_size(std::string_view name) { return font_sizes_.remove(name); }
  bool remove_constant(std::string_view name) { return constants_.remove(name); }
  bool remove_icon(std::string_view name) { return icons_.remove(name); }

  bool has_style(std::string_view name) const { return styles_.find(name) != nullptr; }
  bool has_color(std::string_view name) const { return colors_.find(name) != nullptr; }
  bool has_font_size(std::string_view name) const { return font_sizes_.find(name) != nullptr; }
  bool has_constant(std::string_view name) const { return constants_.find(name) != nullptr; }
  bool has_icon(std::string_view name) const { return icons_.find(name) != nullptr; }

  const Style* style(std::string_view name) const { return styles_.find(name); }
  const Color* color(std::string_view name) const { return colors_.find(name); }
  const int* font_size(std::string_view name) const { return font_sizes_.find(name); }
  const int* constant(std::string_view name) const { return constants_.find(name); }
  const std::shared_ptr<const Image>* icon(std::string_view name) const { return icons_.find(name); }

 private:
  theme_detail::OverrideList<Style> styles_;
  theme_detail::OverrideList<Color> colors_;
  theme_detail::OverrideList<int> font_sizes_;
  theme_detail::OverrideList<int> constants_;
  theme_detail::OverrideList<std::shared_ptr<const Image>> icons_;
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
