// The Quorvale: parses the command line, then hands over to the engine's frame loop.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "combat_screen/combat_presentation.h"
#include "core/command_line.h"
#include "core/log.h"
#include "core/paths.h"
#include "game/game.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/joypad.h"
#include "platform/scene_tree.h"
#include "run/run_screens.h"
#include "shell/audio.h"
#include "shell/startup.h"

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

  qv::init_logging(qv::user_data_dir());

  // The root object's state outlives the tree, whose nodes refer to it until they are freed.
  qv::Game game;
  qv::SceneTree tree;
  qv::Engine engine(tree);
  qv::EngineOptions engine_opts;
  // Without a display the engine stays headless by itself, and animations complete at once.
  engine_opts.headless = opts.headless;
  engine_opts.max_frames = opts.frames;
  // A frame budget is for tests and smoke runs: no need to wait between frames.
  engine_opts.target_fps = opts.frames >= 0 ? 0.0 : 60.0;
  const bool windowed = engine.start(engine_opts);
  qv::start_platform_services(tree, !windowed);
  // Music, the sound players, then the combat screen's presentation (which plays the rules' sound
  // requests through those players) and its slots, then the run's screens between fights.
  qv::install_shell_audio(game);
  qv::install_combat_screen(game);
  qv::install_run_screens(game);
  qv::start_game(game, tree);
  const int code = engine.run();
  // The tree goes first, so every node's exit notification runs, then the services.
  engine.shut_down_tree();
  qv::log_info("Stopped after {} frames", tree.get_frame());
  qv::Window::get().close();
  qv::audio_close();
  qv::Joypads::get().shutdown();
  // SDL's own helpers (its D-Bus connection among them) are released only by SDL_Quit.
  SDL_Quit();
  return code;
}
