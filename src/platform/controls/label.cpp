/*
 * Measures, places and draws a single text. Changes to the text, wrapping or clipping go through
 * changed(), which also renews the minimum size, while alignment changes only redraw. Two layouts
 * are cached apart: one at the current content width for drawing and placement, and an unwrapped
 * one for the minimum size, so that measuring does not displace the drawn layout.
 */
#include "platform/controls/label.h"

#include <algorithm>

#include "platform/canvas.h"

namespace qv {

Label::Label(std::string text) : text_(std::move(text)) {
  add_node_kind(node_kind::label);
  // Labels show; they do not catch the pointer unless asked to.
  set_mouse_filter(MouseFilter::ignore);
}

void Label::changed() {
  queue_redraw();
  update_minimum_size();
}

void Label::set_text(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  changed();
}

void Label::set_horizontal_alignment(HAlign a) {
  if (a == h_align_) return;
  h_align_ = a;
  queue_redraw();
}

void Label::set_vertical_alignment(VAlign a) {
  if (a == v_align_) return;
  v_align_ = a;
  queue_redraw();
}

void Label::set_autowrap_mode(Autowrap mode) {
  if (mode == autowrap_) return;
  autowrap_ = mode;
  changed();
}

void Label::set_clip_text(bool clip) {
  if (clip == clip_text_) return;
  clip_text_ = clip;
  changed();
}

TextParams Label::params() const {
  const Style style = get_theme_style("normal");
  TextParams p;
  p.font_size = static_cast<float>(get_theme_font_size("font_size"));
  p.line_spacing = static_cast<float>(get_theme_constant("line_spacing"));
  p.align = h_align_;
  p.wrap = autowrap_;
  // The wrap and alignment width excludes the style's margins and follows the label's current
  // size.
  p.width = style.content_rect(local_rect()).size.x;
  return p;
}

const TextLayout& Label::layout() const {
  return *cache_.get(text_, params());
}

Vec2 Label::text_origin() const {
  const Rect2 content = get_theme_style("normal").content_rect(local_rect());
  const float h = layout().content_height();
  float y = content.position.y;
  // Text taller than the content gives a negative offset: 30 high in 20 starts 5 above the content
  // when centred and 10 above when bottom-aligned.
  if (v_align_ == VAlign::center) y += (content.size.y - h) * 0.5f;
  if (v_align_ == VAlign::bottom) y += content.size.y - h;
  return {content.position.x, y};
}

Vec2 Label::get_minimum_size() const {
  const Vec2 margins = get_theme_style("normal").minimum_size();
  // The height of wrapped text depends on the width the label is given, so it is not asked for
  // here. A wrapping label needs its height from elsewhere.
  if (clip_text_ || autowrap_ != Autowrap::off) return margins;
  // The unwrapped text: its width does not depend on the label's own width.
  TextParams p;
  p.font_size = static_cast<float>(get_theme_font_size("font_size"));
  p.line_spacing = static_cast<float>(get_theme_constant("line_spacing"));
  const std::shared_ptr<const TextLayout>& natural = natural_cache_.get(text_, p);
  const float outline = static_cast<float>(std::max(0, get_theme_constant("outline_size")));
  // The outline widens the text on both sides: 50 with outline 2 asks for 54 plus margins. It adds
  // nothing to the height.
  return margins +
         Vec2(natural->content_width() + 2 * outline, text_.empty() ? 0 : natural->content_height());
}

void Label::draw(Canvas& canvas) {
  const Style style = get_theme_style("normal");
  // Drawn before the empty check, so a label without text still shows its flat background. A style
  // that is not flat is not drawn, but its margins still count.
  if (style.is_flat()) canvas.draw_style_box(style, local_rect());
  if (text_.empty()) return;
  const std::shared_ptr<const TextLayout>& l = cache_.get(text_, params());
  const Vec2 origin = text_origin();
  const float outline = static_cast<float>(std::max(0, get_theme_constant("outline_size")));
  const Color color = get_theme_color("font_color");
  const Color outline_color = get_theme_color("font_outline_color");
  if (clip_text_) {
    // The clip is the label's rect, in the layout's coordinates.
    auto clipped = std::make_shared<ClippedText>(l, Rect2(-origin, get_size()));
    // With origin (4, 6) the clip starts at (-4, -6), so it lands on the label's corner once the
    // text is drawn at origin.
    canvas.draw_text(std::move(clipped), origin, color, outline, outline_color);
  } else {
    canvas.draw_text(l, origin, color, outline, outline_color);
  }
}

}  // namespace qv
