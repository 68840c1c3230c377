#pragma once
// Starts quorvale-lobby as a child process on 127.0.0.1 with a free port and --exit-after, and ends
// it by its process id.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "online/lan/steam_api_lan.h"

extern char** environ;

namespace qv::test {

class BrokerProcess {
 public:
  explicit BrokerProcess(uint32_t peer_timeout_ms = 5000, int exit_after_s = 120) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string timeout = std::to_string(peer_timeout_ms);
    const std::string exit_after = std::to_string(exit_after_s);
    const char* argv[] = {QV_LOBBY_PROGRAM, "--port",           "0",    "--peer-timeout-ms", timeout.c_str(),
                          "--exit-after",   exit_after.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    const int rc = posix_spawn(&pid_, QV_LOBBY_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      pid_ = -1;
      close(fds[0]);
      return;
    }
    // The broker prints "... listening on 127.0.0.1:PORT" once it is bound; wait at most 10 s.
    std::string line;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    close(fds[0]);
    const size_t colon = line.rfind(':');
    if (colon != std::string::npos) port_ = static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
  }
  ~BrokerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  BrokerProcess(const BrokerProcess&) = delete;
  BrokerProcess& operator=(const BrokerProcess&) = delete;

  bool running() const { return pid_ > 0 && port_ != 0; }
  uint16_t port() const { return port_; }

 private:
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

// Services every client until `done` holds, at most `limit` long; false when it never did.
template <class Done>
bool service_until(const std::vector<LanSteamApi*>& clients, Done done,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    for (LanSteamApi* c : clients) c->service();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Lets every request on its way be handled and every event arrive: each client in turn gets the
// broker's answer to a ping sent after its requests, twice round (the second round covers events
// that the first round's requests raised at others).
inline bool settle_clients(const std::vector<LanSteamApi*>& clients) {
  for (int round = 0; round < 2; ++round) {
    for (LanSteamApi* c : clients) {
      if (!c->is_connected()) continue;
      const uint64_t seq = c->ping();
      if (!service_until(clients, [&] { return !c->is_connected() || c->pongs() >= seq; })) return false;
    }
  }
  return true;
}

}  // namespace qv::test
