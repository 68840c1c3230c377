// Three real game processes, each driven by its own script, meet through the lobby broker: the host
// creates a private room and passes its code on by file, two guests join with code and password,
// all get ready, the host starts, a guest says something in the party chat. Every game reaches the
// map, and the three records agree on the members, the seed, the tower map and the chat line.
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
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "broker_process.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/value.h"
#include "support/consent_file.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "quill-2048";
constexpr const char* kChatLine = "墨香满塔，同上三层";

// A game's way from a fresh profile to the co-op screen, through the menu, the hub and its tour.
std::string to_coop_screen() {
  return R"(
  {"step": "wait_screen", "screen": "main_menu", "timeout": 30},
  {"step": "click", "text": "开始游戏"},
  {"step": "wait_screen", "screen": "game_hub"},
  {"step": "click", "text": "跳过引导"},
  {"step": "click", "text": "冒险家协会"},
  {"step": "wait_screen", "screen": "multiplayer_lobby"},)";
}

// On the map (its tour skipped), the record is written once the chat line is there; the game ends
// only when the other two have written theirs, so every record sees all three members.
std::string on_the_map(const std::string& name, const std::string& before_record,
                       const std::vector<std::string>& others) {
  std::string s = R"(
  {"step": "wait_screen", "screen": "map", "timeout": 40},
  {"step": "click", "text": "跳过引导"},)" +
                  before_record + R"(
  {"step": "dump", "file": ")" +
                  name + R"(.record.json"},)";
  for (const std::string& o : others)
    s += "\n  {\"step\": \"wait_file\", \"file\": \"" + o + ".record.json\"},";
  return s + "\n  {\"step\": \"quit\"}\n]\n";
}

std::string host_script() {
  return "[" + to_coop_screen() + R"(
  {"step": "click", "text": "创建房间"},
  {"step": "click", "text": "创建私人房间"},
  {"step": "type", "placeholder": "密码", "text": ")" +
         kPassword + R"("},
  {"step": "click", "text": "设置密码"},
  {"step": "export_room_code", "file": "room_code.txt"},
  {"step": "wait_text", "text": "队伍成员 3 / 3", "timeout": 40},
  {"step": "click", "text": "准备"},
  {"step": "click", "text": "开始协同攀登"},)" +
         on_the_map("host",
                    std::string(R"(
  {"step": "wait_text", "text": ")") +
                        kChatLine + R"("},)",
                    {"ann", "bea"});
}

std::string guest_script(const std::string& name, bool speaks, const std::vector<std::string>& others) {
  // The join page shows "加入私人房间" twice: the entry button on the left, the page's own on the right.
  const std::string chat = speaks ? std::string(R"(
  {"step": "chat", "text": ")") + kChatLine +
                                        R"("},)"
                                  : std::string(R"(
  {"step": "wait_text", "text": ")") + kChatLine +
                                        R"("},)";
  return "[" + to_coop_screen() + R"(
  {"step": "click", "text": "加入私人房间"},
  {"step": "type", "placeholder": "房间号", "file": "room_code.txt", "timeout": 40},
  {"step": "type", "placeholder": "密码", "text": ")" +
         kPassword + R"("},
  {"step": "click", "text": "加入私人房间", "nth": 1},
  {"step": "click", "text": "准备"},)" +
         on_the_map(name, chat, others);
}

