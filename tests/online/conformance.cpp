/*
 * Checks one backend's lobbies, chat, search and peer packets by letting several members act on
 * each other and comparing what each of them sees. A row adds its own members, makes calls on
 * their SteamApi and checks both the direct return values and the callbacks in each member's log.
 * A call's effect on other members is read only after b.settle(), so the order is act, settle,
 * check. Logs grow until cleared, so rows clear them just before a step whose callbacks they count
 * or search. The rows sit in an unnamed namespace and are reached through conformance_rows().
 */
#include "conformance.h"

#include <string>

namespace qv::test {

namespace {

// Creates a lobby and returns its id (0 when the creation did not arrive).
SteamId make_lobby(ConformanceBackend& b, SteamApi& owner, LobbyType type = LOBBY_TYPE_PUBLIC, int max = 3) {
  // With the log emptied first, the last LobbyCreated belongs to this call, and the log afterwards
  // begins with this creation's callbacks, which enter_codes checks by position.
  b.log(owner).clear();
  // EXPECT rather than ASSERT, because a failing gtest ASSERT returns without a value and so
  // cannot stand in a function that returns an id.
  EXPECT_TRUE(owner.create_lobby(type, max));
  b.settle();
  auto created = b.log(owner).all<LobbyCreated>();
  if (created.empty()) return 0;
  return created.back().lobby;
}

// Returns the response of the newest LobbyEnter, or 0 when none arrived. After join() that is the
// answer to that join, since join() empties the log first.
int last_enter_response(ConformanceBackend& b, SteamApi& m) {
  auto enters = b.log(m).all<LobbyEnter>();
  return enters.empty() ? 0 : enters.back().response;
}

// The call's true result only says that the request went out. A refusal comes later as a response
// code, so this helper also serves joins that are meant to fail.
void join(ConformanceBackend& b, SteamApi& m, SteamId lobby) {
  b.log(m).clear();
  EXPECT_TRUE(m.join_lobby(lobby));
  b.settle();
}

// Walks one lobby through each answer a join can get here. The limit of 2 is used up by the host
// and the first guest, so the next one is told the lobby is full.
void enter_codes(ConformanceBackend& b) {
  SteamApi& host = b.add_member("host");
  SteamApi& a = b.add_member("a");
  SteamApi& c = b.add_member("c");
  SteamApi& d = b.add_member("d");
  const SteamId lobby = make_lobby(b, host, LOBBY_TYPE_PUBLIC, 2);
  ASSERT_NE(lobby, 0);
  // LobbyCreated comes before the creator's LobbyEnter.
  auto& seen = b.log(host).seen;
  // Guards the two indexed reads below, which would run past the end of a shorter log.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<LobbyCreated>(seen[0]));
  EXPECT_TRUE(std::holds_alternative<LobbyEnter>(seen[1]));

  join(b, a, lobby);
  EXPECT_EQ(last_enter_response(b, a), ENTER_SUCCESS);
  join(b, c, lobby);
  EXPECT_EQ(last_enter_response(b, c), ENTER_FULL);
  // Raising the limit to 3 frees a seat, so the next refusal can only come from the joinable flag
  // and not from a full lobby.
  ASSERT_TRUE(host.set_lobby_member_limit(lobby, 3));
  ASSERT_TRUE(host.set_lobby_joinable(lobby, false));
  b.settle();
  join(b, c, lobby);
  EXPECT_EQ(last_enter_response(b, c), ENTER_NOT_ALLOWED);
  // An id offset from the real one, which this row never got from a creation.
  join(b, d, lobby + 12345);
  EXPECT_EQ(last_enter_response(b, d), ENTER_DOESNT_EXIST);
  // Still the host and the first guest: the refused joins took no seat.
  EXPECT_EQ(host.get_num_lobby_members(lobby), 2);
}

// Follows lobby data and member data from the writer to the other member, and checks who may write
// which.
void data_rights(ConformanceBackend& b) {
  SteamApi& host = b.add_member("host");
  SteamApi& guest = b.add_member("guest");
  const SteamId lobby = make_lobby(b, host);
  join(b, guest, lobby);
  b.log(host).clear();

  // The writer reads its own write at once; the other member once it arrives, with an update.
  ASSERT_TRUE(host.set_lobby_data(lobby, "difficulty", "7"));
  EXPECT_EQ(host.get_lobby_data(lobby, "difficulty"), "7");
  b.settle();
  EXPECT_EQ(guest.get_lobby_data(lobby, "difficulty"), "7");
  bool lobby_wide = false;
  // An update about the lobby itself carries the lobby's id in its member field. The results are
  // joined with |= because the log may hold other updates beside it.
  for (const auto& u : b.log(guest).all<LobbyDataUpdate>()) lobby_wide |= u.member == lobby;
  EXPECT_TRUE(lobby_wide);

  // A guest cannot write lobby data; a refused write changes nothing anywhere.
  EXPECT_FALSE(guest.set_lobby_data(lobby, "difficulty", "1"));
  EXPECT_FALSE(guest.set_lobby_joinable(lobby, false));
  EXPECT_FALSE(guest.set_lobby_member_limit(lobby, 10));
  // Gives a refused write time to arrive, in case it was sent after all, before both sides are
  // read again.
  b.settle();
  EXPECT_EQ(guest.get_lobby_data(lobby, "difficulty"), "7");
  EXPECT_EQ(host.get_lobby_data(lobby, "difficulty"), "7");

  // Member data: each writes its own only, and the update names the member.
  b.log(host).clear();
  ASSERT_TRUE(guest.set_lobby_member_data(lobby, "ready", "1"));
  EXPECT_EQ(guest.get_lobby_member_data(lobby, guest.get_steam_id(), "ready"), "1");
  b.settle();
  EXPECT_EQ(host.get_lobby_member_data(lobby, guest.get_steam_id(), "ready"), "1");
  bool named = false;
  for (const auto& u : b.log(host).all<LobbyDataUpdate>()) named |= u.member == guest.get_steam_id();
  EXPECT_TRUE(named);
  // The same key under the host's own id is still empty, so the guest's write was filed under the
  // guest alone.
  EXPECT_EQ(host.get_lobby_member_data(lobby, host.get_steam_id(), "ready"), "");

  // Several keys in one write, an empty value clearing its key: the writer reads them at once, the
  // other member once they arrive.
  ASSERT_TRUE(guest.set_lobby_member_data_values(lobby, {{"a", "1"}, {"b", "2"}, {"ready", ""}}));
  // Read before settle(), so this is the writer's own view.
  EXPECT_EQ(guest.get_lobby_member_data(lobby, guest.get_steam_id(), "b"), "2");
  b.settle();
  EXPECT_EQ(host.get_lobby_member_data(lobby, guest.get_steam_id(), "a"), "1");
  EXPECT_EQ(host.get_lobby_member_data(lobby, guest.get_steam_id(), "b"), "2");
  EXPECT_EQ(host.get_lobby_member_data(lobby, guest.get_steam_id(), "ready"), "");
}

// The text holds no sender, so the id checked below has to come from the backend.
void chat_stamped(ConformanceBackend& b) {
  SteamApi& host = b.add_member("host");
  SteamApi& guest = b.add_member("guest");
  const SteamId lobby = make_lobby(b, host);
  join(b, guest, lobby);
  b.log(host).clear();
  b.log(guest).clear();
  ASSERT_TRUE(guest.send_lobby_chat_msg(lobby, "{\"type\":\"chat\",\"text\":\"hi\"}"));
  b.settle();
  // The sender is in the loop too: a chat message also comes back to the member who wrote it,
  // exactly once.
  for (SteamApi* m : {&host, &guest}) {
    auto msgs = b.log(*m).all<LobbyChatMsg>();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].sender, guest.get_steam_id());
    EXPECT_EQ(msgs[0].lobby, lobby);
    EXPECT_EQ(msgs[0].text, "{\"type\":\"chat\",\"text\":\"hi\"}");
  }
}

