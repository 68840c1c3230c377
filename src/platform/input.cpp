/*
 * Turns SDL events into events in page units and routes them, first through ordered handlers and
 * then to the controls of one scene tree. handle_sdl_event() translates and calls dispatch(); what
 * no handler consumes goes on to pointer, key, text or joypad delivery. Press, hover, drag, popup
 * and tooltip state is shared between these steps, and process_frame() rechecks much of it for
 * changes that came without an event. Callbacks can destroy controls or the Input itself, so many
 * steps hold a Ref to the control and a weak pointer to alive_, and test them after calling out.
 */
#include "platform/input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/log.h"
#include "platform/canvas_layer.h"
#include "platform/joypad.h"
#include "platform/render.h"
#include "platform/scene_tree.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace qv {

// translate() passes SDL's numbers on by plain casts, without a lookup table. A value that drifts
// from SDL's must therefore fail the build here.
static_assert(key::backspace == SDLK_BACKSPACE && key::tab == SDLK_TAB && key::enter == SDLK_RETURN &&
              key::escape == SDLK_ESCAPE && key::space == SDLK_SPACE && key::delete_key == SDLK_DELETE);
static_assert(key::home == SDLK_HOME && key::end == SDLK_END && key::right == SDLK_RIGHT &&
              key::left == SDLK_LEFT && key::down == SDLK_DOWN && key::up == SDLK_UP &&
              key::kp_enter == SDLK_KP_ENTER);
