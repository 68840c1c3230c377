// Motions of the page's own controls: shakes that always come back to the first rest, the energy
// icon's blink (timed even without a display), and the intro that plays once per combat.

#include <gtest/gtest.h>

#include "combat_page_fixture.h"
#include "combat_screen/control_animations.h"
#include "game/palette.h"
#include "render/ink_canvas.h"

namespace qv {
namespace {

TEST(ControlAnimations, ShakesEndOnTheFirstRest) {
  for (bool player : {false, true}) {
    test::CombatPage p("witch", {"origami_hound"}, true);
    p.render();
    Control* art = (player ? p.game.screen_refs.player_art_node : p.game.screen_refs.enemy_art_node).get();
    ASSERT_NE(art, nullptr);
    const Vec2 rest = art->get_position();
    shake_art(p.game, art, player, player ? 14 : 12);
    for (int i = 0; i < 5; ++i) p.step();
    EXPECT_NE(art->get_position(), rest) << "it recoils";
    shake_art(p.game, art, player, 12);  // a second hit within the first shake
    for (int i = 0; i < 3; ++i) p.step();
    shake_art(p.game, art, player, 12);
    for (int i = 0; i < 60; ++i) p.step();
    EXPECT_EQ(art->get_position(), rest) << (player ? "player" : "enemy");
    EXPECT_EQ(resting_position_of(*art), rest);
  }
}

TEST(ControlAnimations, TheEnergyIconBlinksRedThenGold) {
  struct Case {
    bool animations;
    double speed;
  };
  for (const Case& k : {Case{true, 1.0}, Case{true, 1.5}, Case{false, 1.0}}) {
    test::CombatPage p("witch", {"origami_hound"}, k.animations);
    p.game.settings.animation_speed = k.speed;
    p.render();
    InkCanvas* icon = nullptr;
    p.game.screen_refs.combat_energy_display->walk_pre_order([&](Node* n) {
      if (auto* c = n->as<InkCanvas>(); c && c->kind() == "energy_icon") icon = c;
    });
    ASSERT_NE(icon, nullptr);
    pulse_combat_energy(p.game);
    EXPECT_EQ(icon->energy_icon_color(), Palette::RED);
    const double back = 0.18 / k.speed;
    p.driver.pump_seconds(back - 2.0 / 60);
    EXPECT_EQ(icon->energy_icon_color(), Palette::RED) << "speed " << k.speed << ", display " << k.animations;
    p.driver.pump_seconds(3.0 / 60);
    EXPECT_EQ(icon->energy_icon_color(), Palette::GOLD)
        << "speed " << k.speed << ", display " << k.animations;
  }
}

TEST(ControlAnimations, TheIntroPlaysOncePerCombat) {
  for (bool animations : {true, false}) {
    test::CombatPage p("witch", {"origami_hound"}, animations);
    p.render();
    Control* enemy = p.game.screen_refs.enemy_art_node.get();
    ASSERT_NE(enemy, nullptr);
    for (int i = 0; i < 60; ++i) p.step();
    p.game.shell.combat_intro_pending = true;
    play_combat_intro(p.game);
    EXPECT_FALSE(p.game.shell.combat_intro_pending) << "cleared first, headless too";
    if (animations) {
      p.step();
      EXPECT_LT(enemy->get_modulate().a, 1.0f) << "the enemy fades in";
      for (int i = 0; i < 90; ++i) p.step();
      EXPECT_FLOAT_EQ(enemy->get_modulate().a, 1.0f);
      play_combat_intro(p.game);  // not pending: nothing plays again
      p.step();
      EXPECT_FLOAT_EQ(enemy->get_modulate().a, 1.0f);
    }
  }
}

}  // namespace
}  // namespace qv
