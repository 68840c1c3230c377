// The root's side of the page turn: the pending record, the layer, and the block on input, which
// must always lift again within the turn's time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/input_event.h"
#include "shell/page_turn.h"
#include "shell/paper_page_transition.h"
#include "shell_fixture.h"

namespace qv {
namespace {

using test::StartedGame;

// A null handle and a layer of another type both give null here, so comparing with nullptr is
// enough to say that no turn is on screen.
PaperPageTransition* layer(Game& g) {
  Control* c = g.nodes.page_transition_layer.get();
  return c ? c->as<PaperPageTransition>() : nullptr;
}

// Counts among the root's direct children instead of asking the one handle that layer() reads, so
// a superseded turn left in the tree still shows. A layer already queued for freeing does not
// count.
int live_turns(StartedGame& s) {
  int n = 0;
  for (Node* c : s.root()->get_children()) n += c->as<PaperPageTransition>() && !c->is_queued_for_deletion();
  return n;
}

// Frames until navigation input is accepted again; -1 if it never is within `limit`.
int frames_until_unblocked(StartedGame& s, int limit = 600) {
  // The check comes before the step, so the result is the number of frames stepped, and 0 means
  // input was already accepted. The -1 would pass an upper bound on its own, which is why the
  // caller also checks for at least 0.
  for (int i = 0; i <= limit; ++i) {
    if (!page_navigation_blocked(s.game)) return i;
    s.driver.step();
  }
  return -1;
}

// The turn's frames plus the frame the record waits for the built page and the frame the layer
// covers the page before it starts to move.
int allowed_frames(double speed, double delta = 1.0 / 60.0) {
  // At speed 1.0 this is 0.56 * 60 = 33.6, rounded up to 34, plus 3 = 37 frames; at 1.5 it is
  // 22.4, so 23 + 3 = 26. Taking off 1e-9 keeps a quotient that lands a hair above a whole number
  // from costing an extra frame.
  return static_cast<int>(std::ceil(page_transition_duration(speed) / delta - 1e-9)) + 3;
}

TEST(PageTurnFlow, ATurnNeverLeavesInputLocked) {
  struct Case {
    const char* name;
    double speed;
    // Runs between the change of screen and the wait; may start a new change.
    std::function<void(StartedGame&)> meanwhile;
  };
  const Case cases[] = {
      {"a second teardown in the same frame", 1.0,
       [](StartedGame& s) {
         // No frame is stepped between the two renders, so the record for the map is replaced
         // before it was ever played. The counter starts at 0 and goes up once per change: 1 for
         // the map, 2 for the deck.
         s.render(ScreenId::deck);
         EXPECT_EQ(s.game.shell.page_transition_generation, 2);
       }},
      {"a change while the turn runs", 1.0,
       [](StartedGame& s) {
         // Ten frames are past the adding of the layer and well short of the 34 the turn needs. A
         // failed ASSERT in these lambdas leaves just the lambda; the loop below still runs its
         // own checks for the case.
         s.driver.pump(10);
         PaperPageTransition* first = layer(s.game);
         ASSERT_NE(first, nullptr);
         s.render(ScreenId::deck);
         // Freeing is deferred to the end of a frame and none is stepped after the render, so the
         // old pointer can still be read here.
         EXPECT_TRUE(first->is_queued_for_deletion()) << "the running turn is freed before the new capture";
       }},
      {"a same-screen re-render while it runs", 1.0,
       [](StartedGame& s) {
         s.driver.pump(10);
         PaperPageTransition* first = layer(s.game);
         ASSERT_NE(first, nullptr);
         s.render(ScreenId::map);
         EXPECT_FALSE(first->is_queued_for_deletion())
             << "a re-render starts no turn and keeps the running one";
         EXPECT_EQ(layer(s.game), first);
       }},
      {"the pause set mid-turn", 1.0,
       [](StartedGame& s) {
         s.driver.pump(5);
         // The wait below steps the driver whether or not the tree is paused. A turn that stopped
         // with the tree would hold the block and end in -1.
         s.driver.tree().set_paused(true);
       }},
      {"the layer freed from outside", 1.0,
       [](StartedGame& s) {
         s.driver.pump(5);
         ASSERT_NE(layer(s.game), nullptr);
         // The turn never reaches its own finish in this case, so the block has to follow the
         // state of the layer and not wait for a finished signal.
         layer(s.game)->queue_free();
         EXPECT_FALSE(page_navigation_blocked(s.game)) << "a layer queued for freeing blocks nothing";
       }},
      {"a root of no size", 1.0,
       [](StartedGame& s) {
         s.driver.pump(1);
         ASSERT_NE(layer(s.game), nullptr);
         EXPECT_EQ(layer(s.game)->get_size(), Vec2(1280, 720)) << "the window's visible size";
       }},
      {"a huge frame delta", 1.0,
       [](StartedGame& s) {
         s.driver.pump(2);
         // One step of 1000 seconds overshoots the 0.56 second turn many times over and must end
         // it, not break it. The loop sets the delta back before its last frames.
         s.driver.set_delta(1000.0);
       }},
      {"speed 0.75", 0.75, nullptr},
      {"speed 1.5", 1.5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartedGame s(true);
    s.game.settings.animation_speed = c.speed;
    // This has to happen before the render, while `meanwhile` runs after it, so the case is picked
    // by name. The text must stay equal to the one in the table, or the row runs with a root of
    // normal size.
    if (std::string(c.name) == "a root of no size") s.root()->set_size(Vec2(0, 0));
    s.render(ScreenId::map);
    EXPECT_TRUE(page_navigation_blocked(s.game));
    // The two speed rows carry nullptr, and calling an empty std::function throws.
    if (c.meanwhile) c.meanwhile(s);
    const int frames = frames_until_unblocked(s);
    EXPECT_GE(frames, 0);
    EXPECT_LE(frames, allowed_frames(c.speed));
    s.driver.set_delta(1.0 / 60.0);
    // The finished layer is just queued for freeing when the block lifts, so it gets two frames to
    // leave the tree before the count.
    s.driver.pump(2);
    EXPECT_EQ(live_turns(s), 0);
    EXPECT_EQ(layer(s.game), nullptr);
    EXPECT_TRUE(s.game.shell.pending_page_transition.empty());
    // The return value tells whether the key was consumed. During a turn it is true because the
    // block swallows the key; on the idle page nothing takes it.
    EXPECT_FALSE(s.press_key(key::left)) << "input reaches the page again";
  }
}

TEST(PageTurnFlow, TheTurnCoversTheNewPageAndRunsForItsDuration) {
  StartedGame s(true);
  s.game.settings.animation_speed = 1.5;
  s.render(ScreenId::map);
  EXPECT_EQ(s.presentation.pulses, (std::vector<std::string>{"page"}));
  const Value pending = s.game.shell.pending_page_transition;
  EXPECT_EQ(get_string(pending, "from"), "main_menu");
  EXPECT_EQ(get_string(pending, "to"), "map");
  EXPECT_EQ(get_int(pending, "direction"), 1);
  EXPECT_FALSE(get_bool(pending, "snapshot")) << "no capture without a window";
  EXPECT_EQ(layer(s.game), nullptr) << "added once the renderer has built";

  // The start is spread over two steps: the first adds the layer and empties the record, the
  // second begins the play. Input is blocked from the render on, first by the record and then by
  // the layer.
  s.driver.step();
  PaperPageTransition* t = layer(s.game);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(s.game.shell.pending_page_transition.empty());
  EXPECT_EQ(t->get_z_index(), 1000);
  EXPECT_NEAR(t->duration(), 0.3733, 1e-4);
  EXPECT_EQ(t->snapshot(), nullptr) << "the plain sheet";
  EXPECT_FALSE(t->running()) << "play comes one step later";
  EXPECT_EQ(t->get_index(), s.root()->get_child_count() - 1) << "above the new page";
  s.driver.step();
  EXPECT_TRUE(t->running());

  // Clicks, keys and joypad presses are dropped; the stick and D-pad state start afresh.
  s.game.shell.controller_dpad_held = {11};
  // Stale values are planted so that the refused events below can be seen to reset them. Otherwise
  // a direction held when the turn began could carry over to the new page.
  s.game.shell.controller_stick_x = 0.7;
  s.game.shell.controller_nav_repeat_at = 99;
  EXPECT_TRUE(s.send(InputEvent::make_mouse_button(MouseButton::left, true, Vec2(640, 360))));
  EXPECT_TRUE(s.press_key(key::left));
  EXPECT_TRUE(s.send(InputEvent::make_joy_button(0, JoyButton::a, true)));
  EXPECT_TRUE(s.game.shell.controller_dpad_held.empty());
  EXPECT_EQ(s.game.shell.controller_stick_x, 0.0);
  EXPECT_EQ(s.game.shell.controller_nav_repeat_at, 0);
}

TEST(PageTurnFlow, EscapeDuringATurnReachesTheBackChain) {
  StartedGame s(true);
  s.game.run.run_active = true;
  s.render(ScreenId::map);
  s.driver.pump(5);
  ASSERT_TRUE(page_navigation_blocked(s.game));
  EXPECT_TRUE(s.press_key(key::escape));
  EXPECT_EQ(s.game.shell.pause_view, "menu");
  EXPECT_TRUE(s.paused());
  // A screen change from the chain supersedes the running turn.
  s.render(ScreenId::deck);
  // Three frames put the new turn under way, so this second Escape also arrives while navigation
  // is blocked.
  s.driver.pump(3);
  EXPECT_TRUE(s.press_key(key::escape)) << "deck goes back to the map";
  EXPECT_EQ(s.game.shell.current_screen, ScreenId::map);
  EXPECT_FALSE(s.paused()) << "the teardown freed the pause overlay and lifted the pause";
  EXPECT_TRUE(page_navigation_blocked(s.game));
  s.driver.step();
  EXPECT_EQ(live_turns(s), 1);
}

TEST(PageTurnFlow, NoTurnWithoutADisplayOrWhenSwitchedOffButThePulseStill) {
  for (const bool display : {false, true}) {
    StartedGame s(display);
    // The flag is the opposite of `display`, so each pass lacks exactly one of the two conditions
    // for a turn: first the display, then the setting.
    s.game.shell.page_transitions_enabled = display ? false : true;
    s.render(ScreenId::map);
    EXPECT_FALSE(page_navigation_blocked(s.game));
    s.driver.pump(2);
    EXPECT_EQ(layer(s.game), nullptr);
    EXPECT_EQ(s.presentation.pulses.size(), 1u);
    s.render(ScreenId::map);
    EXPECT_EQ(s.presentation.pulses.size(), 1u) << "a re-render neither turns nor pulses";
    EXPECT_EQ(s.game.shell.rendered_screen, ScreenId::map);
  }
}

TEST(PageTurnFlow, TheFirstTeardownNeitherTurnsNorPulses) {
  StartedGame s(false);  // the main menu came straight after start-up
  // With no screen rendered before it, the main menu has nothing to turn from; the direction for
  // an empty "from" is 0.
  EXPECT_EQ(s.game.shell.rendered_screen, ScreenId::main_menu);
  EXPECT_TRUE(s.presentation.pulses.empty());
  EXPECT_EQ(s.game.shell.page_transition_generation, 0);
}

TEST(PageTurnFlow, AStaleOrRedirectedPlayDoesNothingAndClearsItsRecord) {
  StartedGame s(true);
  s.render(ScreenId::map);
  const int64_t gen = s.game.shell.page_transition_generation;
  // No frame has been stepped, so the record is still pending with generation 1, and this call
  // passes 0.
  play_pending_page_transition(s.game, gen - 1);
  EXPECT_FALSE(s.game.shell.pending_page_transition.empty()) << "a stale call leaves the newer record";
  // The record still names the map as its target, which no longer matches the current screen. The
  // call must drop the record even though it adds no layer, since a record left behind would keep
  // input blocked.
  s.game.shell.current_screen = ScreenId::deck;  // changed without a teardown
  play_pending_page_transition(s.game, gen);
  EXPECT_TRUE(s.game.shell.pending_page_transition.empty());
  EXPECT_FALSE(page_navigation_blocked(s.game));
  s.driver.pump(2);
  EXPECT_EQ(layer(s.game), nullptr);
}

}  // namespace
}  // namespace qv
