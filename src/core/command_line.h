#pragma once
// The game's command line: a handful of flags, parsed strictly (an unknown flag is an error).

#include <optional>
#include <string>
#include <vector>

namespace qv {

struct LaunchOptions {
  bool headless = false;  // no window, no audio device
  bool show_version = false;
  bool show_help = false;
  int frames = -1;            // stop after this many frames (-1: run until quit)
  std::string connect_lobby;  // "+connect_lobby <id>" or "+connect_lobby=<id>"
  // Development: "offline" or "lan:HOST:PORT" turns the online services on with that backend.
  std::string online;
  std::string persona;  // the local-network user's name
  // The launch tokens in order: the "+connect_lobby" forms, then everything after "--".
  std::vector<std::string> launch_tokens;
};

struct ParseResult {
  LaunchOptions options;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

ParseResult parse_command_line(const std::vector<std::string>& args);
std::string usage_text(const std::string& program);

}  // namespace qv
