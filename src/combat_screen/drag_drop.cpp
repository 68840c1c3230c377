/*
 * Carries a hand card from the start of a drag to its play. The payload made from the card button
 * is copied into the screen state when the drag begins; from then on the card and the target hint
 * follow the pointer position kept there. At the end that state is cleared, and an unsuccessful
 * drag is tried once more at the last tracked position. Each step resolves the payload anew to a
 * present hand index, since the hand may change under the pointer. Single-player cards go to the
 * play queue with their target, multiplayer cards straight to play_card.
 */
#include "combat_screen/drag_drop.h"

#include <cmath>
#include <string>

#include "combat/card_play.h"
#include "combat/card_rules.h"
#include "combat/combat_page.h"
#include "combat_screen/card_flights.h"
#include "combat_screen/card_queues.h"
#include "combat_screen/combat_page.h"
#include "combat_screen/control_animations.h"
#include "combat_screen/ink_card_button.h"
#include "combat_screen/singleplayer_card_queue.h"
#include "game/game.h"
#include "game/presentation.h"
#include "platform/controls/label.h"
#include "platform/input.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// A control already queued for deletion counts as gone, so nothing here moves or restyles one that
// is about to vanish.
Control* live(const Ref<Control>& ref) {
  Control* c = ref.get();
  return c && !c->is_queued_for_deletion() ? c : nullptr;
}

bool is_hand_card_payload(const Value& data) {
  return data.is_object() && get_string(data, "kind") == "hand_card";
}

Rect2 page_rect(const Control& c) {
  return {page_corner(c), c.get_size()};
}

// The active enemy's HP is read from the combat state itself, the others' from their party
// records. Any index other than the active one must lie within the party.
int64_t member_hp(const Game& g, int64_t index) {
  const CombatState& c = g.combat;
  if (index == c.active_enemy_index) return c.enemy_hp;
  return get_int(c.enemy_party[static_cast<size_t>(index)], "enemy_hp");
}

StyleFlat hint_style(Color border) {
  StyleFlat s;
  s.bg_color = with_alpha(Palette::PAPER, 0.08f);
  s.border_color = border;
  s.set_border_width_all(3);
  s.set_corner_radius_all(3);
  return s;
}

}  // namespace

// `grab` is the point inside the card where it was taken, measured from its corner. A card_uid of
// 0 stands for a card without the meta value, and resolve_drag_index then relies on hand_index.
Value make_drag_payload(const InkCardButton& card, Vec2 grab) {
  Value data = Value::object();
  data["kind"] = "hand_card";
  data["hand_index"] = card.hand_index;
  data["card_uid"] = card.has_meta("multiplayer_card_uid") ? card.get_meta_int("multiplayer_card_uid") : 0;
  data["card_name"] = card.card_name_text;
  data["card_type"] = card.drag_type;
  data["card_target"] = card.drag_target;
  data["drag_offset"] = Value::array({grab.x, grab.y});
  return data;
}

// Gives the card's present place in the hand, or -1. A positive uid outranks the stored index: if
// the card was taken at index 3 and an earlier card has left since, the uid finds it at 2. A uid
// the queue cannot place gives no fallback to the old index, which could name another card.
int64_t resolve_drag_index(Game& g, const Value& data) {
  if (!is_hand_card_payload(data)) return -1;
  const Value* index = find_field(data, "hand_index");
  const Value* uid = find_field(data, "card_uid");
  if (!index || !index->is_number_integer()) return -1;
  if (uid && !uid->is_number_integer()) return -1;
  int64_t resolved = index->get<int64_t>();
  if (uid && uid->get<int64_t>() > 0) {
    MultiplayerCardQueue* queue = ensure_card_queue(g);
    resolved = queue ? queue->hand_index(uid->get<int64_t>()) : -1;
  }
  // The one range check for both ways, so callers may use any non-negative result as an index into
  // the hand.
  return resolved >= 0 && resolved < static_cast<int64_t>(g.combat.hand.size()) ? resolved : -1;
}

