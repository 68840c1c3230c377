#pragma once
// Control: the base of every on-screen node. A control has a rect in page units relative to its
// parent control (or to its canvas layer when its parent is not a control), a transform about a
// pivot, a drawing layer (z), a colour modulate inherited down the tree, visibility, pointer and
// focus settings, per-control theme overrides, and draws itself through draw(Canvas&).
//
// Redraw model: draw() records into a Canvas; the renderer keeps the result cached and records
// again only when draw_version() has moved. queue_redraw() moves it, and so do the changes that
// alter the picture (size, style, text, colour, visual state). Transform, modulate, z and
// visibility changes never do: they are applied when compositing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/value.h"
#include "platform/geometry.h"
#include "platform/node.h"
#include "platform/signal.h"
#include "platform/style.h"
#include "platform/theme.h"

namespace qv {

class Canvas;       // platform/canvas.h
class Container;    // platform/controls/container.h
struct InputEvent;  // platform/input_event.h

enum class MouseFilter {
  stop,    // takes pointer events and hover; events stop here
  pass,    // takes them too, and hands unaccepted events up to its ancestors
  ignore,  // never hit (its children still are)
};

enum class FocusMode {
  none,   // never takes focus
  click,  // by a click only
  all,    // by a click, keyboard or joypad navigation, and grab_focus()
};

enum class CursorShape { arrow, ibeam, pointing_hand, cross, wait, drag, can_drop, forbidden, move };

// Per-control data the renderer keeps (its caches); owned by the control so it dies with it.
struct ControlRenderData {
  virtual ~ControlRenderData() = default;
};

class Control : public Node {
 public:
  explicit Control(std::string name = {});
  ~Control() override;

  // --- Kind ------------------------------------------------------------------------------------
  // "Control", "Label", "Button", ... (tests and the joypad layer tell kinds apart by it).
  virtual const char* kind_name() const { return "Control"; }

  // --- Rect ------------------------------------------------------------------------------------
  Vec2 get_position() const { return position_; }
  void set_position(Vec2 p);
  // The size: the last size asked for, never below the combined minimum size (when the minimum
  // shrinks again, the size goes back to what was asked for).
  Vec2 get_size() const {
    settle_size();
    return size_;
  }
  void set_size(Vec2 s);
  Rect2 get_rect() const {
    settle_size();
    return {position_, size_};
  }
  void set_rect(const Rect2& r);
  // The rect in the control's own coordinates: (0, 0, size).
  Rect2 local_rect() const {
    settle_size();
    return {{0, 0}, size_};
  }

  Vec2 get_custom_minimum_size() const { return custom_minimum_size_; }
  void set_custom_minimum_size(Vec2 s);
  // The kind's own least size (text, style margins, children of a container).
  virtual Vec2 get_minimum_size() const { return {0, 0}; }
  // max(custom, the kind's own).
  Vec2 get_combined_minimum_size() const;
  // The kind's minimum may have changed: re-floor the size, tell the parent container.
  // A plain Label or Button (exactly those kinds, with nothing connected to `resized`) re-floors
  // when its size (or a version) is next read instead, and so does its set_size: measuring a text
  // is the costly part of building a page, which sets a control's text, font and rect one after
  // another and often never reads the size. What is read is what flooring at once gives; a
  // `resized` listener connected while a size waits hears of the next change against the size
  // last floored.
  void update_minimum_size();

  // --- Transform -------------------------------------------------------------------------------
  float get_rotation() const { return rotation_; }  // radians, clockwise on screen
  void set_rotation(float radians);
  Vec2 get_scale() const { return scale_; }
  void set_scale(Vec2 s);
  Vec2 get_pivot_offset() const { return pivot_offset_; }
  void set_pivot_offset(Vec2 p);
  // translate(position) * translate(pivot) * rotate * scale * translate(-pivot).
  Transform2D get_transform() const;
  // From the control's own coordinates to its canvas layer's page coordinates (the product of the
  // transforms of the chain of parent controls).
  Transform2D get_global_transform() const;
  Vec2 get_global_position() const;
  // Moves the control so its origin lands on `p` in page coordinates.
  void set_global_position(Vec2 p);
  // The rect's four corners' bounding box in page coordinates.
  Rect2 get_global_rect() const;

  // --- Drawing layer ---------------------------------------------------------------------------
  int get_z_index() const { return z_index_; }
  void set_z_index(int z);
  bool is_z_relative() const { return z_relative_; }
  void set_z_as_relative(bool relative);
  // z plus the parents' when relative.
  int get_absolute_z_index() const;

