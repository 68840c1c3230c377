// The co-op lobby service over the in-process network: private rooms and their password check,
// the start, pass marks across a migration, and the search time-out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/localization.h"
#include "game/game.h"
#include "lobby_fixture.h"
#include "online/coop_auth.h"
#include "online/wire_encoding.h"

namespace qv::test {
namespace {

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

TEST_F(LobbyFixture, CreationErrors) {
  Member& m = add("m");
  // Too short a password is refused before anything reaches the platform.
  EXPECT_FALSE(m.coop->create_private_lobby("abc"));
  ASSERT_EQ(m.errors.size(), 1u);
  EXPECT_EQ(m.errors.back(), "私人房间密码至少需要4位");
  EXPECT_EQ(m.coop->lobby_state, "idle");
  // Four characters, not four bytes.
  EXPECT_TRUE(m.coop->create_private_lobby("密码密码"));
  // A second creation while one is on its way returns false and says nothing.
  EXPECT_FALSE(m.coop->create_public_lobby());
  EXPECT_EQ(m.errors.size(), 1u);
  step(3);
  ASSERT_EQ(m.coop->lobby_state, "lobby");
  EXPECT_FALSE(m.coop->create_public_lobby());
  EXPECT_EQ(m.errors.size(), 1u);
  m.coop->leave_lobby();
  // The platform's refusal resets the state and tells the player.
  m.api->faults.fail_create_lobby = true;
  EXPECT_TRUE(m.coop->create_public_lobby());
  step(2);
  EXPECT_EQ(m.coop->lobby_state, "idle");
  EXPECT_EQ(m.errors.back(), "创建Steam房间失败");
  EXPECT_FALSE(m.coop->is_in_lobby());
}

TEST_F(LobbyFixture, PublicRoomHasNoCode) {
  Member& m = add("m");
  ASSERT_TRUE(m.coop->create_public_lobby());
  step(3);
  EXPECT_EQ(m.coop->get_lobby_data("private_room"), "0");
  EXPECT_EQ(m.coop->get_lobby_data("room_code"), "");
  EXPECT_EQ(m.coop->get_lobby_data("passed_members"), "");
  EXPECT_EQ(m.coop->private_auth_state, "not_required");
}

// Our backends answer the creation before the creator's entry; another platform may not. Either
// way the creator ends as the checked owner of its room, with its code, digest and version.
TEST_F(LobbyFixture, CreatorKeepsItsRoomInEitherCallbackOrder) {
  for (const bool entry_first : {false, true}) {
    SCOPED_TRACE(entry_first ? "entry first" : "creation first");
    traffic.clear();
    Member& host = add("host");
    host.api->faults.entry_before_creation = entry_first;
    ASSERT_TRUE(host.coop->create_private_lobby("qv-4821"));
    step(3);
    ASSERT_EQ(host.coop->lobby_state, "lobby");
    EXPECT_TRUE(host.coop->is_host());
    EXPECT_EQ(host.coop->private_auth_state, "authenticated");
    EXPECT_EQ(host.coop->private_room_code.size(), 6u);
    EXPECT_EQ(host.coop->get_lobby_data("room_code"), host.coop->private_room_code);
    EXPECT_EQ(host.coop->get_lobby_data("game_version"), "0.1.0");
    EXPECT_TRUE(host.errors.empty());
    // The digest is there: a guest with the password passes, one without does not.
    Member& good = add("good");
    join_by_code(good, host, "qv-4821");
    EXPECT_EQ(good.coop->private_auth_state, "authenticated");
    Member& bad = add("bad");
    join_by_code(bad, host, "qv-0000");
    seconds(0.5);
    EXPECT_FALSE(bad.coop->is_in_lobby());
    host.coop->leave_lobby();
    good.coop->leave_lobby();
    step(2);
  }
}

TEST_F(LobbyFixture, RoomOfAnotherVersionFoundByCodeIsNotJoined) {
  Member& host = add("host", "0.2.0");
  ASSERT_TRUE(host.coop->create_private_lobby("qv-4821"));
  step(3);
  Member& guest = add("guest");
  // A plain search filters the other version out...
  ASSERT_TRUE(guest.coop->find_lobbies());
  step(3);
  EXPECT_EQ(guest.coop->lobby_search_state, "ready");
  EXPECT_TRUE(guest.coop->lobby_search_results.empty());
  // ... a search by code finds it and refuses it without joining.
  join_by_code(guest, host, "qv-4821");
  EXPECT_FALSE(guest.coop->is_in_lobby());
  EXPECT_EQ(guest.coop->lobby_state, "idle");
  ASSERT_FALSE(guest.errors.empty());
  EXPECT_EQ(guest.errors.back(), "房间版本与当前游戏不兼容");
  EXPECT_EQ(host.coop->member_count(), 1);
  // An unknown code.
  ASSERT_TRUE(guest.coop->join_private_lobby("999999", "qv-4821"));
  seconds(1.0);
  EXPECT_EQ(guest.errors.back(), "找不到该私人房间");
}

TEST_F(LobbyFixture, KickedByChatUpdateOrByKickCallback) {
  struct Case {
    const char* name;
    bool kick_callback;
    std::vector<std::string> errors;
  };
  const Case cases[] = {{"member update", false, {}}, {"kick", true, {"已离开Steam房间"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Member& host = add("host");
    ASSERT_TRUE(host.coop->create_public_lobby());
    step(3);
    Member& guest = add("guest");
    ASSERT_TRUE(guest.coop->join_lobby(host.coop->lobby_id));
    step(3);
    ASSERT_EQ(guest.coop->lobby_state, "lobby");
    const SteamId lobby = host.coop->lobby_id;
    if (c.kick_callback) {
      guest.api->raise(LobbyKicked{lobby, host.coop->local_steam_id(), false});
    } else {
      guest.api->raise(
          LobbyChatUpdate{lobby, guest.coop->local_steam_id(), host.coop->local_steam_id(), MEMBER_KICKED});
    }
    step(2);
    EXPECT_FALSE(guest.coop->is_in_lobby());
    EXPECT_EQ(guest.coop->lobby_state, "idle");
    EXPECT_EQ(guest.errors, c.errors);
    // A kick of another lobby is no concern of this one.
    EXPECT_TRUE(host.coop->is_in_lobby());
  }
}

TEST_F(LobbyFixture, LocalLeaveSaysNothing) {
  Member& host = add("host");
  ASSERT_TRUE(host.coop->create_public_lobby());
  step(3);
  Member& guest = add("guest");
  ASSERT_TRUE(guest.coop->join_lobby(host.coop->lobby_id));
  step(3);
  guest.coop->leave_lobby();
  step(3);
  EXPECT_TRUE(guest.errors.empty());
  EXPECT_EQ(host.coop->member_count(), 1);
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(LobbyFixture, InviteOverlayAndPicker) {
  Member& host = add("host");
  std::vector<std::vector<InvitableFriend>> pickers;
  host.coop->invite_picker_requested.connect([&](std::vector<InvitableFriend> f) { pickers.push_back(f); });
  // Outside a lobby there is nobody to invite to.
  EXPECT_FALSE(host.coop->open_invite_overlay());
  EXPECT_EQ(host.errors.back(), "请先创建Steam房间");
  ASSERT_TRUE(host.coop->create_public_lobby());
  step(3);
  Member& b = add("Player10");
  Member& a = add("Player9");
  (void)a;
  // The overlay when the platform offers it and it is on...
  host.api->set_overlay_enabled(true);
  EXPECT_TRUE(host.coop->open_invite_overlay());
  EXPECT_EQ(host.api->overlay_invites(), 1);
  EXPECT_TRUE(pickers.empty());
  // ... else our own picker, with natural name order (9 before 10) and members left out.
  host.api->set_overlay_enabled(false);
  EXPECT_TRUE(host.coop->open_invite_overlay());
  host.api->set_overlay_enabled(true);
  host.api->withhold(SteamFeature::invite_overlay);
  EXPECT_TRUE(host.coop->open_invite_overlay());
  EXPECT_EQ(host.api->overlay_invites(), 1);
  ASSERT_EQ(pickers.size(), 2u);
  ASSERT_EQ(pickers[0].size(), 2u);
  EXPECT_EQ(pickers[0][0].name, "Player9");
  EXPECT_EQ(pickers[0][1].name, "Player10");
  // An invitation the invitee accepts brings it in.
  ASSERT_TRUE(host.coop->invite_friend_to_lobby(b.coop->local_steam_id()));
  step(2);
  std::vector<std::pair<SteamId, SteamId>> invites;
  b.coop->invite_received.connect([&](SteamId from, SteamId lobby) { invites.push_back({from, lobby}); });
  ASSERT_TRUE(net.accept_invite(b.coop->local_steam_id()));
  step(4);
  ASSERT_EQ(invites.size(), 1u);
  EXPECT_EQ(invites[0].second, host.coop->lobby_id);
  EXPECT_TRUE(b.coop->is_in_lobby());
  EXPECT_EQ(host.coop->member_count(), 2);
  // Once started, nobody new is invited; without the platform's invitation call, neither.
  host.api->withhold(SteamFeature::lobby_invite);
  EXPECT_FALSE(host.coop->invite_friend_to_lobby(a.coop->local_steam_id()));
  EXPECT_EQ(host.errors.back(), "Steam邀请发送失败");
  b.coop->set_local_ready(true);
  host.coop->set_local_ready(true);
  step(3);
  ASSERT_TRUE(host.coop->start_lobby_game());
  EXPECT_FALSE(host.coop->open_invite_overlay());
  EXPECT_EQ(host.errors.back(), "本局已经开始，暂时无法邀请新队员");
}

// A guest whose start message never arrived starts from the lobby data alone, with the exact seed.
TEST_F(LobbyFixture, LateGuestStartsFromLobbyDataWithTheExactSeed) {
  Member& host = add("host");
  ASSERT_TRUE(host.coop->create_public_lobby());
  step(3);
  Member& guest = add("guest");
  ASSERT_TRUE(guest.coop->join_lobby(host.coop->lobby_id));
  step(3);
  ready_all();
  const SteamId guest_id = guest.coop->local_steam_id();
  net.faults.choose = [guest_id](SteamId to, const Value& e) {
    const bool start = e.value("text", std::string()).find("start_game") != std::string::npos;
    return to == guest_id && start ? FaultPlan::Fault::drop : FaultPlan::Fault::none;
  };
  ASSERT_TRUE(host.coop->start_lobby_game());
  step(4);
  ASSERT_EQ(host.starts.size(), 1u);
  ASSERT_EQ(guest.starts.size(), 1u);
  EXPECT_EQ(guest.starts[0].seed, host.starts[0].seed);
  EXPECT_GT(guest.starts[0].seed, int64_t{1} << 53);
  EXPECT_EQ(guest.coop->lobby_state, "running");
}

TEST_F(LobbyFixture, NumberedTextsAreLocalizedThenFilled) {
  const std::string dir = ::testing::TempDir() + "qv_lobby_texts";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/t.json")
      << R"js({"私人房间密码至少需要%d位": {"en": "The password needs %d characters"},
    "无法加入Steam房间（错误 %d）": {"en": "Cannot join (error %d)"}})js";
  ASSERT_TRUE(Localization::load_tables(dir));
  Game g;
  g.settings.language = "en";
  Member& m = add("m");
  m.coop->install(g);
  EXPECT_FALSE(m.coop->create_private_lobby("abc"));
  m.api->faults.enter_response = 5;
  ASSERT_TRUE(m.coop->join_lobby(LOBBY_ID_BASE + 99));
  step(2);
  Localization::reset_tables();
  EXPECT_EQ(m.errors, (std::vector<std::string>{"The password needs 4 characters", "Cannot join (error 5)"}));
}

}  // namespace
}  // namespace qv::test
