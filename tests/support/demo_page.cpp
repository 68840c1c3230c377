/*
 * Builds one fixed 1280 × 720 page that shows the controls in their states next to the canvas
 * primitives, and records the strings it shows. A small builder creates each child, places it and
 * adds its text to the DemoPage being filled, while free functions supply the box styles, a
 * generated picture and the card groups. States such as hover and pressed are set on the controls
 * directly, so many can be seen at once without a pointer. Focus, text composition and the open
 * list come last because they act on controls made earlier. The tooltip is left to a second call,
 * which moves the pointer onto the target that the first call stored.
 */
#include "demo_page.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/canvas.h"
#include "platform/canvas_layer.h"
#include "platform/controls/controls.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "platform/scene_tree.h"

namespace qv::test {

namespace {

// The card texts repeat four of these colours as literals in their markup: RED, BLUE_GRAY and GOLD
// as the normal tags, PAPER as the hover replacement. A value changed here has to be changed in
// make_card too.
const Color INK = Color::hex("#1d1d1b");
const Color PAPER = Color::hex("#f3f0e7");
const Color PAPER_DARK = Color::hex("#ded9cc");
const Color MUTED = Color::hex("#716f67");
const Color RED = Color::hex("#a3342f");
const Color GOLD = Color::hex("#a77d22");
const Color BLUE_GRAY = Color::hex("#46545b");
constexpr float kPi = 3.14159265f;

// Fills in a margin and a soft shadow whatever the arguments, so a caller that wants a flat box
// sets shadow_size to 0 on the result, and one with tight space resets content_margin as well.
StyleFlat make_style(Color fill, Color border = INK, float width = 2, float radius = 3) {
  StyleFlat s;
  s.bg_color = fill;
  s.border_color = border;
  s.set_border_width_all(width);
  s.set_corner_radius_all(radius);
  s.content_margin = {12, 8, 12, 8};
  s.shadow_color = INK.with_alpha(0.075f);
  s.shadow_size = 3;
  s.shadow_offset = {2, 3};
  return s;
}

Color blend(Color a, Color b, float t) {
  return lerp_value(a, b, t);
}

// The looks the game gives its buttons.
template <class B>
void style_button(B* b, Color accent, int font_size = 16) {
  // Normal is accent text on paper; hover and pressed swap this to paper text on an accent fill.
  // Box and font colours therefore belong together: changing the fill of one state alone can leave
  // its text the same tone as its background.
  b->add_theme_style_override("normal", make_style(PAPER.with_alpha(0.96f), accent, 2, 2));
  b->add_theme_style_override("hover", make_style(accent, accent, 2, 2));
  b->add_theme_style_override("pressed", make_style(accent.with_alpha(0.82f), accent, 3, 2));
  // The focus box is drawn over the state's own box, so it keeps only the border: with its centre
  // filled it would tint the text and fill below.
  b->add_theme_style_override("focus", [] {
    StyleFlat f = make_style(PAPER.with_alpha(0.3f), GOLD, 3, 3);
    f.draw_center = false;
    f.shadow_size = 0;
    return f;
  }());
  b->add_theme_style_override("disabled",
                              make_style(PAPER_DARK.with_alpha(0.45f), MUTED.with_alpha(0.35f), 1, 2));
  b->add_theme_color_override("font_color", accent);
  b->add_theme_color_override("font_hover_color", PAPER);
  b->add_theme_color_override("font_pressed_color", PAPER);
  b->add_theme_color_override("font_disabled_color", MUTED.with_alpha(0.5f));
  b->add_theme_font_size_override("font_size", font_size);
}

// Draws its kind's focus frame as a focused control would: only one control holds the real focus.
template <class T>
class FocusedLook : public T {
 public:
  using T::T;
  // The frame is added after the base drawing so that it lies on top. It is skipped when the
  // control really has focus, which would otherwise get it twice.
  void draw(Canvas& canvas) override {
    T::draw(canvas);
    if (!this->has_focus()) canvas.draw_style_box(this->get_theme_style("focus"), this->local_rect());
  }
};

// Creates the page's children and keeps DemoPage::texts in step with what they show. It holds a
// reference, so the DemoPage must outlive it.
class Builder {
 public:
  explicit Builder(DemoPage& out) : out_(out) {}

  // Forwards the extra arguments to the control's constructor and places it in its parent's
  // coordinates. No text is recorded here: a caller that passes a string to this method directly
  // has to call note() itself.
  template <class T, class... A>
  T* add(Node* parent, Rect2 rect, A&&... args) {
    T* c = parent->make_child<T>(std::forward<A>(args)...);
    c->set_rect(rect);
    return c;
  }

