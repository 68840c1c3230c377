// Cold start of the real program, on the display in use or an Xvfb of its own (1920x1080), with
// SDL's dummy audio driver, a fresh data folder per run and the OS file cache warm; medians of
// --runs=N runs (10 by default). Each run spawns `quorvale --version` (T_version: spawn to exit),
// then `quorvale`, and reads two log lines the program writes with steady-clock times:
// "first frame presented at F us" and "main menu interactive: entry E us, frame M us".
//   T_menu = (F - spawn) + (M - E): every start-up cost without the splash's designed 2.15 s (its
//   first frame already takes input). Goal: T_menu < 1 s on this machine.
// Printed: T_version, T_menu and T_menu / T_version (the figure to compare across machines and
// commits), and, for information, the wall time from the spawn to an interactive menu with the
// splash skipped by an XTest key at its first frame (when xdotool is there).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/windowed_main.h"

extern char** environ;

namespace {

int g_runs = 10;

int64_t now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool have_xdotool() {
  return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

// A fresh data folder for one run.
struct Folder {
  Folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv_cold_start_XXXXXX").string();
    const char* made = mkdtemp(tmpl.data());
    path = made ? made : "";
  }
  ~Folder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// Spawns the program with `args`, its output to `out_fd` (or discarded when -1).
pid_t spawn(const std::vector<std::string>& args, int out_fd) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    posix_spawn_file_actions_adddup2(&actions, out_fd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The number after `key` in `text`, if the key is there.
std::optional<int64_t> number_after(const std::string& text, const std::string& key) {
  const size_t at = text.find(key);
  if (at == std::string::npos) return std::nullopt;
  return std::strtoll(text.c_str() + at + key.size(), nullptr, 10);
}

struct Run {
  double version_ms = 0, menu_ms = 0, wall_ms = -1;
};

// One cold start; nullopt when the program did not reach an interactive menu.
std::optional<Run> cold_start(bool skip_with_key, std::string& log) {
  Folder folder;
  setenv("QUORVALE_USER_DIR", folder.path.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Run run;

  const int64_t version_start = now_us();
  const pid_t version = spawn({QV_PROGRAM, "--version"}, -1);
  if (version < 0) return std::nullopt;
  waitpid(version, nullptr, 0);
  run.version_ms = static_cast<double>(now_us() - version_start) / 1e3;

  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const int64_t spawned = now_us();
  const pid_t pid = spawn({QV_PROGRAM}, fds[1]);
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return std::nullopt;
  }
  log.clear();
  bool keyed = false;
  std::optional<int64_t> first, entry, menu;
  const int64_t give_up = spawned + 60'000'000;
  while (!menu && now_us() < give_up) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buf[4096];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      log.append(buf, static_cast<size_t>(n));
    }
    if (!first) first = number_after(log, "first frame presented at ");
    if (first && skip_with_key && !keyed) {
      keyed = true;
      // The focus may be refused without a window manager; the key goes to the window under it.
      const std::string focus = "xdotool search --sync --onlyvisible --pid " + std::to_string(pid) +
                                " windowfocus --sync >/dev/null 2>&1";
      if (std::system(focus.c_str()) != 0) {
        // Nothing to do: the key below still reaches the only window on the screen.
      }
      const std::string command = "xdotool key space >/dev/null 2>&1";
      if (std::system(command.c_str()) != 0) skip_with_key = false;
    }
    // The menu's line, once it is whole.
    const size_t line = log.find("main menu interactive: entry ");
    if (line != std::string::npos && log.find('\n', line) != std::string::npos) {
      const std::string whole = log.substr(line, log.find('\n', line) - line);
      entry = number_after(whole, "entry ");
      menu = number_after(whole, "frame ");
    }
  }
  kill(pid, SIGTERM);
  for (;;) {
    char buf[4096];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    log.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  if (!first || !entry || !menu) return std::nullopt;
  run.menu_ms = static_cast<double>((*first - spawned) + (*menu - *entry)) / 1e3;
  if (skip_with_key) run.wall_ms = static_cast<double>(*menu - spawned) / 1e3;
  return run;
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figures {
  double version_ms = -1, menu_ms = -1, wall_ms = -1;
};
Figures g_figures;

void BM_ColdStartToMenu(benchmark::State& state) {
  if (!qv::test::OwnXServer::available()) return state.SkipWithError("no display");
  const bool key = have_xdotool();
  for (auto _ : state) {
    std::vector<double> version, menu, wall;
    std::string log;
    for (int i = 0; i < g_runs; ++i) {
      const std::optional<Run> r = cold_start(key, log);
      if (!r) {
        std::fprintf(stderr, "the program reached no interactive menu:\n%s\n", log.c_str());
        return state.SkipWithError("no interactive menu");
      }
      version.push_back(r->version_ms);
      menu.push_back(r->menu_ms);
      if (r->wall_ms >= 0) wall.push_back(r->wall_ms);
    }
    g_figures = {median(version), median(menu), median(wall)};
    state.SetIterationTime(g_figures.menu_ms / 1e3);
  }
  state.counters["T_version_ms"] = g_figures.version_ms;
  state.counters["T_menu_ms"] = g_figures.menu_ms;
  state.counters["runs"] = g_runs;
}
BENCHMARK(BM_ColdStartToMenu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // --runs=N: cold starts per median (the CI run asks for one).
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) {
      g_runs = std::max(1, std::atoi(argv[i] + 7));
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  const int code = qv::bench::windowed_main(count, args.data(), "1920x1080x24");
  if (g_figures.menu_ms >= 0) {
    std::printf(
        "T_version %.1f ms, T_menu %.1f ms (goal < 1000 ms), T_menu / T_version %.2f (median of %d)\n",
        g_figures.version_ms, g_figures.menu_ms, g_figures.menu_ms / g_figures.version_ms, g_runs);
    if (g_figures.wall_ms >= 0)
      std::printf("wall time to an interactive menu, splash skipped at its first frame: %.1f ms\n",
                  g_figures.wall_ms);
  }
  return code;
}
