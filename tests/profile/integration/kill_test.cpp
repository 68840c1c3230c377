// A save killed at any moment leaves the old file or the new one, whole: a helper process writes in a
// loop, alternating two records through the real writer, and is killed after a seeded delay.
// QV_KILL_ROUNDS sets how many kills each loop takes (a run length).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "../profile_fixture.h"
#include "core/rng.h"
#include "profile/achievement_service.h"
#include "profile/profile_files.h"
#include "profile/run_save.h"
#include "profile/save_paths.h"

namespace qv {
namespace {

// An unset variable, text without a number, zero and a negative value all fall back to 12, since
// atoi gives 0 when it finds no digits.
int rounds() {
  const char* v = std::getenv("QV_KILL_ROUNDS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 12;
}

// Forks a writer that runs `write(i)` for i = 0, 1, 2, ... until it is killed after `delay`.
void kill_writer_after(std::chrono::microseconds delay, const std::function<void(int)>& write) {
  // The child gets a copy of the memory, so whatever it changes in the game or service never
  // reaches the parent. The files are the only thing the two share, and the tests judge by those.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The loop has no exit, so the child never goes on into the rest of the test or its teardown.
    for (int i = 0;; ++i) write(i);
  }
  std::this_thread::sleep_for(delay);
  ::kill(pid, SIGKILL);
  // Waiting also makes sure that the writer is gone before the parent opens the files.
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Ending by a signal shows that the writer was still looping, and had not stopped early by
  // itself.
  ASSERT_TRUE(WIFSIGNALED(status));
}

// The time one call takes, averaged over a few.
std::chrono::microseconds time_of(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) f();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 5;
}

struct KillTest : test::ProfileTest {};

TEST_F(KillTest, TheRunSaveIsAlwaysOneOfTheTwoRecords) {
  Game& game = *g;
  game.run.run_active = true;
  game.shell.current_screen = ScreenId::map;
  game.run.tower_map = Value{Value{Value{{"type", "combat"}}}};
  for (int i = 0; i < 45; ++i) game.run.deck.push_back(Value{{"id", "strike"}, {"upgraded", i % 2 == 0}});
  game.run.gold = 111;
  // These two records must match what write() produces: 111 gold with an empty log for even i, 222
  // gold with 80 log lines for odd i.
  const Value a = build_run_save_record(game);
  game.run.gold = 222;
  game.combat.battle_log.assign(80, "一行战斗记录");
  const Value b = build_run_save_record(game);
  auto write = [&](int i) {
    game.run.gold = i % 2 == 0 ? 111 : 222;
    game.combat.battle_log.assign(i % 2 == 0 ? 0 : 80, "一行战斗记录");
    save_run_game(game);
  };
  const auto one_write = time_of([&] { write(0); });
  // Timing the write left a file behind. Removing it lets the first round also meet the case where
  // no save exists yet.
  std::filesystem::remove(g->save_paths.run);
  Rng rng(2024);
  for (int round = 0; round < rounds(); ++round) {
    // Up to four times the length of one write, so kills can land before, during or between
    // writes. The lower bound of 1 keeps the range valid when the average rounds down to 0.
    const auto delay =
        std::chrono::microseconds(rng.randi_range(0, 4 * std::max<int64_t>(1, one_write.count())));
    // Read before the fork: a missing file afterwards is accepted only if there was none to begin
    // with.
    const bool had_file = file_exists(g->save_paths.run);
    kill_writer_after(delay, write);
    if (!file_exists(g->save_paths.run)) {
      EXPECT_FALSE(had_file) << "a file once written never disappears";
    } else {
      ConfigFile cfg;
      ASSERT_TRUE(cfg.load(g->save_paths.run)) << "round " << round;
      const Value stored = cfg.get_value("run", "data");
      EXPECT_TRUE(values_identical(stored, a) || values_identical(stored, b)) << "round " << round;
      EXPECT_TRUE(run_save_record_restorable(stored));
    }
    // Preparing the path must clear the temporary file a killed write may have left, so each round
    // starts with none.
    prepare_save_file_in(dir.string(), "", "quorvale_run.cfg");
    EXPECT_TRUE(test::temp_files(dir).empty()) << "round " << round;
  }
}

TEST_F(KillTest, ThePermanentTalentFileIsAlwaysOneOfTheTwo) {
  auto write = [&](int i) {
    g->profile.ink_drops = i % 2 == 0 ? 100 : 40150;
    g->profile.meta_talent_ranks =
        i % 2 == 0 ? Value{{"ink_veins", 2}} : Value{{"sharp_brush", 3}, {"wealth", 1}};
    save_meta_progression(*g);
  };
  // Unlike in the run save test, the timed file stays, so every round must find something to load.
  const auto one_write = time_of([&] { write(0); });
  Rng rng(7);
  for (int round = 0; round < rounds(); ++round) {
    kill_writer_after(
        std::chrono::microseconds(rng.randi_range(0, 4 * std::max<int64_t>(1, one_write.count()))), write);
    test::ProfileGame reader(dir);
    ASSERT_TRUE(load_meta_progression(reader.game)) << "round " << round;
    const int64_t ink = reader.game.profile.ink_drops;
    EXPECT_TRUE(ink == 100 || ink == 40150) << ink;
    // Ink and ranks come from the same write, so a file that mixed the 100 of one state with the
    // ranks of the other would fail here.
    EXPECT_EQ(reader.game.profile.meta_talent_ranks["ink_veins"], ink == 100 ? 2 : 0);
    prepare_save_file_in(dir.string(), "", "quorvale_meta_progression.cfg");
    EXPECT_TRUE(test::temp_files(dir).empty());
  }
}

TEST_F(KillTest, TheAchievementsFileIsAlwaysOneOfTheTwo) {
  const std::string path = (dir / "quorvale_achievements.cfg").string();
  AchievementService service(path);
  // Each state is one end-of-frame write, as in the game.
  std::vector<std::function<void()>> frame;
  service.set_scheduler([&frame](std::function<void()> fn) { frame.push_back(std::move(fn)); });
  service.start_local_tracking();
  // An elite fight just begun, or the same fight won.
  auto write = [&](int i) {
    if (i % 2 == 0) {
      service.begin_combat("elite");
    } else {
      service.record_combat_victory(Value{{"context", "elite"}, {"remaining_hp", 20}, {"deck_size", 20}});
    }
    // The list is moved out first, so a callback that schedules more work adds to the emptied list
    // and not to the one being walked.
    auto calls = std::move(frame);
    frame.clear();
    for (auto& fn : calls) fn();
  };
  const auto one_write = time_of([&] { write(0); });
  Rng rng(11);
  for (int round = 0; round < rounds(); ++round) {
    kill_writer_after(
        std::chrono::microseconds(rng.randi_range(0, 4 * std::max<int64_t>(1, one_write.count()))), write);
    AchievementService reader(path);
    reader.start_local_tracking();
    ASSERT_TRUE(reader.load_data()) << "round " << round;
    if (reader.combat().active) {
      EXPECT_EQ(reader.combat().context, "elite") << "round " << round;
    } else {
      // The timed calls wrote the fight as begun, so a file without an active fight must come from
      // a win, with its unlock and counter in the same write. The counter is only bounded from
      // below because the loop can win many times before the kill.
      EXPECT_TRUE(reader.is_unlocked(3)) << "round " << round;
      EXPECT_GE(reader.counter("elites_won"), 1);
    }
    prepare_save_file_in(dir.string(), "", "quorvale_achievements.cfg");
    EXPECT_TRUE(test::temp_files(dir).empty());
  }
}

}  // namespace
}  // namespace qv
