// The Quorvale: parses the command line, then hands over to the engine's frame loop.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/script_driver.h"
#include "combat_screen/card_queues.h"
#include "combat_screen/combat_presentation.h"
#include "core/command_line.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/profile_lock.h"
#include "front_end/front_end.h"
#include "front_end/privacy_consent_dialog.h"
#include "game/game.h"
#include "online/coop_events.h"
#include "online/coop_menu.h"
#include "online/lan/lan_service_node.h"
#include "online/lan/steam_api_lan.h"
#include "online/project_settings.h"
#include "online/steam_api_offline.h"
#include "online/steam_multiplayer_service.h"
#include "online/steam_rich_presence.h"
#include "online/steam_service.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/joypad.h"
#include "platform/scene_tree.h"
#include "profile/achievement_service.h"
#include "profile/profile_services.h"
#include "run/run_screens.h"
#include "shell/audio.h"
#include "shell/controller_devices.h"
#include "shell/editor_combat_bridge.h"
#include "shell/startup.h"

namespace {

// A second game on a held profile folder: said on stderr, and in a message box when there is a
// display to show one on (the player may have started the game from a menu, with no terminal).
void report_folder_in_use(const std::string& folder, bool headless) {
  std::fprintf(stderr, "quorvale: another game is already using %s\n", folder.c_str());
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (headless || !((x11 && *x11) || (wayland && *wayland))) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "The Quorvale", "另一个游戏进程正在使用这个存档目录。",
                           nullptr);
  SDL_Quit();
}

