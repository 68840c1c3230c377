// The run's pages between fights, rendered headless to render_out/run/ for looking at: the map at
// the start, in mid chapter with its red and gold lines, a 95-floor tower, the reward page in its
// three forms, the deck page, a long relic strip and the vote's badges and marker.

#include <gtest/gtest.h>

#include "combat/combat_outcome.h"
#include "platform/image.h"
#include "run/deck_page.h"
#include "run/map_selection_marker.h"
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

}  // namespace
}  // namespace qv