  // Starts from word wrap, clipping and vertical centring; callers that need another wrap mode or
  // alignment change the returned label afterwards.
  Label* label(Node* parent, const std::string& text, Rect2 rect, int size = 16, Color color = INK,
               HAlign align = HAlign::left) {
    Label* l = add<Label>(parent, rect, text);
    l->add_theme_font_size_override("font_size", size);
    l->add_theme_color_override("font_color", color);
    l->set_horizontal_alignment(align);
    l->set_vertical_alignment(VAlign::center);
    l->set_autowrap_mode(Autowrap::word);
    l->set_clip_text(true);
    note(text);
    return l;
  }

  Button* button(Node* parent, const std::string& text, Rect2 rect, Color accent = INK) {
    Button* b = add<Button>(parent, rect, text);
    style_button(b, accent);
    b->set_clip_text(true);
    note(text);
    return b;
  }

  // Empty strings are dropped but repeats are kept, so texts can hold the same entry many times,
  // as with the type names of the cards.
  void note(const std::string& text) {
    if (!text.empty()) out_.texts.push_back(text);
  }

 private:
  DemoPage& out_;
};

// Every primitive of the canvas, in one picture.
class PrimitiveSampler : public Control {
 public:
  explicit PrimitiveSampler(std::shared_ptr<const Image> image) : image_(std::move(image)) {
    set_mouse_filter(MouseFilter::ignore);
  }
  const char* kind_name() const override { return "PrimitiveSampler"; }

