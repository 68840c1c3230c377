// What the front end's moving parts cost the renderer, counted without timing: each change
// rasterises only the controls it touches, and a page that merely moves its pictures rasterises
// nothing new.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/game_data.h"
#include "front_end/collection_pages.h"
#include "front_end/front_end_fixture.h"
#include "front_end/opening_comic.h"
#include "front_end/opening_comic_canvas.h"
#include "front_end/render/page_shots.h"
#include "front_end/run_intro.h"
#include "platform/controls/button.h"
#include "platform/controls/option_button.h"
#include "platform/controls/scroll_container.h"
#include "platform/draw_list.h"
#include "platform/render.h"
#include "platform/render_cache.h"
#include "profile/discovery.h"
#include "render/ink_canvas.h"

namespace qv {
namespace {

using test::FrontEndGame;

constexpr Vec2i kPage{1280, 720};

std::set<uint64_t> subtree_ids(Node* node) {
  std::set<uint64_t> ids;
  if (node) node->walk_pre_order([&](Node* n) { ids.insert(n->instance_id()); });
  return ids;
}

void add_subtree(std::set<uint64_t>& ids, Node* node) {
  const std::set<uint64_t> more = subtree_ids(node);
  ids.insert(more.begin(), more.end());
}

// Renders the page once and lists every control rasterised that is not in `allowed`.
std::string rasterised_outside(FrontEndGame& f, const std::set<uint64_t>& allowed) {
  render_to_image(f.root(), kPage);
  std::string out;
  for (uint64_t id : render_stats().rasterized)
    if (!allowed.count(id)) {
      Node* n = nullptr;
      f.root()->walk_pre_order([&](Node* c) {
        if (c->instance_id() == id) n = c;
      });
      std::string what = "?";
      if (n) {
        auto kind = [](Node* x) {
          return std::string(x->as<Control>() ? x->as<Control>()->kind_name() : "Node");
        };
        what = kind(n) + ":" + n->get_name();
        if (Node* up = n->get_parent()) what += " in " + kind(up) + ":" + up->get_name();
      }
      out += what + "; ";
    }
  return out;
}

// Renders until nothing changes any more (fades finished, text laid out).
void settle(FrontEndGame& f) {
  for (int i = 0; i < 3; ++i) {
    f.driver.step();
    render_to_image(f.root(), kPage);
  }
}

template <class T>
T* find_kind(FrontEndGame& f) {
  Control* c = f.find([](Control* c) { return c->as<T>() != nullptr; });
  return c ? c->as<T>() : nullptr;
}

TEST(FrontEndRenderCost, EnteringAHubBuildingRasterisesOnlyThatButtonAndItsFrame) {
  FrontEndGame f(true);
  f.show(ScreenId::game_hub);
  f.driver.pump_seconds(1.0);
  settle(f);
  ASSERT_EQ(rasterised_outside(f, {}), "") << "a still hub rasterises nothing";

  Button* left = nullptr;
  for (const char* id : {"tower", "library", "forge"}) {
    Button* b = f.find_tag("hub_building", id);
    ASSERT_NE(b, nullptr) << id;
    f.input()->dispatch(InputEvent::make_mouse_motion(b->get_global_rect().center()));
    f.driver.step();
    // The building entered and the one just left (its frame hides), nothing else on the page.
    std::set<uint64_t> allowed = subtree_ids(b);
    add_subtree(allowed, left);
    EXPECT_EQ(rasterised_outside(f, allowed), "") << id;
    EXPECT_FALSE(render_stats().rasterized.empty()) << id << ": the frame shows";
    // The building's picture is not drawn again for a hover.
    for (Node* n : b->get_children())
      if (auto* picture = n->as<InkCanvas>()) {
        EXPECT_FALSE(render_stats().rasterized_control(picture)) << id;
      }
    left = b;
  }
}

TEST(FrontEndRenderCost, AMovingComicPageRasterisesOnlyItsMovingShapes) {
  for (int page = 0; page < OPENING_COMIC_PAGE_COUNT; ++page) {
    FrontEndGame f(true);
    auto* canvas = f.root()->make_child<OpeningComicCanvas>();
    canvas->setup(page);
    canvas->set_rect(Rect2(Vec2(20, 20), Vec2(1240, 520)));
    canvas->set_pulse(0.2);
    settle(f);
    canvas->set_pulse(0.9);
    render_to_image(f.root(), kPage);
    if (!OpeningComicCanvas::page_moves(page)) {
      // set_pulse asks for a redraw, but a still page records the same picture: nothing to paint.
      EXPECT_EQ(render_stats().rasterizations, 0) << page;
      continue;
    }
    EXPECT_TRUE(render_stats().rasterized_control(canvas)) << page;
    const std::set<uint64_t> only{canvas->instance_id()};
    EXPECT_EQ(rasterised_outside(f, only), "") << page;
    canvas->set_pulse(1.6);
    render_to_image(f.root(), kPage);

    // Every surface painted this frame lies within the moving shapes' ink; the still runs (the
    // frame, panels and scenery, in cached sub-pictures) are not painted again.
    const ControlCache& cache = control_cache(*canvas);
    const float scale = 1.0f;
    const Rect2 moving = ink_bounds(cache.list, scale, false);
    ASSERT_GT((moving.size.x * moving.size.y), 0) << page;
    EXPECT_LT((moving.size.x * moving.size.y), 0.5f * 1240 * 520) << page << ": the moving shapes stay small";
    int painted = 0;
    double area = 0;
    for (const RasterLayer& layer : cache.layers) {
      if (layer.empty) continue;
      ++painted;
      area += double(layer.image.width()) * layer.image.height();
    }
    EXPECT_EQ(render_stats().rasterizations, painted) << page << ": no sub-picture painted again";
    EXPECT_LE(area, (moving.size.x + 4) * (moving.size.y + 4)) << page;
  }
}

TEST(FrontEndRenderCost, RunIntroFramesRasteriseOnlyTheShrinkingPortraitAndTheDoor) {
  FrontEndGame f(true, 1.0 / 60.0);
  f.game.run.selected_character = "witch";
  f.game.run.selected_difficulty = 1;
  play_run_intro(f.game);
  ASSERT_EQ(f.game.shell.current_screen, ScreenId::run_intro);
  // The first frame paints the page; every later one only moves, fades and scales pictures.
  f.driver.step();
  render_to_image(f.root(), kPage);
  Control* door = nullptr;
  Control* portrait = nullptr;
  f.root()->walk_pre_order([&](Node* n) {
    if (auto* c = n->as<InkCanvas>()) {
      if (c->kind() == "seal") door = c;
      if (c->kind() == "witch") portrait = c;
    }
  });
  ASSERT_NE(door, nullptr);
  ASSERT_NE(portrait, nullptr);
  std::set<uint64_t> allowed = subtree_ids(door);
  add_subtree(allowed, portrait);
  // The page turn into the intro is the shell's, drawn on its own layer.
  add_subtree(allowed, f.game.nodes.page_transition_layer.get());
  int frames = 0, repaints = 0;
  while (f.game.shell.current_screen == ScreenId::run_intro && frames < 400) {
    f.driver.step();
    if (f.game.shell.current_screen != ScreenId::run_intro) break;
    EXPECT_EQ(rasterised_outside(f, allowed), "") << "frame " << frames;
    for (Control* c : {door, portrait})
      if (render_stats().rasterized_control(c)) ++repaints;
    ++frames;
  }
  EXPECT_GT(frames, 180) << "the intro ran through its frames";
  // Moving, fading and scaling reuse the pictures: only a scale leaving its resolution bucket (the
  // door growing once, the portrait shrinking by halves) paints one again.
  EXPECT_LE(repaints, 6);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
}

TEST(FrontEndRenderCost, ScrollingTheDifficultyListRasterisesNoRow) {
  FrontEndGame f(true);
  f.game.run.selected_character = "witch";
  f.game.profile.highest_unlocked_difficulty = 4;
  f.game.shell.tutorial_completed["difficulty_select"] = true;
  f.show(ScreenId::difficulty_select);
  f.driver.pump_seconds(1.0);
  settle(f);
  auto* scroll = find_kind<ScrollContainer>(f);
  ASSERT_NE(scroll, nullptr);
  // Rows below the view paint the first time they come into it.
  for (float y : {400.0f, 10000.0f, 0.0f}) {
    scroll->set_scroll_vertical(y);
    f.driver.step();
    render_to_image(f.root(), kPage);
  }
  // Once seen, the rows only move; the one thing painted again is the bar's moved grabber, a thin
  // strip.
  const std::set<uint64_t> bar_only{scroll->instance_id()};
  for (float y : {120.0f, 400.0f, 10000.0f, 0.0f}) {
    scroll->set_scroll_vertical(y);
    f.driver.step();
    EXPECT_EQ(rasterised_outside(f, bar_only), "") << "scrolled to " << y;
    for (const RasterLayer& layer : control_cache(*scroll).layers) EXPECT_LE(layer.image.width(), 32) << y;
  }
  EXPECT_EQ(scroll->get_scroll_vertical(), 0.0f);
}

TEST(FrontEndRenderCost, ASettingsToggleRedrawsOnlyItself) {
  struct Case {
    const char* control;
    bool with_sizes;  // the resolution list changes state with fullscreen
  } cases[] = {{"vsync", false}, {"screen_shake", false}, {"fullscreen", true}};
  for (const Case& c : cases) {
    FrontEndGame f(true);
    f.show(ScreenId::settings);
    f.driver.pump_seconds(1.0);
    Control* toggle = f.find([&](Control* x) {
      return x->has_meta("settings_control") && x->get_meta_string("settings_control") == c.control;
    });
    Control* sizes = f.find([](Control* x) {
      return x->has_meta("settings_control") && x->get_meta_string("settings_control") == "resolution";
    });
    ASSERT_NE(toggle, nullptr) << c.control;
    ASSERT_NE(sizes, nullptr);
    // The pointer rests on the toggle first, so its hover look is already painted.
    f.input()->dispatch(InputEvent::make_mouse_motion(toggle->get_global_rect().center()));
    settle(f);
    ASSERT_EQ(rasterised_outside(f, {}), "") << c.control;
    const bool before = toggle->as<Button>()->is_pressed();
    f.click(toggle);
    f.driver.step();
    EXPECT_NE(toggle->as<Button>()->is_pressed(), before) << c.control;
    std::set<uint64_t> allowed = subtree_ids(toggle);
    if (c.with_sizes) add_subtree(allowed, sizes);
    EXPECT_EQ(rasterised_outside(f, allowed), "") << c.control;
    EXPECT_TRUE(render_stats().rasterized_control(toggle)) << c.control;
    if (c.with_sizes) {
      EXPECT_TRUE(render_stats().rasterized_control(sizes)) << "the list greys out";
    }
  }
}

// The library's card page holds 85 entries in a scroll area that shows about three rows: only the
// entries in view are painted, and those scrolled in later paint then.
TEST(FrontEndRenderCost, TheLibraryPaintsOnlyTheEntriesInView) {
  FrontEndGame f;
  reset_card_collection(f.game);
  const auto cards = Data::character_cards("witch");
  for (size_t i = 0; i < cards.size(); i += 2) discover_character_card(f.game, cards[i], false);
  render_card_collection(f.game, "witch");
  Control* grid = f.find([](Control* c) { return c->has_meta("collection_grid"); });
  auto* scroll = grid ? grid->as<ScrollContainer>() : nullptr;
  ASSERT_NE(scroll, nullptr);
  ASSERT_NE(scroll->content(), nullptr);
  std::vector<Control*> entries;
  for (Node* n : scroll->content()->get_children())
    if (auto* c = n->as<Control>()) entries.push_back(c);
  ASSERT_EQ(entries.size(), cards.size());

  std::set<uint64_t> painted;  // every control of an entry painted so far
  auto frame = [&] {
    f.driver.step();
    render_to_image(f.root(), kPage);
    painted.insert(render_stats().rasterized.begin(), render_stats().rasterized.end());
  };
  auto in_view = [&](Control* entry) {
    return scroll->get_global_rect().intersects(entry->get_global_rect());
  };
  auto entry_painted = [&](Control* entry) {
    for (uint64_t id : subtree_ids(entry))
      if (painted.count(id)) return true;
    return false;
  };
  auto check = [&](const std::string& where) {
    int shown = 0;
    for (Control* e : entries) {
      EXPECT_EQ(entry_painted(e), in_view(e)) << where << ": entry " << e->get_index();
      shown += in_view(e) ? 1 : 0;
    }
    EXPECT_GE(shown, 12) << where;
    EXPECT_LE(shown, 24) << where;
  };
  for (int i = 0; i < 3; ++i) frame();
  check("top");
  test::shot(f, "library_cards_top");

  painted.clear();
  scroll->set_scroll_vertical(100000);
  frame();
  EXPECT_GT(scroll->get_scroll_vertical(), 0.0f);
  for (Control* e : entries)
    if (in_view(e)) {
      EXPECT_TRUE(entry_painted(e)) << "scrolled in, entry " << e->get_index();
    }
  EXPECT_TRUE(entry_painted(entries.back()));
  EXPECT_FALSE(entry_painted(entries.front())) << "out of view, nothing to paint";
  test::shot(f, "library_cards_bottom");
}

}  // namespace
}  // namespace qv
