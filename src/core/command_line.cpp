/*
 * Turns the argument list into LaunchOptions in one pass from left to right and builds the
 * matching help text. parse_command_line stops at the first bad argument and returns its message
 * in `error`; values may already have been stored by then, so the options are meaningful only when
 * ok() holds. A flag's value may follow "=" or be the next argument, and "--" ends the parsing.
 * The `dev_tools` switch governs the combat bridge flag in both the parser and the help.
 */
#include "core/command_line.h"

#include <charconv>

namespace qv {

namespace {

// "offline", or "lan:HOST:PORT" with a port of 1 to 65535.
bool valid_online_mode(const std::string& mode) {
  if (mode == "offline") return true;
  if (mode.rfind("lan:", 0) != 0) return false;
  const std::string rest = mode.substr(4);
  // The last colon splits host from port, so a host may contain colons itself: "lan:::1:7777"
  // gives host "::1" and port "7777". The host is only required not to be empty.
  const size_t colon = rest.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  const std::string port = rest.substr(colon + 1);
  int n = 0;
  const char* end = port.data() + port.size();
  auto [ptr, ec] = std::from_chars(port.data(), end, n);
  // from_chars may stop early, so "80x" is caught by ptr != end, and "70000" parses but falls to
  // the range test.
  return !port.empty() && ec == std::errc() && ptr == end && n >= 1 && n <= 65535;
}

// One leading and one trailing double quote go.
std::string unquote(std::string text) {
  if (!text.empty() && text.front() == '"') text.erase(0, 1);
  // The second emptiness test is needed because a text of one lone quote is already empty here.
  if (!text.empty() && text.back() == '"') text.pop_back();
  return text;
}

// The whole text must be a number. On failure `out` may still have changed: "12x" stores 12 and
// returns false, while an overflowing number leaves it alone.
bool parse_int(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// Defining QV_DEV_TOOLS as 0 counts as off, the same as not defining it.
bool dev_tools_build() {
#if defined(QV_DEV_TOOLS) && QV_DEV_TOOLS
  return true;
#else
  return false;
#endif
}

ParseResult parse_command_line(const std::vector<std::string>& args, bool dev_tools) {
  ParseResult result;
  LaunchOptions& o = result.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      // Everything after the separator belongs to the game's launch tokens, unread here.
      o.launch_tokens.insert(o.launch_tokens.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             args.end());
      break;
    }
    // Only the lobby forms are compared without quotes. Each token loses its own, so a quoted pair
    // split in two, "+connect_lobby with a leading quote and 123 with a trailing one, still gives
    // the id 123.
    const std::string bare = unquote(a);
    // Expects that `a` is the flag itself or starts with flag and "=". The "=" form can give an
    // empty value, which callers must refuse. Otherwise the next argument is taken whatever it
    // looks like, so "--persona --headless" names the user "--headless", and i moves on so the
    // loop does not read it again.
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
      // Only recorded: parsing goes on, and a bad argument further along still makes the result an
      // error.
      o.show_version = true;
    } else if (a == "--help" || a == "-h") {
      o.show_help = true;
    } else if (a == "--frames" || a.rfind("--frames=", 0) == 0) {
      std::string v;
      // parse_int accepts a minus sign, so negatives are refused here; the default of -1 cannot be
      // typed in.
      if (!value_of("--frames", v) || !parse_int(v, o.frames) || o.frames < 0) {
        result.error = "--frames needs a whole number of frames, 0 or more";
        return result;
      }
    } else if (bare == "+connect_lobby" || bare.rfind("+connect_lobby=", 0) == 0) {
      std::string id;
      if (bare == "+connect_lobby") {
        if (i + 1 >= args.size()) {
          result.error = "+connect_lobby needs a lobby id";
          return result;
        }
        // The tokens are stored as they came, quotes included, while `id` is the unquoted text.
        // The flag goes in before its value to keep their order.
        o.launch_tokens.push_back(a);
        id = unquote(args[++i]);
        o.launch_tokens.push_back(args[i]);
      } else {
        id = bare.substr(std::string("+connect_lobby=").size());
        o.launch_tokens.push_back(a);
      }
      if (id.empty()) {
        result.error = "+connect_lobby needs a lobby id";
        return result;
      }
      // If the flag is repeated the last id wins, though the tokens of each one stay in
      // launch_tokens.
      o.connect_lobby = id;
    } else if (a == "--online" || a.rfind("--online=", 0) == 0) {
      if (!value_of("--online", o.online) || !valid_online_mode(o.online)) {
        result.error = "--online needs offline or lan:HOST:PORT";
        return result;
      }
    } else if (a == "--persona" || a.rfind("--persona=", 0) == 0) {
      if (!value_of("--persona", o.persona) || o.persona.empty()) {
        result.error = "--persona needs a name";
        return result;
      }
    } else if (a == "--script" || a.rfind("--script=", 0) == 0) {
      if (!value_of("--script", o.script) || o.script.empty()) {
        result.error = "--script needs a file";
        return result;
      }
    } else if (dev_tools && (a == "--dev-combat-bridge" || a.rfind("--dev-combat-bridge=", 0) == 0)) {
      if (!value_of("--dev-combat-bridge", o.dev_combat_bridge) ||
          (o.dev_combat_bridge != "victory" && o.dev_combat_bridge != "defeat")) {
        result.error = "--dev-combat-bridge needs victory or defeat";
        return result;
      }
    } else {
      result.error = "unknown argument: " + a;
      return result;
    }
  }
  return result;
}

// `dev_tools` should be the value given to parse_command_line, or the help and the accepted flags
// differ. The other development flags are listed either way, since the parser takes them in any
// build.
std::string usage_text(const std::string& program, bool dev_tools) {
  return "usage: " + program +
         " [--headless] [--frames N] [+connect_lobby <id>] [--version] [--help] [-- launch tokens]\n"
         "  --headless     run without a window or audio device\n"
         "  --frames N     stop after N frames\n"
         "  +connect_lobby join that co-op lobby at start\n"
         "  --version      print the version and exit\n"
         "  --help         print this text and exit\n"
         "development flags:\n"
         "  --online MODE  turn the online services on: offline, or lan:HOST:PORT (a lobby service)\n"
         "  --persona NAME the local-network user's name (else $QUORVALE_PERSONA, else the login name)\n"
         "  --script FILE  run the steps of a JSON script, one a frame (a failed step exits with 3)\n" +
         std::string(dev_tools
                         ? "  --dev-combat-bridge victory|defeat\n"
                           "                 end the first single-player combat so, through the normal flow\n"
                         : "");
}

}  // namespace qv
