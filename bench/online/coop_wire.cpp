// The co-op game-message channel's receiving cost, three members in one in-process lobby:
//  - delivering an envelope as a lobby chat entry brings it (decode, order, hand-on to an empty
//    handler) costs at most 3 x parsing the same JSON text alone (counter x_parse, same run);
//  - a ring and critical-slot poll of the other members with nothing new costs at most a hundredth
//    of a 60 fps frame (counter frame_share).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "online/wire_encoding.h"
#include "support/coop_harness.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 60.0;

// A card queue of a few rows: a message of the size combat sends most.
qv::Value sample_payload() {
  qv::Value rows = qv::Value::array();
  for (int i = 0; i < 4; ++i) {
    rows.push_back({{"owner_id", "76561198000000" + std::to_string(100 + i)},
                    {"request_id", 40 + i},
                    {"card_id", "ink_slash"},
                    {"card_name", "墨痕斩"},
                    {"hand_index", i},
                    {"target", 0}});
  }
  return {{"kind", "card_queue"}, {"combat_id", 3}, {"rows", rows}};
}

// Three members in a started co-op game; the guests' handlers of game messages do nothing.
struct StartedGame {
  StartedGame() {
    qv::test::CoopMember& host = h.add("host");
    host.show(qv::ScreenId::multiplayer_lobby);
    host.coop->create_public_lobby();
    h.pump(4);
    for (const char* name : {"a", "b"}) {
      qv::test::CoopMember& g = h.add(name);
      g.show(qv::ScreenId::multiplayer_lobby);
      g.coop->join_lobby(host.coop->lobby_id);
      h.pump(6);
    }
    for (auto& m : h.members) m->coop->set_local_ready(true);
    h.pump(4);
    host.coop->start_lobby_game();
    h.pump_until([&] { return h.members[1]->coop->game_started && h.members[2]->coop->game_started; });
    for (auto& m : h.members) m->coop->handlers.game_message_received = [](qv::SteamId, const qv::Value&) {};
  }
  qv::test::CoopHarness h;
};

void BM_DeliverVersusParse(benchmark::State& state) {
  StartedGame game;
  qv::SteamMultiplayerService& receiver = *game.h.members[1]->coop;
  const qv::SteamId sender = game.h.members[0]->coop->local_steam_id();
  const qv::Value payload = sample_payload();
  constexpr int kBatch = 256;
  // In order after what the host sent already, so every envelope is handed on at once.
  int64_t sequence = game.h.members[0]->coop->game_message_counter();
  int64_t handed_on = 0;
  receiver.handlers.game_message_received = [&handed_on](qv::SteamId, const qv::Value&) { ++handed_on; };
  std::vector<std::string> texts(kBatch);
  double deliver = 0, parse = 0;
  int64_t n = 0;
  for (auto _ : state) {
    for (std::string& t : texts) {
      qv::Value envelope = {{"type", "game"}, {"sequence", ++sequence}, {"payload", payload}};
      t = qv::encode_wire_message(envelope);
    }
    auto t0 = Clock::now();
    for (const std::string& t : texts) benchmark::DoNotOptimize(qv::Value::parse(t));
    auto t1 = Clock::now();
    for (const std::string& t : texts) receiver.receive_control_message(sender, t);
    auto t2 = Clock::now();
    parse += std::chrono::duration<double>(t1 - t0).count();
    deliver += std::chrono::duration<double>(t2 - t1).count();
    n += kBatch;
  }
  state.counters["bytes"] = static_cast<double>(texts[0].size());
  // 1 when every envelope was handed on in order (none left waiting or dropped).
  state.counters["handed_on"] = static_cast<double>(handed_on) / static_cast<double>(n);
  state.counters["deliver_us"] = deliver / static_cast<double>(n) * 1e6;
  state.counters["parse_us"] = parse / static_cast<double>(n) * 1e6;
  // Goal: at most 3.
  state.counters["x_parse"] = deliver / parse;
}
BENCHMARK(BM_DeliverVersusParse)->Unit(benchmark::kMillisecond);

void BM_PollWithNothingNew(benchmark::State& state) {
  StartedGame game;
  // Every member has filled its ring and left a critical message in its slot, all delivered.
  for (int i = 0; i < 20; ++i) {
    for (auto& m : game.h.members) m->coop->broadcast_game_message(sample_payload());
  }
  for (auto& m : game.h.members)
    m->coop->broadcast_game_message({{"kind", "card_lock_request"}, {"combat_id", 3}, {"request_id", 9}});
  game.h.pump_seconds(1.0);
  qv::SteamMultiplayerService& host = *game.h.members[0]->coop;
  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    host.poll_game_messages();
    total += std::chrono::duration<double>(Clock::now() - t0).count();
    ++n;
  }
  state.counters["poll_us"] = total / static_cast<double>(n) * 1e6;
  // Goal: at most 0.01.
  state.counters["frame_share"] = total / static_cast<double>(n) / kFrameSeconds;
}
BENCHMARK(BM_PollWithNothingNew)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
