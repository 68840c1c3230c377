// The co-op wire layer over the in-process network: game-message order, the ring and its jump,
// critical kinds, snapshots, latency, chat and cursor packets, and what unchecked senders get.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lobby_fixture.h"
#include "online/teammate_cursors.h"
#include "online/wire_encoding.h"

namespace qv::test {
namespace {

using Service = SteamMultiplayerService;

// A public room of `n` members that has started, each member's delivered messages recorded.
class WireFixture : public LobbyFixture {
 protected:
  // One delivery as the handler got it. Ids that crossed the wire can still be decimal text here,
  // so tests read them with wire_int.
  struct Got {
    SteamId from;
    Value payload;
  };
  // Keyed by member address, each list in delivery order. Clearing the map between cases leaves
  // the handlers working, since they look up their entry at every delivery.
  std::map<Member*, std::vector<Got>> got;
  std::map<Member*, std::vector<std::pair<SteamId, std::string>>> chats;

  // The result holds the host first, then the guests in joining order. Handlers are attached after
  // the last join and before the start, so tests record what is delivered from then on. The checks
  // are EXPECT because ASSERT needs a function that returns void. With start false the lobby stays
  // unstarted: members still receive game messages, but broadcasting is refused.
  std::vector<Member*> room(int n, bool start = true) {
    std::vector<Member*> out;
    Member& host = add("host");
    EXPECT_TRUE(host.coop->create_public_lobby());
    step(3);
    out.push_back(&host);
    for (int i = 1; i < n; ++i) {
      Member& m = add("guest" + std::to_string(i));
      EXPECT_TRUE(m.coop->join_lobby(host.coop->lobby_id));
      // These steps let one join settle before the next guest is added.
      step(3);
      out.push_back(&m);
    }
    for (Member* m : out) listen(*m);
    if (start) {
      ready_all();
      EXPECT_TRUE(host.coop->start_lobby_game());
      step(3);
    }
    return out;
  }
  // The handlers keep the member's address and use it as the map key, so the Member must stay at
  // that address while its signals can fire.
  void listen(Member& m) {
    Member* raw = &m;
    m.coop->game_message_received.connect([this, raw](SteamId from, Value p) {
      got[raw].push_back({from, p});
    });
    m.coop->chat_message_received.connect([this, raw](SteamId from, std::string t) {
      chats[raw].push_back({from, t});
    });
  }
  // n is a label that numbers() reads back. It is separate from the sequence the service assigns,
  // though many tests keep the two equal.
  static Value payload(const std::string& kind, int64_t n) {
    Value p = Value::object();
    p["kind"] = kind;
    p["n"] = n;
    return p;
  }
  // The form in which a game message travels. Building it by hand lets a test choose the sequence,
  // then feed the text to receive_control_message or write it into a ring slot.
  static std::string envelope(int64_t sequence, const Value& payload) {
    Value e = Value::object();
    e["type"] = "game";
    e["sequence"] = sequence;
    e["payload"] = payload;
    return encode_wire_message(e);
  }
  // The labels m received from one sender, in delivery order. A payload without n shows as -1, and
  // a member with no deliveries gives an empty list.
  std::vector<int64_t> numbers(Member& m, SteamId from) {
    std::vector<int64_t> out;
    for (const Got& g : got[&m]) {
      if (g.from == from) out.push_back(wire_int(g.payload, "n", -1));
    }
    return out;
  }
  // Drops every live copy that reaches `to`, so only the ring and the critical slot carry.
  void drop_live_copies_to(SteamId to) {
    // The id is captured by value because the plan outlives this call and stays in force until
    // choose is replaced. A live game message travels as a chat event whose text is the encoded
    // envelope, so it is recognised by the quoted "game" in that text; other chat events pass.
    net.faults.choose = [to](SteamId dest, const Value& e) {
      const bool game =
          e.value("type", "") == "chat" && e.value("text", "").find("\"game\"") != std::string::npos;
      return dest == to && game ? FaultPlan::Fault::drop : FaultPlan::Fault::none;
    };
  }
};

// Envelopes go straight into the guest, so the arrival order is exactly the table's. A
// non-critical message waits for the gap before it: with 1, 3, 2 the 3 is held until 2 has come. A
// critical 3 goes out at once and is not repeated when 2 fills the gap.
TEST_F(WireFixture, LiveCopiesComeOutInOrderCriticalAtOnce) {
  struct Case {
    const char* name;
    std::vector<int64_t> arrivals;
    std::vector<std::string> kinds;  // per sequence 1..3
    std::vector<int64_t> delivered;
  };
  const Case cases[] = {
      {"plain", {1, 3, 2}, {"map_vote", "map_vote", "map_vote"}, {1, 2, 3}},
      {"third critical", {1, 3, 2}, {"map_vote", "map_vote", "card_unlock"}, {1, 3, 2}},
      {"duplicate", {1, 1, 2, 2, 1}, {"map_vote", "card_commit", "map_vote"}, {1, 2}},
      {"zero and below", {0, -1, 1}, {"map_vote", "map_vote", "map_vote"}, {1}},
  };
  auto r = room(2, false);
  Member& host = *r[0];
  Member& guest = *r[1];
  const SteamId from = host.coop->local_steam_id();
  // The guest keeps its place in the host's sequence from case to case, so arrivals are relative
  // to base. It runs 0, 3, 6, 8, which makes arrival 1 of the duplicate case sequence 7.
  int64_t base = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    got.clear();
    std::vector<int64_t> expected;
    for (int64_t a : c.arrivals) {
      // Zero and negative arrivals stay unshifted: with base 8, a shifted 0 would become 8, an old
      // duplicate, and test a different rule.
      const int64_t seq = a <= 0 ? a : base + a;
      // The max keeps the index in range for arrivals 0 and -1, which borrow the kind of sequence
      // 1.
      const std::string kind = c.kinds[static_cast<size_t>(std::max<int64_t>(a, 1) - 1)];
      guest.coop->receive_control_message(from, envelope(seq, payload(kind, a)));
    }
    EXPECT_EQ(numbers(guest, from), c.delivered);
    // The delivered labels of a case run from 1 without a gap, so their count is also how far the
    // sequence advanced.
    base += static_cast<int64_t>(c.delivered.size());
  }
}

TEST_F(WireFixture, BroadcastReachesEveryoneOnceSenderFirst) {
  auto r = room(3);
  Member& host = *r[0];
  const SteamId from = host.coop->local_steam_id();
  // A handler broadcasting from inside its own delivery is numbered after the one in progress.
  bool nested = false;
  // The test on n keeps the nested message 2 from setting off another broadcast, and the flag
  // limits this to one even if 1 were delivered again.
  host.coop->game_message_received.connect([&](SteamId s, Value p) {
    if (s == from && wire_int(p, "n", 0) == 1 && !nested) {
      nested = true;
      EXPECT_TRUE(host.coop->broadcast_game_message(payload("map_vote", 2)));
    }
  });
  ASSERT_TRUE(host.coop->broadcast_game_message(payload("map_vote", 1)));
  // No step has run since the broadcast, so the sender's own copies are handed over inside
  // broadcast_game_message itself.
  EXPECT_EQ(numbers(host, from), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(host.coop->game_message_counter(), 2);
  // Long enough for the ring to be read as well, so a message handed on from both the live copy
  // and the ring would show up twice.
  step(20);
  for (Member* m : {r[1], r[2]}) EXPECT_EQ(numbers(*m, from), (std::vector<int64_t>{1, 2}));
  // A peer's integers come back exactly, ids above 2^53 as decimal text.
  Value big = payload("map_vote", 3);
  big["owner_id"] = r[2]->coop->local_steam_id();
  ASSERT_TRUE(host.coop->broadcast_game_message(big));
  step(4);
  ASSERT_FALSE(got[r[1]].empty());
  const Value& seen = got[r[1]].back().payload;
  EXPECT_TRUE(seen["owner_id"].is_string());
  EXPECT_EQ(wire_int(seen, "owner_id", 0), r[2]->coop->local_steam_id());
  // The sender's own copy keeps its native value.
  EXPECT_TRUE(got[&host].back().payload["owner_id"].is_number_integer());
}

TEST_F(WireFixture, NothingBeforeTheStartOrOutsideALobby) {
  auto r = room(2, false);
  EXPECT_FALSE(r[0]->coop->broadcast_game_message(payload("map_vote", 1)));
  // A refused broadcast takes no sequence number.
  EXPECT_EQ(r[0]->coop->game_message_counter(), 0);
  Member& alone = add("alone");
  EXPECT_FALSE(alone.coop->broadcast_game_message(payload("map_vote", 1)));
}

TEST_F(WireFixture, RingCarriesLostLiveCopies) {
  auto r = room(2);
  Member& host = *r[0];
  Member& guest = *r[1];
  const SteamId from = host.coop->local_steam_id();
  drop_live_copies_to(guest.coop->local_steam_id());
  // There is no step between these broadcasts. Five messages fit in the ring's 16 slots, so the
  // guest can still find them all at its next poll.
  for (int64_t n = 1; n <= 5; ++n) ASSERT_TRUE(host.coop->broadcast_game_message(payload("map_vote", n)));
  step(20);
  EXPECT_EQ(numbers(guest, from), (std::vector<int64_t>{1, 2, 3, 4, 5}));
  // Live copies again: the ring's copies of the same messages are not handed on twice.
  net.faults.choose = nullptr;
  for (int64_t n = 6; n <= 8; ++n) ASSERT_TRUE(host.coop->broadcast_game_message(payload("map_vote", n)));
  step(20);
  EXPECT_EQ(numbers(guest, from), (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// The ring has 16 slots, so message 17 overwrites message 1 before the guest has polled. A plain 1
// is then lost and reading goes on from 2. A critical 1 is also kept in the critical slot, so it
// still arrives.
TEST_F(WireFixture, RingJumpSkipsOverwrittenMessagesButNotTheLatestCritical) {
  struct Case {
    const char* name;
    std::string first_kind;
    std::vector<int64_t> delivered_first;  // what comes before 2..17
  };
  const Case cases[] = {{"plain first", "map_vote", {}}, {"critical first", "card_lock_request", {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    got.clear();
    auto r = room(2);
    Member& host = *r[0];
    Member& guest = *r[1];
    const SteamId from = host.coop->local_steam_id();
    drop_live_copies_to(guest.coop->local_steam_id());
    // 17 messages within one poll: slot 1 now holds 17.
    ASSERT_TRUE(host.coop->broadcast_game_message(payload(c.first_kind, 1)));
    for (int64_t n = 2; n <= 17; ++n) ASSERT_TRUE(host.coop->broadcast_game_message(payload("map_vote", n)));
    step(20);
    std::vector<int64_t> want = c.delivered_first;
    for (int64_t n = 2; n <= 17; ++n) want.push_back(n);
    std::vector<int64_t> seen = numbers(guest, from);
    // A critical message can be handed on out of order, so the test compares which labels came,
    // not their order. A repeated label would still show as an extra entry.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, want);
    // The plan is cleared and both members leave, so the next case builds its room on an
    // undisturbed network.
    net.faults.choose = nullptr;
    host.coop->leave_lobby();
    guest.coop->leave_lobby();
    step(3);
  }
}

// When the counter runs ahead of its slot, the reader has to wait: handing on what the slot holds
// would repeat message 1, and moving past it would lose 17. Once the slot holds sequence 17, a
// later poll delivers it.
TEST_F(WireFixture, SlotStillHoldingAnOlderMessageStopsTheReading) {
  auto r = room(2);
  Member& host = *r[0];
  Member& guest = *r[1];
  const SteamId from = host.coop->local_steam_id();
  drop_live_copies_to(guest.coop->local_steam_id());
  for (int64_t n = 1; n <= 16; ++n) ASSERT_TRUE(host.coop->broadcast_game_message(payload("map_vote", n)));
  step(20);
  ASSERT_EQ(numbers(guest, from).size(), 16u);
  // The counter says 17, while slot 1 still holds message 1.
  ASSERT_TRUE(host.api->set_lobby_member_data(host.coop->lobby_id, "game_msg_seq", "17"));
  step(20);
  EXPECT_EQ(numbers(guest, from).size(), 16u);
  // With 16 slots, sequence 17 has the same key as sequence 1, so this replaces the old message.
  ASSERT_TRUE(host.api->set_lobby_member_data(host.coop->lobby_id, Service::game_message_slot_key(17),
                                              envelope(17, payload("map_vote", 17))));
  step(20);
  EXPECT_EQ(numbers(guest, from).back(), 17);
}

TEST_F(WireFixture, PayloadSizes) {
  auto r = room(2);
  Member& host = *r[0];
  const SteamId guest_id = r[1]->coop->local_steam_id();
  // Too large for member data: refused, the counter unmoved, nothing delivered.
  Value huge = payload("card_queue", 1);
  // The filler alone takes up the whole limit, so the keys and quotes around it push the value
  // over.
  huge["filler"] = std::string(MAX_DATA_VALUE_BYTES, 'x');
  EXPECT_FALSE(host.coop->broadcast_game_message(huge));
  EXPECT_EQ(host.coop->game_message_counter(), 0);
  // The sender's copy would have been delivered during the broadcast, so no step is needed to see
  // that none was.
  EXPECT_TRUE(got[&host].empty());
  // The largest payloads the protocols send fit: a queue of 30 rows with a full grant, and a grant
  // carrying the action before it.
  auto card = [&](int i) {
    // A row with long values: an owner id that encodes as quoted text, a six-digit request number
    // and a long card id.
    Value c = Value::object();
    c["owner_id"] = guest_id;
    c["request_id"] = 100000 + i;
    c["combat_id"] = 99999;
    c["hand_index"] = i % 10;
    c["id"] = "chessmaster_grand_opening_gambit";
    c["upgraded"] = true;
    c["cost"] = 3;
    c["target_index"] = 2;
    c["state"] = "granted";
    return c;
  };
  Value queue = payload("card_queue", 2);
  queue["combat_id"] = 99999;
  queue["rows"] = Value::array();
  for (int i = 0; i < 30; ++i) queue["rows"].push_back(card(i));
  queue["grant"] = card(30);
  queue["grant"]["lock_id"] = guest_id;
  queue["grant"]["deadline_ms"] = 123456789;
  Value grant = payload("card_lock_grant", 3);
  grant["grant"] = card(31);
  grant["previous_action"] = card(29);
  // Nesting the 30 rows here makes the grant a message of about the queue's size.
  grant["previous_action"]["result"] = queue["rows"];
  for (const Value& p : std::vector<Value>{queue, grant}) {
    const size_t size = encode_wire_message(p).size();
    // Puts the encoded size into the failure message, which shows how far over the limit a refused
    // payload is.
    SCOPED_TRACE(size);
    EXPECT_TRUE(host.coop->broadcast_game_message(p));
  }
  step(20);
  // These are payload labels. The refused message took no number, so the two travel as sequences 1
  // and 2.
  EXPECT_EQ(numbers(*r[1], host.coop->local_steam_id()), (std::vector<int64_t>{2, 3}));
}

// A snapshot is ordered by combat first, then by request. So (6, 1) replaces (5, 3) although its
// request is lower, while (4, 9) cannot replace (5, 2). An equal pair is accepted and rewrites the
// stored content.
TEST_F(WireFixture, CardCommitSnapshots) {
  auto r = room(2);
  Member& host = *r[0];
  Member& guest = *r[1];
  const SteamId owner = guest.coop->local_steam_id();
  auto commit = [&](Value combat, int64_t request, int64_t n) {
    Value p = payload("card_commit", n);
    p["owner_id"] = owner;
    p["request_id"] = request;
    // A null combat leaves the key out altogether, which is what the missing combat case needs.
    if (!combat.is_null()) p["combat_id"] = combat;
    return p;
  };
  struct Case {
    const char* name;
    Value combat;
    int64_t request;
    bool accepted;
    int64_t stored_n;
  };
  const Case cases[] = {
      {"first", 5, 2, true, 1},
      {"older combat", 4, 9, false, 1},
      {"same, lower request", 5, 1, false, 1},
      {"same again", 5, 2, true, 4},
      {"newer request", 5, 3, true, 5},
      {"missing combat", Value(), 9, false, 5},
      {"newer combat", 6, 1, true, 7},
  };
  // n counts refused attempts too, so the stored label tells which attempt the guest sees: after
  // the refused sixth it still reads 5.
  int64_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    EXPECT_EQ(host.coop->publish_card_commit_snapshot(commit(c.combat, c.request, n)), c.accepted);
    // The result is read on the guest's side, so the host's member data needs time to replicate.
    step(3);
    EXPECT_EQ(wire_int(guest.coop->card_commit_snapshot(owner), "n", 0), c.stored_n);
  }
  // Guests do not publish; wrong kinds and ids are refused; other owners read empty.
  EXPECT_FALSE(guest.coop->publish_card_commit_snapshot(commit(9, 9, 9)));
  Value wrong = commit(9, 9, 9);
  wrong["kind"] = "card_unlock";
  EXPECT_FALSE(host.coop->publish_card_commit_snapshot(wrong));
  // A request id of 0 is refused even with a newer combat.
  wrong = commit(9, 0, 9);
  EXPECT_FALSE(host.coop->publish_card_commit_snapshot(wrong));
  EXPECT_TRUE(guest.coop->card_commit_snapshot(host.coop->local_steam_id()).empty());
  // A snapshot another member wrote under its own data is never taken for the host's.
  ASSERT_TRUE(guest.api->set_lobby_member_data(guest.coop->lobby_id, Service::card_commit_snapshot_key(owner),
                                               encode_wire_message(commit(99, 99, 99))));
  step(3);
  // The guest's (99, 99) would win by order, yet the lookup still returns the copy in the host's
  // own member data.
  EXPECT_EQ(wire_int(host.coop->card_commit_snapshot(owner), "n", 0), 7);
  // The host's own snapshot rewritten behind its publishes: the order check reads what is stored,
  // not what it published last.
  ASSERT_TRUE(host.api->set_lobby_member_data(host.coop->lobby_id, Service::card_commit_snapshot_key(owner),
                                              encode_wire_message(commit(50, 4, 50))));
  step(3);
  // Against the last published pair, (6, 1), all three attempts would count as newer. Against the
  // stored (50, 4), the pairs (49, 9) and (50, 3) are older, and just (50, 5) goes through.
  EXPECT_FALSE(host.coop->publish_card_commit_snapshot(commit(49, 9, 51)));
  EXPECT_FALSE(host.coop->publish_card_commit_snapshot(commit(50, 3, 52)));
  EXPECT_TRUE(host.coop->publish_card_commit_snapshot(commit(50, 5, 53)));
  step(3);
  EXPECT_EQ(wire_int(guest.coop->card_commit_snapshot(owner), "n", 0), 53);
}

TEST_F(WireFixture, LatencyProbes) {
  auto r = room(2, false);
  Member& host = *r[0];
  Member& guest = *r[1];
  const SteamId guest_id = guest.coop->local_steam_id();
  std::vector<int64_t> updates;
  host.coop->latency_updated.connect([&](SteamId id, int64_t ms) {
    if (id == guest_id) updates.push_back(ms);
  });
  // A member's latency to itself is 0, while -1 means that nothing has been measured.
  EXPECT_EQ(host.coop->latency_for_member(host.coop->local_steam_id()), 0);
  EXPECT_EQ(host.coop->primary_latency_ms(), -1);
  // Time for a ping to go out and its pong to return. With two members, each is the other's
  // primary peer, which is why the primary value must match the per-member one.
  seconds(2.5);
  ASSERT_FALSE(updates.empty());
  EXPECT_GE(updates.back(), 1);
  EXPECT_EQ(host.coop->primary_latency_ms(), updates.back());
  EXPECT_EQ(guest.coop->primary_latency_ms(), guest.coop->latency_for_member(host.coop->local_steam_id()));
  EXPECT_GE(guest.coop->primary_latency_ms(), 1);
  // Silent from now on: stale once after 7000 ms, one signal.
  net.faults.choose = [&](SteamId to, const Value& e) {
    return to == host.coop->local_steam_id() && e.value("type", "") == "chat" ? FaultPlan::Fault::drop
                                                                              : FaultPlan::Fault::none;
  };
  updates.clear();
  // Nine seconds pass the 7000 ms limit with room to spare, so a signal repeated on later checks
  // would add a second -1.
  seconds(9.0);
  EXPECT_EQ(updates, std::vector<int64_t>{-1});
  EXPECT_EQ(host.coop->latency_for_member(guest_id), -1);
  // A pong for a ping forgotten long ago is ignored; one answered at once counts as 1 ms.
  Value pong = Value::object();
  pong["type"] = "latency_pong";
  pong["nonce"] = 1;
  pong["target_id"] = host.coop->local_steam_id();
  host.coop->receive_control_message(guest_id, encode_wire_message(pong));
  EXPECT_EQ(updates, std::vector<int64_t>{-1});
  // Answered within the same millisecond: stored as 1 ms.
  const SteamId host_id = host.coop->local_steam_id();
  bool answered = false;
  // This runs while the host's ping is being sent, so a pong fed back from here arrives before any
  // time has passed. The 0 ms measured must be stored as 1. Dropping everything keeps a real pong
  // from following and overwriting it.
  net.faults.choose = [&](SteamId, const Value& e) {
    auto msg = decode_wire_message(e.value("text", ""), 4096);
    if (!answered && msg && wire_text(*msg, "type") == "latency_ping" &&
        wire_int(e, "sender", 0) == host_id) {
      // Set before the pong is fed in, so later pings get no answer.
      answered = true;
      Value quick = pong;
      quick["nonce"] = std::to_string(wire_int(*msg, "nonce", 0));  // decimal text reads the same
      host.coop->receive_control_message(guest_id, encode_wire_message(quick));
    }
    return FaultPlan::Fault::drop;
  };
  // Long enough for the host to send its next ping.
  seconds(2.1);
  ASSERT_TRUE(answered);
  ASSERT_FALSE(updates.empty());
  EXPECT_EQ(updates.back(), 1);
  // A departed member is forgotten without a signal.
  updates.clear();
  guest.coop->leave_lobby();
  net.faults.choose = nullptr;
  step(4);
  EXPECT_EQ(host.coop->latency_for_member(guest_id), -1);
  EXPECT_TRUE(updates.empty());
}

TEST_F(WireFixture, ChatLines) {
  struct Case {
    std::string raw;
    std::string clean;
  };
  const std::string long_line = std::string(150, 'a') + "\n" + std::string(149, 'b');
  // CR and LF each become a space, so \r\n leaves two, and outer spaces go. The cut to 240
  // characters comes before the last trim: 239 x and " y" are cut to 239 x and a space, then the
  // space is removed. long_line keeps 150 + 1 + 89 = 240. Markup passes unchanged, and a bad byte
  // becomes U+FFFD.
  const Case cases[] = {
      {"  你好\r\n世界  ", "你好  世界"},
      {"   ", ""},
      {long_line, std::string(150, 'a') + " " + std::string(89, 'b')},
      {std::string(239, 'x') + " y", std::string(239, 'x')},
      {std::string(240, 'x') + "\xE4\xBD", std::string(240, 'x')},
      {"<b>&amp;</b>", "<b>&amp;</b>"},
      {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
  };
  for (const Case& c : cases) EXPECT_EQ(Service::sanitize_chat_text(c.raw), c.clean) << c.raw;
  // 240 characters, not bytes.
  std::string han;
  for (int i = 0; i < 300; ++i) han += "字";
  // This character takes three bytes in UTF-8, so the result is 720 bytes long.
  EXPECT_EQ(Service::sanitize_chat_text(han).size(), 240u * 3);

  auto r = room(2, false);
  Member& host = *r[0];
  Member& guest = *r[1];
  // Text that is empty after cleaning is refused at the sender.
  EXPECT_FALSE(guest.coop->send_chat_message("   "));
  ASSERT_TRUE(guest.coop->send_chat_message("  hi\nthere "));
  // Nothing shows before the platform's copy comes back, the sender's own line included.
  EXPECT_TRUE(chats[&guest].empty());
  step(3);
  const std::vector<std::pair<SteamId, std::string>> want = {{guest.coop->local_steam_id(), "hi there"}};
  EXPECT_EQ(chats[&guest], want);
  EXPECT_EQ(chats[&host], want);
  // A peer's line is sanitised again; a stranger's is dropped.
  Value raw = Value::object();
  raw["type"] = "chat";
  raw["text"] = "a\nb";
  // Fed in as received text, this line has not been through the cleaning in send_chat_message, so
  // the space in place of the line break comes from the receiving side.
  host.coop->receive_control_message(guest.coop->local_steam_id(), encode_wire_message(raw));
  EXPECT_EQ(chats[&host].back().second, "a b");
  // This id belongs to nobody in the lobby, so the count stays at two.
  host.coop->receive_control_message(STEAM_ID_BASE + 999, encode_wire_message(raw));
  EXPECT_EQ(chats[&host].size(), 2u);
}

// A guest whose check has not passed, in a private room: its chat, game messages and cursors count
// for nobody, and it sends none.
TEST_F(WireFixture, UncheckedSendersAreDropped) {
  Member& host = private_host();
  listen(host);
  Member& guest = add("guest");
  listen(guest);
  guest.api->withhold(SteamFeature::peer_to_peer);  // its check never completes
  join_by_code(guest, host, "qv-4821");
  ASSERT_EQ(guest.coop->private_auth_state, "pending");
  const SteamId gid = guest.coop->local_steam_id();
  // The guest's own service already refuses to send while its check is pending.
  EXPECT_FALSE(guest.coop->send_chat_message("hello"));
  Value chat = Value::object();
  chat["type"] = "chat";
  chat["text"] = "hello";
  // Calling the API directly skips the guest's refusal, so the host's filter on received chat is
  // tested as well.
  ASSERT_TRUE(guest.api->send_lobby_chat_msg(guest.coop->lobby_id, encode_wire_message(chat)));
  host.coop->receive_control_message(gid, envelope(1, payload("map_vote", 1)));
  // A critical kind would otherwise be handed on at once, so this shows that criticality does not
  // carry a message past the sender check.
  host.coop->receive_control_message(gid, envelope(2, payload("card_lock_request", 2)));
  step(3);
  EXPECT_TRUE(chats[&host].empty());
  EXPECT_TRUE(got[&host].empty());
  // The cursor gate is closed in both directions: neither side accepts the other as a cursor peer.
  EXPECT_FALSE(host.coop->cursor_peer_allowed(gid));
  EXPECT_FALSE(guest.coop->cursor_peer_allowed(host.coop->local_steam_id()));
}

// The host acts as sender and the guest as receiver; both vectors record the guest's signals
// alone. The lobby is left unstarted, which cursor packets do not need.
class CursorFixture : public WireFixture {
 protected:
  struct Seen {
    SteamId from;
    Vec2 at;
    bool shown;
  };
  std::vector<Seen> cursors;
  std::vector<Value> hovers;
  Member* host = nullptr;
  Member* guest = nullptr;

  void SetUp() override {
    auto r = room(2, false);
    host = r[0];
    guest = r[1];
    // Only the packets a case sends itself: the cursor layers keep still.
    for (Member* m : {host, guest}) m->coop->teammate_cursors()->set_process(false);
    guest->coop->cursor_received.connect([this](SteamId s, Vec2 p, bool shown) {
      cursors.push_back({s, p, shown});
    });
    guest->coop->hovered_card_received.connect([this](SteamId, Value v) { hovers.push_back(v); });
  }
  // Sends below the service's own cursor code, so a test can try packets that send_cursor_position
  // would not build. A failed ASSERT ends this helper, not the test that called it.
  void send_raw(const Value& packet) {
    ASSERT_TRUE(host->api->send_p2p_packet(guest->coop->local_steam_id(), encode_wire_message(packet),
                                           P2P_UNRELIABLE, Service::CURSOR_CHANNEL));
    step(2);
  }
  // A well-formed packet that the bad cases alter. The lobby id is written as decimal text, and a
  // receiver compares it with its own lobby.
  Value packet(int64_t seq, double x, double y) {
    Value p = Value::object();
    p["lobby"] = std::to_string(host->coop->lobby_id);
    p["seq"] = seq;
    p["x"] = x;
    p["y"] = y;
    p["shown"] = true;
    Value hover = Value::object();
    hover["id"] = "strike";
    hover["cost"] = 1;
    p["hover"] = hover;
    return p;
  }
};

TEST_F(CursorFixture, SentPacketsArriveWithTheHoveredCard) {
  Value card = Value::object();
  card["id"] = "strike";
  card["upgraded"] = false;
  card["combat_id"] = 3;
  card["cost"] = 1;
  // Read first instead of assumed, so the test checks the change: setting an equal card a second
  // time must not raise the revision.
  const int64_t rev = host->coop->hovered_card_revision;
  host->coop->set_hovered_card(card);
  host->coop->set_hovered_card(card);
  EXPECT_EQ(host->coop->hovered_card_revision, rev + 1);
  host->coop->send_cursor_position({0.25f, 0.75f}, true);
  step(2);
  ASSERT_EQ(cursors.size(), 1u);
  EXPECT_EQ(cursors[0].from, host->coop->local_steam_id());
  EXPECT_FLOAT_EQ(cursors[0].at.x, 0.25f);
  EXPECT_TRUE(cursors[0].shown);
  // The hovered card travels inside the cursor packet, so one send raises both signals.
  ASSERT_EQ(hovers.size(), 1u);
  EXPECT_EQ(hovers[0].value("id", ""), "strike");
  // Not shown: the hover goes empty.
  host->coop->send_cursor_position({0.5f, 0.5f}, false);
  step(2);
  ASSERT_EQ(hovers.size(), 2u);
  EXPECT_TRUE(hovers[1].empty());
  // Leaving forgets the card and the sequences.
  host->coop->leave_lobby();
  EXPECT_TRUE(host->coop->local_hovered_card.empty());
}

TEST_F(CursorFixture, BadPacketsAreDropped) {
  // This packet makes 5 the last accepted sequence. The malformed packets below use 9, which is
  // new enough, so the defect named in their row is the reason for the refusal.
  send_raw(packet(5, 0.5, 0.5));
  ASSERT_EQ(cursors.size(), 1u);
  ASSERT_EQ(hovers.size(), 1u);
  struct Case {
    const char* name;
    Value packet;
  };
  Value other_lobby = packet(9, 0.5, 0.5);
  other_lobby["lobby"] = std::to_string(host->coop->lobby_id + 1);
  Value no_y = packet(9, 0.5, 0.5);
  no_y.erase("y");
  Value text_x = packet(9, 0.5, 0.5);
  // Coordinates must be JSON numbers; numeric text is not converted as wire_int does for integers.
  text_x["x"] = "0.5";
  Value huge = packet(9, 0.5, 0.5);
  huge["pad"] = std::string(600, 'p');
  const Case cases[] = {
      {"same seq", packet(5, 0.5, 0.5)},
      {"older seq", packet(4, 0.5, 0.5)},
      {"x 1.2", packet(9, 1.2, 0.5)},
      {"y below 0", packet(9, 0.5, -0.1)},
      {"other lobby", other_lobby},
      {"no y", no_y},
      {"x as text", text_x},
      {"over 512 bytes", huge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    send_raw(c.packet);
    // Counts staying at 1 show that a refused packet is dropped whole: neither its position nor
    // its hover gets through.
    EXPECT_EQ(cursors.size(), 1u);
    EXPECT_EQ(hovers.size(), 1u);
  }
  // Not an object, or not JSON at all.
  for (const char* text : {"[1,2]", "{\"seq\":", "nonsense"}) {
    ASSERT_TRUE(host->api->send_p2p_packet(guest->coop->local_steam_id(), text, P2P_UNRELIABLE,
                                           Service::CURSOR_CHANNEL));
  }
  step(2);
  EXPECT_EQ(cursors.size(), 1u);
  // Hover records: an over-long id empties it; the cost is clamped.
  Value long_id = packet(10, 0.5, 0.5);
  // A bad hover does not cost the packet its position: the cursor is still taken and just the card
  // is emptied.
  long_id["hover"]["id"] = std::string(129, 'i');
  send_raw(long_id);
  ASSERT_EQ(hovers.size(), 2u);
  EXPECT_TRUE(hovers.back().empty());
  // x at 1.0 and y at 0.0 are the edges of the range and are accepted.
  Value costly = packet(11, 1.0, 0.0);
  costly["hover"]["cost"] = 1000;
  send_raw(costly);
  EXPECT_EQ(hovers.back().value("cost", 0), 99);
  // The accepted packets are sequences 5, 10 and 11.
  EXPECT_EQ(cursors.size(), 3u);
}

// Three members exchange messages through fault plans. Nothing is handed on twice, non-critical
// messages come out in each sender's order, and while no reader falls 16 behind, all arrive.
TEST_F(WireFixture, FaultPlansKeepOrderAndOnce) {
  struct Case {
    const char* name;
    double drop, duplicate, reorder, delay;
    uint64_t delay_ms, replication_ms;
    bool coalesce;
  };
  // In the first four rows one kind of fault acts alone, so a failure points to its cause. The
  // last row mixes them all and slows member data too, which also holds back the ring.
  const Case cases[] = {
      {"drops", 0.4, 0, 0, 0, 0, 0, false},
      {"duplicates", 0, 0.5, 0, 0, 0, 0, false},
      {"reordering", 0, 0, 0.5, 0, 0, 0, false},
      {"delays", 0, 0, 0, 0.5, 300, 0, false},
      {"everything, slow data", 0.2, 0.2, 0.2, 0.2, 150, 120, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    got.clear();
    // The room is built before the faults are set, so joining and starting run undisturbed.
    auto r = room(3);
    net.faults.drop = c.drop;
    net.faults.duplicate = c.duplicate;
    net.faults.reorder = c.reorder;
    net.faults.delay = c.delay;
    net.faults.delay_ms = c.delay_ms;
    net.faults.replication_delay_ms = c.replication_ms;
    net.faults.coalesce = c.coalesce;
    std::map<Member*, int64_t> sent;
    for (int round = 0; round < 30; ++round) {
      Member* m = r[static_cast<size_t>(round % 3)];
      // Steps of four against three senders give each of them some card_result rounds: the host in
      // 0, 12 and 24, the first guest in 4, 16 and 28, the second in 8 and 20.
      const std::string kind = round % 4 == 0 ? "card_result" : "map_vote";
      ASSERT_TRUE(m->coop->broadcast_game_message(payload(kind, ++sent[m])));
      step(5);
    }
    // Each member has sent 10 messages, fewer than the ring's 16 slots, so none was overwritten.
    // With the faults gone, two seconds let delayed copies arrive and the ring fill the gaps.
    net.faults = FaultPlan{};
    seconds(2.0);
    for (Member* to : r) {
      for (Member* from : r) {
        const std::vector<int64_t> seen = numbers(*to, from->coop->local_steam_id());
        std::vector<int64_t> want;
        for (int64_t n = 1; n <= sent[from]; ++n) want.push_back(n);
        std::vector<int64_t> sorted = seen;
        std::sort(sorted.begin(), sorted.end());
        // Comparing the sorted labels with 1 to 10 catches losses and repeats at once. The sender
        // is also among the receivers, so its own copies are checked too.
        EXPECT_EQ(sorted, want) << "to " << to->coop->local_steam_id() << " from "
                                << from->coop->local_steam_id();
        // Non-critical ones in order (critical ones may come early).
        int64_t last = 0;
        for (const Got& g : got[to]) {
          if (g.from != from->coop->local_steam_id() || Service::is_critical_game_payload(g.payload))
            continue;
          const int64_t n = wire_int(g.payload, "n", 0);
          // Strictly greater, so a repeat fails as well as a step back. The critical labels
          // skipped above leave gaps, which are allowed.
          EXPECT_GT(n, last);
          last = n;
        }
      }
    }
    // Everyone leaves before the next case, which builds a new room and counts from 1 again.
    for (Member* m : r) m->coop->leave_lobby();
    step(3);
  }
}

}  // namespace
}  // namespace qv::test
