#pragma once
// The tooltip the input layer asks for, drawn on the top layer: a small panel with the text broken
// at its explicit line breaks only, near the pointer and inside the page.

#include <string>

#include "platform/control.h"
#include "platform/text.h"

namespace qv {

class SceneTree;

// Theme: "panel" style, "font_color", "font_size".
class TooltipPanel : public Control {
 public:
  TooltipPanel();
  const char* kind_name() const override { return "TooltipPanel"; }
  const std::string& get_text() const { return text_; }
  // Sets the text and sizes the panel to it.
  void set_text(std::string text);
  Vec2 get_minimum_size() const override;
  void draw(Canvas& canvas) override;

 private:
  std::string text_;
  mutable TextCache cache_;
};

// The tree's tooltip panel, made on first use on the top layer; it follows the input layer's
// tooltip from then on (shown, moved, changed, hidden). nullptr for a null tree.
TooltipPanel* install_tooltip_panel(SceneTree* tree);

}  // namespace qv
