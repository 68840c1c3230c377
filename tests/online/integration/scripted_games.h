#pragma once
// Scripted games on one lobby broker: real `quorvale --headless --online lan:... --script` processes,
// each with a data folder of its own (holding an acceptance of the privacy policy, so the store
// build starts without its dialog) below one scratch folder, where the scripts, their logs and the
// files they pass on lie. Every game ends by its script, or by its id.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/files.h"
#include "core/paths.h"
#include "core/value.h"
#include "support/consent_file.h"

extern char** environ;

namespace qv::test {

// A game's way from a fresh profile to the co-op screen, through the menu, the hub and its tour.
inline std::string to_coop_screen() {
  return R"(
  {"step": "wait_screen", "screen": "main_menu", "timeout": 30},
  {"step": "click", "text": "开始游戏"},
  {"step": "wait_screen", "screen": "game_hub"},
  {"step": "click", "text": "跳过引导"},
  {"step": "click", "text": "冒险家协会"},
  {"step": "wait_screen", "screen": "multiplayer_lobby"},)";
}

// On the co-op screen, the host opens a private room with `password`, passes its code on in
// room_code.txt, and starts the climb once `members` are in and it is ready itself.
inline std::string host_starts_private_room(const std::string& password, int members) {
  return R"(
  {"step": "click", "text": "创建房间"},
  {"step": "click", "text": "创建私人房间"},
  {"step": "type", "placeholder": "密码", "text": ")" +
         password + R"("},
  {"step": "click", "text": "设置密码"},
  {"step": "export_room_code", "file": "room_code.txt"},
  {"step": "wait_text", "text": "队伍成员 )" +
         std::to_string(members) + " / 3" + R"(", "timeout": 40},
  {"step": "click", "text": "准备"},
  {"step": "click", "text": "开始协同攀登"},)";
}

// On the co-op screen, a guest joins the host's private room by the code in room_code.txt and
// `password`, and says it is ready.
inline std::string guest_joins_private_room(const std::string& password) {
  // The join page shows "加入私人房间" twice: the entry button on the left, the page's own on the right.
  return R"(
  {"step": "click", "text": "加入私人房间"},
  {"step": "type", "placeholder": "房间号", "file": "room_code.txt", "timeout": 40},
  {"step": "type", "placeholder": "密码", "text": ")" +
         password + R"("},
  {"step": "click", "text": "加入私人房间", "nth": 1},
  {"step": "click", "text": "准备"},)";
}

