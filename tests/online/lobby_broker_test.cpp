// The lobby broker's defensive decoding, against raw ENet peers in this process: what does not
// decode or breaks a limit closes only that connection; unknown operations are ignored; senders
// come from the connection, never from the message.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "online/lan/lan_protocol.h"
#include "online/lan/lobby_broker.h"
#include "online/wire_encoding.h"

namespace qv::test {
namespace {

// A client that speaks raw packets to the broker.
class RawPeer {
 public:
  RawPeer(LobbyBroker& broker, const std::string& name, bool say_hello = true) : broker_(broker) {
    host_ = enet_host_create(nullptr, 1, LAN_CHANNEL_COUNT, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = broker.port();
    peer_ = enet_host_connect(host_, &address, LAN_CHANNEL_COUNT, 0);
    pump_until([&] { return connected_; });
    if (!say_hello) return;
    Value hello = Value::object();
    hello["op"] = "hello";
    hello["name"] = name;
    hello["app_id"] = 7;
    send(encode_wire_message(hello));
    pump_until([&] { return id != 0; });
  }
  ~RawPeer() {
    if (host_) enet_host_destroy(host_);
  }

  void send(const std::string& bytes, uint8_t channel = LAN_RELIABLE_CHANNEL) {
    if (!peer_) return;
    enet_peer_send(peer_, channel, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  void send(const Value& op) { send(encode_wire_message(op)); }

  // Services this peer and the broker until `done` holds (at most 3 s).
  template <class Done>
  bool pump_until(Done done, std::vector<RawPeer*> others = {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      broker_.service(0);
      poll();
      for (RawPeer* o : others) o->poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // A ping answered: everything sent before it has been handled.
  bool sync(std::vector<RawPeer*> others = {}) {
    Value ping = Value::object();
    ping["op"] = "ping";
    ping["seq"] = ++seq_;
    send(ping);
    const uint64_t want = seq_;
    return pump_until([&] { return pong_ >= want || !connected_; }, others);
  }
  void poll() {
    if (!host_) return;
    ENetEvent ev;
    while (enet_host_service(host_, &ev, 0) > 0) {
      if (ev.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) connected_ = false;
      if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
      auto msg = decode_lan_packet(ev.packet->data, ev.packet->dataLength, LAN_MAX_EVENT_BYTES);
      enet_packet_destroy(ev.packet);
      if (!msg) continue;
      const std::string type = wire_text(*msg, "type");
      if (type == "welcome") id = wire_int(*msg, "id");
      if (type == "pong") pong_ = static_cast<uint64_t>(wire_int(*msg, "seq"));
      if (type != "pong") events.push_back(*msg);
    }
  }
  bool connected() const { return connected_; }
  std::vector<Value> of_type(const std::string& type) const {
    std::vector<Value> out;
    for (const Value& e : events) {
      if (wire_text(e, "type") == type) out.push_back(e);
    }
    return out;
  }

  SteamId id = 0;
  std::vector<Value> events;

 private:
  LobbyBroker& broker_;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  uint64_t seq_ = 0;
  uint64_t pong_ = 0;
};

class BrokerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    LobbyBrokerOptions options;
    options.port = 0;
    std::string error;
    ASSERT_TRUE(broker.start(options, &error)) << error;
  }
  LobbyBroker broker;
};

std::string nested(int depth) {
  return "{\"op\":\"chat\",\"x\":" + std::string(static_cast<size_t>(depth), '[') +
         std::string(static_cast<size_t>(depth), ']') + "}";
}

TEST_F(BrokerFixture, BadMessagesCloseOnlyTheirConnection) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"not json", "{\"op\":"},
      {"not an object", "[1,2,3]"},
      {"too deep", nested(20)},
      {"too long", "{\"op\":\"chat\",\"text\":\"" + std::string(LAN_MAX_REQUEST_BYTES, 'x') + "\"}"},
      {"no operation", "{\"lobby\":1}"},
      {"operation of the wrong type", "{\"op\":5}"},
      {"second hello", "{\"op\":\"hello\",\"name\":\"again\",\"app_id\":7}"},
      {"over-limit chat",
       "{\"op\":\"chat\",\"lobby\":1,\"text\":\"" + std::string(MAX_CHAT_ENTRY_BYTES + 1, 'x') + "\"}"},
      {"field of the wrong type", "{\"op\":\"limit\",\"lobby\":\"1\",\"max\":\"three\"}"},
  };
  RawPeer witness(broker, "witness");
  ASSERT_NE(witness.id, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t closed = broker.closed_for_bad_messages();
    RawPeer bad(broker, "bad");
    ASSERT_NE(bad.id, 0);
    bad.send(c.bytes);
    EXPECT_TRUE(bad.pump_until([&] { return !bad.connected(); }, {&witness}));
    EXPECT_EQ(broker.closed_for_bad_messages(), closed + 1);
    EXPECT_FALSE(broker.core().is_online(bad.id));
    // The service goes on for everyone else.
    EXPECT_TRUE(witness.sync());
    EXPECT_TRUE(witness.connected());
  }
}

TEST_F(BrokerFixture, MessagesBeforeHelloAndUnknownOperations) {
  // Anything before hello closes the connection; no user was made for it.
  RawPeer early(broker, "early", false);
  ASSERT_TRUE(early.connected());
  early.send(std::string("{\"op\":\"create\",\"lobby_type\":2,\"max\":3}"));
  EXPECT_TRUE(early.pump_until([&] { return !early.connected(); }));
  EXPECT_EQ(broker.core().user_count(), 0u);
  EXPECT_EQ(broker.closed_for_bad_messages(), 1u);

  RawPeer a(broker, "a");
  // An unknown operation is ignored and the connection stays.
  Value unknown = Value::object();
  unknown["op"] = "teleport";
  a.send(unknown);
  ASSERT_TRUE(a.sync());
  EXPECT_TRUE(a.connected());
  EXPECT_EQ(broker.closed_for_bad_messages(), 1u);
}

TEST_F(BrokerFixture, SendersComeFromTheConnectionAndRightsHold) {
  RawPeer owner(broker, "owner");
  RawPeer guest(broker, "guest");
  std::vector<RawPeer*> both = {&owner, &guest};
  Value create = Value::object();
  create["op"] = "create";
  create["lobby_type"] = LOBBY_TYPE_PUBLIC;
  create["max"] = 3;
  owner.send(create);
  ASSERT_TRUE(owner.sync({&guest}));
  ASSERT_EQ(owner.of_type("created").size(), 1u);
  const SteamId lobby = wire_int(owner.of_type("created")[0], "lobby");
  Value join = Value::object();
  join["op"] = "join";
  join["lobby"] = lobby;
  guest.send(join);
  ASSERT_TRUE(guest.sync({&owner}));
  ASSERT_TRUE(owner.sync({&guest}));

  // A chat entry that names another sender is still stamped with its connection.
  Value chat = Value::object();
  chat["op"] = "chat";
  chat["lobby"] = lobby;
  chat["text"] = "hello";
  chat["sender"] = owner.id;
  guest.send(encode_wire_message(chat));
  // A guest's write of lobby data, and of the owner's member data, are refused and change nothing.
  Value data = Value::object();
  data["op"] = "lobby_data";
  data["lobby"] = lobby;
  data["key"] = "seed";
  data["value"] = "1";
  guest.send(data);
  Value member = Value::object();
  member["op"] = "member_data";
  member["lobby"] = lobby;
  member["member"] = owner.id;
  member["key"] = "ready";
  member["value"] = "1";
  guest.send(member);
  ASSERT_TRUE(guest.sync({&owner}));
  ASSERT_TRUE(owner.sync({&guest}));

  auto chats = owner.of_type("chat");
  ASSERT_EQ(chats.size(), 1u);
  EXPECT_EQ(wire_int(chats[0], "sender"), guest.id);
  for (const Value& e : owner.of_type("data")) {
    EXPECT_NE(wire_text(e, "key"), "seed");
    // A member-data update names the writer, never the member the message claimed.
    if (wire_text(e, "key") == "ready") {
      EXPECT_EQ(wire_int(e, "member"), guest.id);
    }
  }
  EXPECT_TRUE(guest.connected());

  // P2P only after an accepted session: the first packet raises a request and is not delivered.
  Value p2p = Value::object();
  p2p["op"] = "p2p";
  p2p["to"] = owner.id;
  p2p["channel"] = 8;
  p2p["data"] = "x";
  p2p["reliable"] = true;
  guest.send(p2p);
  ASSERT_TRUE(guest.sync({&owner}));
  ASSERT_TRUE(owner.sync({&guest}));
  EXPECT_TRUE(owner.of_type("p2p").empty());
  ASSERT_EQ(owner.of_type("session_request").size(), 1u);
  EXPECT_EQ(wire_int(owner.of_type("session_request")[0], "remote"), guest.id);
}

}  // namespace
}  // namespace qv::test