static_assert(static_cast<int>(JoyButton::dpad_right) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT &&
              static_cast<int>(JoyButton::left_shoulder) == SDL_CONTROLLER_BUTTON_LEFTSHOULDER &&
              static_cast<int>(JoyAxis::trigger_right) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
static_assert(static_cast<int>(CursorShape::move) == 8, "apply_cursor() maps nine shapes");
// The button state of a motion event is taken over as a whole, so the bits must match SDL's masks.
static_assert(mouse_button_bit(MouseButton::left) == SDL_BUTTON_LMASK &&
              mouse_button_bit(MouseButton::right) == SDL_BUTTON_RMASK &&
              mouse_button_bit(MouseButton::x2) == SDL_BUTTON_X2MASK);

// --- Helpers ---------------------------------------------------------------------------------------

namespace {

// Looks at the direct parent only. A chain of controls therefore ends at the first parent that is
// not a Control, such as a plain node or a canvas layer.
Control* parent_control_of(const Node* n) {
  Node* p = n ? n->get_parent() : nullptr;
  return p ? p->as<Control>() : nullptr;
}

// SDL's KMOD masks cover the left and right key together, so either one sets the flag.
uint32_t modifiers_of(Uint16 mod) {
  uint32_t m = MOD_NONE;
  if (mod & KMOD_SHIFT) m |= MOD_SHIFT;
  if (mod & KMOD_CTRL) m |= MOD_CTRL;
  if (mod & KMOD_ALT) m |= MOD_ALT;
  if (mod & KMOD_GUI) m |= MOD_META;
  return m;
}

// Without the video subsystem, cursor and text input calls are skipped while the rest of the input
// logic runs as usual.
bool video_ready() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// Shows `shape` as the system cursor (with a window only; cursors are made once and kept).
void apply_cursor(CursorShape shape) {
  // -1 equals no shape, so the first call gets past the comparison and sets a cursor.
  static int shown = -1;
  static std::array<SDL_Cursor*, 9> cursors{};
  const int i = static_cast<int>(shape);
  if (!video_ready() || i == shown || i < 0 || i >= static_cast<int>(cursors.size())) return;
  static constexpr std::array<SDL_SystemCursor, 9> kinds = {
      SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_IBEAM, SDL_SYSTEM_CURSOR_HAND,
      SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_WAIT,  SDL_SYSTEM_CURSOR_SIZEALL,
      SDL_SYSTEM_CURSOR_HAND,      SDL_SYSTEM_CURSOR_NO,    SDL_SYSTEM_CURSOR_SIZEALL};
  if (!cursors[i]) cursors[i] = SDL_CreateSystemCursor(kinds[i]);
  // When SDL cannot make the cursor, `shown` keeps its old value and the next call tries again.
  if (cursors[i]) {
    SDL_SetCursor(cursors[i]);
    shown = i;
  }
}

// From a control's own coordinates to page units: its canvas layer's transform, then its own chain.
Transform2D page_transform(const Control* c) {
  // The nearest canvas layer above the control decides. A control with no layer above it is
  // already in page units through its global transform.
  for (const Node* n = c->get_parent(); n; n = n->get_parent()) {
    if (const auto* layer = n->as<CanvasLayer>()) return layer->get_transform() * c->get_global_transform();
  }
  return c->get_global_transform();
}

Vec2 to_local(const Control* c, Vec2 page_point) {
  return page_transform(c).affine_inverse().xform(page_point);
}

// The position goes through the full inverse, the movement through its basis only, since a
// distance has no origin. For a control at x = 100 with scale 2, position 140 becomes 20 and a
// movement of 10 becomes 5.
InputEvent localised(const InputEvent& event, const Control* c) {
  if (!event.is_pointer()) return event;
  InputEvent local = event;
  const Transform2D inv = page_transform(c).affine_inverse();
  local.position = inv.xform(event.position);
  local.relative = inv.basis_xform(event.relative);
  return local;
}

// Owns every Input. The unique_ptr keeps each object at a fixed address while the vector grows or
// shrinks, so pointers returned by of() hold until their tree is gone.
struct Registry {
  std::vector<std::unique_ptr<Input>> inputs;
};
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

// --- Mapping -----------------------------------------------------------------------------------------

Vec2 PointerMapping::window_to_page(Vec2 window_point) const {
  // Points become canvas pixels first, then page units. With 2 pixels per point and a canvas scale
  // of 4, window x = 100 is pixel 200 and page x = 50.
  return canvas_transform.affine_inverse().xform(window_point * pixels_per_point);
}

Vec2 PointerMapping::page_to_window(Vec2 page_point) const {
  const Vec2 px = canvas_transform.xform(page_point);
  // A zero scale would divide by zero, so that axis keeps its pixel value.
  return {pixels_per_point.x != 0 ? px.x / pixels_per_point.x : px.x,
          pixels_per_point.y != 0 ? px.y / pixels_per_point.y : px.y};
}

// --- Lifetime ----------------------------------------------------------------------------------------

Input::Input(SceneTree* tree) : tree_(tree), root_(handle_of(tree->root())) {
  // Until the engine hands over its mapping, follow the (possibly virtual) window.
  const Window& w = Window::get();
  mapping_.canvas_transform = w.get_canvas_transform();
  mapping_.pixels_per_point = w.pixels_per_point();
}

Input::~Input() {
  *alive_ = false;
  // tree_ cannot show whether the tree still exists, but the root's handle can. If it no longer
  // resolves, the timer and the hover connections are left alone.
  const bool tree_alive = node_registry::resolve(root_) != nullptr;
  if (tree_alive) {
    if (tooltip_timer_) tooltip_timer_->cancel();
    for (Hovered& h : hovered_) unwatch(h);
  }
}

Input* Input::of(SceneTree* tree) {
  if (!tree || !tree->root()) return nullptr;
  auto& list = registry().inputs;
  // A tree that is gone leaves its input behind; drop those (their nodes are gone too).
  std::erase_if(
      list, [](const std::unique_ptr<Input>& in) { return node_registry::resolve(in->root_) == nullptr; });
  for (auto& in : list) {
    // Both the tree and its root must match, because a new tree can be allocated at the address of
    // an old one.
    if (in->tree_ == tree && node_registry::resolve(in->root_) == tree->root()) return in.get();
  }
  list.push_back(std::unique_ptr<Input>(new Input(tree)));
  return list.back().get();
}

Input* Input::current() {
  return of(SceneTree::current());
}

// --- SDL translation ---------------------------------------------------------------------------------

std::optional<InputEvent> Input::translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return InputEvent::make_key(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0,
                                  modifiers_of(e.key.keysym.mod));
    case SDL_MOUSEMOTION: {
      // Touch arrives as SDL's synthesised mouse (which == SDL_TOUCH_MOUSEID), kept like any mouse.
      const Vec2 pos =
          mapping_.window_to_page(Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      // Movement is scaled to pixels and then divided by the canvas scale, with no offset: at 2
      // pixels per point and scale 4, 10 points are 20 pixels and 5 page units.
      const Vec2 rel_px = Vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)) *
                          mapping_.pixels_per_point;
      InputEvent ev = InputEvent::make_mouse_motion(
          pos, mapping_.canvas_transform.affine_inverse().basis_xform(rel_px), e.motion.state);
      // SDL's mouse events carry no modifier keys, so the current keyboard state is asked instead.
      ev.modifiers = modifiers_of(static_cast<Uint16>(SDL_GetModState()));
      return ev;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const Vec2 pos =
          mapping_.window_to_page(Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      InputEvent ev = InputEvent::make_mouse_button(static_cast<MouseButton>(e.button.button), down, pos);
      // A third click in a row also counts as a double click; a release never does.
      ev.double_click = down && e.button.clicks >= 2;
      ev.modifiers = modifiers_of(static_cast<Uint16>(SDL_GetModState()));
      return ev;
    }
    case SDL_MOUSEWHEEL: {
      Vec2 w(e.wheel.preciseX, e.wheel.preciseY);
      // Falls back to whole steps when SDL gives no precise amount.
      if (w.x == 0 && w.y == 0) w = Vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y));
      // SDL marks reversed scrolling as flipped; negating it gives one sign convention for both
      // settings.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) w = -w;
      const Vec2 pos = mapping_.window_to_page(
          Vec2(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)));
      InputEvent ev = InputEvent::make_wheel(w, pos);
      ev.modifiers = modifiers_of(static_cast<Uint16>(SDL_GetModState()));
      return ev;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (!Joypads::get().is_connected(e.cbutton.which)) return std::nullopt;
      return InputEvent::make_joy_button(e.cbutton.which, static_cast<JoyButton>(e.cbutton.button),
                                         e.type == SDL_CONTROLLERBUTTONDOWN);
    case SDL_CONTROLLERAXISMOTION: {
      if (!Joypads::get().is_connected(e.caxis.which)) return std::nullopt;
      // SDL's axes already point y down; -32768 would overshoot -1, so the value is clamped.
      const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      return InputEvent::make_joy_axis(e.caxis.which, static_cast<JoyAxis>(e.caxis.axis), v);
    }
    case SDL_TEXTINPUT: {
      // Committed IME text must be valid UTF-8 before it reaches a text field.
      std::string text = repair_utf8(std::string_view(e.text.text, strnlen(e.text.text, sizeof e.text.text)));
      // Nothing was left after the repair, so there is nothing to insert.
      if (text.empty()) return std::nullopt;
      return InputEvent::make_text(std::move(text));
    }
    case SDL_TEXTEDITING:
      // Unlike committed text, an empty composition still makes an event, so a text field can
      // learn that its preview is gone.
      return InputEvent::make_composition(
          repair_utf8(std::string_view(e.edit.text, strnlen(e.edit.text, sizeof e.edit.text))), e.edit.start,
          e.edit.length);
    case SDL_QUIT:
      return InputEvent::make_window(InputEvent::Type::window_close);
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          return InputEvent::make_window(InputEvent::Type::window_close);
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          InputEvent ev = InputEvent::make_window(InputEvent::Type::window_resized);
          // Window sizes stay in the units SDL reports; they are not mapped to page units.
          ev.size = Vec2(static_cast<float>(e.window.data1), static_cast<float>(e.window.data2));
          return ev;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          return InputEvent::make_window(InputEvent::Type::window_focus_in);
        case SDL_WINDOWEVENT_FOCUS_LOST:
          return InputEvent::make_window(InputEvent::Type::window_focus_out);
        case SDL_WINDOWEVENT_LEAVE:
          return InputEvent::make_window(InputEvent::Type::mouse_left);
        default:
          return std::nullopt;
      }
    default:
      // Finger events (touch comes as the synthesised mouse), raw joystick events and the rest.
      return std::nullopt;
  }
}

