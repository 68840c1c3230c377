// A fresh profile played with a virtual pad alone, from the start of the program to the reward of
// the first fight won, in one continuous path: headless, again in a real window on the suite's X
// server (the splash, the opening comic and every page turn play there), and again headless with a
// pad of the plain family, which reaches the same screens and never has its light touched.
//
// Only pad buttons drive it; it waits by pumping frames, as a player waits out a page turn, and
// moves with the D-pad, bounded, until the wanted focus key is reached. At each step it checks the
// screen, the focus scope and key, the pause flag and the navigation block, and pictures the page
// (render_out/joypad_play/<run>/, the focus wearing the hover look; in the window each page turn
// is pictured mid-way too).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat_screen/combat_presentation.h"
#include "core/rng.h"
#include "front_end/front_end.h"
#include "platform/control.h"
#include "platform/joypad.h"
#include "platform/render.h"
#include "platform/text.h"
#include "platform/window.h"
#include "profile/profile_services.h"
#include "run/run_screens.h"
#include "shell/audio.h"
#include "shell/controller_devices.h"
#include "shell/controller_focus.h"
#include "shell/page_turn.h"
#include "shell/pause_menu.h"
#include "shell/startup.h"
#include "support/headless_driver.h"
#include "support/image_compare.h"
#include "support/own_x_server.h"
#include "support/sdl_events.h"
#include "support/virtual_pad.h"

