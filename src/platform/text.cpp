#include "platform/text.h"

#include "core/utf8.h"

#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv {

namespace {

struct TextFonts {
  std::string locale = "zh_CN";
  std::string family = "Noto Serif CJK SC";
  std::string language = "zh-cn";
  std::string theme_family;  // the theme's family when installed, else ""
  std::string in_use = family;
  PangoFontMap* font_map = nullptr;
  PangoContext* context = nullptr;  // for `language`; rebuilt when the locale changes
  // Every (family in use, language) pair met so far; `pair_id` indexes the current one (-1: not
  // looked up since it changed). Cached layouts keep the number, so checking one is one compare.
  std::vector<std::pair<std::string, std::string>> pairs;
  int pair_id = -1;
};

TextFonts& fonts() {
  static TextFonts f;
  return f;
}

void update_family_in_use(TextFonts& f) {
  f.in_use = !f.theme_family.empty() && f.language != "ja" ? f.theme_family : f.family;
  f.pair_id = -1;
}

int font_pair_id() {
  TextFonts& f = fonts();
  if (f.pair_id < 0) {
    const auto pair = std::make_pair(f.in_use, f.language);
    const auto it = std::find(f.pairs.begin(), f.pairs.end(), pair);
    f.pair_id = static_cast<int>(it - f.pairs.begin());
    if (it == f.pairs.end()) f.pairs.push_back(pair);
  }
  return f.pair_id;
}

// Texts as keys, looked up by view (no copy of the text per lookup).
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

PangoContext* shared_context() {
  TextFonts& f = fonts();
  if (!f.font_map) f.font_map = pango_cairo_font_map_new();
  if (!f.context) {
    f.context = pango_font_map_create_context(f.font_map);
    // Lines must break the same at every scale: no metric hinting, no rounding of positions.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(f.context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(f.context, FALSE);
    pango_context_set_language(f.context, pango_language_from_string(f.language.c_str()));
  }
  return f.context;
}

constexpr double kScale = PANGO_SCALE;

float from_pango(int v) {
  return static_cast<float>(v / kScale);
}
int to_pango(float v) {
  return static_cast<int>(std::lround(static_cast<double>(v) * kScale));
}

guint16 channel16(float v) {
  const float c = std::clamp(v, 0.0f, 1.0f);
  return static_cast<guint16>(std::lround(c * 65535.0f));
}

float align_factor(HAlign a) {
  switch (a) {
    case HAlign::center:
      return 0.5f;
    case HAlign::right:
      return 1.0f;
    case HAlign::left:
      break;
  }
  return 0.0f;
}

PangoAlignment to_pango(HAlign a) {
  switch (a) {
    case HAlign::center:
      return PANGO_ALIGN_CENTER;
    case HAlign::right:
      return PANGO_ALIGN_RIGHT;
    case HAlign::left:
      break;
  }
  return PANGO_ALIGN_LEFT;
}

}  // namespace

// --- UTF-8 -------------------------------------------------------------------------------------------

std::string repair_utf8(std::string_view text) {
  // Pango reads the text as a C string: what follows a NUL never shows.
  std::string out = utf8_repair(text.substr(0, std::min(text.find('\0'), text.size())));
  return out;
}

// --- Fonts -------------------------------------------------------------------------------------------

void set_text_locale(std::string_view locale) {
  TextFonts& f = fonts();
  const bool japanese = locale.size() >= 2 && (locale[0] == 'j' || locale[0] == 'J') &&
                        (locale[1] == 'a' || locale[1] == 'A') &&
                        (locale.size() == 2 || !std::isalpha(locale[2]));
  const std::string family = japanese ? "Noto Serif CJK JP" : "Noto Serif CJK SC";
  const std::string language = japanese ? "ja" : "zh-cn";
  f.locale = std::string(locale);
  if (family == f.family && language == f.language) return;
  f.family = family;
  f.language = language;
  update_family_in_use(f);
  if (f.context) {
    g_object_unref(f.context);
    f.context = nullptr;
  }
}

const std::string& text_locale() {
  return fonts().locale;
}
const std::string& font_family() {
  return fonts().in_use;
}

