// A newcomer's first minutes in process, headless and again in a real window on the suite's X
// server: the game with its real slots (profile, combat and run screens, front end) on a tree with
// a fake clock, driven only by clicks and keys through the input chain, checked at every step: the
// screen, the offer and its redraws, the selection, the run as it begins, the settings fields and,
// at the end, the settings file. Headless the comic and the run intro are skipped (the comic's
// flag still stored); in the window both play, and every page turn is waited out.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "combat_screen/combat_presentation.h"
#include "content/game_data.h"
#include "core/config_file.h"
#include "core/value.h"
#include "front_end/front_end.h"
#include "front_end/opening_comic.h"
#include "game/game.h"
#include "platform/animations.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/option_button.h"
#include "platform/controls/range.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "platform/render.h"
#include "platform/text.h"
#include "platform/window.h"
#include "profile/profile_services.h"
#include "run/run_screens.h"
#include "shell/audio.h"
#include "shell/page_turn.h"
#include "shell/startup.h"
#include "shell/tutorial.h"
#include "support/headless_driver.h"
#include "support/image_compare.h"
#include "support/own_x_server.h"

namespace qv {
namespace {

using test::OwnXServer;

struct FirstMinutes {
  explicit FirstMinutes(bool windowed) : windowed(windowed), driver(windowed), services(game) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv_first_minutes_XXXXXX").string();
    const char* made = mkdtemp(tmpl.data());
    dir = made ? made : "";
    game.services = &services;
    install_profile(game);
    game.hooks.prepare_save_file = [d = dir](std::string_view name) { return d + "/" + std::string(name); };
    install_combat_screen(game);
    install_front_end(game);
    install_run_screens(game);
    start_game(game, driver.tree());
    frame();
  }
  ~FirstMinutes() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }

  Control* root() { return game.nodes.root.get(); }
  Input* input() { return Input::of(&driver.tree()); }

  // One frame; in the window every few frames are drawn, and always the one before an input, which
  // is what a page turn the input starts captures. The fake clock, not the drawing, runs the tweens.
  void frame() {
    driver.step();
    if (windowed && ++stepped % 6 == 0) draw();
  }
  void draw() {
    if (windowed) Window::get().render(driver.tree());
  }
  void frames(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) frame();
  }
  // Frames until the page turn is over (none headless); navigation input is refused meanwhile.
  void finish_turn() {
    for (int i = 0; i < 240 && page_navigation_blocked(game); ++i) frame();
    EXPECT_FALSE(page_navigation_blocked(game));
    frame();
  }
  // The page after its entry fades, pictured (the whole window when there is one).
  void shot(const std::string& name) {
    frames(0.6);
    const std::string file =
        test::render_out_dir() + "/first_minutes_" + (windowed ? "window_" : "headless_") + name + ".png";
    if (windowed) {
      draw();
      const Vec2i size = Window::get().get_size();
      Window::get().capture_frame({0, 0, size.x, size.y}).save_png(file);
    } else {
      render_to_image(root(), {1280, 720}).save_png(file);
    }
  }

  // The first live control matching `pred`, not under a freed node.
  Control* find(const std::function<bool(Control*)>& pred) {
    Control* found = nullptr;
    if (!root()) return nullptr;
    root()->walk_pre_order([&](Node* n) {
      if (found || n->is_queued_for_deletion()) return;
      for (Node* p = n; p; p = p->get_parent())
        if (p->is_queued_for_deletion()) return;
      if (auto* c = n->as<Control>(); c && c->is_visible_in_tree() && pred(c)) found = c;
    });
    return found;
  }
  Button* button(std::string_view text) {
    Control* c = find([text](Control* c) { return c->as<Button>() && c->as<Button>()->get_text() == text; });
    return c ? c->as<Button>() : nullptr;
  }
  Button* tagged(std::string_view tag, std::string_view value) {
    Control* c = find(
        [&](Control* c) { return c->as<Button>() && c->has_meta(tag) && c->get_meta_string(tag) == value; });
    return c ? c->as<Button>() : nullptr;
  }
  Control* setting(std::string_view control) {
    return find([control](Control* c) {
      return c->has_meta("settings_control") && c->get_meta_string("settings_control") == control;
    });
  }
  Vec2 centre(Control* c) { return c->get_global_transform().xform(c->get_size() * 0.5f); }
  void press_at(Vec2 at) {
    draw();
    input()->dispatch(InputEvent::make_mouse_motion(at));
    input()->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, at));
    input()->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, at));
    frame();
  }
  // A click on a button found by its text; a missing or disabled one fails the step.
  void click(std::string_view text) {
    Button* b = button(text);
    ASSERT_NE(b, nullptr) << text;
    ASSERT_FALSE(b->is_disabled()) << text;
    press_at(centre(b));
  }
  void hover(Control* c) {
    input()->dispatch(InputEvent::make_mouse_motion(centre(c)));
    frames(1.0);
  }
  void key(int32_t code) {
    draw();
    input()->dispatch(InputEvent::make_key(code, true));
    input()->dispatch(InputEvent::make_key(code, false));
    frame();
  }
  // The tour of `context`: through "下一步" to "完成", or "跳过引导" at once.
  void tour(std::string_view context, bool skip) {
    ASSERT_EQ(game.shell.tutorial_context, context);
    if (skip) {
      click("跳过引导");
    } else {
      for (size_t i = 0; i + 1 < tutorial_steps(context).size(); ++i) click("下一步");
      click("完成");
    }
    EXPECT_TRUE(game.shell.tutorial_completed[std::string(context)]) << context;
    EXPECT_EQ(game.shell.tutorial_context, "") << context;
  }
  void expect_screen(ScreenId id) { EXPECT_EQ(game.shell.current_screen, id) << screen_id_name(id); }

  bool windowed;
  Game game;
  test::HeadlessDriver driver;
  ProfileServices services;
  std::string dir;
  int stepped = 0;
};

