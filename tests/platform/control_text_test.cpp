/*
 * Checks the text controls: Label, RichTextLabel with its colour tag parser, and LineEdit. Drawing
 * is tested by recording a control into a DrawList and looking at the text items in it, so no
 * renderer is needed. LineEdit tests share a fixture that focuses one edit in a headless tree,
 * sends it keys, text and mouse events through Input, and logs its signals. Carets and spans are
 * byte offsets into UTF-8 text, while get_caret_column() counts code points.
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

// The canvas writes into the list, which is returned by value and can be inspected after the
// canvas is gone.
DrawList record(Control& c) {
  DrawList list;
  Canvas canvas(list);
  c.draw(canvas);
  return list;
}

TEST(ControlLabel, WrappingModes) {
  const std::string text = "墨迹未干 inkwell 尚可改写 extraordinarily 余下的一笔";
  Label l(text);
  l.add_theme_font_size_override("font_size", 16);
  l.set_custom_minimum_size({0, 0});
  // Off: one line, and the label is at least as wide as its text.
  l.set_size({120, 30});
  EXPECT_EQ(l.get_line_count(), 1);
  EXPECT_GT(l.get_size().x, 120);
  EXPECT_NEAR(l.get_size().x, text_width_one_line(text, 16), 0.5f);

  l.set_autowrap_mode(Autowrap::word);
  // The size is asked for again because the unwrapped label had grown to the width of its text.
  l.set_size({120, 30});
  EXPECT_EQ(l.get_size().x, 120);  // a wrapping label takes any width
  const int word_lines = l.get_line_count();
  EXPECT_GT(word_lines, 2);
  // By word, every line starts at a word or CJK boundary: never inside "inkwell".
  const std::string& t = l.layout().text();
  // Line starts are byte offsets. The first is skipped because no byte comes before it.
  for (size_t start : l.layout().line_starts()) {
    if (start == 0) continue;
    const char before = t[start - 1];
    // Only a cut between two ASCII letters counts as inside a word. The casts matter: isalpha() is
    // undefined for negative values, which bytes of CJK text become where char is signed.
    EXPECT_FALSE(std::isalpha(static_cast<unsigned char>(before)) &&
                 std::isalpha(static_cast<unsigned char>(t[start])))
        << "cut at " << start;
  }
  EXPECT_LE(l.layout().content_width(), 120.5f);

  l.set_autowrap_mode(Autowrap::arbitrary);
  // Breaking anywhere can fill each line further than breaking at words, so it never needs more
  // lines.
  EXPECT_LE(l.get_line_count(), word_lines);
  EXPECT_LE(l.layout().content_width(), 120.5f);
}

TEST(ControlLabel, ClipTextCutsAtTheRectAndAlignsInIt) {
  Label l("一段很长很长很长的标题文字");
  // Clipping is turned on before the rect is set; without it the label would be as wide as its
  // text, not 60.
  l.set_clip_text(true);
  l.set_rect({0, 0, 60, 30});
  EXPECT_EQ(l.get_size(), Vec2(60, 30));
  DrawList list = record(l);
  auto texts = list.all<draw::Text>();
  ASSERT_EQ(texts.size(), 1u);
  // The draw item holds a base pointer, and the cast succeeds only when the label drew a clipped
  // text, whose ink bounds can then be read. Those bounds are relative to the item's position,
  // hence the sum below.
  const auto* clipped = dynamic_cast<const ClippedText*>(texts[0]->text.get());
  ASSERT_NE(clipped, nullptr);
  const Rect2 ink = clipped->ink_bounds();
  EXPECT_LE(texts[0]->position.x + ink.end().x, 60.01f);

  Label c("墨");
  c.set_horizontal_alignment(HAlign::center);
  c.set_vertical_alignment(VAlign::center);
  c.set_rect({0, 0, 100, 50});
  const Vec2 o = c.text_origin();
  // The distance between the carets before and after the single character gives its width, so its
  // middle can be checked against the middle of the rect.
  const float w =
      c.layout().caret_rect(c.layout().text().size()).position.x - c.layout().caret_rect(0).position.x;
  EXPECT_NEAR(o.x + c.layout().caret_rect(0).position.x + w / 2, 50, 0.5f);
  EXPECT_NEAR(o.y + c.layout().content_height() / 2, 25, 0.5f);
}

TEST(ControlLabel, OutlineIsPassedUnderTheFill) {
  Label l("描边");
  l.add_theme_constant_override("outline_size", 2);
  l.add_theme_color_override("font_outline_color", Color(1, 1, 1));
  l.add_theme_color_override("font_color", Color(0, 0, 0));
  const DrawList list = record(l);
  const auto texts = list.all<draw::Text>();
  // Outline and fill travel in one text item, not as two draws.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->outline_size, 2);
  EXPECT_EQ(texts[0]->outline_color, Color(1, 1, 1));
  EXPECT_EQ(texts[0]->color, Color(0, 0, 0));
}

TEST(ControlRichText, ColourTags) {
  struct Span {
    std::string text;
    std::string color;  // "" for the default colour
  };
  struct Case {
    const char* tagged;
    const char* plain;
    std::vector<Span> spans;
  };
  // A closing tag pairs with the nearest open one. With two opened and one closed, the inner
  // becomes a span and the outer stays as literal text. Nested colours split into spans that do
  // not overlap, so the outer colour appears twice. Anything but # and six hex digits is kept as
  // typed.
  const Case cases[] = {
      {"造成[color=#a3342f]灼烧[/color]伤害", "造成灼烧伤害", {{"灼烧", "#a3342f"}}},
      {"[color=#111111]外[color=#222222]内[/color]外[/color]",
       "外内外",
       {{"外", "#111111"}, {"内", "#222222"}, {"外", "#111111"}}},
      {"[color=#a3342f]未闭合", "[color=#a3342f]未闭合", {}},
      {"多余[/color]的结束", "多余[/color]的结束", {}},
      {"[color=red]名字[/color]", "[color=red]名字[/color]", {}},
      {"[color=#12345]短[/color]", "[color=#12345]短[/color]", {}},
      {"[b]粗[/b] [url=x]链[/url]", "[b]粗[/b] [url=x]链[/url]", {}},
      {"[color=#abcdef]甲[/color][/color]", "甲[/color]", {{"甲", "#abcdef"}}},
      {"[color=#abcdef][color=#000000]乙[/color]", "[color=#abcdef]乙", {{"乙", "#000000"}}},
      {"a < b & c", "a < b & c", {}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    const RichText r = parse_color_tags(c.tagged);
    EXPECT_EQ(r.plain, c.plain) << c.tagged;
    // The loop below indexes r.spans by the expected count, so a wrong count has to stop the test
    // here.
    ASSERT_EQ(r.spans.size(), c.spans.size()) << c.tagged;
    for (size_t i = 0; i < c.spans.size(); ++i) {
      // Span bounds are byte offsets into the plain text, with the tags already removed and the
      // end exclusive.
      EXPECT_EQ(r.plain.substr(r.spans[i].start, r.spans[i].end - r.spans[i].start), c.spans[i].text)
          << c.tagged;
      EXPECT_EQ(r.spans[i].color.to_hex(), c.spans[i].color) << c.tagged;
    }
  }
}

TEST(ControlRichText, WrapsClipsAndMeasuresItsContent) {
  RichTextLabel r("获得[color=#a77d22]力量[/color]。每回合开始时，若你有格挡，则再获得 2 点格挡并抽一张牌。");
  r.add_theme_font_size_override("font_size", 12);
  r.set_size({102, 20});
  r.set_autowrap_mode(Autowrap::arbitrary);
  EXPECT_GT(r.get_line_count(), 2);
  EXPECT_GT(r.get_content_height(), 20);  // taller than its rect: clipped, never scrolled
  const DrawList list = record(r);
  const auto texts = list.all<draw::Text>();
  // The whole text is one item even with a coloured part; the colour travels as a span in the
  // layout's parameters.
  ASSERT_EQ(texts.size(), 1u);
  const auto* clipped = dynamic_cast<const ClippedText*>(texts[0]->text.get());
  ASSERT_NE(clipped, nullptr);
  EXPECT_LE(texts[0]->position.y + clipped->ink_bounds().end().y, 20.01f);
  EXPECT_EQ(clipped->layout().text().find("[color"), std::string::npos);
  EXPECT_EQ(clipped->layout().params().spans.size(), 1u);
  // Two characters of three bytes each come before it, so it starts at byte 6.
  EXPECT_EQ(r.get_parsed_text().find("力量"), 6u);
}

// Fixture with one focused LineEdit. Signals are connected before any input, so `changes` and
// `submitted` hold every emission in order.
class LineEditInput : public ::testing::Test {
 protected:
  void SetUp() override {
    edit = d.root()->make_child<LineEdit>();
    edit->set_rect({100, 100, 240, 36});
    edit->text_changed.connect([this](const std::string& t) { changes.push_back(t); });
    edit->text_submitted.connect([this](const std::string& t) { submitted.push_back(t); });
    input = Input::of(&d.tree());
    // Keys and text are dispatched without a position, so they reach the edit through focus.
    edit->grab_focus();
  }
  void key(int32_t k) {
    input->dispatch(InputEvent::make_key(k, true));
    input->dispatch(InputEvent::make_key(k, false));
  }
  void type(const std::string& t) { input->dispatch(InputEvent::make_text(t)); }

  test::HeadlessDriver d;
  LineEdit* edit = nullptr;
  Input* input = nullptr;
  std::vector<std::string> changes, submitted;
};

TEST_F(LineEditInput, CjkTextAndCodePointEditing) {
  type("房间");
  type("号a");
  EXPECT_EQ(edit->get_text(), "房间号a");
  key(key::backspace);
  EXPECT_EQ(edit->get_text(), "房间号");
  key(key::backspace);  // one code point of three bytes
  EXPECT_EQ(edit->get_text(), "房间");
  key(key::left);
  // From the end of two characters, one step left gives column 1, although the caret has moved
  // three bytes.
  EXPECT_EQ(edit->get_caret_column(), 1u);
  type("🀄");  // four bytes
  EXPECT_EQ(edit->get_text(), "房🀄间");
  key(key::home);
  key(key::delete_key);
  EXPECT_EQ(edit->get_text(), "🀄间");
  key(key::delete_key);
  EXPECT_EQ(edit->get_text(), "间");
  key(key::end);
  // Delete at the end changes nothing and must not emit text_changed either, as the list of
  // changes below shows.
  key(key::delete_key);  // nothing after the caret
  key(key::enter);
  EXPECT_EQ(submitted, std::vector<std::string>{"间"});
  // One entry per edit, not per character: typing two characters at once reports a single change.
  EXPECT_EQ(changes, (std::vector<std::string>{"房间", "房间号a", "房间号", "房间", "房🀄间", "🀄间", "间"}));
}

TEST_F(LineEditInput, TextComesOnlyFromTextInput) {
  // Key presses of letters type nothing: SDL's text input delivers the characters.
  input->dispatch(InputEvent::make_key('a', true));
  input->dispatch(InputEvent::make_key(key::space, true));
  EXPECT_EQ(edit->get_text(), "");
  // Control characters are dropped and the rest of the text is kept.
  type("line\nbreak\x01");
  EXPECT_EQ(edit->get_text(), "linebreak");
  // A byte that is not valid UTF-8 becomes U+FFFD, the three bytes expected below, so the stored
  // text stays valid.
  type("bad\xff");
  EXPECT_EQ(edit->get_text(), "linebreakbad\xEF\xBF\xBD");
}

TEST_F(LineEditInput, CompositionShowsUntilCommitted) {
  type("队");
  // A composition is displayed at the caret but kept apart from the text, so it emits no
  // text_changed.
  input->dispatch(InputEvent::make_composition("wu", 2, 0));
  EXPECT_EQ(edit->get_composition(), "wu");
  EXPECT_EQ(edit->get_text(), "队");
  EXPECT_EQ(edit->display_text(), "队wu");
  // While composing, editing keys belong to the IME.
  key(key::backspace);
  EXPECT_EQ(edit->get_text(), "队");
  const DrawList list = record(*edit);
  EXPECT_FALSE(list.all<draw::Line>().empty());  // the underline (and the caret)
  // Committed text replaces the composition: it arrives as ordinary text input and clears the
  // pending "wu".
  type("伍");
  EXPECT_EQ(edit->get_composition(), "");
  EXPECT_EQ(edit->get_text(), "队伍");
  EXPECT_EQ(changes, (std::vector<std::string>{"队", "队伍"}));
  const Rect2 ime = edit->get_ime_rect();
  EXPECT_GT(ime.position.x, 10);
}

TEST_F(LineEditInput, SecretPlaceholderAndClearButton) {
  edit->set_secret(true);
  edit->set_placeholder("密码");
  edit->set_clear_button_enabled(true);
  DrawList empty = record(*edit);
  auto placeholder = empty.all<draw::Text>();
  ASSERT_EQ(placeholder.size(), 1u);
  // The placeholder is drawn readable even in secret mode; only entered text is masked.
  EXPECT_EQ(dynamic_cast<const ClippedText*>(placeholder[0]->text.get())->layout().text(), "密码");
  EXPECT_EQ(edit->clear_button_rect().size.x, 0);  // nothing to clear

  type("密1");
  // One bullet per code point, not per byte: the two characters take four bytes.
  EXPECT_EQ(edit->display_text(), "••");
  EXPECT_EQ(edit->get_text(), "密1");
  const Rect2 clear = edit->clear_button_rect();
  ASSERT_GT(clear.size.x, 0);
  // The button's rect is local to the edit, which sits at (100, 100), so that offset makes it a
  // page point.
  const Vec2 at = Vec2(100, 100) + clear.center();
  input->dispatch(InputEvent::make_mouse_motion(at));
  input->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, at));
  input->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, at));
  EXPECT_EQ(edit->get_text(), "");
  // Clearing by the button counts as an edit and emits text_changed, here with an empty string.
  EXPECT_EQ(changes.back(), "");
}

TEST_F(LineEditInput, ClickPlacesTheCaret) {
  edit->set_text("一二三四");
  // After set_text() the caret stands at the end, so this rect marks where the text ends.
  const Rect2 ime_end = edit->get_ime_rect();
  input->dispatch(InputEvent::make_mouse_motion({101, 118}));
  input->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, {101, 118}));
  input->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, {101, 118}));
  EXPECT_EQ(edit->get_caret(), 0u);
  // Five units past that end is beyond the last character, so the click must land after it.
  const Vec2 end{100 + ime_end.position.x + 5, 118};
  input->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, end));
  input->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, end));
  // get_caret() is a byte offset: it equals the string's size, 12 for four characters of three
  // bytes.
  EXPECT_EQ(edit->get_caret(), edit->get_text().size());
}

}  // namespace
}  // namespace qv
