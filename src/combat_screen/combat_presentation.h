#pragma once
// The combat screen's side of the presentation seam: every call the rules make is drawn on the
// combat page (flights, effects, shakes, bars, the input lock, the drag hint, the escape), and
// each awaited one resumes, done or cancelled. Without a display every step still runs and
// returns at once; sounds are requested by the rules' free functions, never here.
//
//   install_shell_audio(g);
//   install_combat_screen(g);   // after the shell's audio, before the run screens' installer

#include "game/game.h"
#include "shell/audio.h"

namespace qv {

class CombatPresentation : public ShellAudioPresentation {
 public:
  explicit CombatPresentation(Game& g) : ShellAudioPresentation(g) {}

  bool card_being_dragged(const Game& g) const override;
  void rebuild_combat_page(Game& g) override;
  void show_active_enemy_portrait(Game& g, int64_t index) override;
  void show_discard_pile_count(Game& g, int64_t count) override;
  void show_combat_choice_overlay(Game& g) override;
  void close_combat_choice_overlay(Game& g) override;

  void spawn_heal_fx(Game& g, FxTarget target, int64_t value, double duration) override;
  void flash_art(Game& g, FxTarget target, std::string_view color, double peak) override;
  void animate_hp_bar(Game& g, FxTarget target, int64_t value) override;
  void shake_art(Game& g, FxTarget target, double intensity) override;
  void spawn_damage_fx(Game& g, FxTarget target, int64_t value, std::string_view damage_type,
                       double duration) override;
  void lock_combat_input(Game& g) override;
  void show_drag_target(Game& g, bool show, std::string_view name, std::string_view card_target) override;
  void pulse_combat_energy(Game& g) override;
  Task<WaitResult> next_frame(Game& g) override;
  Task<WaitResult> animate_draw_cards(Game& g, int64_t drawn_count) override;
  Task<WaitResult> animate_card_to_target(Game& g, NodeHandle card_node, const Value& card) override;
  Task<WaitResult> animate_card_to_pile(Game& g, NodeHandle card_node, const Value& card) override;
  Task<WaitResult> combat_fx(Game& g, std::string_view kind, FxTarget from, FxTarget to, int64_t value,
                             double duration) override;
  Task<WaitResult> damage_fx(Game& g, FxTarget target, int64_t value, std::string_view damage_type,
                             double duration) override;
  Task<WaitResult> animate_end_turn_discard(Game& g, std::vector<int64_t> indices) override;
  Task<WaitResult> animate_escape_portrait(Game& g) override;
};

// Installs the combat presentation (kept for the process, one per game) and fills the combat
// screen's slots: the combat page for ScreenId::combat, the deck and pile viewer's open and close,
// the keyword popup's placement and close, the card queue, the drag follow and the drag restore.
void install_combat_screen(Game& g);

}  // namespace qv
