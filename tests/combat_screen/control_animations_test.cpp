// Motions of the page's own controls: shakes that always come back to the first rest, the energy
// icon's blink (timed even without a display, and only for a paid play), badge pulses on a changed
// amount, the HP text that slides with its bar, and the intro that plays once per combat.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat_page_fixture.h"
#include "combat_screen/card_queues.h"
#include "combat_screen/control_animations.h"
#include "combat_screen/ink_card_button.h"
#include "game/palette.h"
#include "platform/controls/panel.h"
#include "render/ink_canvas.h"

namespace qv {
namespace {

// Three shakes overlap: the second starts after 5 steps and the third 3 steps later, while the art
// is still displaced. A shake that took the current position as its rest would leave the art
// shifted for good, so the end is compared with the position read before the first one.
TEST(ControlAnimations, ShakesEndOnTheFirstRest) {
  for (bool player : {false, true}) {
    test::CombatPage p("witch", {"origami_hound"}, true);
    p.render();
    Control* art = (player ? p.game.screen_refs.player_art_node : p.game.screen_refs.enemy_art_node).get();
    ASSERT_NE(art, nullptr);
    const Vec2 rest = art->get_position();
    shake_art(p.game, art, player, player ? 14 : 12);
    for (int i = 0; i < 5; ++i) p.step();
    // Guards the later checks: if the shake never moved the art, the final comparison with the
    // rest would pass without proving anything.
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
  // The case without animations shows that the color returns on a timer and not as part of a drawn
  // motion.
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
    // The red lasts 0.18 s divided by the speed: 0.18 s at 1.0 and 0.12 s at 1.5. The color is
    // read two 60ths before that moment and one 60th after it, so at speed 1.0 at about 0.147 s
    // and 0.197 s.
    const double back = 0.18 / k.speed;
    p.driver.pump_seconds(back - 2.0 / 60);
    EXPECT_EQ(icon->energy_icon_color(), Palette::RED) << "speed " << k.speed << ", display " << k.animations;
    p.driver.pump_seconds(3.0 / 60);
    EXPECT_EQ(icon->energy_icon_color(), Palette::GOLD)
        << "speed " << k.speed << ", display " << k.animations;
  }
}

// Gives null when the display is gone or holds no icon. With several matches the last one in
// pre-order wins.
InkCanvas* energy_icon(test::CombatPage& p) {
  InkCanvas* icon = nullptr;
  if (Control* display = p.game.screen_refs.combat_energy_display.get())
    display->walk_pre_order([&](Node* n) {
      if (auto* c = n->as<InkCanvas>(); c && c->kind() == "energy_icon") icon = c;
    });
  return icon;
}

TEST(ControlAnimations, OnlyAPaidPlayBlinksTheEnergy) {
  for (const char* id : {"quick_ink", "strike"}) {
    test::CombatPage p("witch", {"origami_hound"}, true);
    p.hand_of({id});
    p.game.combat.player_energy = 3;
    p.game.combat.draw_pile = test::CombatPage::cards({"defend", "defend"});
    p.render();
    for (int i = 0; i < 60; ++i) p.step();
    ensure_card_queue(p.game);
    auto* card = dynamic_cast<InkCardButton*>(p.game.screen_refs.hand_buttons.at(0).get());
    ASSERT_NE(card, nullptr);
    card->pressed.emit();
    // Latches the color over the whole loop. The blink is much shorter than the 90 steps, so a
    // single look at the end would find gold for both cards.
    bool red = false;
    for (int i = 0; i < 90; ++i) {
      // The icon is looked up again on each step, so the loop does not rely on one node surviving
      // the play.
      if (InkCanvas* icon = energy_icon(p)) red = red || icon->energy_icon_color() == Palette::RED;
      p.step();
    }
    // The hand's size alone cannot prove the play: if one card leaves and one is drawn, the size
    // is 1 again. The draw pile holds only defends, so a different id in front also counts as
    // played.
    EXPECT_TRUE(p.game.combat.hand.size() != 1 || get_string(p.game.combat.hand[0], "id") != id)
        << id << " was played";
    EXPECT_EQ(red, std::string(id) == "strike") << id;
  }
}

// The amount is compared with the build just before, not with the last one shown: 2, 0, 2 pulses
// although both visible amounts are 2. A first build with burn counts as a change too.
TEST(ControlAnimations, ABadgePulsesWhenItsAmountChanged) {
  struct Case {
    const char* what;
    std::vector<int64_t> burns;  // the enemy's burn at each build; the last build is looked at
    bool pulses;
  };
  const Case cases[] = {
      {"2 then 3", {2, 3}, true},
      {"no change", {2, 2}, false},
      {"0 and back", {2, 0, 2}, true},
      {"first sight", {2}, true},
  };
  for (const Case& k : cases) {
    test::CombatPage p("witch", {"origami_hound"}, true);
    p.game.combat.enemy_hp = 999;
    for (size_t i = 0; i < k.burns.size(); ++i) {
      p.game.combat.enemy_burn = k.burns[i];
      p.render();  // the last build is looked at one frame in
      // No steps follow the last build, because waiting there would let the pulse under test
      // finish before the scale is read.
      if (i + 1 < k.burns.size())
        for (int f = 0; f < 40; ++f) p.step();  // this build's pulse is over
    }
    Panel* badge = nullptr;
    for (Panel* b : p.all<Panel>("StatusBadge"))
      if (b->get_meta_string("status_id") == "burn") badge = b;
    ASSERT_NE(badge, nullptr) << k.what;
    // A pulsing badge is below full size at this moment; the 0.01 margin keeps rounding from
    // counting as a pulse.
    EXPECT_EQ(badge->get_scale().x < 0.99f, k.pulses) << k.what << ": scale " << badge->get_scale().x;
  }
}

TEST(ControlAnimations, TheHpTextSlidesWithItsBar) {
  test::CombatPage p("witch", {"origami_hound"}, true);
  p.game.combat.enemy_hp = 40;
  p.game.combat.enemy["max_hp"] = 40;
  p.render();
  auto* text = p.first<Label>("EnemyHpText");
  Control* bar = p.game.screen_refs.enemy_hp_bar.get();
  ASSERT_NE(text, nullptr);
  ASSERT_NE(bar, nullptr);
  const std::string before = text->get_text();
  // Only the bar is animated. The combat's HP stays 40 and the page is not rendered again, so each
  // text change comes from the slide.
  animate_hp_bar(p.game, bar, 20);
  std::vector<std::string> seen;
  for (int i = 0; i < 30; ++i) {
    p.step();
    if (seen.empty() || seen.back() != text->get_text()) seen.push_back(text->get_text());
  }
  ASSERT_FALSE(seen.empty());
  // Keeps whatever stands before the first "40" and swaps in the new value, so a text of "40 / 40"
  // must end as "20 / 40".
  EXPECT_EQ(seen.back(), before.substr(0, before.find("40")) + "20 / 40") << "it ends on the new value";
  // A text that jumped could give at most two entries, the old and the new value; a third proves a
  // value in between.
  EXPECT_GT(seen.size(), 2u) << "and counts down along the slide";
}

TEST(ControlAnimations, TheIntroPlaysOncePerCombat) {
  for (bool animations : {true, false}) {
    test::CombatPage p("witch", {"origami_hound"}, animations);
    p.render();
    Control* enemy = p.game.screen_refs.enemy_art_node.get();
    ASSERT_NE(enemy, nullptr);
    for (int i = 0; i < 60; ++i) p.step();
    // Raised by hand after the page has run for 60 steps, so the fade seen below belongs to this
    // call.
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
      // A replay would have lowered the alpha within one step, as the first call did.
      EXPECT_FLOAT_EQ(enemy->get_modulate().a, 1.0f);
    }
  }
}

}  // namespace
}  // namespace qv
