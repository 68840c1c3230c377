#pragma once
// A started game with the front end installed, its saves in a fresh folder, recording services, a
// fake clock, the screens it showed, and helpers to find and press controls.

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config_file.h"
#include "front_end/front_end.h"
#include "game/game.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "platform/scene_tree.h"
#include "shell/startup.h"
#include "support/headless_driver.h"
#include "support/recording_services.h"

namespace qv::test {

struct FrontEndGame {
  // `display`: animations run as with a window; the splash is skipped, the main menu opened.
  // `real_settings`: the settings file is read and written for real, in the fresh folder.
  explicit FrontEndGame(bool display = false, double delta = 1.0 / 60.0, bool real_settings = false)
      : driver(display, delta) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv_front_end_XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    dir = made ? made : "";
    game.services = &services;
    game.hooks.prepare_save_file = [d = dir](std::string_view name) { return d + "/" + std::string(name); };
    install_front_end(game);
    if (!real_settings) {
      game.hooks.save_settings = [this](Game&) { return ++settings_saved, false; };
    } else {
      std::function<bool(Game&)> real = game.hooks.save_settings;
      game.hooks.save_settings = [this, real](Game& g) { return ++settings_saved, real(g); };
    }
    std::function<void(Game&, ScreenId)> inner = game.hooks.render_screen;
    game.hooks.render_screen = [this, inner](Game& g, ScreenId id) {
      screens.push_back(id);
      inner(g, id);
    };
    start_game(game, driver.tree());
    // The hub's first-visit tour would cover the page; the tests that want it open it again.
    game.shell.tutorial_completed["game_hub"] = true;
    if (display) {
      driver.pump(1);
      game.hooks.render_screen(game, ScreenId::main_menu);
    }
    driver.pump(2);
    screens.clear();
  }
  ~FrontEndGame() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  FrontEndGame(const FrontEndGame&) = delete;
  FrontEndGame& operator=(const FrontEndGame&) = delete;

  Control* root() { return game.nodes.root.get(); }
  void show(ScreenId id) { game.hooks.render_screen(game, id); }

  // The first live control (not queued for freeing) matching `pred`.
  Control* find(const std::function<bool(Control*)>& pred) {
    Control* found = nullptr;
    if (!root()) return nullptr;
    root()->walk_pre_order([&](Node* n) {
      if (found || n->is_queued_for_deletion()) return;
      for (Node* p = n; p; p = p->get_parent())
        if (p->is_queued_for_deletion()) return;
      if (auto* c = n->as<Control>(); c && pred(c)) found = c;
    });
    return found;
  }
  Control* find_text(std::string_view text) {
    return find([text](Control* c) {
      if (auto* l = c->as<Label>()) return l->get_text() == text;
      if (auto* b = c->as<Button>()) return b->get_text() == text;
      return false;
    });
  }
  Button* find_tag(std::string_view tag, std::string_view value) {
    Control* c = find(
        [&](Control* c) { return c->as<Button>() && c->has_meta(tag) && c->get_meta_string(tag) == value; });
    return c ? c->as<Button>() : nullptr;
  }
  int count_tag(std::string_view tag) {
    int n = 0;
    find([&](Control* c) {
      if (c->has_meta(tag)) ++n;
      return false;
    });
    return n;
  }
  Input* input() { return Input::of(&driver.tree()); }
  // A left click at the centre of a control, through the input chain.
  void click(Control* c) {
    const Vec2 at = c->get_global_transform().xform(c->get_size() * 0.5f);
    click_at(at);
  }
  void click_at(Vec2 at) {
    input()->dispatch(InputEvent::make_mouse_motion(at));
    input()->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, at));
    input()->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, at));
  }
  void key(int32_t keycode) {
    input()->dispatch(InputEvent::make_key(keycode, true));
    input()->dispatch(InputEvent::make_key(keycode, false));
  }
  // A run save that has_save_game accepts.
  void write_run_save() {
    ConfigFile cfg;
    cfg.set_value("run", "data",
                  Value{{"version", 1}, {"tower_map", Value::array({Value::array({Value::object()})})}});
    cfg.save(game.save_paths.run);
  }
  void write_broken_run_save() {
    FILE* f = std::fopen(game.save_paths.run.c_str(), "wb");
    std::fputs("this is [not a save", f);
    std::fclose(f);
  }

  Game game;
  HeadlessDriver driver;
  RecordingServices services;
  std::string dir;
  std::vector<ScreenId> screens;
  int settings_saved = 0;
};

}  // namespace qv::test
