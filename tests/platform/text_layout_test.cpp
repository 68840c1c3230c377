/*
 * Lays out real text with pango and the installed fonts, then checks families, glyphs, line
 * breaks, measurements, carets and pixels. A TextParams carries size, box, wrapping, alignment and
 * colour spans; a TextLayout is built from it directly, or through make_text_layout, which may
 * hand out a layout that already exists. The text locale is state shared by the whole process and
 * picks the font, so the fixture sets it around each test. Sharing is checked against OwnLayout, a
 * plain pango layout built from the same parameters, with both drawn through painted() and
 * compared byte by byte. The expected family names require the Noto Serif CJK fonts to be
 * installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <pango/pangocairo.h>

#include "platform/text.h"

namespace qv {
namespace {

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override { set_text_locale("zh_CN"); }
  // Set again after the test because some tests finish with the locale at ja, which would
  // otherwise change the font for whatever runs next.
  void TearDown() override { set_text_locale("zh_CN"); }
};

TEST_F(TextTest, FamilyFollowsLocale) {
  struct Case {
    const char* locale;
    const char* family;
    const char* language;
  };
  // The locale jv shares its first letter with ja but must not get the Japanese font, and an empty
  // or unlisted locale such as en falls back to the simplified Chinese one.
  const Case cases[] = {
      {"zh_CN", "Noto Serif CJK SC", "zh-cn"}, {"en", "Noto Serif CJK SC", "zh-cn"},
      {"ja", "Noto Serif CJK JP", "ja"},       {"ja_JP", "Noto Serif CJK JP", "ja"},
      {"jv", "Noto Serif CJK SC", "zh-cn"},    {"", "Noto Serif CJK SC", "zh-cn"},
  };
  for (const Case& c : cases) {
    set_text_locale(c.locale);
    EXPECT_EQ(font_family(), c.family) << c.locale;
    EXPECT_EQ(text_language(), c.language) << c.locale;
    // What fontconfig really picked, not only what was asked for.
    TextLayout layout("澄霁书阁 Quorvale 0123", TextParams{});
    // Comparing with a list of one also proves that the Latin letters and digits did not come from
    // a second, fallback family.
    EXPECT_EQ(layout.font_families(), std::vector<std::string>{c.family}) << c.locale;
  }
}

TEST_F(TextTest, GamePunctuationDigitsAndLatinHaveGlyphs) {
  for (const char* locale : {"zh_CN", "ja"}) {
    set_text_locale(locale);
    EXPECT_EQ(count_unknown_glyphs("，。：；！？、·…—（）《》%"), 0) << locale;
    EXPECT_EQ(count_unknown_glyphs("0123456789 +-×/"), 0) << locale;
    EXPECT_EQ(count_unknown_glyphs("生命  72 / 80 · 墨币  99 · 层数  3 / 57 The Quorvale"), 0) << locale;
  }
  // The counter itself must see a missing glyph (a private-use code point no font has).
  EXPECT_GT(count_unknown_glyphs("\xEE\x80\x80"), 0);
}

TEST_F(TextTest, LongMixedTextBreaksTheSameAtEveryScale) {
  const std::string text =
      "造成 12 点伤害。若目标有灼烧，再给予 3 层易伤（Vulnerable），并抽 1 张牌；"
      "本回合每打出一张技能牌，获得 2 点格挡……The ink remembers every stroke — 墨迹记得每一笔。";
  for (Autowrap wrap : {Autowrap::word, Autowrap::arbitrary}) {
    // Emptied for each wrap mode, then filled by the first scale; the later scales are compared
    // with it.
    std::vector<size_t> reference;
    for (float scale : {1.0f, 1.5f, 2.25f}) {
      TextParams p;
      // Size and width grow by the same factor: 13 in 217 becomes 19.5 in 325.5 at scale 1.5.
      // Glyph widths that were rounded to whole pixels would not keep that ratio, and a line could
      // break elsewhere.
      p.font_size = 13 * scale;
      p.width = 217 * scale;
      p.wrap = wrap;
      TextLayout layout(text, p);
      if (reference.empty()) {
        reference = layout.line_starts();
        // Guards the comparison itself: text that fitted on one line would agree at every scale
        // without testing a break.
        EXPECT_GT(reference.size(), 3u);
      } else {
        EXPECT_EQ(layout.line_starts(), reference) << "scale " << scale;
      }
    }
  }
}

TEST_F(TextTest, WrapModes) {
  TextParams p;
  p.font_size = 16;
  p.width = 100;
  // A word that fits on a line of its own moves down whole; one too long for any line breaks.
  p.wrap = Autowrap::word;
  TextLayout word("aaaa bbbbbbbb", p);
  // Line starts are byte offsets: four letters and a space put the second word at 5.
  EXPECT_EQ(word.line_starts(), (std::vector<size_t>{0, 5}));
  TextLayout long_word("aa bbbbbbbbbbbbbbbbbbbbbbbbbbbb", p);
  EXPECT_GT(long_word.line_count(), 2);
  EXPECT_LE(long_word.content_width(), 100.5f);
  p.wrap = Autowrap::arbitrary;
  TextLayout any("aaaa bbbbbbbb", p);
  EXPECT_EQ(any.line_count(), 2);
  EXPECT_GT(any.line_starts()[1], 5u);  // the second word is cut to fill the first line
  p.wrap = Autowrap::off;
  TextLayout off("aaaa bbbbbbbb bbbbbbbb", p);
  EXPECT_EQ(off.line_count(), 1);
  // With wrapping off the width does not limit the text, so the content may run past the box.
  EXPECT_GT(off.content_width(), 100.0f);
}

TEST_F(TextTest, BreaksInsideWordsAddNoHyphen) {
  TextParams p;
  p.width = 60;
  p.wrap = Autowrap::arbitrary;
  const std::string text = "calligraphyinkstonebrushwork";
  TextLayout layout(text, p);
  ASSERT_GT(layout.line_count(), 2);
  // The text has 28 letters and each should give one glyph. A hyphen put in at a line break would
  // be one glyph more.
  int glyphs = 0;
  PangoLayoutIter* it = pango_layout_get_iter(layout.pango_layout());
  do {
    // Pango gives a null run at the end of each line, so the pointer is tested before it is used.
    if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it)) glyphs += run->glyphs->num_glyphs;
  } while (pango_layout_iter_next_run(it));
  pango_layout_iter_free(it);
  EXPECT_EQ(glyphs, static_cast<int>(text.size()));
}

TEST_F(TextTest, PlainTextIsNeverMarkup) {
  TextLayout layout("<b>a & b</b> &amp;", TextParams{});
  EXPECT_EQ(layout.text(), "<b>a & b</b> &amp;");
  // Tags drawn as ordinary characters take up room, so the line must be wider than the bare words.
  EXPECT_GT(layout.content_width(), text_width_one_line("a & b", 16));
}

TEST_F(TextTest, InvalidUtf8IsRepaired) {
  EXPECT_EQ(repair_utf8("ok 墨"), "ok 墨");
  // The literal is in two pieces because a hex escape would otherwise take the b that follows as
  // one more digit.
  EXPECT_EQ(repair_utf8("a\xff"
                        "b"),
            "a\xEF\xBF\xBD"
            "b");
  const std::string cut = repair_utf8("\xE5\xA2");  // a sequence cut short
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // leaves open how many replacement characters a cut sequence yields.
  EXPECT_EQ(cut.rfind("\xEF\xBF\xBD", 0), 0u);
  // Repaired text is valid, so repairing it a second time must change nothing.
  EXPECT_EQ(repair_utf8(cut), cut);
  TextLayout layout("x\xC0\xAFy", TextParams{});
  // The layout repairs its input itself, so byte indexes refer to text() and not to the string
  // that was passed in.
  EXPECT_TRUE(layout.text().find("\xEF\xBF\xBD") != std::string::npos);
  EXPECT_EQ(layout.line_count(), 1);
}

TEST_F(TextTest, MeasuresOneLineAndContentHeight) {
  // The other widths are checked as multiples of this one, so no metric of the font is written
  // into the test.
  const float w1 = text_width_one_line("墨", 20);
  EXPECT_NEAR(text_width_one_line("墨墨墨墨", 20), 4 * w1, 0.01f);
  EXPECT_NEAR(text_width_one_line("墨", 40), 2 * w1, 0.01f);
  // A line break splits the text, and the widest line counts: two characters, not three.
  EXPECT_NEAR(text_width_one_line("墨\n墨墨", 20), 2 * w1, 0.01f);
  const float one = text_content_height("墨", 20, 100, Autowrap::arbitrary);
  // A box 4.5 characters wide holds 4 of them per line, so 12 characters make 3 lines.
  const float three = text_content_height("墨墨墨墨墨墨墨墨墨墨墨墨", 20, 4.5f * w1, Autowrap::arbitrary);
  EXPECT_NEAR(three, 3 * one, 0.5f);
}

TEST_F(TextTest, AlignsUnwrappedTextInItsBox) {
  TextParams p;
  p.width = 200;
  p.align = HAlign::center;
  TextLayout centred("墨墨", p);
  const float w = centred.content_width();
  // The free space is split evenly: content 32 wide in a box of 200 would start at 84.
  EXPECT_NEAR(centred.caret_rect(0).position.x, (200 - w) / 2, 0.5f);
  p.align = HAlign::right;
  TextLayout right("墨墨", p);
  EXPECT_NEAR(right.caret_rect(right.text().size()).position.x, 200, 0.5f);
  EXPECT_EQ(right.size().x, 200);
}

TEST_F(TextTest, CaretIndexRoundTrip) {
  TextLayout layout("ab墨c", TextParams{});
  // Indexes are bytes. The Chinese character covers bytes 2 to 4, so 3 and 4 lie inside it and are
  // left out; 5 is the c and 6 the end of the text.
  for (size_t index : {size_t{0}, size_t{1}, size_t{2}, size_t{5}, size_t{6}}) {
    const Rect2 caret = layout.caret_rect(index);
    // The point is moved slightly right and down so that it falls inside the character after the
    // caret and not on the edge between two.
    EXPECT_EQ(layout.index_at(caret.position + Vec2(0.1f, 2)), index) << index;
  }
}

// A pango layout of `text` told everything in `p`, its alignment included, as every layout was made
// before layouts shared their shaping; painted at the box offset TextLayout uses.
struct OwnLayout {
  OwnLayout(const std::string& text, const TextParams& p, PangoContext* context) {
    layout = pango_layout_new(context);
    PangoFontDescription* desc = pango_font_description_from_string(font_family().c_str());
    // An absolute size is given in pango units, 1024 to one unit of length, and is not scaled by
    // the resolution.
    pango_font_description_set_absolute_size(desc, p.font_size * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    // The layout keeps a copy of the description, so this one can be freed here.
    pango_font_description_free(desc);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    pango_layout_set_alignment(layout, p.align == HAlign::center  ? PANGO_ALIGN_CENTER
                                       : p.align == HAlign::right ? PANGO_ALIGN_RIGHT
                                                                  : PANGO_ALIGN_LEFT);
    if (p.line_spacing != 0)
      pango_layout_set_spacing(layout, static_cast<int>(std::lround(p.line_spacing * PANGO_SCALE)));
    const bool wraps = p.width >= 0 && p.wrap != Autowrap::off;
    // Pango reads -1 as no width limit. It then knows nothing of the box, so placing unwrapped
    // text in it is left to the offset computed below.
    pango_layout_set_width(layout, wraps ? static_cast<int>(std::lround(p.width * PANGO_SCALE)) : -1);
    if (wraps)
      pango_layout_set_wrap(layout, p.wrap == Autowrap::word ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_CHAR);
    PangoAttrList* attrs = pango_attr_list_new();
    // The list takes over the attribute, so only the list itself is released afterwards.
    pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    PangoRectangle logical;
    // Measured only after font, text, width and attributes are set, since each of them can change
    // the extents.
    pango_layout_get_extents(layout, &ink, &logical);
    width = static_cast<float>(logical.width / double(PANGO_SCALE));
    height = static_cast<float>(logical.height / double(PANGO_SCALE));
    const float factor = p.align == HAlign::center ? 0.5f : p.align == HAlign::right ? 1.0f : 0.0f;
    // Content 100 wide in a box of 300 is moved by 100 when centred and by 200 when right-aligned.
    // In a box of 40 the right-aligned offset is -60, so the text sticks out on the left.
    offset = p.width >= 0 && p.wrap == Autowrap::off ? (p.width - width) * factor : 0.0f;
  }
  // Drops the one reference taken in the constructor, so an OwnLayout must not be copied: two
  // destructors would release the same layout.
  ~OwnLayout() { g_object_unref(layout); }
  void paint(cairo_t* cr) const {
    cairo_move_to(cr, offset, 0);
    pango_cairo_show_layout(cr, layout);
  }
  PangoLayout* layout = nullptr;
  // Kept in pango units, unlike width, height and offset, so readers divide it by PANGO_SCALE.
  PangoRectangle ink{};
  float width = 0, height = 0, offset = 0;
};

template <class Paint>
std::vector<unsigned char> painted(Paint&& paint) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 420, 260);
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, 30.25, 20.5);  // off the pixel grid, as a scaled page draws
  cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 1);
  paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // The stride is the length of a row in memory. The pixels are copied because they belong to the
  // surface, which is destroyed next.
  std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(surface) * 260);
  cairo_surface_destroy(surface);
  return pixels;
}

// A label is measured unboxed and then drawn in its box: the two share one shaping wherever pango
// would lay them out alike, and every one of them measures, places carets and paints exactly as a
// layout told its own box and alignment would.
TEST_F(TextTest, LayoutsSharingShapingMeasureAndPaintAsTheirOwn) {
  struct Text {
    const char* text;
    bool one_paragraph;  // laid out alike at every alignment when unwrapped
  };
  const Text texts[] = {
      {"第 4 层 · 寂静删改官", true},
      {"Keep the quill steady · 墨迹记得每一笔", true},
      {"技能\n乌鸦叼走废稿\n\n从弃牌堆中消耗至多 2 张牌。\n\n稀有", false},
      {"", true},
      {"tab\there", true},
      {"two\xE2\x80\xA8lines", false},  // LINE SEPARATOR
      {"next\xC2\x85line", false},      // NEL: pango keeps one line, but it is a break character
  };

  struct Box {
    const char* name;
    float width;
    Autowrap wrap;
    HAlign align;
  };
  const Box boxes[] = {
      {"unboxed left", -1, Autowrap::off, HAlign::left},
      {"unboxed centred", -1, Autowrap::off, HAlign::center},
      {"box left", 300, Autowrap::off, HAlign::left},
      {"box centred", 300, Autowrap::off, HAlign::center},
      {"box right", 300, Autowrap::off, HAlign::right},
      {"narrow box right", 40, Autowrap::off, HAlign::right},
      {"wrapped centred", 120, Autowrap::word, HAlign::center},
      {"wrapped right, any character", 90, Autowrap::arbitrary, HAlign::right},
  };
  for (const auto& [text, one_paragraph] : texts) {
    for (float size : {9.0f, 16.0f, 31.0f}) {
      TextParams natural;
      natural.font_size = size;
      // Held through the whole box loop so that the pointer comparison at its end is made with a
      // living layout.
      const auto first = make_text_layout(text, natural);
      PangoContext* context = pango_layout_get_context(first->pango_layout());
      for (const Box& box : boxes) {
        TextParams p = natural;
        p.width = box.width;
        p.wrap = box.wrap;
        p.align = box.align;
        const std::string where = std::string(box.name) + " at " + std::to_string(size) + ": " + text;
        const auto layout = make_text_layout(text, p);
        // Built from the layout's own text and its pango context, so both sides shape the same
        // bytes with the same font setup.
        const OwnLayout own(layout->text(), p, context);
        // Compared for exact equality: sharing a shaping may not cost even a rounding difference.
        EXPECT_EQ(layout->content_width(), own.width) << where;
        EXPECT_EQ(layout->content_height(), own.height) << where;
        EXPECT_EQ(layout->size().x, box.width >= 0 ? box.width : own.width) << where;
        const Rect2 ink = layout->ink_rect();
        EXPECT_EQ(ink.position.x, static_cast<float>(own.ink.x / double(PANGO_SCALE)) + own.offset) << where;
        EXPECT_EQ(ink.size.x, static_cast<float>(own.ink.width / double(PANGO_SCALE))) << where;
        EXPECT_EQ(layout->line_count(), pango_layout_get_line_count(own.layout)) << where;
        // Runs over every byte, those inside a character included, and one past the last for the
        // caret at the end.
        for (size_t i = 0; i <= layout->text().size(); ++i) {
          PangoRectangle caret;
          pango_layout_get_cursor_pos(own.layout, static_cast<int>(i), &caret, nullptr);
          const Rect2 mine = layout->caret_rect(i);
          EXPECT_EQ(mine.position.x, static_cast<float>(caret.x / double(PANGO_SCALE)) + own.offset)
              << where << " caret " << i;
          EXPECT_EQ(mine.position.y, static_cast<float>(caret.y / double(PANGO_SCALE))) << where;
        }
        const bool same_pixels = painted([&](cairo_t* cr) {
                                   layout->paint(cr, Color(0.1f, 0.1f, 0.1f, 1), 0, {});
                                 }) == painted([&](cairo_t* cr) { own.paint(cr); });
        EXPECT_TRUE(same_pixels) << where;
        if (box.wrap == Autowrap::off && one_paragraph) {
          // The same PangoLayout pointer proves that the shaping was reused. Wrapped text and text
          // of several lines are left out, since there the box or the alignment changes the layout
          // itself.
          EXPECT_EQ(layout->pango_layout(), first->pango_layout()) << where << " shapes its text again";
        }
      }
    }
  }
}

// Layouts are shared between controls that show the same text the same way; anything that changes
// the layout (size, box, wrapping, alignment, colour spans, the locale's font) gives another one.
TEST_F(TextTest, TheSameTextLaidOutTheSameWayIsShared) {
  const std::string text = "选择淬炼的牌 · 每张牌只能强化一次";
  TextParams base;
  base.font_size = 18;
  base.width = 200;
  base.wrap = Autowrap::word;
  const auto first = make_text_layout(text, base);
  // Compares the pointers, so this asks for the very same object and not merely an equal one.
  EXPECT_EQ(make_text_layout(text, base), first);
  struct Case {
    const char* name;
    void (*change)(TextParams&);
  };
  // Each entry changes one setting of the base, so a failure names the setting that was ignored.
  // The colour span counts too, although it moves no glyph.
  const Case cases[] = {
      {"font size", [](TextParams& p) { p.font_size = 19; }},
      {"box width", [](TextParams& p) { p.width = 180; }},
      {"wrapping", [](TextParams& p) { p.wrap = Autowrap::off; }},
      {"alignment", [](TextParams& p) { p.align = HAlign::center; }},
      {"colour span",
       [](TextParams& p) {
         p.spans.push_back({0, 3, Color(1, 0, 0, 1)});
       }},
  };
  for (const Case& c : cases) {
    TextParams other = base;
    c.change(other);
    const auto layout = make_text_layout(text, other);
    EXPECT_NE(layout, first) << c.name;
    EXPECT_EQ(layout->params(), other) << c.name;
  }
  EXPECT_NE(make_text_layout(text + "。", base), first);
  set_text_locale("ja");
  const auto japanese = make_text_layout(text, base);
  // The locale is not part of TextParams, so equal text and parameters must still give a new
  // layout once it has changed.
  EXPECT_NE(japanese, first);
  EXPECT_EQ(japanese->font_families(), std::vector<std::string>{"Noto Serif CJK JP"});
}

}  // namespace
}  // namespace qv
