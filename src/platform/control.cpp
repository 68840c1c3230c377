/*
 * Holds a control's rect, transform, visibility, focus and theme overrides, and tells the rest of
 * the tree when they change. The geometry setters ignore non-finite and unchanged values; the
 * others bump a version counter for the renderer to compare. Size takes a longer path: the size
 * asked for is kept apart from the size in force, which is raised to the combined minimum at once
 * or, for plain labels and buttons, at the next read. Code here that reads size_ directly must
 * therefore settle it first. Hooks and signals run after the state they report is stored, so
 * listeners read the new values.
 */
#include "platform/control.h"

#include <algorithm>
#include <cmath>

#include <typeinfo>

#include "platform/controls/button.h"
#include "platform/controls/container.h"
#include "platform/controls/label.h"

namespace qv {

namespace {
// One keyboard focus for the process (the game has one window and one tree).
Ref<Control>& focus_owner_ref() {
  static Ref<Control> owner;
  return owner;
}

Vec2 vmax(Vec2 a, Vec2 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y)};
}
bool finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

// The container a control is, or null.
Container* Control::as_container() {
  return is_container_ ? static_cast<Container*>(this) : nullptr;
}

Control::Control(std::string name) : Node(std::move(name)) {
  is_control_ = true;
  add_node_kind(node_kind::control);
}

// The derived parts are already destroyed here, so the kind bits are cut back to those of a plain
// control. The focus is cleared directly instead of through release_focus, which would emit
// signals and run hooks on a half-destroyed object.
Control::~Control() {
  keep_node_kinds(node_kind::control);
  if (focus_owner_ref().get() == this) focus_owner_ref().reset();
}

Control* Control::parent_control() const {
  Node* p = get_parent();
  return p && p->is_control() ? static_cast<Control*>(p) : nullptr;
}

// --- Rect ----------------------------------------------------------------------------------------

void Control::set_position(Vec2 p) {
  if (!finite(p) || p == position_) return;
  position_ = p;
  touch_layout();
}

// Floors each axis on its own: asking for (50, 40) with a minimum of (80, 20) gives (80, 40). If
// the floored result equals the size in force, nothing is redrawn or emitted.
void Control::apply_size(Vec2 s, bool notify) {
  if (!finite(s)) return;
  s = vmax(vmax(s, {0, 0}), get_combined_minimum_size());
  if (s == size_) return;
  size_ = s;
  touch_layout();
  queue_redraw();
  if (notify) {
    on_resized();
    resized.emit();
  }
  // Runs even when `notify` is false, since the children's layout depends on the new size.
  if (auto* c = as_container()) c->queue_sort();
}

void Control::set_size(Vec2 s) {
  if (!finite(s)) return;
  if (defers_size()) {
    // Floored at the next read, like a change of the minimum (see update_minimum_size).
    requested_size_ = vmax(s, {0, 0});
    // Set even when the same size is asked for again; settling then finds no change and leaves the
    // versions alone.
    size_stale_ = true;
    return;
  }
  // A size left waiting (a listener connected since) is compared with the size last floored.
  size_stale_ = false;
  requested_size_ = vmax(s, {0, 0});
  apply_size(s);
}

void Control::set_rect(const Rect2& r) {
  // The two halves are checked separately, so a non-finite position is ignored while a valid size
  // still applies.
  set_position(r.position);
  set_size(r.size);
}

void Control::set_custom_minimum_size(Vec2 s) {
  if (!finite(s)) return;
  // Clamped before the comparison, so (-5, 10) counts as unchanged when the minimum is already (0,
  // 10).
  s = vmax(s, {0, 0});
  if (s == custom_minimum_size_) return;
  custom_minimum_size_ = s;
  update_minimum_size();
}

Vec2 Control::get_combined_minimum_size() const {
  return vmax(custom_minimum_size_, get_minimum_size());
}

bool Control::defers_size() const {
  // Exactly these kinds: their on_resized does nothing, so reading the size is the only way to tell
  // when it was floored. A kind below them may react to a resize, and a connected `resized` must
  // hear of it when it happens.
  if (resized.has_connections()) return false;
  // The kind bit is a cheap filter; typeid then gives the dynamic type, so a class derived from
  // Label has the bit but fails the test and is floored at once.
  if (node_kinds() & node_kind::label) return typeid(*this) == typeid(Label);
  if (node_kinds() & node_kind::button) return typeid(*this) == typeid(Button);
  return false;
}