void search_visibility(ConformanceBackend& b) {
  SteamApi& searcher = b.add_member("searcher");
  // One lobby to create and whether the search should find it. A full room gets a limit of 1,
  // which its owner alone uses up.
  struct Room {
    LobbyType type;
    bool joinable;
    bool full;
    bool found;
  };
  const Room rooms[] = {
      {LOBBY_TYPE_PUBLIC, true, false, true},        {LOBBY_TYPE_INVISIBLE, true, false, true},
      {LOBBY_TYPE_FRIENDS_ONLY, true, false, false}, {LOBBY_TYPE_PRIVATE, true, false, false},
      {LOBBY_TYPE_PUBLIC, false, false, false},      {LOBBY_TYPE_PUBLIC, true, true, false},
  };
  std::vector<SteamId> expected;
  int n = 0;
  for (const Room& r : rooms) {
    // n goes up here, before the room name is built, so the first round makes owner0 with room1.
    SteamApi& owner = b.add_member("owner" + std::to_string(n++));
    const SteamId lobby = make_lobby(b, owner, r.type, r.full ? 1 : 3);
    ASSERT_NE(lobby, 0);
    owner.set_lobby_data(lobby, "quorvale_app", "7");
    owner.set_lobby_data(lobby, "room_name", "room" + std::to_string(n));
    if (!r.joinable) owner.set_lobby_joinable(lobby, false);
    // Kept in creation order, since the results are compared by position below. Of the six rooms
    // the first two are expected.
    if (r.found) expected.push_back(lobby);
  }
  // A lobby of another tag is filtered out by the string filter.
  SteamApi& other = b.add_member("other");
  // Public, joinable and with free seats, so only its tag can keep it out of the results.
  const SteamId foreign = make_lobby(b, other);
  other.set_lobby_data(foreign, "quorvale_app", "8");
  b.settle();

  b.log(searcher).clear();
  // The filters have to be set before the request they shape. The count filter of 50 is far above
  // the two expected results and cuts nothing off.
  searcher.add_request_lobby_list_string_filter("quorvale_app", "7", LOBBY_COMPARISON_EQUAL);
  searcher.add_request_lobby_list_filter_slots_available(1);
  searcher.add_request_lobby_list_result_count_filter(50);
  ASSERT_TRUE(searcher.request_lobby_list());
  b.settle();
  auto lists = b.log(searcher).all<LobbyMatchList>();
  ASSERT_EQ(lists.size(), 1u);
  // Stops here on a wrong count, because the loop asks for results by index.
  ASSERT_EQ(lists[0].lobbies_matching, expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const SteamId id = searcher.get_lobby_by_index(static_cast<int>(i));
    EXPECT_EQ(id, expected[i]);
    // A result carries its data and member count.
    EXPECT_FALSE(searcher.get_lobby_data(id, "room_name").empty());
    // Just the owner. The searcher reads both values without having joined.
    EXPECT_EQ(searcher.get_num_lobby_members(id), 1);
  }

  // The count limit.
  b.log(searcher).clear();
  searcher.add_request_lobby_list_string_filter("quorvale_app", "7", LOBBY_COMPARISON_EQUAL);
  // More than one lobby matches the tag, so a single result shows the limit at work.
  searcher.add_request_lobby_list_result_count_filter(1);
  ASSERT_TRUE(searcher.request_lobby_list());
  b.settle();
  ASSERT_EQ(b.log(searcher).count<LobbyMatchList>(), 1u);
  EXPECT_EQ(b.log(searcher).all<LobbyMatchList>()[0].lobbies_matching, 1u);
}

