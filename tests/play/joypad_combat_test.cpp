// A first fight played with a virtual pad alone, headless, on the real map and combat pages:
// the map's first node takes the focus and A enters it; in combat the first playable card takes
// the focus, the shoulders cycle the hand, A plays, X opens and B closes the deck viewer, Start
// opens and B closes the pause menu, Y ends the turn. Target buttons, queue previews and relic
// icons never take the focus. It plays until the fight is won and the reward page shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/joypad.h"
#include "shell/controller_devices.h"
#include "shell/controller_focus.h"
#include "support/run_fixture.h"
#include "support/sdl_events.h"
#include "support/virtual_pad.h"

namespace qv::test {
namespace {

// A seed whose first fight the witch wins by always playing the first playable card.
constexpr uint64_t kSeed = 20240601;

struct PadRun {
  explicit PadRun(uint64_t seed) {
    // Start-up randomised the run's generator; the fight is replayed from a fixed one.
    f.game.shell.rng.seed(seed);
    shuffle_rng().seed(seed ^ 0x9e3779b97f4a7c15ULL);
    prepare_virtual_pads();
    Joypads::get().init();
    pump_sdl_events();  // whatever earlier tests left behind
    install_joypad_layer(f.game);
    pad = std::make_unique<VirtualPad>("DualSense Wireless Controller");
    pump_sdl_events();
  }
  void press(SDL_GameControllerButton b) {
    feed_sdl_event(sdl_pad_button(pad->id(), b, true));
    feed_sdl_event(sdl_pad_button(pad->id(), b, false));
    f.step();
  }
  // Frames until `done`, as a player waits; false when it never came.
  template <class F>
  bool wait_for(F&& done, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      f.step();
    }
    return done();
  }
  Control* focus() const { return Control::get_focus_owner(); }
  bool focus_excluded_anywhere() {
    bool bad = false;
    for (Control* c : f.all<Control>()) {
      if (!is_controller_focus_excluded(*c)) continue;
      bad = bad || c->has_focus() || c->get_focus_mode() != FocusMode::none;
    }
    return bad;
  }

  RunFixture f;
  std::unique_ptr<VirtualPad> pad;
};

TEST(JoypadPlay, TheFirstFightWonWithThePadAlone) {
  PadRun p(kSeed);
  Game& g = p.f.game;
  ASSERT_TRUE(g.shell.controller_connected);
  EXPECT_EQ(g.shell.controller_family, "ds");
  begin_test_run(g, "witch");
  ASSERT_TRUE(p.wait_for([&] { return p.focus() && p.focus()->has_meta("map_node_type"); }))
      << "the map's first node takes the focus";
  EXPECT_EQ(controller_focus_scope(g), "map");

  p.press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(p.wait_for([&] { return g.shell.current_screen == ScreenId::combat; })) << "the vote commits";
  ASSERT_TRUE(p.wait_for([&] { return controller_focus_scope(g) == "combat" && p.focus() != nullptr; }));
  EXPECT_TRUE(is_controller_hand_card(g, p.focus())) << "a hand card takes the focus";
  EXPECT_FALSE(p.focus_excluded_anywhere());

  // The shoulders cycle the hand and wrap.
  Control* first = p.focus();
  const size_t hand = g.screen_refs.hand_buttons.size();
  for (size_t i = 0; i < hand; ++i) p.press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_EQ(p.focus(), first);
  p.press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  EXPECT_TRUE(is_controller_hand_card(g, p.focus()));
  EXPECT_NE(p.focus(), first);

  // X opens the deck viewer, which takes the focus; B closes it and the focus comes back.
  p.press(SDL_CONTROLLER_BUTTON_X);
  EXPECT_TRUE(controller_overlay_open(g.screen_refs.deck_overlay.get()));
  p.f.step();
  EXPECT_EQ(controller_focus_scope(g), "combat/deck");
  p.press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(controller_overlay_open(g.screen_refs.deck_overlay.get()));
  // Start opens the pause menu; B resumes.
  p.press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(controller_overlay_open(g.screen_refs.pause_overlay.get()));
  p.f.step();
  EXPECT_EQ(controller_focus_scope(g).rfind("combat/pause", 0), 0u) << controller_focus_scope(g);
  p.press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(controller_overlay_open(g.screen_refs.pause_overlay.get()));
  ASSERT_TRUE(p.wait_for([&] { return controller_focus_scope(g) == "combat" && p.focus() != nullptr; }));
  // The hand is locked for the frame the menu closes in, so the focus may come back to the control
  // nearest the card; a shoulder brings it into the hand.
  if (!is_controller_hand_card(g, p.focus())) p.press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  ASSERT_TRUE(is_controller_hand_card(g, p.focus()))
      << (p.focus() ? controller_focus_key(*p.focus()) : std::string("no focus"));

  // Play on: A on a playable card (the shoulder finds one when the focus is elsewhere), Y once none
  // is left or the card is refused.
  auto playable = [&] {
    for (const Ref<Control>& ref : g.screen_refs.hand_buttons)
      if (Control* c = ref.get(); c && c->is_visible_in_tree() && !c->is_disabled()) return true;
    return false;
  };
  int plays = 0, turns = 0;
  for (int round = 0; round < 400 && g.shell.current_screen == ScreenId::combat; ++round) {
    p.wait_for([&] { return !g.combat.combat_animating; }, 240);
    if (g.shell.current_screen != ScreenId::combat) break;
    EXPECT_FALSE(p.focus_excluded_anywhere());
    bool played = false;
    if (playable()) {
      if (!is_controller_hand_card(g, p.focus()) || p.focus()->is_disabled())
        p.press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
      const size_t before = g.combat.hand.size();
      p.press(SDL_CONTROLLER_BUTTON_A);
      played = p.wait_for(
          [&] { return g.combat.hand.size() != before || g.shell.current_screen != ScreenId::combat; }, 60);
      plays += played ? 1 : 0;
    }
    if (!played && g.shell.current_screen == ScreenId::combat) {
      p.press(SDL_CONTROLLER_BUTTON_Y);
      p.wait_for([&] { return !g.combat.combat_animating; }, 240);
      ++turns;
    }
  }
  EXPECT_GT(plays, 0);
  EXPECT_GT(turns, 0);
  ASSERT_TRUE(p.wait_for([&] { return g.shell.current_screen == ScreenId::reward; }))
      << "ended on " << screen_id_name(g.shell.current_screen) << " after " << plays << " plays, " << turns
      << " turns, hp " << g.run.player_hp;
  p.f.png("joypad_first_fight_reward");
}

}  // namespace
}  // namespace qv::test
