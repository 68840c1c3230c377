#pragma once
// The input layer of one scene tree: SDL events become InputEvents, which go down one chain.
//
//   1. Handlers with explicit order numbers, lowest first (the shell's splash, pause hotkey and
//      routing). A handler returns true when it consumed the event; nothing after it sees it.
//   2. The controls of the page:
//      - pointer events go to the control under the pointer (top layer first, reverse draw order),
//        then up through `pass` controls (the wheel also past `stop` ones, until a control takes
//        it); while a button is held they go to the pressed control;
//      - keys go to an open popup, else to the focus owner, and unaccepted ones move the focus
//        (Tab / Shift+Tab in tree order, arrows to the nearest control in that direction);
//      - committed text and IME composition go to the focused text field;
//      - joypad events reach no control, except an open popup.
//
// Hover changes on pointer motion only (a card that lifts under a still pointer must not flicker);
// hidden, freed or ignoring controls leave the hover at once. Tooltips show after a 0.5 s rest.
// Drag and drop starts after more than 6 page units of motion with the left button held.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"
#include "platform/control.h"
#include "platform/geometry.h"
#include "platform/input_event.h"
#include "platform/ref.h"
#include "platform/signal.h"

union SDL_Event;

namespace qv {

class SceneTree;
class Timer;

// The inverse page transform: window points -> renderer pixels -> page units.
struct PointerMapping {
  Transform2D canvas_transform;  // page units -> renderer pixels
  Vec2 pixels_per_point{1, 1};   // renderer pixels per window point (high-DPI windows)

  Vec2 window_to_page(Vec2 window_point) const;
  Vec2 page_to_window(Vec2 page_point) const;
};

// Seconds of rest before a tooltip shows, and the drag threshold in page units.
inline constexpr double TOOLTIP_DELAY = 0.5;
inline constexpr float DRAG_THRESHOLD = 6.0f;

using InputHandler = std::function<bool(const InputEvent&)>;
using InputHandlerId = uint64_t;

class Input {
 public:
  // The input layer of `tree`, made on first use (nullptr for a null tree).
  static Input* of(SceneTree* tree);
  // That of SceneTree::current().
  static Input* current();

  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  SceneTree* tree() const { return tree_; }

  // --- SDL -------------------------------------------------------------------------------------
  // Translates and dispatches one SDL event. Joypad device events also reach the joypad list.
  void handle_sdl_event(const SDL_Event& event);
  // The InputEvent for an SDL event, or nothing for events the game ignores (finger events, raw
  // joystick events, events of unknown pads).
  std::optional<InputEvent> translate(const SDL_Event& event);

  void set_mapping(const PointerMapping& mapping) { mapping_ = mapping; }
  const PointerMapping& mapping() const { return mapping_; }

  // --- The chain -------------------------------------------------------------------------------
  // Equal orders run in the order they were added. With an owner the handler dies with it.
  InputHandlerId add_handler(int order, InputHandler handler, const Node* owner = nullptr);
  void remove_handler(InputHandlerId id);
  // Offers an event to the chain and then to the controls. True when something consumed it.
  bool dispatch(const InputEvent& event);
  // The controls' part alone (what is left after the handlers).
  bool dispatch_to_controls(const InputEvent& event);

  // Once per frame from the engine driver: drops hover and focus that are no longer valid, and
  // keeps the text-input state in step with the focus.
  void process_frame();

  // --- Pointer ---------------------------------------------------------------------------------
  Vec2 pointer_position() const { return pointer_; }
  // The control under a page point: top layer first, reverse draw order; hidden, clipped-away and
  // ignoring controls are skipped. nullptr over nothing.
  Control* control_at(Vec2 page_point) const;
  // The hovered controls, deepest first (the hit control, then the ancestors it passes to).
  std::vector<Control*> hovered_controls() const;
  Control* hovered_control() const;
  // The cursor shape of the hover target; during a drag `can_drop` over a control that would take
  // the drop there, else `forbidden`.
  CursorShape cursor_shape() const { return cursor_shape_; }

