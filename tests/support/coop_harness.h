#pragma once
// Several co-op members in one test: N Games, each in its own scene tree with its own Steam and
// co-op services, the front end, the run screens, the co-op screen and its events, all on one
// in-process network and one fake clock, pumped frame by frame together.
//
//   CoopHarness h;
//   auto& host = h.add("host");
//   host.show(ScreenId::multiplayer_lobby);
//   h.pump(10);

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "combat_screen/combat_presentation.h"
#include "front_end/front_end.h"
#include "game/game.h"
#include "online/coop_events.h"
#include "online/coop_menu.h"
#include "online/inprocess/inprocess_steam.h"
#include "online/steam_multiplayer_service.h"
#include "online/steam_service.h"
#include "platform/animations.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/scene_tree.h"
#include "profile/profile_services.h"
#include "run/run_screens.h"
#include "shell/startup.h"
#include "shell/ui_probe.h"

namespace qv::test {

struct CoopMember {
  std::string dir;
  Game game;
  std::unique_ptr<CoopServices> services;
  // After the game and its services, so the tree (whose nodes refer to both) goes first.
  std::unique_ptr<SceneTree> tree;
  InProcessSteamApi* api = nullptr;
  SteamService* steam = nullptr;
  SteamMultiplayerService* coop = nullptr;

  Control* root() { return game.nodes.root.get(); }
  void show(ScreenId id) { game.hooks.render_screen(game, id); }
  ScreenId screen() const { return game.shell.current_screen; }

  // The first shown control matching `pred`.
  Control* find(const std::function<bool(Control*)>& pred) {
    return ui_probe::find_control(root(), pred, ui_probe::Reach::shown);
  }
  // The first shown label or button whose text is exactly `text`.
  Control* find_text(std::string_view text) {
    return ui_probe::find_exact_text(root(), text, ui_probe::Reach::shown);
  }
  Button* button(std::string_view text) {
    Control* c = find([&](Control* c) { return c->as<Button>() && c->as<Button>()->get_text() == text; });
    return c ? c->as<Button>() : nullptr;
  }
  // Presses a button the way its own signal would.
  bool press(std::string_view text) {
    Button* b = button(text);
    if (!b || b->is_disabled()) return false;
    b->pressed.emit();
    return true;
  }
};

class CoopHarness {
 public:
  explicit CoopHarness(uint64_t seed = 21) : net(seed) {}
  ~CoopHarness() {
    std::vector<std::string> dirs;
    for (auto& m : members) dirs.push_back(m->dir);
    members.clear();
    for (const std::string& dir : dirs) {
      std::error_code ec;
      if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
  }

  CoopMember& add(const std::string& persona, const std::string& version = "0.1.0") {
    auto m = std::make_unique<CoopMember>();
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv_coop_XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    m->dir = made ? made : "";
    m->tree = std::make_unique<SceneTree>();
    Game& g = m->game;
    g.distribution.STEAM_ENABLED = true;
    g.distribution.MULTIPLAYER_ENABLED = true;
    g.hooks.prepare_save_file = [d = m->dir](std::string_view name) { return d + "/" + std::string(name); };
    g.hooks.has_consent = [](const Game&) { return true; };
    install_profile(g);
    install_combat_screen(g);
    install_front_end(g);
    ProjectSettings settings;
    settings.steam_app_id = 480;
    settings.version = version;
    auto api = net.make_member(persona);
    m->api = api.get();
    Node* root = m->tree->root();
    m->steam = root->add_child(std::make_unique<SteamService>(g.distribution, settings, std::move(api)));
    m->coop = root->add_child(std::make_unique<SteamMultiplayerService>(g.distribution, settings, m->steam));
    m->coop->install(g);
    m->services = std::make_unique<CoopServices>(g, *m->coop);
    g.services = m->services.get();
    install_coop_menu(g, *m->coop);
    install_coop_events(g, *m->coop);
    install_run_screens(g);
    start_game(g, *m->tree);
    g.shell.tutorial_completed["game_hub"] = true;
    members.push_back(std::move(m));
    pump(3);
    return *members.back();
  }

  // One frame of every member; the one clock moves once.
  void pump(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      clock.advance_seconds(kDelta);
      net.advance(kDelta);
      for (auto& m : members) m->tree->step_frame(kDelta);
    }
  }
  void pump_seconds(double s) { pump(static_cast<int>(s / kDelta) + 1); }
  bool pump_until(const std::function<bool()>& done, double max_seconds = 15.0) {
    for (double t = 0; t < max_seconds; t += kDelta) {
      if (done()) return true;
      pump();
    }
    return done();
  }

  static constexpr double kDelta = 1.0 / 60.0;
  // Headless: animations complete at once; one clock for every member (the process reads one).
  ScopedAnimations animations{false};
  FakeClock clock{1000000};
  InProcessSteamNetwork net;
  std::vector<std::unique_ptr<CoopMember>> members;
};

}  // namespace qv::test
