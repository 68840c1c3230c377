// Whole runs from run start to the ending, played headless through the real pages with every run
// invariant checked after each step: victories on each tower height, a defeat on a named floor,
// fights played by the greedy policy, a replay to the same digest and the copy made through the
// field lists playing on the same.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "front_end/run_start.h"
#include "game/game.h"
#include "platform/audio.h"
#include "run_checks.h"
#include "run_session.h"
#include "run_sim.h"
#include "shell/audio.h"
#include "shell/audio_tables.h"

namespace qv {
namespace {

using run_sim::DeckChange;
using run_sim::FightMode;
using run_sim::RunOutcome;
using run_sim::RunPlan;
using run_sim::RunResult;

RunPlan plan_of(const std::string& character, int64_t difficulty, uint64_t seed, FightMode fights) {
  RunPlan plan;
  plan.character = character;
  plan.difficulty = difficulty;
  plan.seed = seed;
  plan.fights = fights;
  plan.check = true;
  return plan;
}

TEST(WholeRun, RunsEndAsTheirFightsDecideWithEveryInvariantHeld) {
  struct Case {
    const char* name;
    RunPlan plan;
    RunOutcome outcome;  // failed: either way, as long as the run ended
    int64_t floor;       // 0: any
  };
  RunPlan lost = plan_of("merchant", 0, 12, FightMode::lost_at);
  lost.lose_floor = 23;
  RunPlan greedy_a = plan_of("witch", 0, 12, FightMode::played);
  greedy_a.policy = sim::Policy::greedy;
  RunPlan greedy_b = plan_of("swordsman", 0, 13, FightMode::played);
  greedy_b.policy = sim::Policy::greedy;
  RunPlan first = plan_of("witch", 0, 7, FightMode::won);
  first.replay_copy = true;
  const Case cases[] = {
      {"won at difficulty 0", first, RunOutcome::victory, 57},
      {"won at difficulty 5", plan_of("priest", 5, 8, FightMode::won), RunOutcome::victory, 76},
      {"won at difficulty 15", plan_of("ninja", 15, 9, FightMode::won), RunOutcome::victory, 95},
      {"lost on floor 23", lost, RunOutcome::defeat, 23},
      {"greedy witch", greedy_a, RunOutcome::failed, 0},
      {"greedy swordsman", greedy_b, RunOutcome::failed, 0},
  };
  std::set<std::string> entered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run_sim::play_run(c.plan);
    ASSERT_EQ(r.failure, "") << run_sim::replay_command(c.plan);
    if (c.outcome != RunOutcome::failed) {
      EXPECT_EQ(r.outcome, c.outcome);
    } else {
      EXPECT_NE(r.outcome, RunOutcome::failed);
    }
    if (c.floor > 0) {
      EXPECT_EQ(r.floor, c.floor);
    }
    if (c.outcome == RunOutcome::defeat) {
      EXPECT_EQ(r.ending_subtitle, "这一次攀登停在了第 23 层");
    }
    entered.insert(r.node_types.begin(), r.node_types.end());
    // Every run that climbs on leaves for the town once from a node page and continues it as it was
    // (a played fight may end a run first).
    if (c.floor > 0) {
      EXPECT_TRUE(r.returned_to_town);
    }
  }
  EXPECT_EQ(entered, (std::set<std::string>{"boss", "combat", "elite", "event", "rest", "shop"}));
}

TEST(WholeRun, TheSameFlagsGiveTheSameDigest) {
  RunPlan plan = plan_of("witch", 0, 7, FightMode::won);
  plan.log = true;
  const RunResult a = run_sim::play_run(plan);
  const RunResult b = run_sim::play_run(plan);
  ASSERT_EQ(a.failure, "");
  EXPECT_EQ(a.digest, b.digest);
  EXPECT_EQ(a.log, b.log);
  EXPECT_EQ(run_sim::result_line(plan, a), run_sim::result_line(plan, b));
}

// The simulator opens no audio device, not even the dummy one, yet each sound has a player exactly
// when it has one with a device, so a run draws the random numbers a run with sound draws.
TEST(WholeRun, ASessionOpensNoAudioDeviceAndKeepsEverySoundPlayer) {
  audio_close();  // whatever an earlier test opened
  struct Row {
    SoundGroup group;
    std::string_view kind;
  };
  std::vector<Row> rows;
  for (const SfxRow& r : CARD_SFX_STREAM_PATHS) rows.push_back({SoundGroup::card, r.kind});
  for (const SfxRow& r : UI_SFX_STREAM_PATHS) rows.push_back({SoundGroup::ui, r.kind});
  for (const SfxRow& r : GAME_SFX_STREAM_PATHS) rows.push_back({SoundGroup::game, r.kind});
  std::vector<bool> deviceless;
  {
    run_sim::RunSession session;
    Game& g = session.game();
    start_run_with_character(g, "witch");
    ASSERT_TRUE(session.settle(2000));
    for (const Row& r : rows) {
      deviceless.push_back(shell_has_sound_player(g, r.group, r.kind));
      shell_play_sound(g, r.group, r.kind, 1.1);
    }
    session.settle(60);
    EXPECT_FALSE(audio_is_open());
  }
  EXPECT_FALSE(audio_deviceless()) << "the session leaves the process as it found it";
  // The same questions with a device: the files themselves decoded.
  Game with_device;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].kind);
    EXPECT_TRUE(deviceless[i]);
    EXPECT_EQ(shell_has_sound_player(with_device, rows[i].group, rows[i].kind), deviceless[i]);
  }
  EXPECT_TRUE(audio_is_open());
}

