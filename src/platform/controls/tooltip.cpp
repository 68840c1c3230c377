/*
 * Shows the input layer's current tooltip in a single panel on the tree's top layer.
 * install_tooltip_panel() finds or creates the panel and connects it to tooltip_changed; each
 * signal then hides it or sets its text, places it and shows it. The panel starts hidden.
 */
#include "platform/controls/tooltip.h"

#include "platform/canvas.h"
#include "platform/canvas_layer.h"
#include "platform/input.h"
#include "platform/scene_tree.h"

namespace qv {

namespace {
constexpr const char* kPanelName = "TooltipPanel";
}

TooltipPanel::TooltipPanel() : Control(kPanelName) {
  // The panel appears near the pointer, so it must not take mouse events from the control beneath
  // it.
  set_mouse_filter(MouseFilter::ignore);
  set_z_as_relative(false);
  set_z_index(4090);
  hide();
}

void TooltipPanel::set_text(std::string text) {
  if (text == text_) return;
  text_ = repair_utf8(text);
  queue_redraw();
  update_minimum_size();
  set_size({0, 0});  // shrinks to the new minimum
}

Vec2 TooltipPanel::get_minimum_size() const {
  const Style panel = get_theme_style("panel");
  if (text_.empty()) return panel.minimum_size();
  TextParams p;
  p.font_size = static_cast<float>(get_theme_font_size("font_size"));
  const auto& layout = cache_.get(text_, p);
  return panel.minimum_size() + Vec2(layout->content_width(), layout->content_height());
}

void TooltipPanel::draw(Canvas& canvas) {
  const Style panel = get_theme_style("panel");
  canvas.draw_style_box(panel, local_rect());
  if (text_.empty()) return;
  TextParams p;
  p.font_size = static_cast<float>(get_theme_font_size("font_size"));
  const Rect2 content = panel.content_rect(local_rect());
  canvas.draw_text(cache_.get(text_, p), content.position, get_theme_color("font_color"));
}

TooltipPanel* install_tooltip_panel(SceneTree* tree) {
  if (!tree) return nullptr;
  CanvasLayer* layer = top_layer(tree);
  if (!layer) return nullptr;
  // Looking the panel up by name lets repeated calls share it, and keeps the signal from being
  // connected twice.
  if (auto* existing = dynamic_cast<TooltipPanel*>(layer->find_child(kPanelName, false))) return existing;
  auto* panel = layer->make_child<TooltipPanel>();
  Input* input = Input::of(tree);
  if (!input) return panel;
  Ref<TooltipPanel> ref(panel);
  input->tooltip_changed.connect(panel, "follow_tooltip", [ref, input] {
    TooltipPanel* p = ref.get();
    if (!p) return;
    if (!input->tooltip_visible() || input->tooltip_text().empty()) {
      p->hide();
      return;
    }
    // The text goes first because it resizes the panel, and the position is worked out from that
    // size.
    p->set_text(input->tooltip_text());
    p->set_position(input->tooltip_position(p->get_size(), Rect2(0, 0, 1280, 720)));
    p->show();
  });
  return panel;
}

}  // namespace qv
