// The handler chain before the controls, and hover: enters and exits, motion only.
#include <gtest/gtest.h>

#include "input_probe.h"
#include "platform/input.h"
#include "support/headless_driver.h"
#include "support/sdl_events.h"

namespace qv::test {
namespace {

// Registers four handlers with orders 30, 10, 20 and 30. They log their names, so the contents of
// seen show both the sorting and the point where the chain stopped. Returning true from a handler
// consumes the event.
TEST(InputChain, HandlersRunByOrderNumberThenTheControlsAndHandledStops) {
  HeadlessDriver d;
  Input* in = Input::of(&d.tree());
  auto* target = d.root()->make_child<Probe>("target");
  target->set_rect({0, 0, 100, 100});
  std::vector<std::string> seen;
  // Captured by reference, so the test can later turn the same routing handler from a watcher into
  // a consumer without registering it again.
  bool routing_consumes = false;
  // Added out of order; equal orders keep the order they were added in.
  in->add_handler(30, [&](const InputEvent&) {
    seen.push_back("routing");
    return routing_consumes;
  });
  in->add_handler(10, [&](const InputEvent&) {
    seen.push_back("splash");
    return false;
  });
  in->add_handler(20, [&](const InputEvent& e) {
    seen.push_back("pause");
    return e.is_action_pressed("cancel");
  });
  in->add_handler(30, [&](const InputEvent&) {
    seen.push_back("routing2");
    return false;
  });

  // A left press is no "cancel" action, so all four handlers return false and the press goes on to
  // target, which covers (5, 5).
  feed_sdl_event(sdl_mouse_button(SDL_BUTTON_LEFT, true, 5, 5));
  EXPECT_EQ(seen, (std::vector<std::string>{"splash", "pause", "routing", "routing2"}));
  EXPECT_EQ(target->presses(), 1);
  // Ends the first press, so that the one further down is a new press. Handlers log this release
  // too, hence the clear before the next check.
  feed_sdl_event(sdl_mouse_button(SDL_BUTTON_LEFT, false, 5, 5));

  seen.clear();
  // Escape matches "cancel", so the handler at 20 returns true and the two at 30 are not called.
  feed_sdl_event(sdl_key(SDLK_ESCAPE, true));
  EXPECT_EQ(seen, (std::vector<std::string>{"splash", "pause"}));
  seen.clear();
  feed_sdl_event(sdl_key(SDLK_ESCAPE, true, /*repeat=*/true));  // the pause hotkey ignores repeats
  EXPECT_EQ(seen.size(), 4u);

  seen.clear();
  routing_consumes = true;
  // Both routing handlers have order 30, but the one added first now consumes the press, so
  // routing2 is not reached. The press count stays at 1 from the first click.
  feed_sdl_event(sdl_mouse_button(SDL_BUTTON_LEFT, true, 5, 5));
  EXPECT_EQ(seen, (std::vector<std::string>{"splash", "pause", "routing"}));
  EXPECT_EQ(target->presses(), 1);  // consumed before the controls
}

// Covers the two ways a handler goes away: with the node passed as its owner, or by the id that
// add_handler returned.
TEST(InputChain, HandlersDieWithTheirOwnerAndCanBeRemoved) {
  HeadlessDriver d;
  Input* in = Input::of(&d.tree());
  int owned = 0, plain = 0;
  auto* owner = d.root()->make_child<Node>("owner");
  // The comma expression counts the call and then yields false, so the event also reaches the
  // handler after this one.
  in->add_handler(
      0, [&](const InputEvent&) { return ++owned, false; }, owner);
  const InputHandlerId id = in->add_handler(1, [&](const InputEvent&) { return ++plain, false; });
  in->dispatch(InputEvent::make_key(key::space, true));
  owner->queue_free();
  // queue_free takes effect at the end of a frame, so the owner and its handler need this step
  // before the second dispatch.
  d.step();
  in->dispatch(InputEvent::make_key(key::space, true));
  in->remove_handler(id);
  in->dispatch(InputEvent::make_key(key::space, true));
  // Of three dispatches, the owned handler hears the first. The plain one hears the first two and
  // is removed before the third.
  EXPECT_EQ(owned, 1);
  EXPECT_EQ(plain, 2);
}

// Consuming an event keeps it from normal delivery, but the press state must still be closed.
// Otherwise the button would stay pressed after the pointer had let go.
TEST(InputChain, AReleaseConsumedByAHandlerStillEndsThePress) {
  HeadlessDriver d;
  Input* in = Input::of(&d.tree());
  InputLog log;
  auto* button = d.root()->make_child<Probe>("b", &log);
  button->set_rect({0, 0, 100, 100});
  bool block = false;
  in->add_handler(0, [&](const InputEvent&) { return block; });
  in->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, {5, 5}));
  block = true;  // e.g. a page turn starts and swallows everything
  in->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, {5, 5}));
  block = false;
  // The button heard a cancelled release (it must not act), and the next press starts afresh.
  EXPECT_EQ(log.lines.back(), "b:cancel");
  in->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, {5, 5}));
  EXPECT_EQ(button->presses(), 2);
}