// In a party of more than one, the member's own portrait is used when it is alive; otherwise the
// active enemy's portrait. With neither, the rect is empty, which enemy_drop_index treats as no
// hit.
Rect2 enemy_drop_rect(const Game& g, int64_t index) {
  const auto& formation = g.screen_refs.enemy_party_art_nodes;
  if (g.combat.enemy_party.size() > 1 && index >= 0 && index < static_cast<int64_t>(formation.size())) {
    if (const Control* p = live(formation[static_cast<size_t>(index)])) return page_rect(*p);
  }
  if (const Control* active = live(g.screen_refs.enemy_art_node)) return page_rect(*active);
  return {};
}

// Returns the first living member in party order whose rect holds the point, so where portraits
// overlap the lower index wins. Defeated members are passed over, and an empty party gives -1.
int64_t enemy_drop_index(const Game& g, Vec2 page_point) {
  const auto& party = g.combat.enemy_party;
  for (size_t m = 0; m < party.size(); ++m) {
    const auto i = static_cast<int64_t>(m);
    if (member_hp(g, i) <= 0) continue;
    const Rect2 r = enemy_drop_rect(g, i);
    if (r.size.x > 0 && r.size.y > 0 && r.has_point(page_point)) return i;
  }
  return -1;
}

// Holds the whole drop rule and changes no card: right screen, finite point, card still in hand, a
// place that suits the card, and last the queue's consent. A card aimed at an enemy needs a living
// one under the point; other cards may fall anywhere in the battle zone.
bool can_drop_combat_card(Game& g, Vec2 page_point, const Value& data) {
  if (g.shell.current_screen != ScreenId::combat || !is_hand_card_payload(data)) return false;
  if (!std::isfinite(page_point.x) || !std::isfinite(page_point.y)) return false;
  const int64_t index = resolve_drag_index(g, data);
  if (index < 0) return false;
  const Value card = combat_card_value(g, g.combat.hand[static_cast<size_t>(index)]);
  if (card_targets_enemy(card)) {
    if (enemy_drop_index(g, page_point) < 0) return false;
  } else if (!BATTLE_DROP_ZONE.has_point(page_point)) {
    return false;
  }
  MultiplayerCardQueue* queue = ensure_card_queue(g);
  return queue && queue->can_submit(index);
}

void drop_combat_card(Game& g, Vec2 page_point, const Value& data) {
  // Checked here as well, so this may be called with any payload and point; a drop that is not
  // allowed does nothing.
  if (!can_drop_combat_card(g, page_point, data)) return;
  const int64_t index = resolve_drag_index(g, data);
  // A handle and not a pointer, because the spawned task can outlive the button.
  const NodeHandle source = handle_of(current_hand_button(g, index));
  if (is_multiplayer(g)) {
    spawn(play_card(g, index, source));
    return;
  }
  const Value card = combat_card_value(g, g.combat.hand[static_cast<size_t>(index)]);
  const int64_t target = card_targets_enemy(card) ? enemy_drop_index(g, page_point) : -1;
  // The target travels as the member's party_token and not as its index; 0 is passed for cards
  // that aim at no enemy.
  int64_t token = 0;
  if (target >= 0 && target < static_cast<int64_t>(g.combat.enemy_party.size()))
    token = get_int(g.combat.enemy_party[static_cast<size_t>(target)], "party_token");
  if (CardPlayQueue* queue = singleplayer_card_queue()) spawn(queue->enqueue(g, index, source, token));
}

// True means the drop passed the check and was handed on, not that the card has already been
// played.
bool try_release_dragged_card(Game& g, const Value& data, Vec2 release_position) {
  const int64_t index = resolve_drag_index(g, data);
  if (index < 0 || !can_drop_combat_card(g, release_position, data)) return false;
  drop_combat_card(g, release_position, data);
  return true;
}

