// The map page keeps its board of node buttons through the node pages and only sets the nodes'
// states again when it comes back. Whatever it shows and lets the player reach must be what a page
// built from scratch for the same run shows: after finished nodes, a save and continue, a change of
// controller, and a rewritten map.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "profile/profile_services.h"
#include "render/ink_canvas.h"
#include "run/finish_node.h"
#include "run/map_selection_marker.h"
#include "run/rest_page.h"
#include "shell/screens.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

// One node button as the player meets it, with its icon before, under and after the pointer.
struct NodeLook {
  Rect2 rect;
  std::string type, tooltip, accent;
  bool disabled = false, visited = false, available = false, boss = false;
  FocusMode focus = FocusMode::none;
  std::string icon, icon_hovered, icon_after;
  int controls_inside = 0;
  bool operator==(const NodeLook&) const = default;
};

std::ostream& operator<<(std::ostream& os, const NodeLook& n) {
  return os << n.type << " at " << n.rect.position.x << "," << n.rect.position.y
            << (n.disabled ? " disabled" : "") << (n.visited ? " visited" : "")
            << (n.available ? " available" : "") << " icon " << n.icon << " / " << n.icon_hovered << " / "
            << n.icon_after << " focus " << static_cast<int>(n.focus) << " inside " << n.controls_inside;
}

struct PageLook {
  std::vector<NodeLook> nodes;
  int route_row = 0, route_col = 0;
  Value route_path;
  int route_pictures = 0, markers = 0;
  bool operator==(const PageLook&) const = default;
};

PageLook look_of(RunFixture& f) {
  PageLook page;
  for (MapDiamondButton* b : f.all<MapDiamondButton>()) {
    NodeLook n;
    n.rect = b->get_rect();
    n.type = b->get_meta_string("map_node_type");
    n.tooltip = b->get_tooltip_text();
    n.accent = b->accent.to_hex();
    n.disabled = b->is_disabled();
    n.visited = b->visited;
    n.available = b->available;
    n.boss = b->boss;
    n.focus = b->get_focus_mode();
    InkCanvas* icon = nullptr;
    for (Node* child : b->get_children()) {
      if (auto* c = dynamic_cast<Control*>(child)) {
        ++n.controls_inside;
        if (!icon) icon = dynamic_cast<InkCanvas*>(c);
      }
    }
    if (icon) {
      n.icon = icon->variant();
      b->notify_hover(true);
      n.icon_hovered = icon->variant();
      b->notify_hover(false);
      n.icon_after = icon->variant();
    }
    page.nodes.push_back(n);
  }
  for (InkCanvas* c : f.all<InkCanvas>()) {
    if (c->kind() != "map") continue;
    ++page.route_pictures;
    page.route_row = c->active_row();
    page.route_col = c->active_col();
    page.route_path = c->reached();
  }
  page.markers = static_cast<int>(f.all<MapSelectionMarker>().size());
  return page;
}

// The same run on a second game, its page built from nothing: the board of its last page is taken
// off by a teardown and dropped before the build.
PageLook fresh_look_of(RunFixture& fresh, const Game& played) {
  clear_screen(fresh.game);
  take_kept_control(fresh.game, MAP_BOARD_KEY);
  fresh.game.run = played.run;
  fresh.game.shell.controller_connected = played.shell.controller_connected;
  render_map(fresh.game);
  fresh.step();
  return look_of(fresh);
}

MapDiamondButton* first_available(RunFixture& f) {
  for (MapDiamondButton* b : f.all<MapDiamondButton>())
    if (!b->is_disabled()) return b;
  return nullptr;
}

void expect_same_page(const PageLook& kept, const PageLook& fresh, const std::string& when) {
  ASSERT_EQ(kept.nodes.size(), fresh.nodes.size()) << when;
  for (size_t i = 0; i < kept.nodes.size(); ++i)
    EXPECT_EQ(kept.nodes[i], fresh.nodes[i]) << when << ", node " << i;
  EXPECT_EQ(kept.route_row, fresh.route_row) << when;
  EXPECT_EQ(kept.route_col, fresh.route_col) << when;
  EXPECT_EQ(kept.route_path, fresh.route_path) << when;
  EXPECT_EQ(kept.route_pictures, 1) << when;
  EXPECT_EQ(kept.markers, 0) << when;
}

