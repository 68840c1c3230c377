#pragma once
// The seam between the combat rules and what the player sees and hears. The rules call the free
// functions below and the virtual calls of `Presentation`; the combat screen implements it, and
// without a display the headless implementation completes everything inside the call.
//
// Randomness never depends on the presentation: a sound request draws its pitch from the run's
// `rng` exactly when its kind has a player (its file loaded), whatever the display or audio device.
// Headless, every kind of the sound tables has a player, so headless and windowed runs draw the
// same numbers.
//
// Every awaited call resumes, completed or cancelled (its node freed, its tween killed); the rules
// go on the same way in both cases.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "platform/ref.h"
#include "platform/task.h"

namespace qv {

struct Game;

enum class SoundGroup { card, ui, game };
// Where an effect is drawn: the player's portrait or the active enemy's.
enum class FxTarget { player, enemy };

// The kinds of the three sound tables, in table order.
inline constexpr std::array<std::string_view, 3> CARD_SFX_KINDS = {"draw", "play", "hover"};
inline constexpr std::array<std::string_view, 2> UI_SFX_KINDS = {"button_click", "button_hover"};
inline constexpr std::array<std::string_view, 18> GAME_SFX_KINDS = {
    "attack", "hit",  "defense",    "block_hit", "burn",   "freeze", "poison", "paralyze", "buff",
    "debuff", "heal", "turn_start", "victory",   "defeat", "coins",  "relic",  "upgrade",  "card_remove"};
bool is_sound_kind(SoundGroup group, std::string_view kind);

inline constexpr std::string_view HEAL_FLASH_COLOR = "#a77d22";  // GOLD

class Presentation {
 public:
  virtual ~Presentation() = default;

  // Sounds. The pitch is already drawn; only kinds that have a player are played.
  virtual bool has_sound_player(SoundGroup group, std::string_view kind) const = 0;
  virtual void play_sound(Game& g, SoundGroup group, std::string_view kind, double pitch) = 0;

  // Feedback that is started and never waited for.
  virtual void controller_pulse(Game& g, std::string_view kind) = 0;
  virtual void spawn_heal_fx(Game& g, FxTarget target, int64_t value, double duration = 0.48) = 0;
  virtual void flash_art(Game& g, FxTarget target, std::string_view color, double peak = 0.34) = 0;
  virtual void animate_hp_bar(Game& g, FxTarget target, int64_t value) = 0;
  virtual void shake_art(Game& g, FxTarget target, double intensity = 12.0) = 0;
  // A floating damage number (drawing only: its sound is requested by qv::spawn_damage_fx).
  virtual void spawn_damage_fx(Game& g, FxTarget target, int64_t value, std::string_view damage_type,
                               double duration) = 0;

  // Combat page.
  virtual void lock_combat_input(Game& g) = 0;
  // Rebuilds the combat page from the state (the rule part of render_combat has run); while a card
  // is dragged, marks the page for a rebuild after the drop.
  virtual void rebuild_combat_page(Game& g) = 0;
  virtual bool card_being_dragged(const Game&) const { return false; }
  // The portrait of party member `index`, when one is shown, becomes the active enemy's.
  virtual void show_active_enemy_portrait(Game& g, int64_t index) = 0;

  // Waits. Durations follow `animation_speed`.
  virtual Task<WaitResult> next_frame(Game& g) = 0;
  // The display part of qv::animate_draw_cards: flies the cards drawn and plays one "draw" sound per
  // flown card at the pitches already drawn in `draw_sound_pitches`. Headless it returns at once.
  virtual Task<WaitResult> animate_draw_cards(Game& g, int64_t drawn_count) = 0;
  std::vector<double> draw_sound_pitches;

  // Card play. `card_node` is the played widget, or an empty handle when the play has none; a
  // missing or freed widget makes the flight return at once. `card` is its effective record.
  // The drop hint of a dragged card: its name and target ("enemy" or "player").
  virtual void show_drag_target(Game&, bool /*show*/, std::string_view /*name*/ = "",
                                std::string_view /*card_target*/ = "") {}
  virtual void pulse_combat_energy(Game&) {}
  // 0.32 s to the card's target, then its impact.
  virtual Task<WaitResult> animate_card_to_target(Game&, NodeHandle /*card_node*/, const Value& /*card*/) {
    co_return WaitResult::done;
  }
  // 0.3 s to its pile (exhaust or discard), fading.
  virtual Task<WaitResult> animate_card_to_pile(Game&, NodeHandle /*card_node*/, const Value& /*card*/) {
    co_return WaitResult::done;
  }
  // The drawing of one combat effect from one side to the other, with its floating label (the
  // sound is requested by qv::play_combat_fx before this is called).
  virtual Task<WaitResult> combat_fx(Game&, std::string_view /*kind*/, FxTarget /*from*/, FxTarget /*to*/,
                                     int64_t /*value*/, double /*duration*/) {
    co_return WaitResult::done;
  }
  // The "hurt" drawing with its damage number, waited for.
  virtual Task<WaitResult> damage_fx(Game&, FxTarget /*target*/, int64_t /*value*/,
                                     std::string_view /*damage_type*/, double /*duration*/) {
    co_return WaitResult::done;
  }

