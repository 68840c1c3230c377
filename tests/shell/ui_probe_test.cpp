// The page lookups and the input feeding that the harnesses and the script driver share.
#include "shell/ui_probe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/line_edit.h"
#include "support/headless_driver.h"

namespace qv {
namespace {

using ui_probe::Reach;

// A page with what a player cannot see or press beside what they can: a hidden panel, a page on its
// way out, a disabled copy, two fields with one placeholder.
struct ProbePage {
  ProbePage() {
    page = driver.root()->make_child<Control>("page");
    page->set_rect(Rect2(0, 0, 1280, 720));
    hidden = page->make_child<Control>("hidden");
    hidden->set_visible(false);
    hidden_go = make_button(hidden, "出发", 0);
    leaving = page->make_child<Control>("leaving");
    leaving_go = make_button(leaving, "出发", 60);
    leaving->queue_free();
    disabled_go = make_button(page, "出发", 120);
    disabled_go->set_disabled(true);
    go = make_button(page, "出发", 180);
    second_go = make_button(page, "出发", 240);
    title = page->make_child<Label>("出发之前");
    title->set_rect(Rect2(600, 0, 200, 40));
    for (int i = 0; i < 2; ++i) {
      fields[i] = page->make_child<LineEdit>();
      fields[i]->set_rect(Rect2(300, 300 + 60 * static_cast<float>(i), 300, 44));
      fields[i]->set_placeholder("密码");
    }
    go->set_meta("probe_go", true);
    hidden_go->set_meta("probe_hidden", true);
  }
  Button* make_button(Control* parent, const char* text, float y) {
    auto* b = parent->make_child<Button>(text);
    b->set_rect(Rect2(20, y, 200, 50));
    b->pressed.connect([this, b] { pressed.push_back(b); });
    return b;
  }

  test::HeadlessDriver driver;
  Control* page;
  Control* hidden;
  Control* leaving;
  Button* hidden_go;
  Button* leaving_go;
  Button* disabled_go;
  Button* go;
  Button* second_go;
  Label* title;
  LineEdit* fields[2];
  std::vector<Button*> pressed;
};

TEST(UiProbe, ShownLookupsSkipWhatAPlayerCannotSeeOrPress) {
  ProbePage p;
  Node* root = p.driver.root();
  // Every control, for tests that inspect a page; only the shown ones, for a player's view.
  EXPECT_EQ(ui_probe::find_text(root, "出发"), p.hidden_go);
  EXPECT_EQ(ui_probe::find_text(root, "出发", Reach::shown), p.disabled_go);
  EXPECT_EQ(ui_probe::find_text(root, "之前", Reach::shown), p.title);
  EXPECT_EQ(ui_probe::find_tag(root, "probe_hidden"), p.hidden_go);
  EXPECT_EQ(ui_probe::find_tag(root, "probe_hidden", Reach::shown), nullptr);
  EXPECT_EQ(ui_probe::find_tag(root, "probe_go", Reach::shown), p.go);
  // Buttons by exact text: shown and enabled, counted in tree order; the label does not count.
  EXPECT_EQ(ui_probe::find_button(root, "出发"), p.go);
  EXPECT_EQ(ui_probe::find_button(root, "出发", 1), p.second_go);
  EXPECT_EQ(ui_probe::find_button(root, "出发", 2), nullptr);
  EXPECT_EQ(ui_probe::find_button(root, "出发之前"), nullptr);
  EXPECT_EQ(ui_probe::find_button(root, "出发", -1), nullptr);
  EXPECT_EQ(ui_probe::find_field(root, "密码", 1), p.fields[1]);
  p.fields[0]->set_editable(false);
  EXPECT_EQ(ui_probe::find_field(root, "密码"), p.fields[1]);
  EXPECT_EQ(ui_probe::find_field(nullptr, "密码"), nullptr);
}

TEST(UiProbe, LiveLookupsKeepHiddenControlsButNotAPageOnItsWayOut) {
  ProbePage p;
  Node* root = p.driver.root();
  auto go_buttons = [](Control* c) { return c->as<Button>() && c->as<Button>()->get_text() == "出发"; };
  const std::vector<Control*> every = {p.hidden_go, p.leaving_go, p.disabled_go, p.go, p.second_go};
  EXPECT_EQ(ui_probe::find_controls(root, go_buttons), every);
  EXPECT_EQ(ui_probe::find_controls(root, go_buttons, Reach::live),
            (std::vector<Control*>{p.hidden_go, p.disabled_go, p.go, p.second_go}));
  EXPECT_EQ(ui_probe::find_controls(root, go_buttons, Reach::shown),
            (std::vector<Control*>{p.disabled_go, p.go, p.second_go}));
  EXPECT_EQ(ui_probe::find_controls(nullptr, go_buttons), std::vector<Control*>{});
  // Exact text: the label's whole text, not a part of it.
  EXPECT_EQ(ui_probe::find_exact_text(root, "出发之前", Reach::shown), p.title);
  EXPECT_EQ(ui_probe::find_exact_text(root, "之前"), nullptr);
  EXPECT_EQ(ui_probe::find_exact_text(root, "出发", Reach::live), p.hidden_go);
}

// A press point is where the control itself takes the press: not under a control on top, and
// through a child only when that child passes the press on.
TEST(UiProbe, APressPointIsWhereThePressReachesTheControl) {
  ProbePage p;
  SceneTree& tree = p.driver.tree();
  // The left half of "go" (20..220 x 180..230) lies under a panel that takes the pointer.
  auto* cover = p.page->make_child<Control>("cover");
  cover->set_rect(Rect2(0, 170, 140, 70));
  p.driver.step();
  const std::optional<Vec2> at = ui_probe::press_point(tree, p.go);
  ASSERT_TRUE(at.has_value());
  EXPECT_GE(at->x, 140) << "right of the cover";
  ui_probe::click(tree, p.go);
  EXPECT_EQ(p.pressed, std::vector<Button*>{p.go});

  // "second_go" (20..220 x 240..290) is covered all round a badge at 170..200 x 250..280.
  auto* badge = p.second_go->make_child<Control>("badge");
  badge->set_rect(Rect2(150, 10, 30, 30));
  for (const Rect2& r :
       {Rect2(0, 235, 170, 60), Rect2(200, 235, 40, 60), Rect2(170, 235, 30, 15), Rect2(170, 280, 30, 15)})
    p.page->make_child<Control>("around")->set_rect(r);
  p.driver.step();
  EXPECT_FALSE(ui_probe::press_point(tree, p.second_go).has_value()) << "the badge keeps the press";
  badge->set_mouse_filter(MouseFilter::pass);
  const std::optional<Vec2> through = ui_probe::press_point(tree, p.second_go);
  ASSERT_TRUE(through.has_value());
  EXPECT_TRUE(Rect2(170, 250, 30, 30).has_point(*through)) << through->x << ", " << through->y;
  ui_probe::click(tree, p.second_go);
  EXPECT_EQ(p.pressed, (std::vector<Button*>{p.go, p.second_go}));

  EXPECT_FALSE(ui_probe::press_point(tree, p.hidden_go).has_value());
  EXPECT_FALSE(ui_probe::press_point(tree, nullptr).has_value());
}

}  // namespace
}  // namespace qv