// Finds the button by the card's uid and not by its place in hand_buttons, so it still fits when
// the buttons lag behind the hand. Null when the index is out of range, there is no queue or no
// living button carries the uid.
InkCardButton* current_hand_button(Game& g, int64_t index) {
  auto& hand = g.combat.hand;
  if (index < 0 || index >= static_cast<int64_t>(hand.size())) return nullptr;
  MultiplayerCardQueue* queue = ensure_card_queue(g);
  if (!queue) return nullptr;
  const int64_t uid = queue->uid_for(hand[static_cast<size_t>(index)]);
  for (const Ref<Control>& ref : g.screen_refs.hand_buttons) {
    auto* b = dynamic_cast<InkCardButton*>(live(ref));
    if (b && b->has_meta("multiplayer_card_uid") && b->get_meta_int("multiplayer_card_uid") == uid) return b;
  }
  return nullptr;
}

namespace {

void begin_direct_drag(Game& g) {
  ScreenFields& s = g.screens;
  const Value& data = s.active_drag_data;
  const int64_t index = resolve_drag_index(g, data);
  if (index < 0 || index >= static_cast<int64_t>(g.screen_refs.hand_buttons.size())) return;
  InkCardButton* card = current_hand_button(g, index);
  if (!card) return;
  s.active_drag_card = card;
  // Read before the card enters its drag state, since restore_active_drag_card hands this value
  // back to it.
  s.active_drag_original_mouse_filter = card->get_mouse_filter();
  card->begin_direct_drag();
  // The middle of the card serves as the grab point unless the payload holds exactly two numbers.
  Vec2 offset = card->get_size() * 0.5f;
  const Value offset_value = get_array(data, "drag_offset");
  if (offset_value.size() == 2 && offset_value[0].is_number() && offset_value[1].is_number())
    offset = {offset_value[0].get<float>(), offset_value[1].get<float>()};
  s.active_drag_pointer_offset = offset;
  // Chosen so that the first update leaves the card where it is: with the corner at (400, 500) and
  // an offset of (30, 40) the pointer starts at (430, 540), and taking the offset away gives the
  // corner again.
  s.active_drag_pointer_position = page_corner(*card) + offset;
}

// Null until the root control exists and stands in a tree; callers then do without drag input.
Input* input_of(Game& g) {
  Control* root = g.nodes.root.get();
  return root && root->get_tree() ? Input::of(root->get_tree()) : nullptr;
}

}  // namespace

void on_combat_drag_began(Game& g) {
  if (g.shell.current_screen != ScreenId::combat) return;
  // Emptied before the payload is looked at, so a drag of something else does not leave the
  // previous card's data active.
  g.screens.active_drag_data = Value::object();
  Input* input = input_of(g);
  if (!input) return;
  const Value& data = input->get_drag_data();
  if (!is_hand_card_payload(data)) return;
  g.screens.active_drag_data = data;
  // Comes before the hint is shown, because show_drag_target places the enemy hint by the pointer
  // position set here.
  begin_direct_drag(g);
  const std::string type = get_string(data, "card_type", "攻击");
  std::string target = get_string(data, "card_target");
  // A payload without a target is judged by its type: attacks point at the enemy, everything else
  // at the player.
  if (target.empty()) target = type == "攻击" ? "enemy" : "player";
  g.presentation->show_drag_target(g, true, get_string(data, "card_name", "卡牌"), target);
}

