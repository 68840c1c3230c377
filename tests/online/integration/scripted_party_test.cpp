// Three real game processes, each driven by its own script, meet through the lobby broker: the host
// creates a private room and passes its code on by file, two guests join with code and password,
// all get ready, the host starts, a guest says something in the party chat. Every game reaches the
// map, and the three records agree on the members, the seed, the tower map and the chat line.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "broker_process.h"
#include "core/value.h"
#include "scripted_games.h"

namespace qv::test {
namespace {

constexpr const char* kPassword = "quill-2048";
constexpr const char* kChatLine = "墨香满塔，同上三层";

// On the map (its tour skipped), the record is written once the chat line is there; the game ends
// only when the other two have written theirs, so every record sees all three members.
std::string on_the_map(const std::string& name, const std::string& before_record,
                       const std::vector<std::string>& others) {
  std::string s = R"(
  {"step": "wait_screen", "screen": "map", "timeout": 40},
  {"step": "click", "text": "跳过引导"},)" +
                  before_record + R"(
  {"step": "dump", "file": ")" +
                  name + R"(.record.json"},)";
  for (const std::string& o : others)
    s += "\n  {\"step\": \"wait_file\", \"file\": \"" + o + ".record.json\"},";
  return s + "\n  {\"step\": \"quit\"}\n]\n";
}

std::string host_script() {
  return "[" + to_coop_screen() + host_starts_private_room(kPassword, 3) +
         on_the_map("host",
                    std::string(R"(
  {"step": "wait_text", "text": ")") +
                        kChatLine + R"("},)",
                    {"ann", "bea"});
}

std::string guest_script(const std::string& name, bool speaks, const std::vector<std::string>& others) {
  const std::string chat = speaks ? std::string(R"(
  {"step": "chat", "text": ")") + kChatLine +
                                        R"("},)"
                                  : std::string(R"(
  {"step": "wait_text", "text": ")") + kChatLine +
                                        R"("},)";
  return "[" + to_coop_screen() + guest_joins_private_room(kPassword) + on_the_map(name, chat, others);
}

std::set<std::string> names_of(const Value& record) {
  std::set<std::string> names;
  for (const Value& n : record["member_names"]) names.insert(n.is_string() ? n.get<std::string>() : "");
  return names;
}

TEST(ScriptedParty, ThreeGamesMeetInAPrivateRoomAndReachTheSameMap) {
  BrokerProcess broker(5000, 90);
  ASSERT_TRUE(broker.running());
  ScriptedGames games("qv_scripted_party");
  games.add("host", host_script());
  games.add("ann", guest_script("ann", true, {"host", "bea"}));
  games.add("bea", guest_script("bea", false, {"host", "ann"}));
  ASSERT_TRUE(games.start(broker.port()));
  games.finish(std::chrono::seconds(75));
  std::map<std::string, Value> records = games.records();
  if (::testing::Test::HasFailure()) return;

  const Value& host = records["host"];
  ASSERT_EQ(host["member_ids"].size(), 3u);
  EXPECT_NE(get_int(host, "multiplayer_map_seed", 0), 0);
  EXPECT_EQ(get_string(host, "tower_map_sha256").size(), 64u);
  std::set<int64_t> locals;
  for (const auto& [name, r] : records) {
    SCOPED_TRACE(name);
    EXPECT_EQ(r["screen"], "map");
    EXPECT_EQ(r["member_ids"], host["member_ids"]);
    EXPECT_EQ(r["member_names"], host["member_names"]);
    EXPECT_EQ(r["multiplayer_map_seed"], host["multiplayer_map_seed"]);
    EXPECT_EQ(r["tower_map_sha256"], host["tower_map_sha256"]);
    // The one chat line, from Ann, as every member's history holds it.
    ASSERT_EQ(r["chat"].size(), 1u);
    EXPECT_EQ(r["chat"][0]["text"], kChatLine);
    EXPECT_EQ(r["chat"][0]["sender_id"], records["ann"]["local_id"]);
    locals.insert(get_int(r, "local_id", 0));
  }
  std::set<int64_t> members;
  for (const Value& id : host["member_ids"]) members.insert(id.get<int64_t>());
  EXPECT_EQ(locals, members) << "each game is one of the three members";
  EXPECT_EQ(names_of(host), (std::set<std::string>{"host", "ann", "bea"}));
}

// An invitation from the friend picker, accepted by the invitee's script, brings it into the room.
TEST(ScriptedParty, AnInvitedGameAcceptsAndJoinsTheRoom) {
  BrokerProcess broker(5000, 90);
  ASSERT_TRUE(broker.running());
  ScriptedGames games("qv_scripted_invite");
  // Cai says it is on the co-op screen (and so known to the broker) before Dai opens the picker.
  games.add("dai", "[" + to_coop_screen() + R"(
  {"step": "click", "text": "创建房间"},
  {"step": "click", "text": "创建公共房间"},
  {"step": "wait_text", "text": "队伍成员 1 / 3"},
  {"step": "wait_file", "file": "cai.here"},
  {"step": "click", "text": "邀请好友"},
  {"step": "click", "text": "cai  ·  在线"},
  {"step": "wait_text", "text": "队伍成员 2 / 3"},
  {"step": "dump", "file": "dai.record.json"},
  {"step": "wait_file", "file": "cai.record.json"},
  {"step": "quit"}
]
)");
  games.add("cai", "[" + to_coop_screen() + R"(
  {"step": "dump", "file": "cai.here"},
  {"step": "accept_invite"},
  {"step": "wait_text", "text": "队伍成员 2 / 3"},
  {"step": "dump", "file": "cai.record.json"},
  {"step": "wait_file", "file": "dai.record.json"},
  {"step": "quit"}
]
)");
  ASSERT_TRUE(games.start(broker.port()));
  games.finish(std::chrono::seconds(75));
  std::map<std::string, Value> records = games.records();
  if (::testing::Test::HasFailure()) return;
  for (const auto& [name, r] : records) {
    SCOPED_TRACE(name);
    EXPECT_EQ(r["screen"], "multiplayer_lobby");
    EXPECT_EQ(r["member_ids"], records["dai"]["member_ids"]);
    EXPECT_EQ(names_of(r), (std::set<std::string>{"dai", "cai"}));
  }
}

}  // namespace
}  // namespace qv::test
