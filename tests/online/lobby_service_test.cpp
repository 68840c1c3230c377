// The co-op lobby service over the in-process network: private rooms and their password check,
// the start, pass marks across a migration, and the search time-out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "online/coop_auth.h"
#include "online/inprocess/inprocess_steam.h"
#include "online/steam_multiplayer_service.h"
#include "online/steam_service.h"
#include "online/wire_encoding.h"
#include "support/headless_driver.h"

namespace qv::test {
namespace {

struct Member {
  InProcessSteamApi* api = nullptr;
  SteamService* steam = nullptr;
  SteamMultiplayerService* coop = nullptr;
  std::vector<std::string> errors;
  std::vector<std::string> auth_states;
  std::vector<GameStartConfig> starts;
  int members_changed = 0;
};

class LobbyFixture : public ::testing::Test {
 protected:
  LobbyFixture() {
    // Every chat entry and packet passes here, so a test can see who receives what.
    net.faults.choose = [this](SteamId to, const Value& e) {
      traffic.push_back({to, e});
      return FaultPlan::Fault::none;
    };
  }

  Member& add(const std::string& name) {
    Distribution d;
    d.STEAM_ENABLED = true;
    d.MULTIPLAYER_ENABLED = true;
    ProjectSettings settings;
    settings.steam_app_id = 480;
    settings.version = "0.1.0";
    auto api = net.make_member(name);
    auto m = std::make_unique<Member>();
    m->api = api.get();
    m->steam = driver.root()->add_child(std::make_unique<SteamService>(d, settings, std::move(api)));
    m->coop = driver.root()->add_child(std::make_unique<SteamMultiplayerService>(d, settings, m->steam));
    Member* raw = m.get();
    m->coop->lobby_error.connect([raw](std::string e) { raw->errors.push_back(e); });
    m->coop->private_auth_changed.connect([raw](std::string s) { raw->auth_states.push_back(s); });
    m->coop->game_start_received.connect([raw](GameStartConfig c) { raw->starts.push_back(c); });
    m->coop->members_changed.connect([raw](std::vector<LobbyMember>) { ++raw->members_changed; });
    members.push_back(std::move(m));
    step(2);
    return *raw;
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      net.advance(driver.delta());
      driver.step();
    }
  }
  void seconds(double s) { step(static_cast<int>(s / driver.delta()) + 1); }

  Member& private_host(const std::string& password = "qv-4821") {
    Member& host = add("host");
    EXPECT_TRUE(host.coop->create_private_lobby(password));
    step(3);
    EXPECT_EQ(host.coop->lobby_state, "lobby");
    return host;
  }
  void join_by_code(Member& m, const Member& host, const std::string& password) {
    const std::string spaced =
        " " + host.coop->private_room_code.substr(0, 3) + " " + host.coop->private_room_code.substr(3) + " ";
    EXPECT_TRUE(m.coop->join_private_lobby(spaced, password));
    seconds(1.0);
  }
  void ready_all() {
    for (auto& m : members) {
      if (m->coop->is_in_lobby()) m->coop->set_local_ready(true);
    }
    step(3);
  }

