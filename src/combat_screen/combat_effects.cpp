/*
 * Spawns CombatFx nodes under the root control and picks their labels, colours and portrait
 * flashes. The spawn functions and the awaited play_combat_fx_on_page all go through
 * add_combat_fx, which sets the label's keep-clear area, scales the duration and starts the
 * effect. Without available animations the awaited call completes at once and the spawns draw
 * nothing.
 */
#include "combat_screen/combat_effects.h"

#include "combat_screen/card_flights.h"
#include "combat_screen/combat_fx.h"
#include "combat_screen/control_animations.h"
#include "combat_screen/hand_fan.h"
#include "core/text_format.h"
#include "game/game.h"
#include "game/palette.h"
#include "platform/animations.h"
#include "shell/localize_text.h"

namespace qv {

namespace {

// A node waiting to be freed counts as absent, so no effect or flash is tied to it.
Control* usable(const Ref<Control>& ref) {
  Control* c = ref.get();
  return c && !c->is_queued_for_deletion() ? c : nullptr;
}

// Enough for comparing which point is nearer, without a square root.
float distance_squared(Vec2 a, Vec2 b) {
  const Vec2 d = a - b;
  return d.x * d.x + d.y * d.y;
}

}  // namespace

std::string combat_fx_label_text(const Game& g, std::string_view kind, int64_t value) {
  // For "hurt" a value of 0 means the hit was blocked, and a word replaces the number. The kinds
  // in the table below show their value even when it is 0.
  if (kind == "hurt") return value > 0 ? "-" + std::to_string(value) : localize_text(g, "已格挡");
  static constexpr std::pair<std::string_view, std::string_view> FORMATS[] = {
      {"shield", "+%d 格挡"}, {"buff", "+%d 锋锐"},     {"vulnerable", "+%d 易伤"},
      {"burn", "+%d 灼烧"},   {"paralyze", "+%d 麻痹"}, {"freeze", "+%d 冻结"},
      {"poison", "+%d 毒素"}, {"stain", "+%d 药渍"},    {"virulent_poison", "+%d 剧毒"}};
  for (const auto& [k, format] : FORMATS)
    if (k == kind) return format_text(localize_text(g, format), {value});
  return "";
}

CombatFx* add_combat_fx(Game& g, std::string_view kind, Vec2 from, Vec2 target, int64_t value,
                        double duration, std::string_view text, std::string_view style) {
  Control* root = g.nodes.root.get();
  if (!root) return nullptr;
  auto* fx = root->make_child<CombatFx>();
  // Has to be filled before play, which places the label right away: the label then moves aside
  // from the enemy's intent display.
  if (Control* intent = usable(g.screen_refs.enemy_intent_display))
    fx->label_keep_clear.push_back(Rect2(page_corner(*intent), intent->get_size()));
  // The duration is adjusted for the animation speed here, so callers must not scale it
  // themselves.
  fx->play(kind, from, target, value, combat_animation_duration(g, duration), text, style);
  return fx;
}

Task<WaitResult> play_combat_fx_on_page(Game& g, std::string kind, Vec2 from, Vec2 target, int64_t value,
                                        double duration, bool show_label, std::string label_style) {
  // Returning done rather than waiting lets the caller's sequence run on without a display.
  if (!animations_available()) co_return WaitResult::done;
  const std::string text = show_label ? combat_fx_label_text(g, kind, value) : "";
  flash_combatant_for_fx(g, kind, target);
  CombatFx* fx = add_combat_fx(g, kind, from, target, value, duration, text, label_style);
  if (!fx) co_return WaitResult::done;
  // Freed before its end (an in-place refresh of the page): the awaiter resumes cancelled.
  co_return co_await wait_signal(fx->effect_finished, fx);
}

void spawn_damage_fx_on_page(Game& g, Vec2 target, int64_t value, std::string_view damage_type,
                             double duration) {
  if (value <= 0 || !animations_available()) return;
  // The kind stays "hurt" for the drawing, while the damage type goes in as the style, which
  // decides the label's colour. A physical hit of 7 shows "-7".
  add_combat_fx(g, "hurt", target, target, value, duration, "-" + std::to_string(value), damage_type);
}

void spawn_heal_fx(Game& g, Vec2 target, int64_t value, double duration) {
  if (value <= 0 || !animations_available()) return;
  add_combat_fx(g, "heal", target, target, value, duration, "+" + std::to_string(value), "heal");
}

void spawn_impact_fx(Game& g, Vec2 target, double duration) {
  if (!animations_available()) return;
  // Value 0 and an empty text: an impact has strokes but no label.
  add_combat_fx(g, "impact", target, target, 0, duration, "", "");
}

Control* combatant_art_for_point(const Game& g, Vec2 point) {
  Control* player = usable(g.screen_refs.player_art_node);
  Control* enemy = usable(g.screen_refs.enemy_art_node);
  // With one portrait missing, the other is taken whatever the distance; with both missing the
  // result is null.
  if (!player || !enemy) return player ? player : enemy;
  return distance_squared(player_fx_point(g), point) <= distance_squared(enemy_fx_point(g), point) ? player
                                                                                                   : enemy;
}

void flash_combatant_for_fx(Game& g, std::string_view kind, Vec2 target) {
  // Shield and buff flash the portrait nearest the target; other kinds pass through without a
  // flash.
  if (kind == "shield") {
    flash_art(g, combatant_art_for_point(g, target), Palette::BLUE_GRAY, 0.32f);
  } else if (kind == "buff") {
    flash_art(g, combatant_art_for_point(g, target), Palette::GOLD, 0.28f);
  }
}

}  // namespace qv
