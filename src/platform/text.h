#pragma once
// Text: pango over fontconfig with Debian's Noto CJK fonts.
//
// - The family and pango language follow the text locale: "Noto Serif CJK SC" with zh-cn for every
//   language but Japanese, "Noto Serif CJK JP" with ja for ja. The generic families would fall
//   back to Japanese glyph forms, so they are never named.
// - Layouts are made once in page units with hint metrics off and unrounded glyph positions, and
//   painted through whatever scale the cairo context has: line breaks are the same at every window
//   size and headless.
// - Text is always plain. Colour spans (the rich-text label's tags) are pango attributes over the
//   plain text, so no character of a text is ever read as markup.
// - Invalid UTF-8 is repaired with U+FFFD before pango sees it.
// - A TextLayout is immutable once made; labels keep theirs until text or settings change, and the
//   draw list shares it. Layouts of one text that differ only where pango does not look (the box
//   width of unwrapped text; the alignment of unwrapped text of one paragraph) share one pango
//   layout, so a label measured unboxed and then drawn in its box shapes its text once.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw_list.h"
#include "platform/geometry.h"

typedef struct _PangoLayout PangoLayout;  // NOLINT(modernize-use-using): matches pango.h

namespace qv {

enum class Autowrap {
  off,        // only explicit line breaks
  word,       // at word boundaries; inside a word only when that word alone overflows the line
  arbitrary,  // at any character
};
enum class HAlign { left, center, right };
enum class VAlign { top, center, bottom };

// A colour over the byte range [start, end) of the text.
struct ColorSpan {
  size_t start = 0;
  size_t end = 0;
  Color color;
  bool operator==(const ColorSpan&) const = default;
};

struct TextParams {
  float font_size = 16;  // page units (pixels of the 1280x720 page)
  // The box width: lines wrap at it (unless autowrap is off) and align in it. Below 0: none.
  float width = -1;
  Autowrap wrap = Autowrap::off;
  HAlign align = HAlign::left;
  float line_spacing = 0;  // extra units between lines
  std::vector<ColorSpan> spans;
  bool operator==(const TextParams&) const = default;
};

// The pango side of a layout (defined in text.cpp).
struct ShapedText;

class TextLayout : public TextDrawable {
 public:
  TextLayout(std::string_view text, const TextParams& params);
  // `params` laid out over `shaped`, which must hold the same text shaped as `params` asks (what
  // make_text_layout checks before it shares one).
  TextLayout(std::shared_ptr<const ShapedText> shaped, const TextParams& params);
  ~TextLayout() override;
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // The text as laid out (after UTF-8 repair).
  const std::string& text() const { return text_; }
  const TextParams& params() const { return params_; }

  // The logical box: x from 0, width of the box when one is set, else of the widest line.
  Vec2 size() const { return size_; }
  // Width of the widest line's logical extent.
  float content_width() const { return content_width_; }
  // Height of all lines (the content height).
  float content_height() const { return size_.y; }
  // What painting covers, relative to the layout's top-left.
  Rect2 ink_rect() const { return ink_; }

  int line_count() const;
  // Byte offset in text() where each line starts.
  std::vector<size_t> line_starts() const;
  // Glyphs that no font could show (the tofu boxes).
  int unknown_glyph_count() const;
  // Families of the fonts pango chose, one per distinct font, in order of use.
  std::vector<std::string> font_families() const;

  // Caret geometry, for text fields: the caret rect before the byte offset `index` (clamped).
  Rect2 caret_rect(size_t index) const;
  // The byte offset of the caret position nearest to a point.
  size_t index_at(Vec2 point) const;

  // Paints with the layout's top-left at the origin of `cr`, in `color` (colour spans keep their
  // own). An outline of n is a 2n stroke of the glyph outlines under the fill.
  void paint(cairo_t* cr, const Color& color, float outline_size, const Color& outline_color) const override;
  Rect2 ink_bounds() const override { return ink_; }

  PangoLayout* pango_layout() const;
  const std::shared_ptr<const ShapedText>& shaped() const { return shaped_; }

 private:
  void place();  // the box, offset and ink rect from shaped_ and params_

  std::string text_;
  TextParams params_;
  std::shared_ptr<const ShapedText> shaped_;
  PangoLayout* layout_ = nullptr;  // shaped_'s
  Vec2 size_;
  float content_width_ = 0;
  float x_offset_ = 0;  // block alignment of unwrapped text in its box
  Rect2 ink_;
};

std::shared_ptr<const TextLayout> make_text_layout(std::string_view text, const TextParams& params);

// A layout painted only inside `clip` (in the layout's coordinates): labels that clip their text.
class ClippedText : public TextDrawable {
 public:
  ClippedText(std::shared_ptr<const TextLayout> layout, const Rect2& clip)
      : layout_(std::move(layout)), clip_(clip) {}
  void paint(cairo_t* cr, const Color& color, float outline_size, const Color& outline_color) const override;
  Rect2 ink_bounds() const override;
  const TextLayout& layout() const { return *layout_; }
  const Rect2& clip() const { return clip_; }

 private:
  std::shared_ptr<const TextLayout> layout_;
  Rect2 clip_;
};

// One control's layout, made again only when its text or settings change.
class TextCache {
 public:
  const std::shared_ptr<const TextLayout>& get(std::string_view text, const TextParams& params);
  void clear() { layout_.reset(); }

 private:
  std::shared_ptr<const TextLayout> layout_;
  std::string text_;
  TextParams params_;
};

// --- Fonts and locale --------------------------------------------------------------------------------

// The platform locale picks the family: "ja..." gives the Japanese forms, anything else Chinese.
void set_text_locale(std::string_view locale);
const std::string& text_locale();
// The family in use: the theme's (below) when set, else "Noto Serif CJK SC" or "Noto Serif CJK JP".
const std::string& font_family();
// The family a game theme names for its texts in place of the locale's default. Taken when
// fontconfig has it and the locale is not Japanese (whose glyph forms need the JP family);
// otherwise, and for "", the default stays. Returns whether the named family is in use.
bool set_theme_font_family(std::string_view family);
// "zh-cn" or "ja".
const std::string& text_language();
// Loads fontconfig's configuration and the font once (the first layout otherwise costs 20-50 ms).
void warm_up_text();

// --- Measuring ---------------------------------------------------------------------------------------

// Width of `text` on one line at `font_size` (explicit line breaks give the widest line).
float text_width_one_line(std::string_view text, float font_size);
// Height of `text` laid out in `width` with the given wrapping.
float text_content_height(std::string_view text, float font_size, float width, Autowrap wrap);
// Glyphs of `text` that no font could show.
int count_unknown_glyphs(std::string_view text, float font_size = 16);

// --- UTF-8 -------------------------------------------------------------------------------------------

// `text` with every invalid sequence replaced by U+FFFD (a valid text comes back unchanged).
std::string repair_utf8(std::string_view text);

}  // namespace qv
