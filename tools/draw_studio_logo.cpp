// Draws the studio's seal mark to assets/branding/tovrelgames_logo.png (or the path given): a
// vermilion seal with two carved characters above the studio name, on a transparent ground.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 420;

void set_rgb(cairo_t* cr, unsigned hex, double alpha = 1.0) {
  cairo_set_source_rgba(cr, ((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0,
                        alpha);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Text centred on (cx, cy).
void centred_text(cairo_t* cr, const char* text, const char* font, double cx, double cy,
                  double spacing_pt = 0) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoContext* ctx = pango_layout_get_context(layout);
  pango_context_set_language(ctx, pango_language_from_string("zh-cn"));
  pango_layout_context_changed(layout);
  PangoFontDescription* desc = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  if (spacing_pt != 0) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(spacing_pt * PANGO_SCALE)));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  pango_layout_set_text(layout, text, -1);
  PangoRectangle ink;
  pango_layout_get_pixel_extents(layout, &ink, nullptr);
  cairo_move_to(cr, cx - ink.x - ink.width / 2.0, cy - ink.y - ink.height / 2.0);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

}  // namespace

// fontconfig keeps its caches until exit; the sanitizer build would report them as leaks.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "assets/branding/tovrelgames_logo.png";
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);

  // The seal: a vermilion square with a carved inner border, slightly uneven like a stamped mark.
  const double size = 230, sx = (kWidth - size) / 2.0, sy = 24;
  set_rgb(cr, 0xa3342f);
  rounded_rect(cr, sx, sy, size, size, 14);
  cairo_fill(cr);
  set_rgb(cr, 0xf3f0e7);
  cairo_set_line_width(cr, 5);
  rounded_rect(cr, sx + 13, sy + 13, size - 26, size - 26, 8);
  cairo_stroke(cr);
  // Two carved characters, stacked: "澄" over "霁".
  centred_text(cr, "澄", "Noto Serif CJK SC Bold 64px", sx + size / 2, sy + size * 0.31);
  centred_text(cr, "霁", "Noto Serif CJK SC Bold 64px", sx + size / 2, sy + size * 0.70);
  // Worn specks, so the stamp reads as ink on paper rather than a flat square.
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  const double specks[][3] = {
      {0.08, 0.9, 4}, {0.93, 0.12, 3}, {0.5, 0.96, 2.5}, {0.04, 0.3, 2}, {0.96, 0.7, 3.5}};
  for (const auto& s : specks) {
    cairo_arc(cr, sx + s[0] * size, sy + s[1] * size, s[2], 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

  // The studio name and a thin rule.
  set_rgb(cr, 0x1d1d1b);
  centred_text(cr, "TOVREL GAMES", "Noto Serif CJK SC 44px", kWidth / 2.0, 318, 8);
  set_rgb(cr, 0x1d1d1b, 0.45);
  cairo_rectangle(cr, kWidth / 2.0 - 150, 356, 300, 1.5);
  cairo_fill(cr);
  set_rgb(cr, 0x716f67);
  centred_text(cr, "托维尔游戏", "Noto Sans CJK SC 22px", kWidth / 2.0, 384, 6);

  cairo_destroy(cr);
  const cairo_status_t st = cairo_surface_write_to_png(surface, out.c_str());
  cairo_surface_destroy(surface);
  if (st != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "draw_studio_logo: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
