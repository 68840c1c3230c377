// The page lookups and the input feeding that the harnesses and the script driver share.
#include "shell/ui_probe.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(UiProbe, ClicksAndTypingGoThroughTheInputChain) {
  ProbePage p;
  p.driver.step();
  ui_probe::click(p.driver.tree(), p.second_go);
  // A click lands where the control is on the page: the one drawn there takes it.
  EXPECT_EQ(p.pressed, std::vector<Button*>{p.second_go});
  ui_probe::click(p.driver.tree(), p.disabled_go);
  EXPECT_EQ(p.pressed.size(), 1u);

  // Replacing empties the field first, CJK text and all, through the field's own editing keys.
  LineEdit* field = p.fields[1];
  field->set_text("旧密码ab");
  std::vector<std::string> changes;
  field->text_changed.connect([&](const std::string& t) { changes.push_back(t); });
  ui_probe::replace_text(p.driver.tree(), field, "新墨2048");
  EXPECT_TRUE(field->has_focus());
  EXPECT_EQ(field->get_text(), "新墨2048");
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), "新墨2048");
  // Typed text goes to the focused field only.
  ui_probe::type_text(p.driver.tree(), "!");
  EXPECT_EQ(field->get_text(), "新墨2048!");
  EXPECT_EQ(p.fields[0]->get_text(), "");
}

}  // namespace
}  // namespace qv