void on_combat_drag_ended(Game& g, bool successful) {
  ScreenFields& s = g.screens;
  // Payload and position are copied first, as the shared state is cleared before the release is
  // tried.
  const Value copy = s.active_drag_data;
  const Vec2 release = s.active_drag_pointer_position;
  const bool tracked = copy.is_object() && !copy.empty();
  s.active_drag_data = Value::object();
  g.presentation->show_drag_target(g, false);
  if (!successful) {
    restore_active_drag_card(g);
  } else {
    // After a successful drop the card is only let go, not put back into its resting state.
    s.active_drag_card = {};
  }
  // The second chance for a card whose drop no control accepted: it is played if its last tracked
  // position allows it. The card has been restored by then, and a drag without a hand-card payload
  // is left out.
  if (!successful && tracked) try_release_dragged_card(g, copy, release);
  // A page build put off during the drag is made up for here. While combat animates, the flag
  // stays set and nothing is scheduled.
  if (s.combat_render_pending_after_drag && !g.combat.combat_animating) {
    Control* root = g.nodes.root.get();
    Game* game = &g;
    if (root) {
      root->call_deferred([game] {
        // Asked again because things may have changed before the deferred call runs: the card just
        // released can have started an animation, or another call may have done the build. If the
        // player has left combat, the flag is cleared without a build.
        if (!game->screens.combat_render_pending_after_drag || game->combat.combat_animating) return;
        game->screens.combat_render_pending_after_drag = false;
        if (game->shell.current_screen == ScreenId::combat) render_combat(*game);
      });
    }
  }
}

// Does nothing until the root stands in a tree. The callbacks keep a pointer to the Game, so it
// must stay in place as long as they are connected.
void connect_combat_drag_notifications(Game& g) {
  Control* root = g.nodes.root.get();
  Input* input = input_of(g);
  if (!root || !input) return;
  Game* game = &g;
  input->drag_began.connect(root, "combat_drag_began", [game] { on_combat_drag_began(*game); });
  input->drag_ended.connect(root, "combat_drag_ended", [game](bool ok) { on_combat_drag_ended(*game, ok); });
}

// Moves the card to the stored pointer position; whoever tracks the pointer must write that
// position first. It does nothing without an active payload, off the combat screen or once the
// card is gone.
void update_active_drag_card(Game& g) {
  ScreenFields& s = g.screens;
  if (!s.active_drag_data.is_object() || s.active_drag_data.empty()) return;
  if (g.shell.current_screen != ScreenId::combat) return;
  Control* card = live(s.active_drag_card);
  if (!card) return;
  const Vec2 corner = s.active_drag_pointer_position - s.active_drag_pointer_offset;
  if (const Control* parent = dynamic_cast<const Control*>(card->get_parent())) {
    // The corner is in page coordinates but set_position wants the parent's own. Under an unscaled
    // parent at (0, 400), a page corner of (300, 420) becomes (300, 20).
    card->set_position(parent->get_global_transform().affine_inverse().xform(corner));
  } else {
    card->set_position(corner);
  }
  update_enemy_drag_hint(g, s.active_drag_pointer_position);
}

// May be called without an active card or after it was freed: then only the reference and the
// offset are cleared.
void restore_active_drag_card(Game& g) {
  ScreenFields& s = g.screens;
  if (auto* card = dynamic_cast<InkCardButton*>(live(s.active_drag_card)))
    card->restore_after_direct_drag(s.active_drag_original_mouse_filter);
  s.active_drag_card = {};
  s.active_drag_pointer_offset = {};
}