void Control::settle_stale_size() {
  // Cleared before flooring, because get_minimum_size is virtual and may read the size; with the
  // flag still set that read would come back here without end.
  size_stale_ = false;
  // Nothing listened when the minimum changed (defers_size), so nothing hears of it now either.
  apply_size(requested_size_, false);
}

// Floors from the size asked for, not the size in force. With 100 asked for, a minimum of 150
// gives 150, and a later minimum of 60 gives 100 again.
void Control::update_minimum_size() {
  // A minimum that shrinks gives the size asked for back (flags set after the rect, e.g. wrapping).
  if (defers_size()) {
    size_stale_ = true;
  } else {
    size_stale_ = false;
    apply_size(requested_size_);
  }
  // Emitted on each call, even if the minimum turns out the same or the flooring was put off. The
  // parent container is queued too, as its layout may depend on this minimum.
  minimum_size_changed.emit();
  if (auto* parent = parent_control()) {
    if (auto* c = parent->as_container()) c->queue_sort();
  }
}

// --- Transform -----------------------------------------------------------------------------------

void Control::set_rotation(float radians) {
  if (!std::isfinite(radians) || radians == rotation_) return;
  rotation_ = radians;
  touch_layout();
}

void Control::set_scale(Vec2 s) {
  // A zero scale is allowed (tweens pass through it); the renderer drops singular items.
  if (!finite(s) || s == scale_) return;
  scale_ = s;
  touch_layout();
}

void Control::set_pivot_offset(Vec2 p) {
  if (!finite(p) || p == pivot_offset_) return;
  pivot_offset_ = p;
  touch_layout();
}

Transform2D Control::get_transform() const {
  return Transform2D::from_parts(position_, rotation_, scale_, pivot_offset_);
}

Transform2D Control::get_global_transform() const {
  Transform2D t = get_transform();
  // Each ancestor is multiplied on the left, so for grandparent G, parent P and control C the
  // result is G * P * C, and a point passes through C first.
  for (const Control* p = parent_control(); p; p = p->parent_control()) t = p->get_transform() * t;
  return t;
}

Vec2 Control::get_global_position() const {
  return get_global_transform().origin;
}

// Position and origin differ once a pivot is combined with rotation or scale. With pivot (10, 10),
// scale 2 and no rotation, the origin lies at position + 10 - 20, a shift of (-10, -10); to land
// on (50, 50) without a parent control, the position becomes (60, 60).
void Control::set_global_position(Vec2 p) {
  const Control* parent = parent_control();
  if (!parent) {
    // The origin of the control is position + pivot - R*S*pivot; keep that relation.
    const Vec2 shift = get_transform().origin - position_;
    set_position(p - shift);
    return;
  }
  // The target is taken into the parent's coordinates first, because position_ is relative to the
  // parent.
  const Vec2 local = parent->get_global_transform().affine_inverse().xform(p);
  const Vec2 shift = get_transform().origin - position_;
  set_position(local - shift);
}

Rect2 Control::get_global_rect() const {
  settle_size();
  const Transform2D t = get_global_transform();
  // All four corners are needed because rotation or a negative scale can make any of them the
  // extreme one. A 10 by 20 control turned a quarter clockwise about its origin at (0, 0) covers x
  // from -20 to 0 and y from 0 to 10.
  const Vec2 c[4] = {t.xform({0, 0}), t.xform({size_.x, 0}), t.xform(size_), t.xform({0, size_.y})};
  Vec2 lo = c[0], hi = c[0];
  for (const Vec2& v : c) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
    hi = vmax(hi, v);
  }
  return {lo, hi - lo};
}

// --- Layers, colour, visibility --------------------------------------------------------------------

void Control::set_z_index(int z) {
  if (z == z_index_) return;
  z_index_ = z;
  touch_layout();
}

void Control::set_z_as_relative(bool relative) {
  if (relative == z_relative_) return;
  z_relative_ = relative;
  touch_layout();
}