// One headless game on the broker with its own data folder; output to `log`. The process id, or -1.
pid_t start_scripted_game(uint16_t port, const std::string& persona, const fs::path& data,
                          const fs::path& script, const fs::path& log) {
  const std::string online = "lan:127.0.0.1:" + std::to_string(port);
  const std::string script_arg = script.string();
  // Its own deadline: 60 s of frames at the online pace.
  const char* argv[] = {QV_GAME_PROGRAM, "--headless",    "--online", online.c_str(),
                        "--persona",     persona.c_str(), "--script", script_arg.c_str(),
                        "--frames",      "3600",          nullptr};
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
  const int rc = posix_spawn(&pid, QV_GAME_PROGRAM, &actions, nullptr, const_cast<char**>(argv), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Scripted games on one broker, each with a data folder of its own (holding an acceptance of the
// privacy policy, so the store build starts without its dialog) below one scratch folder, where the
// scripts, their logs and the files they pass on lie. Every game ends by its script, or by its id
// at the deadline.
class ScriptedGames {
 public:
  explicit ScriptedGames(const std::string& name)
      : root_(fs::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
    std::error_code ec;
    fs::remove_all(root_, ec);
    fs::create_directories(root_);
  }
  ~ScriptedGames() {
    for (Game& g : games_) end(g);
    std::error_code ec;
    fs::remove_all(root_, ec);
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
                                  root_ / (g.name + ".log"));
      if (g.pid <= 0) return false;
    }
    return true;
  }

  // Waits for every game to end, at most `limit`; those still running are ended and reported.
  void finish(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (bool running = true; running && std::chrono::steady_clock::now() < deadline;) {
      running = false;
      for (Game& g : games_) {
        int status = 0;
        if (g.pid > 0 && waitpid(g.pid, &status, WNOHANG) == g.pid) {
          g.pid = -1;
          g.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        running = running || g.pid > 0;
      }
      if (running) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (Game& g : games_) {
      if (g.pid > 0) ADD_FAILURE() << g.name << " was still running at the deadline:\n" << log(g.name);
      end(g);
    }
  }

  // Each game ended by its script, saw no consent dialog and kept its own profile folder; the
  // records the scripts wrote, by name.
  std::map<std::string, Value> records() {
    std::map<std::string, Value> out;
    for (const Game& g : games_) {
      const std::string text = log(g.name);
      EXPECT_EQ(g.exit_code, 0) << g.name << ":\n" << text;
      EXPECT_EQ(text.find("screen: privacy_consent"), std::string::npos) << g.name;
      EXPECT_TRUE(fs::exists(root_ / g.name / USER_DATA_SUBDIR / "quorvale.log")) << g.name;
      const std::optional<std::string> record = read_file((root_ / (g.name + ".record.json")).string());
      EXPECT_TRUE(record.has_value()) << g.name << " wrote no record:\n" << text;
      out[g.name] = record ? Value::parse(*record, nullptr, false) : Value();
    }
    return out;
  }

  std::string log(const std::string& name) const {
    return read_file((root_ / (name + ".log")).string()).value_or("");
  }

 private:
  struct Game {
    std::string name;
    std::string script;
    pid_t pid = -1;
    int exit_code = -1;  // -1 while running or when ended by the test
  };
  static void end(Game& g) {
    if (g.pid <= 0) return;
    kill(g.pid, SIGKILL);
    waitpid(g.pid, nullptr, 0);
    g.pid = -1;
  }

  fs::path root_;
  std::vector<Game> games_;
};

std::set<std::string> names_of(const Value& record) {
  std::set<std::string> names;
  for (const Value& n : record["member_names"]) names.insert(n.is_string() ? n.get<std::string>() : "");
  return names;
}

TEST(ScriptedParty, ThreeGamesMeetInAPrivateRoomAndReachTheSameMap) {
  BrokerProcess broker(5000, 90);
  ASSERT_TRUE(broker.running());
  ScriptedGames games("qv_scripted_party");
  games.add("host", host_script());
  games.add("ann", guest_script("ann", true, {"host", "bea"}));
  games.add("bea", guest_script("bea", false, {"host", "ann"}));
  ASSERT_TRUE(games.start(broker.port()));
  games.finish(std::chrono::seconds(75));
  std::map<std::string, Value> records = games.records();
  if (::testing::Test::HasFailure()) return;

  const Value& host = records["host"];
  ASSERT_EQ(host["member_ids"].size(), 3u);
  EXPECT_NE(get_int(host, "multiplayer_map_seed", 0), 0);
  EXPECT_EQ(get_string(host, "tower_map_sha256").size(), 64u);
  std::set<int64_t> locals;
  for (const auto& [name, r] : records) {
    SCOPED_TRACE(name);
    EXPECT_EQ(r["screen"], "map");
    EXPECT_EQ(r["member_ids"], host["member_ids"]);
    EXPECT_EQ(r["member_names"], host["member_names"]);
    EXPECT_EQ(r["multiplayer_map_seed"], host["multiplayer_map_seed"]);
    EXPECT_EQ(r["tower_map_sha256"], host["tower_map_sha256"]);
    // The one chat line, from Ann, as every member's history holds it.
    ASSERT_EQ(r["chat"].size(), 1u);
    EXPECT_EQ(r["chat"][0]["text"], kChatLine);
    EXPECT_EQ(r["chat"][0]["sender_id"], records["ann"]["local_id"]);
    locals.insert(get_int(r, "local_id", 0));
  }
  std::set<int64_t> members;
  for (const Value& id : host["member_ids"]) members.insert(id.get<int64_t>());
  EXPECT_EQ(locals, members) << "each game is one of the three members";
  EXPECT_EQ(names_of(host), (std::set<std::string>{"host", "ann", "bea"}));
}

// An invitation from the friend picker, accepted by the invitee's script, brings it into the room.
TEST(ScriptedParty, AnInvitedGameAcceptsAndJoinsTheRoom) {
  BrokerProcess broker(5000, 90);
  ASSERT_TRUE(broker.running());
  ScriptedGames games("qv_scripted_invite");
  // Cai says it is on the co-op screen (and so known to the broker) before Dai opens the picker.
  games.add("dai", "[" + to_coop_screen() + R"(
  {"step": "click", "text": "创建房间"},
  {"step": "click", "text": "创建公共房间"},
  {"step": "wait_text", "text": "队伍成员 1 / 3"},
  {"step": "wait_file", "file": "cai.here"},
  {"step": "click", "text": "邀请好友"},
  {"step": "click", "text": "cai  ·  在线"},
  {"step": "wait_text", "text": "队伍成员 2 / 3"},
  {"step": "dump", "file": "dai.record.json"},
  {"step": "wait_file", "file": "cai.record.json"},
  {"step": "quit"}
]
)");
  games.add("cai", "[" + to_coop_screen() + R"(
  {"step": "dump", "file": "cai.here"},
  {"step": "accept_invite"},
  {"step": "wait_text", "text": "队伍成员 2 / 3"},
  {"step": "dump", "file": "cai.record.json"},
  {"step": "wait_file", "file": "dai.record.json"},
  {"step": "quit"}
]
)");
  ASSERT_TRUE(games.start(broker.port()));
  games.finish(std::chrono::seconds(75));
  std::map<std::string, Value> records = games.records();
  if (::testing::Test::HasFailure()) return;
  for (const auto& [name, r] : records) {
    SCOPED_TRACE(name);
    EXPECT_EQ(r["screen"], "multiplayer_lobby");
    EXPECT_EQ(r["member_ids"], records["dai"]["member_ids"]);
    EXPECT_EQ(names_of(r), (std::set<std::string>{"dai", "cai"}));
  }
}

}  // namespace
}  // namespace qv::test