bool set_theme_font_family(std::string_view family) {
  TextFonts& f = fonts();
  f.theme_family.clear();
  update_family_in_use(f);
  if (family.empty()) return false;
  shared_context();
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(f.font_map, &families, &count);
  for (int i = 0; i < count; ++i) {
    const char* name = pango_font_family_get_name(families[i]);
    if (name && g_ascii_strcasecmp(name, std::string(family).c_str()) == 0) f.theme_family = name;
  }
  g_free(families);
  update_family_in_use(f);
  return f.in_use == f.theme_family;
}
const std::string& text_language() {
  return fonts().language;
}

void warm_up_text() {
  TextLayout warm("澄霁书阁 The Quorvale 0123456789，。：；！？、·…—（）《》%", TextParams{});
  (void)warm.size();
}

// --- Layout ------------------------------------------------------------------------------------------

namespace {

// What pango is told about a text: two TextParams with equal shapes give the same pango layout.
// The box width reaches pango only when the text wraps (unwrapped text is aligned in its box
// afterwards), and the alignment moves nothing in an unwrapped text of one line.
struct Shape {
  float font_size = 16;
  int wrap_width = -1;  // pango units; -1: no wrapping
  Autowrap wrap = Autowrap::off;
  HAlign align = HAlign::left;
  int spacing = 0;  // pango units
  std::vector<ColorSpan> spans;
  bool operator==(const Shape&) const = default;
};

// Whether pango lays `text` out as one paragraph without forced breaks: none of LF, CR, VT, FF,
// NEL, LINE SEPARATOR or PARAGRAPH SEPARATOR (any control character counts, to be safe).
bool one_paragraph(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\t') return false;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) return false;
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9))
      return false;
  }
  return true;
}

// `text` is the repaired text.
Shape shape_of(std::string_view text, const TextParams& params) {
  Shape s;
  s.font_size = std::isfinite(params.font_size) ? std::max(1.0f, params.font_size) : 16.0f;
  const bool has_width = params.width >= 0 && std::isfinite(params.width);
  if (has_width && params.wrap != Autowrap::off) {
    s.wrap_width = std::max(1, to_pango(params.width));
    s.wrap = params.wrap;
  }
  s.align = s.wrap_width < 0 && one_paragraph(text) ? HAlign::left : params.align;
  if (params.line_spacing != 0 && std::isfinite(params.line_spacing))
    s.spacing = to_pango(params.line_spacing);
  for (const ColorSpan& span : params.spans) {
    ColorSpan clipped = span;
    clipped.start = std::min(span.start, text.size());
    clipped.end = std::min(span.end, text.size());
    if (clipped.end > clipped.start) s.spans.push_back(clipped);
  }
  return s;
}

}  // namespace

struct ShapedText {
  ShapedText(const std::string& text, Shape shape_in);
  ~ShapedText() { g_object_unref(layout); }
  ShapedText(const ShapedText&) = delete;
  ShapedText& operator=(const ShapedText&) = delete;

  Shape shape;
  PangoLayout* layout = nullptr;
  PangoRectangle ink{};
  PangoRectangle logical{};
};

ShapedText::ShapedText(const std::string& text, Shape shape_in) : shape(std::move(shape_in)) {
  layout = pango_layout_new(shared_context());
  PangoFontDescription* desc = pango_font_description_from_string(font_family().c_str());
  pango_font_description_set_absolute_size(desc, shape.font_size * kScale);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);

  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  pango_layout_set_alignment(layout, to_pango(shape.align));
  if (shape.spacing != 0) pango_layout_set_spacing(layout, shape.spacing);
  pango_layout_set_width(layout, shape.wrap_width);
  if (shape.wrap_width >= 0)
    pango_layout_set_wrap(layout, shape.wrap == Autowrap::word ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_CHAR);

  PangoAttrList* attrs = pango_attr_list_new();
  // Breaking inside a word must not add a hyphen: Chinese card text breaks at any character.
  pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
  for (const ColorSpan& s : shape.spans) {
    PangoAttribute* fg =
        pango_attr_foreground_new(channel16(s.color.r), channel16(s.color.g), channel16(s.color.b));
    fg->start_index = static_cast<guint>(s.start);
    fg->end_index = static_cast<guint>(s.end);
    pango_attr_list_insert(attrs, fg);
    PangoAttribute* alpha = pango_attr_foreground_alpha_new(std::max<guint16>(1, channel16(s.color.a)));
    alpha->start_index = static_cast<guint>(s.start);
    alpha->end_index = static_cast<guint>(s.end);
    pango_attr_list_insert(attrs, alpha);
  }
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);

  pango_layout_get_extents(layout, &ink, &logical);
}