  void draw(Canvas& c) override {
    const Vec2 size = get_size();
    c.draw_rect({{0, 0}, size}, PAPER_DARK.with_alpha(0.35f));
    // The inset of half a unit centres the one-unit stroke on a pixel row. At the size used here,
    // 226 × 356, it runs from 0.5 to 225.5 across, so the unsmoothed line stays crisp and inside
    // the control.
    c.draw_rect({{0.5f, 0.5f}, size - Vec2(1, 1)}, MUTED, false, 1.0f, false);  // unantialiased outline
    // Lines: plain, antialiased and dashed.
    c.draw_line({12, 14}, {100, 14}, INK, 1.0f, false);
    c.draw_line({12, 24}, {100, 34}, RED, 2.5f, true);
    c.draw_dashed_line({12, 44}, {100, 44}, BLUE_GRAY, 2.0f, 6.0f, false);
    // Polylines: open, and closed by repeating the first point (gets its join).
    const Vec2 zig[] = {{116, 34}, {132, 12}, {148, 34}, {164, 12}, {180, 34}};
    c.draw_polyline(zig, GOLD, 2.5f, true);
    const Vec2 square[] = {{192, 12}, {214, 12}, {214, 34}, {192, 34}, {192, 12}};
    c.draw_polyline(square, INK, 3.0f, true);
    // Filled polygons: a concave star and two triangles touching at a point.
    Vec2 star[10];
    // Ten points 36 degrees apart alternate between radius 24 and 10. The start angle of -pi/2
    // points up because y grows downwards: point 0 is (40, 60), and point 1 falls back to about
    // (45.9, 75.9), which makes the notch.
    for (int i = 0; i < 10; ++i) {
      const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
      const float r = i % 2 == 0 ? 24.0f : 10.0f;
      star[i] = Vec2(40, 84) + Vec2(std::cos(a), std::sin(a)) * r;
    }
    c.draw_polygon(star, RED.with_alpha(0.85f), true);
    const Vec2 bow[] = {{78, 62}, {110, 84}, {78, 106}, {78, 62}, {142, 62}, {110, 84}, {142, 106}};
    // The spans take points 0 to 2 and 4 to 6. Both contain (110, 84), the corner where the two
    // triangles meet.
    c.draw_polygon(std::span<const Vec2>(bow, 3), BLUE_GRAY, true);
    c.draw_polygon(std::span<const Vec2>(bow + 4, 3), BLUE_GRAY.with_alpha(0.6f), true);
    // Arcs: a sweep above 2 pi (two turns), and one with an exact point count.
    c.draw_arc({176, 84}, 20, -kPi / 2, -kPi / 2 + 2.5f * kPi, 0, GOLD, 2.0f, true);
    c.draw_arc({176, 84}, 12, 0, kPi, 7, INK, 1.5f, true);
    // Circles and rings.
    c.draw_circle({24, 136}, 12, RED);
    c.draw_ring({58, 136}, 12, INK, 2.5f);
    c.draw_ring({58, 136}, 6, GOLD.with_alpha(0.6f), 1.0f);
    // Rects, filled and outlined.
    c.draw_rect({{82, 124}, {40, 24}}, GOLD.with_alpha(0.4f));
    c.draw_rect({{130, 124}, {40, 24}}, INK, false, 2.0f, true);
    // A style box with per-side borders, per-corner radii and a shadow.
    StyleFlat box = make_style(PAPER, RED, 1, 0);
    box.border_width = {1, 4, 1, 2};
    box.corner_radius = {0, 10, 3, 10};
    box.shadow_size = 4;
    box.shadow_color = INK.with_alpha(0.2f);
    c.draw_style_box(Style(box), {{12, 164}, {90, 44}});
    // Images: stretched, a region, and a textured polygon with per-vertex colours.
    c.draw_image(image_, {{114, 164}, {48, 44}});
    // The 16 × 16 source rect is the top left quarter of the 32 × 32 picture, enlarged to 44 × 44.
    c.draw_image_region(image_, {{170, 164}, {44, 44}}, {{0, 0}, {16, 16}});
    const Vec2 quad[] = {{16, 222}, {96, 218}, {104, 262}, {10, 266}};
    const Vec2 uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // One tint per corner, in the order of the quad's points. The last has half alpha, so the
    // picture fades towards its lower left corner.
    const Color tint[] = {Color(1, 1, 1), Color(1, 0.8f, 0.8f), Color(0.8f, 0.8f, 1), Color(1, 1, 1, 0.5f)};
    c.draw_textured_polygon(image_, quad, uv, tint);
    // A cached ornament placed three times, turned and scaled.
    auto ornament = [](Canvas& k) {
      // Draws around its own origin so that the placing transform can turn and scale it about its
      // centre. Everything must fit the bounds passed to draw_cached, 15 units each way; the ring,
      // at radius 13 and width 1.5, does.
      k.draw_circle({0, 0}, 9, GOLD.with_alpha(0.9f));
      k.draw_ring({0, 0}, 13, INK, 1.5f);
      const Vec2 tick[] = {{-5, 0}, {-1, 4}, {6, -5}};
      k.draw_polyline(tick, PAPER, 2.0f, true);
    };
    // The copies sit at x = 128, 158 and 188, turned by 0, 0.4 and 0.8 radians and scaled by 0.8,
    // 1.0 and 1.2. Key, bounds and drawing stay the same; only the transform and the tint vary,
    // with alpha going 1, 0.75, 0.5.
    for (int i = 0; i < 3; ++i) {
      const Transform2D where =
          Transform2D::from_parts({128 + 30.0f * static_cast<float>(i), 242}, 0.4f * static_cast<float>(i),
                                  Vec2(1, 1) * (0.8f + 0.2f * static_cast<float>(i)));
      c.draw_cached("demo_ornament", {{-15, -15}, {30, 30}}, ornament, where,
                    Color(1, 1, 1, 1 - 0.25f * static_cast<float>(i)), draw::CacheScope::shared);
    }
    // The drawing transform: push, translate, rotate, scale, pop.
    c.push();
    c.translate({60, 310});
    for (int i = 0; i < 6; ++i) {
      // The rotation accumulates, giving six spokes 60 degrees apart. After the sixth it has made
      // a full turn, so the scale that follows works along the unrotated axes and the ring of
      // radius 12 becomes an upright ellipse, about 19 by 10.
      c.rotate(kPi / 3);
      c.draw_line({10, 0}, {34, 0}, blend(RED, BLUE_GRAY, static_cast<float>(i) / 5), 3.0f, true);
    }
    c.scale({1.6f, 0.8f});
    c.draw_ring({0, 0}, 12, INK, 1.5f);
    c.pop();
    c.push();
    // Kept between push and pop so that the tilt and scale don't reach the closing line below,
    // which is measured from the control's own size.
    c.set_transform({160, 310}, -0.3f, {1.2f, 1.2f});
    c.draw_rect({{-30, -14}, {60, 28}}, BLUE_GRAY.with_alpha(0.25f));
    c.draw_rect({{-30, -14}, {60, 28}}, BLUE_GRAY, false, 1.5f, true);
    c.pop();
    c.draw_line({12, size.y - 10}, {size.x - 12, size.y - 10}, MUTED, 1.0f, false);
  }

