/*
 * Builds a widget for each card in hand, spaces the visible ones along an arc and gives the points
 * where cards and effects land. add_hand records its widgets in screen_refs.hand_buttons, which
 * relayout_hand_fan and lock_combat_input then walk. With a card queue, a widget is tied to its
 * card by uid, since the hand index can change between layout and press. relayout_hand_fan poses
 * the cards still shown and merely stores the new rest of those it must not move. The point
 * functions read the portraits and pile buttons and fall back to fixed positions.
 */
#include "combat_screen/hand_fan.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "combat/card_play.h"
#include "combat/card_rules.h"
#include "combat/expansion_resources.h"
#include "combat/piles.h"
#include "combat_screen/card_colors.h"
#include "combat_screen/card_flights.h"
#include "combat_screen/card_queues.h"
#include "combat_screen/drag_drop.h"
#include "combat_screen/ink_card_button.h"
#include "combat_screen/multiplayer_card_queue.h"
#include "game/game.h"
#include "platform/task.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// A control already queued for deletion counts as gone, so callers never lay out, disable or aim
// at a widget about to vanish.
Control* live(const Ref<Control>& ref) {
  Control* c = ref.get();
  return c && !c->is_queued_for_deletion() ? c : nullptr;
}

Vec2 page_center(const Control& c) {
  return page_corner(c) + c.get_size() * 0.5f;
}

// The flat look of a card that cannot be queued now.
StyleFlat disabled_card_look(bool lacks_energy, std::string_view type) {
  StyleFlat s;
  // A card short of energy turns paper-coloured; one blocked for another reason, such as missing
  // resources, keeps a faded form of its type colours.
  if (lacks_energy) {
    s.bg_color = with_alpha(Palette::PAPER_DARK, 0.96f);
    s.border_color = with_alpha(Palette::MUTED, 0.72f);
  } else {
    s.bg_color = with_alpha(card_type_fill(type), 0.78f);
    s.border_color = with_alpha(card_type_accent(type), 0.48f);
  }
  s.set_border_width_all(1);
  s.set_corner_radius_all(3);
  return s;
}

}  // namespace

HandPose hand_fan_pose(int index, int count) {
  const float n = static_cast<float>(count);
  // Up to 7 cards keep the full step of 106; beyond that the step shrinks to fit the area. With 10
  // cards it is 648 / 9 = 72, so the fan is 768 wide and starts at x 8.
  const float step =
      count <= 1 ? 0 : std::min(HAND_CARD_STEP, (HAND_AREA.size.x - CARD_SIZE.x - 16) / (n - 1));
  const float fan_width = CARD_SIZE.x + step * (n - 1);
  const float start_x = (HAND_AREA.size.x - fan_width) / 2;
  const float middle = (n - 1) / 2;
  const float edge = std::max(middle, 0.5f);
  const float rotation = std::min(HAND_FAN_MAX_ROTATION, 0.06f + 0.026f * (n - 1));
  const float base_y = HAND_AREA.size.y - CARD_SIZE.y - 18;
  // Runs from -1 at the left end to 1 at the right and drives both tilt and lift. With 5 cards,
  // card 0 has ratio -1, no lift, y 48 and rotation -0.164; card 2 has ratio 0, the full lift of
  // 24, y 24 and no rotation.
  const float ratio = count <= 1 ? 0 : (static_cast<float>(index) - middle) / edge;
  const float lift = HAND_FAN_LIFT * (1 - std::pow(std::fabs(ratio), 1.5f));
  return {{start_x + step * static_cast<float>(index), base_y - lift}, ratio * rotation, 10 + index};
}

