// The engine's cost of building and freeing a page of controls, headless: what every node page of a
// run pays before any drawing. A page here is 40 buttons and 120 labels styled as the widget kit
// styles them (font size, colours, looks, rect), 20 panels, and a tree-wide added-node listener that
// asks each control what it is, as the game's does. One iteration builds the page under the tree's
// root and frees it at the end of a frame. Reported per control (items/s) and as controls per page.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/range.h"
#include "platform/controls/scroll_container.h"
#include "platform/scene_tree.h"
#include "platform/text.h"

namespace {

using namespace qv;

const Color kInk = Color::hex("#1d1d1b");
const Color kPaper = Color::hex("#f3f0e7");
const Color kRed = Color::hex("#a3342f");

// Pages show the same few texts again and again.
const std::array<const char*, 8> kTexts = {
    "继续", "离开", "休息 · 回复 18 生命", "升级一张牌", "第 12 层 · 精英", "墨币 74", "返回地图", "锻造"};

StyleFlat look(const Color& fill, const Color& border) {
  StyleFlat s;
  s.bg_color = fill;
  s.border_color = border;
  s.set_border_width_all(2);
  s.set_corner_radius_all(2);
  s.content_margin = {12, 8, 12, 8};
  return s;
}

void add_kit_button(Control* page, int i) {
  auto b = std::make_unique<Button>(kTexts[i % kTexts.size()]);
  b->add_theme_font_size_override("font_size", 18);
  b->set_clip_text(true);
  for (const char* name : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
                           "font_focus_color", "font_disabled_color"})
    b->add_theme_color_override(name, kInk);
  for (const char* name : {"normal", "hover", "pressed", "hover_pressed", "focus", "disabled"})
    b->add_theme_style_override(name, look(kPaper, kRed));
  b->pressed.connect(b.get(), "bench_pressed", [] {});
  b->set_rect(Rect2(Vec2(40.0f + (i % 4) * 300, 60.0f + (i / 4) * 60), Vec2(260, 44)));
  page->add_child(std::move(b));
}

void add_kit_label(Control* page, int i) {
  auto l = std::make_unique<Label>(kTexts[(i * 3) % kTexts.size()]);
  l->set_autowrap_mode(Autowrap::word);
  l->set_clip_text(true);
  l->add_theme_font_size_override("font_size", 14 + i % 3);
  l->add_theme_color_override("font_color", kInk);
  l->set_horizontal_alignment(HAlign::center);
  l->set_vertical_alignment(VAlign::center);
  l->set_rect(Rect2(Vec2(20.0f + (i % 8) * 150, 20.0f + (i / 8) * 30), Vec2(140, 28)));
  page->add_child(std::move(l));
}

void BM_BuildAndFreeKitPage(benchmark::State& state) {
  warm_up_text();
  SceneTree tree;
  tree.node_added.connect([](Node* n) {
    if (!n->is_control()) return;
    if (!n->as<BaseButton>()) {
      if (auto* scroll = n->as<ScrollContainer>()) scroll->set_follow_focus(false);
    }
    benchmark::DoNotOptimize(n->as<HSlider>());
  });
  int controls = 0;
  for (auto _ : state) {
    auto* page = tree.root()->make_child<Control>("page");
    page->set_rect(Rect2(Vec2(0, 0), Vec2(1280, 720)));
    for (int i = 0; i < 20; ++i) {
      auto* panel = page->make_child<Panel>();
      panel->add_theme_style_override("panel", look(kPaper, kInk));
      panel->set_rect(Rect2(Vec2(10.0f * i, 10.0f * i), Vec2(300, 200)));
    }
    for (int i = 0; i < 40; ++i) add_kit_button(page, i);
    for (int i = 0; i < 120; ++i) add_kit_label(page, i);
    controls = page->get_child_count() + 1;
    page->queue_free();
    tree.step_frame(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * controls);
  state.counters["controls_per_page"] = controls;
}
BENCHMARK(BM_BuildAndFreeKitPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