  // Enemy round: the end-of-turn discard of the hand entries at `indices` (an attack is drawn from
  // the effect calls, by qv::animate_enemy_attack).
  virtual Task<WaitResult> animate_end_turn_discard(Game&, std::vector<int64_t> /*indices*/) {
    co_return WaitResult::done;
  }
  // The ninja's escape: the portrait slips away (0.18 s at speed 1); at once without a portrait.
  virtual Task<WaitResult> animate_escape_portrait(Game&) { co_return WaitResult::done; }
  // The discard-pile button, when shown, takes the pile's new size.
  virtual void show_discard_pile_count(Game&, int64_t /*count*/) {}

  // The follow-up choice's overlay: shown for `pending_combat_choice`, closed when the choice ends.
  // Headless, showing opens an invisible overlay so the picks can be driven.
  virtual void show_combat_choice_overlay(Game&) {}
  virtual void close_combat_choice_overlay(Game&) {}
};

// Completes everything at once. Every kind of the sound tables has a player unless a test takes it
// away, so the pitch draws match a windowed run with all files loaded.
class HeadlessPresentation : public Presentation {
 public:
  HeadlessPresentation();
  void set_sound_player(SoundGroup group, std::string_view kind, bool has_player);

  bool has_sound_player(SoundGroup group, std::string_view kind) const override;
  void play_sound(Game&, SoundGroup, std::string_view, double) override {}
  void controller_pulse(Game&, std::string_view) override {}
  void spawn_heal_fx(Game&, FxTarget, int64_t, double) override {}
  void flash_art(Game&, FxTarget, std::string_view, double) override {}
  void animate_hp_bar(Game&, FxTarget, int64_t) override {}
  void shake_art(Game&, FxTarget, double) override {}
  void spawn_damage_fx(Game&, FxTarget, int64_t, std::string_view, double) override {}
  void lock_combat_input(Game&) override {}
  void rebuild_combat_page(Game&) override {}
  void show_active_enemy_portrait(Game&, int64_t) override {}
  Task<WaitResult> next_frame(Game& g) override;
  Task<WaitResult> animate_draw_cards(Game& g, int64_t drawn_count) override;
  // An invisible overlay, held here and set as `combat_exhaust_choice_overlay`, so the picks of a
  // follow-up choice can be driven without a page.
  void show_combat_choice_overlay(Game& g) override;
  void close_combat_choice_overlay(Game& g) override;

 private:
  std::set<std::pair<SoundGroup, std::string>> silent_;
  std::shared_ptr<Node> choice_overlay_;
};

// Sound requests of the rules. A kind outside its table, or without a player, is ignored and draws
// nothing; otherwise the pitch is drawn uniformly from `rng` in [pitch_min, pitch_max].
void play_game_sfx(Game& g, std::string_view kind, double pitch_min = 0.97, double pitch_max = 1.03);
void play_card_sfx(Game& g, std::string_view kind);
// The card sound split in two: the check and the one pitch draw (none when the kind has no
// player), then the play at that pitch. play_card_sfx is the two in sequence.
std::optional<double> request_card_sfx_pitch(Game& g, std::string_view kind);
void play_card_sfx_at(Game& g, std::string_view kind, double pitch);
// The sound of one combat effect ("hurt" gives "hit", or "block_hit" at 0; "stain" and
// "virulent_poison" play "poison" higher and lower; a kind without a sound plays nothing).
void play_game_sfx_for_combat_fx(Game& g, std::string_view kind, int64_t value,
                                 std::string_view label_style = "");
// A damage number that is not waited for: its "hurt" sound, then the drawing; nothing at all for a
// value of 0 or less.
void spawn_damage_fx(Game& g, FxTarget target, int64_t value, std::string_view damage_type = "direct",
                     double duration = 0.56);

// The draw flight of `count` cards just drawn. The "draw" sounds (one per flown card, at most the
// hand's size) request their pitches first, also without a display, so a windowed and a headless
// run draw the same numbers; then the presentation's display part runs.
Task<WaitResult> animate_draw_cards(Game& g, int64_t count);

// Awaited effect drawings (texts by value: the tasks start lazily): the effect's sound is requested first
// (also without a display), then the presentation draws it. Durations are at speed 1; the presentation
// divides by the speed.
Task<WaitResult> play_combat_fx(Game& g, std::string kind, FxTarget from, FxTarget to, int64_t value,
                                double duration = 0.34);
Task<WaitResult> play_damage_fx(Game& g, FxTarget target, int64_t value, std::string damage_type = "physical",
                                double duration = 0.38);

}  // namespace qv
