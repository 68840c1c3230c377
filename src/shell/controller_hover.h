#pragma once
// Joypad focus that looks and sounds like pointer hover.
//
// Every button and horizontal slider added under the root gets a ControllerHover child (one
// step after it is added). While its control has focus, the control wears its hover looks and
// colours, with no focus frame of its own, and the control's pointer-entered signal is emitted for
// it, so every listener (the hover sound, the kit's text inversion, the map-node and hub pictures)
// answers as to the pointer. Card widgets draw their own focus lift and get no such signal.
//
// What focus changed is put back exactly on leaving: each look, colour and icon is saved first,
// as the control's own override or as the mark that it had none.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/node.h"
#include "platform/style.h"

namespace qv {

struct Game;
class Control;
class Image;

// Tag on a control that has its ControllerHover.
inline constexpr std::string_view CONTROLLER_HOVER_INSTALLED = "controller_hover_installed";

// Gives one button or slider its joypad focus behaviour (once; excluded controls are skipped).
void install_controller_hover(Game& g, Control& control);

class ControllerHover : public Node {
 public:
  ControllerHover();

  Control* control() const;
  bool pointer_inside = false;
  // Set only while this node itself emits its control's pointer signals.
  bool synthetic = false;

  void enter_tree() override;
  void hover_signal(bool entered);
  void restore_hover();
  // Overrides look `name` with a copy of look `source` that keeps `name`'s content margins.
  void style_as(std::string_view name, std::string_view source);
  void enter_focus();
  void exit_focus();
  // Whether the hover looks are on.
  bool focus_applied() const { return !saved_styles_.empty(); }

 private:
  void save_style(std::string_view name);
  void save_color(std::string_view name);
  void save_icon(std::string_view name);
  void color_as(std::string_view name, const Color& color);

  std::map<std::string, std::optional<Style>, std::less<>> saved_styles_;
  std::map<std::string, std::optional<Color>, std::less<>> saved_colors_;
  std::map<std::string, std::optional<std::shared_ptr<const Image>>, std::less<>> saved_icons_;
};

}  // namespace qv