void Input::handle_sdl_event(const SDL_Event& event) {
  // Joypads sees each event first and may keep it, in which case neither handlers nor controls get
  // it.
  if (Joypads::get().handle_sdl_event(event)) return;
  if (auto ev = translate(event)) dispatch(*ev);
}

// --- The chain ---------------------------------------------------------------------------------------

InputHandlerId Input::add_handler(int order, InputHandler handler, const Node* owner) {
  // An empty function is not registered and gets id 0.
  if (!handler) return 0;
  const InputHandlerId id = next_handler_++;
  // The last field tells a handler that never had an owner from one whose owner is gone. Neither
  // handle resolves, but only the second may be dropped.
  Handler h{id, order, std::move(handler), handle_of(owner), owner != nullptr};
  // Stable: after every handler of the same order.
  auto it = std::upper_bound(handlers_.begin(), handlers_.end(), order,
                             [](int o, const Handler& x) { return o < x.order; });
  // With orders 0, 10, 10 and 20 in the list, a new 10 lands just before the 20.
  handlers_.insert(it, std::move(h));
  return id;
}

void Input::remove_handler(InputHandlerId id) {
  std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

bool Input::dispatch(const InputEvent& event) {
  std::weak_ptr<bool> alive = alive_;
  // State the controls rely on follows every event, whoever consumes it.
  if (event.is_pointer()) pointer_ = event.position;
  // Focus loss and a leaving pointer reset press and hover state before any handler can consume
  // the event.
  if (event.type == InputEvent::Type::window_focus_out || event.type == InputEvent::Type::mouse_left)
    dispatch_window(event);

  std::erase_if(handlers_, [](const Handler& h) { return h.has_owner && !node_registry::resolve(h.owner); });
  // A snapshot: handlers may add or remove handlers.
  std::vector<std::pair<InputHandlerId, InputHandler>> chain;
  chain.reserve(handlers_.size());
  for (const Handler& h : handlers_) chain.emplace_back(h.id, h.fn);
  for (auto& [hid, fn] : chain) {
    const InputHandlerId id = hid;
    // The snapshot can be out of date: a handler that an earlier one removed, or whose owner died
    // during this event, must not run. Handlers added during the event wait for the next one.
    auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const Handler& h) { return h.id == id; });
    if (it == handlers_.end() || (it->has_owner && !node_registry::resolve(it->owner))) continue;
    if (fn(event)) {
      // The handler destroyed this Input, so no member may be touched; the event counts as
      // handled.
      if (alive.expired()) return true;
      // A release the controls never see must still end the press (or the drag) it belongs to.
      if (event.type == InputEvent::Type::mouse_button && !event.pressed) {
        buttons_held_ &= ~mouse_button_bit(event.button);
        // The drag ends as unsuccessful, because no control was offered the data.
        if (dragging_ && event.button == MouseButton::left) end_drag(false);
        if (buttons_held_ == 0) cancel_press();
      }
      return true;
    }
    if (alive.expired()) return true;
  }
  return dispatch_to_controls(event);
}

bool Input::dispatch_to_controls(const InputEvent& event) {
  // The focused control may have been hidden or disabled since the last event, and must not
  // receive this one.
  drop_invalid_focus();
  bool handled = false;
  switch (event.type) {
    case InputEvent::Type::mouse_button:
    case InputEvent::Type::mouse_motion:
    case InputEvent::Type::mouse_wheel:
      handled = dispatch_pointer(event);
      break;
    case InputEvent::Type::key:
      handled = dispatch_key(event);
      break;
    case InputEvent::Type::text_input:
    case InputEvent::Type::text_editing:
      handled = dispatch_text(event);
      break;
    case InputEvent::Type::joypad_button:
    case InputEvent::Type::joypad_axis:
      handled = dispatch_joypad(event);
      break;
    default:
      break;
  }
  // Delivery can move the focus to or away from a line edit, so SDL's text input is brought in
  // line at once.
  sync_text_input();
  return handled;
}

void Input::process_frame() {
  drop_invalid_hover();
  drop_invalid_focus();
  // Popups that were freed or taken out of the tree without close_popup() are dropped here.
  std::erase_if(popups_,
                [](const PopupEntry& p) { return !p.popup.is_valid() || !p.popup->is_inside_tree(); });
  if (tooltip_visible_) {
    Control* src = tooltip_source_.get();
    // The text is asked for again each frame at the place where the tooltip appeared, so it can
    // change while shown. A hidden or freed source gives an empty text, which closes the tooltip.
    const std::string text =
        src && src->is_visible_in_tree() ? src->get_tooltip(to_local(src, tooltip_anchor_)) : std::string();
    if (text.empty()) {
      hide_tooltip();
    } else if (text != tooltip_text_) {
      tooltip_text_ = text;
      tooltip_changed.emit();
    }
  }
  sync_text_input();
  // Events only set cursor_shape_; the system cursor follows once a frame, however often the shape
  // changed in between.
  apply_cursor(cursor_shape_);
}

