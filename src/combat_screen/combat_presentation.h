#pragma once
// The combat screen's side of the presentation seam: the page rebuild, the active portrait, the
// discard-pile count and the follow-up overlay. Sounds still play through the shell's players;
// flights and effects complete at once for now.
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
};

// Installs the combat presentation (kept for the process, one per game) and fills the combat
// screen's slots: the combat page for ScreenId::combat, the deck and pile viewer's open and close,
// and the keyword popup's placement and close.
void install_combat_screen(Game& g);

}  // namespace qv
