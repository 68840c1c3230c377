// Teammate cursors: when the local pointer is sent, how the teammates' cursors come and go, and how
// each is drawn (colour by id rank, the name's cut and its clamps at the page's edges).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "online/teammate_cursors.h"
#include "online/wire_encoding.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "platform/render.h"
#include "support/coop_harness.h"

namespace qv::test {
namespace {

// Puts several members in one in-process lobby and follows a pointer from the input of one to the
// cursor layers of the others. A test calls meet() first, then point() or send() to feed a
// member's own input, then pumps frames so that packets travel and the layers update. What arrives
// is checked twice: as raw packets in seen, and as the cursors each layer keeps. The harness runs
// 60 frames a second, so the pump counts stand for times. The last test needs no lobby and checks
// the name's cut and placement alone.
class TeammateCursorsTest : public ::testing::Test {
 protected:
  CoopHarness h;
  std::vector<CoopMember*> party;
  // What each member received, by sender: (position, shown).
  struct Seen {
    SteamId from;
    Vec2 position;
    bool shown;
  };
  // seen[i] belongs to party[i]. Tests clear an entry to count packets from that moment on.
  std::vector<std::vector<Seen>> seen;

  // The first name hosts and the rest join one by one, so party is in join order. It appends to
  // party, and returns void because ASSERT_TRUE needs that.
  void meet(const std::vector<std::string>& names) {
    CoopMember& host = h.add(names[0]);
    host.show(ScreenId::multiplayer_lobby);
    ASSERT_TRUE(host.coop->create_public_lobby());
    h.pump(4);
    party.push_back(&host);
    for (size_t i = 1; i < names.size(); ++i) {
      CoopMember& g = h.add(names[i]);
      g.show(ScreenId::multiplayer_lobby);
      ASSERT_TRUE(g.coop->join_lobby(host.coop->lobby_id));
      h.pump(6);
      party.push_back(&g);
    }
    // Every member has seen the others' first packets (sessions accepted on the way).
    h.pump(30);
    // Sized before the handlers that index it are connected, and after the warm-up, whose packets
    // are therefore not counted.
    seen.assign(party.size(), {});
    for (size_t i = 0; i < party.size(); ++i) {
      party[i]->coop->cursor_received.connect([this, i](SteamId from, Vec2 p, bool shown) {
        seen[i].push_back({from, p, shown});
      });
    }
  }
  TeammateCursors& layer(CoopMember& m) { return *m.coop->teammate_cursors(); }
  SteamId id(CoopMember& m) { return m.coop->local_steam_id(); }
  void send(CoopMember& m, const InputEvent& e) { Input::of(m.tree.get())->dispatch(e); }
  // The window has focus and the pointer is at this page point.
  void point(CoopMember& m, Vec2 page_point) {
    // Without this a headless window has no focus, and the motion below would be reported as not
    // shown.
    send(m, InputEvent::make_window(InputEvent::Type::window_focus_in));
    send(m, InputEvent::make_mouse_motion(page_point));
  }
  // Counts hidden reports as well as shown ones.
  int received_from(size_t at, CoopMember& from) {
    int n = 0;
    for (const Seen& s : seen[at])
      if (s.from == id(from)) ++n;
    return n;
  }
};

TEST_F(TeammateCursorsTest, LayerAboveEveryPageAndLettingInputThrough) {
  meet({"host", "guest"});
  TeammateCursors& l = layer(*party[0]);
  EXPECT_EQ(l.get_layer(), 100);
  EXPECT_EQ(l.get_process_mode(), ProcessMode::always);
  ASSERT_NE(l.surface(), nullptr);
  EXPECT_EQ(l.surface()->get_rect(), Rect2(0, 0, 1280, 720));
  EXPECT_EQ(l.surface()->get_mouse_filter(), MouseFilter::ignore);
  // Headless the window never gains focus: the pointer is reported, not shown.
  EXPECT_FALSE(l.local_pointer_shown());
  // The host's packets have been arriving since meet(), but a pointer reported as not shown makes
  // no cursor.
  EXPECT_TRUE(layer(*party[1]).cursors().empty());
  point(*party[0], Vec2(640, 360));
  h.pump(6);
  ASSERT_EQ(layer(*party[1]).cursors().count(id(*party[0])), 1u);
  // A click under a teammate's cursor still reaches the page.
  Control* mark = layer(*party[1]).cursor_mark(id(*party[0]));
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->get_mouse_filter(), MouseFilter::ignore);
  // A point 2 right of and 4 below the host's pointer, where the mark is drawn. Neither the mark
  // nor the full-page surface may be what the click finds.
  Control* hit = Input::of(party[1]->tree.get())->control_at(Vec2(642, 364));
  EXPECT_TRUE(hit != mark && hit != layer(*party[1]).surface());
}

TEST_F(TeammateCursorsTest, SendCadence) {
  meet({"host", "guest"});
  CoopMember& host = *party[0];
  struct Case {
    const char* name;
    double seconds;
    // Where the pointer goes at frame n (page units).
    std::function<Vec2(int)> pointer;
    int least, most;
  };
  // One second at 0.05 s gives 20 packets, and two seconds of heartbeats about 4; each range
  // allows one either way for where the window falls. The steady pointer moves 3 / 1280 = 0.0023
  // of the page a frame, above the 0.001 threshold. The last one swings by 0.0005 and back, so its
  // small moves never add up to a send.
  const Case cases[] = {
      {"a still pointer: the heartbeat only", 2.0, [](int) { return Vec2(400, 300); }, 3, 5},
      {"steady motion: every 0.05 s", 1.0, [](int n) { return Vec2(100 + 3.0f * n, 300); }, 19, 21},
      {"moves below 0.001 of the page: the heartbeat only", 2.0,
       [](int n) { return Vec2(400 + 0.0005f * 1280 * static_cast<float>(n % 2), 300); }, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    point(host, c.pointer(0));
    h.pump(40);  // settled: the first packet of the new place has gone
    seen[1].clear();
    const int frames = static_cast<int>(std::lround(c.seconds * 60));
    for (int n = 0; n < frames; ++n) {
      // An event is sent every frame even for a still pointer, so events alone must not cause
      // packets.
      send(host, InputEvent::make_mouse_motion(c.pointer(n)));
      h.pump();
    }
    const int got = received_from(1, host);
    EXPECT_GE(got, c.least);
    EXPECT_LE(got, c.most);
  }
}

TEST_F(TeammateCursorsTest, HoverChangeSendsWithoutMoving) {
  meet({"host", "guest"});
  CoopMember& host = *party[0];
  point(host, Vec2(500, 500));
  h.pump(10);
  seen[1].clear();
  host.coop->set_hovered_card(Value{{"id", "ink_slash"}, {"cost", 1}});
  h.pump(3);  // 0.05 s
  // Exactly one, and it is not the heartbeat: at most 13 frames, about 0.22 s, have passed since
  // the pointer was placed, and the heartbeat comes about every 0.5 s.
  ASSERT_EQ(received_from(1, host), 1);
  EXPECT_TRUE(seen[1].back().shown);
}

TEST_F(TeammateCursorsTest, LosingFocusOrLeavingTheWindowRemovesTheCursorAtOnce) {
  for (auto leave : {InputEvent::Type::window_focus_out, InputEvent::Type::mouse_left}) {
    SCOPED_TRACE(leave == InputEvent::Type::mouse_left ? "pointer left" : "focus lost");
    // A new lobby each round; the last round's members stay out of it.
    for (CoopMember* m : party) m->coop->leave_lobby();
    // meet() appends, so without this party[0] would still be the last round's host.
    party.clear();
    meet({"host", "guest"});
    CoopMember& host = *party[0];
    CoopMember& guest = *party[1];
    point(host, Vec2(300, 200));
    h.pump(6);
    ASSERT_EQ(layer(guest).cursors().count(id(host)), 1u);
    send(host, InputEvent::make_window(leave));
    // Four frames are far below the 2000 ms silence limit, so it must be the hidden report that
    // removes the cursor.
    h.pump(4);
    EXPECT_EQ(layer(guest).cursors().count(id(host)), 0u);
    ASSERT_FALSE(seen[1].empty());
    EXPECT_FALSE(seen[1].back().shown);
    // The pointer outside the page (on the letterbox) is not shown either.
    point(host, Vec2(300, 200));
    h.pump(6);
    ASSERT_EQ(layer(guest).cursors().count(id(host)), 1u);
    // The window keeps its focus here; x = -20 lies left of the page, and that alone hides the
    // pointer.
    send(host, InputEvent::make_mouse_motion(Vec2(-20, 200)));
    h.pump(4);
    EXPECT_EQ(layer(guest).cursors().count(id(host)), 0u);
  }
}

TEST_F(TeammateCursorsTest, SilentOrDepartedTeammatesLoseTheirCursor) {
  meet({"host", "a", "b"});
  CoopMember& host = *party[0];
  CoopMember& a = *party[1];
  CoopMember& b = *party[2];
  point(a, Vec2(100, 100));
  point(b, Vec2(200, 200));
  h.pump(6);
  ASSERT_EQ(layer(host).cursors().size(), 2u);
  // a's packets stop reaching the host: gone after 2000 ms, not before.
  const SteamId host_id = id(host), a_id = id(a);
  // Drops only a's peer packets to the host. Lobby messages still pass, so a stays a member and
  // silence is the only reason for its cursor to go. The lambda holds the local ids by reference,
  // so it must not outlive this test's body.
  h.net.faults.choose = [&](SteamId to, const Value& e) {
    return to == host_id && e.value("type", "") == "p2p" && wire_int(e, "from", 0) == a_id
               ? FaultPlan::Fault::drop
               : FaultPlan::Fault::none;
  };
  h.pump_seconds(1.9);
  EXPECT_EQ(layer(host).cursors().count(a_id), 1u);
  h.pump_seconds(0.3);
  EXPECT_EQ(layer(host).cursors().count(a_id), 0u);
  // b has not moved either: its heartbeat alone keeps its cursor alive.
  EXPECT_EQ(layer(host).cursors().count(id(b)), 1u);
  // b leaves: its cursor goes at the next frame.
  b.coop->leave_lobby();
  h.pump(3);
  EXPECT_TRUE(layer(host).cursors().empty());
  // A change of lobby clears every cursor.
  h.net.faults.choose = nullptr;
  // Longer than one heartbeat, so a's unmoved pointer is sent again and its cursor comes back.
  h.pump_seconds(0.6);
  ASSERT_EQ(layer(host).cursors().count(a_id), 1u);
  host.coop->leave_lobby();
  h.pump();
  EXPECT_TRUE(layer(host).cursors().empty());
}

TEST_F(TeammateCursorsTest, NewCursorAppearsInPlaceThenGlides) {
  meet({"host", "guest"});
  CoopMember& host = *party[0];
  CoopMember& guest = *party[1];
  point(guest, Vec2(640, 360));
  h.pump(6);
  // A reference to the live map, so the reads below see each frame's new values.
  const auto& cursors = layer(host).cursors();
  ASSERT_EQ(cursors.count(id(guest)), 1u);
  // Positions are fractions of the page: 640 / 1280 = 0.5.
  EXPECT_NEAR(cursors.at(id(guest)).position.x, 0.5f, 1e-4f) << "no slide in";
  send(guest, InputEvent::make_mouse_motion(Vec2(1280 * 0.9f, 360)));
  // The packet leaves at once; the host's next frame moves by 1 - e^(-25/60) of the way.
  ASSERT_TRUE(h.pump_until([&] { return cursors.at(id(guest)).target.x > 0.89f; }, 1.0));
  const float before = cursors.at(id(guest)).position.x;
  h.pump();
  // The factor is about 0.341, so a first step from 0.5 towards 0.9 lands near 0.636. The start is
  // read from the cursor because it may already have moved while the target was awaited.
  const float expected = before + (0.9f - before) * static_cast<float>(1.0 - std::exp(-25.0 / 60.0));
  EXPECT_NEAR(cursors.at(id(guest)).position.x, expected, 1e-3f);
  // After 30 more frames e^(-12.5) of the gap is left, far inside the tolerance.
  h.pump(30);
  EXPECT_NEAR(cursors.at(id(guest)).position.x, 0.9f, 1e-3f);
}

TEST_F(TeammateCursorsTest, ColoursFollowTheRankOfEachId) {
  meet({"host", "a", "b"});
  std::vector<SteamId> ids;
  for (CoopMember* m : party) ids.push_back(id(*m));
  std::vector<SteamId> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  for (CoopMember* m : party) point(*m, Vec2(320, 240));
  h.pump(10);
  for (CoopMember* viewer : party) {
    for (CoopMember* other : party) {
      if (viewer == other) {
        EXPECT_EQ(layer(*viewer).cursor_mark(id(*other)), nullptr) << "the own pointer is never drawn";
        continue;
      }
      const size_t rank =
          static_cast<size_t>(std::find(sorted.begin(), sorted.end(), id(*other)) - sorted.begin());
      // ids is in join order, not sorted: the function must do the ranking itself, or members
      // holding different orders would disagree on colours.
      EXPECT_EQ(teammate_cursor_color_index(ids, id(*other)), rank);
      Control* mark = layer(*viewer).cursor_mark(id(*other));
      ASSERT_NE(mark, nullptr);
      // The default of -1 matches no rank, so a missing tag fails.
      EXPECT_EQ(mark->get_meta_int(TeammateCursors::COLOR_TAG, -1), static_cast<int64_t>(rank))
          << "the same colour on every member's screen";
      for (const LobbyMember& m : viewer->coop->members)
        if (m.steam_id == id(*other)) {
          EXPECT_EQ(mark->get_meta_string(TeammateCursors::NAME_TAG), m.name);
        }
    }
  }
  EXPECT_EQ(teammate_cursor_color_index(ids, 12345), 2u) << "an id outside the lobby";
  // Sorted, the ids are 1, 3, 4, 5, so 5 has rank 3, and with three colours 3 % 3 = 0.
  EXPECT_EQ(teammate_cursor_color_index({5, 1, 3, 4}, 5), 0u) << "rank 3 wraps to the first colour";
}

TEST(TeammateCursorLook, NameCutAndEdgeClamps) {
  // The cut counts characters, not bytes: 30 go in and 24 stay, though each takes three bytes in
  // UTF-8.
  EXPECT_EQ(teammate_cursor_name("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"),
            "一二三四五六七八九十一二三四五六七八九十一二三四");
  EXPECT_EQ(teammate_cursor_name("short"), "short");
  const Vec2 view(1280, 720);
  struct Case {
    const char* name;
    Vec2 point;
    float width;
    Vec2 origin;
  };
  // The name starts 22 right of and 24 below the point: (300, 200) gives (322, 224). At the right
  // edge 1302 is pulled back to 1216, at the bottom 744 to 716, and in the corner (-8, -6) is
  // raised to (2, 16). For the 2000-wide name the right clamp would give -724, so the left limit
  // of 2 has to win and the name's beginning stays visible.
  const Case cases[] = {
      {"in the open", Vec2(300, 200), 60, Vec2(322, 224)},
      {"right edge: ends 4 before it", Vec2(1280, 300), 60, Vec2(1280 - 60 - 4, 324)},
      {"bottom edge: baseline 4 above it", Vec2(300, 720), 60, Vec2(322, 716)},
      {"top-left corner", Vec2(-30, -30), 60, Vec2(2, 16)},
      {"a name wider than the page", Vec2(600, 300), 2000, Vec2(2, 324)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(teammate_cursor_name_origin(c.point, c.width, view), c.origin) << c.name;
}

}  // namespace
}  // namespace qv::test
