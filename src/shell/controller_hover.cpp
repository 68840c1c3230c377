/*
 * Makes joypad focus on a button or horizontal slider look and sound like pointer hover.
 * Installing tags the control, connects its focus to the focus memory and adds a child node that
 * listens to the control's focus and pointer signals. Gaining focus saves the control's own
 * overrides, lays the hover looks over them and emits the pointer-entered signal; losing it puts
 * the overrides back and emits whichever pointer signal matches the real pointer. Each saved map
 * must be filled before its override is written, and the style map being non-empty doubles as the
 * mark that focus is applied.
 */
#include "shell/controller_hover.h"

#include <array>

#include "game/game.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/range.h"
#include "platform/theme.h"
#include "shell/audio.h"
#include "shell/controller_devices.h"
#include "shell/controller_focus.h"

namespace qv {

namespace {

constexpr std::string_view kButtonHoverLooks[] = {"hover", "pressed", "hover_pressed"};

// A flat look keeps its drawing and only has its margins replaced. Any other kind comes back as an
// empty style that carries the margins alone.
Style with_margins(Style copy, const Style& margins_of) {
  std::array<float, 4> m{margins_of.margin(SIDE_LEFT), margins_of.margin(SIDE_TOP),
                         margins_of.margin(SIDE_RIGHT), margins_of.margin(SIDE_BOTTOM)};
  if (StyleFlat* flat = copy.flat()) {
    flat->content_margin = m;
    return copy;
  }
  StyleEmpty empty;
  empty.content_margin = m;
  return Style(empty);
}

// True for the control's own override as well as for a default of its kind.
bool has_look(const Control& c, std::string_view name) {
  return c.has_theme_style_override(name) || theme_defaults::style(c.kind_name(), name).has_value();
}

bool is_card_widget(const Control& c) {
  return std::string_view(c.kind_name()) == CARD_WIDGET_KIND_NAME;
}

}  // namespace

void install_controller_hover(Game& g, Control& control) {
  if (control.is_queued_for_deletion() || control.has_meta(CONTROLLER_HOVER_INSTALLED) ||
      is_controller_focus_excluded(control))
    return;
  if (!control.as<BaseButton>() && !control.as<HSlider>()) return;
  control.set_meta(CONTROLLER_HOVER_INSTALLED, true);
  control.set_focus_mode(g.shell.controller_connected ? FocusMode::all : FocusMode::none);
  Game* game = &g;
  Control* c = &control;
  control.focus_entered.connect(c, "controller_focus_entered",
                                [game, c] { controller_focus_entered(*game, *c); });
  control.add_child(std::make_unique<ControllerHover>());
  // A control that already has focus will not emit the signal just connected, so its entry is run
  // by hand.
  if (control.has_focus()) controller_focus_entered(g, control);
}

ControllerHover::ControllerHover() : Node("ControllerHover") {}

Control* ControllerHover::control() const {
  Node* parent = get_parent();
  return parent ? parent->as<Control>() : nullptr;
}

void ControllerHover::enter_tree() {
  Control* c = control();
  if (!c) return;
  if (c->as<BaseButton>()) {
    // Swapping looks later must never move the content.
    const Style normal = c->get_theme_style("normal");
    for (std::string_view look : kButtonHoverLooks) {
      // Giving a missing look an override would make has_look true for it, and enter_focus would
      // then choose "hover_pressed" over "hover".
      if (!has_look(*c, look)) continue;
      c->add_theme_style_override(look, with_margins(c->get_theme_style(look), normal));
    }
  }
  c->focus_entered.connect(this, "enter_focus", [this] { enter_focus(); });
  c->focus_exited.connect(this, "exit_focus", [this] { exit_focus(); });
  c->mouse_entered.connect(this, "pointer_entered", [this] {
    // hover_signal emits this same signal. Counting it as the pointer would leave pointer_inside
    // set, and exit_focus would then keep the control hovered with no pointer on it.
    if (!synthetic) pointer_inside = true;
  });
  c->mouse_exited.connect(this, "pointer_exited", [this] {
    if (synthetic) return;
    pointer_inside = false;
    Control* owner = control();
    // The engine's own exit handling runs after this; the focused look comes back at the end of
    // the frame.
    if (owner && owner->has_focus()) call_deferred([this] { restore_hover(); });
  });
  if (c->has_focus()) enter_focus();
}

// The flag covers just the emit, so this node's own handlers can tell its signals from the
// pointer's.
void ControllerHover::hover_signal(bool entered) {
  Control* c = control();
  if (!c || is_card_widget(*c)) return;
  synthetic = true;
  if (entered) {
    c->mouse_entered.emit();
  } else {
    c->mouse_exited.emit();
  }
  synthetic = false;
}

void ControllerHover::restore_hover() {
  Control* c = control();
  // Focus is asked again because it may have moved between the deferral and this call.
  if (c && c->has_focus()) hover_signal(true);
}

void ControllerHover::save_style(std::string_view name) {
  Control* c = control();
  // The first save wins. A later one would record the hover look already laid over the control,
  // and exit_focus would restore that instead of the original.
  if (!c || saved_styles_.count(name)) return;
  const Style* own = c->theme_overrides().style(name);
  saved_styles_.emplace(std::string(name), own ? std::optional<Style>(*own) : std::nullopt);
}

void ControllerHover::save_color(std::string_view name) {
  Control* c = control();
  if (!c || saved_colors_.count(name)) return;
  const Color* own = c->theme_overrides().color(name);
  saved_colors_.emplace(std::string(name), own ? std::optional<Color>(*own) : std::nullopt);
}

void ControllerHover::save_icon(std::string_view name) {
  Control* c = control();
  if (!c || saved_icons_.count(name)) return;
  const std::shared_ptr<const Image>* own = c->theme_overrides().icon(name);
  saved_icons_.emplace(std::string(name),
                       own ? std::optional<std::shared_ptr<const Image>>(*own) : std::nullopt);
}

void ControllerHover::style_as(std::string_view name, std::string_view source) {
  Control* c = control();
  if (!c) return;
  // Both looks are read before the override is written, since the write replaces `name`, whose
  // margins are needed here.
  const Style copy = with_margins(c->get_theme_style(source), c->get_theme_style(name));
  save_style(name);
  c->add_theme_style_override(name, copy);
}

void ControllerHover::color_as(std::string_view name, const Color& color) {
  Control* c = control();
  if (!c) return;
  save_color(name);
  c->add_theme_color_override(name, color);
}

void ControllerHover::enter_focus() {
  Control* c = control();
  // A repeated entry stops here, so listeners are not signalled twice. Saving "focus" next is what
  // makes focus_applied true, for sliders too.
  if (!c || focus_applied()) return;
  // A focused control shows no frame of its own: the hover look is the focus.
  save_style("focus");
  c->add_theme_style_override("focus", Style(StyleEmpty{}));
  if (c->as<BaseButton>()) {
    style_as("normal", "hover");
    // "hover" is still the control's own look at this point, because the line above replaced only
    // "normal".
    style_as("pressed", has_look(*c, "hover_pressed") ? "hover_pressed" : "hover");
    const Color text = c->get_theme_color("font_hover_color");
    color_as("font_color", text);
    color_as("font_focus_color", text);
    const Color icon = c->get_theme_color("icon_hover_color");
    color_as("icon_normal_color", icon);
    color_as("icon_focus_color", icon);
  } else if (c->as<HSlider>()) {
    style_as("grabber_area", "grabber_area_highlight");
    save_icon("grabber");
    c->add_theme_icon_override("grabber", c->get_theme_icon("grabber_highlight"));
  }
  hover_signal(true);
}

// An empty optional means there was no override, so it is removed and the theme shows through
// again.
void ControllerHover::exit_focus() {
  Control* c = control();
  if (!c) return;
  for (auto& [name, saved] : saved_styles_) {
    if (saved) {
      c->add_theme_style_override(name, *saved);
    } else {
      c->remove_theme_style_override(name);
    }
  }
  for (auto& [name, saved] : saved_colors_) {
    if (saved) {
      c->add_theme_color_override(name, *saved);
    } else {
      c->remove_theme_color_override(name);
    }
  }
  for (auto& [name, saved] : saved_icons_) {
    if (saved) {
      c->add_theme_icon_override(name, *saved);
    } else {
      c->remove_theme_icon_override(name);
    }
  }
  // Clearing before the signal makes focus_applied false, so a listener that gives the focus
  // straight back gets the full entry again.
  saved_styles_.clear();
  saved_colors_.clear();
  saved_icons_.clear();
  hover_signal(pointer_inside);
}

}  // namespace qv
