/*
 * Turns the presentation calls made by the rules into drawing on the combat page, mostly by
 * handing them to free functions. Effects name a side through FxTarget, and small helpers look up
 * that side's portrait, bar or point at the moment of the call, so a portrait swapped in
 * g.screen_refs is picked up by the next effect. Page rebuilds wait while a card is dragged.
 * install_combat_screen owns the presentation objects, points g.presentation at the current one
 * and fills the screen hooks.
 */
#include "combat_screen/combat_presentation.h"

#include <map>
#include <memory>
#include <string>

#include "combat/combat_page.h"
#include "combat_screen/card_flights.h"
#include "combat_screen/card_keywords.h"
#include "combat_screen/card_queues.h"
#include "combat_screen/combat_choice_overlay.h"
#include "combat_screen/combat_effects.h"
#include "combat_screen/combat_page.h"
#include "combat_screen/control_animations.h"
#include "combat_screen/drag_drop.h"
#include "combat_screen/hand_fan.h"
#include "combat_screen/pile_viewer.h"
#include "platform/animations.h"
#include "platform/controls/button.h"
#include "platform/scene_tree.h"
#include "shell/localize_text.h"

namespace qv {

// Null and empty drag data both count as no drag.
bool CombatPresentation::card_being_dragged(const Game& g) const {
  const Value& drag = g.screens.active_drag_data;
  return !drag.is_null() && !drag.empty();
}

// A build makes the page's controls anew, the hand included, so during a drag the request is only
// noted in combat_render_pending_after_drag. Several requests in one drag collapse into that
// single flag.
void CombatPresentation::rebuild_combat_page(Game& g) {
  if (card_being_dragged(g)) {
    g.screens.combat_render_pending_after_drag = true;
    return;
  }
  // Cleared before the build, so a request noted while the build runs is not wiped afterwards.
  g.screens.combat_render_pending_after_drag = false;
  build_combat_page(g);
}

// Redirects enemy_art_node, which portrait_of reads, so later flashes and shakes land on this
// formation member. With three portraits, indices -1 and 3 return early; an empty slot also leaves
// the former portrait active.
void CombatPresentation::show_active_enemy_portrait(Game& g, int64_t index) {
  const auto& nodes = g.screen_refs.enemy_party_art_nodes;
  if (index < 0 || index >= static_cast<int64_t>(nodes.size())) return;
  if (Control* portrait = nodes[static_cast<size_t>(index)].get()) g.screen_refs.enemy_art_node = portrait;
}

void CombatPresentation::show_discard_pile_count(Game& g, int64_t count) {
  // The cast yields null for a missing button as well as for a control of another type, and the
  // count is then not shown.
  if (auto* button = dynamic_cast<Button*>(g.screen_refs.combat_discard_pile_button.get()))
    button->set_text(localize_text(g, "弃牌堆") + " " + std::to_string(count));
}

void CombatPresentation::show_combat_choice_overlay(Game& g) {
  build_combat_choice_overlay(g);
}

void CombatPresentation::close_combat_choice_overlay(Game& g) {
  free_combat_choice_overlay(g);
}

namespace {

Control* portrait_of(const Game& g, FxTarget target) {
  return (target == FxTarget::player ? g.screen_refs.player_art_node : g.screen_refs.enemy_art_node).get();
}

Control* bar_of(const Game& g, FxTarget target) {
  return (target == FxTarget::player ? g.screen_refs.player_hp_bar : g.screen_refs.enemy_hp_bar).get();
}

// "#rrggbb" as a colour; anything else gives `fallback`.
Color parse_html_color(std::string_view text, Color fallback) {
  // The short form "#fff" has four characters and so gives the fallback.
  if (text.size() != 7 || text[0] != '#') return fallback;
  uint32_t rgb = 0;
  for (char ch : text.substr(1)) {
    int digit = -1;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
    if (digit < 0) return fallback;
    // Each digit shifts the earlier ones up by four bits: "#ff8000" ends as 0xff8000. Six digits
    // fill 24 bits, so the 32-bit value cannot overflow.
    rgb = rgb * 16 + static_cast<uint32_t>(digit);
  }
  return rgb_hex(rgb);
}

Vec2 point_of(const Game& g, FxTarget target) {
  return target == FxTarget::player ? player_fx_point(g) : enemy_fx_point(g);
}

}  // namespace

void CombatPresentation::spawn_heal_fx(Game& g, FxTarget target, int64_t value, double duration) {
  // The qv:: prefix is needed: inside the class the plain name finds the member function first.
  // The same holds for the other calls below that are written with it.
  qv::spawn_heal_fx(g, point_of(g, target), value, duration);
}

void CombatPresentation::flash_art(Game& g, FxTarget target, std::string_view color, double peak) {
  // A colour string that does not parse flashes gold.
  qv::flash_art(g, portrait_of(g, target), parse_html_color(color, Palette::GOLD), static_cast<float>(peak));
}

void CombatPresentation::animate_hp_bar(Game& g, FxTarget target, int64_t value) {
  qv::animate_hp_bar(g, bar_of(g, target), value);
}

void CombatPresentation::shake_art(Game& g, FxTarget target, double intensity) {
  qv::shake_art(g, portrait_of(g, target), target == FxTarget::player, intensity);
}

void CombatPresentation::spawn_damage_fx(Game& g, FxTarget target, int64_t value,
                                         std::string_view damage_type, double duration) {
  spawn_damage_fx_on_page(g, point_of(g, target), value, damage_type, duration);
}

void CombatPresentation::lock_combat_input(Game& g) {
  qv::lock_combat_input(g);
}

void CombatPresentation::show_drag_target(Game& g, bool show, std::string_view name,
                                          std::string_view card_target) {
  qv::show_drag_target(g, show, name, card_target);
}

void CombatPresentation::pulse_combat_energy(Game& g) {
  qv::pulse_combat_energy(g);
}

// Without animations the task ends as done and awaits no frame, so rules that pace themselves by
// frames still move on.
Task<WaitResult> CombatPresentation::next_frame(Game&) {
  if (!animations_available()) co_return WaitResult::done;
  co_return co_await qv::next_frame();
}

Task<WaitResult> CombatPresentation::animate_draw_cards(Game& g, int64_t drawn_count) {
  return animate_draw_cards_on_page(g, drawn_count);
}

Task<WaitResult> CombatPresentation::animate_card_to_target(Game& g, NodeHandle card_node,
                                                            const Value& card) {
  return animate_card_to_target_on_page(g, card_node, card);
}

Task<WaitResult> CombatPresentation::animate_card_to_pile(Game& g, NodeHandle card_node, const Value& card) {
  return animate_card_to_pile_on_page(g, card_node, card);
}

Task<WaitResult> CombatPresentation::combat_fx(Game& g, std::string_view kind, FxTarget from, FxTarget to,
                                               int64_t value, double duration) {
  // Both points are worked out when the call is made, not when the task is awaited.
  return play_combat_fx_on_page(g, std::string(kind), point_of(g, from), point_of(g, to), value, duration);
}

Task<WaitResult> CombatPresentation::damage_fx(Game& g, FxTarget target, int64_t value,
                                               std::string_view damage_type, double duration) {
  // A hit has no flight, so the same point serves as start and end.
  const Vec2 at = point_of(g, target);
  return play_combat_fx_on_page(g, "hurt", at, at, value, duration, true, std::string(damage_type));
}

Task<WaitResult> CombatPresentation::animate_end_turn_discard(Game& g, std::vector<int64_t> indices) {
  return animate_end_turn_discard_on_page(g, std::move(indices));
}

Task<WaitResult> CombatPresentation::animate_escape_portrait(Game& g) {
  return qv::animate_escape_portrait(g);
}

void install_combat_screen(Game& g) {
  // One presentation per game for the life of the process: the tree's nodes call it until the
  // game ends, and a game installed again (a test's next game at the same address) replaces it.
  static std::map<const Game*, std::unique_ptr<CombatPresentation>> presentations;
  // The reference stays tied to the map slot, so the assignment below replaces the presentation of
  // an earlier install for this address.
  auto& owned = presentations[&g];
  owned = std::make_unique<CombatPresentation>(g);
  // Must follow the replacement directly: g.presentation is a plain pointer, and after a second
  // install the object it pointed to has been destroyed.
  g.presentation = owned.get();

  // The earlier hook is copied before the slot is overwritten and is captured by value. The new
  // hook takes only the combat screen and passes other ids on; if there was no earlier hook, those
  // ids do nothing.
  auto previous = g.hooks.render_screen;
  g.hooks.render_screen = [previous](Game& game, ScreenId id) {
    if (id == ScreenId::combat) {
      render_combat(game);
    } else if (previous) {
      previous(game, id);
    }
  };
  g.hooks.show_combat_deck = [](Game& game) { show_combat_deck(game); };
  g.hooks.hide_combat_deck = [](Game& game) { hide_combat_deck(game); };
  g.hooks.position_card_keyword_help = [](Game& game, Control& source) {
    position_card_keyword_help(game, source);
  };
  g.hooks.hide_card_keyword_help = [](Game& game) { hide_card_keyword_help(game); };
  // The queue is ensured first, then the drag notifications are connected, each time the hook
  // runs.
  g.hooks.ensure_card_queue = [](Game& game) {
    ensure_card_queue(game);
    connect_combat_drag_notifications(game);
  };
  g.hooks.update_active_drag_card = [](Game& game) { update_active_drag_card(game); };
  g.hooks.restore_active_drag_card = [](Game& game) { restore_active_drag_card(game); };
}

}  // namespace qv
