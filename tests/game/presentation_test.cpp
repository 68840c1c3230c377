/*
 * Exercises the calls that rule code makes into a game's presentation and services: sounds, card
 * flights, log lines, achievement reports and talent ranks. Sound pitches come from the same
 * generator as the rules, so playing a sound is part of a run's random sequence. Several tests
 * therefore copy the generator beforehand and repeat the expected draws on the copy. The harness
 * records what reaches the presentation and services, while tests with a bare Game use the
 * defaults.
 */
#include <gtest/gtest.h>

#include "content/card_entry.h"
#include "core/rng.h"
#include "game/achievements.h"
#include "game/battle_log.h"
#include "game/presentation.h"
#include "game/services.h"
#include "platform/animations.h"
#include "support/game_harness.h"
#include "support/run_now.h"

namespace qv {
namespace {

TEST(Sounds, APitchIsDrawnFromTheRunGeneratorOnlyForAKindWithAPlayer) {
  test::GameHarness h;
  // A copy, not a reference: it advances by itself, and equal states afterwards prove that the
  // game made exactly the same draws.
  Rng expected = h.game.shell.rng;

  play_game_sfx(h.game, "defense", 0.92, 0.98);
  ASSERT_EQ(h.presentation.sounds.size(), 1u);
  EXPECT_DOUBLE_EQ(h.presentation.sounds[0].pitch, expected.randf_range(0.92, 0.98));
  EXPECT_EQ(h.game.shell.rng.state(), expected.state());

  // Not in the table, or without a player: ignored, nothing drawn.
  play_game_sfx(h.game, "no_such_sound");
  // Taking the player away must also suppress the draw, not just the sound.
  h.presentation.set_sound_player(SoundGroup::game, "heal", false);
  play_game_sfx(h.game, "heal");
  EXPECT_EQ(h.presentation.sounds.size(), 1u);
  EXPECT_EQ(h.game.shell.rng.state(), expected.state());

  play_card_sfx(h.game, "play");
  ASSERT_EQ(h.presentation.sounds.size(), 2u);
  EXPECT_EQ(h.presentation.sounds[1].group, SoundGroup::card);
  // Card sounds called without a range use 0.97 to 1.03.
  EXPECT_DOUBLE_EQ(h.presentation.sounds[1].pitch, expected.randf_range(0.97, 1.03));
}

TEST(Sounds, ASoundBetweenTwoRuleDrawsChangesTheSecondDraw) {
  // Both harnesses start from seed 5, so their first draws agree. The sound then takes a draw from
  // b alone and shifts what follows; adding or removing a sound call changes the outcome of a
  // seeded run.
  test::GameHarness a(5), b(5);
  const auto first_a = a.game.shell.rng.randi_range(0, 1000000);
  const auto first_b = b.game.shell.rng.randi_range(0, 1000000);
  play_game_sfx(b.game, "hit");
  EXPECT_EQ(first_a, first_b);
  EXPECT_NE(a.game.shell.rng.randi_range(0, 1000000), b.game.shell.rng.randi_range(0, 1000000));
}

TEST(Sounds, TheDefaultPresentationHasAPlayerForEveryTableKind) {
  Game g;
  for (auto kind : GAME_SFX_KINDS) EXPECT_TRUE(g.presentation->has_sound_player(SoundGroup::game, kind));
  for (auto kind : CARD_SFX_KINDS) EXPECT_TRUE(g.presentation->has_sound_player(SoundGroup::card, kind));
  // "draw" belongs to the card group, so the game group has no player for it.
  EXPECT_FALSE(g.presentation->has_sound_player(SoundGroup::game, "draw"));
  const uint64_t before = g.shell.rng.state();
  play_game_sfx(g, "turn_start");
  EXPECT_NE(g.shell.rng.state(), before);
}

// The draw flight requests one "draw" pitch per flown card (at most the hand's size) whether or not
// a display shows it, so windowed and headless runs stay on one stream; the display part gets them.
TEST(Sounds, TheDrawFlightRequestsItsPitchesWithOrWithoutADisplay) {
  struct Case {
    int hand;
    int drawn;
    bool has_player;
    size_t pitches;
  };
  // The expected count is the smaller of hand and drawn, so 5 and 3 give 3 while 2 and 5 give 2.
  // Without a player it is 0.
  for (const Case& c :
       {Case{5, 3, true, 3}, Case{2, 5, true, 2}, Case{5, 0, true, 0}, Case{5, 3, false, 0}}) {
    uint64_t rng_after[2];
    for (bool animations : {false, true}) {
      ScopedAnimations shown(animations);
      test::GameHarness h;
      for (int i = 0; i < c.hand; ++i) h.game.combat.hand.push_back(make_card_entry("strike"));
      h.presentation.set_sound_player(SoundGroup::card, "draw", c.has_player);
      // Copied after the hand is built, so it starts at the state the flight itself will see.
      Rng expected = h.game.shell.rng;
      test::run_now(animate_draw_cards(h.game, c.drawn));
      ASSERT_EQ(h.presentation.draw_sound_pitches.size(), c.pitches) << c.hand << " " << c.drawn;
      for (double pitch : h.presentation.draw_sound_pitches)
        EXPECT_DOUBLE_EQ(pitch, expected.randf_range(0.97, 1.03));
      // The flight is still requested when the sound has no player, but not when no card was
      // drawn.
      EXPECT_EQ(h.presentation.count_calls("animate_draw_cards"), c.drawn > 0 ? 1u : 0u);
      // The bool serves as the index: 0 without animations, 1 with them.
      rng_after[animations] = h.game.shell.rng.state();
    }
    EXPECT_EQ(rng_after[0], rng_after[1]);
  }
}

// Counts the waits that ended normally, so 2 means that neither was cut short.
Task<int> await_both(Game& g) {
  int done = 0;
  if (co_await g.presentation->next_frame(g) == WaitResult::done) ++done;
  if (co_await g.presentation->animate_draw_cards(g, 3) == WaitResult::done) ++done;
  co_return done;
}

// Taking the task by value keeps it alive in this coroutine's frame until it finishes. The
// variable behind out must outlive the run.
Task<void> run_into(Task<int> t, int& out) {
  out = co_await std::move(t);
}

TEST(Presentation, HeadlessWaitsCompleteInsideTheCall) {
  Game g;
  int done = -1;
  Task<void> t = run_into(await_both(g), done);
  // Drive it the way a parent await would: resume once, it must finish synchronously.
  auto h = t.release();
  h.resume();
  EXPECT_TRUE(h.done());
  // release gave up ownership, so the frame has to be destroyed by hand.
  h.destroy();
  EXPECT_EQ(done, 2);
}

TEST(BattleLog, FormatIsLocalizedThenFilledSafely) {
  Game g;
  add_battle_log(g, "%s 挡住了去路。", {"涂墨鼠"});
  add_battle_log(g, "%s使你失去 %d 点%s。", {"荆棘"});  // too few arguments: the rest stand as written
  ASSERT_EQ(g.combat.battle_log.size(), 2u);
  EXPECT_EQ(g.combat.battle_log[0], "涂墨鼠 挡住了去路。");
  // The single argument fills the first placeholder; %d and the second %s remain as text.
  EXPECT_EQ(g.combat.battle_log[1], "荆棘使你失去 %d 点%s。");
  EXPECT_EQ(localized(g, "敌人"), "敌人");
}

TEST(Achievements, CombatResourceReportHasTheTrackerKeysInOrder) {
  test::GameHarness h;
  h.combat().player_block = 5;
  h.combat().enemy_poison = 2;
  h.combat().swordsman_stance = "guard";
  // These entries are reported last with the prefix "expansion_". Bullet stays ahead of aim, so
  // the order is that of insertion, not of the alphabet.
  h.combat().expansion_resources = Value{{"bullet", 3}, {"aim", 1}};
  h.run().player_hp = 33;
  Value r = achievement_combat_resources(h.game);
  std::vector<std::string> keys;
  for (const auto& [k, v] : r.items()) keys.push_back(k);
  const std::vector<std::string> expected = {
      "block",           "burn",         "paralyze",    "freeze",       "poison",  "stain",
      "virulent_poison", "faith",        "prayer",      "regeneration", "penance", "traps",
      "money",           "turn_volume",  "trade_chain", "profit",       "goods",   "debt",
      "credit",          "sword_intent", "counter",     "sword_marks",  "stance",  "expansion_bullet",
      "expansion_aim"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(r["block"], 5);
  EXPECT_EQ(r["poison"], 2);
  EXPECT_EQ(r["faith"], 0) << "no faith without the priest's faith mode";
  EXPECT_EQ(r["stance"], "guard");
  h.combat().priest_faith_active = true;
  // With faith mode on, the report shows the HP of 33 set above.
  EXPECT_EQ(achievement_combat_resources(h.game)["faith"], 33);

  // Sends the same kind of report to the services, where the harness keeps it.
  achievement_record_combat_state(h.game);
  ASSERT_EQ(h.services.resource_states.size(), 1u);
  EXPECT_EQ(h.services.resource_states[0]["expansion_bullet"], 3);
}

TEST(Services, DefaultTalentRanksReadTheRunSnapshotWhileARunIsActive) {
  Game g;
  g.run.run_talent_snapshot = Value{{"reserve_page", 2}};
  // Outside a run the snapshot is ignored, although it holds a 2.
  EXPECT_EQ(meta_talent_rank(g, "reserve_page"), 0);
  g.run.run_active = true;
  EXPECT_EQ(meta_talent_rank(g, "reserve_page"), 2);
  EXPECT_EQ(meta_talent_rank(g, "unknown"), 0);
  // The value is separate from the rank: the default services answer 0 here even with rank 2.
  EXPECT_EQ(meta_talent_value(g, "reserve_page"), 0);
  // The fallback name ends in the last six digits of the id.
  EXPECT_EQ(g.services->multiplayer_chat_sender_name(g, 76561198000123456), "玩家 123456");
}

}  // namespace
}  // namespace qv
