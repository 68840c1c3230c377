// Game-side services over real loopback sockets: clients in this process against quorvale-lobby
// as a child process. A private room with its password check and start, the owner's connection
// cut without a goodbye, and a pause longer than the broker's peer time-out.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../conformance.h"
#include "broker_process.h"
#include "online/lan/lan_service_node.h"
#include "online/lan/steam_api_lan.h"
#include "online/steam_multiplayer_service.h"
#include "online/steam_service.h"
#include "support/headless_driver.h"

namespace qv::test {
namespace {

constexpr uint32_t PEER_TIMEOUT_MS = 1000;

struct Member {
  LanSteamApi* api = nullptr;
  SteamService* steam = nullptr;
  SteamMultiplayerService* coop = nullptr;
  std::vector<GameStartConfig> starts;
  std::vector<std::string> errors;
};

class LanLoopback : public ::testing::Test {
 protected:
  // A member as the game sets it up: the Steam service owns the backend, a node of its own
  // services the connection every frame, and the co-op service when `coop`.
  Member& add(const std::string& name, bool coop = true) {
    Distribution d;
    d.STEAM_ENABLED = true;
    d.MULTIPLAYER_ENABLED = coop;
    ProjectSettings settings;
    settings.steam_app_id = 480;
    settings.version = "0.1.0";
    auto api = std::make_unique<LanSteamApi>("127.0.0.1", broker.port(), name);
    auto m = std::make_unique<Member>();
    m->api = api.get();
    m->steam = driver.root()->add_child(std::make_unique<SteamService>(d, settings, std::move(api)));
    driver.root()->add_child(std::make_unique<LanServiceNode>(m->steam, m->api));
    if (coop) {
      m->coop = driver.root()->add_child(std::make_unique<SteamMultiplayerService>(d, settings, m->steam));
      Member* raw = m.get();
      m->coop->game_start_received.connect([raw](GameStartConfig c) { raw->starts.push_back(c); });
      m->coop->lobby_error.connect([raw](std::string e) { raw->errors.push_back(e); });
    }
    members.push_back(std::move(m));
    Member& ref = *members.back();
    EXPECT_TRUE(step_until([&] { return ref.steam->api() != nullptr; }));
    return ref;
  }

