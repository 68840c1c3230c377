#include "shell/ui_probe.h"

#include "core/utf8.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/line_edit.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "platform/scene_tree.h"

namespace qv::ui_probe {

namespace {

// Visible and not on its way out (a teardown frees the old page only at the end of the frame).
bool shown(Control* c) {
  if (!c->is_visible_in_tree()) return false;
  for (Node* p = c; p; p = p->get_parent())
    if (p->is_queued_for_deletion()) return false;
  return true;
}

bool text_contains(Control* c, std::string_view needle) {
  if (auto* l = c->as<Label>()) return l->get_text().find(needle) != std::string::npos;
  if (auto* b = c->as<Button>()) return b->get_text().find(needle) != std::string::npos;
  return false;
}

}  // namespace

Control* find_control(Node* root, const std::function<bool(Control*)>& pred, Reach reach, int nth) {
  Control* found = nullptr;
  if (!root || nth < 0) return nullptr;
  int left = nth;
  root->walk_pre_order([&](Node* n) {
    if (found) return;
    auto* c = n->as<Control>();
    if (!c || (reach == Reach::shown && !shown(c)) || !pred(c)) return;
    if (left-- == 0) found = c;
  });
  return found;
}

Control* find_text(Node* root, std::string_view needle, Reach reach) {
  return find_control(
      root, [&](Control* c) { return text_contains(c, needle); }, reach);
}

Node* find_tag(Node* root, std::string_view tag, Reach reach) {
  Node* found = nullptr;
  if (!root) return nullptr;
  root->walk_pre_order([&](Node* n) {
    if (found || !n->has_meta(tag)) return;
    auto* c = n->as<Control>();
    if (reach == Reach::shown && (!c || !shown(c))) return;
    found = n;
  });
  return found;
}

Control* find_button(Node* root, std::string_view text, int nth) {
  return find_control(
      root,
      [&](Control* c) {
        auto* b = c->as<Button>();
        return b && !b->is_disabled() && b->get_text() == text;
      },
      Reach::shown, nth);
}

LineEdit* find_field(Node* root, std::string_view placeholder, int nth) {
  Control* c = find_control(
      root,
      [&](Control* c) {
        auto* f = c->as<LineEdit>();
        return f && f->is_editable() && f->get_placeholder() == placeholder;
      },
      Reach::shown, nth);
  return c ? c->as<LineEdit>() : nullptr;
}

void click(SceneTree& tree, Control* c) {
  Input* input = Input::of(&tree);
  if (!input || !c) return;
  const Vec2 at = c->get_global_transform().xform(c->get_size() * 0.5f);
  input->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, at));
  input->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, at));
}

void key(SceneTree& tree, int32_t keycode) {
  Input* input = Input::of(&tree);
  if (!input) return;
  input->dispatch(InputEvent::make_key(keycode, true));
  input->dispatch(InputEvent::make_key(keycode, false));
}

void type_text(SceneTree& tree, std::string text) {
  if (Input* input = Input::of(&tree)) input->dispatch(InputEvent::make_text(std::move(text)));
}

void replace_text(SceneTree& tree, LineEdit* field, const std::string& text) {
  if (!field) return;
  click(tree, field);
  key(tree, key::end);
  for (size_t n = utf8_length(field->get_text()); n > 0; --n) key(tree, key::backspace);
  if (!text.empty()) type_text(tree, text);
}

}  // namespace qv::ui_probe
