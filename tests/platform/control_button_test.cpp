/*
 * Checks how buttons choose their look and turn input into signals, for Button, CheckButton and
 * OptionButton. Look tests set the state directly and read the chosen style, or record the draw
 * commands without rendering them. Input tests send events through the tree's Input, as a user's
 * would arrive, and compare what the connected signals wrote to a log. The two fixtures build a
 * new driver, control and log for each test, so no focus, popup or logged signal has to be cleaned
 * up between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/controls/controls.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "support/headless_driver.h"

namespace qv {
namespace {

// Exposes the look a button picks.
class LookButton : public Button {
 public:
  using Button::Button;
  std::string style_name() const { return look_style_name(); }
  Color font_color() const { return look_font_color(); }
};

// Draws straight into a command list, so a test can look at the order and the styles of the
// commands without producing pixels.
DrawList record(Control& c) {
  DrawList list;
  Canvas canvas(list);
  c.draw(canvas);
  return list;
}

// The order of precedence is disabled, hover with press, press, hover, normal. The combined look
// counts only when it has been supplied; otherwise a hovered, held button looks pressed. Focus
// never changes the style name, and it changes the font colour just in the normal state. Each
// colour has its own red value, so a mismatch shows which one was picked.
TEST(ControlButton, LookAndFontColourByFirstMatch) {
  const Color normal(0.1f, 0, 0), hover(0.2f, 0, 0), pressed(0.3f, 0, 0), hover_pressed(0.4f, 0, 0),
      disabled(0.5f, 0, 0), focus(0.6f, 0, 0);
  struct Case {
    bool disabled, hovered, down, focused, has_hover_pressed;
    const char* style;
    Color font;
  };
  const Case cases[] = {
      {false, false, false, false, false, "normal", normal},
      {false, false, false, true, false, "normal", focus},  // focus colour only when idle
      {false, true, false, true, false, "hover", hover},
      {false, false, true, true, false, "pressed", pressed},
      {false, true, true, false, false, "pressed", pressed},  // no hover_pressed: pressed
      {false, true, true, false, true, "hover_pressed", hover_pressed},
      {true, true, true, false, true, "disabled", disabled},
      {true, false, false, false, false, "disabled", disabled},
  };
  test::HeadlessDriver d;
  for (const Case& c : cases) {
    auto* b = d.root()->make_child<LookButton>("x");
    b->set_toggle_mode(true);  // to hold it down without a pointer
    b->set_size({80, 30});
    b->add_theme_color_override("font_color", normal);
    b->add_theme_color_override("font_hover_color", hover);
    b->add_theme_color_override("font_pressed_color", pressed);
    b->add_theme_color_override("font_disabled_color", disabled);
    b->add_theme_color_override("font_focus_color", focus);
    if (c.has_hover_pressed) {
      b->add_theme_color_override("font_hover_pressed_color", hover_pressed);
      b->add_theme_style_override("hover_pressed", StyleFlat{});
    }
    // Press and hover are set directly, without pointer events or signals, so each row holds
    // exactly the state it lists.
    b->set_pressed_no_signal(c.down);
    b->notify_hover(c.hovered);
    if (c.focused) b->grab_focus();
    b->set_disabled(c.disabled);
    EXPECT_EQ(b->style_name(), c.style) << c.style << " " << c.hovered << c.down << c.focused;
    EXPECT_EQ(b->font_color(), c.font) << c.style << " " << c.hovered << c.down << c.focused;
    b->queue_free();
    // The step carries out the deferred free, so a focused button from one row is gone before the
    // next row starts.
    d.step();
  }
}

TEST(ControlButton, FocusIsDrawnOverTheLookUnderTheText) {
  test::HeadlessDriver d;
  auto* b = d.root()->make_child<Button>("墨");
  b->set_size({80, 30});
  StyleFlat hover, focus;
  hover.bg_color = Color(0, 0, 1);
  focus.bg_color = Color(1, 1, 0, 0.3f);
  b->add_theme_style_override("hover", hover);
  b->add_theme_style_override("focus", focus);
  b->notify_hover(true);
  b->grab_focus();
  const DrawList list = record(*b);
  const auto boxes = list.all<draw::StyleBox>();
  // The look and the focus frame are the two expected boxes, in that order. The size is asserted
  // first because the next lines index into the list.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]->style, Style(hover));
  EXPECT_EQ(boxes[1]->style, Style(focus));
  // The frame lies over the look and under the text.
  size_t text_at = 0, focus_at = 0;
  // Both indices start at 0, so if no text were recorded, text_at would stay 0 and the final
  // comparison would fail.
  for (size_t i = 0; i < list.commands.size(); ++i) {
    if (std::holds_alternative<draw::Text>(list.commands[i])) text_at = i;
    if (const auto* sb = std::get_if<draw::StyleBox>(&list.commands[i]); sb && sb->style == Style(focus))
      focus_at = i;
  }
  EXPECT_LT(focus_at, text_at);
}

// All three signals write to one log, which lets the tests check their order relative to each
// other as well as their number.
class ButtonInput : public ::testing::Test {
 protected:
  void SetUp() override {
    button = d.root()->make_child<Button>("按钮");
    button->set_rect({100, 100, 120, 40});
    button->pressed.connect([this] { log.push_back("pressed"); });
    button->button_down.connect([this] { log.push_back("down"); });
    button->button_up.connect([this] { log.push_back("up"); });
    input = Input::of(&d.tree());
  }
  void send(const InputEvent& e) { input->dispatch(e); }
  void move(Vec2 p) { send(InputEvent::make_mouse_motion(p)); }
  // Press and release take separate points so that a test can slide off the button in between. The
  // pointer is moved to each point first, so hover is up to date when the button event arrives.
  void click_at(Vec2 press, Vec2 release) {
    move(press);
    send(InputEvent::make_mouse_button(MouseButton::left, true, press));
    move(release);
    send(InputEvent::make_mouse_button(MouseButton::left, false, release));
  }

  test::HeadlessDriver d;
  Button* button = nullptr;
  Input* input = nullptr;
  std::vector<std::string> log;
};

// A full click gives down, up and then pressed. In the two failing cases up still fires, so
// whatever reacted to down can undo it, but pressed does not.
TEST_F(ButtonInput, PressedOnlyOnAReleaseInside) {
  click_at({110, 110}, {115, 112});
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "pressed"}));
  log.clear();
  // Slide off before letting go (less than the drag threshold away from the press).
  click_at({218, 110}, {222, 110});
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
  log.clear();
  // A release that arrives cancelled (a drag took the press over).
  send(InputEvent::make_mouse_button(MouseButton::left, true, {150, 120}));
  InputEvent cancel = InputEvent::make_mouse_button(MouseButton::left, false, {150, 120});
  cancel.canceled = true;
  // The cancelled release goes directly to the button instead of through Input. Afterwards the
  // button must no longer count itself as held.
  button->gui_input(cancel);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
  EXPECT_FALSE(button->is_pressing());
}

TEST_F(ButtonInput, DisabledAndRightButtonDoNothing) {
  button->set_disabled(true);
  click_at({110, 110}, {110, 110});
  // The button is enabled again before the right click, so that half is tested on a button that
  // could respond. The one check at the end covers both halves.
  button->set_disabled(false);
  move({110, 110});
  send(InputEvent::make_mouse_button(MouseButton::right, true, {110, 110}));
  send(InputEvent::make_mouse_button(MouseButton::right, false, {110, 110}));
  EXPECT_TRUE(log.empty());
}

// Each key sends a press, a repeat while held, and a release. Three presses for three keys shows
// that the repeats do not count.
TEST_F(ButtonInput, KeysPressTheFocusedButtonAndJoypadsNever) {
  button->grab_focus();
  for (int32_t k : {key::enter, key::kp_enter, key::space}) {
    send(InputEvent::make_key(k, true));
    send(InputEvent::make_key(k, true, /*echo=*/true));
    send(InputEvent::make_key(k, false));
  }
  EXPECT_EQ(std::count(log.begin(), log.end(), "pressed"), 3);
  log.clear();
  send(InputEvent::make_joy_button(0, JoyButton::a, true));
  send(InputEvent::make_joy_button(0, JoyButton::a, false));
  // The first joypad events go through Input, while this one is handed to the button itself. The
  // empty log shows that the button ignores it even when it arrives.
  button->gui_input(InputEvent::make_joy_button(0, JoyButton::a, true));
  EXPECT_TRUE(log.empty());
}

