/*
 * Builds read-only cards and the two energy displays out of ordinary controls. The displays are
 * made as children of the control they sit on, which owns them, and the returned pointers only
 * borrow them. Both show the numbers as they stood at the call, and their metadata tags let other
 * code find the parts.
 */
#include "combat_screen/card_cost_display.h"

#include <string>

#include "combat/resources.h"
#include "combat_screen/ink_card_button.h"
#include "core/text_format.h"
#include "game/game.h"
#include "game/palette.h"
#include "platform/controls/label.h"
#include "render/ink_canvas.h"

namespace qv {

std::unique_ptr<InkCardButton> make_readonly_card(Game& g, const Value& entry) {
  auto card = make_card_button(g, entry);
  card->set_disabled(true);
  // Disabling switches the button to its disabled theme entries. The clear font colour keeps the
  // button's own text from being drawn, and the next line reuses the normal style so that the card
  // does not look greyed out.
  card->add_theme_color_override("font_disabled_color", Color(0, 0, 0, 0));
  card->add_theme_style_override("disabled", card->get_theme_style("normal"));
  return card;
}

Control* add_card_cost_display(Control& button, int64_t cost) {
  auto* box = button.make_child<Control>("CardCost");
  box->set_rect(Rect2(14, 12, 46, 26));
  // Lets the pointer reach the card underneath, so the badge does not block hover or presses.
  box->set_mouse_filter(MouseFilter::ignore);
  box->set_meta("card_cost", cost);
  auto* icon = box->make_child<InkCanvas>();
  icon->setup("energy_icon");
  icon->set_rect(Rect2(1, 4, 16, 16));
  icon->set_meta("card_cost_icon", true);
  auto* value = box->make_child<Label>(std::to_string(cost));
  value->set_rect(Rect2(17, 2, 14, 20));
  value->set_horizontal_alignment(HAlign::center);
  value->set_vertical_alignment(VAlign::center);
  value->add_theme_font_size_override("font_size", 10);
  value->add_theme_color_override("font_color", Palette::GOLD);
  value->set_mouse_filter(MouseFilter::ignore);
  value->set_meta("card_cost_value", true);
  return box;
}

Control* add_combat_energy_display(Game& g) {
  Control* root = g.nodes.root.get();
  // Without a root there is nothing to attach to, so callers must be ready for null.
  if (!root) return nullptr;
  auto* box = root->make_child<Control>("CombatEnergyDisplay");
  box->set_rect(Rect2(18, 538, 140, 42));
  box->set_z_index(COMBAT_ENERGY_DRAW_ORDER);
  box->set_mouse_filter(MouseFilter::ignore);
  // Scaling and rotation turn about this point, at half the box's height but near its left end, so
  // a pulse stays centred close to the flame, not on the middle of the box.
  box->set_pivot_offset({24, 21});
  box->set_meta("energy_display", true);
  auto* icon = box->make_child<InkCanvas>();
  icon->setup("energy_icon");
  icon->set_rect(Rect2(0, 5, 30, 30));
  auto* text = box->make_child<Label>(format_text("%d / %d", {g.combat.player_energy, player_energy_cap(g)}));
  text->set_name("EnergyText");
  text->set_rect(Rect2(32, 0, 104, 42));
  text->set_vertical_alignment(VAlign::center);
  text->add_theme_font_size_override("font_size", 23);
  text->add_theme_color_override("font_color", Palette::GOLD);
  text->set_mouse_filter(MouseFilter::ignore);
  return box;
}

}  // namespace qv