namespace qv::test {
namespace {

[[maybe_unused]] auto* const kXServer = ::testing::AddGlobalTestEnvironment(new OwnXServer("1280x720x24"));

constexpr const char* kLightBarPad = "DualSense Wireless Controller";
constexpr const char* kPlainPad = "Generic USB Gamepad";

struct PadPlay {
  PadPlay(std::string run_name, bool windowed, const char* pad_name)
      : run(std::move(run_name)), windowed(windowed), driver(windowed) {
    dir = std::filesystem::temp_directory_path() / ("quorvale_joypad_play_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(std::filesystem::path(render_out_dir()) / "joypad_play" / run);
    prepare_virtual_pads();
    Joypads::get().init();
    pump_sdl_events();  // whatever earlier runs left behind
    game.services = &services;
    install_profile(game);
    const std::string folder = dir.string();
    game.hooks.prepare_save_file = [folder](std::string_view name) {
      return folder + "/" + std::string(name);
    };
    game.hooks.has_consent = [](const Game&) { return true; };
    install_shell_audio(game);
    install_joypad_layer(game);
    install_combat_screen(game);
    install_front_end(game);
    install_run_screens(game);
    pad = std::make_unique<VirtualPad>(pad_name);
    pump_sdl_events();  // attached before start: the pad arrives like at launch
    start_game(game, driver.tree());
    // Start-up randomised the run's generator: the path replays from a fixed one.
    game.shell.rng.seed(7);
    shuffle_rng().seed(7 ^ 0x9e3779b97f4a7c15ULL);
    frames(3);
  }
  ~PadPlay() {
    pad.reset();
    pump_sdl_events();
    std::filesystem::remove_all(dir);
  }

  // One frame; in the window every few frames are drawn, and always the one before a press, which
  // is what a page turn that the press starts captures. A turn is pictured once, mid-way.
  void frame() {
    driver.step();
    if (!windowed) return;
    if (++stepped % 6 == 0) draw();
    if (!page_navigation_blocked(game)) {
      turn_frames = 0;
      return;
    }
    if (++turn_frames == 16) {
      draw();
      window_shot("turn_" + std::to_string(++turns) + "_to_" + std::string(screen_id_name(screen())));
    }
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void draw() {
    if (windowed) Window::get().render(driver.tree());
  }
  // The pad's own button, down and up, through SDL's queue like a player's press.
  void press(SDL_GameControllerButton b) {
    draw();
    pad->set_button(b, true);
    pump_sdl_events();
    pad->set_button(b, false);
    pump_sdl_events();
    frames(2);
  }
  template <class F>
  bool wait_for(F&& done, int max_frames = 900) {
    for (int i = 0; i < max_frames; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  Control* focus() const { return Control::get_focus_owner(); }
  std::string key() const { return focus() ? controller_focus_key(*focus()) : std::string(); }
  ScreenId screen() const { return game.shell.current_screen; }
  bool tutorial_open() const { return controller_overlay_open(game.screen_refs.tutorial_overlay.get()); }
  bool settled(ScreenId id) {
    return wait_for([&] { return screen() == id && !page_navigation_blocked(game) && !key().empty(); });
  }
  // D-pad presses, bounded, until the focus key contains `want`.
  bool move_to(const std::string& want, SDL_GameControllerButton first, SDL_GameControllerButton then,
               int first_presses) {
    for (int i = 0; i < 12 && key().find(want) == std::string::npos; ++i)
      press(i < first_presses ? first : then);
    return key().find(want) != std::string::npos;
  }
  // Closes a tutorial with A alone; `walk` goes through "下一步" to the end rather than skipping.
  bool close_tutorial(bool walk) {
    if (!wait_for([&] { return tutorial_open() && !key().empty(); }, 120)) return false;
    // The overlay is the focus root, and its default focus is the first in reading order.
    EXPECT_EQ(controller_focus_root(game), game.screen_refs.tutorial_overlay.get());
    for (int i = 0; i < 20 && tutorial_open(); ++i) {
      if (walk) {
        // Right from "跳过引导" reaches the next-step button, which the tour keeps on its last page.
        for (int k = 0; k < 3 && key().find("跳过引导") != std::string::npos; ++k)
          press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
      }
      press(SDL_CONTROLLER_BUTTON_A);
      frames(2);
    }
    return !tutorial_open();
  }
  // The step's checks, then its picture.
  void step(const std::string& name, ScreenId id, const std::string& scope, const std::string& key_part) {
    SCOPED_TRACE(name);
    EXPECT_EQ(screen(), id) << screen_id_name(screen());
    EXPECT_EQ(controller_focus_scope(game), scope);
    EXPECT_NE(key().find(key_part), std::string::npos) << key();
    EXPECT_FALSE(is_game_paused(game));
    EXPECT_FALSE(page_navigation_blocked(game));
    visited.push_back(id);
    shot(name);
  }
  void shot(const std::string& name) {
    if (windowed) {
      draw();
      window_shot(name);
    } else {
      render_png(game.nodes.root.get(), {1280, 720}, "joypad_play/" + run + "/" + name);
    }
  }
  void window_shot(const std::string& name) {
    const Vec2i size = Window::get().get_size();
    Window::get()
        .capture_frame({0, 0, size.x, size.y})
        .save_png(render_out_dir() + "/joypad_play/" + run + "/" + name + ".png");
  }

  std::string run;
  bool windowed;
  std::filesystem::path dir;
  ProfileServices services{game};
  Game game;
  HeadlessDriver driver;
  std::unique_ptr<VirtualPad> pad;
  std::vector<ScreenId> visited;
  int stepped = 0, turn_frames = 0, turns = 0;
};

bool playable_card_in_hand(const Game& g) {
  for (const Ref<Control>& ref : g.screen_refs.hand_buttons)
    if (Control* c = ref.get(); c && c->is_visible_in_tree() && !c->is_disabled()) return true;
  return false;
}

// A focusable control of a kind the pad must never reach.
bool excluded_control_focusable(PadPlay& p) {
  bool bad = false;
  p.game.nodes.root->walk_pre_order([&](Node* n) {
    auto* c = n->as<Control>();
    if (c && is_controller_focus_excluded(*c))
      bad = bad || c->has_focus() || c->get_focus_mode() != FocusMode::none;
  });
  return bad;
}

// The whole path; returns the screens it checked, in order.
std::vector<ScreenId> play(PadPlay& p) {
  Game& g = p.game;
  EXPECT_TRUE(g.shell.controller_connected) << "the pad at launch turned joypad mode on";

  // 1. A skips the splash (only a display shows one).
  if (p.windowed) {
    EXPECT_EQ(p.screen(), ScreenId::studio_splash);
    p.press(SDL_CONTROLLER_BUTTON_A);
  }
  // 2. The main menu with its start button focused.
  if (!p.settled(ScreenId::main_menu)) {
    ADD_FAILURE() << "no main menu: " << screen_id_name(p.screen());
    return p.visited;
  }
  p.step("01_main_menu", ScreenId::main_menu, "main_menu", "main_menu_action:start_game");
  p.press(SDL_CONTROLLER_BUTTON_A);

  // 3. The comic (shown with a display only; headless it only marks itself seen): A for a page,
  //    then B.
  if (p.windowed) {
    if (!p.wait_for([&] { return p.screen() == ScreenId::opening_comic && !page_navigation_blocked(g); })) {
      ADD_FAILURE() << "no comic: " << screen_id_name(p.screen());
      return p.visited;
    }
    EXPECT_EQ(g.screens.opening_comic_page, 0);
    p.visited.push_back(ScreenId::opening_comic);
    p.shot("02_comic_page_1");
    p.press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(g.screens.opening_comic_page, 1) << "A turns one page";
    p.frames(40);
    p.shot("02_comic_page_2");
    p.press(SDL_CONTROLLER_BUTTON_B);
  }
  EXPECT_TRUE(g.settings.opening_comic_seen);

  // 4. The hub: its tour walked to its end, then the tower.
  if (!p.settled(ScreenId::game_hub)) {
    ADD_FAILURE() << "no hub: " << screen_id_name(p.screen());
    return p.visited;
  }
  p.shot("03_hub_tour");
  EXPECT_TRUE(p.close_tutorial(/*walk=*/true)) << p.key();
  EXPECT_TRUE(p.wait_for([&] { return p.key() == "hub_building:tower"; }, 60)) << p.key();
  p.step("04_hub_tower", ScreenId::game_hub, "game_hub", "hub_building:tower");
  p.press(SDL_CONTROLLER_BUTTON_A);

  // 5. The tower's choice, then the new game's confirmation.
  EXPECT_TRUE(p.wait_for([&] { return p.key() == "tower_action:new_game"; }, 60)) << p.key();
  p.step("05_tower_choice", ScreenId::game_hub, "game_hub/tower", "tower_action:new_game");
  p.press(SDL_CONTROLLER_BUTTON_A);
  if (p.wait_for([&] { return p.key() == "new_game_action:confirm"; }, 30)) {
    p.step("05_new_game_confirm", ScreenId::game_hub, "game_hub/new_game", "new_game_action:confirm");
    p.press(SDL_CONTROLLER_BUTTON_A);
  }

  // 6. Character select: its tour skipped, "←" first, then the D-pad to "出战".
  if (!p.settled(ScreenId::character_select)) {
    ADD_FAILURE() << "no character select: " << screen_id_name(p.screen()) << " " << p.key();
    return p.visited;
  }
  EXPECT_TRUE(p.close_tutorial(false)) << p.key();
  p.wait_for([&] { return p.key().find("←") != std::string::npos; }, 30);
  p.step("06_character_select", ScreenId::character_select, "character_select", "←");
  EXPECT_TRUE(p.move_to("出战", SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 6))
      << p.key();
  p.shot("06_character_select_go");
  p.press(SDL_CONTROLLER_BUTTON_A);

  // 7. Difficulty select: its tour skipped, then the selected row.
  if (!p.settled(ScreenId::difficulty_select)) {
    ADD_FAILURE() << "no difficulty select: " << screen_id_name(p.screen());
    return p.visited;
  }
  EXPECT_TRUE(p.close_tutorial(false)) << p.key();
  EXPECT_TRUE(p.wait_for([&] { return p.key().rfind("difficulty_level:", 0) == 0; }, 30)) << p.key();
  p.step("07_difficulty_select", ScreenId::difficulty_select, "difficulty_select", "difficulty_level:");
  p.press(SDL_CONTROLLER_BUTTON_A);

  // 8. Buff select: its tour skipped, then a starting buff.
  if (!p.settled(ScreenId::buff_select)) {
    ADD_FAILURE() << "no buff select: " << screen_id_name(p.screen());
    return p.visited;
  }
  EXPECT_TRUE(p.close_tutorial(false)) << p.key();
  p.frames(2);
  p.step("08_buff_select", ScreenId::buff_select, "buff_select", "");
  for (int i = 0; i < 4 && p.screen() == ScreenId::buff_select; ++i) p.press(SDL_CONTROLLER_BUTTON_A);

  // 9-10. The run intro, then the map: its tour skipped, the first node focused; A, and the vote
  //       commits.
  if (!p.wait_for([&] { return p.screen() == ScreenId::map; }, 1800)) {
    ADD_FAILURE() << "no map: " << screen_id_name(p.screen());
    return p.visited;
  }
  EXPECT_TRUE(p.close_tutorial(false)) << p.key();
  EXPECT_TRUE(p.wait_for([&] { return p.focus() && p.focus()->has_meta("map_node_type"); }));
  p.step("09_map", ScreenId::map, "map", "");
  p.press(SDL_CONTROLLER_BUTTON_A);

  // 11. Combat: its tour skipped, the first hand card focused.
  if (!p.wait_for([&] { return p.screen() == ScreenId::combat; })) {
    ADD_FAILURE() << "no combat: " << screen_id_name(p.screen());
    return p.visited;
  }
  EXPECT_TRUE(p.close_tutorial(false)) << p.key();
  EXPECT_TRUE(p.wait_for([&] { return !g.combat.combat_animating && is_controller_hand_card(g, p.focus()); }))
      << p.key();
  p.step("10_combat", ScreenId::combat, "combat", "multiplayer_card_uid:");
  EXPECT_FALSE(excluded_control_focusable(p));

  //     The shoulders cycle the hand and wrap.
  Control* first = p.focus();
  const size_t hand = g.screen_refs.hand_buttons.size();
  for (size_t i = 0; i < hand; ++i) p.press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_EQ(p.focus(), first);
  p.press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  EXPECT_TRUE(is_controller_hand_card(g, p.focus()));
  EXPECT_NE(p.focus(), first);
  const std::string card = p.key();

  //     X opens the deck viewer, which takes the focus; B closes it.
  p.press(SDL_CONTROLLER_BUTTON_X);
  EXPECT_TRUE(controller_overlay_open(g.screen_refs.deck_overlay.get()));
  p.frames(30);
  EXPECT_EQ(controller_focus_scope(g), "combat/deck");
  p.shot("11_deck_viewer");
  p.press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(controller_overlay_open(g.screen_refs.deck_overlay.get()));
  EXPECT_TRUE(p.wait_for([&] { return p.key() == card; }, 30)) << "back on the card, not " << p.key();

  //     Start opens the pause menu; B resumes, and the focus is back on the card it left.
  p.press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(controller_overlay_open(g.screen_refs.pause_overlay.get()));
  EXPECT_TRUE(is_game_paused(g));
  p.frames(2);
  EXPECT_EQ(controller_focus_scope(g).rfind("combat/pause", 0), 0u) << controller_focus_scope(g);
  p.shot("12_pause");
  p.press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(controller_overlay_open(g.screen_refs.pause_overlay.get()));
  EXPECT_FALSE(is_game_paused(g));
  EXPECT_EQ(p.key(), card) << "the focus comes back to the card it left";
  p.frames(3);
  EXPECT_EQ(p.key(), card);

  //     Play on: A on a playable card (a shoulder finds one when the focus is elsewhere), Y once
  //     none is left or the card is refused, until the fight is won.
  int plays = 0, turns = 0;
  for (int round = 0; round < 400 && p.screen() == ScreenId::combat; ++round) {
    p.wait_for([&] { return !g.combat.combat_animating; }, 300);
    if (p.screen() != ScreenId::combat) break;
    EXPECT_FALSE(excluded_control_focusable(p));
    bool played = false;
    if (playable_card_in_hand(g)) {
      if (!is_controller_hand_card(g, p.focus()) || p.focus()->is_disabled())
        p.press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
      const size_t before = g.combat.hand.size();
      p.press(SDL_CONTROLLER_BUTTON_A);
      played =
          p.wait_for([&] { return g.combat.hand.size() != before || p.screen() != ScreenId::combat; }, 120);
      plays += played ? 1 : 0;
    }
    if (!played && p.screen() == ScreenId::combat) {
      p.press(SDL_CONTROLLER_BUTTON_Y);
      p.wait_for([&] { return !g.combat.combat_animating; }, 300);
      if (++turns == 1) p.shot("13_second_turn");
    }
  }
  EXPECT_GT(plays, 0);
  EXPECT_GT(turns, 0);
  if (!p.wait_for([&] { return p.screen() == ScreenId::reward && !page_navigation_blocked(g); })) {
    ADD_FAILURE() << "ended on " << screen_id_name(p.screen()) << " after " << plays << " plays, " << turns
                  << " turns, hp " << g.run.player_hp;
    return p.visited;
  }
  p.visited.push_back(ScreenId::reward);
  p.shot("14_reward");

  for (const char* context :
       {"game_hub", "character_select", "difficulty_select", "buff_select", "map", "first_combat"})
    EXPECT_TRUE(g.shell.tutorial_completed.value(context, false)) << context;
  return p.visited;
}

const std::vector<ScreenId> kRoute = {ScreenId::main_menu,        ScreenId::game_hub,
                                      ScreenId::game_hub,         ScreenId::game_hub,
                                      ScreenId::character_select, ScreenId::difficulty_select,
                                      ScreenId::buff_select,      ScreenId::map,
                                      ScreenId::combat,           ScreenId::reward};

TEST(JoypadPlay, HeadlessWithALightBarPad) {
  PadPlay p("headless", false, kLightBarPad);
  EXPECT_EQ(p.game.shell.controller_family, "ds");
  EXPECT_EQ(play(p), kRoute);
}

TEST(JoypadPlay, InAWindowWithALightBarPad) {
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
  {
    PadPlay p("window", true, kLightBarPad);
    std::vector<ScreenId> want = kRoute;
    want.insert(want.begin() + 1, ScreenId::opening_comic);
    EXPECT_EQ(play(p), want);
    EXPECT_GT(p.turns, 5) << "the page turns were pictured";
    EXPECT_GT(p.pad->log.leds, 0) << "the light bar shows the game's colour";
  }
  win.close();
}

TEST(JoypadPlay, HeadlessWithAPlainPadTheLightIsNeverTouched) {
  PadPlay p("plain", false, kPlainPad);
  EXPECT_NE(p.game.shell.controller_family, "ds");
  EXPECT_EQ(play(p), kRoute);
  EXPECT_EQ(p.pad->log.leds, 0);
}

}  // namespace
}  // namespace qv::test
