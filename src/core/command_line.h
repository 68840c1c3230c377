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
  std::string script;   // development: a script of steps that drives the game (app/script_driver.h)
  // The launch tokens in order: the "+connect_lobby" forms, then everything after "--".
  std::vector<std::string> launch_tokens;
  // Development builds: "victory" or "defeat" adds the combat bridge, which ends the first combat so.
  std::string dev_combat_bridge;
};

// Whether this build accepts the developer flags (the QV_DEV_TOOLS build option).
bool dev_tools_build();

struct ParseResult {
  LaunchOptions options;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// `dev_tools`: whether the developer flags exist; without them they are unknown arguments.
ParseResult parse_command_line(const std::vector<std::string>& args, bool dev_tools = dev_tools_build());
std::string usage_text(const std::string& program, bool dev_tools = dev_tools_build());

}  // namespace qv
