// The run's pages between fights, rendered headless to render_out/run/ for looking at: the map at
// the start, in mid chapter with its red and gold lines, a 95-floor tower, the reward page in its
// three forms, the deck page, a long relic strip, the vote's badges and marker, and a sheet of the
// node diamond's looks.

#include <gtest/gtest.h>

#include "combat/combat_outcome.h"
#include "platform/controls/panel.h"
#include "platform/image.h"
#include "render/ink_canvas.h"
#include "run/deck_page.h"
#include "run/finish_node.h"
#include "run/map_selection_marker.h"
#include "shell/screens.h"
#include "shell/widget_kit.h"
#include "support/fake_lobby.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

// Walks the route by columns, as the vote's commit would, and redraws the map.
void walk(RunFixture& f, const std::vector<int64_t>& cols) {
  for (int64_t col : cols) {
    f.game.run.path_taken.push_back(col);
    f.game.run.current_col = col;
    f.game.run.current_row += 1;
  }
  render_map(f.game);
  f.step();
  f.step();
}

// A page that drew something: more than one colour in the picture.
bool has_detail(const Image& img) {
  const Color first = img.get_pixel(0, 0);
  for (int y = 0; y < img.height(); y += 7) {
    for (int x = 0; x < img.width(); x += 7) {
      if (img.get_pixel(x, y) != first) return true;
    }
  }
  return false;
}

TEST(RunPagesRender, MapPages) {
  {
    RunFixture f;
    begin_test_run(f.game, "witch");
    f.step();
    f.step();
    EXPECT_TRUE(has_detail(f.png("map_start")));
  }
  {
    RunFixture f;
    f.game.profile.ink_drops = 37;
    begin_test_run(f.game, "priest", "", 0);
    f.game.run.relics = {"lucky_coin", "red_seal", "medicine_gourd"};
    f.game.run.last_reward_ink_drops = 2;
    walk(f, {0, 1, 1, 2, 2, 3, 3, 4, 5, 5});
    EXPECT_TRUE(has_detail(f.png("map_mid_chapter")));
  }
  {
    RunFixture f;
    begin_test_run(f.game, "swordsman", "", 15);
    f.game.run.current_row = 80;
    std::vector<int64_t> path(80, 0);
    f.game.run.path_taken = path;
    f.game.run.current_col = 0;
    render_map(f.game);
    f.step();
    f.step();
    EXPECT_TRUE(has_detail(f.png("map_95_floors_chapter_4")));
  }
  {
    // The longest subtitle: a starting buff and a route.
    RunFixture f;
    const std::string buff = GameData::character_buff_ids("merchant")[0];
    begin_test_run(f.game, "merchant", buff, 3);
    f.step();
    f.step();
    EXPECT_TRUE(has_detail(f.png("map_buff_and_route")));
  }
}

// The map page comes back from a node page on the board it kept: the picture is the one a page
// built from nothing for the same run draws.
TEST(RunPagesRender, AKeptBoardDrawsAsAFreshPage) {
  RunFixture fresh;
  RunFixture f;
  begin_test_run(f.game, "witch");
  for (int64_t row = 0; row < 4; ++row)
    for (Value& n : f.game.run.tower_map[static_cast<size_t>(row)]) n["type"] = "rest";
  render_map(f.game);
  for (int step = 0; step < 3; ++step) {
    MapDiamondButton* open = nullptr;
    for (MapDiamondButton* b : f.all<MapDiamondButton>())
      if (!open && !b->is_disabled()) open = b;
    ASSERT_TRUE(open);
    f.click(open);
    ASSERT_EQ(f.game.shell.current_screen, ScreenId::rest);
    finish_node(f.game);
  }
  f.step();
  f.step();
  const Image kept = f.png("map_kept_board");
  fresh.game.run = f.game.run;
  render_map(fresh.game);
  fresh.step();
  fresh.step();
  const Image built = fresh.png("map_fresh_board");
  const test::ImageComparison same = test::compare_images(kept, built, "map_kept_board");
  EXPECT_TRUE(same.pass) << same.message;
}

TEST(RunPagesRender, RewardPages) {
  struct Case {
    const char* name;
    std::string context;
    bool escaped;
    bool trial;
  };
  for (const Case& c :
       {Case{"reward_normal", "combat", false, false}, Case{"reward_elite", "elite", false, true},
        Case{"reward_escape", "elite", true, false}}) {
    RunFixture f;
    begin_test_run(f.game, "ninja");
    f.game.run.talent_reward_rerolls_remaining = 1;
    f.game.run.event_elite_bonus_reward = c.trial;
    f.game.combat.combat_context = c.context;
    combat_victory(f.game, c.escaped);
    f.step();
    EXPECT_TRUE(has_detail(f.png(c.name)));
  }
}

