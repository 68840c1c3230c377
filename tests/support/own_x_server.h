#pragma once
// An Xvfb of the suite's own for windowed tests run without a display (the display in use when
// there is one), with one connection held for the suite's run; stopped when the suite ends.
// Register it once per suite:
//
//   [[maybe_unused]] auto* const kXServer = ::testing::AddGlobalTestEnvironment(new
//   test::OwnXServer("1600x900x24")); if (!test::OwnXServer::available()) GTEST_SKIP() << "no display";

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/window.h"

extern char** environ;

struct _XDisplay;

namespace qv::test {

class OwnXServer : public ::testing::Environment {
 public:
  explicit OwnXServer(std::string screen) : screen_(std::move(screen)) {}
  static bool available() { return available_; }

  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
      available_ = hold_connection();
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    // -noreset: by default an X server resets once its last client leaves, and a client that
    // connects while the last one is going (a window closed and opened again at once, as a suite
    // does) is accepted and then dropped by that reset, so SDL finds no display. On a busy machine
    // the server is late to read the goodbye and the reopen lands in that gap about once in four.
    const char* argv[] = {"Xvfb",          "-displayfd", fd.c_str(),  "-screen", "0",
                          screen_.c_str(), "-noreset",   "-nolisten", "tcp",     nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      pid_ = -1;
      close(fds[0]);
      return;
    }
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return stop();
    setenv("DISPLAY", (":" + number).c_str(), 1);
    available_ = hold_connection();
  }

  void TearDown() override {
    Window::get().close();
    release_connection();
    stop();
  }

 private:
  // A connection of the suite's own for its whole run, so the server never sees its last client
  // leave, even one that was started without -noreset (a display given from outside, as by
  // xvfb-run). False when the display does not answer.
  bool hold_connection();
  void release_connection();

  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  std::string screen_;
  pid_t pid_ = -1;
  _XDisplay* connection_ = nullptr;
  static inline bool available_ = false;
};

}  // namespace qv::test