// Both ways of losing the owner share these checks, and only the state flag differs:
// MEMBER_DISCONNECTED after a vanish, MEMBER_LEFT after a leave.
void migration(ConformanceBackend& b, bool vanish) {
  SteamApi& host = b.add_member("host");
  SteamApi& second = b.add_member("second");
  SteamApi& third = b.add_member("third");
  const SteamId lobby = make_lobby(b, host);
  join(b, second, lobby);
  join(b, third, lobby);
  // Members are listed in the order they joined, which makes the second one the expected heir.
  EXPECT_EQ(third.get_lobby_member_by_index(lobby, 0), host.get_steam_id());
  EXPECT_EQ(third.get_lobby_member_by_index(lobby, 1), second.get_steam_id());
  EXPECT_EQ(third.get_lobby_member_by_index(lobby, 2), third.get_steam_id());
  // Read while the host is still connected, for the comparison after it has gone.
  const SteamId host_id = host.get_steam_id();
  b.log(second).clear();
  b.log(third).clear();
  if (vanish) {
    b.vanish(host);
  } else {
    host.leave_lobby(lobby);
  }
  b.settle();
  const uint32_t flag = vanish ? MEMBER_DISCONNECTED : MEMBER_LEFT;
  for (SteamApi* m : {&second, &third}) {
    auto updates = b.log(*m).all<LobbyChatUpdate>();
    // Exactly one update per remaining member, so a departure is not announced twice.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].changed, host_id);
    EXPECT_EQ(updates[0].state_change, flag);
    EXPECT_EQ(m->get_lobby_owner(lobby), second.get_steam_id());
    EXPECT_EQ(m->get_num_lobby_members(lobby), 2);
    // Besides the member's change, each remaining member must get a lobby-wide data update.
    bool lobby_wide = false;
    for (const auto& u : b.log(*m).all<LobbyDataUpdate>()) lobby_wide |= u.member == lobby;
    EXPECT_TRUE(lobby_wide);
  }
  // The new owner writes; the old one's rights are gone.
  EXPECT_TRUE(second.set_lobby_data(lobby, "seed", "1"));
  // The last members out delete the lobby: a later join finds nothing.
  second.leave_lobby(lobby);
  // Both leave before the events flow, and the lobby is looked for only after settle().
  third.leave_lobby(lobby);
  b.settle();
  SteamApi& late = b.add_member("late");
  join(b, late, lobby);
  EXPECT_EQ(last_enter_response(b, late), ENTER_DOESNT_EXIST);
}