// The deck rule the driver holds every press to, on small decks: each allowed change passes, and
// a change one step beyond it fails.
TEST(WholeRun, TheDeckCheckAllowsExactlyEachPressesChange) {
  struct Card {
    const char* id;
    bool upgraded;
  };
  auto deck = [](std::initializer_list<Card> cards) {
    std::vector<Value> out;
    for (const Card& c : cards) out.push_back(Value{{"id", c.id}, {"upgraded", c.upgraded}});
    return run_sim::deck_counts(out);
  };
  const auto base = deck({{"strike", false}, {"strike", false}, {"defend", false}, {"staff_strike", true}});
  auto plus = [&](Card card) {
    run_sim::DeckCounts d = base;
    ++d[{card.id, card.upgraded}];
    return d;
  };
  struct Case {
    const char* name;
    run_sim::DeckCounts after;
    DeckChange change;
    bool then_adds_one;
    bool allowed;
  };
  const Case cases[] = {
      {"nothing changed", base, DeckChange::none, false, true},
      {"a card where none may come", plus({"strike", false}), DeckChange::none, false, false},
      {"a pool card added", plus({"staff_strike", false}), DeckChange::add_one, false, true},
      {"an upgraded card is no new card", plus({"staff_strike", true}), DeckChange::add_one, false, false},
      {"a copy of an upgraded entry", plus({"staff_strike", true}), DeckChange::add_copy, false, true},
      {"a copy that upgraded itself", plus({"defend", true}), DeckChange::add_copy, false, false},
      {"an upgraded copy", plus({"defend", true}), DeckChange::add_upgraded_copy, false, true},
      {"a plain copy where an upgraded one was due", plus({"defend", false}), DeckChange::add_upgraded_copy,
       false, false},
      {"two random upgrades",
       deck({{"strike", true}, {"strike", false}, {"defend", true}, {"staff_strike", true}}),
       DeckChange::flags_up_to_2, false, true},
      {"three random upgrades",
       deck({{"strike", true}, {"strike", true}, {"defend", true}, {"staff_strike", true}}),
       DeckChange::flags_up_to_2, false, false},
      {"every basic upgraded",
       deck({{"strike", true}, {"strike", true}, {"defend", true}, {"staff_strike", true}}),
       DeckChange::flags_basics, false, true},
      {"a basic left behind",
       deck({{"strike", true}, {"strike", false}, {"defend", true}, {"staff_strike", true}}),
       DeckChange::flags_basics, false, false},
      {"the last removal of a pick, then its rare card",
       deck({{"strike", false}, {"defend", false}, {"staff_strike", true}, {"staff_strike", false}}),
       DeckChange::remove_one, true, true},
      {"the last removal without the step after it",
       deck({{"strike", false}, {"defend", false}, {"staff_strike", true}, {"staff_strike", false}}),
       DeckChange::remove_one, false, false},
      {"a transform that found nothing", base, DeckChange::replace_one, false, true},
  };
  for (const Case& c : cases) {
    run_sim::StepExpectation e;
    e.deck = c.change;
    e.then_adds_one = c.then_adds_one;
    EXPECT_EQ(run_sim::check_deck_change(base, c.after, e).empty(), c.allowed) << c.name;
  }
}

}  // namespace
}  // namespace qv