 private:
  std::shared_ptr<const Image> image_;
};

// A gradient picture with a few marks, for the image primitives.
std::shared_ptr<const Image> make_picture() {
  auto img = std::make_shared<Image>(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // x + y runs from 0 to 62, so t covers exactly 0 to 1 from the top left corner to the bottom
      // right.
      const float t = static_cast<float>(x + y) / 62.0f;
      Color c = blend(GOLD, BLUE_GRAY, t);
      // Integer division groups the pixels into 8 × 8 squares, and alternate squares are
      // lightened. The red diagonal is tested afterwards and so replaces both the gradient and the
      // squares; it is three pixels wide in a row, except at the corners.
      if ((x / 8 + y / 8) % 2 == 0) c = blend(c, PAPER, 0.35f);
      if (std::abs(x - y) < 2) c = RED;
      img->set_pixel(x, y, c);
    }
  }
  return img;
}

// A card-like render group: a styled button, an ornament, four labels and a cost badge.
class CardOrnament : public Control {
 public:
  explicit CardOrnament(Color accent) : accent_(accent) { set_mouse_filter(MouseFilter::ignore); }
  void draw(Canvas& c) override {
    const Vec2 s = get_size();
    // With y downwards, the sweep from pi to 2 pi goes over the top, so this is an arch standing
    // above the line at y = 40.
    c.draw_arc({s.x / 2, 34}, 16, kPi, 2 * kPi, 0, accent_.with_alpha(0.7f), 2.0f, true);
    c.draw_line({14, 40}, {s.x - 14, 40}, accent_.with_alpha(0.5f), 1.0f, true);
    c.draw_dashed_line({14, s.y - 36}, {s.x - 14, s.y - 36}, accent_.with_alpha(0.45f), 1.0f, 3.0f, true);
  }

 private:
  Color accent_;
};

// The index decides everything about a card: i % 3 its type and colours, i % 4 its cost, and i % 4
// == 0 makes it rare with a thicker border. Card 7 is thus of the second type, costs 3 and is
// common. i must be 0 to 11, since it also indexes the twelve names. The card is returned at its
// parent's origin for the caller to place.
Control* make_card(Builder& b, Node* parent, int i, bool hovered) {
  static const char* kTypes[] = {"攻击", "防御", "技能"};
  static const char* kNames[] = {"墨锋", "纸盾", "回笔", "朱砂", "拂尘", "留白",
                                 "点睛", "泼墨", "藏锋", "飞白", "顿笔", "收势"};
  const int type = i % 3;
  const Color accent = type == 0 ? RED : (type == 1 ? BLUE_GRAY : GOLD);
  // A hovered card turns its texts light on the dark hover fill, as the game's cards do.
  const Color text = hovered ? PAPER : Color::hex("#242321");
  const Color tint = hovered ? PAPER : accent;
  const Color fill =
      type == 0 ? Color::hex("#efd4cf") : (type == 1 ? Color::hex("#d4e3e9") : Color::hex("#eee0aa"));
  Button* card = b.add<Button>(parent, {0, 0, 120, 172});
  card->set_custom_minimum_size({120, 172});
  card->add_theme_style_override("normal", make_style(fill.with_alpha(0.99f), accent, i % 4 == 0 ? 3 : 2, 3));
  card->add_theme_style_override("hover", make_style(accent, accent, 3, 3));
  card->set_render_group(true);
  // The middle of the 120 × 172 card, so the caller's rotation and scale turn it in place and
  // don't swing it around a corner.
  card->set_pivot_offset({60, 86});
  card->make_child<CardOrnament>(tint)->set_rect({0, 0, 120, 172});
  // Holds the texts in its own coordinates and clips them to 102 × 96; the rarity line, from 84 to
  // 96, ends exactly at its lower edge. It ignores the mouse so that the pointer reaches the
  // card's button.
  Control* layer = b.add<Control>(card, {9, 44, 102, 96});
  layer->set_mouse_filter(MouseFilter::ignore);
  layer->set_clip_contents(true);
  b.label(layer, kTypes[type], {0, 0, 102, 13}, 9, tint)->set_vertical_alignment(VAlign::top);
  b.label(layer, kNames[i], {0, 13, 102, 17}, 11, text)->set_vertical_alignment(VAlign::top);
  const std::string effect =
      type == 0   ? "造成 [color=#a3342f]6[/color] 点伤害，给予 1 层[color=#a3342f]易伤[/color]。"
      : type == 1 ? "获得 5 点[color=#46545b]格挡[/color]。下回合抽 1 张牌。"
                  : "获得 1 层[color=#a77d22]力量[/color]；本回合技能牌费用 -1。";
  std::string shown = effect;
  if (hovered) {
    for (const char* c : {"#a3342f", "#46545b", "#a77d22"}) {
      // Colour tags override the label's default colour, so hover has to rewrite them in the text
      // itself. Old and new values are both seven characters long, which keeps the tags intact,
      // and the loop ends because the new value matches none of the searched ones.
      for (size_t at = shown.find(c); at != std::string::npos; at = shown.find(c))
        shown.replace(at, 7, "#f3f0e7");
    }
  }
  RichTextLabel* rt = b.add<RichTextLabel>(layer, {0, 31, 102, 51}, shown);
  rt->add_theme_font_size_override("font_size", 9);
  rt->add_theme_color_override("default_color", text);
  rt->set_autowrap_mode(Autowrap::arbitrary);
  rt->set_mouse_filter(MouseFilter::ignore);
  // Notes the text with its markup resolved, as the tags themselves are not shown.
  b.note(rt->get_parsed_text());
  b.label(layer, i % 4 == 0 ? "稀有" : "普通", {0, 84, 102, 12}, 8, tint.with_alpha(0.78f))
      ->set_vertical_alignment(VAlign::top);
  // The cost badge.
  Panel* badge = b.add<Panel>(card, {6, 6, 24, 24});
  // A radius of 12 on a box 24 units wide and high makes it a circle.
  StyleFlat round = make_style(PAPER, GOLD, 1.5f, 12);
  round.shadow_size = 0;
  round.content_margin = {0, 0, 0, 0};
  badge->add_theme_style_override("panel", round);
  badge->set_mouse_filter(MouseFilter::ignore);
  b.label(badge, std::to_string(i % 4), {0, 0, 24, 24}, 13, i == 5 ? RED : GOLD, HAlign::center);
  return card;
}

}  // namespace