  // --- Tooltip ---------------------------------------------------------------------------------
  bool tooltip_visible() const { return tooltip_visible_; }
  const std::string& tooltip_text() const { return tooltip_text_; }
  // Where the tooltip's top-left corner goes for a tooltip of `size`: near the pointer, moved
  // inside `visible` (page units).
  Vec2 tooltip_position(Vec2 size, const Rect2& visible) const;
  Control* tooltip_control() const { return tooltip_source_.get(); }
  // Shown, changed text or hidden; the shell's tooltip panel follows it.
  Signal<> tooltip_changed;

  // --- Popups ----------------------------------------------------------------------------------
  // An open popup (the option list's) takes keys and joypad events before everything else among
  // the controls; a press outside it calls `on_outside_press` and is consumed.
  void open_popup(Control* popup, std::function<void()> on_outside_press);
  void close_popup(Control* popup);
  Control* top_popup() const;

  // --- Focus -----------------------------------------------------------------------------------
  // Moves the focus to the next (or previous) focusable control in tree order, wrapping.
  void focus_next(bool backwards = false);
  // Moves the focus to the nearest focusable control in a direction (unit vector, y down).
  void focus_neighbour(Vec2 direction);

  // --- Drag and drop ---------------------------------------------------------------------------
  bool is_dragging() const { return dragging_; }
  const Value& get_drag_data() const { return drag_data_; }
  // Whether the last drag ended in a drop.
  bool is_drag_successful() const { return drag_successful_; }
  // Tree-wide notifications: every interested node connects (drag begin; drag end).
  Signal<> drag_began;
  Signal<bool> drag_ended;

  // --- Text input ------------------------------------------------------------------------------
  bool text_input_active() const { return text_input_active_; }
  // The IME rect last given to SDL, in window points.
  Rect2 ime_rect() const { return ime_rect_; }

 private:
  explicit Input(SceneTree* tree);
  struct Handler {
    InputHandlerId id;
    int order;
    InputHandler fn;
    NodeHandle owner;
    bool has_owner;
  };
  struct PopupEntry {
    Ref<Control> popup;
    std::function<void()> on_outside_press;
  };
  struct Hovered {
    Ref<Control> control;
    ConnectionId exit_conn = 0;
    ConnectionId hide_conn = 0;
  };

  bool dispatch_pointer(const InputEvent& event);
  bool dispatch_key(const InputEvent& event);
  bool dispatch_text(const InputEvent& event);
  bool dispatch_joypad(const InputEvent& event);
  void dispatch_window(const InputEvent& event);
  // Offers the event to `target` and up the pass chain; true when a control took it.
  bool deliver(Control* target, const InputEvent& event);
  bool deliver_one(Control* control, const InputEvent& event);

  std::vector<Control*> draw_order() const;
  bool hit(Control* c, Vec2 page_point) const;
  void update_hover(Control* target);
  void set_hover_chain(std::vector<Control*> chain);
  void drop_invalid_hover();
  void clear_hover();
  void unwatch(Hovered& h);
  void forget_hovered(Control* c);

  void restart_tooltip_timer();
  void show_tooltip();
  void hide_tooltip();

  void begin_drag_check(const InputEvent& motion);
  void end_drag(bool successful);
  // The control a release at `page_point` would drop on, or nullptr.
  Control* drop_target_at(Vec2 page_point);
  bool drop_at(Vec2 page_point);
  // The cursor shape for the current drag or hover, from the pointer position.
  void refresh_cursor();
  void cancel_press();

  void sync_text_input();
  void drop_invalid_focus();

  SceneTree* tree_;
  NodeHandle root_;
  PointerMapping mapping_;
  std::vector<Handler> handlers_;
  InputHandlerId next_handler_ = 1;

  Vec2 pointer_;
  std::vector<Hovered> hovered_;  // deepest first
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  CursorShape cursor_shape_ = CursorShape::arrow;

  Ref<Control> pressed_;  // the control that took the press; pointer events go to it while held
  uint32_t buttons_held_ = 0;
  Vec2 press_position_;
  bool drag_checked_ = false;

  bool dragging_ = false;
  Value drag_data_;
  bool drag_successful_ = false;

  std::shared_ptr<Timer> tooltip_timer_;
  Ref<Control> tooltip_source_;
  Vec2 tooltip_anchor_;
  std::string tooltip_text_;
  bool tooltip_visible_ = false;

  std::vector<PopupEntry> popups_;

  bool text_input_active_ = false;
  Rect2 ime_rect_;
};

}  // namespace qv