int Control::get_absolute_z_index() const {
  // A non-relative control ends the climb. A relative z of 2 under an absolute 5 gives 7, whatever
  // lies above that parent.
  if (!z_relative_) return z_index_;
  const Control* p = parent_control();
  return z_index_ + (p ? p->get_absolute_z_index() : 0);
}

void Control::set_modulate(const Color& c) {
  if (c == modulate_) return;
  modulate_ = c;
  touch_layout();
}

Color Control::get_global_modulate() const {
  Color m = modulate_;
  for (const Control* p = parent_control(); p; p = p->parent_control()) m = p->modulate_ * m;
  return m;
}

void Control::set_visible(bool v) {
  if (v == visible_) return;
  // Stored before the focus is dropped, so a listener that tries to give the focus back to this
  // control or one below it is refused by is_focusable.
  visible_ = v;
  touch_layout();
  if (!v) {
    // Hiding drops the focus of this control and of anything below it.
    if (Control* f = get_focus_owner(); f && (f == this || is_ancestor_of(f))) f->release_focus();
  }
  on_visibility_changed();
  visibility_changed.emit();
  if (auto* parent = parent_control()) {
    if (auto* c = parent->as_container()) c->queue_sort();
  }
}

// Only controls are consulted: the walk ends at the first parent that is not one, so a canvas
// layer's own visible flag does not count here.
bool Control::is_visible_in_tree() const {
  if (!is_inside_tree()) return false;
  for (const Control* c = this; c; c = c->parent_control()) {
    if (!c->visible_) return false;
  }
  return true;
}

// --- Pointer ---------------------------------------------------------------------------------------

void Control::set_mouse_filter(MouseFilter f) {
  mouse_filter_ = f;
}

void Control::set_clip_contents(bool clip) {
  if (clip == clip_contents_) return;
  clip_contents_ = clip;
  touch_layout();
}

bool Control::has_point(Vec2 local) const {
  return local_rect().has_point(local);
}

void Control::notify_hover(bool inside) {
  if (inside == hovered_) return;
  hovered_ = inside;
  on_hover_changed();
  if (inside) {
    mouse_entered.emit();
  } else {
    mouse_exited.emit();
  }
}

// --- Focus -----------------------------------------------------------------------------------------

void Control::set_focus_mode(FocusMode m) {
  focus_mode_ = m;
  drop_focus_if_unfocusable();
}

bool Control::is_focusable() const {
  // A control queued for deletion is refused as well, so the focus does not go to one about to
  // disappear.
  return focus_mode_ != FocusMode::none && !disabled_ && is_visible_in_tree() && !is_queued_for_deletion();
}

bool Control::has_focus() const {
  return focus_owner_ref().get() == this;
}

Control* Control::get_focus_owner() {
  return focus_owner_ref().get();
}

Signal<Control*>& Control::focus_owner_changed() {
  static Signal<Control*> signal;
  return signal;
}

void Control::grab_focus() {
  if (has_focus() || !is_focusable()) return;
  Ref<Control> self(this);
  if (Control* old = get_focus_owner()) old->release_focus();
  // Releasing the old owner runs its hook and listeners, which may delete, hide or disable this
  // control, so both conditions are tested again.
  if (!self.is_valid() || !is_focusable()) return;
  focus_owner_ref() = Ref<Control>(this);
  on_focus_changed();
  queue_redraw();
  focus_entered.emit();
  // A focus_entered listener may delete this control or move the focus on; the new owner is
  // announced only if it still holds the focus.
  if (self.is_valid() && has_focus()) focus_owner_changed().emit(this);
}

void Control::release_focus() {
  if (!has_focus()) return;
  // Cleared before the hook runs, so has_focus() is already false there and a nested release
  // returns at once. focus_owner_changed is not emitted for a release.
  focus_owner_ref().reset();
  Ref<Control> self(this);
  on_focus_changed();
  // The hook may have deleted this control, in which case its members must not be touched.
  if (!self.is_valid()) return;
  queue_redraw();
  focus_exited.emit();
}

void Control::drop_focus_if_unfocusable() {
  if (has_focus() && !is_focusable()) release_focus();
}

