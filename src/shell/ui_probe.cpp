/*
 * Finds controls in a node tree and operates them through input events, as a user would. The find
 * functions walk the tree in pre-order and filter by Reach before they test text, tag or type. The
 * acting functions send their events to the tree's Input and do nothing when there is none.
 * press_point joins the two halves: it asks Input which control lies at a point, so that click can
 * aim at a spot where the press arrives.
 */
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

// Not on its way out (a teardown frees the old page only at the end of the frame).
bool live(const Node* n) {
  // The ancestors are checked too, because a node inside a page being freed need not carry the
  // mark itself.
  for (const Node* p = n; p; p = p->get_parent())
    if (p->is_queued_for_deletion()) return false;
  return true;
}

bool within(Control* c, Reach reach) {
  switch (reach) {
    case Reach::any:
      return true;
    case Reach::live:
      return live(c);
    // The strictest level: a page on its way out can still be visible, so being visible is not
    // enough.
    case Reach::shown:
      return c->is_visible_in_tree() && live(c);
  }
  return false;
}

// The label's or button's text, nullptr for other controls.
const std::string* text_of(Control* c) {
  // The pointer leads to the control's own string, so use it before the text changes or the
  // control goes.
  if (auto* l = c->as<Label>()) return &l->get_text();
  if (auto* b = c->as<Button>()) return &b->get_text();
  return nullptr;
}

// A press at the control `hit` reaches `target`: it is the target, or lies inside it with only
// controls that pass the press on between them.
bool press_reaches(Control* hit, Control* target) {
  // Example: a label with the pass filter inside a button reaches the button, while one with the
  // stop filter does not. The target is compared before its filter is read, so its own filter does
  // not matter. No hit at all gives false.
  for (Node* n = hit; n; n = n->get_parent()) {
    if (n == target) return true;
    auto* c = n->as<Control>();
    if (!c || c->get_mouse_filter() != MouseFilter::pass) return false;
  }
  return false;
}

}  // namespace

Control* find_control(Node* root, const std::function<bool(Control*)>& pred, Reach reach, int nth) {
  Control* found = nullptr;
  if (!root || nth < 0) return nullptr;
  int left = nth;
  root->walk_pre_order([&](Node* n) {
    // The walk goes on after a match, so the remaining nodes are passed over here.
    if (found) return;
    auto* c = n->as<Control>();
    if (!c || !within(c, reach) || !pred(c)) return;
    // With nth = 1 the first match lowers the count to 0 and the second is taken. Only controls
    // that pass both tests are counted.
    if (left-- == 0) found = c;
  });
  return found;
}

std::vector<Control*> find_controls(Node* root, const std::function<bool(Control*)>& pred, Reach reach) {
  std::vector<Control*> out;
  if (!root) return out;
  root->walk_pre_order([&](Node* n) {
    auto* c = n->as<Control>();
    if (c && within(c, reach) && pred(c)) out.push_back(c);
  });
  return out;
}

Control* find_text(Node* root, std::string_view needle, Reach reach) {
  return find_control(
      root,
      [&](Control* c) {
        // An empty needle matches the first label or button within reach.
        const std::string* text = text_of(c);
        return text && text->find(needle) != std::string::npos;
      },
      reach);
}

Control* find_exact_text(Node* root, std::string_view text, Reach reach) {
  return find_control(
      root,
      [&](Control* c) {
        const std::string* own = text_of(c);
        return own && *own == text;
      },
      reach);
}

Node* find_tag(Node* root, std::string_view tag, Reach reach) {
  Node* found = nullptr;
  if (!root) return nullptr;
  root->walk_pre_order([&](Node* n) {
    if (found || !n->has_meta(tag)) return;
    auto* c = n->as<Control>();
    // A tag may sit on a node that is not a control; such a node is found only with Reach::any.
    if (reach != Reach::any && (!c || !within(c, reach))) return;
    found = n;
  });
  return found;
}

Control* find_button(Node* root, std::string_view text, int nth) {
  return find_control(
      root,
      [&](Control* c) {
        auto* b = c->as<Button>();
        // Disabled buttons are passed over and do not count towards nth.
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

// Tries the centre first and then the grid, for a control whose middle is covered by another one.
// Points are taken in the control's own space and carried to the page by its global transform. An
// empty result means that no tried point reaches it.
std::optional<Vec2> press_point(SceneTree& tree, Control* c) {
  Input* input = Input::of(&tree);
  if (!input || !c) return std::nullopt;
  const Transform2D to_page = c->get_global_transform();
  const Vec2 size = c->get_size();
  auto lands = [&](Vec2 local) -> std::optional<Vec2> {
    const Vec2 at = to_page.xform(local);
    if (press_reaches(input->control_at(at), c)) return at;
    return std::nullopt;
  };
  if (auto at = lands(size * 0.5f)) return at;
  // A 9 x 9 grid inside the edges, row by row from the top.
  constexpr int kSteps = 9;
  for (int y = 0; y < kSteps; ++y) {
    for (int x = 0; x < kSteps; ++x) {
      // The half step puts each point in the middle of its cell: a control of 90 x 45 is tried
      // from (5, 2.5) to (85, 42.5).
      const Vec2 local((static_cast<float>(x) + 0.5f) * size.x / kSteps,
                       (static_cast<float>(y) + 0.5f) * size.y / kSteps);
      if (auto at = lands(local)) return at;
    }
  }
  return std::nullopt;
}

void click(SceneTree& tree, Control* c) {
  Input* input = Input::of(&tree);
  if (!input || !c) return;
  // When no point reaches the control, the click still goes to its centre, and whatever lies on
  // top there receives it.
  const Vec2 at = press_point(tree, c).value_or(c->get_global_transform().xform(c->get_size() * 0.5f));
  // The point is worked out before the press, so the release needs nothing from the control, which
  // the press may have moved or freed.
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
  // End puts the caret behind the text, so each backspace removes the character before it. The
  // length is in code points and read once before the loop: "墨城" takes 2 presses, not 6. An empty
  // new text just clears the field.
  for (size_t n = utf8_length(field->get_text()); n > 0; --n) key(tree, key::backspace);
  if (!text.empty()) type_text(tree, text);
}

}  // namespace qv::ui_probe