void add_hand(Game& g) {
  // Cleared before the early returns, so no references to the previous hand remain when there is
  // no root or no card.
  g.screen_refs.hand_buttons.clear();
  Control* root = g.nodes.root.get();
  if (!root) return;
  MultiplayerCardQueue* queue = ensure_card_queue(g);
  connect_combat_drag_notifications(g);
  auto& hand = g.combat.hand;
  const int n = static_cast<int>(hand.size());
  if (n == 0) {
    add_label(g, "手中无牌", Rect2(425, 581, 430, 60), 19, Palette::MUTED, HAlign::center);
    return;
  }
  auto* layer = root->make_child<Control>("HandLayer");
  layer->set_rect(HAND_AREA);
  layer->set_mouse_filter(MouseFilter::ignore);
  Game* game = &g;
  for (int i = 0; i < n; ++i) {
    const int64_t uid = queue ? queue->uid_for(hand[static_cast<size_t>(i)]) : 0;
    CardEntry entry = hand[static_cast<size_t>(i)];
    const Value card = combat_card_value(g, entry);
    const int64_t cost = card_play_cost(g, card);
    // Done after the value and cost were taken from the entry, so only the widget's face is built
    // from the changed flag.
    if (g.combat.player_upgrade_suppressed_turns > 0 && entry.is_object() && get_bool(entry, "upgraded"))
      entry["upgraded"] = false;
    auto widget = make_card_button(g, entry, {}, cost);
    InkCardButton* raw = widget.get();
    widget->hand_index = i;
    widget->set_meta("multiplayer_card_uid", uid);
    const std::string type = get_string(card, "type", "攻击");
    widget->drag_type = type;
    widget->drag_target = std::string(card_effect_target(card));
    widget->drag_enabled = true;
    widget->hover_enabled = true;
    const bool lacks_energy = cost > g.combat.player_energy;
    const bool lacks_resources = !can_pay_expansion_resource_cost(g, card);
    const std::string hint =
        localize_text(g, card_targets_enemy(card) ? "拖向敌人，或点击打出" : "拖到战场任意位置，或点击打出");
    // When both are short the tooltip names the resources, while the disabled look still follows
    // the energy.
    if (lacks_resources) {
      widget->set_tooltip_text(localize_text(g, "角色资源不足") + "\n" + hint);
    } else if (lacks_energy) {
      widget->set_tooltip_text(localize_text(g, "精力不足") + "\n" + hint);
    } else {
      widget->set_tooltip_text(hint);
    }
    widget->add_theme_style_override("disabled", disabled_card_look(lacks_energy, type));
    widget->add_theme_color_override("font_disabled_color", Color(0, 0, 0, 0));
    // The index is looked up by uid at press time, because earlier plays may have shifted the
    // hand; without a queue or a positive uid the index from layout is used.
    widget->pressed.connect(widget.get(), "play_from_hand", [game, raw] {
      MultiplayerCardQueue* q = ensure_card_queue(*game);
      const int64_t uid_now = raw->get_meta_int("multiplayer_card_uid");
      const int64_t index = q && uid_now > 0 ? q->hand_index(uid_now) : raw->hand_index;
      spawn(play_card(*game, index, handle_of(raw)));
    });
    InkCardButton* b = layer->add_child(std::move(widget));
    if (lacks_energy || lacks_resources) b->set_insufficient_energy(true);
    if (queue) {
      b->set_disabled(!queue->can_submit(i));
      // A queued card is hidden but stays in hand_buttons, and its place in the fan is closed by
      // the relayout below.
      if (queue->queued(uid)) b->hide();
    }
    const HandPose pose = hand_fan_pose(i, n);
    b->set_hand_pose(pose.position, pose.rotation, pose.z_index);
    g.screen_refs.hand_buttons.emplace_back(b);
  }
  // With 5 cards and card 1 queued, card 2 becomes place 1 of 4 and moves from x 332 to x 279.
  relayout_hand_fan(g, false);
}

void relayout_hand_fan(Game& g, bool animate) {
  std::vector<InkCardButton*> shown;
  for (const Ref<Control>& ref : g.screen_refs.hand_buttons) {
    auto* b = dynamic_cast<InkCardButton*>(live(ref));
    if (b && b->is_visible() && b->hand_index >= 0) shown.push_back(b);
  }
  const int m = static_cast<int>(shown.size());
  for (int k = 0; k < m; ++k) {
    InkCardButton* b = shown[static_cast<size_t>(k)];
    const HandPose pose = hand_fan_pose(k, m);
    // Exact float comparison works here because equal index and count give equal poses.
    if (b->resting_position == pose.position && b->resting_rotation == pose.rotation &&
        b->resting_z_index == pose.z_index)
      continue;
    if (running_card_flight(*b) || !b->hover_enabled) {
      // In a flight or a drag: the drag's restore and the next rebuild take the new rest.
      b->resting_position = pose.position;
      b->resting_rotation = pose.rotation;
      b->resting_z_index = pose.z_index;
      continue;
    }
    // The slide stores the new rest first, so the next frame's call finds it unchanged and does
    // not restart the tween.
    b->slide_to_hand_pose(pose.position, pose.rotation, pose.z_index, animate ? HAND_FAN_CLOSE_SECONDS : 0);
  }
}

void lock_combat_input(Game& g) {
  for (const Ref<Control>& ref : g.screen_refs.hand_buttons)
    if (Control* c = live(ref)) c->set_disabled(true);
  for (Control* c : {live(g.screen_refs.combat_end_turn_button), live(g.screen_refs.combat_escape_button)})
    if (c) c->set_disabled(true);
  // Runs last, so the disabling above cannot overwrite what the queue sets.
  if (MultiplayerCardQueue* queue = present_card_queue(g)) queue->refresh_input();
}

Vec2 player_fx_point(const Game& g) {
  const Control* p = g.screen_refs.player_art_node.get();
  if (!p || p->is_queued_for_deletion()) return PLAYER_FX_FALLBACK;
  return page_corner(*p) + p->get_size() * Vec2(0.5f, 0.48f);
}

Vec2 enemy_fx_point(const Game& g) {
  const Control* p = g.screen_refs.enemy_art_node.get();
  if (!p || p->is_queued_for_deletion()) return ENEMY_FX_FALLBACK;
  return page_corner(*p) + p->get_size() * 0.5f;
}

Control* pile_button(const Game& g, std::string_view kind) {
  const Ref<Control>& ref = kind == "draw"      ? g.screen_refs.combat_draw_pile_button
                            : kind == "exhaust" ? g.screen_refs.combat_exhaust_pile_button
                                                : g.screen_refs.combat_discard_pile_button;
  return live(ref);
}

// The fixed points stand in when the button is not live; as in pile_button, an unknown kind means
// the discard pile.
Vec2 pile_button_center(const Game& g, std::string_view kind) {
  if (const Control* b = pile_button(g, kind)) return page_center(*b);
  if (kind == "draw") return {88, 606};
  if (kind == "exhaust") return {88, 690};
  return {88, 648};
}

Vec2 card_pile_destination(const Game& g, const Value& card) {
  return pile_button_center(g, card_pile_kind(card));
}

Vec2 card_effect_destination(const Game& g, const Value& card) {
  return card_targets_enemy(card) ? enemy_fx_point(g) : player_fx_point(g);
}

Vec2 card_commit_destination(const Game& g, const Value& card) {
  return card_pile_destination(g, card);
}

}  // namespace qv