  struct Seen {
    SteamId to;
    Value event;
  };
  HeadlessDriver driver;
  InProcessSteamNetwork net{17};
  std::vector<std::unique_ptr<Member>> members;
  std::vector<Seen> traffic;
};

TEST_F(LobbyFixture, PrivateRoomDataAndCode) {
  Member& host = private_host();
  const std::string code = host.coop->private_room_code;
  ASSERT_EQ(code.size(), 6u);
  EXPECT_NE(code[0], '0');
  EXPECT_EQ(host.coop->get_lobby_data("private_room"), "1");
  EXPECT_EQ(host.coop->get_lobby_data("room_code"), code);
  EXPECT_EQ(host.coop->get_lobby_data("protocol"), "9");
  EXPECT_EQ(host.coop->get_lobby_data("passed_members"), std::to_string(host.coop->local_steam_id()));
  EXPECT_EQ(host.coop->private_auth_state, "authenticated");
  // The digest is bound to the room, so the same password gives another digest elsewhere.
  EXPECT_NE(hash_private_password("123456", "qv-4821"), hash_private_password("654321", "qv-4821"));
  EXPECT_EQ(hash_private_password("123456", "pass").size(), 64u);
}

TEST_F(LobbyFixture, PasswordCheckPassesRefusesAndStaysPrivate) {
  Member& host = private_host();
  Member& good = add("good");
  Member& bad = add("bad");
  join_by_code(good, host, "qv-4821");
  EXPECT_EQ(good.coop->private_auth_state, "authenticated");
  EXPECT_EQ(good.auth_states, (std::vector<std::string>{"pending", "authenticated"}));
  traffic.clear();
  join_by_code(bad, host, "wrong-pass");
  seconds(0.5);
  ASSERT_FALSE(bad.errors.empty());
  EXPECT_EQ(bad.errors.back(), "私人房间密码错误");
  EXPECT_FALSE(bad.coop->is_in_lobby());
  // The third member saw none of the other guest's check, and no auth message went by chat.
  const SteamId good_id = good.coop->local_steam_id();
  for (const Seen& s : traffic) {
    const std::string text = s.event.value("text", s.event.value("data", std::string()));
    if (text.find("private_auth") == std::string::npos) continue;
    EXPECT_EQ(s.event.value("type", ""), "p2p");
    EXPECT_NE(s.to, good_id);
  }
  // Passed marks are published, the refused guest never listed.
  EXPECT_EQ(host.coop->get_lobby_data("passed_members"),
            std::to_string(host.coop->local_steam_id()) + "," + std::to_string(good_id));
}

TEST_F(LobbyFixture, AuthMessagesByChatAreIgnored) {
  Member& host = private_host();
  Member& guest = add("guest");
  guest.api->withhold(SteamFeature::peer_to_peer);
  join_by_code(guest, host, "qv-4821");
  // A guest that speaks the broadcast form fails closed: its check times out.
  Value forged = Value::object();
  forged["type"] = "private_auth_result";
  forged["target_id"] = guest.coop->local_steam_id();
  forged["accepted"] = true;
  ASSERT_TRUE(host.api->send_lobby_chat_msg(host.coop->lobby_id, encode_wire_message(forged)));
  seconds(1.0);
  EXPECT_EQ(guest.coop->private_auth_state, "pending");
  seconds(12.0);
  ASSERT_FALSE(guest.errors.empty());
  EXPECT_EQ(guest.errors.back(), "私人房间密码验证超时");
  EXPECT_FALSE(guest.coop->is_in_lobby());
}

TEST_F(LobbyFixture, RefusedMemberGetsNoSecondChallengeAndCannotStart) {
  Member& host = private_host();
  Member& guest = add("guest");
  join_by_code(guest, host, "nope-nope");
  // The guest has not left yet at the moment of refusal; pretend it stayed and asks again.
  const SteamId guest_id = guest.coop->local_steam_id();
  guest.api->join_lobby(host.coop->lobby_id);
  step(3);
  traffic.clear();
  Value request = Value::object();
  request["type"] = "private_auth_request";
  request["target_id"] = guest_id;
  ASSERT_TRUE(guest.api->send_p2p_packet(host.coop->local_steam_id(), encode_wire_message(request),
                                         P2P_RELIABLE, AUTH_CHANNEL));
  step(3);
  for (const Seen& s : traffic)
    EXPECT_EQ(s.event.value("data", "").find("private_auth_challenge"), std::string::npos);
  EXPECT_FALSE(host.coop->can_start_game());
}

TEST_F(LobbyFixture, ThreeMembersStartWithTheSameExactSeed) {
  Member& host = private_host();
  Member& a = add("a");
  Member& b = add("b");
  join_by_code(a, host, "qv-4821");
  join_by_code(b, host, "qv-4821");
  ready_all();
  ASSERT_TRUE(host.coop->can_start_game());
  ASSERT_TRUE(host.coop->start_lobby_game());
  step(4);
  const int64_t two_53 = int64_t{1} << 53;
  for (Member* m : {&host, &a, &b}) {
    ASSERT_EQ(m->starts.size(), 1u) << m->coop->local_steam_id();
    EXPECT_EQ(m->starts[0].seed, host.starts[0].seed);
    EXPECT_GT(m->starts[0].seed, two_53);
    EXPECT_EQ(m->coop->lobby_state, "running");
  }
  EXPECT_EQ(a.coop->get_lobby_data("seed"), std::to_string(host.starts[0].seed));
}

TEST_F(LobbyFixture, UncheckedOwnerByMigrationIsNotFollowed) {
  Member& host = private_host();
  Member& refused = add("refused");
  Member& passed = add("passed");
  // The refused guest joins first, so it is next in order when the host goes.
  refused.api->withhold(SteamFeature::peer_to_peer);  // it never completes a check
  join_by_code(refused, host, "qv-4821");
  join_by_code(passed, host, "qv-4821");
  ASSERT_EQ(passed.coop->private_auth_state, "authenticated");
  // The unchecked member rewrites the list the moment it owns the room; nobody follows it.
  const SteamId lobby = host.coop->lobby_id;
  net.vanish(host.coop->local_steam_id());
  refused.api->set_lobby_data(lobby, "passed_members", std::to_string(refused.coop->local_steam_id()));
  refused.api->set_lobby_data(lobby, "seed", "77");
  refused.api->set_lobby_data(lobby, "game_state", "running");
  step(4);
  EXPECT_FALSE(passed.coop->is_in_lobby());
  ASSERT_FALSE(passed.errors.empty());
  EXPECT_EQ(passed.errors.back(), "新房主未通过密码验证，已离开房间");
  EXPECT_TRUE(passed.starts.empty());
}

TEST_F(LobbyFixture, ListedMemberInheritsTheMarks) {
  Member& host = private_host();
  Member& a = add("a");
  Member& b = add("b");
  join_by_code(a, host, "qv-4821");
  join_by_code(b, host, "qv-4821");
  const std::string list = host.coop->get_lobby_data("passed_members");
  net.vanish(host.coop->local_steam_id());
  step(4);
  ASSERT_TRUE(a.coop->is_host());
  EXPECT_TRUE(b.coop->is_in_lobby());
  EXPECT_TRUE(a.coop->all_members_authenticated());
  EXPECT_EQ(a.coop->get_lobby_data("passed_members"),
            std::to_string(a.coop->local_steam_id()) + "," + std::to_string(b.coop->local_steam_id()));
  EXPECT_NE(list, "");
}

TEST_F(LobbyFixture, SearchThatNeverAnswersEndsInError) {
  Member& m = add("searcher");
  m.api->faults.search_never_answers = true;
  ASSERT_TRUE(m.coop->start_random_matchmaking());
  EXPECT_EQ(m.coop->lobby_search_state, "searching");
  seconds(9.5);
  EXPECT_EQ(m.coop->lobby_search_state, "searching");
  seconds(0.6);
  EXPECT_EQ(m.coop->lobby_search_state, "error");
  ASSERT_FALSE(m.errors.empty());
  EXPECT_EQ(m.errors.back(), "大厅搜索超时，请稍后重试");
  // Random match is not stuck: another search may start.
  EXPECT_TRUE(m.coop->start_random_matchmaking());
}

TEST_F(LobbyFixture, JoinFailureMessages) {
  Member& m = add("m");
  struct Case {
    int response;
    std::string text;
  };
  const Case cases[] = {{ENTER_DOESNT_EXIST, "好友房间已经关闭"},
                        {ENTER_NOT_ALLOWED, "Steam拒绝加入该好友房间"},
                        {ENTER_FULL, "好友房间人数已满"},
                        {ENTER_BANNED, "当前账号无法加入该房间"},
                        {ENTER_LIMITED, "Steam受限账号无法加入该房间"},
                        {ENTER_MEMBER_BLOCKED_YOU, "因Steam屏蔽关系无法加入该房间"},
                        {ENTER_YOU_BLOCKED_MEMBER, "因Steam屏蔽关系无法加入该房间"},
                        {ENTER_RATELIMIT_EXCEEDED, "加入请求过于频繁，请稍后重试"},
                        {5, "无法加入Steam房间（错误 5）"}};
  for (const Case& c : cases) {
    m.api->faults.enter_response = c.response;
    ASSERT_TRUE(m.coop->join_lobby(LOBBY_ID_BASE + 99));
    step(2);
    ASSERT_FALSE(m.errors.empty());
    EXPECT_EQ(m.errors.back(), c.text);
    EXPECT_EQ(m.coop->lobby_state, "idle");
  }
}

TEST_F(LobbyFixture, LaunchTokens) {
  struct Case {
    std::vector<std::string> tokens;
    SteamId id;
  };
  const Case cases[] = {
      {{"+connect_lobby", "123"}, 123},
      {{"+connect_lobby=123"}, 123},
      {{"\"+connect_lobby\"", "\"123\""}, 123},
      {{"\"+connect_lobby=123\""}, 123},
      {{"x", "+connect_lobby"}, 0},
      {{"+connect_lobby=abc"}, 0},
      {{"+connect_lobby=99999999999999999999999"}, 0},
      {{"+connect_lobby=5", "+connect_lobby=6"}, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SteamMultiplayerService::extract_lobby_id_from_launch_tokens(c.tokens), c.id);
}

TEST_F(LobbyFixture, MembersChangedOnlyOnRealChanges) {
  Member& host = add("host");
  ASSERT_TRUE(host.coop->create_public_lobby());
  step(3);
  Member& guest = add("guest");
  ASSERT_TRUE(guest.coop->join_lobby(host.coop->lobby_id));
  step(3);
  const int before = host.members_changed;
  host.coop->request_lobby_refresh();
  step(2);
  EXPECT_EQ(host.members_changed, before);
  guest.coop->set_local_ready(true);
  step(3);
  EXPECT_EQ(host.members_changed, before + 1);
  // A fourth member forced in stays unseen.
  Member& x = add("x");
  Member& y = add("y");
  ASSERT_TRUE(x.coop->join_lobby(host.coop->lobby_id));
  step(3);
  ASSERT_TRUE(net.force_join(y.coop->local_steam_id(), host.coop->lobby_id));
  step(3);
  EXPECT_EQ(host.coop->member_count(), 3);
}

}  // namespace
}  // namespace qv::test
