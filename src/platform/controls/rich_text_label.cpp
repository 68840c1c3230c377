/*
 * Turns text with colour tags into plain text plus colour spans, then lays it out and draws it
 * inside the label's rect. Parsing happens once per text change. Measuring and drawing both go
 * through params() and the same cache, so the reported height and line count match what is drawn.
 */
#include "platform/controls/rich_text_label.h"

#include <optional>

#include "platform/canvas.h"

namespace qv {

namespace {
constexpr std::string_view kOpen = "[color=";
constexpr std::string_view kClose = "[/color]";

// A colour tag's value: "#rrggbb" or "#rrggbbaa".
std::optional<Color> tag_color(std::string_view v) {
  // The lengths include the '#', so a short form such as "#fff" is refused and its tag stays
  // literal.
  if (v.size() != 7 && v.size() != 9) return std::nullopt;
  if (v.front() != '#') return std::nullopt;
  return Color::parse_hex(v);
}

struct Tag {
  size_t at;      // byte offset in the tagged text
  size_t length;  // bytes of the tag
  bool open;
  Color color;
  int partner = -1;  // index of the matching tag, -1 when unbalanced
};
}  // namespace

RichText parse_color_tags(std::string_view s) {
  // Find the well-formed tags, then pair them like brackets; the unpaired stay literal text.
  std::vector<Tag> tags;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '[') continue;
    if (s.substr(i, kClose.size()) == kClose) {
      tags.push_back({i, kClose.size(), false, {}});
      i += kClose.size() - 1;
    } else if (s.substr(i, kOpen.size()) == kOpen) {
      const size_t close = s.find(']', i + kOpen.size());
      // A failed opening tag leaves i on its '[', so the scan goes on inside it: in
      // "[color=[color=#ff0000]" the second tag is still found.
      if (close == std::string_view::npos) continue;
      const std::optional<Color> c = tag_color(s.substr(i + kOpen.size(), close - i - kOpen.size()));
      if (!c) continue;
      tags.push_back({i, close - i + 1, true, *c});
      i = close;
    }
  }
  // A closing tag takes the nearest open one. In "[color=#ff0000]a[/color]b[/color]" the last tag
  // finds an empty stack and stays literal, giving "ab[/color]" with a span over "a" only.
  std::vector<int> stack;
  for (int t = 0; t < static_cast<int>(tags.size()); ++t) {
    if (tags[t].open) {
      stack.push_back(t);
    } else if (!stack.empty()) {
      tags[t].partner = stack.back();
      tags[stack.back()].partner = t;
      stack.pop_back();
    }
  }

  RichText out;
  std::vector<Color> colors;  // the open colours, innermost last
  size_t pos = 0;
  auto emit = [&](std::string_view piece) {
    if (piece.empty()) return;
    // Span offsets count bytes in the plain text, not in the tagged source.
    const size_t start = out.plain.size();
    out.plain.append(piece);
    if (!colors.empty()) {
      // Adjacent pieces of one colour merge into one span.
      if (!out.spans.empty() && out.spans.back().end == start && out.spans.back().color == colors.back()) {
        out.spans.back().end = out.plain.size();
      } else {
        out.spans.push_back({start, out.plain.size(), colors.back()});
      }
    }
  };
  for (const Tag& t : tags) {
    if (t.partner < 0) continue;  // literal: stays in the next piece
    emit(s.substr(pos, t.at - pos));
    pos = t.at + t.length;
    if (t.open) {
      colors.push_back(t.color);
    } else {
      // Can't run on an empty list: only paired tags get here, and each one's opener came earlier
      // and pushed its colour.
      colors.pop_back();
    }
  }
  emit(s.substr(pos));
  return out;
}

RichTextLabel::RichTextLabel(std::string text) {
  add_node_kind(node_kind::rich_text_label);
  set_text(std::move(text));
}

void RichTextLabel::set_text(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  // text_ and parsed_ must change together, since layout and drawing read only parsed_.
  parsed_ = parse_color_tags(text_);
  queue_redraw();
}

void RichTextLabel::set_autowrap_mode(Autowrap mode) {
  if (mode == autowrap_) return;
  autowrap_ = mode;
  queue_redraw();
}

TextParams RichTextLabel::params() const {
  TextParams p;
  p.font_size = static_cast<float>(get_theme_font_size("font_size"));
  p.line_spacing = static_cast<float>(get_theme_constant("line_spacing"));
  p.wrap = autowrap_;
  p.width = get_theme_style("normal").content_rect(local_rect()).size.x;
  p.spans = parsed_.spans;
  return p;
}

// The layout belongs to the cache, so use the reference at once rather than keep it across a
// change of text, theme or size.
const TextLayout& RichTextLabel::layout() const {
  return *cache_.get(parsed_.plain, params());
}

float RichTextLabel::get_content_height() const {
  return layout().content_height() + get_theme_style("normal").minimum_size().y;
}

void RichTextLabel::draw(Canvas& canvas) {
  const Style style = get_theme_style("normal");
  if (style.is_flat()) canvas.draw_style_box(style, local_rect());
  if (parsed_.plain.empty()) return;
  const Rect2 content = style.content_rect(local_rect());
  // The clip rect is in the text's own coordinates: with content at (8, 8) it starts at (-8, -8),
  // so text may run over the margins but not past the label.
  auto clipped = std::make_shared<ClippedText>(cache_.get(parsed_.plain, params()),
                                               Rect2(-content.position, get_size()));
  canvas.draw_text(std::move(clipped), content.position, get_theme_color("default_color"));
}

}  // namespace qv
