// First-visit tours: the step table, when a tour opens, the dims around the focus, the panel's
// texts and buttons, and completion through the settings writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "shell/startup.h"
#include "shell/tutorial.h"
#include "support/shell_harness.h"

namespace qv {
namespace {

// Opens tours in a headless started game and follows them from maybe_show_tutorial, through the
// steps, to completion. Progress lives in game.shell as the current context, the step index and
// the map of completed contexts, while the overlay is reached through screen_refs. The fixture's
// save hook keeps a copy of the completed map at each save, which shows both when a tour was saved
// and how often. Each step builds a new overlay and the old one lasts until the next frame, so the
// button lookup steps a frame first. The array's order matches the step counts in the first test.
constexpr const char* kContexts[] = {
    "game_hub", "character_select", "difficulty_select", "buff_select", "talent_tree", "map", "first_combat"};

// The save hook is installed before the game starts, so a save during start-up would be recorded
// as well. It captures `this`, so a Tour has to stay where it was built and must not be copied or
// moved.
struct Tour {
  Tour() {
    h.game.hooks.save_settings = [this](Game& g) {
      saved.push_back(g.shell.tutorial_completed);
      return true;
    };
    h.start();
    h.driver.step();
  }
  Control* overlay() { return h.game.screen_refs.tutorial_overlay.get(); }
  // Returns the dims in the order they were added, which the rect checks rely on. Both type and
  // name are tested, because the overlay has other children. A tour must be open, as overlay() is
  // dereferenced.
  std::vector<ColorRect*> dims() {
    std::vector<ColorRect*> out;
    for (Node* n : overlay()->get_children())
      if (auto* d = n->as<ColorRect>(); d && d->get_name() == "TutorialDim") out.push_back(d);
    return out;
  }
  // Steps a frame first, so the overlay of the previous step is gone.
  Button* button(std::string_view text) {
    h.driver.step();
    // Null both when the text is absent and when the control carrying it is not a button.
    return h.find_text(text) ? h.find_text(text)->as<Button>() : nullptr;
  }