// --- Delivery ----------------------------------------------------------------------------------------

bool Input::deliver_one(Control* control, const InputEvent& event) {
  if (!control) return false;
  // Clears an acceptance left over from an earlier event, so the value returned below speaks for
  // this event alone.
  control->take_event_accepted();
  control->gui_input(localised(event, control));
  return control->take_event_accepted();
}

// Offers the event to the target and then to its parents until one accepts it or a stop control
// ends the climb. Controls with the ignore filter are passed over. A null target returns false.
bool Input::deliver(Control* target, const InputEvent& event) {
  std::weak_ptr<bool> alive = alive_;
  // The wheel rises past stop controls until one takes it, so a scroll container scrolls under
  // its buttons.
  const bool wheel = event.is_mouse_wheel();
  bool stopped = false;
  Ref<Control> c(target);
  while (Control* ctl = c.get()) {
    const MouseFilter filter = ctl->get_mouse_filter();
    // Looked up before delivery, because the control's handler may detach or free it.
    Ref<Control> parent(parent_control_of(ctl));
    if (filter != MouseFilter::ignore) {
      if (deliver_one(ctl, event)) return true;
      // If the control or this Input died while handling the event, the climb ends and the event
      // counts as handled.
      if (alive.expired() || !c.is_valid()) return true;
      if (filter == MouseFilter::stop) {
        if (!wheel) return true;
        stopped = true;
      }
    }
    // A control that left the tree during delivery ends the climb, so its former parent does not
    // get an event meant for a place that is gone.
    if (!ctl->is_inside_tree()) return true;
    c = parent;
  }
  // True for a wheel event that rose past a stop control without a taker: it was over something
  // solid, so it still counts as handled.
  return stopped;
}

// --- Hit testing -------------------------------------------------------------------------------------

std::vector<Control*> Input::draw_order() const {
  std::vector<Control*> order = controls_in_draw_order(*tree_);
  // An open popup lies above everything, wherever its opener put it.
  if (!popups_.empty()) {
    // Moves open popups and their descendants to the end, which is the top. The partition is
    // stable, so the order within both halves stays, and two popups keep their draw order
    // whichever opened first.
    std::stable_partition(order.begin(), order.end(), [this](Control* c) {
      for (const PopupEntry& p : popups_) {
        const Control* pc = p.popup.get();
        if (pc && (pc == c || pc->is_ancestor_of(c))) return false;
      }
      return true;
    });
  }
  return order;
}

bool Input::hit(Control* c, Vec2 page_point) const {
  if (!c->is_visible_in_tree()) return false;
  // A page already torn down stays in the tree until the end of the frame; it takes no more presses.
  for (const Node* n = c; n; n = n->get_parent()) {
    if (n->is_queued_for_deletion()) return false;
  }
  if (!c->has_point(to_local(c, page_point))) return false;
  // A part cut off by a clipping ancestor cannot be hit. Each ancestor is tested in its own
  // coordinates, so rotated and scaled ones clip along their real edges.
  for (Control* a = parent_control_of(c); a; a = parent_control_of(a)) {
    if (a->is_clipping_contents() && !a->local_rect().has_point(to_local(a, page_point))) return false;
  }
  return true;
}

// Walks from the top of the draw order down. Controls with the ignore filter are skipped, so the
// one behind them can be hit.
Control* Input::control_at(Vec2 page_point) const {
  const std::vector<Control*> order = draw_order();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Control* c = *it;
    if (c->get_mouse_filter() == MouseFilter::ignore) continue;
    if (hit(c, page_point)) return c;
  }
  return nullptr;
}

// --- Hover -------------------------------------------------------------------------------------------

std::vector<Control*> Input::hovered_controls() const {
  std::vector<Control*> out;
  for (const Hovered& h : hovered_) {
    if (Control* c = h.control.get()) out.push_back(c);
  }
  return out;
}

// The list is deepest first, so the front entry is the control nearest to the pointer's target.
Control* Input::hovered_control() const {
  return hovered_.empty() ? nullptr : hovered_.front().control.get();
}

void Input::unwatch(Hovered& h) {
  if (Control* c = h.control.get()) {
    c->tree_exiting.disconnect(h.exit_conn);
    c->visibility_changed.disconnect(h.hide_conn);
  }
  h.exit_conn = h.hide_conn = 0;
}

// Hover covers the target and the parents its events can reach: ignore controls are left out, and
// a stop control is the last one in. A pass label in a stop panel gives [label, panel], and
// nothing above the panel.
void Input::update_hover(Control* target) {
  std::vector<Control*> chain;
  for (Control* c = target; c; c = parent_control_of(c)) {
    const MouseFilter f = c->get_mouse_filter();
    if (f != MouseFilter::ignore) chain.push_back(c);
    if (f == MouseFilter::stop) break;
  }
  const Control* old_target = hovered_control();
  set_hover_chain(std::move(chain));
  // Read again because enter and exit notices may have changed the list.
  Control* now = hovered_control();
  refresh_cursor();
  if (now != old_target) hide_tooltip();
  // Runs on every motion while no tooltip is shown, so the delay counts from the moment the
  // pointer comes to rest.
  if (!tooltip_visible_) restart_tooltip_timer();
}

