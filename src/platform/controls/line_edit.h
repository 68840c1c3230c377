#pragma once
// LineEdit: a one-line text field.
//
// - Text comes only from committed text input (SDL text input, which the input layer runs while a
//   field has focus); an IME composition shows underlined at the caret until it is committed.
// - Left, Right, Home and End move the caret; Backspace and Delete remove one code point, never a
//   byte; Enter emits `text_submitted`. Every change of the text emits `text_changed`.
// - A placeholder shows while the text is empty; a secret field shows "•" per code point; the clear
//   button (when enabled) empties the field.
// - Theme: "normal", "focus" (drawn over it while focused), "font_color", "font_placeholder_color",
//   "caret_color", "font_size".

#include <string>

#include "platform/control.h"
#include "platform/signal.h"
#include "platform/text.h"

namespace qv {

class LineEdit : public Control {
 public:
  LineEdit();
  const char* kind_name() const override { return "LineEdit"; }

  const std::string& get_text() const { return text_; }
  // Sets the text (repaired to valid UTF-8, line breaks dropped); the caret goes to the end. No
  // signal: code that sets the text knows it.
  void set_text(std::string text);
  const std::string& get_placeholder() const { return placeholder_; }
  void set_placeholder(std::string text);
  bool is_secret() const { return secret_; }
  void set_secret(bool secret);
  bool is_clear_button_enabled() const { return clear_button_; }
  void set_clear_button_enabled(bool on);
  bool is_editable() const { return editable_; }
  void set_editable(bool on);
  // At most this many code points (0: no limit).
  int get_max_length() const { return max_length_; }
  void set_max_length(int n);

  // The caret, as a byte offset into the text (always on a code point boundary).
  size_t get_caret() const { return caret_; }
  void set_caret(size_t byte_offset);
  // The caret counted in code points.
  size_t get_caret_column() const;
  const std::string& get_composition() const { return composition_; }

  // The text as shown: the secret mask and the composition included.
  std::string display_text() const;
  // Where the clear button sits (empty when it is not shown).
  Rect2 clear_button_rect() const;

  Rect2 get_ime_rect() const override;
  Vec2 get_minimum_size() const override;
  void gui_input(const InputEvent& event) override;
  void draw(Canvas& canvas) override;

  Signal<const std::string&> text_changed;
  Signal<const std::string&> text_submitted;

 protected:
  void on_focus_changed() override;

 private:
  void insert(std::string_view committed);
  void erase_before();
  void erase_after();
  void changed();
  TextParams text_params() const;
  Rect2 text_box() const;
  // Byte offset in display_text() for a byte offset in the text.
  size_t display_index(size_t text_index) const;
  size_t text_index(size_t display_index) const;
  float caret_x() const;

  std::string text_;
  std::string placeholder_;
  std::string composition_;
  size_t caret_ = 0;
  bool secret_ = false;
  bool clear_button_ = false;
  bool editable_ = true;
  int max_length_ = 0;
  mutable float scroll_x_ = 0;
  mutable TextCache cache_;
  mutable TextCache placeholder_cache_;
};

template <>
struct NodeKindBits<LineEdit> {
  static constexpr uint32_t value = node_kind::line_edit;
};

}  // namespace qv