// Packets reach a member only after it accepts a session with the sender, and each channel is read
// on its own.
void p2p_sessions(ConformanceBackend& b) {
  SteamApi& a = b.add_member("a");
  SteamApi& c = b.add_member("c");
  std::string out;
  SteamId sender = 0;
  ASSERT_TRUE(a.send_p2p_packet(c.get_steam_id(), "one", P2P_RELIABLE, 8));
  ASSERT_TRUE(a.send_p2p_packet(c.get_steam_id(), "two", P2P_RELIABLE, 8));
  b.settle();
  // Without an accepted session nothing arrives, and one request is raised.
  EXPECT_FALSE(c.read_p2p_packet(out, 1200, &sender, 8));
  auto requests = b.log(c).all<P2PSessionRequest>();
  // Two packets were sent, but they raise one request between them.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].remote, a.get_steam_id());
  ASSERT_TRUE(c.accept_p2p_session(a.get_steam_id()));
  b.settle();
  // The next read on channel 8 must give this packet, so "one" and "two", sent before the session
  // was accepted, are not delivered afterwards.
  ASSERT_TRUE(a.send_p2p_packet(c.get_steam_id(), "three", P2P_RELIABLE, 8));
  ASSERT_TRUE(a.send_p2p_packet(c.get_steam_id(), "nine", P2P_UNRELIABLE, 9));
  b.settle();
  uint32_t size = 0;
  ASSERT_TRUE(c.is_p2p_packet_available(&size, 8));
  // The length of "three" in bytes, known before the packet is read.
  EXPECT_EQ(size, 5u);
  ASSERT_TRUE(c.read_p2p_packet(out, 1200, &sender, 8));
  EXPECT_EQ(out, "three");
  EXPECT_EQ(sender, a.get_steam_id());
  // Channel 8 is empty although "nine" is still waiting on channel 9.
  EXPECT_FALSE(c.read_p2p_packet(out, 1200, &sender, 8));
  ASSERT_TRUE(c.read_p2p_packet(out, 1200, &sender, 9));
  EXPECT_EQ(out, "nine");
  // The sender opened its side by sending: an answer goes straight through.
  ASSERT_TRUE(c.send_p2p_packet(a.get_steam_id(), "back", P2P_RELIABLE, 8));
  b.settle();
  // Member a never accepted a session itself, yet the answer arrives.
  ASSERT_TRUE(a.read_p2p_packet(out, 1200, &sender, 8));
  EXPECT_EQ(out, "back");
}

