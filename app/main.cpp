// The Quorvale: parses the command line, then hands over to the engine's frame loop.
#include <cstdio>
#include <string>
#include <vector>

#include "core/command_line.h"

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
  return 0;
}
