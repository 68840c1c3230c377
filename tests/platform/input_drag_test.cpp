// Drag and drop: the threshold, the cancelled press, tree-wide begin/end, drops up the pass chain.
#include <gtest/gtest.h>

#include "input_probe.h"
#include "platform/input.h"
#include "support/headless_driver.h"
#include "support/sdl_events.h"

namespace qv::test {
namespace {

class InputDrag : public testing::Test {
 protected:
  InputLog log;
  HeadlessDriver d;
  Input* in = Input::of(&d.tree());
  Probe* source = nullptr;
  Probe* zone = nullptr;        // accepts drops
  Probe* zone_child = nullptr;  // pass, accepts nothing itself
  std::vector<std::string> notes;

  void SetUp() override {
    source = d.root()->make_child<Probe>("source", &log);
    source->set_rect({0, 0, 100, 100});
    source->drag_data = Value{{"kind", "hand_card"}, {"hand_index", 2}};
    zone = d.root()->make_child<Probe>("zone", &log);
    zone->set_rect({500, 0, 300, 300});
    zone->accepts_drop = true;
    zone_child = zone->make_child<Probe>("zone_child", &log);
    zone_child->set_rect({50, 50, 100, 100});
    zone_child->set_mouse_filter(MouseFilter::pass);
    // Any number of nodes hear the tree-wide notifications.
    for (const char* who : {"main", "hand"}) {
      std::string w = who;
      in->drag_began.connect([this, w] { notes.push_back(w + ":begin"); });
      in->drag_ended.connect([this, w](bool ok) { notes.push_back(w + (ok ? ":end ok" : ":end failed")); });
    }
  }
  void press(Vec2 p) { in->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, p)); }
  void release(Vec2 p) { in->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, p)); }
  void move(Vec2 p) {
    in->dispatch(InputEvent::make_mouse_motion(p, {}, mouse_button_bit(MouseButton::left)));
  }
};

TEST_F(InputDrag, StartsBeyondSixUnitsCancelsThePressAndTellsEveryone) {
  press({10, 10});
  move({16, 10});  // exactly 6: not yet
  EXPECT_FALSE(in->is_dragging());
  EXPECT_TRUE(notes.empty());
  move({16.5f, 10});
  ASSERT_TRUE(in->is_dragging());
  EXPECT_EQ(in->get_drag_data()["hand_index"], 2);
  EXPECT_EQ(notes, (std::vector<std::string>{"main:begin", "hand:begin"}));
  EXPECT_EQ(log.lines.back(), "source:cancel");  // a button under the press must not fire
  const size_t seen = source->events.size();
  move({40, 40});
  release({40, 40});  // over the source itself, which accepts no drop
  EXPECT_EQ(source->events.size() - seen, 1u) << "only motion while dragging, no release";
  EXPECT_FALSE(in->is_dragging());
  EXPECT_FALSE(in->is_drag_successful());
  EXPECT_EQ(notes.back(), "hand:end failed");
}

TEST_F(InputDrag, ADropIsAcceptedByAnAncestorThroughPass) {
  Value seen_at_end;
  in->drag_ended.connect([&](bool) { seen_at_end = in->get_drag_data(); });
  press({10, 10});
  move({200, 100});
  move({600, 100});
  release({600, 100});  // on zone_child, which passes to zone
  EXPECT_EQ(zone->dropped["kind"], "hand_card");
  EXPECT_TRUE(zone->drop_position.is_equal_approx({100, 100}));
  EXPECT_TRUE(in->is_drag_successful());
  EXPECT_EQ(notes, (std::vector<std::string>{"main:begin", "hand:begin", "main:end ok", "hand:end ok"}));
  EXPECT_EQ(seen_at_end["kind"], "hand_card");  // the data is still there for the end handlers
  EXPECT_TRUE(in->get_drag_data().is_null());
}

TEST_F(InputDrag, AStopControlThatRefusesEndsTheSearch) {
  zone_child->set_mouse_filter(MouseFilter::stop);
  press({10, 10});
  move({600, 100});
  release({600, 100});
  EXPECT_TRUE(zone->dropped.is_null());
  EXPECT_EQ(notes.back(), "hand:end failed");
}

TEST_F(InputDrag, AReleaseOnNothingOrALossOfFocusEndsItUnsuccessful) {
  press({10, 10});
  move({400, 400});
  release({400, 400});  // on nothing
  EXPECT_EQ(notes.back(), "hand:end failed");
  notes.clear();
  press({10, 10});
  move({30, 30});
  ASSERT_TRUE(in->is_dragging());
  feed_sdl_event(sdl_window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(in->is_dragging());
  EXPECT_EQ(notes,
            (std::vector<std::string>{"main:begin", "hand:begin", "main:end failed", "hand:end failed"}));
  // The release after focus returns is an ordinary one again.
  release({30, 30});
  EXPECT_EQ(notes.size(), 4u);
}

TEST_F(InputDrag, DataComesFromThePressedControlOrItsAncestorsAskedOnce) {
  auto* handle = source->make_child<Probe>("handle", &log);
  handle->set_rect({0, 0, 20, 20});
  handle->set_mouse_filter(MouseFilter::pass);  // no data of its own
  press({5, 5});
  move({50, 50});
  ASSERT_TRUE(in->is_dragging());
  EXPECT_EQ(handle->drag_data_asks, 1);
  EXPECT_EQ(source->drag_data_asks, 1);
  release({400, 400});

  // No data anywhere: no drag, and the press goes on as a press.
  source->drag_data = Value();
  press({5, 5});
  move({50, 50});
  move({60, 60});
  EXPECT_FALSE(in->is_dragging());
  EXPECT_EQ(source->drag_data_asks, 2);  // once per press
  release({60, 60});
  ASSERT_TRUE(handle->events.back().is_mouse_button());
  EXPECT_FALSE(handle->events.back().canceled);  // an ordinary release

  // The right button never drags.
  source->drag_data = Value{{"kind", "x"}};
  in->dispatch(InputEvent::make_mouse_button(MouseButton::right, true, {5, 5}));
  in->dispatch(InputEvent::make_mouse_motion({80, 80}, {}, mouse_button_bit(MouseButton::right)));
  EXPECT_FALSE(in->is_dragging());
}

}  // namespace
}  // namespace qv::test
