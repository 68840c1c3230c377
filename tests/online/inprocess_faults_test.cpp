// The in-process network's fault plan: seeded, replayable, and data replication that may skip
// values but never loses the latest.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "conformance.h"
#include "online/inprocess/inprocess_steam.h"
#include "platform/clock.h"

namespace qv::test {
namespace {

// Checks what members of one seeded network receive when deliveries are dropped, doubled, swapped,
// delayed or merged. The fixture joins a host and a guest to one lobby before any fault is set,
// then empties both logs, so a test counts just its own events. Tests set faults, act and pump; a
// pump advances the network clock first and then runs both members' callbacks, which fill the
// logs.
struct Pair {
  explicit Pair(uint64_t seed) : net(seed) {
    host = net.make_member("host");
    guest = net.make_member("guest");
    EXPECT_TRUE(host->init(7).ok());
    EXPECT_TRUE(guest->init(7).ok());
    host_log = std::make_unique<CallbackLog>(*host);
    guest_log = std::make_unique<CallbackLog>(*guest);
    host->create_lobby(LOBBY_TYPE_PUBLIC, 3);
    pump();
    lobby = host_log->all<LobbyCreated>().at(0).lobby;
    guest->join_lobby(lobby);
    pump();
    host_log->clear();
    guest_log->clear();
  }
  void pump(double seconds = 0) {
    net.advance(seconds);
    host->run_callbacks();
    guest->run_callbacks();
  }
  std::vector<std::string> chat_seen_by_guest() const {
    std::vector<std::string> out;
    for (const auto& m : guest_log->all<LobbyChatMsg>()) out.push_back(m.text);
    return out;
  }
  InProcessSteamNetwork net;
  std::unique_ptr<InProcessSteamApi> host, guest;
  std::unique_ptr<CallbackLog> host_log, guest_log;
  SteamId lobby = 0;
};

std::vector<std::string> run_plan(uint64_t seed) {
  Pair p(seed);
  p.net.faults.drop = 0.2;
  p.net.faults.duplicate = 0.2;
  p.net.faults.reorder = 0.2;
  p.net.faults.delay = 0.2;
  p.net.faults.delay_ms = 300;
  for (int i = 0; i < 40; ++i) p.host->send_lobby_chat_msg(p.lobby, "m" + std::to_string(i));
  // Two seconds outlast the 300 ms delay, so held-back messages arrive before the result is read.
  p.pump(2.0);
  return p.chat_seen_by_guest();
}

TEST(InProcessFaults, SameSeedReplaysTheSameDeliveries) {
  const auto first = run_plan(9);
  EXPECT_EQ(first, run_plan(9));
  EXPECT_NE(first, run_plan(10));
  // The plan did something: not simply the 40 messages in order.
  std::vector<std::string> plain;
  for (int i = 0; i < 40; ++i) plain.push_back("m" + std::to_string(i));
  EXPECT_NE(first, plain);
}

TEST(InProcessFaults, ChosenMessageFaults) {
  struct Case {
    FaultPlan::Fault fault;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {FaultPlan::Fault::drop, {"a", "c", "d"}},
      {FaultPlan::Fault::duplicate, {"a", "b", "b", "c", "d"}},
      {FaultPlan::Fault::reorder, {"a", "c", "b", "d"}},
      {FaultPlan::Fault::delay, {"a", "c", "d", "b"}},
  };
  for (const Case& c : cases) {
    Pair p(1);
    // With a window of 1 the chosen message is overtaken by one other, giving a, c, b, d; the 500
    // ms delay puts it after d instead.
    p.net.faults.reorder_window = 1;
    p.net.faults.delay_ms = 500;
    p.net.faults.choose = [&](SteamId to, const Value& e) {
      return to == p.guest->get_steam_id() && e.value("text", "") == "b" ? c.fault : FaultPlan::Fault::none;
    };
    for (const char* t : {"a", "b", "c", "d"}) p.host->send_lobby_chat_msg(p.lobby, t);
    p.pump();
    // The pump before this one moves no time, so a delayed "b" falls due only now, 1000 ms on
    // against its 500.
    p.pump(1.0);
    EXPECT_EQ(p.chat_seen_by_guest(), c.seen) << static_cast<int>(c.fault);
    // The sender's own copies are untouched.
    EXPECT_EQ(p.host_log->count<LobbyChatMsg>(), 4u);
  }
}

TEST(InProcessFaults, DelayedCoalescedReplicationKeepsTheLatestValue) {
  Pair p(3);
  p.net.faults.replication_delay_ms = 200;
  p.net.faults.coalesce = true;
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(p.host->set_lobby_data(p.lobby, "seed", std::to_string(i)));
  EXPECT_EQ(p.host->get_lobby_data(p.lobby, "seed"), "5");
  p.pump();
  // No time has passed, so the guest still reads empty although the host sees its own write at
  // once. The next pump moves 250 ms, past the 200 ms delay, and the five writes arrive as a
  // single update holding 5.
  EXPECT_EQ(p.guest->get_lobby_data(p.lobby, "seed"), "");
  p.pump(0.25);
  EXPECT_EQ(p.guest->get_lobby_data(p.lobby, "seed"), "5");
  EXPECT_EQ(p.guest_log->count<LobbyDataUpdate>(), 1u);
}

// The network's clock moves with the game's fake clock at every frame rate, so a delay of one
// second lasts one second of game time, not a frame less.
TEST(InProcessFaults, TheNetworkClockKeepsPaceWithTheGameClock) {
  struct Case {
    const char* name;
    double step;
    int steps;
  };
  const Case cases[] = {
      {"60 fps for a minute", 1.0 / 60, 3600},
      {"144 fps", 1.0 / 144, 1000},
      {"30 fps", 1.0 / 30, 300},
      {"a third of a second", 1.0 / 3, 30},
  };
  for (const Case& k : cases) {
    FakeClock clock;
    Pair p(8);
    p.net.faults.delay = 1.0;
    p.net.faults.delay_ms = 1000;
    const uint64_t start = p.net.now_ms();
    const uint64_t game_start = ticks_msec();
    p.host->send_lobby_chat_msg(p.lobby, "late");
    uint64_t arrived_at = 0;
    for (int i = 0; i < k.steps; ++i) {
      clock.advance_seconds(k.step);
      p.pump(k.step);
      // Compared after each step because fractions must carry over: at 60 fps a step is 16.67 ms,
      // and cutting each to 16 would give 57600 ms after 3600 steps instead of 60000.
      ASSERT_EQ(p.net.now_ms() - start, ticks_msec() - game_start) << k.name << " step " << i;
      // Zero means not arrived yet, so a message that never comes fails the lower bound below.
      if (arrived_at == 0 && !p.chat_seen_by_guest().empty()) arrived_at = ticks_msec() - game_start;
    }
    EXPECT_GE(arrived_at, 1000u) << k.name;
    // Arrival is noticed only after a whole step, hence one step of slack plus 1 ms for rounding:
    // with steps of a third of a second, below about 1334 ms.
    EXPECT_LT(static_cast<double>(arrived_at), 1000 + k.step * 1000 + 1) << k.name;
  }
}

TEST(InProcessFaults, InjectedResults) {
  Pair p(4);
  p.guest->faults.enter_response = ENTER_RATELIMIT_EXCEEDED;
  p.guest->join_lobby(p.lobby + 1);
  p.host->faults.fail_create_lobby = true;
  p.host->create_lobby(LOBBY_TYPE_PUBLIC, 3);
  p.guest->faults.search_never_answers = true;
  p.guest->request_lobby_list();
  p.pump();
  // The fixture cleared the logs after its own create and join, so index 0 is the injected answer.
  EXPECT_EQ(p.guest_log->all<LobbyEnter>().at(0).response, ENTER_RATELIMIT_EXCEEDED);
  EXPECT_EQ(p.host_log->all<LobbyCreated>().at(0).result, RESULT_FAIL);
  EXPECT_EQ(p.guest_log->count<LobbyMatchList>(), 0u);
}

TEST(InProcessFaults, FourthMemberForcedIn) {
  Pair p(5);
  auto c = p.net.make_member("c");
  auto d = p.net.make_member("d");
  ASSERT_TRUE(c->init(7).ok());
  ASSERT_TRUE(d->init(7).ok());
  c->join_lobby(p.lobby);
  // The lobby was made for 3 and c takes the third place, so d needs forcing in.
  ASSERT_TRUE(p.net.force_join(d->get_steam_id(), p.lobby));
  p.pump();
  EXPECT_EQ(p.host->get_num_lobby_members(p.lobby), 4);
}

TEST(InProcessFaults, InvitationRaisesJoinRequestWhenAccepted) {
  Pair p(6);
  auto c = p.net.make_member("c");
  ASSERT_TRUE(c->init(7).ok());
  CallbackLog log(*c);
  ASSERT_TRUE(p.host->invite_user_to_lobby(p.lobby, c->get_steam_id()));
  // The pair's pump runs callbacks for host and guest alone, so c's are run here.
  c->run_callbacks();
  EXPECT_EQ(log.count<GameLobbyJoinRequested>(), 0u);
  ASSERT_TRUE(p.net.accept_invite(c->get_steam_id()));
  c->run_callbacks();
  auto req = log.all<GameLobbyJoinRequested>();
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].lobby, p.lobby);
  EXPECT_EQ(req[0].friend_id, p.host->get_steam_id());
}

}  // namespace
}  // namespace qv::test
