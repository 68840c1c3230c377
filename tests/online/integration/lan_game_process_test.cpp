// Real game processes meet through the lobby broker: two `quorvale --online lan:... --persona ...`
// runs beside a watching client of this process. Each game reaches the broker under its persona
// name and says goodbye when it ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "broker_process.h"
#include "online/lan/steam_api_lan.h"
#include "scripted_games.h"

namespace qv::test {
namespace {

// A headless game run in a data folder of its own, for 60 frames; the process id, or -1.
pid_t start_game(uint16_t port, const std::string& persona, const std::filesystem::path& data) {
  std::filesystem::create_directories(data);
  return spawn_game_process({"--headless", "--online", "lan:127.0.0.1:" + std::to_string(port), "--persona",
                             persona, "--frames", "60"},
                            data, "/dev/null");
}

// The exit code, waiting at most `limit` while servicing the watcher; -1 on a time-out (the
// child is then ended by its id).
int wait_exit(pid_t pid, LanSteamApi& watcher, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    watcher.service();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

std::string friend_state(const LanSteamApi& watcher, const std::string& name) {
  for (int i = 0; i < watcher.get_friend_count(FRIEND_FLAG_IMMEDIATE); ++i) {
    const SteamId id = watcher.get_friend_by_index(i, FRIEND_FLAG_IMMEDIATE);
    if (watcher.get_friend_persona_name(id) == name)
      return watcher.get_friend_persona_state(id) == PERSONA_STATE_OFFLINE ? "offline" : "online";
  }
  return "unknown";
}

TEST(LanGameProcesses, TwoGamesMeetTheBrokerUnderTheirPersonas) {
  BrokerProcess broker;
  ASSERT_TRUE(broker.running());
  LanSteamApi watcher("127.0.0.1", broker.port(), "watcher");
  ASSERT_TRUE(watcher.init(7).ok());
  const auto base = std::filesystem::temp_directory_path() / ("qv_lan_games_" + std::to_string(getpid()));
  const pid_t ann = start_game(broker.port(), "Ann", base / "ann");
  const pid_t bea = start_game(broker.port(), "Bea", base / "bea");
  ASSERT_GT(ann, 0);
  ASSERT_GT(bea, 0);
  EXPECT_EQ(wait_exit(ann, watcher, std::chrono::seconds(60)), 0);
  EXPECT_EQ(wait_exit(bea, watcher, std::chrono::seconds(60)), 0);
  // Both were users of the broker and left with a goodbye: recently seen friends, now offline.
  EXPECT_TRUE(service_until({&watcher}, [&] {
    return friend_state(watcher, "Ann") == "offline" && friend_state(watcher, "Bea") == "offline";
  }));
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace qv::test