TextLayout::TextLayout(std::string_view text, const TextParams& params)
    : text_(repair_utf8(text)), params_(params) {
  shaped_ = std::make_shared<const ShapedText>(text_, shape_of(text_, params_));
  layout_ = shaped_->layout;
  place();
}

TextLayout::TextLayout(std::shared_ptr<const ShapedText> shaped, const TextParams& params)
    : params_(params), shaped_(std::move(shaped)) {
  if (shaped_) {
    text_ = pango_layout_get_text(shaped_->layout);
  } else {
    shaped_ = std::make_shared<const ShapedText>(text_, shape_of(text_, params_));  // no text
  }
  layout_ = shaped_->layout;
  place();
}

void TextLayout::place() {
  content_width_ = from_pango(shaped_->logical.width);
  const float height = from_pango(shaped_->logical.height);
  const bool has_width = params_.width >= 0 && std::isfinite(params_.width);
  float offset = 0;
  if (has_width && params_.wrap == Autowrap::off) {
    // Without wrapping pango aligns lines to the widest one; the whole block is aligned here.
    offset = (params_.width - content_width_) * align_factor(params_.align);
  }
  size_ = {has_width ? params_.width : content_width_, height};
  const PangoRectangle& ink = shaped_->ink;
  ink_ = {from_pango(ink.x) + offset, from_pango(ink.y), from_pango(ink.width), from_pango(ink.height)};
  x_offset_ = offset;
}

TextLayout::~TextLayout() = default;

PangoLayout* TextLayout::pango_layout() const {
  return layout_;
}

int TextLayout::line_count() const {
  return pango_layout_get_line_count(layout_);
}

std::vector<size_t> TextLayout::line_starts() const {
  std::vector<size_t> out;
  GSList* lines = pango_layout_get_lines_readonly(layout_);
  for (GSList* l = lines; l; l = l->next) {
    out.push_back(static_cast<size_t>(static_cast<PangoLayoutLine*>(l->data)->start_index));
  }
  return out;
}

int TextLayout::unknown_glyph_count() const {
  int unknown = 0;
  PangoLayoutIter* it = pango_layout_get_iter(layout_);
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
    if (!run) continue;
    for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
      if (run->glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) ++unknown;
    }
  } while (pango_layout_iter_next_run(it));
  pango_layout_iter_free(it);
  return unknown;
}

std::vector<std::string> TextLayout::font_families() const {
  std::vector<std::string> out;
  PangoLayoutIter* it = pango_layout_get_iter(layout_);
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
    if (!run || !run->item->analysis.font) continue;
    PangoFontDescription* d = pango_font_describe(run->item->analysis.font);
    const char* fam = pango_font_description_get_family(d);
    std::string name = fam ? fam : "";
    pango_font_description_free(d);
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
  } while (pango_layout_iter_next_run(it));
  pango_layout_iter_free(it);
  return out;
}

Rect2 TextLayout::caret_rect(size_t index) const {
  index = std::min(index, text_.size());
  PangoRectangle strong;
  pango_layout_get_cursor_pos(layout_, static_cast<int>(index), &strong, nullptr);
  return {from_pango(strong.x) + x_offset_, from_pango(strong.y), 1.0f, from_pango(strong.height)};
}

size_t TextLayout::index_at(Vec2 point) const {
  int index = 0;
  int trailing = 0;
  pango_layout_xy_to_index(layout_, to_pango(point.x - x_offset_), to_pango(point.y), &index, &trailing);
  const char* p = text_.c_str() + std::clamp<int>(index, 0, static_cast<int>(text_.size()));
  for (int i = 0; i < trailing && *p; ++i) p = g_utf8_next_char(p);
  return static_cast<size_t>(p - text_.c_str());
}

void TextLayout::paint(cairo_t* cr, const Color& color, float outline_size,
                       const Color& outline_color) const {
  cairo_save(cr);
  if (outline_size > 0 && std::isfinite(outline_size) && outline_color.a > 0) {
    cairo_new_path(cr);
    cairo_move_to(cr, x_offset_, 0);
    pango_cairo_layout_path(cr, layout_);
    cairo_set_source_rgba(cr, outline_color.r, outline_color.g, outline_color.b, outline_color.a);
    cairo_set_line_width(cr, 2.0 * outline_size);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, x_offset_, 0);
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
  pango_cairo_show_layout(cr, layout_);
  cairo_restore(cr);
}

