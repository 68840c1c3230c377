/*
 * Keeps one line of UTF-8 text with a caret held as a byte offset, and maps it to and from the
 * string drawn, which can hold mask characters and the IME composition. Events become edits
 * through insert, erase_before and erase_after, which end in changed() to redraw and emit
 * text_changed. Caret placement and hit testing measure display_text(), so offsets cross over
 * through display_index and text_index. caret_ must stay within text_ and on a code point
 * boundary, because slicing and erasing start from it.
 */
#include "platform/controls/line_edit.h"

#include <algorithm>

#include "core/utf8.h"
#include "platform/canvas.h"
#include "platform/input_event.h"

namespace qv {

namespace {
constexpr std::string_view kMask = "\xE2\x80\xA2";  // "•"

bool is_continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Steps over one code point: its lead byte, then its continuation bytes. In "a•b" index 1 leads to
// 4; at the end it stays at s.size().
size_t next_boundary(const std::string& s, size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  while (i < s.size() && is_continuation(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

size_t prev_boundary(const std::string& s, size_t i) {
  if (i == 0) return 0;
  // The clamp comes before the minus one, so an index past the end starts from the last byte. In
  // "a•b", 4 steps to 3 and walks back to 1.
  i = std::min(i, s.size()) - 1;
  while (i > 0 && is_continuation(static_cast<unsigned char>(s[i]))) --i;
  return i;
}

// One line of valid UTF-8: line breaks and other control characters are left out.
std::string clean(std::string_view in) {
  std::string s = repair_utf8(in);
  // Removing single bytes can't split a character, since every byte of a multi-byte UTF-8 sequence
  // is 0x80 or above. A tab or line break leaves no space in its place.
  std::erase_if(s, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  return s;
}
}  // namespace

LineEdit::LineEdit() {
  add_node_kind(node_kind::line_edit);
  set_focus_mode(FocusMode::all);
  set_default_cursor_shape(CursorShape::ibeam);
}

void LineEdit::changed() {
  queue_redraw();
  // Handlers get a copy because one that calls set_text would otherwise change the string behind
  // the reference it is reading.
  const std::string copy = text_;
  text_changed.emit(copy);
}

void LineEdit::set_text(std::string text) {
  text = clean(text);
  if (max_length_ > 0) text = std::string(utf8_prefix(text, static_cast<size_t>(max_length_)));
  if (text == text_) return;
  text_ = std::move(text);
  caret_ = text_.size();
  queue_redraw();
}

void LineEdit::set_placeholder(std::string text) {
  placeholder_ = repair_utf8(text);
  queue_redraw();
}

void LineEdit::set_secret(bool secret) {
  if (secret == secret_) return;
  secret_ = secret;
  queue_redraw();
}

void LineEdit::set_clear_button_enabled(bool on) {
  if (on == clear_button_) return;
  clear_button_ = on;
  queue_redraw();
}

void LineEdit::set_editable(bool on) {
  editable_ = on;
  if (!on) composition_.clear();
  queue_redraw();
}

void LineEdit::set_max_length(int n) {
  max_length_ = std::max(0, n);
  // Unlike set_text, a cut made here emits text_changed. The caret moves only if it lay beyond the
  // new end.
  if (max_length_ > 0 && utf8_length(text_) > static_cast<size_t>(max_length_)) {
    text_ = std::string(utf8_prefix(text_, static_cast<size_t>(max_length_)));
    caret_ = std::min(caret_, text_.size());
    changed();
  }
}

void LineEdit::set_caret(size_t byte_offset) {
  byte_offset = std::min(byte_offset, text_.size());
  // Moves an offset inside a character back to its lead byte, so 2 in "a•b" becomes 1. The end
  // offset has no byte to look at and is kept as it is.
  while (byte_offset > 0 && byte_offset < text_.size() &&
         is_continuation(static_cast<unsigned char>(text_[byte_offset])))
    --byte_offset;
  if (byte_offset == caret_) return;
  caret_ = byte_offset;
  queue_redraw();
}

size_t LineEdit::get_caret_column() const {
  return utf8_length(std::string_view(text_).substr(0, caret_));
}

std::string LineEdit::display_text() const {
  // Split at the caret before masking, because byte offsets in text_ no longer fit once each code
  // point has become a three-byte mark.
  std::string before = text_.substr(0, caret_);
  std::string after = text_.substr(caret_);
  if (secret_) {
    auto mask = [](const std::string& s) {
      std::string m;
      for (size_t n = utf8_length(s); n > 0; --n) m.append(kMask);
      return m;
    };
    before = mask(before);
    after = mask(after);
  }
  return before + composition_ + after;
}

size_t LineEdit::display_index(size_t index) const {
  index = std::min(index, text_.size());
  // In secret mode each code point takes three bytes: without a composition, index 3 at the end of
  // "aé" becomes 2 * 3 = 6. Only indexes past the caret add the composition; the caret itself maps
  // to the composition's start, and callers add its size to reach the end.
  const size_t head = secret_ ? utf8_length(std::string_view(text_).substr(0, index)) * kMask.size() : index;
  return index > caret_ ? head + composition_.size() : head;
}

size_t LineEdit::text_index(size_t shown) const {
  // Inside the composition the caret stays where the composition sits.
  const size_t caret_shown = display_index(caret_);
  if (shown >= caret_shown && shown <= caret_shown + composition_.size()) return caret_;
  // Past the composition its bytes are taken off, which undoes display_index. With text "abcd",
  // caret 2 and a 3-byte composition, shown 6 becomes 3.
  if (shown > caret_shown) shown -= composition_.size();
  if (!secret_) return std::min(shown, text_.size());
  const size_t column = shown / kMask.size();
  return std::string_view(utf8_prefix(text_, column)).size();
}

TextParams LineEdit::text_params() const {
  TextParams p;
  p.font_size = static_cast<float>(get_theme_font_size("font_size"));
  return p;
}

Rect2 LineEdit::text_box() const {
  Rect2 box = get_theme_style("normal").content_rect(local_rect());
  const Rect2 clear = clear_button_rect();
  // With the clear button enabled, the text area shrinks by the button and a gap of 2 as soon as
  // there is text, and widens again when the text is emptied.
  if (clear.size.x > 0) box.size.x = std::max(0.0f, clear.position.x - box.position.x - 2);
  return box;
}

Rect2 LineEdit::clear_button_rect() const {
  if (!clear_button_ || text_.empty()) return {};
  const Rect2 content = get_theme_style("normal").content_rect(local_rect());
  const float s = std::min(content.size.y, static_cast<float>(get_theme_font_size("font_size")));
  return {{content.end().x - s, content.position.y + (content.size.y - s) * 0.5f}, {s, s}};
}

float LineEdit::caret_x() const {
  const auto& layout = cache_.get(display_text(), text_params());
  // Adding the composition's size puts the caret after the characters being composed, not before
  // them.
  return layout->caret_rect(display_index(caret_) + composition_.size()).position.x;
}

Rect2 LineEdit::get_ime_rect() const {
  const Rect2 box = text_box();
  return {{box.position.x + caret_x() - scroll_x_, box.position.y}, {1, box.size.y}};
}

Vec2 LineEdit::get_minimum_size() const {
  const Vec2 margins = get_theme_style("normal").minimum_size();
  // The placeholder is laid out for its height alone. The width asks for one font size beyond the
  // margins, so long text scrolls instead of widening the field.
  const auto& layout = placeholder_cache_.get(placeholder_, text_params());
  return margins + Vec2(static_cast<float>(get_theme_font_size("font_size")), layout->content_height());
}

void LineEdit::insert(std::string_view committed) {
  std::string piece = clean(committed);
  if (max_length_ > 0) {
    const size_t have = utf8_length(text_);
    // Compared before subtracting because size_t would wrap. With a limit of 5 and 3 code points
    // held, a piece of 4 is cut to 2.
    const size_t room =
        have >= static_cast<size_t>(max_length_) ? 0 : static_cast<size_t>(max_length_) - have;
    piece = std::string(utf8_prefix(piece, room));
  }
  if (piece.empty()) return;
  text_.insert(caret_, piece);
  caret_ += piece.size();
  changed();
}

void LineEdit::erase_before() {
  if (caret_ == 0) return;
  const size_t from = prev_boundary(text_, caret_);
  text_.erase(from, caret_ - from);
  caret_ = from;
  changed();
}

void LineEdit::erase_after() {
  if (caret_ >= text_.size()) return;
  const size_t to = next_boundary(text_, caret_);
  text_.erase(caret_, to - caret_);
  changed();
}

void LineEdit::gui_input(const InputEvent& event) {
  switch (event.type) {
    case InputEvent::Type::mouse_button: {
      if (event.button != MouseButton::left) return;
      accept_event();
      if (!event.pressed) return;
      // In a field that can't be edited, a press on the button falls through and places the caret.
      if (clear_button_rect().has_point(event.position) && editable_ && !is_disabled()) {
        text_.clear();
        caret_ = 0;
        composition_.clear();
        changed();
        return;
      }
      const Rect2 box = text_box();
      const auto& layout = cache_.get(display_text(), text_params());
      // Adding the scroll moves the press into the layout's own space. The hit test below fixes y
      // at mid height, so a press above or below the text still finds a column.
      const Vec2 at = event.position - box.position + Vec2(scroll_x_, 0);
      set_caret(text_index(layout->index_at({at.x, layout->content_height() * 0.5f})));
      return;
    }
    case InputEvent::Type::key: {
      const int32_t k = event.keycode;
      // Tab, Escape and Up / Down stay with the focus navigation and the back chain.
      if (k == key::tab || k == key::escape || k == key::up || k == key::down) return;
      accept_event();
      if (!event.pressed || is_disabled()) return;
      if (!composition_.empty()) return;  // the IME owns the keys while it composes
      if (k == key::left)
        set_caret(prev_boundary(text_, caret_));
      else if (k == key::right)
        set_caret(next_boundary(text_, caret_));
      else if (k == key::home)
        set_caret(0);
      else if (k == key::end)
        set_caret(text_.size());
      else if (k == key::backspace && editable_)
        erase_before();
      else if (k == key::delete_key && editable_)
        erase_after();
      else if ((k == key::enter || k == key::kp_enter) && !event.echo) {
        const std::string copy = text_;
        text_submitted.emit(copy);
      }
      return;
    }
    case InputEvent::Type::text_input:
      accept_event();
      // Cleared before the insert, so text_changed handlers don't see the composition beside the
      // text it became.
      composition_.clear();
      if (editable_ && !is_disabled()) insert(event.text);
      queue_redraw();
      return;
    case InputEvent::Type::text_editing:
      accept_event();
      if (!editable_ || is_disabled()) return;
      // Each editing event replaces the whole composition; text_ and caret_ stay untouched until
      // text_input commits.
      composition_ = clean(event.text);
      queue_redraw();
      return;
    default:
      return;
  }
}

void LineEdit::on_focus_changed() {
  if (!has_focus()) composition_.clear();
  queue_redraw();
}

void LineEdit::draw(Canvas& canvas) {
  canvas.draw_style_box(get_theme_style("normal"), local_rect());
  if (has_focus()) canvas.draw_style_box(get_theme_style("focus"), local_rect());
  const Rect2 box = text_box();
  const std::string shown = display_text();
  const Vec2 clip_size = box.size;
  if (shown.empty()) {
    scroll_x_ = 0;
    if (!placeholder_.empty()) {
      const auto& layout = placeholder_cache_.get(placeholder_, text_params());
      const Vec2 at{box.position.x, box.position.y + (box.size.y - layout->content_height()) * 0.5f};
      canvas.draw_text(std::make_shared<ClippedText>(layout, Rect2(box.position - at, clip_size)), at,
                       get_theme_color("font_placeholder_color"));
    }
  } else {
    const auto& layout = cache_.get(shown, text_params());
    // Scroll sideways just enough to keep the caret in the box.
    const float cx = caret_x();
    // With a box 100 wide and the caret at 130 the scroll becomes 31, which leaves one unit for
    // the caret. The clamp below then takes back scroll left over after text was deleted.
    if (cx - scroll_x_ > box.size.x - 1) scroll_x_ = cx - box.size.x + 1;
    if (cx < scroll_x_) scroll_x_ = cx;
    scroll_x_ = std::clamp(scroll_x_, 0.0f, std::max(0.0f, layout->content_width() - box.size.x + 1));
    const Vec2 at{box.position.x - scroll_x_,
                  box.position.y + (box.size.y - layout->content_height()) * 0.5f};
    // The clip rect counts from the text's origin, so subtracting that origin makes it cover the
    // box however far the text is scrolled.
    canvas.draw_text(std::make_shared<ClippedText>(layout, Rect2(box.position - at, clip_size)), at,
                     get_theme_color("font_color"));
    if (!composition_.empty()) {
      const size_t from = display_index(caret_);
      const float x0 = layout->caret_rect(from).position.x - scroll_x_;
      const float x1 = layout->caret_rect(from + composition_.size()).position.x - scroll_x_;
      const float y = at.y + layout->content_height() - 2;
      canvas.draw_line({box.position.x + std::max(0.0f, x0), y},
                       {box.position.x + std::min(box.size.x, x1), y}, get_theme_color("font_color"), 1.0f);
    }
  }
  if (has_focus() && editable_) {
    const float x = box.position.x + caret_x() - scroll_x_;
    const float h = static_cast<float>(get_theme_font_size("font_size")) * 1.25f;
    const float y = box.position.y + (box.size.y - h) * 0.5f;
    canvas.draw_line({x + 0.75f, y}, {x + 0.75f, y + h}, get_theme_color("caret_color"), 1.5f);
  }
  const Rect2 clear = clear_button_rect();
  if (clear.size.x > 0) {
    const Vec2 c = clear.center();
    const float r = clear.size.x * 0.28f;
    const Color col = get_theme_color("font_placeholder_color");
    canvas.draw_line(c + Vec2(-r, -r), c + Vec2(r, r), col, 1.5f, true);
    canvas.draw_line(c + Vec2(-r, r), c + Vec2(r, -r), col, 1.5f, true);
  }
}

}  // namespace qv
