#pragma once
// Label: one plain text in a rect.
//
// - Horizontal alignment left, centre or right; vertical top, centre or bottom.
// - Autowrap off, by word (inside a word only when that word alone overflows), or at any character.
// - With clip_text the text is cut at the rect; without it and without wrapping the label is at
//   least as big as its text.
// - Theme: "normal" background style, "font_color", "font_outline_color", "font_size",
//   constants "outline_size" (drawn as a stroke of twice that under the fill) and "line_spacing".

#include <memory>
#include <string>

#include "platform/control.h"
#include "platform/text.h"

namespace qv {

class Label : public Control {
 public:
  explicit Label(std::string text = {});
  const char* kind_name() const override { return "Label"; }

  const std::string& get_text() const { return text_; }
  void set_text(std::string text);
  HAlign get_horizontal_alignment() const { return h_align_; }
  void set_horizontal_alignment(HAlign a);
  VAlign get_vertical_alignment() const { return v_align_; }
  void set_vertical_alignment(VAlign a);
  Autowrap get_autowrap_mode() const { return autowrap_; }
  void set_autowrap_mode(Autowrap mode);
  bool is_clipping_text() const { return clip_text_; }
  void set_clip_text(bool clip);

  // The layout as drawn now (laid out in the content width when wrapping).
  const TextLayout& layout() const;
  // Lines the text takes at the current width.
  int get_line_count() const { return layout().line_count(); }
  // Where the layout's top-left goes inside the rect.
  Vec2 text_origin() const;

  Vec2 get_minimum_size() const override;
  void draw(Canvas& canvas) override;

 private:
  TextParams params() const;
  void changed();

  std::string text_;
  HAlign h_align_ = HAlign::left;
  VAlign v_align_ = VAlign::top;
  Autowrap autowrap_ = Autowrap::off;
  bool clip_text_ = false;
  mutable TextCache cache_;
  mutable TextCache natural_cache_;  // unwrapped, for the minimum size
};

template <>
struct NodeKindBits<Label> {
  static constexpr uint32_t value = node_kind::label;
};

}  // namespace qv