// Gives the hover tests two nested controls and a separate one, all writing to a shared log, so
// the order of enters and exits across controls can be compared.
class InputHover : public testing::Test {
 protected:
  // Declared before the driver because members are destroyed in reverse order: tearing down the
  // tree still reports hover exits into this log.
  InputLog log;
  HeadlessDriver d;
  Input* in = Input::of(&d.tree());
  Probe* outer = nullptr;
  Probe* inner = nullptr;
  Probe* other = nullptr;
  void SetUp() override {
    outer = d.root()->make_child<Probe>("outer", &log);
    outer->set_rect({0, 0, 200, 200});
    inner = outer->make_child<Probe>("inner", &log);
    inner->set_rect({0, 0, 100, 100});
    // With pass, hovering inner also hovers outer. A stop control would end the hover chain at
    // itself.
    inner->set_mouse_filter(MouseFilter::pass);
    other = d.root()->make_child<Probe>("other", &log);
    other->set_rect({300, 0, 100, 100});
  }
  void move(Vec2 p) { in->dispatch(InputEvent::make_mouse_motion(p)); }
};

TEST_F(InputHover, EntersOutermostFirstAndExitsDeepestFirst) {
  move({10, 10});
  EXPECT_EQ(log.lines, (std::vector<std::string>{"outer:enter", "inner:enter"}));
  EXPECT_TRUE(inner->is_hovered());
  EXPECT_TRUE(outer->is_hovered());
  log.lines.clear();
  // Inside outer's 200 by 200 but beyond inner's 100 by 100. outer stays hovered, so it logs no
  // second enter.
  move({150, 150});  // still on outer only
  EXPECT_EQ(log.lines, (std::vector<std::string>{"inner:exit"}));
  move({10, 10});
  log.lines.clear();
  move({350, 50});
  EXPECT_EQ(log.lines, (std::vector<std::string>{"inner:exit", "outer:exit", "other:enter"}));
}

// Hover targets are picked from pointer motion. Layout changes under a resting pointer leave the
// hovered control as it was, even across several frames.
TEST_F(InputHover, NotReevaluatedWhenControlsMoveUnderAStillPointer) {
  move({350, 50});
  other->set_position({600, 0});  // moves away from the pointer
  inner->set_position({300, 0});  // moves under it
  d.pump(3);
  in->process_frame();
  EXPECT_TRUE(other->is_hovered());
  EXPECT_FALSE(inner->is_hovered());
  // One unit of motion is enough to pick again. inner now spans x 300 to 400, outside its parent's
  // rect, and is still found there.
  move({351, 50});
  EXPECT_FALSE(other->is_hovered());
  EXPECT_TRUE(inner->is_hovered());
}

