/*
 * Builds the simple shapes of the forge page as child controls, under the given parent or under
 * the root when none is given. The bar is the basic piece, and a tree connector is three of them.
 * The ink-drop counter is a container with a picture and a label, whose number does not follow
 * later changes of the profile.
 */
#include "front_end/forge_drawing.h"

#include <algorithm>
#include <cmath>

#include "core/text_format.h"
#include "game/game.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "render/ink_canvas.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

Control* parent_or_root(Game& g, Control* parent) {
  // Still null when there is no root either, which is why the callers test the result.
  return parent ? parent : g.nodes.root.get();
}

}  // namespace

Control* add_ink_drop_display(Game& g, const Rect2& rect, Control* parent, int font_size) {
  Control* host = parent_or_root(g, parent);
  if (!host) return nullptr;
  auto* box = host->make_child<Control>("ink_drop_display");
  box->set_rect(rect);
  box->set_mouse_filter(MouseFilter::ignore);
  const float h = rect.size.y;
  auto* drop = box->make_child<InkCanvas>();
  drop->setup("ink_drop");
  drop->set_rect(Rect2(Vec2(0, 1), Vec2(h - 2, h - 2)));
  // The picture is a square of h - 2 and the text starts at h + 4. In a 190 by 36 rectangle the
  // picture is 34 wide and the label runs from 40 to 186.
  Label* count = add_label(g, "", Rect2(Vec2(h + 4, 0), Vec2(rect.size.x - h - 4, h)), font_size,
                           Palette::RED, HAlign::left, box);
  count->set_text(format_text(localize_text(g, "墨滴  %d"), {g.profile.ink_drops}));
  return box;
}

Color talent_branch_accent(std::string_view branch_id) {
  if (branch_id == "attack") return Palette::RED;
  if (branch_id == "survival") return Palette::BLUE_GRAY;
  if (branch_id == "trait") return rgb_hex(0x6d5678);
  return Palette::GOLD;
}

Control* add_meta_tree_line(Game& g, const Rect2& rect, Color color, Control* parent) {
  Control* host = parent_or_root(g, parent);
  if (!host) return nullptr;
  auto* bar = host->make_child<ColorRect>(color);
  bar->set_rect(rect);
  bar->set_mouse_filter(MouseFilter::ignore);
  return bar;
}

void add_meta_tree_connector(Game& g, Vec2 from, Vec2 to, Color color, Control* parent) {
  constexpr float t = 3;
  // `to` must not lie above `from`, or the two upright bars get negative heights.
  const float m = (from.y + to.y) / 2;
  add_meta_tree_line(g, Rect2(Vec2(from.x - t / 2, from.y), Vec2(t, m - from.y)), color, parent);
  // Half a thickness to the left and a full one in width cover both corners: from x = 100 to x =
  // 170 the bar runs from 98.5 to 171.5.
  add_meta_tree_line(g, Rect2(Vec2(std::min(from.x, to.x), m - t / 2), Vec2(std::fabs(to.x - from.x) + t, t)),
                     color, parent);
  add_meta_tree_line(g, Rect2(Vec2(to.x - t / 2, m), Vec2(t, to.y - m)), color, parent);
}

}  // namespace qv