  test::ShellHarness h{false};
  std::vector<Value> saved;
};

TEST(Tutorial, StepTableHoldsSevenContextsOfTwentyOneSteps) {
  // In step with kContexts: 4 + 3 + 2 + 2 + 3 + 3 + 4 = 21.
  const size_t counts[] = {4, 3, 2, 2, 3, 3, 4};
  size_t total = 0;
  for (size_t i = 0; i < std::size(kContexts); ++i) {
    EXPECT_EQ(tutorial_steps(kContexts[i]).size(), counts[i]) << kContexts[i];
    total += tutorial_steps(kContexts[i]).size();
  }
  EXPECT_EQ(total, 21u);
  // An unknown context yields an empty list, not an error; "combat" is not short for
  // "first_combat".
  EXPECT_TRUE(tutorial_steps("combat").empty());
  EXPECT_TRUE(tutorial_steps("").empty());
  const TutorialStep& s = tutorial_steps("first_combat")[3];
  EXPECT_EQ(s.title, "结束回合");
  EXPECT_EQ(s.focus, Rect2(1070, 610, 180, 82));
  EXPECT_EQ(s.panel, Rect2(360, 420, 560, 158));
  // every context the settings store has steps, and no other
  Game fresh;
  // Equal sizes, together with each of the seven distinct names being present, prove that the two
  // sets are the same.
  EXPECT_EQ(fresh.shell.tutorial_completed.size(), std::size(kContexts));
  for (const char* c : kContexts) EXPECT_TRUE(fresh.shell.tutorial_completed.contains(c)) << c;
}

TEST(Tutorial, OpensOnlyForAnUncompletedContextWithStepsAndNoOpenTour) {
  struct Row {
    const char* name;
    const char* context;
    bool completed;
    bool already_open;
    bool opens;
  };
  const Row rows[] = {
      {"fresh context", "map", false, false, true},
      {"completed in the settings", "map", true, false, false},
      {"context without steps", "combat", false, false, false},
      {"another tour open", "map", false, true, false},
  };
  for (const Row& r : rows) {
    Tour t;
    Game& g = t.h.game;
    if (r.completed) g.shell.tutorial_completed[r.context] = true;
    // Opens the hub's tour first, so the call under test finds one already on screen.
    if (r.already_open) maybe_show_tutorial(g, "game_hub");
    // Null or the hub's overlay. In the refusing rows the same pointer must still be there
    // afterwards, so an open tour is neither replaced nor closed.
    Control* before = t.overlay();
    maybe_show_tutorial(g, r.context);
    if (r.opens) {
      ASSERT_NE(t.overlay(), nullptr) << r.name;
      EXPECT_EQ(g.shell.tutorial_context, r.context) << r.name;
      EXPECT_EQ(g.shell.tutorial_step_index, 0) << r.name;
    } else {
      EXPECT_EQ(t.overlay(), before) << r.name;
      EXPECT_EQ(g.shell.tutorial_context, r.already_open ? "game_hub" : "") << r.name;
    }
    // Opening a tour writes nothing; a save belongs to completion alone.
    EXPECT_TRUE(t.saved.empty()) << r.name;
  }
}

TEST(Tutorial, OverlayDimsAroundTheFocusAndCatchesThePointerEverywhere) {
  Tour t;
  Game& g = t.h.game;
  // a button under the framed area of the hub's first step
  int clicked = 0;
  // Added before the tour opens, so the overlay ends up above it.
  auto* under = g.nodes.root.get()->make_child<Button>("under");
  // Spans 500..700 x 450..550, well inside the focus of 390..890 x 390..680, where no dim lies.
  // Only the overlay itself can stop the click.
  under->set_rect(Rect2(500, 450, 200, 100));
  under->pressed.connect(under, "t", [&clicked] { ++clicked; });
  maybe_show_tutorial(g, "game_hub");
  Control* overlay = t.overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->get_z_index(), TUTORIAL_OVERLAY_DRAW_ORDER);
  EXPECT_EQ(overlay->get_mouse_filter(), MouseFilter::stop);
  const std::vector<ColorRect*> dims = t.dims();
  ASSERT_EQ(dims.size(), 4u);
  // focus (390, 390, 500, 290): above, below, left, right
  EXPECT_EQ(dims[0]->get_rect(), Rect2(0, 0, 1280, 390));
  // The focus ends at 390 + 290 = 680, which leaves 40 of the page's 720. The side dims are only
  // as tall as the focus, so no two dims overlap.
  EXPECT_EQ(dims[1]->get_rect(), Rect2(0, 680, 1280, 40));
  EXPECT_EQ(dims[2]->get_rect(), Rect2(0, 390, 390, 290));
  EXPECT_EQ(dims[3]->get_rect(), Rect2(890, 390, 390, 290));
  for (ColorRect* d : dims) EXPECT_EQ(d->get_mouse_filter(), MouseFilter::stop);
  t.h.click(under);
  EXPECT_EQ(clicked, 0) << "the framed area is covered too";
}

TEST(Tutorial, FocusAtThePageEdgeAddsThreeDims) {
  Tour t;
  // The function needs just a parent to add to, so no tour has to be open.
  Control* parent = t.h.root()->make_child<Control>("TutorialOverlay");
  add_tutorial_focus_dims(Rect2(0, 100, 400, 200), *parent);  // no room on the left
  std::vector<Rect2> rects;
  for (Node* n : parent->get_children()) rects.push_back(n->as<Control>()->get_rect());
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0], Rect2(0, 0, 1280, 100));
  // 100 + 200 = 300 is where the focus ends, and 720 - 300 = 420 remains below it.
  EXPECT_EQ(rects[1], Rect2(0, 300, 1280, 420));
  // This is the right-hand dim, 1280 - 400 = 880 wide. The left one would have had no width and is
  // left out, so right follows below.
  EXPECT_EQ(rects[2], Rect2(400, 100, 880, 200));
}

TEST(Tutorial, PanelShowsCounterTitleBodyAndTheNextButtonText) {
  Tour t;
  Game& g = t.h.game;
  maybe_show_tutorial(g, "game_hub");
  advance_tutorial(g);
  // Drops the first step's overlay, so the lookups below see only the second step.
  t.h.driver.step();
  ASSERT_NE(t.h.find_text("新手引导 2 / 4"), nullptr);
  auto* counter = t.h.find_text("新手引导 2 / 4")->as<Label>();
  // panel (540, 178, 540, 158): labels 500 wide, 20 in
  EXPECT_EQ(counter->get_rect(), Rect2(20, 10, 500, 22));
  // 540 + 20 and 178 + 10: the label's rect is relative to the panel.
  EXPECT_EQ(counter->get_global_transform().xform(Vec2(0, 0)), Vec2(560, 188));
  ASSERT_NE(t.h.find_text("查阅图书馆"), nullptr);
  EXPECT_EQ(t.h.find_text("查阅图书馆")->get_rect(), Rect2(20, 31, 500, 32));
  ASSERT_NE(t.button("跳过引导"), nullptr);
  // Unlike the labels, the buttons are placed in page coordinates: 830 would lie outside a panel
  // 540 wide. This one ends at 946, 8 short of the next button at 954.
  EXPECT_EQ(t.button("跳过引导")->get_rect(), Rect2(830, 288, 116, 40));
  ASSERT_NE(t.button("下一步"), nullptr);
  EXPECT_EQ(t.button("下一步")->get_rect(), Rect2(954, 288, 108, 40));

  struct Row {
    const char* context;
    const char* last_text;
  };
  for (const Row& r : {Row{"first_combat", "开始战斗"}, Row{"map", "完成"}, Row{"buff_select", "完成"}}) {
    Tour u;
    // Jumps straight to the last step by setting the state that rendering reads, for example index
    // 2 of the map's 3 steps.
    u.h.game.shell.tutorial_context = r.context;
    u.h.game.shell.tutorial_step_index = static_cast<int64_t>(tutorial_steps(r.context).size()) - 1;
    render_tutorial_step(u.h.game);
    EXPECT_NE(u.button(r.last_text), nullptr) << r.context;
    EXPECT_EQ(u.button("下一步"), nullptr) << r.context;
  }
}

