#pragma once
// The game program started as a child process, its stdout and stderr read together through a
// pipe, with a profile folder of its own so a run never touches the player's saves.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace qv::test {

struct ProgramChild {
  pid_t pid = -1;
  int out = -1;  // stdout and stderr together
  std::string text;

  ProgramChild() = default;
  ProgramChild(const ProgramChild&) = delete;
  ProgramChild& operator=(const ProgramChild&) = delete;
  ProgramChild(ProgramChild&& o) noexcept : pid(o.pid), out(o.out), text(std::move(o.text)) {
    o.pid = -1;
    o.out = -1;
  }
  // A child still running when the test gives up on it is not left behind.
  ~ProgramChild() {
    if (pid > 0) kill(pid, SIGKILL);
    finish();
  }

  // Reads what the child wrote until `wanted` shows up or the time is over.
  bool wait_for(const std::string& wanted, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (text.find(wanted) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !read_some(static_cast<int>(left.count()))) return false;
    }
    return true;
  }

  bool read_some(int timeout_ms) {
    pollfd p{out, POLLIN, 0};
    if (out < 0 || poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(out, buf, sizeof buf);
    if (n <= 0) return false;
    text.append(buf, static_cast<size_t>(n));
    return true;
  }

  // The exit code, or -signal when a signal ended it; the rest of the output is read first. A
  // child that never started answers -1; one still running after a minute is killed (-SIGKILL).
  int finish() {
    if (out >= 0) {
      while (read_some(30000)) {
      }
      close(out);
      out = -1;
    }
    if (pid <= 0) return -1;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      usleep(10000);
    }
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
};

// A profile folder of the test's own, removed afterwards.
struct ScratchProfile {
  std::filesystem::path dir;
  explicit ScratchProfile(const std::string& name)
      : dir(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir);
    setenv("QUORVALE_USER_DIR", dir.c_str(), 1);
  }
  ~ScratchProfile() {
    unsetenv("QUORVALE_USER_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

// Starts the game (QV_PROGRAM) with `args`, the silent sound driver and the GPU renderer.
inline ProgramChild start_program(const std::vector<std::string>& args) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "opengl", 0);
  std::vector<std::string> all{QV_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  ProgramChild c;
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe for the program's output";
    return c;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  const int rc = posix_spawn(&c.pid, QV_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << QV_PROGRAM;
    c.pid = -1;
    close(fds[0]);
    return c;
  }
  c.out = fds[0];
  return c;
}

}  // namespace qv::test
