// Text input runs only for a focused line edit; committed CJK text and IME compositions reach it.
#include <gtest/gtest.h>

#include "platform/controls/button.h"
#include "platform/controls/line_edit.h"
#include "platform/input.h"
#include "support/headless_driver.h"
#include "support/sdl_events.h"

namespace qv::test {
namespace {

TEST(InputText, RunsOnlyWhileALineEditHasFocusWithTheImeRectAtTheCaret) {
  HeadlessDriver d;
  Input* in = Input::of(&d.tree());
  auto* field = d.root()->make_child<LineEdit>();
  field->set_rect({100, 200, 300, 40});
  auto* button = d.root()->make_child<Button>("ok");
  button->set_rect({100, 300, 100, 40});
  in->process_frame();
  EXPECT_FALSE(in->text_input_active());

  field->grab_focus();
  in->process_frame();
  EXPECT_TRUE(in->text_input_active());
  const Rect2 ime = in->ime_rect();
  const Rect2 caret = field->get_ime_rect();
  EXPECT_TRUE(ime.position.is_equal_approx(caret.position + Vec2(100, 200), 0.5f));
  EXPECT_GT(ime.size.y, 0);

  // Through a letterboxed page the rect is in window points.
  PointerMapping m;
  m.canvas_transform = Transform2D::scaling({2, 2});
  m.canvas_transform.origin = {0, 40};
  m.pixels_per_point = {2, 2};
  in->set_mapping(m);
  in->process_frame();
  EXPECT_TRUE(in->ime_rect().position.is_equal_approx(caret.position + Vec2(100, 220), 0.5f));

  button->grab_focus();
  in->process_frame();
  EXPECT_FALSE(in->text_input_active());
  feed_sdl_event(sdl_text("丢"));  // nobody takes text now
  EXPECT_EQ(field->get_text(), "");
}

TEST(InputText, CjkTextAndACompositionReachTheFieldAndBackspaceRemovesOneCodePoint) {
  HeadlessDriver d;
  auto* field = d.root()->make_child<LineEdit>();
  field->set_rect({0, 0, 300, 40});
  field->grab_focus();
  feed_sdl_event(sdl_text("澄霁"));
  feed_sdl_event(sdl_editing("shu ge", 6, 0));  // composing, not yet text
  EXPECT_EQ(field->get_text(), "澄霁");
  EXPECT_EQ(field->get_composition(), "shu ge");
  feed_sdl_event(sdl_editing("", 0, 0));
  feed_sdl_event(sdl_text("书阁"));
  EXPECT_EQ(field->get_text(), "澄霁书阁");
  EXPECT_EQ(field->get_composition(), "");
  feed_sdl_event(sdl_key(SDLK_BACKSPACE, true));
  EXPECT_EQ(field->get_text(), "澄霁书");
  feed_sdl_event(sdl_key(SDLK_LEFT, true));  // the field takes its caret keys: the focus stays
  feed_sdl_event(sdl_key(SDLK_BACKSPACE, true));
  EXPECT_EQ(field->get_text(), "澄书");
  EXPECT_EQ(Control::get_focus_owner(), field);
  feed_sdl_event(sdl_text("\xe9\x9c"));                          // a cut sequence arrives repaired
  EXPECT_EQ(field->get_text(), "澄\xEF\xBF\xBD\xEF\xBF\xBD书");  // one U+FFFD per stray byte
}

}  // namespace
}  // namespace qv::test