TEST(Tutorial, SkippingOrFinishingMarksTheContextAndSavesIt) {
  struct Row {
    const char* name;
    int advances;  // presses of the next button before skipping (-1: finish instead)
  };
  // This context has two steps, so finishing takes one press of the next button and one of the
  // final button.
  for (const Row& r : {Row{"skip at step 1", 0}, Row{"skip at step 2", 1}, Row{"finish", -1}}) {
    Tour t;
    Game& g = t.h.game;
    maybe_show_tutorial(g, "difficulty_select");
    if (r.advances < 0) {
      t.h.click(t.button("下一步"));
      t.h.click(t.button("完成"));
    } else {
      for (int i = 0; i < r.advances; ++i) t.h.click(t.button("下一步"));
      t.h.click(t.button("跳过引导"));
    }
    // One completion makes exactly one save; the copy is indexed right below, so the test stops
    // here if there is none.
    ASSERT_EQ(t.saved.size(), 1u) << r.name;
    // The copy was taken inside the hook, so the context must be marked before the settings are
    // written.
    EXPECT_TRUE(get_bool(t.saved[0], "difficulty_select")) << r.name;
    EXPECT_FALSE(get_bool(t.saved[0], "map")) << r.name;
    EXPECT_EQ(t.overlay(), nullptr) << r.name;
    EXPECT_EQ(g.shell.tutorial_context, "") << r.name;
    EXPECT_EQ(g.shell.tutorial_step_index, 0) << r.name;
    maybe_show_tutorial(g, "difficulty_select");
    EXPECT_EQ(t.overlay(), nullptr) << r.name << ": never shown again";
  }
}

TEST(Tutorial, StepPastTheEndCompletesAndAnEmptyContextDoesNothing) {
  Tour t;
  Game& g = t.h.game;
  g.shell.tutorial_context = "map";
  // The map tour has 3 steps, with 2 as the last index. Rendering past it completes the tour and
  // shows nothing.
  g.shell.tutorial_step_index = 7;
  render_tutorial_step(g);
  EXPECT_TRUE(get_bool(g.shell.tutorial_completed, "map"));
  EXPECT_EQ(t.overlay(), nullptr);
  complete_tutorial(g, "");
  // Still the single save made by the map tour; the empty context added none.
  EXPECT_EQ(t.saved.size(), 1u);
}

TEST(Tutorial, ATeardownMidTourRestartsItAtStepOneNextVisit) {
  Tour t;
  Game& g = t.h.game;
  maybe_show_tutorial(g, "talent_tree");
  advance_tutorial(g);
  EXPECT_EQ(g.shell.tutorial_step_index, 1);
  Control* old = t.overlay();
  // what a teardown does: free the overlay and forget it, unmarked
  old->queue_free();
  // With the reference gone the game sees no open tour, although the context and step index 1 are
  // still in the shell state.
  g.screen_refs = ScreenRefs{};
  maybe_show_tutorial(g, "talent_tree");  // same frame: the old one is only queued
  EXPECT_EQ(g.shell.tutorial_step_index, 0);
  // Found in the same frame, beside the queued overlay that still reads 2 / 3.
  EXPECT_NE(t.h.find_text("新手引导 1 / 3"), nullptr);
  EXPECT_FALSE(get_bool(g.shell.tutorial_completed, "talent_tree"));
  EXPECT_TRUE(t.saved.empty());
}

}  // namespace
}  // namespace qv