TEST(RunPagesRender, DeckPageAndLongRelicStrip) {
  RunFixture f;
  begin_test_run(f.game, "witch");
  show_deck(f.game);
  f.step();
  EXPECT_TRUE(has_detail(f.png("deck_page")));
  int i = 0;
  for (const auto& [id, row] : GameData::RELICS()) {
    if (i++ == 20) break;
    f.game.run.relics.push_back(id);
  }
  render_map(f.game);
  f.step();
  f.step();
  EXPECT_TRUE(has_detail(f.png("relic_strip_20")));
}

TEST(RunPagesRender, VoteBadgesAndMarker) {
  RunFixture f;
  begin_test_run(f.game, "witch");
  f.step();
  MapVoteController* vote = map_vote(f.game);
  ASSERT_TRUE(vote);
  // The single-player marker at half progress, and a confirmed one mid-pulse.
  vote->votes[0] = Value{{"col", 0}};
  vote->refresh_visuals();
  auto markers = f.all<MapSelectionMarker>();
  ASSERT_EQ(markers.size(), 1u);
  markers[0]->progress = 0.5f;
  markers[0]->queue_redraw();
  f.png("vote_marker_half");
  markers[0]->progress = 1.0f;
  markers[0]->confirmed = true;
  markers[0]->pulse = 0.4f;
  markers[0]->queue_redraw();
  f.png("vote_marker_pulse");
}

// Three members of a lobby: two voted the same node, the third another, and the host's decision is
// on its way: every page shows the three badges below their nodes and the confirmed marker.
TEST(RunPagesRender, VoteBadgesOfThreeMembers) {
  test::FakeLobby lobby(3, /*animations=*/true);
  lobby.begin_run("witch");
  lobby.place(3, 2, {0, 1, 2});
  const int64_t cols[] = {2, 2, 3};
  for (size_t i = 0; i < 3; ++i) {
    lobby[i].click(lobby[i].node_button(3, cols[i]));
    lobby.settle();
  }
  lobby.pump_seconds(0.3);  // the badges have landed; the host's commit still waits
  test::RunFixture& watcher = lobby[1];
  ASSERT_EQ(watcher.game.shell.current_screen, ScreenId::map);
  int badges = 0;
  for (Panel* p : watcher.all<Panel>()) badges += p->has_meta("map_vote_badge") ? 1 : 0;
  EXPECT_EQ(badges, 3);
  EXPECT_TRUE(has_detail(watcher.png("vote_badges_three")));
}

// The diamond's four looks (visited, available, available under the pointer or focus, boss, and
// closed) in each accent, with the icon each look carries.
TEST(RunPagesRender, DiamondContactSheet) {
  RunFixture f;
  begin_test_run(f.game, "witch");
  clear_screen(f.game);
  Control* root = f.root();
  add_panel(f.game, Rect2(0, 0, 1280, 720), Palette::PAPER, Palette::PAPER, 0);
  struct Look {
    const char* name;
    bool visited, available, hovered, boss;
    std::string state;
  };
  const Look looks[] = {
      {"visited", true, false, false, false, "visited"},
      {"available", false, true, false, false, "available"},
      {"hovered", false, true, true, false, "available_hover"},
      {"boss", false, false, false, true, "available_hover"},
      {"closed", false, false, false, false, "available_hover"},
  };
  struct Accent {
    const char* type;
    Color color;
  };
  const Accent accents[] = {{"combat", Palette::INK},
                            {"elite", Palette::RED},
                            {"shop", Palette::GOLD},
                            {"rest", Palette::INK},
                            {"event", Palette::INK}};
  for (size_t a = 0; a < std::size(accents); ++a) {
    add_label(f.game, accents[a].type, Rect2(Vec2(220 + 190 * float(a), 40), Vec2(150, 30)), 18, Palette::INK,
              HAlign::center);
  }
  for (size_t l = 0; l < std::size(looks); ++l) {
    const Look& look = looks[l];
    add_label(f.game, look.name, Rect2(Vec2(40, 110 + 125 * float(l)), Vec2(140, 30)), 18, Palette::INK,
              HAlign::left);
    for (size_t a = 0; a < std::size(accents); ++a) {
      auto button = std::make_unique<MapDiamondButton>();
      button->accent = accents[a].color;
      button->visited = look.visited;
      button->available = look.available;
      button->boss = look.boss;
      button->set_rect(Rect2(Vec2(264 + 190 * float(a), 90 + 125 * float(l)), Vec2(62, 62)));
      button->set_scale(Vec2(1.4f, 1.4f));
      MapDiamondButton* made = root->add_child(std::move(button));
      auto icon = std::make_unique<InkCanvas>();
      icon->setup("map_node", std::string(look.boss ? "boss" : accents[a].type) + "|" + look.state);
      icon->set_rect(Rect2(14, 14, 34, 34));
      made->add_child(std::move(icon));
      if (look.hovered) {
        made->notify_hover(true);  // as the pointer's entry does
        EXPECT_TRUE(made->is_hovered_look());
      }
    }
  }
  f.step();
  EXPECT_TRUE(has_detail(f.png("diamond_contact_sheet")));
}

}  // namespace
}  // namespace qv
