#include "own_x_server.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include "platform/window.h"

namespace qv::test {
namespace {

// Xvfb's full path from PATH, found before the fork (the child may only make async-signal-safe
// calls); empty when it is not installed.
std::string find_xvfb() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string file = (dir.empty() ? std::string(".") : dir) + "/Xvfb";
    if (access(file.c_str(), X_OK) == 0) return file;
  }
  return {};
}

}  // namespace

void OwnXServer::SetUp() {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    available_ = hold_connection();
    return;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  pid_ = start_server(fds[1]);
  close(fds[1]);
  // Xvfb writes its display number once it accepts connections; the pipe closes if it dies first.
  std::string number;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (pid_ > 0) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0) break;
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    char c;
    if (ready <= 0 || read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) return stop();
  setenv("DISPLAY", (":" + number).c_str(), 1);
  available_ = hold_connection();
}

void OwnXServer::TearDown() {
  Window::get().close();
  release_connection();
  stop();
}

pid_t OwnXServer::start_server(int display_fd) const {
  const std::string xvfb = find_xvfb();
  if (xvfb.empty()) return -1;
  const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) return -1;
  // Above the standard three, so pointing those at /dev/null cannot close it.
  const int fd = fcntl(display_fd, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) {
    close(null_fd);
    return -1;
  }
  const std::string fd_arg = std::to_string(fd);
  // -noreset: by default an X server resets once its last client leaves, and a client that
  // connects while the last one is going (a window closed and opened again at once, as a suite
  // does) is accepted and then dropped by that reset, so SDL finds no display. On a busy machine
  // the server is late to read the goodbye and the reopen lands in that gap about once in four.
  const char* argv[] = {"Xvfb",          "-displayfd", fd_arg.c_str(), "-screen", "0",
                        screen_.c_str(), "-noreset",   "-nolisten",    "tcp",     nullptr};
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec. The server's own chatter goes nowhere:
    // it must not hold the suite's stdout or stderr, which whoever runs the suite reads to its end.
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    fcntl(fd, F_SETFD, 0);  // the one descriptor it keeps
    // The server dies with the process that started it; one whose parent is already gone stops.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    execv(xvfb.c_str(), const_cast<char**>(argv));
    _exit(127);
  }
  close(fd);
  close(null_fd);
  return pid;
}

void OwnXServer::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid_, SIGKILL);
      while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    usleep(10000);
  }
  pid_ = -1;
}

bool OwnXServer::hold_connection() {
  if (!connection_) connection_ = XOpenDisplay(nullptr);
  return connection_ != nullptr;
}

void OwnXServer::release_connection() {
  if (connection_) XCloseDisplay(connection_);
  connection_ = nullptr;
}

}  // namespace qv::test
