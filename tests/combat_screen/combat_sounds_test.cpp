// The sounds of a queue-driven fight do not depend on the display: the combat presentation with its
// motions, the same without them, and the headless presentation request the same sounds at the
// same pitches, in the same order, so the run's rng ends in the same state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/turn_cycle.h"
#include "combat_page_fixture.h"
#include "combat_screen/card_queues.h"
#include "combat_screen/multiplayer_card_queue.h"
#include "combat_screen/singleplayer_card_queue.h"
#include "core/rng.h"
#include "support/recording_presentation.h"

namespace qv {
namespace {

std::string sound_line(SoundGroup group, std::string_view kind, double pitch) {
  return std::to_string(static_cast<int>(group)) + ":" + std::string(kind) + ":" + std::to_string(pitch);
}

// The screen's presentation, noting every sound it plays.
class NotingCombatPresentation : public CombatPresentation {
 public:
  using CombatPresentation::CombatPresentation;
  std::vector<std::string> sounds;
  void play_sound(Game& g, SoundGroup group, std::string_view kind, double pitch) override {
    sounds.push_back(sound_line(group, kind, pitch));
    CombatPresentation::play_sound(g, group, kind, pitch);
  }
};

struct FightSounds {
  std::vector<std::string> sounds;
  std::vector<std::string> log;
  uint64_t rng = 0;
};

enum class Mode { screen_with_motion, screen_without_motion, headless };

FightSounds queued_fight(Mode mode) {
  test::CombatPage p("witch", {"origami_hound"}, mode == Mode::screen_with_motion);
  NotingCombatPresentation screen(p.game);
  test::RecordingPresentation headless;
  if (mode == Mode::headless) {
    p.game.presentation = &headless;
  } else {
    p.game.presentation = &screen;
  }
  p.hand_of({"strike", "defend", "strike", "defend", "strike"});
  p.game.combat.draw_pile = test::CombatPage::cards(std::vector<std::string>(10, "strike"));
  p.game.combat.player_energy = 3;
  p.game.run.player_hp = 70;
  p.game.shell.rng.seed(11);
  shuffle_rng().seed(11);
  p.render();
  auto settle = [&p] {
    for (int i = 0; i < 900; ++i) {
      MultiplayerCardQueue* q = present_card_queue(p.game);
      if (!p.game.combat.combat_animating && !(q && !q->local_entries.empty())) break;
      p.step();
    }
  };
  MultiplayerCardQueue* queue = ensure_card_queue(p.game);
  // Three plays queued at once, by uid, as quick clicks queue them.
  std::vector<int64_t> uids;
  for (size_t i : {0u, 1u, 2u}) uids.push_back(queue->uid_for(p.game.combat.hand[i]));
  auto* single = dynamic_cast<SingleplayerCardQueue*>(queue);
  EXPECT_NE(single, nullptr);
  if (!single) return {};
  for (int64_t uid : uids) spawn(single->enqueue(p.game, queue->hand_index(uid), {}, 0));
  settle();
  spawn(end_player_turn(p.game));
  settle();
  FightSounds out;
  if (mode == Mode::headless) {
    for (const auto& s : headless.sounds) out.sounds.push_back(sound_line(s.group, s.kind, s.pitch));
  } else {
    out.sounds = screen.sounds;
  }
  out.log = p.game.combat.battle_log;
  out.rng = p.game.shell.rng.state();
  p.game.presentation = &default_presentation();
  return out;
}

// The draw pitches are requested with the draw, headless too; only the flight's copies play them.
std::vector<std::string> without_draws(const std::vector<std::string>& sounds, size_t* draws = nullptr) {
  std::vector<std::string> out;
  for (const std::string& s : sounds) {
    if (s.find(":draw:") == std::string::npos) {
      out.push_back(s);
    } else if (draws) {
      ++*draws;
    }
  }
  return out;
}

TEST(CombatSounds, TheSameWithOrWithoutADisplay) {
  const FightSounds motion = queued_fight(Mode::screen_with_motion);
  const FightSounds still = queued_fight(Mode::screen_without_motion);
  const FightSounds headless = queued_fight(Mode::headless);
  ASSERT_GE(motion.log.size(), 4u) << "three plays and the enemy's round";
  EXPECT_EQ(motion.log, headless.log);
  EXPECT_EQ(still.log, headless.log);
  size_t drawn = 0;
  EXPECT_EQ(without_draws(motion.sounds, &drawn), without_draws(headless.sounds));
  EXPECT_EQ(without_draws(still.sounds), without_draws(headless.sounds));
  EXPECT_FALSE(without_draws(headless.sounds).empty());
  EXPECT_EQ(drawn, 5u) << "one per card of the next turn's draw, each at its requested pitch";
  EXPECT_EQ(motion.rng, headless.rng) << "the same requests drew the same pitches";
  EXPECT_EQ(still.rng, headless.rng);
}

}  // namespace
}  // namespace qv
