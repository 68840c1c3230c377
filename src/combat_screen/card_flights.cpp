/*
 * Moves cards across the combat page, with tween_card_motion as the single path for each flight.
 * The animate coroutines work out a destination, start one or more flights and await the one that
 * matters for their result. A static table keyed by node handle remembers the flight of each card,
 * so a new flight can stop the old one. Drawn cards fly as temporary copies while the real buttons
 * wait unseen in the fan; discarded and played cards move their own widgets. Controls can be freed
 * while a coroutine is suspended, so they are held as handles or refs and looked up again.
 */
#include "combat_screen/card_flights.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "combat/piles.h"
#include "combat_screen/combat_effects.h"
#include "combat_screen/control_animations.h"
#include "combat_screen/hand_fan.h"
#include "combat_screen/ink_card_button.h"
#include "game/game.h"
#include "game/presentation.h"
#include "platform/animations.h"
#include "platform/control.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"
#include "shell/controller_devices.h"

namespace qv {

namespace {

// The flight each card is in, by its handle (a weak hold: the tween belongs to the card).
std::map<std::pair<uint32_t, uint32_t>, std::weak_ptr<Tween>>& flights() {
  static std::map<std::pair<uint32_t, uint32_t>, std::weak_ptr<Tween>> table;
  return table;
}

// The generation is part of the key so that a new node in a reused slot does not inherit the
// flight of the node before it.
std::pair<uint32_t, uint32_t> key_of(const Control& c) {
  const NodeHandle h = handle_of(&c);
  return {h.index, h.generation};
}

// The inverse of page_corner: with a parent shifted by (100, 50), page corner (130, 70) is stored
// as position (30, 20).
void set_page_corner(Control& c, Vec2 corner) {
  if (const Control* parent = dynamic_cast<const Control*>(c.get_parent())) {
    c.set_position(parent->get_global_transform().affine_inverse().xform(corner));
  } else {
    c.set_position(corner);
  }
}

// A node queued for deletion still resolves, so it is turned away here along with nodes already
// gone.
Control* live_control(NodeHandle h) {
  auto* c = dynamic_cast<Control*>(node_registry::resolve(h));
  return c && !c->is_queued_for_deletion() ? c : nullptr;
}

void set_alpha(Control& c, float a) {
  Color m = c.get_modulate();
  m.a = a;
  c.set_modulate(m);
}

// The lambdas hold a bare pointer, so the tween must be one created by this card and end with it.
// Seconds and delay are used as given, unlike the duration passed to tween_card_motion.
void add_fade(Tween& tween, Control& card, float to, double seconds, double delay) {
  Control* c = &card;
  tween
      .tween_property<float>([c] { return c->get_modulate().a; }, [c](float a) { set_alpha(*c, a); }, to,
                             seconds)
      .set_delay(delay);
}

}  // namespace

// The sideways term pulls against the direction of travel and is capped at 42 units, reached at a
// horizontal distance of 350. From (0, 0) to (100, 0) with lift 46, x is 46 + 8 - 12 = 42 and y is
// -46.
Vec2 card_flight_control_point(Vec2 p0, Vec2 d, float lift) {
  const Vec2 t = d - p0;
  const float s = t.x >= 0 ? -1.0f : 1.0f;
  return p0 + t * 0.46f + Vec2(0.08f * t.x, -lift) + Vec2(s * std::min(0.12f * std::fabs(t.x), 42.0f), 0);
}

// A cubic Bezier whose two handles lie a little over halfway towards c, so the path starts at p0,
// ends exactly at d and stays well below c. For the flight from (0, 0) to (100, 0) with c at (42,
// -46), the middle is about (46, -19).
Vec2 card_flight_point(Vec2 p0, Vec2 c, Vec2 d, float w) {
  const Vec2 c1 = p0 + (c - p0) * 0.55f;
  const Vec2 c2 = d + (c - d) * 0.58f;
  const float u = 1 - w;
  return p0 * (u * u * u) + c1 * (3 * u * u * w) + c2 * (3 * u * w * w) + d * (w * w * w);
}

Vec2 page_corner(const Control& c) {
  if (const Control* parent = dynamic_cast<const Control*>(c.get_parent()))
    return parent->get_global_transform().xform(c.get_position());
  return c.get_position();
}

std::shared_ptr<Tween> running_card_flight(const Control& card) {
  auto it = flights().find(key_of(card));
  if (it == flights().end()) return nullptr;
  auto tween = it->second.lock();
  // A table entry can outlive its flight, so both a freed tween and a finished or killed one count
  // as no flight.
  return tween && tween->is_valid() ? tween : nullptr;
}

std::shared_ptr<Tween> tween_card_motion(Game& g, Control& card, Vec2 destination, float scale,
                                         float rotation, double duration, float lift, bool ease_in,
                                         double delay) {
  auto& table = flights();
  // Drops entries whose tweens are gone; otherwise the table would grow with each card flown.
  std::erase_if(table, [](const auto& kv) { return kv.second.expired(); });
  // Two flights would write the same position, scale and rotation on each frame. The start corner
  // is read after this, so the new flight sets out from wherever the old one left the card.
  if (auto running = running_card_flight(card)) running->kill();
  if (auto* button = dynamic_cast<InkCardButton*>(&card)) button->prepare_for_combat_animation();

  const Vec2 p0 = page_corner(card);
  const Vec2 c = card_flight_control_point(p0, destination, lift);
  const double seconds = combat_animation_duration(g, duration);
  auto tween = card.create_tween();
  tween->set_parallel(true).set_trans(Trans::quint).set_ease(ease_in ? Ease::in : Ease::out);
  Control* target = &card;
  tween
      ->tween_property<Vec2>([target] { return target->get_scale(); },
                             [target](Vec2 v) { target->set_scale(v); }, Vec2(scale, scale), seconds)
      .set_delay(delay);
  tween
      ->tween_property<float>([target] { return target->get_rotation(); },
                              [target](float v) { target->set_rotation(v); }, rotation, seconds)
      .set_delay(delay);
  // The tween eases the weight, not the position, so the card follows the arc with the same easing
  // as its scale and rotation. The path is fixed in page units at the start, and the parent's
  // transform is applied afresh at each step.
  tween
      ->tween_method<float>(
          [target, p0, c, destination](float w) {
            set_page_corner(*target, card_flight_point(p0, c, destination, w));
          },
          0.0f, 1.0f, seconds)
      .set_delay(delay);
  table[key_of(card)] = tween;
  return tween;
}

Task<WaitResult> animate_draw_cards_on_page(Game& g, int64_t count) {
  if (!animations_available() || count <= 0 || !g.screen_refs.combat_draw_pile_button.is_valid())
    co_return WaitResult::done;
  const auto& buttons = g.screen_refs.hand_buttons;
  const int64_t total = static_cast<int64_t>(buttons.size());
  std::vector<Ref<Control>> targets;
  // The newest cards are at the end of the fan: with 7 buttons and a count of 5, indices 2 to 6
  // fly. A count above the fan size takes the whole fan.
  for (int64_t i = std::max<int64_t>(0, total - count); i < total; ++i) {
    if (Control* b = buttons[static_cast<size_t>(i)].get(); b && !b->is_queued_for_deletion()) {
      // Hidden before the first suspension, so that no frame shows the card in the fan before its
      // copy arrives.
      set_alpha(*b, 0);
      targets.emplace_back(b);
    }
  }
  // Copied because the coroutine suspends below, and the shared list may change meanwhile.
  std::vector<double> pitches = g.presentation->draw_sound_pitches;
  co_await qv::next_frame();
  const Vec2 from = pile_button_center(g, "draw");
  std::shared_ptr<Tween> last;
  size_t pitch_at = 0;
  int k = 0;
  for (size_t t = 0; t < targets.size(); ++t) {
    if (g.shell.current_screen != ScreenId::combat) co_return WaitResult::cancelled;
    auto* target = dynamic_cast<InkCardButton*>(live_control(targets[t].handle()));
    Control* root = g.nodes.root.get();
    // The hand may have changed during the waits, so the index is checked again before it is used.
    // A skipped card uses up no pitch.
    if (!target || !root || target->hand_index < 0 ||
        target->hand_index >= static_cast<int64_t>(g.combat.hand.size()))
      continue;
    if (pitch_at < pitches.size()) play_card_sfx_at(g, "draw", pitches[pitch_at++]);
    auto made = make_card_button(g, g.combat.hand[static_cast<size_t>(target->hand_index)]);
    made->set_mouse_filter(MouseFilter::ignore);
    made->set_meta(CONTROLLER_FOCUS_EXCLUDED, true);
    made->set_z_index(CARD_COPY_DRAW_ORDER + k);
    InkCardButton* copy = root->add_child(std::move(made));
    copy->set_position(from - copy->get_size() * 0.5f);
    copy->set_scale({0.18f, 0.18f});
    copy->set_rotation(-0.18f);
    set_alpha(*copy, 0.82f);
    auto flight = tween_card_motion(g, *copy, page_corner(*target), 1, target->get_rotation(), 0.28, 46);
    add_fade(*flight, *copy, 1.0f, 0.06, 0);
    Ref<Control> target_ref = target;
    Ref<Control> copy_ref = copy;
    // Landing swaps the copy for the real button. Refs are captured because either control may be
    // gone by then.
    flight->finished.connect([target_ref, copy_ref] {
      if (Control* t2 = target_ref.get()) set_alpha(*t2, 1);
      if (Control* c2 = copy_ref.get(); c2 && !c2->is_queued_for_deletion()) c2->queue_free();
    });
    last = flight;
    ++k;
    // Starts are 0.09 apart while a flight lasts 0.28 at normal speed, so several cards are in the
    // air at once. The last flight starts last and runs as long as the others, so awaiting it
    // alone covers them.
    if (t + 1 < targets.size()) co_await wait_seconds(combat_animation_duration(g, 0.09));
  }
  if (!last) co_return WaitResult::done;
  co_return co_await last->wait();
}

Task<WaitResult> animate_end_turn_discard_on_page(Game& g, std::vector<int64_t> indices) {
  const Vec2 destination = pile_button_center(g, "discard");
  std::vector<Ref<Control>> cards;
  const auto& buttons = g.screen_refs.hand_buttons;
  for (int64_t index : indices) {
    if (index < 0 || index >= static_cast<int64_t>(buttons.size())) continue;
    auto* card = dynamic_cast<InkCardButton*>(live_control(buttons[static_cast<size_t>(index)].handle()));
    if (!card) continue;
    card->prepare_for_combat_animation();
    card->set_z_index(CARD_COPY_DRAW_ORDER + static_cast<int>(cards.size()));
    cards.emplace_back(card);
  }
  WaitResult result = WaitResult::done;
  if (animations_available()) {
    std::shared_ptr<Tween> last;
    for (size_t k = 0; k < cards.size(); ++k) {
      Control* card = cards[k].get();
      if (!card) continue;
      // The stagger is a delay inside each tween, not a wait between starts: at normal speed the
      // third card sets off after 0.10 seconds. The last card therefore lands last, and its flight
      // is the one awaited.
      const double delay = combat_animation_duration(g, 0.05 * static_cast<double>(k));
      auto flight = tween_card_motion(g, *card, destination - card->get_size() * 0.5f, 0.16f, -0.18f, 0.28,
                                      38, true, delay);
      // The fade starts 0.16 into the flight and lasts 0.12, so it ends at 0.28 together with the
      // landing.
      add_fade(*flight, *card, 0, combat_animation_duration(g, 0.12),
               delay + combat_animation_duration(g, 0.16));
      last = flight;
    }
    if (last) result = co_await last->wait();
  }
  // Outside the animation branch, so the fan is hidden without a display too, including buttons
  // whose index was not passed in.
  for (const Ref<Control>& ref : g.screen_refs.hand_buttons)
    if (Control* c = ref.get()) c->hide();
  co_return result;
}

Task<WaitResult> animate_card_to_target_on_page(Game& g, NodeHandle card_node, const Value& card) {
  Control* widget = live_control(card_node);
  if (!animations_available() || !widget) co_return WaitResult::done;
  widget->set_mouse_filter(MouseFilter::ignore);
  widget->set_z_index(CARD_FLIGHT_DRAW_ORDER);
  const Vec2 destination = card_effect_destination(g, card);
  auto flight = tween_card_motion(g, *widget, destination - widget->get_size() * 0.5f, 0.9f, 0, 0.32, 48);
  const WaitResult result = co_await flight->wait();
  // Uses the destination worked out before the flight and does not touch the widget, which may
  // have been freed during the wait.
  spawn_impact_fx(g, destination);
  co_return result;
}

Task<WaitResult> animate_card_to_pile_on_page(Game& g, NodeHandle card_node, const Value& card) {
  Control* widget = live_control(card_node);
  if (!animations_available() || !widget) co_return WaitResult::done;
  widget->set_mouse_filter(MouseFilter::ignore);
  widget->set_z_index(CARD_FLIGHT_DRAW_ORDER);
  const bool exhaust = card_pile_kind(card) == "exhaust";
  const Vec2 destination = card_commit_destination(g, card);
  auto flight = tween_card_motion(g, *widget, destination - widget->get_size() * 0.5f, 0.16f,
                                  exhaust ? -0.22f : 0.18f, 0.3, 52, true);
  // Already divided by the animation speed, so the fade keeps its share of the flight. At normal
  // speed it starts at 0.204 and lasts 0.096, ending with the landing at 0.3.
  const double seconds = combat_animation_duration(g, 0.3);
  add_fade(*flight, *widget, 0, seconds * 0.32, seconds * 0.68);
  co_return co_await flight->wait();
}

}  // namespace qv
