// The game program on a machine without a sound card (CI machines have none), started in a window
// with the system's own choice of audio driver: it falls back to the silent driver with the game's
// own warning, and the sound library's error lines reach the log at debug level, never stderr.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/own_x_server.h"

extern char** environ;

namespace qv {
namespace {

using test::OwnXServer;

[[maybe_unused]] auto* const kXServer = ::testing::AddGlobalTestEnvironment(new OwnXServer("1280x720x24"));

// Sets or (nullptr) unsets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The game in a window until its main page shows, then closed as a window close arrives; what it
// wrote to stdout and stderr, and its exit code.
struct ProgramRun {
  std::string text;
  int code = -1;
};

ProgramRun run_windowed_until_main_page() {
  ProgramRun r;
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe for the program's output";
    return r;
  }
  std::vector<std::string> all{QV_PROGRAM};
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, QV_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    ADD_FAILURE() << "cannot start " << QV_PROGRAM;
    return r;
  }
  // Reads until `wanted` shows, the output ends or the time is over.
  auto read_until = [&](const char* wanted, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!wanted || r.text.find(wanted) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{fds[0], POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char buf[4096];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) return false;
      r.text.append(buf, static_cast<size_t>(n));
    }
    return true;
  };
  const bool shown = read_until("screen: main_menu", std::chrono::seconds(60));
  kill(pid, shown ? SIGTERM : SIGKILL);
  read_until(nullptr, std::chrono::seconds(30));
  close(fds[0]);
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
  EXPECT_TRUE(shown) << "the main page never showed\n" << r.text;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return r;
}

TEST(ProgramAudio, WithoutASoundCardOnlyTheGamesOwnFallbackWarningReachesStderr) {
  if (!OwnXServer::available()) GTEST_SKIP() << "no X server (Xvfb not installed?)";
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("quorvale_audio_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(home);
  ScopedEnv user("QUORVALE_USER_DIR", home.c_str());
  ScopedEnv driver("SDL_AUDIODRIVER", nullptr);  // the system's own choice, as a player starts it
  setenv("SDL_RENDER_DRIVER", "opengl", 0);
  for (const char* level : {"info", "debug"}) {
    SCOPED_TRACE(std::string("log level ") + level);
    ScopedEnv log_level("QUORVALE_LOG_LEVEL", level);
    const ProgramRun r = run_windowed_until_main_page();
    if (r.text.find("Audio on driver dummy") == std::string::npos &&
        r.text.find("Audio on driver") != std::string::npos)
      GTEST_SKIP() << "this machine has a sound device:\n" << r.text;
    EXPECT_EQ(r.code, 0) << r.text;
    EXPECT_NE(r.text.find("Falling back to the silent dummy audio driver"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("Audio on driver dummy"), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find("ALSA lib"), std::string::npos) << "ALSA's own lines reached stderr:\n" << r.text;
    // Where ALSA was the driver tried, its messages are in the log, at debug level only.
    const bool alsa_tried = r.text.find("ALSA: Couldn't open") != std::string::npos;
    const bool alsa_logged = r.text.find("[debug] ALSA: ") != std::string::npos;
    EXPECT_EQ(alsa_logged, alsa_tried && std::string(level) == "debug") << r.text;
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
}

}  // namespace
}  // namespace qv
