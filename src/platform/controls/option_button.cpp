/*
 * Shows one chosen item on a button and, when pressed, opens a separate list control under the
 * node that popup_host returns. The button owns the items and the selection; the list reads them
 * through a ref and reports a choice back through choose(). Opening places the list, adds it to
 * the host, sets the highlight and registers it with Input, and close_popup undoes this. popup_
 * doubles as the open flag, and an index of -1 means no item.
 */
#include "platform/controls/option_button.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/controls/popup_host.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "platform/scene_tree.h"

namespace qv {

namespace {
constexpr float kArrowRoom = 22;
constexpr float kRowPadding = 10;
}  // namespace

// --- PopupList -------------------------------------------------------------------------------------

PopupList::PopupList(OptionButton* owner) : owner_(owner) {
  set_name("OptionPopup");
  set_mouse_filter(MouseFilter::stop);
}

// Font size 16 gives 16 * 1.45 + 10 = 33.2. show_popup, item_at and draw all use this height, so
// the rows drawn are the rows hit.
float PopupList::row_height() const {
  const OptionButton* o = owner_.get();
  return static_cast<float>(o ? o->get_theme_font_size("font_size") : 16) * 1.45f + kRowPadding;
}

void PopupList::set_highlighted(int index) {
  const OptionButton* o = owner_.get();
  if (!o || index < 0 || index >= o->get_item_count() || o->is_item_disabled(index)) index = -1;
  if (index == highlighted_) return;
  highlighted_ = index;
  queue_redraw();
}

void PopupList::move_highlight(int direction) {
  const OptionButton* o = owner_.get();
  if (!o || o->get_item_count() == 0) return;
  const int n = o->get_item_count();
  int i = highlighted_;
  for (int step = 0; step < n; ++step) {
    // With no highlight the walk starts at 0 going down and at n - 1 going up. With items 0 to 2,
    // 1 disabled and 0 highlighted, down passes 1 and lands on 2. If no enabled item lies that
    // way, the highlight stays.
    i = i < 0 ? (direction > 0 ? 0 : n - 1) : i + direction;
    if (i < 0 || i >= n) return;  // the ends do not wrap
    if (!o->is_item_disabled(i)) {
      set_highlighted(i);
      return;
    }
  }
}

int PopupList::item_at(Vec2 local) const {
  const OptionButton* o = owner_.get();
  if (!o || !local_rect().has_point(local)) return -1;
  const float top = get_theme_style("panel").margin(SIDE_TOP);
  // Floor, not a plain cast, because a cast rounds toward zero and would count the margin above
  // the list as row 0: with a margin of 4 and rows of 30, y = 2 must give -1.
  const int i = static_cast<int>(std::floor((local.y - top) / row_height()));
  return i >= 0 && i < o->get_item_count() ? i : -1;
}

void PopupList::gui_input(const InputEvent& event) {
  OptionButton* o = owner_.get();
  if (!o) return;
  switch (event.type) {
    case InputEvent::Type::mouse_motion: {
      accept_event();
      const int i = item_at(event.position);
      if (i >= 0 && !o->is_item_disabled(i)) set_highlighted(i);
      return;
    }
    case InputEvent::Type::mouse_button:
      accept_event();
      if (event.button == MouseButton::left && !event.pressed && !event.canceled) {
        const int i = item_at(event.position);
        if (i >= 0 && !o->is_item_disabled(i)) o->choose(i);
      }
      return;
    case InputEvent::Type::mouse_wheel:
      accept_event();
      return;
    case InputEvent::Type::key:
      // The list is modal for keys: nothing behind it moves the focus while it is open.
      accept_event();
      if (!event.pressed) return;
      if (event.keycode == key::up) move_highlight(-1);
      if (event.keycode == key::down) move_highlight(1);
      // Held arrows go on moving the highlight, but repeats stop here, so a key held down from
      // before can't choose an item or close the list.
      if (event.echo) return;
      if (event.keycode == key::enter || event.keycode == key::kp_enter || event.keycode == key::space) {
        if (highlighted_ >= 0) o->choose(highlighted_);
      } else if (event.keycode == key::escape) {
        o->close_popup(true);
      }
      return;
    case InputEvent::Type::joypad_button:
      if (!event.pressed) return;
      if (event.joy_button == JoyButton::dpad_up) {
        accept_event();
        move_highlight(-1);
      } else if (event.joy_button == JoyButton::dpad_down) {
        accept_event();
        move_highlight(1);
      } else if (event.joy_button == JoyButton::a) {
        accept_event();
        if (highlighted_ >= 0) o->choose(highlighted_);
      }
      return;
    default:
      return;
  }
}

void PopupList::draw(Canvas& canvas) {
  const OptionButton* o = owner_.get();
  if (!o) return;
  const Style panel = get_theme_style("panel");
  canvas.draw_style_box(panel, local_rect());
  const Rect2 content = panel.content_rect(local_rect());
  const float row = row_height();
  texts_.resize(static_cast<size_t>(o->get_item_count()));
  TextParams p;
  p.font_size = static_cast<float>(o->get_theme_font_size("font_size"));
  p.width = std::max(0.0f, content.size.x - 16);
  for (int i = 0; i < o->get_item_count(); ++i) {
    const Rect2 r{{content.position.x, panel.margin(SIDE_TOP) + row * static_cast<float>(i)},
                  {content.size.x, row}};
    Color color = o->get_theme_color("font_color");
    if (o->is_item_disabled(i)) color = o->get_theme_color("font_disabled_color");
    if (i == highlighted_) {
      canvas.draw_style_box(o->get_theme_style("hover"), r);
      color = o->get_theme_color("font_hover_color");
    }
    const auto& layout = texts_[static_cast<size_t>(i)].get(o->get_item_text(i), p);
    const Vec2 at{r.position.x + 8, r.position.y + (row - layout->content_height()) * 0.5f};
    // Text starts 8 in from the row's left edge. The clip rect counts from the text's origin, so
    // it begins at -8 to cover the row's full width.
    canvas.draw_text(std::make_shared<ClippedText>(layout, Rect2({-8, 0}, {r.size.x, row})), at, color);
    if (i == o->get_selected()) {
      // A small mark beside the selected item.
      canvas.draw_circle({r.end().x - 8, r.position.y + row * 0.5f}, 2.5f, color);
    }
  }
}

// --- OptionButton ------------------------------------------------------------------------------------

OptionButton::OptionButton(std::string name) {
  add_node_kind(node_kind::option_button);
  set_name(std::move(name));
  set_text_alignment(HAlign::left);
  pressed.connect(this, "open_popup", [this] { show_popup(); });
}

OptionButton::~OptionButton() {
  // The open list is a child of the host, not of this button, so it has to be freed separately.
  if (PopupList* p = popup_.get()) p->queue_free();
}

void OptionButton::add_item(std::string text, int id) {
  Item item;
  item.text = std::move(text);
  item.id = id < 0 ? static_cast<int>(items_.size()) : id;
  items_.push_back(std::move(item));
  if (PopupList* p = popup_.get()) p->queue_redraw();
  update_minimum_size();
}

void OptionButton::clear() {
  close_popup(false);
  items_.clear();
  selected_ = -1;
  sync_text();
}

// The pointer leads into items_, so add_item or clear can leave it dangling; use it at once and
// don't store it.
const OptionButton::Item* OptionButton::get_item(int index) const {
  return index >= 0 && index < get_item_count() ? &items_[static_cast<size_t>(index)] : nullptr;
}

std::string OptionButton::get_item_text(int index) const {
  const Item* i = get_item(index);
  return i ? i->text : std::string();
}

void OptionButton::set_item_text(int index, std::string text) {
  if (index < 0 || index >= get_item_count()) return;
  items_[static_cast<size_t>(index)].text = std::move(text);
  if (index == selected_) sync_text();
  update_minimum_size();
}

int OptionButton::get_item_id(int index) const {
  const Item* i = get_item(index);
  return i ? i->id : -1;
}

// Ids are not checked for duplicates; the lowest index with the id wins.
int OptionButton::get_item_index(int id) const {
  for (int i = 0; i < get_item_count(); ++i) {
    if (items_[static_cast<size_t>(i)].id == id) return i;
  }
  return -1;
}

bool OptionButton::is_item_disabled(int index) const {
  const Item* i = get_item(index);
  return i ? i->disabled : true;
}

void OptionButton::set_item_disabled(int index, bool disabled) {
  if (index < 0 || index >= get_item_count()) return;
  items_[static_cast<size_t>(index)].disabled = disabled;
  if (PopupList* p = popup_.get()) p->queue_redraw();
}

Value OptionButton::get_item_metadata(int index) const {
  const Item* i = get_item(index);
  return i ? i->metadata : Value();
}

void OptionButton::set_item_metadata(int index, Value metadata) {
  if (index < 0 || index >= get_item_count()) return;
  items_[static_cast<size_t>(index)].metadata = std::move(metadata);
}

void OptionButton::select(int index) {
  // Code may select a disabled item (a stored choice shown as it is); only out of range is refused.
  if (index < 0 || index >= get_item_count()) index = -1;
  if (index == selected_) return;
  selected_ = index;
  sync_text();
}

void OptionButton::sync_text() {
  set_text(selected_ >= 0 ? items_[static_cast<size_t>(selected_)].text : std::string());
  queue_redraw();
}

void OptionButton::show_popup() {
  if (popup_.is_valid() || !is_inside_tree() || items_.empty()) return;
  Node* host = popup_host(*this);
  if (!host) return;
  auto list = std::make_unique<PopupList>(this);
  PopupList* p = list.get();
  // Below the button, as wide as it is on the page; above it when the page ends first.
  const Rect2 r = get_global_rect();
  const Style panel = p->get_theme_style("panel");
  const float h = panel.minimum_size().y + p->row_height() * static_cast<float>(items_.size());
  const Rect2 page = popup_page_rect(*this);
  Vec2 pos{r.position.x, r.end().y + 2};
  // Flips above only if the list fits there. On a page from 0 to 720, a list 100 high under a
  // button from 670 to 700 would end at 802, so it goes to 670 - 100 - 2 = 568. If neither side
  // fits, it stays below.
  if (pos.y + h > page.end().y && r.position.y - h - 2 >= page.position.y) pos.y = r.position.y - h - 2;
  // The inner max matters when the button is wider than the page: std::clamp needs an upper bound
  // that is not below the lower one.
  pos.x = std::clamp(pos.x, page.position.x, std::max(page.position.x, page.end().x - r.size.x));
  p->set_z_as_relative(false);
  p->set_z_index(4000);
  p->set_rect({pos, {std::max(r.size.x, 60.0f), h}});
  host->add_child(std::move(list));
  popup_ = Ref<PopupList>(p);
  // The selection can be -1 or a disabled item, which leaves no highlight; the next line then
  // moves it to the first enabled item.
  p->set_highlighted(selected_);
  if (p->get_highlighted() < 0) p->move_highlight(1);
  if (Input* in = Input::of(get_tree())) {
    // The callback holds a ref instead of a bare this, so it does nothing once the button is gone.
    Ref<OptionButton> self(this);
    in->open_popup(p, [self] {
      if (OptionButton* o = self.get()) o->close_popup(true);
    });
  }
  queue_redraw();
}

void OptionButton::close_popup(bool restore_focus) {
  PopupList* p = popup_.get();
  // Emptied before anything else runs, so a call that comes back in here, such as through the
  // callback given to Input, finds no popup and returns.
  popup_.reset();
  if (!p) return;
  if (Input* in = Input::of(get_tree())) in->close_popup(p);
  // The list may be in the middle of its own gui_input, which calls choose(), so it is hidden at
  // once and queued for freeing, not deleted here.
  p->hide();
  p->queue_free();
  queue_redraw();
  if (restore_focus) grab_focus();
}

void OptionButton::choose(int index) {
  if (index < 0 || index >= get_item_count() || is_item_disabled(index)) return;
  // Closing the popup moves the focus, and code run by that could free the button, so the ref is
  // checked before the signal is emitted.
  Ref<OptionButton> self(this);
  selected_ = -1;  // re-choosing the shown item still counts as a choice
  select(index);
  close_popup(true);
  if (self.is_valid()) item_selected.emit(index);
}

void OptionButton::exit_tree() {
  // Runs before the base class handles the exit, and leaves the focus alone because the button is
  // on its way out.
  close_popup(false);
  Button::exit_tree();
}

Rect2 OptionButton::text_box() const {
  Rect2 box = Button::text_box();
  box.size.x = std::max(0.0f, box.size.x - kArrowRoom);
  return box;
}

Vec2 OptionButton::get_minimum_size() const {
  Vec2 m = Button::get_minimum_size();
  float widest = 0;
  if (!is_clipping_text()) {
    for (const Item& i : items_)
      widest = std::max(widest, text_width_one_line(i.text, get_theme_font_size("font_size")));
  }
  // The arrow's strip is added to whichever width wins: margins of 20 and a widest item of 80 beat
  // a base width of 70, giving 100 + 22 = 122. text_box takes the same 22 off again.
  m.x = std::max(m.x, get_theme_style("normal").minimum_size().x + widest) + kArrowRoom;
  return m;
}

void OptionButton::draw(Canvas& canvas) {
  Button::draw(canvas);
  // The drop-down arrow: a chevron at the right, in the text colour.
  const Rect2 content = get_theme_style(look_style_name()).content_rect(local_rect());
  const Vec2 c{content.end().x - 7, content.position.y + content.size.y * 0.5f};
  // The chevron reaches 5 to either side of a centre 7 in from the right edge, so it ends 12 in,
  // within the 22 kept free of text.
  const Vec2 pts[3] = {c + Vec2(-5, -2.5f), c + Vec2(0, 2.5f), c + Vec2(5, -2.5f)};
  canvas.draw_polyline(pts, look_font_color(), 1.6f, true);
}

}  // namespace qv
