// Keyboard focus: Tab order, arrow neighbours, activation keys, drops, and joypads never pressing.
#include <gtest/gtest.h>

#include "input_probe.h"
#include "platform/controls/button.h"
#include "platform/controls/option_button.h"
#include "platform/input.h"
#include "support/headless_driver.h"
#include "support/sdl_events.h"

namespace qv::test {
namespace {

class InputFocus : public testing::Test {
 protected:
  HeadlessDriver d;
  Input* in = Input::of(&d.tree());
  Button* add_button(Node* parent, const char* name, Rect2 r) {
    auto* b = parent->make_child<Button>(name);
    b->set_name(name);
    b->set_rect(r);
    return b;
  }
  std::string focused() {
    Control* f = Control::get_focus_owner();
    return f ? f->get_name() : "";
  }
  void key(SDL_Keycode k, Uint16 mod = KMOD_NONE) {
    feed_sdl_event(sdl_key(k, true, false, mod));
    feed_sdl_event(sdl_key(k, false, false, mod));
  }
};

TEST_F(InputFocus, TabAndShiftTabMoveInTreeOrderAndWrap) {
  auto* box = d.root()->make_child<Control>("box");
  add_button(box, "a", {0, 0, 50, 20});
  auto* click_only = add_button(box, "click_only", {0, 30, 50, 20});
  click_only->set_focus_mode(FocusMode::click);
  auto* inner = box->make_child<Control>("inner");
  add_button(inner, "b", {0, 60, 50, 20});
  auto* hidden = add_button(inner, "hidden", {0, 90, 50, 20});
  hidden->hide();
  add_button(box, "c", {0, 120, 50, 20});

  key(SDLK_TAB);
  EXPECT_EQ(focused(), "a");  // nothing focused: the first
  key(SDLK_TAB);
  EXPECT_EQ(focused(), "b");  // click-only and hidden controls are skipped
  key(SDLK_TAB);
  EXPECT_EQ(focused(), "c");
  key(SDLK_TAB);
  EXPECT_EQ(focused(), "a");
  key(SDLK_TAB, KMOD_LSHIFT);
  EXPECT_EQ(focused(), "c");
  key(SDLK_TAB, KMOD_LSHIFT);
  EXPECT_EQ(focused(), "b");

  // A click focuses a click-mode control.
  in->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, {10, 40}));
  in->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, {10, 40}));
  EXPECT_EQ(focused(), "click_only");
}

TEST_F(InputFocus, ArrowsMoveToTheNearestControlInThatDirection) {
  // A 3x3 grid with the middle row shifted a little: straight ahead beats the nearer diagonal.
  const char* names[3][3] = {{"nw", "n", "ne"}, {"w", "mid", "e"}, {"sw", "s", "se"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      add_button(d.root(), names[r][c],
                 {100.0f + 150.0f * c, 100.0f + 100.0f * r + (c == 2 ? 30.0f : 0.0f), 80, 40});
  auto* mid = d.root()->find_child("mid")->as<Button>();
  struct Case {
    SDL_Keycode key;
    const char* to;
  } cases[] = {{SDLK_RIGHT, "e"}, {SDLK_LEFT, "w"}, {SDLK_UP, "n"}, {SDLK_DOWN, "s"}};
  for (const auto& c : cases) {
    mid->grab_focus();
    key(c.key);
    EXPECT_EQ(focused(), c.to) << SDL_GetKeyName(c.key);
  }
  // Nothing further that way: the focus stays.
  d.root()->find_child("e")->as<Button>()->grab_focus();
  key(SDLK_RIGHT);
  EXPECT_EQ(focused(), "e");
}

TEST_F(InputFocus, EnterKeypadEnterAndSpacePressTheFocusedButtonJoypadANever) {
  auto* b = add_button(d.root(), "ok", {0, 0, 100, 40});
  int presses = 0;
  b->pressed.connect([&] { ++presses; });
  b->grab_focus();
  key(SDLK_RETURN);
  key(SDLK_KP_ENTER);
  key(SDLK_SPACE);
  EXPECT_EQ(presses, 3);
  // The game's joypad layer presses buttons itself; the control acting too would press twice.
  in->dispatch(InputEvent::make_joy_button(0, JoyButton::a, true));
  in->dispatch(InputEvent::make_joy_button(0, JoyButton::a, false));
  EXPECT_EQ(presses, 3);
  EXPECT_EQ(focused(), "ok");
  // Nor do D-pad presses move the focus.
  add_button(d.root(), "right", {200, 0, 100, 40});
  in->dispatch(InputEvent::make_joy_button(0, JoyButton::dpad_right, true));
  EXPECT_EQ(focused(), "ok");
}

TEST_F(InputFocus, AnOpenOptionPopupTakesTheDpadAndA) {
  auto* opt = d.root()->make_child<OptionButton>("opt");
  opt->set_rect({100, 100, 200, 40});
  opt->add_item("甲");
  opt->add_item("乙");
  opt->add_item("丙");
  opt->select(0);
  int chosen = -1;
  opt->item_selected.connect([&](int i) { chosen = i; });
  opt->grab_focus();
  opt->show_popup();
  ASSERT_TRUE(opt->is_popup_open());
  EXPECT_EQ(in->top_popup(), opt->get_popup());
  EXPECT_TRUE(in->dispatch(InputEvent::make_joy_button(0, JoyButton::dpad_down, true)));
  EXPECT_TRUE(in->dispatch(InputEvent::make_joy_button(0, JoyButton::dpad_down, true)));
  EXPECT_TRUE(in->dispatch(InputEvent::make_joy_button(0, JoyButton::a, true)));
  EXPECT_EQ(chosen, 2);
  EXPECT_FALSE(opt->is_popup_open());
  EXPECT_EQ(focused(), "opt");  // closing gives the focus back
  EXPECT_FALSE(in->dispatch(InputEvent::make_joy_button(0, JoyButton::a, true)));  // closed: nobody

  // A press outside an open popup closes it and goes nowhere else.
  auto* behind = d.root()->make_child<Probe>("behind");
  behind->set_rect({600, 600, 100, 100});
  opt->show_popup();
  d.step();
  EXPECT_TRUE(in->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, {650, 650})));
  EXPECT_FALSE(opt->is_popup_open());
  EXPECT_EQ(behind->presses(), 0);
}

TEST_F(InputFocus, FocusDropsWhenItsOwnerBecomesUnfocusableHiddenOrFreed) {
  auto* holder = d.root()->make_child<Control>("holder");
  auto* b = add_button(holder, "b", {0, 0, 50, 20});
  b->grab_focus();
  b->set_focus_mode(FocusMode::none);
  EXPECT_EQ(focused(), "");

  b->set_focus_mode(FocusMode::all);
  b->grab_focus();
  b->set_disabled(true);
  EXPECT_EQ(focused(), "");
  b->set_disabled(false);

  b->grab_focus();
  b->hide();
  EXPECT_EQ(focused(), "");
  b->show();

  b->grab_focus();
  holder->hide();  // an ancestor: caught by the next frame at the latest
  in->process_frame();
  EXPECT_EQ(focused(), "");
  holder->show();

  b->grab_focus();
  b->queue_free();
  d.step();
  EXPECT_EQ(Control::get_focus_owner(), nullptr);
  key(SDLK_TAB);  // and nothing dangles
  EXPECT_EQ(focused(), "");
}

}  // namespace
}  // namespace qv::test