// Replaces the hover list and notifies only the controls that differ. Going from [label, panel] to
// [button, panel] sends an exit to the label and an enter to the button, and the panel hears
// nothing. The new list is in place before the first notice, so a callback that asks for the
// hovered controls sees the final state.
void Input::set_hover_chain(std::vector<Control*> chain) {
  std::weak_ptr<bool> alive = alive_;
  auto contains = [](const std::vector<Control*>& v, const Control* c) {
    return std::find(v.begin(), v.end(), c) != v.end();
  };
  std::vector<Hovered> old = std::move(hovered_);
  hovered_.clear();
  std::vector<Ref<Control>> exits;
  for (Hovered& h : old) {
    Control* c = h.control.get();
    if (c && contains(chain, c)) continue;
    unwatch(h);
    if (c) exits.emplace_back(c);
  }
  std::vector<Ref<Control>> enters;
  for (Control* c : chain) {
    auto it = std::find_if(old.begin(), old.end(), [c](const Hovered& h) { return h.control.get() == c; });
    Hovered h;
    h.control = c;
    // A control that stays hovered keeps its signal connections; connecting again would make its
    // callbacks run twice.
    if (it != old.end()) {
      h.exit_conn = it->exit_conn;
      h.hide_conn = it->hide_conn;
    } else {
      // The raw pointer is usable in the callback because the control itself emits tree_exiting
      // and so still exists.
      Control* raw = c;
      h.exit_conn = c->tree_exiting.connect([this, alive, raw] {
        if (!alive.expired()) forget_hovered(raw);
      });
      h.hide_conn = c->visibility_changed.connect([this, alive] {
        if (!alive.expired()) drop_invalid_hover();
      });
      enters.emplace_back(c);
    }
    hovered_.push_back(std::move(h));
  }
  // Exits deepest first (the old list is deepest first), then enters outermost first.
  for (auto& r : exits) {
    if (Control* c = r.get()) c->notify_hover(false);
    // A notice may have destroyed this Input; the Refs are local, so returning is all that is left
    // to do.
    if (alive.expired()) return;
  }
  for (auto it = enters.rbegin(); it != enters.rend(); ++it) {
    if (Control* c = it->get()) c->notify_hover(true);
    if (alive.expired()) return;
  }
}

// Handles a control that leaves the tree. It is disconnected, erased and cleared from the tooltip
// before it hears of the exit, so its callback finds no trace of itself. A control not in the list
// is ignored.
void Input::forget_hovered(Control* c) {
  auto it =
      std::find_if(hovered_.begin(), hovered_.end(), [c](const Hovered& h) { return h.control.get() == c; });
  if (it == hovered_.end()) return;
  unwatch(*it);
  hovered_.erase(it);
  if (tooltip_source_.get() == c) hide_tooltip();
  if (hovered_.empty() && !dragging_) cursor_shape_ = CursorShape::arrow;
  c->notify_hover(false);
}

void Input::drop_invalid_hover() {
  // A freed control is entered as null. That entry is enough to make the list non-empty and start
  // the rebuild below.
  std::vector<Control*> stale;
  for (const Hovered& h : hovered_) {
    Control* c = h.control.get();
    if (!c || !c->is_inside_tree() || !c->is_visible_in_tree() ||
        c->get_mouse_filter() == MouseFilter::ignore)
      stale.push_back(c);
  }
  if (stale.empty()) return;
  std::vector<Control*> keep;
  for (const Hovered& h : hovered_) {
    Control* c = h.control.get();
    if (c && std::find(stale.begin(), stale.end(), c) == stale.end()) keep.push_back(c);
  }
  std::erase_if(hovered_, [](const Hovered& h) { return !h.control.is_valid(); });
  set_hover_chain(std::move(keep));
  if (!tooltip_source_.is_valid() ||
      std::find(stale.begin(), stale.end(), tooltip_source_.get()) != stale.end())
    hide_tooltip();
  // During a drag the shape depends on the drop target, which may just have vanished, so it is
  // worked out again. Otherwise only an empty hover list resets it.
  if (dragging_)
    refresh_cursor();
  else if (hovered_.empty())
    cursor_shape_ = CursorShape::arrow;
}

void Input::clear_hover() {
  set_hover_chain({});
  refresh_cursor();
}

// --- Tooltips ----------------------------------------------------------------------------------------

void Input::restart_tooltip_timer() {
  // At most one timer is pending; the old one is cancelled before a new one starts.
  if (tooltip_timer_) {
    tooltip_timer_->cancel();
    tooltip_timer_.reset();
  }
  if (hovered_.empty()) return;
  TimerOptions opt;
  opt.kind = TimeKind::real;
  opt.process_always = true;
  tooltip_timer_ = tree_->create_timer(TOOLTIP_DELAY, opt);
  // The timer is made by the tree and could fire after this Input is gone, so its callback checks
  // before using `this`.
  std::weak_ptr<bool> alive = alive_;
  tooltip_timer_->timeout.connect([this, alive] {
    if (!alive.expired()) show_tooltip();
  });
}

void Input::show_tooltip() {
  // The timer has fired; dropping it first keeps hide_tooltip() from cancelling a finished one.
  tooltip_timer_.reset();
  std::string text;
  Control* source = nullptr;
  // The lookup rises from the hover target through controls that let events pass.
  for (Control* c = hovered_control(); c; c = parent_control_of(c)) {
    text = c->get_tooltip(to_local(c, pointer_));
    if (!text.empty()) {
      source = c;
      break;
    }
    if (c->get_mouse_filter() == MouseFilter::stop) break;
  }
  // No control in the chain had a text, so nothing is shown and no change is announced.
  if (!source) return;
  tooltip_source_ = source;
  tooltip_text_ = std::move(text);
  // The tooltip stays at this point while the pointer moves on over the same control.
  tooltip_anchor_ = pointer_;
  tooltip_visible_ = true;
  tooltip_changed.emit();
}

// Also cancels a tooltip that is still waiting to appear, so a press stops it before it shows. The
// signal is sent only when one was visible, and after the state is cleared.
void Input::hide_tooltip() {
  if (tooltip_timer_) {
    tooltip_timer_->cancel();
    tooltip_timer_.reset();
  }
  if (!tooltip_visible_) return;
  tooltip_visible_ = false;
  tooltip_text_.clear();
  tooltip_source_.reset();
  tooltip_changed.emit();
}