  // --- Colour and visibility -------------------------------------------------------------------
  Color get_modulate() const { return modulate_; }
  void set_modulate(const Color& c);
  // The product of the modulates from the canvas layer down to this control.
  Color get_global_modulate() const;

  bool is_visible() const { return visible_; }
  void set_visible(bool v);
  void show() { set_visible(true); }
  void hide() { set_visible(false); }
  // Visible itself and every ancestor control visible, and inside the tree.
  bool is_visible_in_tree() const;

  // Flatten the subtree into one picture; the group's modulate applies to the flat picture.
  bool is_render_group() const { return render_group_; }
  void set_render_group(bool on) { render_group_ = on; }

  // --- Pointer ---------------------------------------------------------------------------------
  MouseFilter get_mouse_filter() const { return mouse_filter_; }
  void set_mouse_filter(MouseFilter f);
  // Children are drawn and hit only inside this control's rect.
  bool is_clipping_contents() const { return clip_contents_; }
  void set_clip_contents(bool clip);
  const std::string& get_tooltip_text() const { return tooltip_; }
  void set_tooltip_text(std::string text) { tooltip_ = std::move(text); }
  // The tooltip at a local point (the tooltip text unless a kind says otherwise).
  virtual std::string get_tooltip(Vec2 /*local*/) const { return tooltip_; }
  CursorShape get_default_cursor_shape() const { return cursor_shape_; }
  void set_default_cursor_shape(CursorShape c) { cursor_shape_ = c; }
  virtual CursorShape get_cursor_shape(Vec2 /*local*/) const { return cursor_shape_; }
  // Whether a point in local coordinates lies on the control (default: inside its rect).
  virtual bool has_point(Vec2 local) const;

  // Hover, as the input layer decides it (it changes on pointer motion only).
  bool is_hovered() const { return hovered_; }
  // Called by the input layer; emits mouse_entered / mouse_exited on a change.
  void notify_hover(bool inside);

  // --- Focus -----------------------------------------------------------------------------------
  FocusMode get_focus_mode() const { return focus_mode_; }
  void set_focus_mode(FocusMode m);
  // Focus mode not none, visible in the tree and not disabled.
  bool is_focusable() const;
  bool has_focus() const;
  // Takes the focus (refused when not focusable); the old owner loses it first.
  void grab_focus();
  void release_focus();
  // The control that has the keyboard focus now, or nullptr.
  static Control* get_focus_owner();
  // Emitted with the new owner each time a control takes the focus.
  static Signal<Control*>& focus_owner_changed();

  // --- Disabled --------------------------------------------------------------------------------
  bool is_disabled() const { return disabled_; }
  void set_disabled(bool d);

  // --- Input -----------------------------------------------------------------------------------
  // An event for this control, positions in its local coordinates. Call accept_event() to stop
  // it. Controls never act on joypad events.
  virtual void gui_input(const InputEvent& /*event*/) {}
  void accept_event() { event_accepted_ = true; }
  // Read and clear the accepted flag (the input layer, around each gui_input call).
  // Where an IME shows its candidates while this control takes text, local coordinates.
  virtual Rect2 get_ime_rect() const { return local_rect(); }
  bool take_event_accepted() {
    const bool a = event_accepted_;
    event_accepted_ = false;
    return a;
  }

  // --- Drag and drop ---------------------------------------------------------------------------
  // Drag data for a drag starting at a local point; null means no drag.
  virtual Value get_drag_data(Vec2 /*local*/) { return Value(); }
  virtual bool can_drop_data(Vec2 /*local*/, const Value& /*data*/) { return false; }
  virtual void drop_data(Vec2 /*local*/, const Value& /*data*/) {}