struct SaveFolder {
  SaveFolder()
      : dir(std::filesystem::temp_directory_path() / ("quorvale_map_rebuild_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
  }
  ~SaveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::filesystem::path dir;
};

TEST(MapPageRebuild, AKeptBoardShowsWhatAFreshPageShows) {
  SaveFolder folder;
  RunFixture fresh;
  RunFixture f;
  install_profile(f.game);
  f.game.save_paths.run = (folder.dir / "run.cfg").string();
  begin_test_run(f.game, "witch");
  // Rest sites all the way up the first rows, so each node's page is left by finishing it.
  for (int64_t row = 0; row < 8; ++row)
    for (Value& n : f.game.run.tower_map[static_cast<size_t>(row)]) n["type"] = "rest";
  render_map(f.game);
  f.step();
  expect_same_page(look_of(f), fresh_look_of(fresh, f.game), "the first page");
  const uint64_t board_button = f.node_button(0, 0)->instance_id();

  // Each step: a real click on the first open node, its page, then back to the map.
  for (int step = 0; step < 5; ++step) {
    const std::string when = "after node " + std::to_string(step + 1);
    f.game.shell.controller_connected = step % 2 == 1;
    MapDiamondButton* open = first_available(f);
    ASSERT_TRUE(open) << when;
    f.click(open);
    ASSERT_EQ(f.game.shell.current_screen, ScreenId::rest) << when;
    finish_node(f.game);
    f.step();
    ASSERT_EQ(f.game.shell.current_screen, ScreenId::map) << when;
    EXPECT_EQ(f.game.run.current_row, step + 1) << when;
    // The board came back: the same buttons, not new ones.
    EXPECT_EQ(f.node_button(0, 0)->instance_id(), board_button) << when;
    expect_same_page(look_of(f), fresh_look_of(fresh, f.game), when);
  }

  // A save and a continue in between.
  ASSERT_TRUE(f.game.hooks.save_run_game(f.game));
  render_map(f.game);
  f.step();
  continue_saved_game(f.game);
  f.step();
  ASSERT_EQ(f.game.shell.current_screen, ScreenId::map);
  expect_same_page(look_of(f), fresh_look_of(fresh, f.game), "after a save and continue");
  MapDiamondButton* open = first_available(f);
  ASSERT_TRUE(open);
  f.click(open);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::rest);
  EXPECT_EQ(f.game.run.current_row, 6);

  // A map rewritten while away (as the old compass does) is built again with its new types.
  for (Value& n : f.game.run.tower_map[6]) n["type"] = "shop";
  finish_node(f.game);
  f.step();
  EXPECT_NE(f.node_button(0, 0)->instance_id(), board_button);
  const PageLook rewritten = look_of(f);
  expect_same_page(rewritten, fresh_look_of(fresh, f.game), "after the map was rewritten");
  EXPECT_EQ(f.node_button(6, 0)->get_meta_string("map_node_type"), "shop");
}

// Markers a vote leaves on the board, and a press still held when the page went, never come back
// with it.
TEST(MapPageRebuild, WhatWasLeftOnTheBoardGoesWithThePage) {
  RunFixture fresh;
  RunFixture f;
  begin_test_run(f.game, "witch");
  for (Value& n : f.game.run.tower_map[0]) n["type"] = "rest";
  render_map(f.game);
  f.step();
  MapDiamondButton* node = f.node_button(0, 0);
  ASSERT_FALSE(node->is_disabled());
  node->add_child(std::make_unique<MapSelectionMarker>());
  Input* input = Input::of(&f.driver.tree());
  input->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, f.centre_of(node)));
  ASSERT_TRUE(node->is_pressing());
  // The page goes while the button is held (another member's choice in co-op), and comes back.
  render_rest(f.game);
  f.step();
  render_map(f.game);
  f.step();
  EXPECT_EQ(f.node_button(0, 0), node);
  EXPECT_FALSE(node->is_pressing());
  EXPECT_TRUE(f.all<MapSelectionMarker>().empty());
  expect_same_page(look_of(f), fresh_look_of(fresh, f.game), "after the page went");
  // Nothing of the page that went (its marker's animation) keeps the tree busy.
  for (int i = 0; i < 3; ++i) f.step();
  EXPECT_TRUE(f.driver.tree().is_idle());
  f.click(node);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::rest);
}

}  // namespace
}  // namespace qv
