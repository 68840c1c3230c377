/*
 * Drives clear_screen on a started game and checks what it calls, what it frees and what it keeps.
 * The fixture replaces the shell hooks with recorders, so the order of the teardown steps can be
 * compared as a list of strings. Nodes are first queued for deletion and leave the tree when a
 * frame is pumped, so the tests look at both moments or skip queued nodes. Every test runs with
 * and without a display, because the drifting ink layer depends on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/panel.h"
#include "platform/scene_tree.h"
#include "shell/screens.h"
#include "support/shell_harness.h"

namespace qv {
namespace {

struct Teardown : ::testing::TestWithParam<bool> {
  test::ShellHarness h{GetParam()};
  void SetUp() override {
    h.start();
    ShellHooks& k = h.game.hooks;
    // Builds a hook that only logs its name. It keeps the bare pointer, which is fine for string
    // literals because they live as long as the program.
    auto rec = [this](const char* step) { return [this, step](Game&) { h.steps.push_back(step); }; };
    // Empties the log after start, so the list holds only steps of the teardown under test.
    h.steps.clear();
    k.close_controller_bindings = rec("bindings");
    k.prepare_page_transition = [this](Game& g) {
      // The capture must see the old page whole: nothing freed yet, no background added.
      size_t live = 0;
      // The bool adds 0 or 1, so this counts the children not yet queued for deletion. The count
      // goes into the step's text and is compared with the number taken before the call.
      for (Node* c : h.root()->get_children()) live += !c->is_queued_for_deletion();
      h.steps.push_back("turn " + std::to_string(live));
      g.shell.rendered_screen = g.shell.current_screen;
    };
    k.sync_background_music_for_screen = rec("music");
    k.stop_opening_comic = rec("comic");
    k.restore_active_drag_card = rec("drag");
    k.chat_input_text = [this](Game&) -> std::optional<std::string> {
      h.steps.push_back("chat");
      return std::string("未发送");
    };
  }
  // The root owns the new node; the returned pointer is good only until the node is freed.
  Node* add(const char* name) { return h.root()->add_child(std::make_unique<Control>(name)); }
};

TEST_P(Teardown, FreesThePageKeepsThePersistentChildrenAndForgetsEveryReference) {
  Game& g = h.game;
  Node* tagged = add("Queue");
  // The tag alone keeps this child. Turn survives because page_transition_layer refers to it,
  // while OldPage and Pause have neither protection.
  tagged->set_meta("persistent_multiplayer_ui", true);
  Node* page = add("OldPage");
  auto* turn = add("Turn")->as<Control>();
  auto* pause = add("Pause")->as<Control>();
  g.nodes.page_transition_layer = turn;
  g.screen_refs.pause_overlay = pause;
  g.screen_refs.passive_icon = page->as<Control>();
  h.driver.tree().set_paused(true);
  g.shell.pause_view = "settings";
  g.screens.upgrade_pending_index = 3;
  g.screens.combat_layout_reuse_allowed = true;
  // Kept only to compare addresses later: the layout node must be the same one, not a replacement.
  const Node* layout = g.nodes.game_canvas_layout.get();
  const size_t before = h.root()->get_children().size();

  g.shell.current_screen = ScreenId::map;
  clear_screen(g);

  const std::vector<std::string> order = {
      "bindings", "turn " + std::to_string(before), "music", "comic", "drag", "chat"};
  EXPECT_EQ(h.steps, order);
  EXPECT_EQ(g.shell.rendered_screen, ScreenId::map);
  EXPECT_EQ(g.screens.multiplayer_chat_draft, "未发送");
  EXPECT_FALSE(g.screens.combat_layout_reuse_allowed);
  EXPECT_EQ(g.screens.upgrade_pending_index, -1);
  // The icon node is still alive in the tree at this point, so the null shows that the reference
  // itself was cleared.
  EXPECT_EQ(g.screen_refs.passive_icon.get(), nullptr);
  EXPECT_EQ(g.screen_refs.pause_overlay.get(), nullptr);
  EXPECT_EQ(g.nodes.page_transition_layer.get(), turn);
  EXPECT_FALSE(h.driver.tree().is_paused()) << "the pause goes with its overlay";
  EXPECT_EQ(g.shell.pause_view, "");
  // Forgotten at once, gone at the end of the frame.
  EXPECT_TRUE(page->is_queued_for_deletion());

  // One frame carries out the queued deletions. The page pointer must not be used after this, so
  // the checks below go by name.
  h.driver.pump(1);
  std::vector<std::string> names;
  Node* background = nullptr;
  bool drift = false;
  for (Node* c : h.root()->get_children()) {
    names.push_back(c->get_name());
    // Takes the first tagged child, in tree order.
    if (!background && c->get_meta_bool("viewport_background")) background = c;
    drift = drift || c->get_meta_bool("ink_drift_layer");
  }
  EXPECT_EQ(g.nodes.game_canvas_layout.get(), layout);
  EXPECT_NE(std::find(names.begin(), names.end(), "Queue"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Turn"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "OldPage"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "Pause"), names.end());
  EXPECT_EQ(g.nodes.studio_splash.get(), nullptr) << "the first teardown frees the splash";
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->get_name(), "background");
  EXPECT_EQ(drift, GetParam()) << "drift layer only with a display";
}

TEST_P(Teardown, TheHubGetsABackgroundButNoDrift) {
  h.game.shell.current_screen = ScreenId::game_hub;
  clear_screen(h.game);
  bool background = false, drift = false;
  for (Node* c : h.root()->get_children()) {
    // No frame is pumped here, so children of the old page are still listed; counting them could
    // report a background or drift layer that is on its way out.
    if (c->is_queued_for_deletion()) continue;
    background = background || c->get_meta_bool("viewport_background");
    drift = drift || c->get_meta_bool("ink_drift_layer");
  }
  EXPECT_TRUE(background);
  EXPECT_FALSE(drift);
}

// Bool() yields false and true, so each test runs once without a display and once with it.
INSTANTIATE_TEST_SUITE_P(Display, Teardown, ::testing::Bool());

}  // namespace
}  // namespace qv
