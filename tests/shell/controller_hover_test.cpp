// Joypad focus wears the hover look: looks, colours and pointer signals while focused, and
// everything the focus changed put back exactly afterwards.
#include <gtest/gtest.h>

#include <map>

#include "platform/controls/label.h"
#include "platform/controls/range.h"
#include "shell/audio.h"
#include "shell/controller_hover.h"
#include "shell/joypad_fixture.h"

namespace qv::test {
namespace {

struct HoverGame : JoypadGame {
  // The flag is set before the refresh, so focus modes are worked out with joypad mode already on.
  HoverGame() {
    // Focus is placed by hand here, never by the frame loop.
    game.hooks.ensure_controller_focus = [](Game&) {};
    game.shell.controller_connected = true;
    refresh_controller_focus_modes(game, root());
  }
  // Counts the pointer signals a control gets, synthetic or real.
  struct Signals {
    int entered = 0, exited = 0;
  };
  // The lambdas keep a reference into the map. That holds because std::map does not move its
  // entries when others are added. Call it once per control: a second call would connect again and
  // count each signal twice.
  Signals& watch(Control* c) {
    auto& s = signals[c];
    c->mouse_entered.connect([&s] { ++s.entered; });
    c->mouse_exited.connect([&s] { ++s.exited; });
    return s;
  }
  std::map<Control*, Signals> signals;
};

// The card widget's kind, as the combat screen names it; it draws its own focus lift.
struct CardWidget : Button {
  // The name is the sole difference between this type and a plain Button, so the separate
  // treatment tested below hangs on this string matching the one the hover code looks for.
  const char* kind_name() const override { return "InkCardButton"; }
};

// Adding a control does not install the hover helper at once. That leaves the rest of the frame
// for marking it as excluded, as the second button is here before the first frame runs.
TEST(ControllerHover, EveryAddedButtonAndSliderGetsItOnceStepLater) {
  HoverGame s;
  Button* b = s.button("一", Rect2(100, 200, 200, 50));
  auto* slider = s.root()->make_child<HSlider>();
  auto* excluded = s.button("二", Rect2(100, 300, 200, 50));
  excluded->set_meta(CONTROLLER_FOCUS_EXCLUDED, true);
  excluded->set_focus_mode(FocusMode::none);
  // Checked before a frame has run: the button exists, but the installation is still pending.
  EXPECT_FALSE(b->has_meta(CONTROLLER_HOVER_INSTALLED)) << "at the end of the frame";
  s.frame();
  EXPECT_TRUE(b->has_meta(CONTROLLER_HOVER_INSTALLED));
  EXPECT_TRUE(slider->has_meta(CONTROLLER_HOVER_INSTALLED));
  EXPECT_EQ(slider->get_focus_mode(), FocusMode::all);
  EXPECT_FALSE(excluded->has_meta(CONTROLLER_HOVER_INSTALLED));
  EXPECT_EQ(excluded->get_focus_mode(), FocusMode::none);
  // Installing again by hand must change nothing. The loop below counts the helper children and
  // has to find one, since two helpers would send the pointer signals twice.
  install_controller_hover(s.game, *b);
  int hovers = 0;
  for (Node* n : b->get_children()) hovers += n->as<ControllerHover>() != nullptr;
  EXPECT_EQ(hovers, 1);
}

// The look changes inside grab_focus and release_focus themselves: no frame runs between either
// call and the checks after it.
TEST(ControllerHover, FocusShowsTheHoverLookNoFrameOneHoverAndInvertedLabels) {
  HoverGame s;
  Button* b = s.button("开始游戏", Rect2(100, 200, 240, 56));
  Label* label = add_label(s.game, "说明", Rect2(10, 30, 200, 20), 14, Palette::INK, HAlign::left, b);
  s.frame();
  // Watching starts after the frame and before the grab, so the counts cover the focus change
  // alone.
  auto& sig = s.watch(b);
  // Taken before the grab as the reference, because focusing rewrites the button's looks.
  const Style hover = b->get_theme_style("hover");
  b->grab_focus();
  EXPECT_EQ(sig.entered, 1) << "one hover sound's worth of pointer-entered";
  EXPECT_TRUE(b->get_theme_style("focus").is_empty()) << "no focus frame";
  // The hover look is put into the normal slot. The pointer is not really over the button, so the
  // normal look is the one it goes on drawing.
  EXPECT_EQ(b->get_theme_style("normal"), hover);
  EXPECT_EQ(b->get_theme_color("font_color"), b->get_theme_color("font_hover_color"));
  EXPECT_TRUE(b->get_meta_bool(BUTTON_POINTER_HOVERED)) << "the kit's text inversion listened";
  EXPECT_NE(label->get_theme_color("font_color"), Palette::INK) << "light text on the dark hover fill";
  b->release_focus();
  EXPECT_EQ(sig.exited, 1);
  // The exit signal clears the mark, and with it the label gets its own colour back; a missing
  // exit would leave light text on the light button.
  EXPECT_FALSE(b->get_meta_bool(BUTTON_POINTER_HOVERED));
  EXPECT_EQ(label->get_theme_color("font_color"), Palette::INK);
}

TEST(ControllerHover, ACardWidgetLiftsItselfWithNoPointerSignal) {
  HoverGame s;
  auto* card = s.root()->make_child<CardWidget>();
  card->set_rect(Rect2(400, 400, 120, 170));
  s.frame();
  // The helper is installed on cards as well, so the silence checked below is a choice made by
  // kind and not the result of a missing helper.
  ASSERT_TRUE(card->has_meta(CONTROLLER_HOVER_INSTALLED));
  auto& sig = s.watch(card);
  card->grab_focus();
  card->release_focus();
  EXPECT_EQ(sig.entered, 0);
  EXPECT_EQ(sig.exited, 0);
}

// Two sources claim the hover, the real pointer and the focus. The helper keeps track of the
// pointer in pointer_inside, so that when one source goes away the look still follows the other.
TEST(ControllerHover, AFocusedButtonKeepsHoverAsThePointerLeavesAndWhenFocusGoesUnderIt) {
  HoverGame s;
  Button* b = s.button("一", Rect2(100, 200, 200, 50));
  s.frame();
  ControllerHover* hover = nullptr;
  // The helper is a child node of the button it serves, so it is found by going through the
  // children.
  for (Node* n : b->get_children())
    if (auto* h = n->as<ControllerHover>()) hover = h;
  ASSERT_NE(hover, nullptr);
  auto& sig = s.watch(b);
  b->grab_focus();
  // The real pointer comes and goes while focused: the hover comes back at the end of the frame.
  b->mouse_entered.emit();
  // The signals the helper sends itself must not set this flag, or it would take its own hover for
  // the pointer.
  EXPECT_TRUE(hover->pointer_inside);
  b->mouse_exited.emit();
  EXPECT_FALSE(hover->pointer_inside);
  // Taken after the real enter and exit, so the increase of one can come from the helper alone.
  // The repeated enter is what sets the hovered mark again after the pointer's exit cleared it.
  const int entered = sig.entered;
  s.frame();
  EXPECT_EQ(sig.entered, entered + 1);
  EXPECT_TRUE(b->get_meta_bool(BUTTON_POINTER_HOVERED));
  // Focus leaves while the pointer is over it: listeners are told it is still hovered.
  b->mouse_entered.emit();
  const int exited = sig.exited;
  const int entered_before = sig.entered;
  // No exit is sent, because the pointer is still inside. The extra enter makes listeners apply
  // the hover state anew once the focus look has been taken off.
  b->release_focus();
  EXPECT_EQ(sig.exited, exited);
  EXPECT_EQ(sig.entered, entered_before + 1);
  EXPECT_TRUE(b->get_meta_bool(BUTTON_POINTER_HOVERED));
}

// Three starting points are covered: a button with no overrides, a kit button whose hover margins
// are odd, and a slider. After a focus and a release, each must have the same overrides as before,
// in presence and in value.
TEST(ControllerHover, OverridesComeBackExactlyAndMarginsNeverShift) {
  HoverGame s;
  auto* plain = s.root()->make_child<Button>("纯");  // no overrides of its own
  plain->set_rect(Rect2(100, 100, 200, 50));
  Button* kit = s.button("套件", Rect2(100, 300, 200, 50));
  // The left margin of 30 differs from the others on purpose: if the hover look were used as it
  // is, the text would jump sideways on focus.
  StyleFlat odd = make_style(Palette::RED);
  odd.content_margin = {30, 1, 2, 3};
  kit->add_theme_style_override("hover", odd);
  auto* slider = s.root()->make_child<HSlider>();
  slider->set_rect(Rect2(100, 500, 300, 30));
  s.frame();
  // The vector's type is spelled out because the elements are pointers to different classes, from
  // which a braced list cannot deduce a common one.
  for (Control* c : std::vector<Control*>{plain, kit, slider}) {
    // A copy, taken after installation and before the grab. A reference to the live overrides
    // would change along with them and the comparison would prove nothing.
    const ThemeOverrides installed = c->theme_overrides();
    // The resolved style, so the margins are known even for the button that has no override of its
    // own.
    const Style normal = c->get_theme_style("normal");
    c->grab_focus();
    ASSERT_TRUE(c->has_focus()) << c->kind_name();
    // The slider skips the margin check, which is about a button's text, and still takes part in
    // the restore check.
    if (c->as<BaseButton>()) {
      for (const char* look : {"normal", "pressed", "hover", "hover_pressed"}) {
        // A look the control lacks is never drawn (hover_pressed falls back to pressed).
        if (!c->has_theme_style_override(look)) continue;
        const Style now = c->get_theme_style(look);
        for (Side side : {SIDE_LEFT, SIDE_TOP, SIDE_RIGHT, SIDE_BOTTOM})
          EXPECT_EQ(now.margin(side), normal.margin(side))
              << c->get_name() << " " << look << " side " << side;
      }
    }
    c->release_focus();
    for (const char* look : {"normal", "pressed", "focus", "grabber_area"}) {
      // Presence is compared apart from value: an override left behind with the same value as the
      // theme would look right and still hide later theme changes.
      EXPECT_EQ(c->has_theme_style_override(look), installed.has_style(look)) << look;
      if (installed.has_style(look)) {
        EXPECT_EQ(c->get_theme_style(look), *installed.style(look)) << look;
      }
    }
    for (const char* colour : {"font_color", "font_focus_color", "icon_normal_color", "icon_focus_color"}) {
      EXPECT_EQ(c->has_theme_color_override(colour), installed.has_color(colour)) << colour;
      if (installed.has_color(colour)) {
        EXPECT_EQ(c->get_theme_color(colour), *installed.color(colour)) << colour;
      }
    }
    EXPECT_EQ(c->has_theme_icon_override("grabber"), installed.has_icon("grabber"));
  }
}

}  // namespace
}  // namespace qv::test