// Emitting the signal from code reaches the listeners but does not imitate a click: neither down
// nor up is logged.
TEST_F(ButtonInput, CodeMayEmitPressed) {
  button->pressed.emit();
  EXPECT_EQ(log, std::vector<std::string>{"pressed"});
}

// toggled fires on a change of state, so the second set_pressed(true) is silent, and the no-signal
// setter is silent by design. The click then flips the button from off to on, which adds the
// second true.
TEST(ControlCheckButton, ToggledWithOrWithoutSignal) {
  test::HeadlessDriver d;
  auto* c = d.root()->make_child<CheckButton>("音效");
  c->set_rect({0, 0, 160, 36});
  std::vector<bool> toggles;
  int presses = 0;
  c->toggled.connect([&](bool on) { toggles.push_back(on); });
  c->pressed.connect([&] { ++presses; });
  c->set_pressed(true);
  c->set_pressed(true);
  c->set_pressed_no_signal(false);
  EXPECT_EQ(toggles, std::vector<bool>{true});
  EXPECT_FALSE(c->is_pressed());
  Input* in = Input::of(&d.tree());
  in->dispatch(InputEvent::make_mouse_motion({10, 10}));
  in->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, {10, 10}));
  in->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, {10, 10}));
  EXPECT_EQ(toggles, (std::vector<bool>{true, true}));
  EXPECT_TRUE(c->is_pressed());
  // Setting the state from code twice has not emitted pressed; the one count comes from the click.
  EXPECT_EQ(presses, 1);
}

