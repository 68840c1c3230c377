// The ninja's smoke escape at the end of a combat turn.

#include <gtest/gtest.h>

#include <functional>

#include "combat/combat_outcome.h"
#include "combat/ninja_escape.h"
#include "combat_fixture.h"
#include "support/recording_card_queue.h"
#include "support/run_now.h"

namespace qv {
namespace {

using test::run_now;

// Records the victory.
class FakeOutcomes : public CombatOutcomes {
 public:
  // Combat counts as ended when this rises, so a refused escape shows as a count left at 0.
  int victories = 0;
  bool escaped = false;
  void combat_victory(Game&, bool e) override {
    ++victories;
    escaped = e;
  }
};

// Starts a fight with the escape ready and two uses left. FakeOutcomes only notes a victory, so
// the tests can call the escape again in the same fight.
class EscapeTest : public test::CombatTest {
 protected:
  FakeOutcomes outcomes;
  test::RecordingCardQueue queue;
  void SetUp() override {
    h.presentation.cancel_waits = true;  // the escape goes on the same way when its tween is cut
    start({"origami_hound"}, "ninja", "ninja_double_smoke_escape");
    g.run.ninja_escape_uses_remaining = 2;
    g.run.ninja_escape_available = true;
    // The installed pointer refers to a member of this fixture, so TearDown must clear it before
    // the fixture is destroyed.
    set_combat_outcomes(&outcomes);
  }
  void TearDown() override { set_combat_outcomes(nullptr); }
};

// The first use takes the count from 2 to 1 and leaves the escape available. The second takes it
// to 0 and clears the flag, so the third call is refused and victories stays at 2.
TEST_F(EscapeTest, TwoUsesThenNone) {
  run_now(use_ninja_escape(g));
  EXPECT_EQ(outcomes.victories, 1);
  EXPECT_TRUE(outcomes.escaped);
  EXPECT_FALSE(c.combat_animating);
  EXPECT_TRUE(g.run.ninja_escape_available);
  EXPECT_EQ(h.last_log(), "忍者借烟幕脱离了战斗。");
  run_now(use_ninja_escape(g));
  EXPECT_FALSE(g.run.ninja_escape_available);
  EXPECT_FALSE(ninja_escape_allowed(g));
  run_now(use_ninja_escape(g));
  EXPECT_EQ(outcomes.victories, 2);
}

TEST_F(EscapeTest, RefusalsSpendNothing) {
  struct Case {
    const char* what;
    std::function<void(test::GameHarness&, test::RecordingCardQueue&)> set;
  };
  const Case cases[] = {
      {"boss", [](test::GameHarness& h, test::RecordingCardQueue&) { h.combat().combat_context = "boss"; }},
      {"queue", [](test::GameHarness&, test::RecordingCardQueue& q) { q.holding = true; }},
      {"locked", [](test::GameHarness& h, test::RecordingCardQueue&) { h.combat().combat_animating = true; }},
      {"not ninja", [](test::GameHarness& h, test::RecordingCardQueue&) { h.set_character("witch"); }},
      {"no uses",
       [](test::GameHarness& h, test::RecordingCardQueue&) { h.run().ninja_escape_uses_remaining = 0; }},
  };
  for (const Case& k : cases) {
    // Restores the two uses that an earlier case may have changed. The lines after it clear what
    // else a case can leave behind: the context, the recorded victory, the held queue and the
    // animation lock.
    SetUp();
    c.combat_context = "combat";
    outcomes = FakeOutcomes{};
    queue.holding = false;
    c.combat_animating = false;
    k.set(h, queue);
    // Read after the case's change, so "no uses" compares 0 with 0 while the others expect an
    // untouched 2.
    const int64_t uses = g.run.ninja_escape_uses_remaining;
    run_now(use_ninja_escape(g));
    EXPECT_EQ(g.run.ninja_escape_uses_remaining, uses) << k.what;
    EXPECT_EQ(outcomes.victories, 0) << k.what;
  }
}

// The use is spent before the portrait tween and the screen is checked after it. Leaving combat
// during the tween therefore costs one use, 2 to 1, yet reports no victory.
TEST_F(EscapeTest, StaleScreenAfterTheTweenDoesNothing) {
  h.presentation.on_escape_portrait = [](Game& game) { game.shell.current_screen = ScreenId::main_menu; };
  run_now(use_ninja_escape(g));
  EXPECT_EQ(outcomes.victories, 0);
  EXPECT_EQ(g.run.ninja_escape_uses_remaining, 1);
}

// Without the EscapeTest fixture no fake is installed, so combat_victory runs its default
// behaviour here.
TEST(DefaultOutcomes, BossEscapeRefusedAndFaithAtZeroLoses) {
  test::GameHarness h;
  h.game.combat.combat_context = "boss";
  h.game.shell.current_screen = ScreenId::combat;
  combat_victory(h.game, true);
  EXPECT_EQ(h.game.shell.current_screen, ScreenId::combat);
  h.game.combat.combat_context = "combat";
  h.set_character("priest");
  h.game.combat.priest_faith_active = true;
  // With the priest's faith active and 0 HP, even an ordinary victory leads to the ending screen.
  h.game.run.player_hp = 0;
  combat_victory(h.game);
  EXPECT_EQ(h.game.shell.current_screen, ScreenId::ending);
}

}  // namespace
}  // namespace qv