// The local-network user's name: the flag, else $QUORVALE_PERSONA, else the login name.
std::string lan_persona(const std::string& flag) {
  if (!flag.empty()) return flag;
  for (const char* var : {"QUORVALE_PERSONA", "USER", "LOGNAME"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return "player";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const std::string program = argc > 0 ? argv[0] : "quorvale";
  qv::ParseResult parsed = qv::parse_command_line(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "quorvale: %s\n%s", parsed.error.c_str(), qv::usage_text(program).c_str());
    return 2;
  }
  const qv::LaunchOptions& opts = parsed.options;
  if (opts.show_help) {
    std::printf("%s", qv::usage_text(program).c_str());
    return 0;
  }
  if (opts.show_version) {
    std::printf("The Quorvale %s\n", QV_VERSION);
    return 0;
  }
  // A script that does not parse stops the program before anything starts, naming the line.
  qv::ScriptParse script;
  if (!opts.script.empty()) {
    script = qv::load_script(opts.script);
    if (!script.ok()) {
      std::fprintf(stderr, "quorvale: %s\n", script.error.c_str());
      return 2;
    }
  }

  // The profile folder is held before the log file opens in it, so a second game on the same
  // folder writes nothing at all. The lock lives until the process ends.
  qv::ProfileClaim profile = qv::claim_user_data_dir();
  if (profile.lock.status() == qv::ProfileLock::Status::busy) {
    report_folder_in_use(profile.wanted, opts.headless);
    return 1;
  }
  qv::init_logging(profile.dir);
  if (!profile.warning.empty()) qv::log_warning("{}", profile.warning);

  // The achievements live for the whole process, made before the game that reports to them.
  qv::AchievementService achievements;
  // The root object's state outlives the tree, whose nodes refer to it until they are freed.
  qv::Game game;
  // The profile answers the rules' talent reads and discoveries, and keeps the files.
  qv::ProfileServices profile_services(game, &achievements);
  game.services = &profile_services;
  qv::install_profile(game);
  qv::install_achievements(game, achievements);
  // The store build's gate reads the consent file and shows the dialog that writes it.
  qv::install_privacy_consent(game);
  qv::SceneTree tree;
  // Achievement changes are written once, at the end of the frame they happened in.
  achievements.set_scheduler([&tree](std::function<void()> fn) { tree.call_deferred(std::move(fn)); });
  // Without the store build's gate, tracking starts with the process; behind it, only once the
  // player has accepted (the start-up's first step).
  if (!game.distribution.PELMAR || game.hooks.has_consent(game)) achievements.start_local_tracking();
  qv::Engine engine(tree);
  qv::EngineOptions engine_opts;
  // Without a display the engine stays headless by itself, and animations complete at once.
  engine_opts.headless = opts.headless;
  engine_opts.max_frames = opts.frames;
  // A frame budget is for tests and smoke runs: no need to wait between frames. Online, the
  // protocol timers run on real time, so frames keep their pace.
  engine_opts.target_fps = opts.frames >= 0 && opts.online.empty() ? 0.0 : 60.0;
  const bool windowed = engine.start(engine_opts);
  qv::start_platform_services(tree, !windowed);
  // Music, the sound players, then the combat screen's presentation (which plays the rules' sound
  // requests through those players) and its slots, then the run's screens between fights.
  qv::install_shell_audio(game);
  qv::install_joypad_layer(game);
  if (!opts.dev_combat_bridge.empty()) {
    const std::string outcome = opts.dev_combat_bridge;
    game.hooks.add_editor_combat_bridge = [outcome](qv::Game& g) {
      qv::add_editor_combat_bridge(g, std::make_shared<qv::ScriptedCombatBridgeChannel>(outcome));
    };
  }
  // Screen installers in layer order, each wrapping the screen slot the one before filled.
  qv::install_combat_screen(game);
  qv::install_front_end(game);
  // The online services: a development flag picks a backend; otherwise the build's switches hold.
  if (!opts.online.empty()) {
    game.distribution.STEAM_ENABLED = true;
    game.distribution.MULTIPLAYER_ENABLED = true;
  }
  std::unique_ptr<qv::CoopServices> coop_services;
  // What a script reaches of the online services.
  qv::ScriptWorld script_world;
  script_world.game = &game;
  if (game.distribution.STEAM_ENABLED || game.distribution.MULTIPLAYER_ENABLED) {
    std::unique_ptr<qv::SteamApi> api;
    qv::LanSteamApi* lan = nullptr;
    if (opts.online == "offline") {
      api = std::make_unique<qv::OfflineSteamApi>();
    } else if (!opts.online.empty()) {
      // "lan:HOST:PORT"; the parser has checked the form already.
      const std::string rest = opts.online.substr(4);
      const size_t colon = rest.rfind(':');
      lan =
          new qv::LanSteamApi(rest.substr(0, colon), static_cast<uint16_t>(std::stoi(rest.substr(colon + 1))),
                              lan_persona(opts.persona));
      api.reset(lan);
    }
    const qv::ProjectSettings settings;
    // Beside the game's root, never under it: a teardown frees the root's other children.
    auto* steam = tree.root()->add_child(
        std::make_unique<qv::SteamService>(game.distribution, settings, std::move(api)));
    auto* coop = tree.root()->add_child(
        std::make_unique<qv::SteamMultiplayerService>(game.distribution, settings, steam));
    // The connection is serviced every frame, paused or not, so no pause times the player out.
    if (lan) tree.root()->add_child(std::make_unique<qv::LanServiceNode>(steam, lan));
    // New unlocks go to the platform at once, and all of them again whenever its stats are ready.
    achievements.set_hand_over(steam, game.distribution.STEAM_ENABLED);
    coop->set_launch_tokens(opts.launch_tokens);
    script_world.coop = coop;
    if (lan) {
      qv::Ref<qv::SteamService> owner(steam);
      script_world.accept_invite = [owner, lan] { return owner.get() && lan->accept_pending_invite(); };
    }
    coop->install(game);
    if (game.distribution.MULTIPLAYER_ENABLED) {
      // The lobby's member names answer for chat senders and teammates.
      coop_services = std::make_unique<qv::CoopServices>(game, *coop);
      game.services = coop_services.get();
      qv::install_coop_menu(game, *coop);
      qv::install_coop_events(game, *coop);
    }
    qv::Ref<qv::SteamService> steam_ref(steam);
    qv::Ref<qv::SteamMultiplayerService> coop_ref(coop);
    game.hooks.push_rich_presence = [steam_ref, coop_ref](qv::Game& g) {
      if (auto* s = steam_ref.get()) s->update_rich_presence(qv::SteamRichPresence::build(g, coop_ref.get()));
    };
  }
  qv::install_run_screens(game);
  qv::start_game(game, tree);
  // Every card play goes through the single-player queue, headless and windowed alike.
  qv::ensure_card_queue(game);
  // Beside the game's root and after it, so its steps see the page the frame has built.
  if (!opts.script.empty())
    tree.root()->add_child(
        std::make_unique<qv::ScriptDriver>(std::move(script.script), std::move(script_world)));
  const int code = engine.run();
  // The platform service goes with the tree: the achievements stop handing over first.
  achievements.set_hand_over(nullptr, false);
  // The tree goes first, so every node's exit notification runs, then the services.
  engine.shut_down_tree();
  // What the last frame changed and no end-of-frame call wrote.
  achievements.set_scheduler(nullptr);
  achievements.flush();
  qv::log_info("Stopped after {} frames", tree.get_frame());
  qv::Window::get().close();
  qv::audio_close();
  qv::Joypads::get().shutdown();
  // SDL's own helpers (its D-Bus connection among them) are released only by SDL_Quit.
  SDL_Quit();
  return code;
}
