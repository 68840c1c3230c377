/*
 * Turns sound and effect requests from the rules into calls on `g.presentation`, which must be set
 * before any of them. Sound requests pass through one check that draws a pitch from `g.shell.rng`
 * and, when accepted, reach `play_sound`. The effect functions settle their sound before the
 * drawing starts, so the order of random draws does not depend on how long a drawing takes. The
 * headless implementation finishes its waits at once and holds the choice overlay itself.
 */
#include "game/presentation.h"

#include <algorithm>

#include "game/game.h"
#include "platform/control.h"

namespace qv {

// A kind counts only within its own group: "hit" is valid for `game` but not for `card`. The final
// return covers a group value outside the enum.
bool is_sound_kind(SoundGroup group, std::string_view kind) {
  auto in = [kind](const auto& kinds) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
  switch (group) {
    case SoundGroup::card:
      return in(CARD_SFX_KINDS);
    case SoundGroup::ui:
      return in(UI_SFX_KINDS);
    case SoundGroup::game:
      return in(GAME_SFX_KINDS);
  }
  return false;
}

// The node registry must outlive the process-wide default presentation, which may still hold a
// choice overlay when the process ends: asking it first makes it constructed first.
HeadlessPresentation::HeadlessPresentation() {
  (void)node_registry::live_count();
}

// Only the exceptions are stored, so an empty set means that every listed kind has a player.
// Silencing a kind twice, or restoring one that was never silenced, changes nothing.
void HeadlessPresentation::set_sound_player(SoundGroup group, std::string_view kind, bool has_player) {
  if (has_player) {
    silent_.erase({group, std::string(kind)});
  } else {
    silent_.insert({group, std::string(kind)});
  }
}

bool HeadlessPresentation::has_sound_player(SoundGroup group, std::string_view kind) const {
  return is_sound_kind(group, kind) && !silent_.contains({group, std::string(kind)});
}

Task<WaitResult> HeadlessPresentation::next_frame(Game&) {
  co_return WaitResult::done;
}

Task<WaitResult> HeadlessPresentation::animate_draw_cards(Game&, int64_t) {
  co_return WaitResult::done;
}

void HeadlessPresentation::show_combat_choice_overlay(Game& g) {
  auto overlay = std::make_shared<Control>("CombatChoiceOverlay");
  overlay->set_visible(false);
  // The screen reference gets only the raw pointer; `choice_overlay_` is the owner. On a repeated
  // call the reference already points to the new overlay when the assignment below releases the
  // old one.
  g.screen_refs.combat_exhaust_choice_overlay = overlay.get();
  choice_overlay_ = std::move(overlay);
}

void HeadlessPresentation::close_combat_choice_overlay(Game& g) {
  // The shared reference is cleared only while it still names this overlay, so one set by other
  // code stays. The held overlay is released either way.
  if (choice_overlay_ && g.screen_refs.combat_exhaust_choice_overlay.get() == choice_overlay_.get())
    g.screen_refs.combat_exhaust_choice_overlay = {};
  choice_overlay_.reset();
}

Presentation& default_presentation() {
  static HeadlessPresentation headless;
  return headless;
}

namespace {
// The check and the one pitch draw of every sound request: none for a kind outside its table or
// without a player.
std::optional<double> request_pitch(Game& g, SoundGroup group, std::string_view kind, double pitch_min,
                                    double pitch_max) {
  // Both checks come before the draw, because a rejected request must leave the random sequence
  // where it was.
  if (!is_sound_kind(group, kind)) return std::nullopt;
  if (!g.presentation->has_sound_player(group, kind)) return std::nullopt;
  return g.shell.rng.randf_range(pitch_min, pitch_max);
}

void play_sound_in(Game& g, SoundGroup group, std::string_view kind, double pitch_min, double pitch_max) {
  if (auto pitch = request_pitch(g, group, kind, pitch_min, pitch_max))
    g.presentation->play_sound(g, group, kind, *pitch);
}
}  // namespace

void play_game_sfx(Game& g, std::string_view kind, double pitch_min, double pitch_max) {
  play_sound_in(g, SoundGroup::game, kind, pitch_min, pitch_max);
}

void play_card_sfx(Game& g, std::string_view kind) {
  if (auto pitch = request_card_sfx_pitch(g, kind)) play_card_sfx_at(g, kind, *pitch);
}

std::optional<double> request_card_sfx_pitch(Game& g, std::string_view kind) {
  return request_pitch(g, SoundGroup::card, kind, 0.97, 1.03);
}

void play_card_sfx_at(Game& g, std::string_view kind, double pitch) {
  // Checks the table but not the player, and draws nothing: the caller's pitch already came from
  // `request_card_sfx_pitch`.
  if (!is_sound_kind(SoundGroup::card, kind)) return;
  g.presentation->play_sound(g, SoundGroup::card, kind, pitch);
}

void play_game_sfx_for_combat_fx(Game& g, std::string_view kind, int64_t value,
                                 std::string_view label_style) {
  if (kind == "hurt") {
    // The value is tested before the style, so a "burn" hit of 0 still gives "block_hit". Above 0,
    // the three status styles make no sound and draw no pitch.
    if (value <= 0) {
      play_game_sfx(g, "block_hit");
    } else if (label_style != "burn" && label_style != "poison" && label_style != "virulent_poison") {
      play_game_sfx(g, "hit");
    }
    return;
  }
  // These two reuse the "poison" sound in pitch ranges that do not overlap, so they return before
  // the table, which would play it at the default range.
  if (kind == "stain") return play_game_sfx(g, "poison", 1.06, 1.12);
  if (kind == "virulent_poison") return play_game_sfx(g, "poison", 0.88, 0.94);
  static constexpr std::pair<std::string_view, std::string_view> SOUNDS[] = {
      {"attack", "attack"}, {"buff", "buff"},         {"vulnerable", "debuff"}, {"burn", "burn"},
      {"freeze", "freeze"}, {"paralyze", "paralyze"}, {"poison", "poison"},     {"heal", "heal"},
  };
  for (const auto& [fx, sound] : SOUNDS) {
    if (fx == kind) return play_game_sfx(g, sound);
  }
}

void spawn_damage_fx(Game& g, FxTarget target, int64_t value, std::string_view damage_type, double duration) {
  // Nothing got through: no number and no sound (a blocked sound here would draw a pitch).
  if (value <= 0) return;
  play_game_sfx_for_combat_fx(g, "hurt", value, damage_type);
  g.presentation->spawn_damage_fx(g, target, value, damage_type, duration);
}

Task<WaitResult> animate_draw_cards(Game& g, int64_t count) {
  if (count <= 0) co_return WaitResult::done;
  // With `count` 5 and 3 cards in hand, 3 pitches are requested, while the display part still
  // receives 5.
  const int64_t sounds = std::min<int64_t>(count, static_cast<int64_t>(g.combat.hand.size()));
  Presentation& p = *g.presentation;
  // Pitches left from an earlier draw would otherwise be played for these cards. A count of 0 or
  // less returns above and leaves the old list in place.
  p.draw_sound_pitches.clear();
  for (int64_t i = 0; i < sounds; ++i) {
    if (auto pitch = request_card_sfx_pitch(g, "draw")) p.draw_sound_pitches.push_back(*pitch);
  }
  co_return co_await p.animate_draw_cards(g, count);
}

Task<WaitResult> play_combat_fx(Game& g, std::string kind, FxTarget from, FxTarget to, int64_t value,
                                double duration) {
  // No label style is passed, so a "hurt" kind with a positive value sounds as "hit" here.
  play_game_sfx_for_combat_fx(g, kind, value);
  co_return co_await g.presentation->combat_fx(g, kind, from, to, value, duration);
}

Task<WaitResult> play_damage_fx(Game& g, FxTarget target, int64_t value, std::string damage_type,
                                double duration) {
  // Unlike `spawn_damage_fx`, a value of 0 goes on: it plays "block_hit" and is still drawn.
  play_game_sfx_for_combat_fx(g, "hurt", value, damage_type);
  co_return co_await g.presentation->damage_fx(g, target, value, damage_type, duration);
}

}  // namespace qv
