#include "combat_screen/hand_fan.h"

#include <algorithm>
#include <cmath>

#include "combat/card_rules.h"
#include "combat/expansion_resources.h"
#include "combat_screen/ink_card_button.h"
#include "game/game.h"
#include "shell/widget_kit.h"

namespace qv {

HandPose hand_fan_pose(int index, int count) {
  const float n = static_cast<float>(count);
  const float step =
      count <= 1 ? 0 : std::min(HAND_CARD_STEP, (HAND_AREA.size.x - CARD_SIZE.x - 16) / (n - 1));
  const float fan_width = CARD_SIZE.x + step * (n - 1);
  const float start_x = (HAND_AREA.size.x - fan_width) / 2;
  const float middle = (n - 1) / 2;
  const float edge = std::max(middle, 0.5f);
  const float rotation = std::min(HAND_FAN_MAX_ROTATION, 0.06f + 0.026f * (n - 1));
  const float base_y = HAND_AREA.size.y - CARD_SIZE.y - 18;
  const float ratio = count <= 1 ? 0 : (static_cast<float>(index) - middle) / edge;
  const float lift = HAND_FAN_LIFT * (1 - std::pow(std::fabs(ratio), 1.5f));
  return {{start_x + step * static_cast<float>(index), base_y - lift}, ratio * rotation, 10 + index};
}

void add_hand(Game& g) {
  g.screen_refs.hand_buttons.clear();
  Control* root = g.nodes.root.get();
  if (!root) return;
  const auto& hand = g.combat.hand;
  const int n = static_cast<int>(hand.size());
  if (n == 0) {
    add_label(g, "手中无牌", Rect2(425, 581, 430, 60), 19, Palette::MUTED, HAlign::center);
    return;
  }
  auto* layer = root->make_child<Control>("HandLayer");
  layer->set_rect(HAND_AREA);
  layer->set_mouse_filter(MouseFilter::ignore);
  for (int i = 0; i < n; ++i) {
    CardEntry entry = hand[static_cast<size_t>(i)];
    const Value card = combat_card_value(g, entry);
    const int64_t cost = card_play_cost(g, card);
    if (g.combat.player_upgrade_suppressed_turns > 0 && entry.is_object() && get_bool(entry, "upgraded"))
      entry["upgraded"] = false;
    auto widget = make_card_button(g, entry, {}, cost);
    widget->hand_index = i;
    widget->drag_type = get_string(card, "type", "攻击");
    widget->drag_target = std::string(card_effect_target(card));
    widget->hover_enabled = true;
    const bool lacks_energy = cost > g.combat.player_energy;
    const bool lacks_resources = !can_pay_expansion_resource_cost(g, card);
    InkCardButton* b = layer->add_child(std::move(widget));
    if (lacks_energy || lacks_resources) b->set_insufficient_energy(true);
    const HandPose pose = hand_fan_pose(i, n);
    b->set_hand_pose(pose.position, pose.rotation, pose.z_index);
    g.screen_refs.hand_buttons.emplace_back(b);
  }
}

}  // namespace qv
