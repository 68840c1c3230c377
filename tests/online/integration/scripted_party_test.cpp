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

struct Player {
  std::string name;
  std::string script;
  pid_t pid = -1;
  int exit_code = -1;  // -1 while running or when killed
  bool done = false;
};

TEST(ScriptedParty, ThreeGamesMeetInAPrivateRoomAndReachTheSameMap) {
  BrokerProcess broker(5000, 90);
  ASSERT_TRUE(broker.running());
  const fs::path root = fs::temp_directory_path() / ("qv_scripted_party_" + std::to_string(getpid()));
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root);

  std::vector<Player> players = {{"host", host_script()},
                                 {"ann", guest_script("ann", true, {"host", "bea"})},
                                 {"bea", guest_script("bea", false, {"host", "ann"})}};
  for (Player& p : players) {
    // Each game has a data folder of its own, holding an acceptance of the privacy policy.
    const fs::path data = root / p.name;
    ASSERT_TRUE(write_valid_consent(data / USER_DATA_SUBDIR));
    ASSERT_TRUE(write_file_atomic((root / (p.name + ".json")).string(), p.script));
  }
  for (Player& p : players) {
    p.pid = start_scripted_game(broker.port(), p.name, root / p.name, root / (p.name + ".json"),
                                root / (p.name + ".log"));
    ASSERT_GT(p.pid, 0) << p.name;
  }

  // Every game ends by its script; what is still running at the deadline is ended by its id.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(75);
  auto running = [&] {
    for (const Player& p : players)
      if (!p.done) return true;
    return false;
  };
  while (running() && std::chrono::steady_clock::now() < deadline) {
    for (Player& p : players) {
      int status = 0;
      if (!p.done && waitpid(p.pid, &status, WNOHANG) == p.pid) {
        p.done = true;
        p.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (Player& p : players) {
    if (p.done) continue;
    kill(p.pid, SIGKILL);
    waitpid(p.pid, nullptr, 0);
    p.done = true;
    ADD_FAILURE() << p.name << " was still running at the deadline";
  }

  std::map<std::string, Value> records;
  for (const Player& p : players) {
    const std::string log = read_file((root / (p.name + ".log")).string()).value_or("");
    EXPECT_EQ(p.exit_code, 0) << p.name << ":\n" << log;
    // The store build's consent dialog never showed: the acceptance was read.
    EXPECT_EQ(log.find("screen: privacy_consent"), std::string::npos) << p.name;
    const std::optional<std::string> text = read_file((root / (p.name + ".record.json")).string());
    ASSERT_TRUE(text.has_value()) << p.name << " wrote no record:\n" << log;
    records[p.name] = Value::parse(*text, nullptr, false);
    // No profile is shared: each game kept its own folder.
    EXPECT_TRUE(fs::exists(root / p.name / USER_DATA_SUBDIR / "quorvale.log")) << p.name;
  }

  const Value& host = records["host"];
  ASSERT_TRUE(host.is_object());
  ASSERT_EQ(host["member_ids"].size(), 3u);
  EXPECT_NE(get_int(host, "multiplayer_map_seed", 0), 0);
  EXPECT_EQ(get_string(host, "tower_map_sha256").size(), 64u);
  std::set<int64_t> locals;
  for (const auto& [name, r] : records) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(r.is_object());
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
  std::set<std::string> names;
  for (const Value& n : host["member_names"]) names.insert(n.is_string() ? n.get<std::string>() : "");
  EXPECT_EQ(names, (std::set<std::string>{"host", "ann", "bea"}));

  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace qv::test