// The list has indices 0 to 3 with index 2 disabled, so moving between 1 and 3 always has to pass
// over an item that cannot be chosen.
class OptionInput : public ::testing::Test {
 protected:
  void SetUp() override {
    option = d.root()->make_child<OptionButton>("opt");
    option->set_rect({100, 100, 200, 36});
    for (const char* t : {"女巫", "牧师", "忍者", "商人"}) option->add_item(t);
    option->set_item_disabled(2, true);
    option->item_selected.connect([this](int i) { chosen.push_back(i); });
    input = Input::of(&d.tree());
  }
  void send(const InputEvent& e) { input->dispatch(e); }
  void click(Vec2 p) {
    send(InputEvent::make_mouse_motion(p));
    send(InputEvent::make_mouse_button(MouseButton::left, true, p));
    send(InputEvent::make_mouse_button(MouseButton::left, false, p));
  }

  test::HeadlessDriver d;
  OptionButton* option = nullptr;
  Input* input = nullptr;
  std::vector<int> chosen;
};

TEST_F(OptionInput, SelectOutOfRangeSelectsNothing) {
  option->select(1);
  EXPECT_EQ(option->get_selected(), 1);
  EXPECT_EQ(option->get_text(), "牧师");
  // Index 4 is the first past the end. Selecting 1 again before each bad value makes sure there is
  // a selection to clear, so the -1 cannot be left over from the round before.
  for (int bad : {-2, 4, 99}) {
    option->select(1);
    option->select(bad);
    EXPECT_EQ(option->get_selected(), -1) << bad;
    EXPECT_EQ(option->get_selected_id(), -1) << bad;
    EXPECT_EQ(option->get_text(), "") << bad;
  }
  EXPECT_TRUE(chosen.empty());  // code that selects gets no signal
  EXPECT_EQ(option->get_item_text(7), "");
  EXPECT_TRUE(option->get_item_metadata(-1).is_null());
}

