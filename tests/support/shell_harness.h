#pragma once
// The shell harness: a Game whose every shell slot records its calls (in `steps`), on a headless tree
// with a fake clock; start-up, frames, controls found by text or tag, clicks and keys through the
// input chain, and the page written to PNG. The Game outlives the tree.
//
//   test::ShellHarness h(/*display=*/true);
//   h.start();
//   h.driver.pump_seconds(3.0);
//   EXPECT_EQ(h.steps.back(), "render main_menu");

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "shell/startup.h"
#include "shell/studio_splash.h"
#include "shell/ui_probe.h"
#include "support/headless_driver.h"
#include "support/image_compare.h"

namespace qv::test {

// A Game whose slots record their calls; the Game outlives the tree.
struct ShellHarness {
  explicit ShellHarness(bool display) : driver(display) {
    auto rec = [this](std::string step) { steps.push_back(std::move(step)); };
    ShellHooks& h = game.hooks;
    h.has_consent = [this](const Game&) { return consent; };
    h.show_privacy_consent = [this](Game&, std::function<void()> accepted) { accept = std::move(accepted); };
    h.start_local_tracking = [rec] { rec("start_local_tracking"); };
    h.prepare_save_file = [rec](std::string_view name) {
      rec("prepare_save_file " + std::string(name));
      return "/saves/" + std::string(name);
    };
    h.load_settings = [rec](Game&) { return rec("load_settings"), false; };
    h.load_card_collection = [rec](Game&) { return rec("load_card_collection"), false; };
    h.load_difficulty_progression = [rec](Game&) { return rec("load_difficulty_progression"), false; };
    h.load_meta_progression = [rec](Game&) { return rec("load_meta_progression"), false; };
    h.record_difficulty_progress = [rec](int64_t v) {
      rec("record_difficulty_progress " + std::to_string(v));
    };
    h.record_collections = [rec](const auto&, const auto&, int64_t, int64_t, int64_t, int64_t, int64_t,
                                 int64_t event_total) {
      rec("record_collections " + std::to_string(event_total));
    };
    h.multiplayer_signal_connected = [this](std::string_view s) {
      for (const auto& b : bound)
        if (b == s) return true;
      return false;
    };
    h.connect_multiplayer_signal = [this](Game&, std::string_view s) { bound.emplace_back(s); };
    h.refresh_connected_controller = [rec](Game&) { rec("refresh_connected_controller"); };
    h.setup_background_music = [rec](Game&) { rec("setup_background_music"); };
    h.setup_card_sfx = [rec](Game&) { rec("setup_card_sfx"); };
    h.setup_ui_sfx = [rec](Game&) { rec("setup_ui_sfx"); };
    h.setup_game_sfx = [rec](Game&) { rec("setup_game_sfx"); };
    h.render_screen = [this, rec](Game& g, ScreenId id) {
      rec("render " + std::string(screen_id_name(id)));
      g.shell.current_screen = id;
    };
  }

  // Runs start-up: root control, page layout, consent gate or initialisation.
  Control* start() { return start_game(game, driver.tree()); }
  Control* root() { return game.nodes.root.get(); }
  // The first control under the root whose text (label or button) contains `needle`.
  Control* find_text(std::string_view needle) { return ui_probe::find_text(root(), needle); }
  // The first node under the root carrying the tag.
  Node* find_tag(std::string_view tag) { return ui_probe::find_tag(root(), tag); }
  // A left click at the centre of a control, through the input chain.
  void click(Control* c) { ui_probe::click(driver.tree(), c); }
  void key(int32_t keycode) { ui_probe::key(driver.tree(), keycode); }
  // The page as a picture, also written to render_out/<name>.png.
  Image shot(const std::string& name) { return render_png(root(), Vec2i{1280, 720}, name); }

  StudioSplash* splash() {
    return game.nodes.studio_splash.get() ? game.nodes.studio_splash.get()->as<StudioSplash>() : nullptr;
  }
  float logo_alpha() { return splash()->logo()->get_modulate().a; }

  Game game;
  test::HeadlessDriver driver;
  bool consent = true;
  std::function<void()> accept;
  std::vector<std::string> steps;
  std::vector<std::string> bound;
};

}  // namespace qv::test
