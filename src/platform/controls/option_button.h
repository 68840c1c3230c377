#pragma once
// OptionButton: a button showing the selected one of a list of items; a press opens the list as a
// popup on the top layer.
//
// - Items have a text, a disabled flag, an id and a record of metadata. `select(i)` with an index
//   out of range (or a disabled item) selects nothing (-1). Choosing an item in the popup selects it
//   and emits `item_selected`.
// - The popup is navigated by Up, Down, Enter and Escape, and by the physical D-pad up and down and
//   A (the one place a control acts on joypad events). A click outside closes it; closing gives the
//   focus back to the button.

#include <string>
#include <vector>

#include "core/value.h"
#include "platform/controls/button.h"
#include "platform/ref.h"

namespace qv {

class OptionButton;

// The list an open OptionButton shows.
class PopupList : public Control {
 public:
  explicit PopupList(OptionButton* owner);
  const char* kind_name() const override { return "PopupList"; }

  int get_highlighted() const { return highlighted_; }
  void set_highlighted(int index);
  // Moves the highlight to the next enabled item in a direction (+1 down, -1 up), if any.
  void move_highlight(int direction);
  // The item under a local point, or -1.
  int item_at(Vec2 local) const;
  float row_height() const;

  void gui_input(const InputEvent& event) override;
  void draw(Canvas& canvas) override;

 private:
  Ref<OptionButton> owner_;
  int highlighted_ = -1;
  std::vector<TextCache> texts_;
};

class OptionButton : public Button {
 public:
  explicit OptionButton(std::string name = {});
  ~OptionButton() override;
  const char* kind_name() const override { return "OptionButton"; }

  struct Item {
    std::string text;
    int id = -1;
    bool disabled = false;
    Value metadata;
  };

  // Appends an item; its id is its index when `id` is negative.
  void add_item(std::string text, int id = -1);
  void clear();
  int get_item_count() const { return static_cast<int>(items_.size()); }
  const Item* get_item(int index) const;
  std::string get_item_text(int index) const;
  void set_item_text(int index, std::string text);
  int get_item_id(int index) const;
  int get_item_index(int id) const;
  bool is_item_disabled(int index) const;
  void set_item_disabled(int index, bool disabled);
  Value get_item_metadata(int index) const;
  void set_item_metadata(int index, Value metadata);

  int get_selected() const { return selected_; }
  int get_selected_id() const { return get_item_id(selected_); }
  Value get_selected_metadata() const { return get_item_metadata(selected_); }
  // Selects without emitting; an index out of range selects nothing.
  void select(int index);

  // The popup, while open.
  PopupList* get_popup() const { return popup_.get(); }
  bool is_popup_open() const { return popup_.is_valid(); }
  void show_popup();
  // Closes the popup; the focus returns to the button when `restore_focus`.
  void close_popup(bool restore_focus = true);
  // What the popup does when an item is chosen.
  void choose(int index);

  Signal<int> item_selected;

  Vec2 get_minimum_size() const override;
  void draw(Canvas& canvas) override;
  void exit_tree() override;

 protected:
  Rect2 text_box() const override;

 private:
  void sync_text();

  std::vector<Item> items_;
  int selected_ = -1;
  Ref<PopupList> popup_;
};

template <>
struct NodeKindBits<OptionButton> {
  static constexpr uint32_t value = node_kind::option_button;
};

}  // namespace qv