// For a visible area of 320 x 180, an anchor at (300, 170) and a size of 60 x 20, the start is
// (310, 180). The right edge 370 is too far, so x = 320 - 60 = 260; the bottom 200 is too low, so
// y = 170 - 10 - 20 = 140.
Vec2 Input::tooltip_position(Vec2 size, const Rect2& visible) const {
  Vec2 p = tooltip_anchor_ + Vec2(10, 10);
  const Vec2 end = visible.end();
  if (p.x + size.x > end.x) p.x = end.x - size.x;
  if (p.y + size.y > end.y) p.y = tooltip_anchor_.y - 10 - size.y;  // above the pointer instead
  // These limits come last, so a tooltip larger than the area still shows its top left corner.
  p.x = std::max(p.x, visible.position.x);
  p.y = std::max(p.y, visible.position.y);
  return p;
}

// --- Popups ------------------------------------------------------------------------------------------

void Input::open_popup(Control* popup, std::function<void()> on_outside_press) {
  if (!popup) return;
  // Opening a popup again moves it to the top of the stack and replaces its callback, so each
  // popup has at most one entry.
  close_popup(popup);
  popups_.push_back({Ref<Control>(popup), std::move(on_outside_press)});
}

void Input::close_popup(Control* popup) {
  // Freed popups are swept out along the way. The outside-press callback is not called.
  std::erase_if(popups_,
                [popup](const PopupEntry& p) { return !p.popup.is_valid() || p.popup.get() == popup; });
}

// The most recently opened popup that is visible. A hidden one stays in the list but does not
// block input.
Control* Input::top_popup() const {
  for (auto it = popups_.rbegin(); it != popups_.rend(); ++it) {
    Control* c = it->popup.get();
    if (c && c->is_visible_in_tree()) return c;
  }
  return nullptr;
}

// --- Pointer dispatch --------------------------------------------------------------------------------

bool Input::dispatch_pointer(const InputEvent& event) {
  std::weak_ptr<bool> alive = alive_;
  drop_invalid_hover();
  const Vec2 pos = event.position;

  // Only the first button of a press can close a popup; further buttons belong to a press that has
  // already begun.
  if (event.type == InputEvent::Type::mouse_button && event.pressed && buttons_held_ == 0) {
    if (Control* popup = top_popup()) {
      Control* at = control_at(pos);
      if (!at || !(at == popup || popup->is_ancestor_of(at))) {
        // A press outside closes the popup and goes nowhere else.
        auto it = std::find_if(popups_.begin(), popups_.end(),
                               [popup](const PopupEntry& p) { return p.popup.get() == popup; });
        // Copied out of the list, because the callback may well call close_popup() and erase the
        // entry that holds it. Without a callback the press is swallowed and the popup stays.
        std::function<void()> close = it != popups_.end() ? it->on_outside_press : nullptr;
        hide_tooltip();
        if (close) close();
        return true;
      }
    }
  }

  switch (event.type) {
    case InputEvent::Type::mouse_motion: {
      Control* pressed = pressed_.get();
      if (pressed && buttons_held_ != 0 && !dragging_) {
        // The check runs once per press, when the left button has moved the pointer past the
        // threshold. Smaller movements remain part of a click.
        if ((buttons_held_ & mouse_button_bit(MouseButton::left)) && !drag_checked_ &&
            pos.distance_to(press_position_) > DRAG_THRESHOLD) {
          begin_drag_check(event);
          if (alive.expired()) return true;
        }
      }
      // Read again because starting a drag cancels the press. During a drag, motion goes to
      // whatever lies under the pointer, not to the control the drag came from.
      pressed = dragging_ ? nullptr : pressed_.get();
      if (pressed && buttons_held_ != 0) {
        // While a button is held only the pressed control can be hovered.
        update_hover(hit(pressed, pos) ? pressed : nullptr);
        if (alive.expired()) return true;
        return deliver(pressed, event);
      }
      Control* target = control_at(pos);
      update_hover(target);
      if (alive.expired()) return true;
      return deliver(target, event);
    }
    case InputEvent::Type::mouse_button: {
      const uint32_t bit = mouse_button_bit(event.button);
      if (event.pressed) {
        hide_tooltip();
        // A second button pressed while another is held goes to the same control as the first,
        // wherever the pointer is now.
        Control* target = (buttons_held_ != 0 && pressed_.is_valid()) ? pressed_.get() : control_at(pos);
        // Only the first button sets the pressed control and the point from which a drag is
        // measured.
        if (buttons_held_ == 0) {
          pressed_ = target;
          press_position_ = pos;
          drag_checked_ = false;
        }
        buttons_held_ |= bit;
        if (event.button == MouseButton::left && !dragging_) {
          // A click focuses the first control up the pass chain that takes focus.
          for (Control* c = target; c; c = parent_control_of(c)) {
            if (c->get_focus_mode() != FocusMode::none) {
              // A control that already has the focus is left alone, so a click inside it causes no
              // focus change.
              if (!c->has_focus()) c->grab_focus();
              break;
            }
            if (c->get_mouse_filter() == MouseFilter::stop) break;
          }
          if (alive.expired()) return true;
        }
        // While something is dragged, further button presses reach no control.
        if (dragging_) return true;
        return deliver(target, event);
      }
      // False for a release whose press was never recorded, for example one that a handler
      // consumed. Such a release goes to the control under the pointer.
      const bool was_held = (buttons_held_ & bit) != 0;
      buttons_held_ &= ~bit;
      if (dragging_ && event.button == MouseButton::left) {
        // The drop comes before end_drag(), which clears the data and reports whether a control
        // took it.
        const bool ok = drop_at(pos);
        if (alive.expired()) return true;
        end_drag(ok);
        if (buttons_held_ == 0) pressed_.reset();
        return true;
      }
      // Chosen before pressed_ is cleared, so the control that got the press also gets the
      // release, even with the pointer elsewhere.
      Control* target = (was_held && pressed_.is_valid()) ? pressed_.get() : control_at(pos);
      if (buttons_held_ == 0) pressed_.reset();
      return deliver(target, event);
    }
    case InputEvent::Type::mouse_wheel: {
      // While a button is held, the wheel belongs to the pressed control too.
      Control* target = (buttons_held_ != 0 && pressed_.is_valid()) ? pressed_.get() : control_at(pos);
      return deliver(target, event);
    }
    default:
      return false;
  }
}

