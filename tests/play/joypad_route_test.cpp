// A fresh profile played with a virtual pad alone, headless, from the main menu into the first
// fight: the menu's start button, the opening comic (A for a page, then B), the hub and its tour
// walked to its end, the tower and its two overlays, character select (its tour skipped, then the
// D-pad to "出战"), difficulty and buff select (their tours skipped), the run intro and the map,
// whose tour is skipped and whose first node is entered. Only pad buttons and the stick drive it;
// it waits by pumping frames. Each step's page goes to render_out/joypad_play/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "combat_screen/combat_presentation.h"
#include "core/rng.h"
#include "front_end/front_end.h"
#include "platform/controls/button.h"
#include "platform/joypad.h"
#include "profile/profile_services.h"
#include "run/run_screens.h"
#include "shell/audio.h"
#include "shell/controller_devices.h"
#include "shell/controller_focus.h"
#include "shell/page_turn.h"
#include "shell/startup.h"
#include "support/headless_driver.h"
#include "support/image_compare.h"
#include "support/sdl_events.h"
#include "support/virtual_pad.h"

namespace qv::test {
namespace {

struct Route {
  Route() {
    dir = std::filesystem::temp_directory_path() / ("quorvale_joypad_route_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    prepare_virtual_pads();
    Joypads::get().init();
    pump_sdl_events();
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
    pad = std::make_unique<VirtualPad>("DualSense Wireless Controller");
    pump_sdl_events();  // attached before start: the pad arrives like at launch
    start_game(game, driver.tree());
    // Start-up randomised the run's generator: the route replays from a fixed one.
    game.shell.rng.seed(7);
    shuffle_rng().seed(7 ^ 0x9e3779b97f4a7c15ULL);
    driver.pump(3);
  }
  ~Route() { std::filesystem::remove_all(dir); }

  void press(SDL_GameControllerButton b) {
    feed_sdl_event(sdl_pad_button(pad->id(), b, true));
    feed_sdl_event(sdl_pad_button(pad->id(), b, false));
    driver.pump(2);
  }
  template <class F>
  bool wait_for(F&& done, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      driver.step();
    }
    return done();
  }
  std::string key() const {
    Control* c = Control::get_focus_owner();
    return c ? controller_focus_key(*c) : std::string();
  }
  bool tutorial_open() const { return controller_overlay_open(game.screen_refs.tutorial_overlay.get()); }
  // Closes a tutorial with A alone; `walk` goes through "下一步" to the end rather than skipping.
  bool close_tutorial(bool walk) {
    if (!wait_for([&] { return tutorial_open() && !key().empty(); }, 120)) return false;
    for (int i = 0; i < 20 && tutorial_open(); ++i) {
      if (walk) {
        // Right from "跳过引导" reaches the next-step button, which the tour keeps on its last page.
        for (int k = 0; k < 3 && key().find("跳过引导") != std::string::npos; ++k)
          press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
      }
      press(SDL_CONTROLLER_BUTTON_A);
      driver.pump(2);
    }
    return !tutorial_open();
  }
  void shot(const std::string& name) {
    std::filesystem::create_directories(std::filesystem::path(render_out_dir()) / "joypad_play");
    render_png(game.nodes.root.get(), {1280, 720}, "joypad_play/" + name);
  }
  ScreenId screen() const { return game.shell.current_screen; }
  bool settled(ScreenId id) {
    return wait_for([&] { return screen() == id && !page_navigation_blocked(game) && !key().empty(); });
  }

  std::filesystem::path dir;
  ProfileServices services{game};
  Game game;
  HeadlessDriver driver;
  std::unique_ptr<VirtualPad> pad;
};

TEST(JoypadPlay, FromTheMainMenuIntoTheFirstFightWithThePadAlone) {
  Route r;
  ASSERT_TRUE(r.game.shell.controller_connected) << "the pad at launch turned joypad mode on";
  ASSERT_TRUE(r.settled(ScreenId::main_menu));
  EXPECT_EQ(r.key(), "main_menu_action:start_game");
  r.shot("01_main_menu");
  r.press(SDL_CONTROLLER_BUTTON_A);

  if (r.wait_for([&] { return r.screen() == ScreenId::opening_comic; }, 60)) {
    r.shot("02_comic");
    r.press(SDL_CONTROLLER_BUTTON_A);
    r.press(SDL_CONTROLLER_BUTTON_B);
  }
  ASSERT_TRUE(r.settled(ScreenId::game_hub)) << screen_id_name(r.screen());
  r.shot("03_hub_tour");
  ASSERT_TRUE(r.close_tutorial(/*walk=*/true)) << r.key();
  ASSERT_TRUE(r.wait_for([&] { return r.key() == "hub_building:tower"; }, 60)) << r.key();
  r.shot("04_hub_tower");
  r.press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(r.wait_for([&] { return r.key() == "tower_action:new_game"; }, 60)) << r.key();
  r.shot("05_tower_choice");
  r.press(SDL_CONTROLLER_BUTTON_A);
  if (r.wait_for([&] { return r.key() == "new_game_action:confirm"; }, 30)) r.press(SDL_CONTROLLER_BUTTON_A);

  ASSERT_TRUE(r.settled(ScreenId::character_select)) << screen_id_name(r.screen()) << " " << r.key();
  ASSERT_TRUE(r.close_tutorial(false)) << r.key();
  r.wait_for([&] { return r.key().find("←") != std::string::npos; }, 30);
  r.shot("06_character_select");
  for (int i = 0; i < 12 && r.key().find("出战") == std::string::npos; ++i)
    r.press(i < 6 ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  ASSERT_NE(r.key().find("出战"), std::string::npos) << r.key();
  r.press(SDL_CONTROLLER_BUTTON_A);

  ASSERT_TRUE(r.settled(ScreenId::difficulty_select)) << screen_id_name(r.screen());
  ASSERT_TRUE(r.close_tutorial(false)) << r.key();
  ASSERT_TRUE(r.wait_for([&] { return r.key().rfind("difficulty_level:", 0) == 0; }, 30)) << r.key();
  r.shot("07_difficulty_select");
  r.press(SDL_CONTROLLER_BUTTON_A);

  ASSERT_TRUE(r.settled(ScreenId::buff_select)) << screen_id_name(r.screen());
  ASSERT_TRUE(r.close_tutorial(false)) << r.key();
  r.driver.pump(2);
  r.shot("08_buff_select");
  for (int i = 0; i < 4 && r.screen() == ScreenId::buff_select; ++i) r.press(SDL_CONTROLLER_BUTTON_A);

  ASSERT_TRUE(r.wait_for([&] { return r.screen() == ScreenId::map; }, 900)) << screen_id_name(r.screen());
  ASSERT_TRUE(r.close_tutorial(false)) << r.key();
  ASSERT_TRUE(r.wait_for([&] {
    Control* c = Control::get_focus_owner();
    return c && c->has_meta("map_node_type");
  }));
  r.shot("09_map");
  r.press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(r.wait_for([&] { return r.screen() == ScreenId::combat; })) << screen_id_name(r.screen());
  ASSERT_TRUE(r.close_tutorial(false)) << r.key();
  ASSERT_TRUE(r.wait_for([&] { return is_controller_hand_card(r.game, Control::get_focus_owner()); }));
  r.shot("10_combat");
  for (const char* context :
       {"game_hub", "character_select", "difficulty_select", "buff_select", "map", "first_combat"})
    EXPECT_TRUE(r.game.shell.tutorial_completed.value(context, false)) << context;
}

}  // namespace
}  // namespace qv::test