  // Frames with a little wall time each, so the sockets move; bounded in wall time.
  template <class Done>
  bool step_until(Done done, std::chrono::milliseconds limit = std::chrono::milliseconds(8000)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      frame();
    }
    return true;
  }
  void frame() {
    driver.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  BrokerProcess broker{PEER_TIMEOUT_MS};
  HeadlessDriver driver;
  std::vector<std::unique_ptr<Member>> members;
};

TEST_F(LanLoopback, PrivateRoomPassesStartsAndSurvivesTheOwnersLoss) {
  ASSERT_TRUE(broker.running());
  Member& host = add("host");
  Member& a = add("a");
  Member& b = add("b");
  ASSERT_TRUE(host.coop->create_private_lobby("qv-4821"));
  ASSERT_TRUE(step_until([&] { return host.coop->lobby_state == "lobby"; }));
  const std::string code = host.coop->private_room_code;
  ASSERT_EQ(code.size(), 6u);

  // A wrong password is refused, the right one passes.
  Member& wrong = add("wrong");
  ASSERT_TRUE(wrong.coop->join_private_lobby(code, "guess"));
  ASSERT_TRUE(step_until([&] { return !wrong.errors.empty(); }));
  EXPECT_EQ(wrong.errors.back(), "私人房间密码错误");
  ASSERT_TRUE(step_until([&] { return !wrong.coop->is_in_lobby() && host.coop->members.size() == 1; }));
  for (Member* m : {&a, &b}) {
    ASSERT_TRUE(m->coop->join_private_lobby(code, "qv-4821"));
    ASSERT_TRUE(step_until([&] { return m->coop->private_auth_state == "authenticated"; }));
  }
  ASSERT_TRUE(
      step_until([&] { return host.coop->members.size() == 3 && host.coop->all_members_authenticated(); }));
  const std::string marks = host.coop->get_lobby_data("passed_members");
  EXPECT_EQ(marks, std::to_string(host.coop->local_steam_id()) + "," +
                       std::to_string(a.coop->local_steam_id()) + "," +
                       std::to_string(b.coop->local_steam_id()));

  for (Member* m : {&host, &a, &b}) ASSERT_TRUE(m->coop->set_local_ready(true));
  ASSERT_TRUE(step_until([&] { return host.coop->can_start_game(); }));
  ASSERT_TRUE(host.coop->start_lobby_game());
  ASSERT_TRUE(
      step_until([&] { return a.starts.size() == 1 && b.starts.size() == 1 && host.starts.size() == 1; }));
  const int64_t two_53 = int64_t{1} << 53;
  for (Member* m : {&a, &b}) {
    EXPECT_EQ(m->starts[0].seed, host.starts[0].seed);
    EXPECT_EQ(m->coop->get_lobby_data("seed"), std::to_string(host.starts[0].seed));
  }
  EXPECT_GT(host.starts[0].seed, two_53);

  // The owner's connection goes without a goodbye: within the peer time-out (and a ping round)
  // the next member owns the lobby, both see the owner gone, and the marks carry over.
  const SteamId host_id = host.coop->local_steam_id();
  host.api->cut_connection();
  ASSERT_TRUE(step_until(
      [&] {
        return a.coop->is_host() && !a.coop->has_member(host_id) && !b.coop->has_member(host_id) &&
               b.coop->lobby_owner_id == a.coop->local_steam_id();
      },
      std::chrono::milliseconds(PEER_TIMEOUT_MS * 8)));
  EXPECT_TRUE(b.coop->is_in_lobby());
  EXPECT_TRUE(a.coop->all_members_authenticated());
  EXPECT_EQ(a.coop->get_lobby_data("passed_members"),
            std::to_string(a.coop->local_steam_id()) + "," + std::to_string(b.coop->local_steam_id()));
  EXPECT_FALSE(host.api->is_connected());
}

TEST_F(LanLoopback, PauseLongerThanThePeerTimeOutKeepsTheConnectionAndQueuesCallbacks) {
  ASSERT_TRUE(broker.running());
  Member& host = add("host", false);
  Member& guest = add("guest", false);
  // The Steam service connects only the stats callbacks, so the lobby ones are ours to watch.
  CallbackLog host_log(*host.api);
  CallbackLog guest_log(*guest.api);
  ASSERT_TRUE(host.api->create_lobby(LOBBY_TYPE_PUBLIC, 3));
  ASSERT_TRUE(step_until([&] { return host_log.count<LobbyEnter>() == 1; }));
  const SteamId lobby = host_log.all<LobbyCreated>().at(0).lobby;
  ASSERT_TRUE(guest.api->join_lobby(lobby));
  ASSERT_TRUE(step_until(
      [&] { return guest_log.count<LobbyEnter>() == 1 && host_log.count<LobbyChatUpdate>() == 1; }));
  host_log.clear();
  guest_log.clear();

  driver.tree().set_paused(true);
  ASSERT_TRUE(host.api->send_lobby_chat_msg(lobby, "during the pause"));
  ASSERT_TRUE(host.api->set_lobby_member_data(lobby, "ready", "1"));
  // Three peer time-outs of frames, paused: the serviced copies move, no callback is delivered.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(PEER_TIMEOUT_MS * 3);
  while (std::chrono::steady_clock::now() < until) frame();
  EXPECT_EQ(guest.api->get_lobby_member_data(lobby, host.api->get_steam_id(), "ready"), "1");
  EXPECT_TRUE(guest_log.seen.empty());
  EXPECT_TRUE(host_log.seen.empty());
  EXPECT_TRUE(host.api->is_connected());
  EXPECT_TRUE(guest.api->is_connected());
  EXPECT_EQ(guest.api->get_num_lobby_members(lobby), 2);

  driver.tree().set_paused(false);
  frame();
  // The first frame after the pause delivers what queued up, in order.
  ASSERT_EQ(guest_log.count<LobbyChatMsg>(), 1u);
  EXPECT_EQ(guest_log.all<LobbyChatMsg>()[0].text, "during the pause");
  EXPECT_EQ(guest_log.all<LobbyChatMsg>()[0].sender, host.api->get_steam_id());
  EXPECT_GE(guest_log.count<LobbyDataUpdate>(), 1u);
  EXPECT_EQ(guest_log.count<LobbyChatUpdate>(), 0u);  // nobody timed out
  EXPECT_EQ(host_log.count<LobbyChatUpdate>(), 0u);
}

}  // namespace
}  // namespace qv::test