// The highlight starts on the selected item, 0. Down goes to 1, down again jumps over 2 to 3, a
// third down stays at 3, and up jumps back to 1, which enter then chooses.
TEST_F(OptionInput, PopupByKeysSkipsDisabledItemsAndReturnsFocus) {
  option->select(0);
  option->grab_focus();
  send(InputEvent::make_key(key::enter, true));
  ASSERT_TRUE(option->is_popup_open());
  PopupList* popup = option->get_popup();
  EXPECT_EQ(popup->get_highlighted(), 0);
  send(InputEvent::make_key(key::down, true));
  send(InputEvent::make_key(key::down, true));  // over the disabled 忍者
  EXPECT_EQ(popup->get_highlighted(), 3);
  send(InputEvent::make_key(key::down, true));  // the end does not wrap
  EXPECT_EQ(popup->get_highlighted(), 3);
  send(InputEvent::make_key(key::up, true));
  EXPECT_EQ(popup->get_highlighted(), 1);
  send(InputEvent::make_key(key::enter, true));
  EXPECT_FALSE(option->is_popup_open());
  EXPECT_EQ(option->get_selected(), 1);
  EXPECT_EQ(chosen, std::vector<int>{1});
  EXPECT_TRUE(option->has_focus());

  send(InputEvent::make_key(key::space, true));
  ASSERT_TRUE(option->is_popup_open());
  send(InputEvent::make_key(key::down, true));
  // Escape closes the list with the highlight on 3, yet the selection stays 1 and no signal is
  // sent. Focus returns to the button just as it does after a choice.
  send(InputEvent::make_key(key::escape, true));
  EXPECT_FALSE(option->is_popup_open());
  EXPECT_EQ(option->get_selected(), 1);
  EXPECT_EQ(chosen, std::vector<int>{1});
  EXPECT_TRUE(option->has_focus());
}

// A closed button ignores the joypad, but the open list takes it. From 3, up skips the disabled 2
// and lands on 1, a second up reaches 0, down returns to 1, and A chooses it.
TEST_F(OptionInput, PopupByPhysicalDpadAndA) {
  option->select(3);
  click({150, 118});
  ASSERT_TRUE(option->is_popup_open());
  send(InputEvent::make_joy_button(0, JoyButton::dpad_up, true));
  send(InputEvent::make_joy_button(0, JoyButton::dpad_up, true));
  EXPECT_EQ(option->get_popup()->get_highlighted(), 0);
  send(InputEvent::make_joy_button(0, JoyButton::dpad_down, true));
  send(InputEvent::make_joy_button(0, JoyButton::a, true));
  EXPECT_EQ(chosen, std::vector<int>{1});
  EXPECT_FALSE(option->is_popup_open());
}

TEST_F(OptionInput, ClicksInsideChooseAndOutsideClose) {
  click({150, 118});
  ASSERT_TRUE(option->is_popup_open());
  PopupList* popup = option->get_popup();
  const Rect2 r = popup->get_global_rect();
  // The button starts at y = 100 and is 36 high, so 136 is its lower edge.
  EXPECT_GE(r.position.y, 136.0f);  // below the button
  const float row = popup->row_height();
  // Rows begin below the panel's top margin, so the middle of row i is at top + row * (i + 0.5):
  // 2.5 hits the disabled index 2 and 3.5 hits index 3.
  const float top = popup->get_theme_style("panel").margin(SIDE_TOP);
  // A click on the disabled item keeps the list open; one on 商人 chooses it.
  click({r.position.x + 20, r.position.y + top + row * 2.5f});
  EXPECT_TRUE(option->is_popup_open());
  click({r.position.x + 20, r.position.y + top + row * 3.5f});
  EXPECT_EQ(chosen, std::vector<int>{3});
  EXPECT_FALSE(option->is_popup_open());
  d.step();

  click({150, 118});
  ASSERT_TRUE(option->is_popup_open());
  // This point is well away from both button and list, so the click closes the list and the
  // earlier choice stays the only one logged.
  click({900, 600});
  EXPECT_FALSE(option->is_popup_open());
  EXPECT_EQ(chosen, std::vector<int>{3});
}

TEST_F(OptionInput, FreeingTheButtonTakesThePopupAlong) {
  click({150, 118});
  ASSERT_TRUE(option->is_popup_open());
  // This handle does not keep the popup alive: is_valid turns false once the popup is freed. A raw
  // pointer could not be tested for that.
  Ref<PopupList> popup(option->get_popup());
  option->queue_free();
  // queue_free is deferred, so frames have to run before the popup can be expected to be gone.
  d.step();
  d.step();
  EXPECT_FALSE(popup.is_valid());
}

}  // namespace
}  // namespace qv
