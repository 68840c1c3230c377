// The Quorvale: parses the command line, then hands over to the engine's frame loop.
#include <cstdio>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/log.h"
#include "core/paths.h"
#include "platform/animations.h"
#include "platform/frame_loop.h"
#include "platform/scene_tree.h"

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
  // No window backend yet: every run is headless, so animations complete at once.
  qv::set_animations_available(false);

  qv::SceneTree tree;
  qv::FrameLoopOptions loop;
  loop.max_frames = opts.frames;
  // A frame budget is for tests and smoke runs: no need to wait between frames.
  loop.target_fps = opts.frames >= 0 ? 0.0 : 60.0;
  const int code = qv::run_frame_loop(tree, loop);
  qv::log_info("Stopped after {} frames", tree.get_frame());
  return code;
}
