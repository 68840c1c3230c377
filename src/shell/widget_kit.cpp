/*
 * Builds the panels, labels, buttons and rules that screens are made of, each as an owned control
 * that is fully styled before it joins the page. The builders hand their control to one placing
 * step, which sets its rectangle and gives it to the parent, or to the game's root when none is
 * named; the raw pointer they return belongs to the tree and is null when there was no root. Text
 * buttons also carry handlers that recolour labels nested inside them while hovered or pressed.
 * Those handlers keep their state in tags on the controls themselves: a pointer flag on the button
 * and the saved colour on each label.
 */
#include "shell/widget_kit.h"

#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/rich_text_label.h"
#include "render/ink_canvas.h"

namespace qv {

namespace {

// May still be null, when no parent is given and the root does not exist yet; the caller has to
// check.
Control* parent_or_root(Game& g, Control* parent) {
  return parent ? parent : g.nodes.root.get();
}

// Takes the control by value, so on the early return it is destroyed here and the caller's raw
// pointers to it are dead; callers use only the returned pointer from then on.
template <class T>
T* place(Game& g, std::unique_ptr<T> control, const Rect2& rect, Control* parent) {
  apply_kit_font_family();
  control->set_rect(rect);
  Control* p = parent_or_root(g, parent);
  if (!p) return nullptr;  // no root yet: nothing to add to (the owner keeps nothing)
  return p->add_child(std::move(control));
}

FocusMode kit_focus_mode(const Game& g) {
  return g.shell.controller_connected ? FocusMode::all : FocusMode::none;
}

// Light text wanted: hovered, enabled, and the hover style in force is dark and opaque enough.
bool wants_light_text(const Button* b, bool hovered) {
  if (!hovered || b->is_disabled()) return false;
  // Kept in a local because `flat` is read from it below. A style that is not flat has no single
  // fill to judge, so the text keeps its colour.
  const Style hover = b->get_theme_style("hover");
  const StyleFlat* flat = hover.flat();
  if (!flat) return false;
  const Color& c = flat->bg_color;
  // Weighted brightness of the fill: pure green gives 0.587 and counts as dark, yellow (1, 1, 0)
  // gives 0.886 and does not. Below 0.55 alpha the fill is too faint to count, however dark it is.
  return c.a >= 0.55f && 0.299f * c.r + 0.587f * c.g + 0.114f * c.b < 0.65f;
}

// Visits the descendants at any depth, each parent before its children, but not `node` itself; a
// button's own text is coloured by its font overrides instead.
void walk_descendants(Node* node, const std::function<void(Node*)>& fn) {
  for (Node* child : node->get_children()) {
    fn(child);
    walk_descendants(child, fn);
  }
}

void swap_color(Control* c, std::string_view theme_name, std::string_view tag, bool light) {
  if (light) {
    // Saved only the first time: a press during a hover asks for light again, and saving then
    // would record the paper colour as the original.
    if (!c->has_meta(tag)) c->set_meta(tag, MetaValue(c->get_theme_color(theme_name)));
    c->add_theme_color_override(theme_name, Palette::PAPER);
  } else if (c->has_meta(tag)) {
    // The value is copied out before the tag is removed. Removing it lets the next hover save
    // afresh, so a colour changed between hovers is picked up. Without a tag there is nothing to
    // undo, and repeated calls do no harm.
    const MetaValue v = c->get_meta(tag);
    if (const Color* original = std::get_if<Color>(&v)) c->add_theme_color_override(theme_name, *original);
    c->remove_meta(tag);
  }
}

}  // namespace

bool apply_kit_font_family() {
  // The static's initializer runs on the first call only; later calls return that first answer,
  // even if it was false.
  static const bool in_use = set_theme_font_family(KIT_FONT_FAMILY);
  return in_use;
}

StyleFlat make_style(Color fill, Color border, float border_width, float radius) {
  StyleFlat s;
  s.bg_color = fill;
  s.border_color = border;
  s.set_border_width_all(border_width);
  s.set_corner_radius_all(radius);
  s.content_margin = {12, 8, 12, 8};  // left, top, right, bottom
  s.shadow_color = with_alpha(Palette::INK, 0.075f);
  s.shadow_size = 3;
  s.shadow_offset = Vec2(2, 3);
  return s;
}

Panel* add_panel(Game& g, const Rect2& rect, Color fill, Color border, float border_width, Control* parent) {
  auto panel = std::make_unique<Panel>();
  panel->set_mouse_filter(MouseFilter::ignore);
  panel->add_theme_style_override("panel", make_style(fill, border, border_width, 2));
  return place(g, std::move(panel), rect, parent);
}

Label* add_label(Game& g, std::string_view text, const Rect2& rect, int font_size, Color color, HAlign align,
                 Control* parent) {
  auto label = std::make_unique<Label>(localize_text(g, text));
  // Wrapping and clipping first: such a label's least size is its margins, so the font size that
  // follows never lays out the text just to measure it.
  label->set_autowrap_mode(Autowrap::word);
  label->set_clip_text(true);
  label->add_theme_font_size_override("font_size", font_size);
  label->add_theme_color_override("font_color", color);
  label->set_horizontal_alignment(align);
  label->set_vertical_alignment(VAlign::center);
  label->set_mouse_filter(MouseFilter::ignore);
  return place(g, std::move(label), rect, parent);
}

// The decision is made once from the button's style and applied to all labels below it. Passing
// true does not force light text: a disabled button or a pale hover fill restores the saved
// colours instead.
void apply_button_hover_text(Button* button, bool hovered) {
  const bool light = wants_light_text(button, hovered);
  walk_descendants(button, [light](Node* n) {
    if (auto* rich = n->as<RichTextLabel>()) {
      swap_color(rich, "default_color", BUTTON_HOVER_ORIGINAL_DEFAULT_COLOR, light);
    } else if (auto* label = n->as<Label>()) {
      swap_color(label, "font_color", BUTTON_HOVER_ORIGINAL_FONT_COLOR, light);
    }
  });
}

Button* add_button(Game& g, std::string_view text, const Rect2& rect, std::function<void()> callback,
                   Color accent, Control* parent, int font_size) {
  auto owned = std::make_unique<Button>(localize_text(g, text));
  // Stays valid after ownership moves to the parent, and the handlers below capture it; they sit
  // on the button's own signals.
  Button* b = owned.get();
  // The font size first: the text is then measured at the size it shows in, not once more at the
  // default size.
  b->add_theme_font_size_override("font_size", font_size);
  b->set_clip_text(true);
  b->set_focus_mode(kit_focus_mode(g));
  b->add_theme_color_override("font_color", accent);
  b->add_theme_color_override("font_hover_color", Palette::PAPER);
  b->add_theme_color_override("font_pressed_color", Palette::PAPER);
  b->add_theme_color_override("font_hover_pressed_color", Palette::PAPER);
  b->add_theme_color_override("font_focus_color", accent);
  b->add_theme_color_override("font_disabled_color", with_alpha(Palette::MUTED, 0.5f));
  b->add_theme_style_override("normal", make_style(with_alpha(Palette::PAPER, 0.96f), accent, 2, 2));
  // The hover fill is the accent itself, so the accent's brightness decides whether the inner
  // labels turn light.
  b->add_theme_style_override("hover", make_style(accent, accent, 2, 2));
  b->add_theme_style_override("pressed", make_style(with_alpha(accent, 0.82f), accent, 3, 2));
  b->add_theme_style_override("hover_pressed", make_style(with_alpha(accent, 0.82f), accent, 3, 2));
  b->add_theme_style_override("focus", make_style(with_alpha(Palette::PAPER, 0.3f), Palette::GOLD, 3, 3));
  b->add_theme_style_override("disabled", make_style(with_alpha(Palette::PAPER_DARK, 0.45f),
                                                     with_alpha(Palette::MUTED, 0.35f), 1, 2));
  // Set from the start, so a release that comes before any pointer entry reads false.
  b->set_meta(BUTTON_POINTER_HOVERED, false);
  // An empty callback is not connected, since calling an empty std::function throws.
  if (callback) b->pressed.connect(b, "kit_callback", [cb = std::move(callback)] { cb(); });
  b->mouse_entered.connect(b, "kit_hover_enter", [b] {
    b->set_meta(BUTTON_POINTER_HOVERED, true);
    apply_button_hover_text(b, true);
  });
  b->mouse_exited.connect(b, "kit_hover_exit", [b] {
    b->set_meta(BUTTON_POINTER_HOVERED, false);
    apply_button_hover_text(b, false);
  });
  b->button_down.connect(b, "kit_down", [b] { apply_button_hover_text(b, true); });
  b->button_up.connect(b, "kit_up", [b] {
    // Released with the pointer still on the button, the text stays light until the exit handler
    // restores it; released elsewhere, or after a press without the pointer, it is restored here.
    if (!b->get_meta_bool(BUTTON_POINTER_HOVERED)) apply_button_hover_text(b, false);
  });
  return place(g, std::move(owned), rect, parent);
}

Button* add_icon_button(Game& g, std::string_view icon_kind, const Rect2& rect,
                        std::function<void()> callback, Color accent, std::string_view tooltip,
                        std::string_view badge_text, Control* parent) {
  auto owned = std::make_unique<Button>();
  Button* b = owned.get();
  b->set_focus_mode(kit_focus_mode(g));
  b->set_tooltip_text(localize_text(g, tooltip));
  const Color paper = Palette::PAPER;
  b->add_theme_style_override("normal", make_style(with_alpha(paper, 0.96f), accent, 2, 2));
  // Only 14% of the way from paper to the accent, so the icon and badge keep their colours on it
  // and no hover handlers are needed.
  b->add_theme_style_override("hover", make_style(lerp_value(paper, accent, 0.14), accent, 3, 2));
  b->add_theme_style_override("pressed", make_style(lerp_value(paper, accent, 0.24), accent, 3, 2));
  b->add_theme_style_override("hover_pressed", make_style(lerp_value(paper, accent, 0.24), accent, 3, 2));
  b->add_theme_style_override("focus", make_style(with_alpha(paper, 0.3f), Palette::GOLD, 3, 3));
  if (callback) b->pressed.connect(b, "kit_callback", [cb = std::move(callback)] { cb(); });

  auto* icon = b->make_child<InkCanvas>();
  icon->setup("header_icon", icon_kind);
  icon->set_rect(Rect2(Vec2(0, 0), rect.size));
  // The picture covers the whole button, so it must let the pointer through for the button to be
  // pressed.
  icon->set_mouse_filter(MouseFilter::ignore);

  if (!badge_text.empty()) {
    auto* badge = b->make_child<Label>(std::string(badge_text));
    // Leaves 2 units free at the right and bottom: on a 48 by 48 button the badge starts at (30,
    // 31) and ends at (46, 46).
    badge->set_rect(Rect2(Vec2(rect.size.x - 18, rect.size.y - 17), Vec2(16, 15)));
    badge->set_horizontal_alignment(HAlign::center);
    badge->set_vertical_alignment(VAlign::center);
    badge->set_mouse_filter(MouseFilter::ignore);
    badge->add_theme_font_size_override("font_size", 9);
    badge->add_theme_color_override("font_color", accent);
    StyleFlat back;
    back.bg_color = with_alpha(paper, 0.98f);
    back.border_color = accent;
    back.set_border_width_all(1);
    back.set_corner_radius_all(7);
    badge->add_theme_style_override("normal", back);
  }
  return place(g, std::move(owned), rect, parent);
}

void add_rule(Game& g, float y, float x1, float x2, Color color, Control* parent) {
  auto rule = std::make_unique<ColorRect>(color);
  rule->set_mouse_filter(MouseFilter::ignore);
  // The end is turned into a width, so x1 must not exceed x2; the defaults 34 and 1246 give 1212.
  place(g, std::move(rule), Rect2(Vec2(x1, y), Vec2(x2 - x1, 1)), parent);
}

}  // namespace qv
