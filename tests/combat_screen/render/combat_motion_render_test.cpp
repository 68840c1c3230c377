// Frames of a card play on the combat page with animations on: the card in flight and at its
// target with the impact and the floating number, written to render_out/combat_screen/ to look at.

#include <gtest/gtest.h>

#include "../combat_page_fixture.h"
#include "combat_screen/combat_effects.h"
#include "combat_screen/hand_fan.h"
#include "combat_screen/ink_card_button.h"

namespace qv {
namespace {

TEST(CombatMotionRender, APlayedStrikeInFlightAndAtItsTarget) {
  test::CombatPage p("witch", {"origami_hound"}, true);
  p.hand_of({"strike", "defend", "strike", "strike", "defend"});
  p.game.combat.draw_pile = test::CombatPage::cards({"strike", "strike", "strike"});
  p.game.combat.player_energy = 3;
  p.render();
  for (int i = 0; i < 60; ++i) p.step();
  auto* card = dynamic_cast<InkCardButton*>(p.game.screen_refs.hand_buttons[0].get());
  ASSERT_NE(card, nullptr);
  card->pressed.emit();
  for (int i = 0; i < 8; ++i) p.step();
  p.png("motion_card_in_flight");
  for (int i = 0; i < 14; ++i) p.step();
  p.png("motion_card_at_target");
  // The kinds of effect side by side, half-way through.
  for (int i = 0; i < 240; ++i) p.step();
  add_combat_fx(p.game, "hurt", enemy_fx_point(p.game), enemy_fx_point(p.game), 6, 0.56, "-6", "physical");
  add_combat_fx(p.game, "shield", player_fx_point(p.game), player_fx_point(p.game), 5, 0.56, "+5 格挡",
                "shield");
  for (int i = 0; i < 12; ++i) p.step();
  p.png("motion_hurt_and_shield");
}

}  // namespace
}  // namespace qv