void show_drag_target(Game& g, bool show, std::string_view card_name, std::string_view card_target) {
  ScreenFields& s = g.screens;
  // The old pulse ends on every call, hiding included, so there are not two tweens writing the
  // panel's alpha.
  if (s.drag_hint_tween) s.drag_hint_tween->kill();
  s.drag_hint_tween.reset();
  Control* panel = live(g.screen_refs.drag_target_panel);
  if (!panel) return;
  panel->set_visible(show);
  if (!show) return;
  auto* label = dynamic_cast<Label*>(live(g.screen_refs.drag_target_label));
  const bool enemy = card_target == "enemy" || card_target == "攻击";
  // Set, like the visibility above, before update_enemy_drag_hint is called, which returns early
  // unless both hold.
  panel->set_meta("drag_targets_enemy", enemy);
  if (enemy) {
    panel->set_rect(CARD_DROP_ZONE);
    panel->add_theme_style_override("panel", hint_style(Palette::RED));
    if (label) label->add_theme_color_override("font_color", Palette::RED);
    update_enemy_drag_hint(g, s.active_drag_pointer_position);
  } else {
    panel->set_rect(BATTLE_DROP_ZONE);
    panel->add_theme_style_override("panel", hint_style(Palette::BLUE_GRAY));
    if (label) {
      const Vec2 size = panel->get_size();
      // Centred in height: a panel 300 high puts the 54 high label at y = 123.
      label->set_rect(Rect2(12, size.y / 2 - 27, size.x - 24, 54));
      label->add_theme_color_override("font_color", Palette::BLUE_GRAY);
      label->set_text(localize_text(g, "战场任意处释放 · ") + localize_text(g, card_name));
    }
  }
  // The killed pulse may have stopped at any alpha, so the new one starts from full.
  Color m = panel->get_modulate();
  m.a = 1;
  panel->set_modulate(m);
  auto pulse = panel->create_tween();
  pulse->set_loops(0);
  // Half a round: down to 0.48 and back to 1 takes 0.68 s at speed 1, and as it ends where it
  // began, the rounds join without a jump.
  const double half = combat_animation_duration(g, 0.34);
  auto alpha_to = [panel, half, &pulse](float a) {
    pulse->tween_property<float>([panel] { return panel->get_modulate().a; },
                                 [panel](float v) {
                                   Color c = panel->get_modulate();
                                   c.a = v;
                                   panel->set_modulate(c);
                                 },
                                 a, half);
  };
  alpha_to(0.48f);
  alpha_to(1.0f);
  s.drag_hint_tween = pulse;
}

void update_enemy_drag_hint(Game& g, Vec2 page_point) {
  Control* panel = live(g.screen_refs.drag_target_panel);
  if (!panel || !panel->is_visible() || !panel->get_meta_bool("drag_targets_enemy")) return;
  int64_t target = enemy_drop_index(g, page_point);
  // With no living enemy under the pointer the hint rests on the active one. That is only a
  // display: can_drop_combat_card still refuses such a drop.
  if (target < 0) target = g.combat.active_enemy_index;
  panel->set_rect(enemy_drop_rect(g, target));
  auto* label = dynamic_cast<Label*>(live(g.screen_refs.drag_target_label));
  if (!label) return;
  // Above the member's rect, unless the intent panel stands there: then inside the rect's bottom
  // edge, below the dragged card, which the pointer holds over the member's middle.
  Rect2 label_rect(0, -30, panel->get_size().x, 28);
  // The label starts 30 above the panel and is 28 high. If it would cover the intent display, it
  // moves to the panel's height less 32: in a panel 240 high it spans 208 to 236. A panel lower
  // than 32 keeps it at 0.
  if (const Control* intent = live(g.screen_refs.enemy_intent_display)) {
    const Rect2 panel_at = page_rect(*panel);
    if (Rect2(panel_at.position + label_rect.position, label_rect.size).intersects(page_rect(*intent)))
      label_rect.position.y = std::max(0.0f, panel_at.size.y - 32);
  }
  label->set_rect(label_rect);
  const auto& party = g.combat.enemy_party;
  std::string name;
  if (target >= 0 && target < static_cast<int64_t>(party.size())) {
    // As with the HP, the active enemy is read from the combat state and the others from their
    // party records. A target outside the party leaves the label empty.
    const bool active = target == g.combat.active_enemy_index;
    const Value& record = active ? g.combat.enemy : get_dict(party[static_cast<size_t>(target)], "enemy");
    name = localize_text(g, get_string(record, "name", "敌人"));
  }
  label->set_text(name);
}

}  // namespace qv