  // --- Theme overrides -------------------------------------------------------------------------
  // Per control, by name. The value in force is the override, else the kind's theme default.
  ThemeOverrides& theme_overrides() { return theme_; }
  const ThemeOverrides& theme_overrides() const { return theme_; }
  void add_theme_style_override(std::string_view name, Style s);
  void add_theme_color_override(std::string_view name, Color c);
  void add_theme_font_size_override(std::string_view name, int size);
  void add_theme_constant_override(std::string_view name, int value);
  void add_theme_icon_override(std::string_view name, std::shared_ptr<const Image> icon);
  void remove_theme_style_override(std::string_view name);
  void remove_theme_color_override(std::string_view name);
  void remove_theme_font_size_override(std::string_view name);
  void remove_theme_constant_override(std::string_view name);
  void remove_theme_icon_override(std::string_view name);
  bool has_theme_style_override(std::string_view name) const { return theme_.has_style(name); }
  bool has_theme_color_override(std::string_view name) const { return theme_.has_color(name); }
  bool has_theme_font_size_override(std::string_view name) const { return theme_.has_font_size(name); }
  bool has_theme_constant_override(std::string_view name) const { return theme_.has_constant(name); }
  bool has_theme_icon_override(std::string_view name) const { return theme_.has_icon(name); }
  Style get_theme_style(std::string_view name) const;
  Color get_theme_color(std::string_view name) const;
  int get_theme_font_size(std::string_view name) const;
  int get_theme_constant(std::string_view name) const;
  std::shared_ptr<const Image> get_theme_icon(std::string_view name) const;

  // --- Redraw ----------------------------------------------------------------------------------
  // Records the control's picture, in its local coordinates. Pictures may overflow the rect.
  virtual void draw(Canvas& /*canvas*/) {}
  // Asks for a new draw(); coalesced (the renderer compares versions once per frame).
  void queue_redraw() { ++draw_version_; }
  uint64_t draw_version() const {
    settle_size();
    return draw_version_;
  }
  // Bumped on every change that moves the control on screen without a redraw (transform, z,
  // modulate, visibility), so a renderer can tell whether anything changed at all.
  uint64_t layout_version() const {
    settle_size();
    return layout_version_;
  }
  std::unique_ptr<ControlRenderData>& render_data() { return render_data_; }

  // --- Signals ---------------------------------------------------------------------------------
  Signal<> resized;
  Signal<> mouse_entered;
  Signal<> mouse_exited;
  Signal<> focus_entered;
  Signal<> focus_exited;
  Signal<> visibility_changed;
  Signal<> minimum_size_changed;

  // Node hooks.
  void enter_tree() override;
  void exit_tree() override;

 protected:
  // Hooks for kinds.
  virtual void on_resized() {}
  virtual void on_hover_changed() {}
  virtual void on_focus_changed() {}
  virtual void on_visibility_changed() {}
  virtual void on_disabled_changed() {}
  // The parent control, or nullptr when the parent is not a control.
  Control* parent_control() const;
  Container* as_container();
  void touch_layout() { ++layout_version_; }
  bool is_container_ = false;  // set by Container, so the hot paths need no cast

 private:
  // `notify`: run on_resized and emit `resized` on a change.
  void apply_size(Vec2 s, bool notify = true);
  // Whether update_minimum_size may leave the re-flooring to the next read (see there).
  bool defers_size() const;
  // Brings a deferred size up to date.
  void settle_size() const {
    if (size_stale_) const_cast<Control*>(this)->settle_stale_size();
  }
  void settle_stale_size();
  void drop_focus_if_unfocusable();

  Vec2 position_{0, 0};
  Vec2 size_{0, 0};
  Vec2 requested_size_{0, 0};
  bool size_stale_ = false;  // the minimum changed since the size was last floored
  Vec2 custom_minimum_size_{0, 0};
  float rotation_ = 0;
  Vec2 scale_{1, 1};
  Vec2 pivot_offset_{0, 0};
  int z_index_ = 0;
  bool z_relative_ = true;
  Color modulate_{1, 1, 1, 1};
  bool visible_ = true;
  bool render_group_ = false;
  MouseFilter mouse_filter_ = MouseFilter::stop;
  bool clip_contents_ = false;
  std::string tooltip_;
  CursorShape cursor_shape_ = CursorShape::arrow;
  bool hovered_ = false;
  FocusMode focus_mode_ = FocusMode::none;
  bool disabled_ = false;
  bool event_accepted_ = false;
  ThemeOverrides theme_;
  uint64_t draw_version_ = 1;
  uint64_t layout_version_ = 1;
  std::unique_ptr<ControlRenderData> render_data_;
};

template <>
struct NodeKindBits<Control> {
  static constexpr uint32_t value = node_kind::control;
};

// Containers re-lay their children once per frame: a change marks a container dirty, and this pass
// (run by the frame driver before drawing, and by render_to_image) lays out the dirty ones, parents
// before children. Returns how many containers it laid out.
int flush_container_layouts();

}  // namespace qv