TEST_F(InputHover, HidingFreeingIgnoringOrLeavingTheWindowExitsAtOnce) {
  move({10, 10});
  log.lines.clear();
  // No motion or frame comes between this and the check, so hide itself has to report the exit.
  // outer is still under the pointer and keeps its hover.
  inner->hide();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"inner:exit"}));
  EXPECT_TRUE(outer->is_hovered());

  inner->show();
  // Showing inner again does not count on hover coming back by itself; this motion restores it
  // before the removal is tried.
  move({11, 11});
  log.lines.clear();
  Ref<Probe> inner_ref(inner);
  outer->remove_child(inner);  // freed at once
  EXPECT_EQ(log.lines, (std::vector<std::string>{"inner:exit"}));
  EXPECT_FALSE(inner_ref.is_valid());

  log.lines.clear();
  outer->set_mouse_filter(MouseFilter::ignore);
  in->process_frame();  // the engine's per-frame step
  EXPECT_EQ(log.lines, (std::vector<std::string>{"outer:exit"}));

  outer->set_mouse_filter(MouseFilter::stop);
  move({12, 12});
  log.lines.clear();
  feed_sdl_event(sdl_window(SDL_WINDOWEVENT_LEAVE));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"outer:exit"}));
  EXPECT_EQ(in->hovered_control(), nullptr);

  // Hiding an ancestor of the hovered control is caught by the next frame at the latest.
  move({12, 12});
  auto* holder = d.root()->make_child<Control>("holder");
  holder->set_mouse_filter(MouseFilter::ignore);
  auto* deep = holder->make_child<Probe>("deep", &log);
  deep->set_rect({500, 500, 10, 10});
  // Leaves outer and enters deep. The log is cleared afterwards, so the exit caused by hiding
  // holder stands alone.
  move({505, 505});
  log.lines.clear();
  holder->hide();
  in->process_frame();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"deep:exit"}));
}

// A press captures the mouse: other keeps receiving motion while the pointer is elsewhere, and the
// controls under the pointer get neither enters nor motion.
TEST_F(InputHover, WhileAButtonIsHeldOnlyThePressedControlHovers) {
  move({350, 50});
  in->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, {350, 50}));
  log.lines.clear();
  move({10, 10});  // over outer and inner, but the press is on other
  EXPECT_EQ(log.lines, (std::vector<std::string>{"other:exit"}));
  // The two motions are the one to (350, 50) before the press and the one to (10, 10) during it.
  EXPECT_EQ(other->count(InputEvent::Type::mouse_motion), 2);  // motion goes to the pressed control
  EXPECT_EQ(outer->count(InputEvent::Type::mouse_motion), 0);
  // Back inside other with the button still down, so other is hovered again before the release.
  move({360, 60});
  EXPECT_TRUE(other->is_hovered());
  in->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, {360, 60}));
  EXPECT_EQ(other->events.back().type, InputEvent::Type::mouse_button);
}

TEST_F(InputHover, CursorShapeFollowsTheHoverTarget) {
  inner->set_default_cursor_shape(CursorShape::pointing_hand);
  move({10, 10});
  EXPECT_EQ(in->cursor_shape(), CursorShape::pointing_hand);
  move({150, 150});
  EXPECT_EQ(in->cursor_shape(), CursorShape::arrow);
}

// The delay counts from the last motion. 0.3 s on either side of a move adds up to 0.6 s but shows
// nothing; another 0.25 s makes 0.55 s of unbroken rest, and the tooltip appears.
TEST_F(InputHover, TooltipsAfterARestNearThePointerAndHideWhenTheTextEmpties) {
  other->set_tooltip_text("第一行\n第二行");
  move({350, 50});
  d.pump_seconds(0.3);
  move({355, 50});  // moving restarts the rest
  d.pump_seconds(0.3);
  EXPECT_FALSE(in->tooltip_visible());
  d.pump_seconds(0.25);
  ASSERT_TRUE(in->tooltip_visible());
  EXPECT_EQ(in->tooltip_text(), "第一行\n第二行");
  EXPECT_EQ(in->tooltip_control(), other);
  const Rect2 visible(0, 0, 1280, 720);
  // The pointer is at (355, 50) and the tooltip goes 10 units right and down, to (365, 60). A
  // width of 1000 would end at 1365, past 1280, so x is pulled back to 1280 - 1000 = 280.
  EXPECT_EQ(in->tooltip_position({100, 40}, visible), Vec2(365, 60));
  // Kept inside the visible rect near the edges.
  EXPECT_EQ(in->tooltip_position({1000, 40}, visible).x, 280);
  EXPECT_EQ(in->tooltip_position({100, 700}, visible).y, 0);  // no room below or above: the top edge

  other->set_tooltip_text("");
  // The emptied text is picked up by the per-frame step, with no pointer motion needed.
  in->process_frame();
  EXPECT_FALSE(in->tooltip_visible());

  other->set_tooltip_text("again");
  move({356, 50});
  d.pump_seconds(0.55);
  EXPECT_TRUE(in->tooltip_visible());
  move({10, 10});  // exit hides it
  EXPECT_FALSE(in->tooltip_visible());
}

}  // namespace
}  // namespace qv::test