std::shared_ptr<const TextLayout> make_text_layout(std::string_view text, const TextParams& params) {
  // Pages are built whole and show the same texts again and again (a card's text on every page
  // that shows the card, a header on every map), and laying a text out is the costly part of a
  // new label or card. A layout never changes once made, so recent ones are shared.
  struct Entry {
    int font_pair = 0;
    TextParams params;
    std::shared_ptr<const TextLayout> layout;
  };
  using Recent = std::unordered_map<std::string, std::vector<Entry>, TextHash, std::equal_to<>>;
  static auto* recent = new Recent();  // lives to exit
  static size_t entries = 0;
  constexpr size_t MAX_ENTRIES = 1024;
  const int font_pair = font_pair_id();
  auto same_text = recent->find(text);
  if (same_text != recent->end()) {
    for (const Entry& e : same_text->second)
      if (e.font_pair == font_pair && e.params == params) return e.layout;
  }
  std::shared_ptr<const TextLayout> layout;
  if (same_text != recent->end()) {
    // Another layout of this text may already hold the shaping these params need.
    const Shape shape = shape_of(same_text->second.front().layout->text(), params);
    for (const Entry& e : same_text->second) {
      if (e.font_pair == font_pair && e.layout->shaped()->shape == shape) {
        layout = std::make_shared<const TextLayout>(e.layout->shaped(), params);
        break;
      }
    }
  }
  if (!layout) layout = std::make_shared<const TextLayout>(text, params);
  if (entries >= MAX_ENTRIES) {
    recent->clear();
    entries = 0;
    same_text = recent->end();
  }
  if (same_text == recent->end()) same_text = recent->emplace(std::string(text), std::vector<Entry>()).first;
  same_text->second.push_back({font_pair, params, layout});
  ++entries;
  return layout;
}

void ClippedText::paint(cairo_t* cr, const Color& color, float outline_size,
                        const Color& outline_color) const {
  if (!(clip_.size.x > 0 && clip_.size.y > 0)) return;
  cairo_save(cr);
  cairo_rectangle(cr, clip_.position.x, clip_.position.y, clip_.size.x, clip_.size.y);
  cairo_clip(cr);
  layout_->paint(cr, color, outline_size, outline_color);
  cairo_restore(cr);
}

Rect2 ClippedText::ink_bounds() const {
  const Rect2 ink = layout_->ink_bounds();
  const Vec2 lo{std::max(ink.position.x, clip_.position.x), std::max(ink.position.y, clip_.position.y)};
  const Vec2 hi{std::min(ink.end().x, clip_.end().x), std::min(ink.end().y, clip_.end().y)};
  if (hi.x <= lo.x || hi.y <= lo.y) return {};
  return {lo, hi - lo};
}

const std::shared_ptr<const TextLayout>& TextCache::get(std::string_view text, const TextParams& params) {
  if (!layout_ || text != text_ || !(params == params_)) {
    text_ = std::string(text);
    params_ = params;
    layout_ = make_text_layout(text_, params_);
  }
  return layout_;
}

// --- Measuring ---------------------------------------------------------------------------------------

float text_width_one_line(std::string_view text, float font_size) {
  // Through the shared layouts: the header's fit loop measures the same few texts every build, and
  // a label showing the measured text at that size on one line takes the same layout.
  TextParams p;
  p.font_size = font_size;
  return make_text_layout(text, p)->content_width();
}

float text_content_height(std::string_view text, float font_size, float width, Autowrap wrap) {
  TextParams p;
  p.font_size = font_size;
  p.width = width;
  p.wrap = wrap;
  return make_text_layout(text, p)->content_height();
}

int count_unknown_glyphs(std::string_view text, float font_size) {
  TextParams p;
  p.font_size = font_size;
  return TextLayout(text, p).unknown_glyph_count();
}

}  // namespace qv

// Fontconfig keeps its configuration until exit without freeing it; the leak checker of
// sanitizer builds would report that on every run that lays out text. Likewise libdbus keeps one
// message buffer of the connection SDL opens for a window until its own process-exit cleanup.
// (Linked in with text.)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