void walk(bool windowed) {
  FirstMinutes w(windowed);
  Game& g = w.game;

  // 1. The splash skipped with Space; the menu.
  if (windowed) {
    w.expect_screen(ScreenId::studio_splash);
    w.key(key::space);
    // The logo fades out, then the menu opens.
    for (int i = 0; i < 180 && g.shell.current_screen == ScreenId::studio_splash; ++i) w.frame();
    w.finish_turn();
  }
  w.expect_screen(ScreenId::main_menu);
  EXPECT_FALSE(g.run.run_active);
  EXPECT_FALSE(g.settings.opening_comic_seen);
  w.shot("01_menu");

  // 2. Settings: 1600x900 from the list, the music slider moved, back.
  w.click("设置");
  w.finish_turn();
  w.expect_screen(ScreenId::settings);
  auto* sizes = w.setting("resolution")->as<OptionButton>();
  ASSERT_NE(sizes, nullptr);
  w.press_at(w.centre(sizes));
  PopupList* popup = sizes->get_popup();
  ASSERT_NE(popup, nullptr) << "the list opens";
  int row = -1;
  for (int i = 0; i < sizes->get_item_count(); ++i)
    if (sizes->get_item_text(i) == "1600 × 900") row = i;
  ASSERT_GE(row, 0);
  Vec2 local(popup->get_size().x / 2, 0);
  while (local.y < popup->get_size().y && popup->item_at(local) != row) local.y += 2;
  w.press_at(popup->get_global_transform().xform(local));
  EXPECT_EQ(g.settings.window_width, 1600);
  EXPECT_EQ(g.settings.window_height, 900);
  auto* music = dynamic_cast<HSlider*>(
      w.find([](Control* c) { return dynamic_cast<HSlider*>(c) && c->get_rect().position.x == 520; }));
  ASSERT_NE(music, nullptr);
  w.press_at(music->get_global_transform().xform(Vec2(music->get_size().x * 0.4f, music->get_size().y / 2)));
  const double chosen_music = g.settings.music_volume;
  EXPECT_GT(chosen_music, 0.3);
  EXPECT_LT(chosen_music, 0.5);
  w.shot("02_settings");
  w.click("返回");
  w.finish_turn();
  w.expect_screen(ScreenId::main_menu);

  // 3. "开始游戏": the comic in the window (page 0 turning by itself, Right, the skip button);
  //    headless it only marks itself seen.
  w.click("开始游戏");
  if (windowed) {
    w.finish_turn();
    w.expect_screen(ScreenId::opening_comic);
    EXPECT_EQ(g.screens.opening_comic_page, 0);
    w.frames(7.6);
    EXPECT_EQ(g.screens.opening_comic_page, 1) << "page 0 turns by itself";
    w.key(key::right);
    EXPECT_EQ(g.screens.opening_comic_page, 2);
    w.frames(1.2);
    w.press_at(Vec2(400, 300));
    w.shot("03_comic_skip");
    w.click("跳过序章");
    w.finish_turn();
  }
  w.expect_screen(ScreenId::game_hub);
  EXPECT_TRUE(g.settings.opening_comic_seen);

  // 4. The hub: its tour, the tower, a new game.
  w.tour("game_hub", false);
  Button* tower = w.tagged("hub_building", "tower");
  ASSERT_NE(tower, nullptr);
  w.press_at(w.centre(tower));
  ASSERT_NE(w.button("继续上一局"), nullptr);
  EXPECT_TRUE(w.button("继续上一局")->is_disabled()) << "no run save yet";
  w.click("开始新游戏");
  w.click("确认并开始");
  w.finish_turn();
  w.expect_screen(ScreenId::character_select);

  // 5. Character select: the tour skipped, Right to the locked priest, Left, "出战".
  w.tour("character_select", true);
  EXPECT_EQ(g.screens.character_preview_id, "witch");
  w.key(key::right);
  EXPECT_EQ(g.screens.character_preview_id, "priest");
  Button* go = w.button("出战");
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->is_disabled()) << "the priest is locked";
  EXPECT_NE(go->get_tooltip_text(), "") << "the requirement shows on the disabled button";
  w.key(key::left);
  EXPECT_EQ(g.screens.character_preview_id, "witch");
  w.shot("04_character_select");
  w.click("出战");
  w.finish_turn();
  w.expect_screen(ScreenId::difficulty_select);

  // 6. Difficulty select: the tour, level 1 locked with its tooltip, level 0.
  w.tour("difficulty_select", false);
  Button* level0 = nullptr;
  Button* level1 = nullptr;
  w.find([&](Control* c) {
    if (!c->has_meta("difficulty_level") || !c->as<Button>()) return false;
    const MetaValue v = c->get_meta("difficulty_level");
    if (v == MetaValue(int64_t(0))) level0 = c->as<Button>();
    if (v == MetaValue(int64_t(1))) level1 = c->as<Button>();
    return false;
  });
  ASSERT_NE(level0, nullptr);
  ASSERT_NE(level1, nullptr);
  EXPECT_TRUE(level1->is_disabled());
  EXPECT_EQ(level1->get_tooltip_text(), "获取墨币数量 -10%");
  w.hover(level1);
  w.press_at(w.centre(level0));
  w.finish_turn();
  w.expect_screen(ScreenId::buff_select);
  EXPECT_EQ(g.run.selected_difficulty, 0);

  // 7. The starting buff: the tour, one redraw of three new buffs, the middle card.
  w.tour("buff_select", false);
  const std::vector<std::string> first = g.run.pending_buff_candidates;
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(g.run.pending_buff_refreshes_remaining, 2);
  w.click("刷新天赋（剩余 2 次）");
  const std::vector<std::string> second = g.run.pending_buff_candidates;
  ASSERT_EQ(second.size(), 3u);
  for (const std::string& id : second)
    EXPECT_EQ(std::count(first.begin(), first.end(), id), 0) << id << " was on show before the redraw";
  EXPECT_EQ(g.run.pending_buff_refreshes_remaining, 1);
  EXPECT_NE(w.button("刷新天赋（剩余 1 次）"), nullptr);
  w.shot("05_buff_select");
  Button* middle = w.tagged("starting_buff", second[1]);
  ASSERT_NE(middle, nullptr);
  w.press_at(w.centre(middle));

  // 8. The run as it begins; the intro in the window, the map.
  EXPECT_TRUE(g.run.run_active);
  EXPECT_EQ(g.run.selected_character, "witch");
  EXPECT_EQ(g.run.selected_buff_id, second[1]);
  EXPECT_EQ(g.run.selected_archetype_id, GameData::archetype_for_talent("witch", second[1]));
  EXPECT_EQ(g.run.selected_difficulty, 0);
  EXPECT_EQ(g.run.deck.size(), 11u);
  EXPECT_EQ(g.run.player_hp, 70);
  EXPECT_EQ(g.run.player_max_hp, 70);
  EXPECT_EQ(g.run.gold, 80);
  EXPECT_EQ(g.run.tower_map.size(), 57u);
  if (windowed) {
    w.finish_turn();
    w.expect_screen(ScreenId::run_intro);
    w.frames(3.3);
    w.finish_turn();
  }
  w.expect_screen(ScreenId::map);
  if (!tutorial_steps("map").empty()) w.tour("map", false);
  w.shot("06_map");

  // 9. The settings file as the walk left it.
  ConfigFile cfg;
  ASSERT_TRUE(cfg.load(g.save_paths.settings)) << g.save_paths.settings;
  EXPECT_EQ(cfg.get_sections(), (std::vector<std::string>{"controls", "display", "combat", "audio", "general",
                                                          "story", "tutorial"}));
  EXPECT_EQ(cfg.get_value("story", "opening_comic_seen"), Value(true));
  for (const char* context : {"game_hub", "character_select", "difficulty_select", "buff_select"})
    EXPECT_EQ(cfg.get_value("tutorial", context), Value(true)) << context;
  if (!tutorial_steps("map").empty()) {
    EXPECT_EQ(cfg.get_value("tutorial", "map"), Value(true));
  }
  const std::optional<IntPair> size = as_int_pair(cfg.get_value("display", "resolution"));
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->x, 1600);
  EXPECT_EQ(size->y, 900);
  EXPECT_EQ(cfg.get_value("audio", "music_volume"), Value(chosen_music));
}

TEST(FirstMinutes, Headless) {
  walk(false);
}

TEST(FirstMinutes, InAWindow) {
  if (!OwnXServer::available()) GTEST_SKIP() << "no X server";
  setenv("SDL_RENDER_DRIVER", "opengl", 0);
  Window& win = Window::get();
  WindowOptions o;
  o.size = {1280, 720};
  o.vsync = false;
  o.hidden = true;
  // The suite's X server is up: a window it will not give is a fault, not a reason to skip.
  if (!win.has_display()) {
    ASSERT_TRUE(win.open(o)) << "the X server refused a window";
  }
  set_text_locale("zh_CN");
  walk(true);
  win.close();
}

}  // namespace
}  // namespace qv
