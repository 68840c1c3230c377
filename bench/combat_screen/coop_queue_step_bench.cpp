// The co-op card-play queue's per-frame work on the combat page (the re-sends, the hand and hover
// refresh every 0.12 s, and the host's snapshot publish) costs at most a hundredth of a 60 fps
// frame. Measured headless on a host in a lobby of three, with three local plays queued, a lock
// held by a teammate, six party rows, two teammates' hovers and the pointer on a hand card:
// `steady` leaves the host's queue as it is (a re-send every 3 s), `changing` changes it every
// frame (a new revision each frame, the worst case). The counter `frame_share` is the mean step
// over 1/60 s; the goal is judged on it.

#include <benchmark/benchmark.h>

#include <chrono>

#include "combat_screen/coop_card_queue_fixture.h"

namespace {

using namespace qv;
using test::CoopQueuePage;

void BM_CoopQueueStep(benchmark::State& state) {
  const bool changing = state.range(0) != 0;
  CoopQueuePage p(false, true);
  int64_t sends = 0;
  p.game.hooks.broadcast_game_message = [&sends](Game&, const Value&) {
    ++sends;
    return true;
  };
  p.hand_of({"strike", "defend", "ink_storm", "defend", "strike", "fortify", "strike"});
  p.game.combat.player_energy = 6;
  p.render();
  p.step();
  for (size_t i = 0; i < 3; ++i) p.card(i)->pressed.emit();
  MultiplayerCardQueue* q = p.queue();
  MultiplayerState& m = p.game.multiplayer;
  m.multiplayer_host_action_owner = test::MATE_ID;
  m.multiplayer_host_action_request = 5;
  m.multiplayer_host_action_grant_payload = CoopQueuePage::grant(test::MATE_ID, 5, "fortify", 2);
  m.multiplayer_host_action_queue = Value::array();
  for (int64_t r = 1; r <= 6; ++r)
    m.multiplayer_host_action_queue.push_back(
        Value{{"owner_id", r % 2 ? test::LOCAL_ID : test::OTHER_MATE_ID},
              {"request_id", r},
              {"hand_index", 0},
              {"card_entry", Value{{"id", "strike"}, {"upgraded", false}}},
              {"play_cost", 1},
              {"after_request", r - 1}});
  q->observe_grant(m.multiplayer_host_action_grant_payload);
  p.hover_handler(test::MATE_ID, CoopQueuePage::hover("defend", 1));
  p.hover_handler(test::OTHER_MATE_ID, CoopQueuePage::hover("ink_storm", 2));
  InkCardButton* hovered = p.card(4);
  p.hover_at(hovered->get_global_transform().xform(hovered->get_size() * 0.5f));
  int64_t frame = 0;
  double seconds = 0;
  for (auto _ : state) {
    if (changing) m.multiplayer_host_action_queue[0]["hand_index"] = frame % 5;
    const auto start = std::chrono::steady_clock::now();
    q->process(1.0 / 60);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++frame;
  }
  state.counters["frame_share"] = frame > 0 ? seconds / static_cast<double>(frame) * 60.0 : 0;
  state.counters["sends_per_frame"] = frame > 0 ? static_cast<double>(sends) / static_cast<double>(frame) : 0;
}
BENCHMARK(BM_CoopQueueStep)->ArgName("changing")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
