// Pictures of the co-op screen in each face, rendered headless to render_out/online/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/palette.h"
#include "online/wire_encoding.h"
#include "platform/controls/line_edit.h"
#include "platform/text.h"
#include "shell/coop_latency.h"
#include "support/coop_harness.h"
#include "support/image_compare.h"

namespace qv::test {
namespace {

// Pumps one frame so the page settles, then walks the member's controls and expects a glyph for
// every character of each non-empty Label or Button text. Only then is the 1280x720 picture
// written, so a missing glyph fails with the picture's name and the text but still leaves the
// image to look at.
void shot(CoopHarness& h, CoopMember& m, const std::string& name) {
  h.pump(1);
  m.find([&](Control* c) {
    std::string text;
    if (auto* l = c->as<Label>()) text = l->get_text();
    if (auto* b = c->as<Button>()) text = b->get_text();
    if (!text.empty()) {
      EXPECT_EQ(count_unknown_glyphs(text), 0) << name << ": " << text;
    }
    // Returning false means no match, so the walk goes on to the remaining controls instead of
    // stopping at the first text.
    return false;
  });
  std::filesystem::create_directories(render_out_dir() + "/online");
  render_png(m.root(), Vec2i{1280, 720}, "online/" + name);
}

// The id is LOBBY_ID_BASE plus i, so rooms in one list need different values of i.
LobbyInfo room(int i, const std::string& name, int64_t members, int64_t difficulty) {
  LobbyInfo info;
  info.lobby_id = LOBBY_ID_BASE + i;
  info.name = name;
  info.members = members;
  info.max_members = 3;
  info.difficulty = difficulty;
  return info;
}

TEST(CoopPages, EntryMenuFaces) {
  CoopHarness h;
  CoopMember& m = h.add("落笔者");
  m.show(ScreenId::multiplayer_lobby);
  h.pump(3);
  m.coop->lobby_search_results = {room(1, "", 1, 0),       room(2, "墨池小队", 2, 3),
                                  room(3, "夜读会", 1, 7), room(4, "高塔速攀", 2, 12),
                                  room(5, "澄心", 1, 1),   room(6, "第六间", 1, 2)};
  // The rooms are put straight into the search results, so the page is shown again to draw them.
  // The first has an empty name.
  m.show(ScreenId::multiplayer_lobby);
  shot(h, m, "coop_entry_public_rooms");
  ASSERT_TRUE(m.press("创建房间"));
  ASSERT_TRUE(m.press("创建私人房间"));
  m.find([](Control* c) {
    if (auto* f = c->as<LineEdit>()) {
      f->set_text("abc");
      // The signal is emitted by hand so that listeners get the text whether or not set_text
      // notifies them.
      f->text_changed.emit(std::string("abc"));
    }
    return false;
  });
  ASSERT_TRUE(m.press("设置密码"));
  shot(h, m, "coop_create_password");
  m.press("返回");
  ASSERT_TRUE(m.press("加入私人房间"));
  shot(h, m, "coop_join_private");

  CoopMember& off = h.add("离线");
  off.coop->available = false;
  off.show(ScreenId::multiplayer_lobby);
  shot(h, off, "coop_unavailable");
}

TEST(CoopPages, LobbyPageHostGuestAndPicker) {
  CoopHarness h;
  CoopMember& host = h.add("澄霁");
  host.game.profile.highest_unlocked_difficulty = 4;
  host.show(ScreenId::multiplayer_lobby);
  ASSERT_TRUE(host.coop->create_private_lobby("qv-4821"));
  h.pump(4);
  CoopMember& a = h.add("墨客");
  ASSERT_TRUE(a.coop->join_private_lobby(host.coop->private_room_code, "qv-4821"));
  // This guest has to finish authenticating, while the next one, with peer_to_peer withheld, is
  // only waited for until it is in the lobby.
  ASSERT_TRUE(h.pump_until([&] { return a.coop->private_auth_state == "authenticated"; }));
  CoopMember& b = h.add("新来的");
  b.api->withhold(SteamFeature::peer_to_peer);
  b.show(ScreenId::multiplayer_lobby);
  ASSERT_TRUE(b.coop->join_private_lobby(host.coop->private_room_code, "qv-4821"));
  ASSERT_TRUE(h.pump_until([&] { return b.coop->is_in_lobby(); }));
  // One guest answers slowly, so the host shows a latency in each colour it can.
  const SteamId host_id = host.coop->local_steam_id();
  const SteamId slow = a.coop->local_steam_id();
  h.net.faults.delay_ms = 120;
  // Only the pong from the slow guest to the host is held back, so the 120 ms counts once per
  // round trip. Gold covers 81 to 160 ms, which leaves 40 ms for the rest of the trip. A packet
  // without text yields an empty string and passes undelayed.
  h.net.faults.choose = [&](SteamId to, const Value& e) {
    const bool pong = e.value("text", "").find("latency_pong") != std::string::npos;
    return to == host_id && pong && wire_int(e, "sender", 0) == slow ? FaultPlan::Fault::delay
                                                                     : FaultPlan::Fault::none;
  };
  a.coop->set_local_ready(true);
  host.coop->set_lobby_difficulty(3);
  h.pump_seconds(4.5);
  EXPECT_EQ(multiplayer_latency_color(host.coop->latency_for_member(slow)), Palette::GOLD);
  host.show(ScreenId::multiplayer_lobby);
  shot(h, host, "coop_lobby_host");
  b.show(ScreenId::multiplayer_lobby);
  shot(h, b, "coop_lobby_guest_pending");
  a.show(ScreenId::multiplayer_lobby);
  shot(h, a, "coop_lobby_guest");
  CoopMember& f1 = h.add("Player10");
  CoopMember& f2 = h.add("Player9");
  (void)f1;
  (void)f2;
  host.show(ScreenId::multiplayer_lobby);
  ASSERT_TRUE(host.press("邀请好友"));
  host.button("Player9  ·  在线")->pressed.emit();
  shot(h, host, "coop_friend_picker");
}

TEST(CoopPages, LatencyColours) {
  struct Case {
    int64_t ms;
    Color colour;
  };
  // Both sides of each threshold are listed: 80 is still green and 81 gold, 160 still gold and 161
  // red. A negative latency is muted.
  const Case cases[] = {{-1, Palette::MUTED}, {0, rgb_hex(0x4f6b4b)}, {80, rgb_hex(0x4f6b4b)},
                        {81, Palette::GOLD},  {160, Palette::GOLD},   {161, Palette::RED},
                        {9999, Palette::RED}};
  for (const Case& c : cases) EXPECT_EQ(multiplayer_latency_color(c.ms), c.colour) << c.ms;
}

}  // namespace
}  // namespace qv::test