// Tries each size limit one byte over, and for chat and lobby values also exactly at the limit,
// which must still be accepted.
void limits(ConformanceBackend& b) {
  SteamApi& host = b.add_member("host");
  SteamApi& guest = b.add_member("guest");
  const SteamId lobby = make_lobby(b, host);
  join(b, guest, lobby);
  b.log(host).clear();
  b.log(guest).clear();
  const std::string long_key(MAX_DATA_KEY_BYTES + 1, 'k');
  const std::string long_value(MAX_DATA_VALUE_BYTES + 1, 'v');
  EXPECT_FALSE(guest.send_lobby_chat_msg(lobby, std::string(MAX_CHAT_ENTRY_BYTES + 1, 'x')));
  EXPECT_TRUE(guest.send_lobby_chat_msg(lobby, std::string(MAX_CHAT_ENTRY_BYTES, 'x')));
  EXPECT_FALSE(host.set_lobby_data(lobby, long_key, "1"));
  EXPECT_FALSE(host.set_lobby_data(lobby, "k", long_value));
  EXPECT_TRUE(host.set_lobby_data(lobby, "k", std::string(MAX_DATA_VALUE_BYTES, 'v')));
  EXPECT_FALSE(guest.set_lobby_member_data(lobby, long_key, "1"));
  EXPECT_FALSE(guest.set_lobby_member_data(lobby, "k", long_value));
  EXPECT_FALSE(guest.send_p2p_packet(host.get_steam_id(), std::string(MAX_P2P_PACKET_BYTES + 1, 'p'),
                                     P2P_RELIABLE, 1));
  // The host already holds "k" from the accepted write above, so key1 to key63 bring it to 64
  // keys. The guest's earlier writes were refused, so this leaves it at 63 and it needs key64 to
  // be full as well.
  for (size_t i = 1; i < MAX_DATA_KEYS; ++i) {
    ASSERT_TRUE(host.set_lobby_data(lobby, "key" + std::to_string(i), "v")) << i;
    ASSERT_TRUE(guest.set_lobby_member_data(lobby, "key" + std::to_string(i), "v")) << i;
  }
  ASSERT_TRUE(guest.set_lobby_member_data(lobby, "key64", "v"));
  EXPECT_FALSE(host.set_lobby_data(lobby, "one_more", "v"));
  EXPECT_FALSE(guest.set_lobby_member_data(lobby, "one_more", "v"));
  // A write of several keys that would pass the limit writes none of them.
  EXPECT_FALSE(guest.set_lobby_member_data_values(lobby, {{"key1", "w"}, {"one_more", "v"}}));
  // key1 already exists, so rewriting it alone would need no new key. That it still reads "v"
  // shows the pair was refused as a whole.
  EXPECT_EQ(guest.get_lobby_member_data(lobby, guest.get_steam_id(), "key1"), "v");
  b.settle();
  EXPECT_EQ(host.get_lobby_member_data(lobby, guest.get_steam_id(), "key1"), "v");
  // Only the accepted calls delivered anything.
  EXPECT_EQ(b.log(host).count<LobbyChatMsg>(), 1u);
  EXPECT_EQ(guest.get_lobby_data(lobby, "one_more"), "");
  EXPECT_EQ(host.get_lobby_member_data(lobby, guest.get_steam_id(), "one_more"), "");
  EXPECT_EQ(host.get_lobby_member_data(lobby, guest.get_steam_id(), "key63"), "v");
  // A fourth member of a three-member lobby is refused like any full lobby.
  SteamApi& x = b.add_member("x");
  SteamApi& y = b.add_member("y");
  join(b, x, lobby);
  EXPECT_EQ(last_enter_response(b, x), ENTER_SUCCESS);
  join(b, y, lobby);
  EXPECT_EQ(last_enter_response(b, y), ENTER_FULL);
  // Persona names are kept at 64 bytes, cut between characters.
  SteamApi& named = b.add_member(std::string(30, 'a') + std::string(20, '\xE4') +
                                 "\xE5\xA2\xA8\xE5\xA2\xA8\xE5\xA2\xA8\xE5\xA2\xA8\xE5\xA2\xA8\xE5\xA2\xA8"
                                 "\xE5\xA2\xA8\xE5\xA2\xA8\xE5\xA2\xA8\xE5\xA2\xA8\xE5\xA2\xA8\xE5\xA2\xA8");
  EXPECT_LE(named.get_persona_name().size(), MAX_PERSONA_NAME_BYTES);
}

void big_ids(ConformanceBackend& b) {
  SteamApi& host = b.add_member("host");
  const SteamId lobby = make_lobby(b, host);
  // From 2^53 upwards a double can no longer hold every integer. Ids above it lose their low
  // digits if they pass through a floating-point number on the way, and the owner check below
  // would then fail.
  constexpr SteamId two_53 = SteamId{1} << 53;
  EXPECT_GT(host.get_steam_id(), two_53);
  EXPECT_GT(lobby, two_53);
  SteamApi& guest = b.add_member("guest");
  join(b, guest, lobby);
  EXPECT_EQ(guest.get_lobby_owner(lobby), host.get_steam_id());
}

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// migration takes a second argument, so two small lambdas turn it into two rows.
const std::vector<ConformanceRow>& conformance_rows() {
  static const std::vector<ConformanceRow> rows = {
      {"enter_codes", enter_codes},
      {"data_rights", data_rights},
      {"chat_reaches_sender_stamped", chat_stamped},
      {"search_visibility", search_visibility},
      {"migration_on_leave", [](ConformanceBackend& b) { migration(b, false); }},
      {"migration_on_vanish", [](ConformanceBackend& b) { migration(b, true); }},
      {"p2p_after_accepted_session", p2p_sessions},
      {"limits_refused", limits},
      {"ids_above_2_53", big_ids},
  };
  return rows;
}

}  // namespace qv::test