// --- Drag and drop -----------------------------------------------------------------------------------

void Input::begin_drag_check(const InputEvent& /*motion*/) {
  // Set first, so a press that yields no data is not asked again on every later motion.
  drag_checked_ = true;
  Value data;
  for (Control* c = pressed_.get(); c; c = parent_control_of(c)) {
    // Asked at the point of the press, not at the pointer, which has already moved past the
    // threshold. A list thus hands out the item that was pressed.
    data = c->get_drag_data(to_local(c, press_position_));
    if (!data.is_null()) break;
    if (c->get_mouse_filter() == MouseFilter::stop) break;
  }
  if (data.is_null()) return;
  std::weak_ptr<bool> alive = alive_;
  // The drag state is complete before the cancelled release and drag_began go out, so their
  // receivers can already read it.
  dragging_ = true;
  drag_successful_ = false;
  drag_data_ = std::move(data);
  hide_tooltip();
  // The press is cancelled: the pressed control gets a cancelled release and no more events.
  cancel_press();
  if (alive.expired()) return;
  drag_began.emit();
  if (alive.expired()) return;
  refresh_cursor();
}

void Input::cancel_press() {
  // pressed_ is cleared before delivery, so a handler that ends up here again finds no press and
  // the release is not sent twice. The held-button bits are left to the caller.
  Ref<Control> pressed = pressed_;
  pressed_.reset();
  if (Control* c = pressed.get()) {
    InputEvent release = InputEvent::make_mouse_button(MouseButton::left, false, pointer_);
    release.canceled = true;
    deliver(c, release);
  }
}

// Climbs from the control under the pointer until one accepts the data; a stop control that
// refuses ends the search. This only asks, and drop_at() does the drop.
Control* Input::drop_target_at(Vec2 page_point) {
  for (Control* c = control_at(page_point); c; c = parent_control_of(c)) {
    if (c->can_drop_data(to_local(c, page_point), drag_data_)) return c;
    if (c->get_mouse_filter() == MouseFilter::stop) break;
  }
  return nullptr;
}

bool Input::drop_at(Vec2 page_point) {
  Control* c = drop_target_at(page_point);
  if (!c) return false;
  c->drop_data(to_local(c, page_point), drag_data_);
  return true;
}

void Input::refresh_cursor() {
  if (dragging_) {
    // The same search as the drop, so the shape promises exactly what a release would do.
    cursor_shape_ = drop_target_at(pointer_) ? CursorShape::can_drop : CursorShape::forbidden;
    return;
  }
  Control* now = hovered_control();
  cursor_shape_ = now ? now->get_cursor_shape(to_local(now, pointer_)) : CursorShape::arrow;
}

void Input::end_drag(bool successful) {
  // Several paths can end a drag, such as a drop, focus loss or a consumed release; the later ones
  // do nothing.
  if (!dragging_) return;
  std::weak_ptr<bool> alive = alive_;
  dragging_ = false;
  drag_successful_ = successful;
  // The data stays readable while the end is announced.
  drag_ended.emit(successful);
  if (alive.expired()) return;
  // A listener may have started a new drag meanwhile, and its data must not be cleared.
  if (!dragging_) drag_data_ = Value();
  refresh_cursor();
}

// --- Keys, text and joypads --------------------------------------------------------------------------

bool Input::dispatch_key(const InputEvent& event) {
  if (Control* popup = top_popup()) {
    deliver_one(popup, event);
    return true;  // the popup is modal for keys
  }
  Control* focus = Control::get_focus_owner();
  // The focus owner is shared by all trees, so one in another tree is treated as no focus here.
  if (focus && focus->get_tree() != tree_) focus = nullptr;
  if (focus && deliver_one(focus, event)) return true;
  // Navigation acts on presses, including repeats; a release that the focused control did not take
  // goes unhandled.
  if (!event.pressed) return false;
  // Tab with Ctrl or Alt is left for others to use.
  if (event.keycode == key::tab && !event.ctrl() && (event.modifiers & MOD_ALT) == 0) {
    focus_next(event.shift());
    return true;
  }
  // Arrow keys need a control to start from, while Tab can also begin at either end of the list.
  if (!focus) return false;
  Vec2 dir;
  switch (event.keycode) {
    case key::left:
      dir = {-1, 0};
      break;
    case key::right:
      dir = {1, 0};
      break;
    case key::up:
      dir = {0, -1};
      break;
    case key::down:
      dir = {0, 1};
      break;
    default:
      return false;
  }
  // The arrow key counts as handled even when no control lies in that direction.
  focus_neighbour(dir);
  return true;
}

// The line edit is recognised by its kind name, which sync_text_input() compares in the same way.
// Once one has the focus the text counts as handled, accepted or not.
bool Input::dispatch_text(const InputEvent& event) {
  Control* focus = Control::get_focus_owner();
  if (!focus || focus->get_tree() != tree_ || std::string_view(focus->kind_name()) != "LineEdit")
    return false;
  deliver_one(focus, event);
  return true;
}