// Fills the tree and returns pointers to nodes inside it, so the result is usable only while those
// nodes exist. The input steps at the end need the finished controls and must stay after them.
DemoPage build_demo_page(SceneTree& tree) {
  DemoPage out;
  Builder b(out);
  Node* root = tree.root();
  Control* page = root->make_child<Control>("DemoPage");
  page->set_rect({0, 0, 1280, 720});
  page->set_mouse_filter(MouseFilter::ignore);
  out.page = page;
  ColorRect* back = b.add<ColorRect>(page, {0, 0, 1280, 720}, PAPER);
  back->set_mouse_filter(MouseFilter::ignore);
  // Rules the background with faint lines from y = 96 to 704, 32 units apart. They are added
  // before the other controls and so lie behind them.
  for (int y = 96; y < 720; y += 32)
    b.add<ColorRect>(page, {20, static_cast<float>(y), 1240, 1}, INK.with_alpha(0.04f));

  b.label(page, "澄霁书阁 · 控件一览", {24, 14, 520, 44}, 28, INK);
  b.label(page, "每种控件的每种状态，以及所有绘制图元（1280×720 页面）", {24, 50, 640, 22}, 13, MUTED);
  b.add<ColorRect>(page, {34, 74, 1212, 1}, INK.with_alpha(0.45f));

  // --- Buttons in every state ---------------------------------------------------------------
  b.label(page, "按钮", {24, 80, 200, 22}, 14, MUTED);
  b.button(page, "常态 normal", {24, 104, 210, 34});
  b.button(page, "悬停 hover", {24, 144, 210, 34})->notify_hover(true);
  Button* pressed = b.button(page, "按下 pressed", {24, 184, 210, 34}, RED);
  // Toggle mode lets the button stay down with nobody holding it. The state is set without a
  // signal, as no press took place.
  pressed->set_toggle_mode(true);
  pressed->set_pressed_no_signal(true);
  Button* hover_pressed = b.button(page, "悬停按下 hover_pressed", {24, 224, 210, 34}, BLUE_GRAY);
  hover_pressed->set_toggle_mode(true);
  hover_pressed->set_pressed_no_signal(true);
  hover_pressed->notify_hover(true);
  // style_button sets no style for this combined state, so it is given here.
  hover_pressed->add_theme_style_override("hover_pressed",
                                          make_style(BLUE_GRAY.with_alpha(0.65f), INK, 3, 2));
  // Made through add() because button() creates only a plain Button; the styling and the note that
  // button() would have done follow by hand. The page's real focus goes to a line edit later.
  auto* focus_button = b.add<FocusedLook<Button>>(page, {24, 264, 210, 34}, "焦点 focus");
  style_button(focus_button, INK);
  b.note("焦点 focus");
  Button* disabled = b.button(page, "禁用 disabled", {24, 304, 210, 34});
  disabled->set_disabled(true);

  b.label(page, "开关", {24, 344, 200, 20}, 14, MUTED);
  const char* checks[] = {"音效 关", "音乐 开", "震动 悬停", "屏幕抖动 禁用"};
  for (int i = 0; i < 4; ++i) {
    CheckButton* c = b.add<CheckButton>(page, {24, 366 + 28.0f * static_cast<float>(i), 210, 26}, checks[i]);
    style_button(c, INK, 14);
    // These overrides must follow style_button, whose boxes they replace. The hover fill becomes
    // light here, so the hover font colour goes back to INK; the paper colour set before would
    // hardly show on it.
    c->add_theme_style_override("normal", StyleEmpty{});
    c->add_theme_style_override("hover", make_style(PAPER_DARK.with_alpha(0.6f), PAPER_DARK, 1, 2));
    c->add_theme_color_override("font_hover_color", INK);
    c->add_theme_color_override("font_pressed_color", INK);
    c->add_theme_style_override("pressed", StyleEmpty{});
    b.note(checks[i]);
    if (i == 1) c->set_pressed_no_signal(true);
    if (i == 2) c->notify_hover(true);
    if (i == 3) {
      c->set_pressed_no_signal(true);
      c->set_disabled(true);
    }
  }

  // --- Option lists, sliders, progress bars ---------------------------------------------------
  b.label(page, "下拉列表", {264, 80, 200, 22}, 14, MUTED);
  // Each list has five entries with the last one disabled and the first selected. The names are
  // noted again for each list made.
  auto make_option = [&](Rect2 r) {
    OptionButton* o = b.add<OptionButton>(page, r);
    style_button(o, BLUE_GRAY, 15);
    o->add_theme_color_override("font_color", INK);
    o->add_theme_style_override("normal", make_style(PAPER, BLUE_GRAY, 2, 2));
    for (const char* t : {"女巫", "牧师", "忍者", "商人", "剑客"}) {
      o->add_item(t);
      b.note(t);
    }
    o->set_item_disabled(4, true);
    o->select(0);
    return o;
  };
  make_option({264, 104, 74, 34});
  make_option({342, 104, 74, 34})->notify_hover(true);
  OptionButton* off = make_option({420, 104, 74, 34});
  off->set_disabled(true);
  OptionButton* open = make_option({264, 144, 230, 34});
  // The third entry is selected, while the popup opened at the end highlights the fourth, so the
  // two row looks can be told apart.
  open->select(2);

  b.label(page, "滑块 · 进度条", {264, 356, 220, 20}, 14, MUTED);
  for (int i = 0; i < 4; ++i) {
    // The third slider wears the focus frame, the second is hovered and the fourth disabled. Their
    // values are 20, 42, 64 and 86, so the handles don't line up.
    HSlider* s = i == 2
                     ? b.add<FocusedLook<HSlider>>(page, {264, 380 + 24.0f * static_cast<float>(i), 230, 20})
                     : b.add<HSlider>(page, {264, 380 + 24.0f * static_cast<float>(i), 230, 20});
    s->add_theme_color_override("font_color", INK);
    s->set_value(20 + 22 * i);
    if (i == 1) s->notify_hover(true);
    if (i == 3) s->set_disabled(true);
  }
  const double progress[] = {0, 35, 100};
  for (int i = 0; i < 3; ++i) {
    ProgressBar* p = b.add<ProgressBar>(page, {264, 480 + 14.0f * static_cast<float>(i), 230, 9});
    p->set_value(progress[i]);
    StyleFlat fill = make_style(i == 2 ? RED : GOLD, INK, 0, 2);
    fill.shadow_size = 0;
    fill.content_margin = {0, 0, 0, 0};
    p->add_theme_style_override("fill", fill);
  }

  // --- Labels and rich text -----------------------------------------------------------------------
  b.label(page, "文字", {514, 80, 200, 22}, 14, MUTED);
  // A faint box behind the sample labels makes their bounds visible, which shows where text is
  // aligned, wrapped or cut.
  StyleFlat tag = make_style(PAPER_DARK.with_alpha(0.5f), INK.with_alpha(0.2f), 1, 2);
  tag.shadow_size = 0;
  tag.content_margin = {6, 2, 6, 2};
  const std::pair<const char*, HAlign> aligned[] = {
      {"左对齐 left", HAlign::left}, {"居中 center", HAlign::center}, {"右对齐 right", HAlign::right}};
  for (int i = 0; i < 3; ++i) {
    Label* l = b.label(page, aligned[i].first, {514, 104 + 28.0f * static_cast<float>(i), 250, 24}, 15, INK,
                       aligned[i].second);
    l->add_theme_style_override("normal", tag);
  }
  const std::string long_text =
      "按词换行：墨迹 inkstone 与 calligraphy 交错，超长单词 incomprehensibilities 才会被断开。";
  Label* word = b.label(page, long_text, {514, 190, 250, 66}, 13, INK);
  word->add_theme_style_override("normal", tag);
  Label* any = b.label(page, "任意字符换行：墨迹 inkstone 与 calligraphy 交错，每一行都填满到边。",
                       {514, 262, 250, 48}, 13, BLUE_GRAY);
  // Replaces the word wrap that label() sets.
  any->set_autowrap_mode(Autowrap::arbitrary);
  any->add_theme_style_override("normal", tag);
  Label* clip =
      b.label(page, "不换行并裁切：这一行文字太长而被裁在框边（clip）", {514, 316, 250, 24}, 14, INK);
  clip->set_autowrap_mode(Autowrap::off);
  clip->add_theme_style_override("normal", tag);
  // The text has the colour of the page, so only its red outline makes it readable.
  Label* outline = b.label(page, "描边文字 Outline 12", {514, 346, 250, 32}, 20, PAPER, HAlign::center);
  outline->add_theme_constant_override("outline_size", 2);
  outline->add_theme_color_override("font_outline_color", RED);
  RichTextLabel* rich = b.add<RichTextLabel>(
      page, {514, 384, 250, 60},
      "富文本：造成 [color=#a3342f]12[/color] 点伤害，[color=#46545b]格挡 [color=#a77d22]+5[/color][/color]；"
      "未闭合 [color=#ff0000]标签 与 [b]未知[/b] 原样显示 & <符号>。");
  rich->add_theme_font_size_override("font_size", 13);
  rich->add_theme_color_override("default_color", INK);
  rich->set_autowrap_mode(Autowrap::word);
  b.note(rich->get_parsed_text());

  // --- Line edits -----------------------------------------------------------------------------------
  b.label(page, "输入框", {784, 80, 200, 22}, 14, MUTED);
  // Notes the placeholder only; a caller that sets a text notes it separately. The focus style is
  // a bare gold frame, leaving the normal box visible under it.
  auto make_edit = [&](Rect2 r, const char* placeholder, bool secret) {
    LineEdit* e = b.add<LineEdit>(page, r);
    e->add_theme_font_size_override("font_size", 16);
    e->add_theme_style_override("normal", make_style(PAPER, MUTED, 2, 2));
    StyleFlat gold = make_style(Color(0, 0, 0, 0), GOLD, 2, 2);
    gold.draw_center = false;
    gold.shadow_size = 0;
    e->add_theme_style_override("focus", gold);
    e->set_placeholder(placeholder);
    e->set_secret(secret);
    e->set_clear_button_enabled(true);
    b.note(placeholder);
    return e;
  };
  make_edit({784, 104, 230, 34}, "房间号", false);
  make_edit({784, 144, 230, 34}, "房间号", false)->set_text("864213 · 澄霁");
  b.note("864213 · 澄霁");
  // The text is not noted because a secret field does not show its characters.
  make_edit({784, 184, 230, 34}, "密码", true)->set_text("ink2026");
  LineEdit* typing = make_edit({784, 224, 230, 34}, "聊天", false);
  typing->set_text("你好，");

  // --- Images, panels, scroll, grid ---------------------------------------------------------------
  const auto picture = make_picture();
  TextureRect* tex = b.add<TextureRect>(page, {784, 266, 110, 70});
  tex->set_texture(picture);
  Panel* panel = b.add<Panel>(page, {904, 266, 110, 70});
  panel->add_theme_style_override("panel", make_style(PAPER.with_alpha(0.93f), INK, 2, 2));
  b.label(panel, "面板", {0, 0, 110, 70}, 15, INK, HAlign::center);
  ScrollContainer* scroll = b.add<ScrollContainer>(page, {784, 344, 230, 116});
  scroll->set_bar_margin(6);
  GridContainer* grid = scroll->make_child<GridContainer>();
  // Fifteen cells in three columns make five rows: 5 × 34 plus 4 gaps of 6 is 194 units, more than
  // the container's 116, so there is something to scroll. The width, 3 × 64 + 2 × 6 = 204, fits
  // within 230.
  grid->set_columns(3);
  grid->add_theme_constant_override("h_separation", 6);
  grid->add_theme_constant_override("v_separation", 6);
  for (int i = 0; i < 15; ++i) {
    Panel* cell = grid->make_child<Panel>();
    cell->set_custom_minimum_size({64, 34});
    cell->add_theme_style_override(
        "panel", make_style(blend(PAPER, i % 2 ? GOLD : BLUE_GRAY, 0.25f), INK.with_alpha(0.4f), 1, 2));
    cell->set_mouse_filter(MouseFilter::ignore);
    const std::string t = "格 " + std::to_string(i + 1);
    b.label(cell, t, {0, 0, 64, 34}, 13, INK, HAlign::center);
  }

  // --- Primitives ---------------------------------------------------------------------------------
  b.label(page, "图元", {1034, 80, 200, 22}, 14, MUTED);
  b.add<PrimitiveSampler>(page, {1034, 104, 226, 356}, picture);

  // --- Boxes ----------------------------------------------------------------------------------------
  VBoxContainer* vbox = b.add<VBoxContainer>(page, {1040, 478, 220, 0});
  vbox->add_theme_constant_override("separation", 6);
  // Children of the boxes are made without add() because the containers place them, so their texts
  // are noted by hand.
  b.note("横排与竖排");
  Label* vt = vbox->make_child<Label>("横排与竖排");
  vt->add_theme_font_size_override("font_size", 14);
  vt->add_theme_color_override("font_color", MUTED);
  for (int row = 0; row < 3; ++row) {
    HBoxContainer* h = vbox->make_child<HBoxContainer>();
    h->add_theme_constant_override("separation", 8);
    for (int k = 0; k < 3; ++k) {
      // row * 3 + k runs from 0 to 8, giving nine even steps from RED to BLUE_GRAY across the
      // three rows.
      ColorRect* sw = h->make_child<ColorRect>(blend(RED, BLUE_GRAY, static_cast<float>(row * 3 + k) / 8));
      sw->set_custom_minimum_size({24 + 14.0f * static_cast<float>(k), 22});
    }
    const std::string t = "第 " + std::to_string(row + 1) + " 行";
    Label* l = h->make_child<Label>(t);
    l->add_theme_font_size_override("font_size", 13);
    b.note(t);
  }

  // --- Twelve cards: rotated, scaled, faded render groups -------------------------------------------
  for (int i = 0; i < 12; ++i) {
    Control* card = make_card(b, page, i, i == 7);
    // t goes from 0 to 1 along the hand and shapes a fan: the angle runs from -0.32 to 0.32
    // radians, and the squared term lowers the outer cards to y = 540 while the middle ones stay
    // near 522.
    const float t = static_cast<float>(i) / 11.0f;
    card->set_position({40 + 78.0f * static_cast<float>(i), 522 + 18 * std::pow(2 * t - 1, 2.0f)});
    card->set_rotation(-0.32f + 0.64f * t);
    card->set_scale(Vec2(1, 1) * (0.78f + 0.08f * static_cast<float>(i % 3)));
    card->set_modulate(Color(1, 1, 1, 1.0f - 0.06f * static_cast<float>(i % 6)));
    // Cards are 78 units apart but at least 93 wide after scaling, so they overlap; the rising
    // index puts each one above its left neighbour.
    card->set_z_index(10 + i);
    // Goes with the hovered flag given to make_card for the same index: that made the texts light,
    // and this brings the dark fill they need.
    if (i == 7) card->as<Button>()->notify_hover(true);
  }

  // --- A canvas layer above the page: a seal stamp -------------------------------------------------
  CanvasLayer* layer = root->make_child<CanvasLayer>("DemoStampLayer", 5);
  class Seal : public Control {
   public:
    void draw(Canvas& c) override {
      c.draw_ring({40, 40}, 34, RED.with_alpha(0.8f), 4);
      c.draw_ring({40, 40}, 27, RED.with_alpha(0.55f), 1.5f);
      c.draw_rect({{24, 24}, {32, 32}}, RED.with_alpha(0.7f));
    }
  };
  Seal* seal = layer->make_child<Seal>();
  seal->set_rect({1130, 4, 80, 80});
  seal->set_rotation(0.2f);
  // The pivot is the centre of both rings, so the tilt leaves the stamp where it is.
  seal->set_pivot_offset({40, 40});
  seal->set_mouse_filter(MouseFilter::ignore);
  // A child of the seal, so it tilts with it; its rect is the same as that of the filled square.
  Label* seal_text = b.label(seal, "印", {24, 24, 32, 32}, 22, PAPER, HAlign::center);
  seal_text->set_mouse_filter(MouseFilter::ignore);

  // --- The tooltip's target -------------------------------------------------------------------------
  Button* deck = b.button(page, "牌组", {1040, 16, 70, 44}, BLUE_GRAY);
  deck->set_tooltip_text("查看当前牌组\n共 12 张牌");
  // Noted here although it stays unseen until hover_demo_tooltip is called.
  b.note("查看当前牌组\n共 12 张牌");
  out.tooltip_target = deck;
  install_tooltip_panel(&tree);

  // --- Input: the real focus and an open popup -------------------------------------------------------
  typing->grab_focus();
  if (Input* in = Input::of(&tree)) {
    in->dispatch(InputEvent::make_composition("nihao", 5, 0));
  }
  open->show_popup();
  if (PopupList* popup = open->get_popup()) popup->set_highlighted(3);
  return out;
}

// Sends a single pointer motion to the middle of the target, taken through its global transform;
// for the button at (1040, 16) sized 70 × 44 that is (1075, 38). It does nothing when the tree has
// no Input or the page no target, and it advances no frames itself.
void hover_demo_tooltip(SceneTree& tree, const DemoPage& page) {
  Input* in = Input::of(&tree);
  if (!in || !page.tooltip_target) return;
  const Vec2 at = page.tooltip_target->get_global_transform().xform(page.tooltip_target->get_size() * 0.5f);
  in->dispatch(InputEvent::make_mouse_motion(at));
}

}  // namespace qv::test