void Control::set_disabled(bool d) {
  if (d == disabled_) return;
  disabled_ = d;
  queue_redraw();
  drop_focus_if_unfocusable();
  // Runs last, so the hook sees the control disabled and its focus already released.
  on_disabled_changed();
}

// --- Theme -----------------------------------------------------------------------------------------

void Control::add_theme_style_override(std::string_view name, Style s) {
  // Styles, font sizes, constants and icons can alter the minimum size, so their overrides
  // re-floor as well as redraw; a colour only redraws.
  theme_.set_style(name, std::move(s));
  queue_redraw();
  update_minimum_size();
}
void Control::add_theme_color_override(std::string_view name, Color c) {
  theme_.set_color(name, c);
  queue_redraw();
}
void Control::add_theme_font_size_override(std::string_view name, int size) {
  theme_.set_font_size(name, size);
  queue_redraw();
  update_minimum_size();
}
void Control::add_theme_constant_override(std::string_view name, int value) {
  theme_.set_constant(name, value);
  queue_redraw();
  update_minimum_size();
  // Queued separately because a constant may change how children are placed without changing this
  // container's own size.
  if (auto* c = as_container()) c->queue_sort();
}
void Control::add_theme_icon_override(std::string_view name, std::shared_ptr<const Image> icon) {
  theme_.set_icon(name, std::move(icon));
  queue_redraw();
  update_minimum_size();
}
void Control::remove_theme_style_override(std::string_view name) {
  // Removing a name that has no override does nothing, so no redraw or re-flooring follows.
  if (theme_.remove_style(name)) {
    queue_redraw();
    update_minimum_size();
  }
}
void Control::remove_theme_color_override(std::string_view name) {
  if (theme_.remove_color(name)) queue_redraw();
}
void Control::remove_theme_font_size_override(std::string_view name) {
  if (theme_.remove_font_size(name)) {
    queue_redraw();
    update_minimum_size();
  }
}
void Control::remove_theme_constant_override(std::string_view name) {
  if (theme_.remove_constant(name)) {
    queue_redraw();
    update_minimum_size();
    if (auto* c = as_container()) c->queue_sort();
  }
}
void Control::remove_theme_icon_override(std::string_view name) {
  if (theme_.remove_icon(name)) {
    queue_redraw();
    update_minimum_size();
  }
}

Style Control::get_theme_style(std::string_view name) const {
  if (const Style* s = theme_.style(name)) return *s;
  // The default is looked up under the virtual kind_name(), so a kind that overrides it gets its
  // own defaults. An unknown name yields an empty style, not an error.
  return theme_defaults::style(kind_name(), name).value_or(Style(StyleEmpty{}));
}
Color Control::get_theme_color(std::string_view name) const {
  if (const Color* c = theme_.color(name)) return *c;
  return theme_defaults::color(kind_name(), name).value_or(Color(0, 0, 0, 0));
}
int Control::get_theme_font_size(std::string_view name) const {
  if (const int* v = theme_.font_size(name)) return *v;
  return theme_defaults::font_size(kind_name(), name).value_or(theme_defaults::kFallbackFontSize);
}
int Control::get_theme_constant(std::string_view name) const {
  if (const int* v = theme_.constant(name)) return *v;
  return theme_defaults::constant(kind_name(), name).value_or(0);
}
std::shared_ptr<const Image> Control::get_theme_icon(std::string_view name) const {
  // Icons have no theme default to fall back on, so callers must handle null.
  if (const auto* i = theme_.icon(name)) return *i;
  return nullptr;
}

// --- Tree ------------------------------------------------------------------------------------------

void Control::enter_tree() {
  if (auto* parent = parent_control()) {
    if (auto* c = parent->as_container()) c->queue_sort();
  }
  if (auto* c = as_container()) c->queue_sort();
}

// Focus and hover end here with their usual hooks and signals, so listeners get the matching exit.
// The parent container is queued to lay out its remaining children.
void Control::exit_tree() {
  if (has_focus()) release_focus();
  if (hovered_) notify_hover(false);
  if (auto* parent = parent_control()) {
    if (auto* c = parent->as_container()) c->queue_sort();
  }
}

}  // namespace qv
