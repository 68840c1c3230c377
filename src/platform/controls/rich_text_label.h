#pragma once
// RichTextLabel: text with colour tags, `[color=#rrggbb]...[/color]` (nestable), in a default
// colour. Any other tag, an unbalanced one or a bad colour is shown as literal text. Wraps at any
// character or by word (inside a word only when that word alone overflows), never scrolls, and
// clips at its rect.
//
// Theme: "default_color", "font_size", constant "line_spacing", "normal" background style.

#include <string>
#include <string_view>
#include <vector>

#include "platform/control.h"
#include "platform/text.h"

namespace qv {

// The plain text of a tagged text and its colour spans.
struct RichText {
  std::string plain;
  std::vector<ColorSpan> spans;
};
RichText parse_color_tags(std::string_view tagged);

class RichTextLabel : public Control {
 public:
  explicit RichTextLabel(std::string text = {});
  const char* kind_name() const override { return "RichTextLabel"; }

  // The tagged text.
  const std::string& get_text() const { return text_; }
  void set_text(std::string text);
  // The text without its tags.
  const std::string& get_parsed_text() const { return parsed_.plain; }
  Autowrap get_autowrap_mode() const { return autowrap_; }
  void set_autowrap_mode(Autowrap mode);
  // Height of all lines at the current width, background margins included.
  float get_content_height() const;
  int get_line_count() const { return layout().line_count(); }

  const TextLayout& layout() const;
  void draw(Canvas& canvas) override;

 private:
  TextParams params() const;

  std::string text_;
  RichText parsed_;
  Autowrap autowrap_ = Autowrap::word;
  mutable TextCache cache_;
};

template <>
struct NodeKindBits<RichTextLabel> {
  static constexpr uint32_t value = node_kind::rich_text_label;
};

}  // namespace qv