bool Input::dispatch_joypad(const InputEvent& event) {
  // Controls never act on joypad events (the game's joypad layer does focus and presses itself);
  // the one exception is an open popup, which the pad navigates.
  if (Control* popup = top_popup()) return deliver_one(popup, event);
  return false;
}

void Input::dispatch_window(const InputEvent& event) {
  if (event.type == InputEvent::Type::window_focus_out) {
    if (dragging_) end_drag(false);
    // A button released while another window has the focus may never be reported here, so all held
    // buttons are forgotten.
    buttons_held_ = 0;
    cancel_press();
    hide_tooltip();
  } else if (event.type == InputEvent::Type::mouse_left) {
    hide_tooltip();
    // Only the hover ends. A press or drag goes on, since the pointer may leave the window and
    // return with the button still down.
    clear_hover();
  }
}

// --- Focus -------------------------------------------------------------------------------------------

namespace {
// The tab order is the tree's pre-order: parents before children, siblings in turn. Only
// FocusMode::all qualifies, so controls with any narrower focus mode are left out.
std::vector<Control*> keyboard_focusable(Node* root) {
  std::vector<Control*> out;
  if (!root) return out;
  root->walk_pre_order([&](Node* n) {
    Control* c = n->as<Control>();
    if (c && c->get_focus_mode() == FocusMode::all && c->is_focusable()) out.push_back(c);
  });
  return out;
}
}  // namespace

void Input::focus_next(bool backwards) {
  std::vector<Control*> list = keyboard_focusable(tree_->root());
  if (list.empty()) return;
  Control* focus = Control::get_focus_owner();
  auto it = std::find(list.begin(), list.end(), focus);
  size_t next;
  if (it == list.end()) {
    next = backwards ? list.size() - 1 : 0;
  } else {
    const size_t i = static_cast<size_t>(it - list.begin());
    // Wraps at both ends. Adding the size before subtracting keeps the unsigned index from going
    // below zero: going back from 0 in a list of 4 gives (0 + 4 - 1) % 4 = 3.
    next = backwards ? (i + list.size() - 1) % list.size() : (i + 1) % list.size();
  }
  list[next]->grab_focus();
}

// Scores the centres of the other controls and takes the lowest. Going right, one at (100, 0)
// scores 100, while one at (60, 40) scores 60 + 2 * 40 = 140, so the first wins although the
// second is nearer. On a tie, the earlier control in tree order stays.
void Input::focus_neighbour(Vec2 direction) {
  Control* focus = Control::get_focus_owner();
  if (!focus) return;
  const Vec2 from = focus->get_global_rect().center();
  Control* best = nullptr;
  float best_score = std::numeric_limits<float>::infinity();
  for (Control* c : keyboard_focusable(tree_->root())) {
    if (c == focus) continue;
    const Vec2 d = c->get_global_rect().center() - from;
    const float along = d.dot(direction);
    // Skips controls behind the focused one or level with it; the half unit absorbs rounding.
    if (along <= 0.5f) continue;
    // The direction has length 1, so the cross product is the distance sideways from the line
    // ahead.
    const float across = std::fabs(d.x * direction.y - d.y * direction.x);
    // Sideways distance counts double, so the control straight ahead wins over a nearer diagonal.
    const float score = along + 2.0f * across;
    if (score < best_score) {
      best_score = score;
      best = c;
    }
  }
  if (best) best->grab_focus();
}

// Touches only a focus owner in its own tree; another tree's Input looks after its own.
void Input::drop_invalid_focus() {
  Control* focus = Control::get_focus_owner();
  if (focus && focus->get_tree() == tree_ && !focus->is_focusable()) focus->release_focus();
}

// --- Text input --------------------------------------------------------------------------------------

void Input::sync_text_input() {
  Control* focus = Control::get_focus_owner();
  const bool want = focus && focus->get_tree() == tree_ && focus->is_visible_in_tree() &&
                    std::string_view(focus->kind_name()) == "LineEdit";
  if (want) {
    const Rect2 caret = focus->get_ime_rect();
    const Transform2D g = page_transform(focus);
    // All four corners are mapped because the control may be rotated; the box around them is what
    // SDL can take.
    const std::array<Vec2, 4> corners = {caret.position, Vec2(caret.end().x, caret.position.y), caret.end(),
                                         Vec2(caret.position.x, caret.end().y)};
    // The box starts inside out, so the first corner sets all four sides.
    Vec2 lo(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
    Vec2 hi = -lo;
    for (Vec2 p : corners) {
      const Vec2 w = mapping_.page_to_window(g.xform(p));
      lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
      hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    const Rect2 r(lo, hi - lo);
    // Runs for every event and frame, so SDL is told only when the rectangle changed or text input
    // is about to start.
    if (!text_input_active_ || !(r == ime_rect_)) {
      ime_rect_ = r;
      if (video_ready()) {
        // A caret can be narrower than half a unit and round to 0, so both sides are kept at 1 or
        // more.
        SDL_Rect sr{static_cast<int>(std::lround(r.position.x)), static_cast<int>(std::lround(r.position.y)),
                    std::max(1, static_cast<int>(std::lround(r.size.x))),
                    std::max(1, static_cast<int>(std::lround(r.size.y)))};
        SDL_SetTextInputRect(&sr);
      }
    }
  }
  // The flag follows the focus even without video; only the SDL calls depend on it.
  if (want != text_input_active_) {
    text_input_active_ = want;
    if (video_ready()) {
      if (want)
        SDL_StartTextInput();
      else
        SDL_StopTextInput();
    }
  } else if (!want && video_ready() && SDL_IsTextInputActive()) {
    // SDL starts text input with the video subsystem; it runs only for a focused line edit.
    SDL_StopTextInput();
  }
}

}  // namespace qv
