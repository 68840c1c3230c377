#include "core/command_line.h"

#include <charconv>

namespace qv {

namespace {

bool parse_int(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

ParseResult parse_command_line(const std::vector<std::string>& args) {
  ParseResult result;
  LaunchOptions& o = result.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value_of = [&](const std::string& flag, std::string& out) {
      if (a.size() > flag.size() && a.compare(0, flag.size() + 1, flag + "=") == 0) {
        out = a.substr(flag.size() + 1);
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--version" || a == "-v") {
      o.show_version = true;
    } else if (a == "--help" || a == "-h") {
      o.show_help = true;
    } else if (a == "--frames" || a.rfind("--frames=", 0) == 0) {
      std::string v;
      if (!value_of("--frames", v) || !parse_int(v, o.frames) || o.frames < 0) {
        result.error = "--frames needs a whole number of frames, 0 or more";
        return result;
      }
    } else if (a == "+connect_lobby" || a.rfind("+connect_lobby=", 0) == 0) {
      if (!value_of("+connect_lobby", o.connect_lobby) || o.connect_lobby.empty()) {
        result.error = "+connect_lobby needs a lobby id";
        return result;
      }
    } else {
      result.error = "unknown argument: " + a;
      return result;
    }
  }
  return result;
}

std::string usage_text(const std::string& program) {
  return "usage: " + program +
         " [--headless] [--frames N] [+connect_lobby <id>] [--version] [--help]\n"
         "  --headless     run without a window or audio device\n"
         "  --frames N     stop after N frames\n"
         "  +connect_lobby join that co-op lobby at start\n"
         "  --version      print the version and exit\n"
         "  --help         print this text and exit\n";
}

}  // namespace qv
