// A plain Label or Button floors its size at the next read after its minimum changed, not at the
// change. Whatever is read must be what flooring at once gives: the same twin kinds below Label and
// Button (which never wait) go through the same changes and must show the same sizes throughout.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/button.h"
#include "platform/controls/container.h"
#include "platform/controls/label.h"
#include "support/headless_driver.h"

namespace qv {
namespace {

// Kinds below Label and Button: they floor their size at once, as every control used to.
class EagerLabel : public Label {};
class EagerButton : public Button {};

StyleFlat margins(float m) {
  StyleFlat s;
  s.content_margin = {m, m, m, m};
  return s;
}

struct Change {
  const char* what;
  std::function<void(Control&)> apply;
};

// Every kind of change that moves a label's or a button's minimum, and a few that only look like it.
std::vector<Change> changes() {
  auto text = [](Control& c, std::string t) {
    if (auto* l = c.as<Label>()) l->set_text(std::move(t));
    if (auto* b = c.as<Button>()) b->set_text(std::move(t));
  };
  auto clip = [](Control& c, bool on) {
    if (auto* l = c.as<Label>()) l->set_clip_text(on);
    if (auto* b = c.as<Button>()) b->set_clip_text(on);
  };
  return {
      {"rect smaller than the text", [](Control& c) { c.set_rect(Rect2(Vec2(3, 4), Vec2(10, 6))); }},
      {"longer text", [=](Control& c) { text(c, "墨迹未干的一行长长的字 inkwell"); }},
      {"bigger font", [](Control& c) { c.add_theme_font_size_override("font_size", 30); }},
      {"margins",
       [](Control& c) {
         c.add_theme_style_override("normal", margins(9));
         c.add_theme_style_override("panel", margins(20));
       }},
      {"outline", [](Control& c) { c.add_theme_constant_override("outline_size", 3); }},
      {"clip on", [=](Control& c) { clip(c, true); }},
      {"size asked again", [](Control& c) { c.set_size(Vec2(40, 12)); }},
      {"wrap by word",
       [](Control& c) {
         if (auto* l = c.as<Label>()) l->set_autowrap_mode(Autowrap::word);
       }},
      {"clip off", [=](Control& c) { clip(c, false); }},
      {"custom minimum", [](Control& c) { c.set_custom_minimum_size(Vec2(300, 80)); }},
      {"custom minimum gone", [](Control& c) { c.set_custom_minimum_size(Vec2(0, 0)); }},
      {"two lines", [=](Control& c) { text(c, "第一行\n第二行"); }},
      {"font back to default", [](Control& c) { c.remove_theme_font_size_override("font_size"); }},
      {"margins gone", [](Control& c) { c.remove_theme_style_override("normal"); }},
      {"short text", [=](Control& c) { text(c, "墨"); }},
      {"empty text", [=](Control& c) { text(c, ""); }},
      {"big rect", [](Control& c) { c.set_size(Vec2(500, 200)); }},
      {"size not a number", [](Control& c) { c.set_size(Vec2(NAN, 3)); }},
      {"colour only", [](Control& c) { c.add_theme_color_override("font_color", Color(1, 0, 0)); }},
  };
}

// Applies the changes to `lazy` and `eager` side by side; after each one (and, when `read_every`
// is false, only at the end) compares what a reader sees.
void expect_same_sizes(Control& lazy, Control& eager, bool read_every, std::vector<std::string>* wrong) {
  uint64_t lazy_draw = lazy.draw_version(), eager_draw = eager.draw_version();
  uint64_t lazy_layout = lazy.layout_version(), eager_layout = eager.layout_version();
  auto compare = [&](const std::string& after) {
    if (lazy.get_size() != eager.get_size() || lazy.get_rect() != eager.get_rect() ||
        lazy.local_rect() != eager.local_rect() || lazy.get_global_rect() != eager.get_global_rect() ||
        lazy.has_point(eager.get_size() - Vec2(0.5f, 0.5f)) !=
            eager.has_point(eager.get_size() - Vec2(0.5f, 0.5f)))
      wrong->push_back(std::string(lazy.kind_name()) + " size after " + after);
    // A renderer only asks whether the versions moved: they must move together.
    const bool lazy_redraw = lazy.draw_version() != lazy_draw,
               eager_redraw = eager.draw_version() != eager_draw;
    const bool lazy_moved = lazy.layout_version() != lazy_layout;
    const bool eager_moved = eager.layout_version() != eager_layout;
    if (lazy_redraw != eager_redraw || lazy_moved != eager_moved)
      wrong->push_back(std::string(lazy.kind_name()) + " versions after " + after);
    lazy_draw = lazy.draw_version(), eager_draw = eager.draw_version();
    lazy_layout = lazy.layout_version(), eager_layout = eager.layout_version();
  };
  std::string all;
  for (const Change& change : changes()) {
    change.apply(lazy);
    change.apply(eager);
    all += std::string(all.empty() ? "" : ", ") + change.what;
    if (read_every) compare(change.what);
  }
  if (!read_every) compare(all);
}

TEST(ControlMinimumSize, WaitingKindsShowWhatFlooringAtOnceGives) {
  std::vector<std::string> wrong;
  for (bool read_every : {true, false}) {
    // Both made the same way: a text given to the constructor floors nothing until the first change.
    Label label;
    label.set_text("墨");
    EagerLabel eager_label;
    eager_label.set_text("墨");
    expect_same_sizes(label, eager_label, read_every, &wrong);
    Button button;
    button.set_text("墨");
    EagerButton eager_button;
    eager_button.set_text("墨");
    expect_same_sizes(button, eager_button, read_every, &wrong);
  }
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

TEST(ControlMinimumSize, ListenersHearOfAGrowthAtOnce) {
  // With `resized` connected a label floors at once, so its listener runs inside the change; one
  // connected while a size waits hears of the change against the size last floored.
  Label label("墨");
  label.set_size(Vec2(4, 4));
  std::vector<Vec2> heard;
  label.resized.connect([&] { heard.push_back(label.get_size()); });
  label.add_theme_font_size_override("font_size", 40);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_GT(heard[0].y, 40);
  label.add_theme_font_size_override("font_size", 50);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_GT(heard[1].y, heard[0].y);
  label.add_theme_color_override("font_color", Color(1, 0, 0));
  label.set_size(Vec2(4, 4));
  EXPECT_EQ(heard.size(), 2u);
  // A container lays out again once its child's minimum moved.
  test::HeadlessDriver d;
  auto* box = d.root()->make_child<Container>();
  auto* child = box->make_child<Label>("墨");
  flush_container_layouts();
  EXPECT_EQ(flush_container_layouts(), 0);
  child->set_text("墨迹未干");
  EXPECT_EQ(flush_container_layouts(), 1);
}

}  // namespace
}  // namespace qv