// Starts the game program with `args` after its name, with its own data folder (no persona or user
// folder inherited from this process) and the dummy audio driver; its output goes to `log`. The
// process id, or -1.
inline pid_t spawn_game_process(const std::vector<std::string>& args, const std::filesystem::path& data,
                                const std::filesystem::path& log) {
  std::vector<char*> argv{const_cast<char*>(QV_GAME_PROGRAM)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("XDG_DATA_HOME=", 0) != 0 && entry.rfind("QUORVALE_USER_DIR=", 0) != 0 &&
        entry.rfind("QUORVALE_PERSONA=", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0)
      env.push_back(entry);
  }
  env.push_back("XDG_DATA_HOME=" + data.string());
  env.push_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, QV_GAME_PROGRAM, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// One headless game on the broker with its own data folder, at most `frames` frames long (its own
// deadline, in frames at the online pace: 60 a second, fewer on a loaded machine); output to `log`.
// The process id, or -1.
inline pid_t start_scripted_game(uint16_t port, const std::string& persona, const std::filesystem::path& data,
                                 const std::filesystem::path& script, const std::filesystem::path& log,
                                 int frames) {
  return spawn_game_process({"--headless", "--online", "lan:127.0.0.1:" + std::to_string(port), "--persona",
                             persona, "--script", script.string(), "--frames", std::to_string(frames)},
                            data, log);
}

class ScriptedGames {
 public:
  // `frames`: each game's own bound (3600: a minute at the online pace).
  explicit ScriptedGames(const std::string& name, int frames = 3600)
      : root_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))),
        frames_(frames) {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    std::filesystem::create_directories(root_);
  }
  ~ScriptedGames() {
    for (Game& g : games_) end(g);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ScriptedGames(const ScriptedGames&) = delete;
  ScriptedGames& operator=(const ScriptedGames&) = delete;

  void add(const std::string& name, const std::string& script) { games_.push_back({name, script}); }

  // Writes every folder and script, then starts every game.
  bool start(uint16_t port) {
    for (Game& g : games_) {
      if (!write_valid_consent(root_ / g.name / USER_DATA_SUBDIR)) return false;
      if (!write_file_atomic((root_ / (g.name + ".json")).string(), g.script)) return false;
    }
    for (Game& g : games_) {
      g.pid = start_scripted_game(port, g.name, root_ / g.name, root_ / (g.name + ".json"),
                                  root_ / (g.name + ".log"), frames_);
      if (g.pid <= 0) return false;
    }
    return true;
  }

  // Waits for every game to end, at most `limit`; those still running are ended and reported.
  void finish(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (bool running = true; running && std::chrono::steady_clock::now() < deadline;) {
      running = reap();
      if (running) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (Game& g : games_) {
      if (g.pid > 0) ADD_FAILURE() << g.name << " was still running at the deadline:\n" << log(g.name);
      end(g);
    }
  }

  // Waits, at most `limit`, for a file in the scratch folder; false when it never came, or when
  // every game had ended without it.
  bool wait_for_file(const std::string& file, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (std::filesystem::exists(root_ / file)) return true;
      if (!reap()) return std::filesystem::exists(root_ / file);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // Ends a game by its process id (SIGKILL: no goodbye to the broker); false when it had ended.
  bool kill_game(const std::string& name) {
    for (Game& g : games_) {
      if (g.name != name || g.pid <= 0) continue;
      end(g);
      g.killed = true;
      return true;
    }
    return false;
  }

  // The records the scripts wrote, by name, from every game not killed by the test: each ended by
  // its script, saw no consent dialog and kept its own profile folder.
  std::map<std::string, Value> records(const std::string& suffix = ".record.json") {
    std::map<std::string, Value> out;
    for (const Game& g : games_) {
      if (g.killed) continue;
      const std::string text = log(g.name);
      EXPECT_EQ(g.exit_code, 0) << g.name << ":\n" << text;
      EXPECT_EQ(text.find("screen: privacy_consent"), std::string::npos) << g.name;
      EXPECT_TRUE(std::filesystem::exists(root_ / g.name / USER_DATA_SUBDIR / "quorvale.log")) << g.name;
      const std::optional<std::string> record = read_file((root_ / (g.name + suffix)).string());
      EXPECT_TRUE(record.has_value()) << g.name << " wrote no record:\n" << text;
      out[g.name] = record ? Value::parse(*record, nullptr, false) : Value();
    }
    return out;
  }

  std::string log(const std::string& name) const {
    return read_file((root_ / (name + ".log")).string()).value_or("");
  }
  // A file a script wrote, parsed (null when missing or not JSON).
  Value read_record(const std::string& file) const {
    const std::optional<std::string> text = read_file((root_ / file).string());
    return text ? Value::parse(*text, nullptr, false) : Value();
  }

 private:
  struct Game {
    std::string name;
    std::string script;
    pid_t pid = -1;
    int exit_code = -1;  // -1 while running or when ended by the test
    bool killed = false;
  };
  // Collects the games that have ended; whether any is still running.
  bool reap() {
    bool running = false;
    for (Game& g : games_) {
      int status = 0;
      if (g.pid > 0 && waitpid(g.pid, &status, WNOHANG) == g.pid) {
        g.pid = -1;
        g.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      running = running || g.pid > 0;
    }
    return running;
  }
  static void end(Game& g) {
    if (g.pid <= 0) return;
    kill(g.pid, SIGKILL);
    waitpid(g.pid, nullptr, 0);
    g.pid = -1;
  }

  std::filesystem::path root_;
  int frames_;
  std::vector<Game> games_;
};

}  // namespace qv::test
