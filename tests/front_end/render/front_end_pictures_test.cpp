// The front end's pages and the opening comic's pictures, rendered headless to
// render_out/front_end/ and looked at; the comic's shapes are also checked on the draw list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "front_end/front_end_fixture.h"
#include "front_end/opening_comic.h"
#include "front_end/opening_comic_canvas.h"
#include "front_end/render/page_shots.h"
#include "front_end/run_intro.h"
#include "front_end/town_hub.h"
#include "platform/canvas.h"
#include "platform/draw_list.h"
#include "platform/image.h"
#include "platform/render.h"
#include "platform/text.h"
#include "support/image_compare.h"
#include "support/picture_checks.h"

namespace qv {
namespace {

using test::FrontEndGame;

using test::expect_known_glyphs;
using test::shot;
constexpr Vec2i kPage = test::kFrontEndPage;

// Gives the name relative to the render output folder, as render_png takes it, and creates the
// subfolder on the way.
std::string out(const std::string& name) {
  return test::front_end_out(name);
}

TEST(FrontEndPictures, MenuHubAndTowerOverlays) {
  {
    FrontEndGame f(true);
    f.driver.pump_seconds(1.0);
    const Image menu = shot(f, "main_menu");
    EXPECT_FALSE(test::is_blank(menu));
  }
  for (bool coop : {false, true}) {
    FrontEndGame f(true);
    // Set before show(), so the hub is built with the flag already in place.
    f.game.distribution.MULTIPLAYER_ENABLED = coop;
    f.show(ScreenId::game_hub);
    f.driver.pump_seconds(1.0);
    shot(f, coop ? "hub_with_guild" : "hub");
    if (!coop) {
      Button* tower = f.find_tag("hub_building", "tower");
      // A hover is made by sending a pointer motion to the button's centre; the step after it lets
      // the frame appear before the picture is taken.
      f.input()->dispatch(InputEvent::make_mouse_motion(tower->get_global_rect().center()));
      f.driver.step();
      const Image hovered = shot(f, "hub_hover_tower");
      // the frame's accent border along the hit rectangle's top edge
      const Rect2 hit = tower->get_global_rect();
      // Samples one pixel below the top edge, halfway across, where only the thin frame is
      // expected. A red value under one half tells its blue-grey from a lighter, warmer ground.
      const Color edge = hovered.get_pixel(int(hit.center().x), int(hit.position.y + 1));
      EXPECT_LT(edge.r, 0.5f) << "the blue-grey frame shows";
    }
  }
  for (bool save : {false, true}) {
    FrontEndGame f(true);
    // The save has to exist before the hub and the tower choice are shown, since the two pictures
    // differ only by it.
    if (save) f.write_run_save();
    f.show(ScreenId::game_hub);
    f.driver.pump_seconds(1.0);
    show_tower_choice(f.game);
    shot(f, save ? "tower_choice_with_save" : "tower_choice");
    // Opened straight after the choice, without closing it, so the picture shows the state a
    // player reaches from there.
    show_new_game_confirmation(f.game);
    shot(f, save ? "new_game_confirm_with_save" : "new_game_confirm");
  }
}

TEST(FrontEndPictures, ComicPagesWithCaptions) {
  FrontEndGame f(true);
  f.driver.pump_seconds(1.0);
  play_opening_comic(f.game);
  f.driver.pump_seconds(1.2);  // past the turn and the fade-in
  for (int page = 0; page < OPENING_COMIC_PAGE_COUNT; ++page) {
    ASSERT_EQ(f.game.screens.opening_comic_page, page);
    if (page == 3) {
      // This click may bring up the skip button but must not turn the page: only the right key
      // below does, and the next round's ASSERT expects page 4.
      f.click_at(Vec2(400, 300));
      f.driver.step();
    }
    shot(f, "comic_page_" + std::to_string(page) + (page == 3 ? "_skip_button" : ""));
    // On the last page the same key ends the comic, which is why the hub is expected after the
    // loop.
    f.key(key::right);
    f.driver.pump_seconds(1.2);
  }
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::game_hub);
}

TEST(FrontEndPictures, RunIntroMoments) {
  // The second argument is the frame length in seconds and must equal the 0.01 added to `t` below,
  // or the pictures would be taken at the wrong moments.
  FrontEndGame f(true, 0.01);
  f.game.run.selected_character = "witch";
  f.game.run.selected_difficulty = 2;
  play_run_intro(f.game);
  double t = 0;
  for (double when : {0.3, 1.4, 2.4, 2.8, 3.2}) {
    // The tolerance absorbs rounding in the running sum. Without it, `t` could sit a hair under
    // 0.3 after 30 steps and a 31st would run. `t` carries over, so the moments must be in rising
    // order.
    while (t < when - 1e-9) {
      f.driver.step();
      t += 0.01;
    }
    char name[32];
    std::snprintf(name, sizeof name, "run_intro_%.1f", when);
    ASSERT_EQ(f.game.shell.current_screen, ScreenId::run_intro) << when;
    // Does the work of shot() without its extra step, which `t` would not count.
    expect_known_glyphs(f, name);
    test::render_png(f.root(), kPage, out(name));
  }
}

// One page's picture at a size and pulse, drawn through the renderer.
Image comic_picture(int page, double pulse, Vec2 size = Vec2(1240, 520), bool cached = true) {
  OpeningComicCanvas canvas;
  canvas.setup(page);
  canvas.set_size(size);
  canvas.set_pulse(pulse);
  // The switch between reusing cached pictures of the still shapes and redrawing everything, which
  // the cache comparison below relies on.
  canvas.set_caching(cached);
  return render_to_image(&canvas, Vec2i{int(size.x), int(size.y)}, Transform2D());
}

// Records the draw commands without rasterising them. Caching is off so that every shape stands in
// this one list, where tests can search for it, and not in a sub-picture.
DrawList comic_commands(int page, double pulse, Vec2 size = Vec2(1240, 520)) {
  OpeningComicCanvas canvas;
  canvas.setup(page);
  canvas.set_size(size);
  canvas.set_pulse(pulse);
  canvas.set_caching(false);
  DrawList list;
  Canvas c(list);
  canvas.draw(c);
  return list;
}

TEST(ComicPictures, StillPagesStayStillAndMovingPagesMove) {
  std::vector<Image> images;
  std::vector<test::SheetCell> cells;
  images.reserve(14);
  for (int page = 0; page < 7; ++page) {
    images.push_back(comic_picture(page, 0.0));
    images.push_back(comic_picture(page, 1.3));
    const Image& a = images[images.size() - 2];
    const Image& b = images.back();
    // Checks both directions: a page declared still must give identical pixels at both pulses, and
    // a page declared moving must differ.
    EXPECT_EQ(!test::same_pixels(a, b), OpeningComicCanvas::page_moves(page)) << page;
    EXPECT_FALSE(test::is_blank(a));
  }
  // The cells keep pointers into `images`, so they are made only after the vector has stopped
  // growing. Index 5, for example, is page 2 at pulse 1.3.
  for (size_t i = 0; i < images.size(); ++i)
    cells.push_back({"page " + std::to_string(i / 2) + (i % 2 ? " pulse 1.3" : " pulse 0"), &images[i]});
  EXPECT_FALSE(test::contact_sheet("front_end", "comic_pictures", cells, 2, 0.5f, true).empty());
}

TEST(ComicPictures, CachedStillRunsEqualAFullRedraw) {
  for (int page = 0; page < 7; ++page) {
    // Pulse 0.7 is the same on both sides, so any difference comes from the cache alone.
    const Image cached = comic_picture(page, 0.7, Vec2(1240, 520), true);
    const Image full = comic_picture(page, 0.7, Vec2(1240, 520), false);
    EXPECT_TRUE(test::compare_images(cached, full, "comic_cache_" + std::to_string(page)).pass) << page;
  }
}

TEST(ComicPictures, ALargerCanvasMovesOnlyTheFrame) {
  for (int page = 0; page < 7; ++page) {
    DrawList small = comic_commands(page, 0.4);
    DrawList large = comic_commands(page, 0.4, Vec2(1400, 600));
    ASSERT_GT(small.size(), 2u);
    // the frame's fill and outline come first; every later shape is at the same canvas pixels
    EXPECT_EQ(small.all<draw::Rect>()[0]->rect, Rect2(Vec2(18, 18), Vec2(1204, 484)));
    // The frame keeps a margin of 18 on each side: 1400 - 36 = 1364 and 600 - 36 = 564, as 1240
    // and 520 give 1204 and 484.
    EXPECT_EQ(large.all<draw::Rect>()[0]->rect, Rect2(Vec2(18, 18), Vec2(1364, 564)));
    // Removes the frame's two commands, the ones that may depend on the size. The size check above
    // makes sure there are two to remove.
    small.commands.erase(small.commands.begin(), small.commands.begin() + 2);
    large.commands.erase(large.commands.begin(), large.commands.begin() + 2);
    EXPECT_TRUE(small == large) << page;
  }
}

TEST(ComicPictures, SetupClampsThePage) {
  OpeningComicCanvas canvas;
  // Pages run from 0 to 6; a number outside that range goes to the nearer end. setup() returns the
  // canvas, so the result can be read in the same expression.
  EXPECT_EQ(canvas.setup(9)->page(), 6);
  EXPECT_EQ(canvas.setup(-1)->page(), 0);
  EXPECT_EQ(canvas.get_mouse_filter(), MouseFilter::ignore);
}

TEST(ComicPictures, ShapesOnTheDrawList) {
  // Houses of page 0: 58 wide, 42 + 11 (x mod 3) high, standing on y 425.
  std::vector<float> houses;
  const DrawList page0 = comic_commands(0, 0);
  // Width and bottom edge together pick out the houses among the page's other rectangles. The
  // heights stay in draw order: 42 plus 11 times 0, 1, 2 and 1.
  for (const auto* r : page0.all<draw::Rect>())
    if (r->rect.size.x == 58 && r->rect.position.y + r->rect.size.y == 425) houses.push_back(r->rect.size.y);
  EXPECT_EQ(houses, (std::vector<float>{42, 53, 64, 53}));

  // Page 1: eighteen rain streaks from y 70 to 212.
  int rain = 0;
  const DrawList page1 = comic_commands(1, 0);
  // Matched by the heights of both ends only, so the slant and spacing of the streaks are free to
  // change.
  for (const auto* l : page1.all<draw::Line>())
    if (l->from.y == 70 && l->to.y == 212) ++rain;
  EXPECT_EQ(rain, 18);

  // Page 5: the seal breathes between 86 and 90.
  for (double pulse : {0.0, 1.3, 2.6, 4.0}) {
    // Without this flag, a page with no matching circle would pass, because the range checks would
    // never run.
    bool found = false;
    const DrawList page5 = comic_commands(5, pulse);
    for (const auto* c : page5.all<draw::Circle>())
      if (c->center == Vec2(620, 268) && c->radius > 80) {
        EXPECT_GE(c->radius, 86.0f);
        EXPECT_LE(c->radius, 90.0f);
        found = true;
      }
    EXPECT_TRUE(found) << pulse;
  }

  // Page 6: the red ink line, twelve points, open.
  bool red_line = false;
  const DrawList page6 = comic_commands(6, 0.5);
  for (const auto* p : page6.all<draw::Polyline>())
    if (p->points.size() == 12 && p->color == Palette::RED) red_line = true;
  EXPECT_TRUE(red_line);

  // No outline closes itself: every polyline of every page is open and repeats no first point.
  for (int page = 0; page < 7; ++page) {
    const DrawList list = comic_commands(page, 0.2);
    // An outline can close in two ways, by the flag or by repeating its first point at the end, so
    // both are checked.
    for (const auto* p : list.all<draw::Polyline>()) {
      EXPECT_FALSE(p->closed) << page;
      EXPECT_NE(p->points.front(), p->points.back()) << page;
    }
  }
}

}  // namespace
}  // namespace qv
