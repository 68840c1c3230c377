// quorvale-lobby: the lobby service that game processes on this machine (or a chosen network)
// meet through with `--online lan:HOST:PORT`. It listens on 127.0.0.1 unless --bind names
// another address.
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/log.h"
#include "online/lan/lan_protocol.h"
#include "online/lan/lobby_broker.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void on_signal(int) {
  // The handler does nothing but set this flag, so the socket work and the logging stay in the
  // main loop, which tests the flag before each service call and then shuts down in order.
  g_stop = 1;
}

const char* usage() {
  return "usage: quorvale-lobby [--bind ADDRESS] [--port PORT] [--peer-timeout-ms MS] [--exit-after "
         "SECONDS]\n"
         "  --bind ADDRESS        listen on this address (default 127.0.0.1)\n"
         "  --port PORT           UDP port, 0 for any free one (default 27960)\n"
         "  --peer-timeout-ms MS  a silent peer counts as disconnected after this long (default 5000)\n"
         "  --exit-after SECONDS  stop after this long (tests always pass it)\n";
}

// Accepts only text that is a number to its last character: "5000ms" leaves end on the 'm' and
// fails, and "nan" and "inf" fail the isfinite test. A null or empty text fails too, so a flag
// given last with no value ends up as a bad argument. On failure out is left as it was.
bool read_number(const char* text, double lo, double hi, double& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (*end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qv::LobbyBrokerOptions options;
  options.port = qv::LAN_DEFAULT_PORT;
  double exit_after = -1.0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    double n = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(usage(), stdout);
      return 0;
    } else if (a == "--bind" && value && *value) {
      options.bind = value;
    } else if (a == "--port" && read_number(value, 0, 65535, n) && n == std::floor(n)) {
      options.port = static_cast<uint16_t>(n);
    } else if (a == "--peer-timeout-ms" && read_number(value, 1, 600000, n)) {
      options.peer_timeout_ms = static_cast<uint32_t>(n);
    } else if (a == "--exit-after" && read_number(value, 0, 1e7, n)) {
      exit_after = n;
    } else {
      std::fprintf(stderr, "quorvale-lobby: bad argument '%s'\n%s", argv[i], usage());
      return 2;
    }
    // Each flag that gets this far has used the argument after it, so that value is skipped here.
    ++i;
  }
  qv::init_logging("");
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);

  qv::LobbyBroker broker;
  std::string error;
  if (!broker.start(options, &error)) {
    qv::log_error("quorvale-lobby: {}", error);
    return 1;
  }
  // The one line on stdout: whoever started us reads the port from it.
  std::printf("quorvale-lobby listening on %s:%u\n", options.bind.c_str(),
              static_cast<unsigned>(broker.port()));
  // When stdout is a pipe it is buffered in blocks, so without the flush a parent process could
  // wait for the port line until this one ends.
  std::fflush(stdout);

  const auto start = std::chrono::steady_clock::now();
  while (!g_stop) {
    if (exit_after >= 0) {
      // The steady clock does not follow changes to the system time. A limit of 0 leaves the loop
      // before the first service call; the initial -1 means no limit.
      const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (ran >= exit_after) break;
    }
    broker.service(10);
  }
  broker.stop();
  qv::log_info("quorvale-lobby stopped");
  return 0;
}
