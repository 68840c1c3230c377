// The hand fan's poses and the card flights: the arc, how long each flight takes at each speed,
// the draw and discard staggers, and that every flight's awaiter resumes, even when its card is
// freed or flown again.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "combat/card_rules.h"
#include "combat_page_fixture.h"
#include "combat_screen/card_flights.h"
#include "combat_screen/card_queues.h"
#include "combat_screen/combat_fx.h"
#include "combat_screen/hand_fan.h"
#include "combat_screen/ink_card_button.h"
#include "combat_screen/singleplayer_card_queue.h"
#include "game/card_play_queue.h"
#include "platform/tween.h"
#include "support/run_now.h"

namespace qv {
namespace {

TEST(HandFan, PosesAtTheLimits) {
  struct Case {
    int count;
    int index;
    Vec2 position;
    float rotation;
    int layer;
  };
  // The cards sit 106 apart while the hand is small (279 to 385 for two). Larger hands squeeze
  // into the same span from 8 to 656, so ten cards step by 648 / 9 = 72. Layers start at 10 and
  // rise by one with the index.
  const Case cases[] = {
      {1, 0, {332, 24}, 0, 10},      {2, 0, {279, 48}, -0.086f, 10},
      {2, 1, {385, 48}, 0.086f, 11}, {3, 0, {226, 48}, -0.112f, 10},
      {3, 1, {332, 24}, 0, 11},  // the middle raised by the whole lift, untilted
      {3, 2, {438, 48}, 0.112f, 12}, {8, 0, {8, 48}, -0.21f, 10},
      {8, 7, {656, 48}, 0.21f, 17},                            // 656 + 120 - 8: the fan spans 768
      {10, 0, {8, 48}, -0.21f, 10},  {10, 1, {80, 0}, 0, 11},  // x only: step 72
      {10, 9, {656, 48}, 0.21f, 19},
  };
  for (const Case& k : cases) {
    const HandPose pose = hand_fan_pose(k.index, k.count);
    EXPECT_NEAR(pose.position.x, k.position.x, 1e-3) << k.index << " of " << k.count;
    // For card 1 of 10 only x and the layer are compared; the zeros in its row for y and rotation
    // are not expectations.
    if (k.count != 10 || k.index != 1) {
      EXPECT_NEAR(pose.position.y, k.position.y, 1e-3) << k.index << " of " << k.count;
      EXPECT_NEAR(pose.rotation, k.rotation, 1e-4) << k.index << " of " << k.count;
    }
    EXPECT_EQ(pose.z_index, k.layer) << k.index << " of " << k.count;
  }
  // A hand above ten lays out by the same formulas, every card inside the layer.
  for (int i = 0; i < 12; ++i) {
    const HandPose pose = hand_fan_pose(i, 12);
    EXPECT_GE(pose.position.x, 8 - 1e-3);
    EXPECT_LE(pose.position.x + CARD_SIZE.x, HAND_AREA.size.x - 8 + 1e-3);
  }
}

TEST(CardFlight, ArcThroughItsControlPointBothWays) {
  struct Case {
    Vec2 p0, d;
    Vec2 control, middle;
  };
  // In the first case the control point's x is 0.46 * 400 + 0.08 * 400 - 42 = 174, and its y is
  // 0.46 * -100 - 48 = -94, where 48 is the lift passed in. Flying left mirrors x about 200,
  // giving 226.
  const Case cases[] = {
      {{0, 0}, {400, -100}, {174, -94}, {186.7325f, -68.0825f}},  // rightwards: pulled back left
      {{400, 0}, {0, -100}, {226, -94}, {213.2675f, -68.0825f}},  // leftwards: the mirror image
  };
  for (const Case& k : cases) {
    const Vec2 c = card_flight_control_point(k.p0, k.d, 48);
    EXPECT_NEAR(c.x, k.control.x, 1e-3);
    EXPECT_NEAR(c.y, k.control.y, 1e-3);
    // The start must be hit exactly; the end and the middle are allowed rounding error.
    EXPECT_EQ(card_flight_point(k.p0, c, k.d, 0), k.p0);
    const Vec2 end = card_flight_point(k.p0, c, k.d, 1);
    EXPECT_NEAR(end.x, k.d.x, 1e-3);
    EXPECT_NEAR(end.y, k.d.y, 1e-3);
    const Vec2 mid = card_flight_point(k.p0, c, k.d, 0.5f);
    EXPECT_NEAR(mid.x, k.middle.x, 1e-3);
    EXPECT_NEAR(mid.y, k.middle.y, 1e-3);
  }
  // A long flight's sideways pull is capped at 42.
  EXPECT_NEAR(card_flight_control_point({0, 0}, {1000, 0}, 0).x, 460 + 80 - 42, 1e-3);
}

// A combat page with animations on and a hand that alternates strike and defend. The thirty steps
// after the render let the page come to rest, so the tests measure only their own flight.
struct FlightPage : test::CombatPage {
  explicit FlightPage(double speed = 1.0, int cards = 5) : CombatPage("witch", {"origami_hound"}, true) {
    std::vector<std::string> ids;
    for (int i = 0; i < cards; ++i) ids.push_back(i % 2 ? "defend" : "strike");
    hand_of(ids);
    game.combat.draw_pile = cards_of(8);
    game.combat.player_energy = 3;
    game.settings.animation_speed = speed;
    render();
    for (int i = 0; i < 30; ++i) step();
  }
  static std::vector<Value> cards_of(int n) { return cards(std::vector<std::string>(size_t(n), "strike")); }
  // Looks the widget up anew on each call, because a render can replace the buttons. Gives null
  // when the index is past the fan or the widget is of another type.
  InkCardButton* card(size_t i) {
    auto& b = game.screen_refs.hand_buttons;
    return i < b.size() ? dynamic_cast<InkCardButton*>(b[i].get()) : nullptr;
  }
  // Seconds on the page driver's clock, which the measured durations are compared against.
  double now() { return static_cast<double>(driver.clock().now_usec()) / 1e6; }
  int effects_named(std::string_view kind) {
    int n = 0;
    for (CombatFx* fx : all<CombatFx>()) n += fx->fx_type == kind;
    return n;
  }
};

// The result stays empty until the awaited task has ended, which is what the stepping loops poll
// for.
struct Ended {
  std::optional<WaitResult> result;
  double at = 0;
};
// Holds the page and the record by reference, so both must outlive the spawned task.
Task<void> note_end(FlightPage& p, Task<WaitResult> task, Ended& out) {
  const WaitResult r = co_await std::move(task);
  out.at = p.now();
  out.result = r;
}
// Returns the seconds from just before the spawn to the task's end, or -1 if it has not ended
// after max_frames steps. The -1 then fails the caller's timing check instead of hanging the test.
double run_timed(FlightPage& p, Task<WaitResult> task, Ended& end, int max_frames = 300) {
  const double start = p.now();
  spawn(note_end(p, std::move(task), end));
  for (int i = 0; i < max_frames && !end.result; ++i) p.step();
  return end.result ? end.at - start : -1;
}

// The end of a flight is seen only when the page steps, so the timings allow 2.5 frames, about
// 0.042 s.
constexpr double kFrame = 1.0 / 60;

// Takes the pointer by value so that the coroutine's own copy keeps the tween alive while it
// waits.
Task<WaitResult> flight_end(std::shared_ptr<Tween> flight) {
  co_return co_await flight->wait();
}

TEST(CardFlight, TimingsFollowTheSpeed) {
  // Each measurement below builds a new page, so no earlier flight can disturb it. At speed 1.5
  // the 0.32 s flight to the target should take about 0.213 s.
  for (double speed : {1.0, 1.5}) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    {
      FlightPage p(speed);
      InkCardButton* b = p.card(0);
      const Value card = combat_card_value(p.game, p.game.combat.hand[0]);
      Ended end;
      const double t = run_timed(p, animate_card_to_target_on_page(p.game, handle_of(b), card), end);
      EXPECT_NEAR(t, 0.32 / speed, 2.5 * kFrame) << "to the target";
      EXPECT_EQ(b->get_z_index(), CARD_FLIGHT_DRAW_ORDER);
      EXPECT_EQ(p.effects_named("impact"), 1) << "the impact follows the landing";
    }
    {
      FlightPage p(speed);
      InkCardButton* b = p.card(0);
      const Value card = combat_card_value(p.game, p.game.combat.hand[0]);
      Ended end;
      const double start = p.now();
      spawn(note_end(p, animate_card_to_pile_on_page(p.game, handle_of(b), card), end));
      // Opaque until 68 % of the flight, gone at its end.
      float alpha_early = -1;
      // Gives up after twice the expected time, so a flight that never ends fails the assertion
      // below.
      while (!end.result && p.now() - start < 0.3 / speed * 2) {
        p.step();
        // Overwritten on each step, so it keeps the last alpha seen up to 66 % of the flight, just
        // before the fade begins. The initial -1 would fail the check if no sample were taken.
        if (p.now() - start <= 0.3 / speed * 0.66) alpha_early = b->get_modulate().a;
      }
      ASSERT_TRUE(end.result.has_value());
      EXPECT_NEAR(end.at - start, 0.3 / speed, 2.5 * kFrame) << "to the pile";
      EXPECT_FLOAT_EQ(alpha_early, 1.0f);
      EXPECT_NEAR(b->get_modulate().a, 0.0f, 1e-4);
    }
    {
      FlightPage p(speed);
      Ended end;
      auto flight = tween_card_motion(p.game, *p.card(0), {100, 100}, 1, 0, 0.3, 20, false, 0.3);
      const double t = run_timed(p, flight_end(flight), end);
      // At speed 1.5 this is 0.3 + 0.2 = 0.5 s; dividing both parts would give 0.4 s, which is
      // outside the tolerance.
      EXPECT_NEAR(t, 0.3 + 0.3 / speed, 2.5 * kFrame) << "the duration is divided, the delay not";
    }
    for (int n : {1, 3, 5}) {
      FlightPage p(speed);
      Ended end;
      // Copies start 0.09 s apart and fly for 0.28 s. Three draws at speed 1 thus take one frame
      // plus 0.18 + 0.28, about 0.477 s.
      const double t = run_timed(p, animate_draw_cards_on_page(p.game, n), end);
      // One frame inside (the targets turn transparent first), then the staggered copies.
      EXPECT_NEAR(t, kFrame + (0.09 * (n - 1) + 0.28) / speed, 2.5 * kFrame) << n << " draws";
      // The drawn cards were made transparent for their copies, so the whole fan is checked to be
      // opaque again.
      for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(p.card(i)->get_modulate().a, 1.0f) << "card " << i;
    }
    for (int m : {1, 4}) {
      FlightPage p(speed);
      std::vector<int64_t> indices;
      for (int i = 0; i < m; ++i) indices.push_back(i);
      Ended end;
      const double t = run_timed(p, animate_end_turn_discard_on_page(p.game, indices), end);
      // Discards start 0.05 s apart: four at speed 1 take 0.15 + 0.28 = 0.43 s. All five cards
      // must be hidden afterwards, even when only one was discarded.
      EXPECT_NEAR(t, (0.05 * (m - 1) + 0.28) / speed, 2.5 * kFrame) << m << " discards";
      for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(p.card(i)->is_visible()) << "the whole fan hides";
    }
  }
}

TEST(CardFlight, DrawCopiesFlyOncePerCardAndStopOffCombat) {
  struct Case {
    const char* what;
    int drawn;
    bool leave;  // the screen changes after the first copy
    size_t copies;
  };
  const Case cases[] = {
      {"a count above the fan", 9, false, 5},
      {"two of five", 2, false, 2},
      {"a screen change", 5, true, 1},
  };
  for (const Case& k : cases) {
    FlightPage p;
    // A set, because the same copy is met again on many frames and must count once.
    std::set<Node*> copies;
    auto count_copies = [&] {
      // Copies hang directly under the root and are told from other card buttons by their draw
      // order.
      for (Node* n : p.root()->get_children())
        if (auto* c = n->as<InkCardButton>(); c && c->get_z_index() >= CARD_COPY_DRAW_ORDER) copies.insert(n);
    };
    Ended end;
    spawn(note_end(p, animate_draw_cards_on_page(p.game, k.drawn), end));
    for (int i = 0; i < 120 && !end.result; ++i) {
      p.step();
      count_copies();
      // The copies are staggered, so leaving combat as soon as one is seen must prevent the rest
      // and end the task as cancelled.
      if (k.leave && !copies.empty()) p.game.shell.current_screen = ScreenId::map;
    }
    ASSERT_TRUE(end.result.has_value()) << k.what;
    EXPECT_EQ(copies.size(), k.copies) << k.what;
    EXPECT_EQ(*end.result, k.leave ? WaitResult::cancelled : WaitResult::done) << k.what;
    p.game.shell.current_screen = ScreenId::combat;
  }
}

// Nothing here steps the page, so each animation must finish within the call itself. The calls go
// through the Presentation interface rather than to the page functions directly.
TEST(CardFlight, WithoutADisplayNoFrameIsWaited) {
  test::CombatPage p("witch", {"origami_hound"}, false);
  p.hand_of({"strike", "defend", "strike"});
  p.render();
  Presentation& screen = *p.game.presentation;
  const Value card = combat_card_value(p.game, p.game.combat.hand[0]);
  const NodeHandle widget = handle_of(p.game.screen_refs.hand_buttons[0].get());
  EXPECT_EQ(test::run_now(screen.animate_draw_cards(p.game, 3)), WaitResult::done);
  EXPECT_EQ(test::run_now(screen.animate_card_to_target(p.game, widget, card)), WaitResult::done);
  EXPECT_EQ(test::run_now(screen.animate_card_to_pile(p.game, widget, card)), WaitResult::done);
  EXPECT_EQ(test::run_now(screen.animate_end_turn_discard(p.game, {0, 1, 2})), WaitResult::done);
  for (const Ref<Control>& ref : p.game.screen_refs.hand_buttons)
    EXPECT_FALSE(ref.get()->is_visible()) << "the discard still hides the fan";
  EXPECT_EQ(test::run_now(screen.combat_fx(p.game, "attack", FxTarget::player, FxTarget::enemy, 6, 0.3)),
            WaitResult::done);
}

TEST(CardFlight, EveryAwaiterResumes) {
  struct Case {
    const char* what;
    bool free_card;  // else a newer flight of the same card replaces it
  };
  for (const Case& k : {Case{"its card freed", true}, Case{"a newer flight", false}}) {
    FlightPage p;
    InkCardButton* b = p.card(0);
    const Value card = combat_card_value(p.game, p.game.combat.hand[0]);
    Ended end;
    spawn(note_end(p, animate_card_to_target_on_page(p.game, handle_of(b), card), end));
    p.step();
    if (k.free_card) {
      b->queue_free();
    } else {
      tween_card_motion(p.game, *b, {100, 100}, 1, 0, 0.3, 20);
    }
    // Three more frames are far less than the 0.32 s flight, so a result here can come only from
    // the interruption, not from a normal landing.
    for (int i = 0; i < 3 && !end.result; ++i) p.step();
    ASSERT_TRUE(end.result.has_value()) << k.what;
    EXPECT_EQ(*end.result, WaitResult::cancelled) << k.what;
  }
}

TEST(CardFlight, APlayWhoseCardIsFreedMidFlightStillUnlocks) {
  // The page torn down mid-play (an in-place refresh frees the effects; a full rebuild the
  // flying preview): the rules carry on and the input opens again.
  for (bool rebuild : {false, true}) {
    FlightPage p;
    auto* queue = dynamic_cast<SingleplayerCardQueue*>(ensure_card_queue(p.game));
    ASSERT_NE(queue, nullptr);
    const int64_t hp = p.game.combat.enemy_hp;
    p.card(0)->pressed.emit();
    // Eight frames are about 0.13 s, so the 0.32 s flight is still under way when the card is
    // taken from it. The assertion that follows confirms that the play holds the input lock.
    for (int i = 0; i < 8; ++i) p.step();
    ASSERT_TRUE(p.game.combat.combat_animating);
    if (rebuild) {
      p.render();
    } else {
      // The flying preview is a card button on the queue's own surface, not one of the fan's
      // widgets.
      for (Node* n : queue->surface->get_children())
        if (n->as<InkCardButton>()) n->queue_free();
    }
    // Waits for both the combat lock and the queue, up to 600 frames, because either one left set
    // would block further plays.
    for (int i = 0; i < 600 && (p.game.combat.combat_animating || queue->busy()); ++i) p.step();
    EXPECT_FALSE(p.game.combat.combat_animating) << (rebuild ? "rebuild" : "preview freed");
    EXPECT_FALSE(queue->busy());
    EXPECT_LT(p.game.combat.enemy_hp, hp) << "the strike still landed";
    EXPECT_FALSE(p.card(0)->is_disabled()) << "the hand takes plays again";
  }
}

}  // namespace
}  // namespace qv
