// The co-op combat's fingerprint, and the seeded bot the soak runs play with.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "combat/combat_start.h"
#include "online/coop_combat_digest.h"
#include "online/coop_combat_sync.h"
#include "support/coop_bot.h"
#include "support/coop_harness.h"
#include "support/run_now.h"

namespace qv::test {
namespace {

// Builds a lobby of n, starts the run and puts every member into the same fight; index 0 is the
// host and guests follow in join order. The checks are EXPECTs because gtest's ASSERT macros need
// a void function, so a failed lobby still returns its members. No frame is pumped after the last
// start_combat, so the members still have to agree on the enemy when this returns; callers pump
// until all_started.
std::vector<CoopMember*> started_fight(CoopHarness& h, int n) {
  CoopMember& host = h.add("host");
  host.show(ScreenId::multiplayer_lobby);
  EXPECT_TRUE(host.coop->create_public_lobby());
  h.pump(4);
  std::vector<CoopMember*> p = {&host};
  for (int i = 1; i < n; ++i) {
    CoopMember& g = h.add("guest" + std::to_string(i));
    g.show(ScreenId::multiplayer_lobby);
    EXPECT_TRUE(g.coop->join_lobby(host.coop->lobby_id));
    h.pump(6);
    p.push_back(&g);
  }
  // The readiness is pumped through the network before the host tries to start.
  for (CoopMember* m : p) m->coop->set_local_ready(true);
  h.pump(4);
  EXPECT_TRUE(host.coop->start_lobby_game());
  EXPECT_TRUE(h.pump_until([&] {
    for (CoopMember* m : p)
      if (!m->game.run.run_active) return false;
    return true;
  }));
  h.pump(4);
  for (CoopMember* m : p) {
    // The row becomes the combat id, so it must be the same on every member for their messages to
    // match.
    m->game.run.current_row = 2;
    run_now(start_combat(m->game, "combat"));
  }
  return p;
}

// True once each member holds the agreed enemy; one that fell back to playing alone keeps the flag
// false.
bool all_started(const std::vector<CoopMember*>& p) {
  for (const CoopMember* m : p)
    if (!m->game.multiplayer.multiplayer_combat_authoritative_started) return false;
  return true;
}

TEST(CoopCombatDigest, EqualOnMembersThatAgreeAndMovedByEveryPartOfIt) {
  CoopHarness h;
  std::vector<CoopMember*> p = started_fight(h, 2);
  // Before this point each member has only its own burn on the enemy, so the digests could not be
  // compared.
  ASSERT_TRUE(h.pump_until([&] { return all_started(p); }, 3.0));
  Game& a = p[0]->game;
  Game& b = p[1]->game;
  const std::string digest = coop_combat_digest(a);
  EXPECT_EQ(digest.size(), 64u);
  EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(coop_combat_digest(b), digest);
  EXPECT_EQ(coop_combat_outcome(a), "fighting");

  // The player's side is not shared.
  b.run.player_hp -= 3;
  // Changed on b only, which leaves a untouched as the source for the cases below.
  b.combat.player_block += 4;
  EXPECT_EQ(coop_combat_digest(b), digest);

  struct Case {
    const char* name;
    void (*change)(Game&);
  };
  const Case cases[] = {
      {"enemy HP", [](Game& g) { g.combat.enemy_hp -= 1; }},
      {"a flag", [](Game& g) { g.combat.enemy_revive_ready = !g.combat.enemy_revive_ready; }},
      {"a threshold", [](Game& g) { g.combat.enemy_thresholds_triggered.push_back("half"); }},
      {"the enemy's turn", [](Game& g) { g.combat.enemy_turn += 1; }},
      {"the combat id", [](Game& g) { g.multiplayer.multiplayer_combat_id += 1; }},
      {"the outcome", [](Game& g) { g.shell.current_screen = ScreenId::reward; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Game copy_of_a;
    copy_of_a.combat = a.combat;
    copy_of_a.multiplayer.multiplayer_combat_id = a.multiplayer.multiplayer_combat_id;
    copy_of_a.shell.current_screen = a.shell.current_screen;
    // Shows that these three copied parts are enough to reproduce the digest, so a difference
    // after the change comes from that change alone.
    ASSERT_EQ(coop_combat_digest(copy_of_a), digest);
    k.change(copy_of_a);
    EXPECT_NE(coop_combat_digest(copy_of_a), digest);
  }
}

TEST(CoopCombatDigest, OutcomeByScreen) {
  Game g;
  struct Case {
    ScreenId screen;
    bool won;
    const char* outcome;
  };
  for (const Case k : {Case{ScreenId::combat, false, "fighting"}, Case{ScreenId::reward, false, "victory"},
                       Case{ScreenId::ending, true, "victory"}, Case{ScreenId::ending, false, "defeat"},
                       Case{ScreenId::multiplayer_lobby, false, "left"}, Case{ScreenId::map, false, "map"}}) {
    g.shell.current_screen = k.screen;
    // Only the ending screen depends on this flag: reward counts as a victory even with it false.
    g.run.ending_victory = k.won;
    EXPECT_EQ(coop_combat_outcome(g), k.outcome) << screen_id_name(k.screen);
  }
}

// A member forging host messages from the first frame of the combat: the start still merges the
// three honest reports, and no forged enemy (a dead one) reaches anybody.
TEST(CoopBotForgeries, NoForgedMessageTakesHoldOfTheStart) {
  CoopHarness h(7);
  std::vector<CoopMember*> p = started_fight(h, 3);
  CoopBot forger(*p[2], 99, CoopBot::Options{.forge_chance = 1.0});
  // Every kind at once, while the honest begin is still on its way; then at random.
  for (std::string_view kind : CoopBot::FORGED_KINDS) forger.forge(kind);
  // The forger sends on every frame, and the start has to complete within these 150 frames, as
  // nothing waits for it afterwards.
  for (int frame = 0; frame < 150; ++frame) {
    EXPECT_EQ(forger.step(), CoopBot::Act::forged);
    h.pump();
  }
  ASSERT_TRUE(all_started(p));
  const std::string digest = coop_combat_digest(*&p[0]->game);
  for (CoopMember* m : p) {
    // Three witches put 2 burn each on the enemy, 3 * 2 = 6; a start that missed one report would
    // show 4.
    EXPECT_EQ(m->game.combat.enemy_burn, 6);
    EXPECT_GT(m->game.combat.enemy_hp, 0);
    EXPECT_EQ(m->screen(), ScreenId::combat);
    EXPECT_EQ(coop_combat_digest(m->game), digest);
  }
  // The host's own forgeries would be real messages: the bot never sends any.
  CoopBot host_bot(*p[0], 5, CoopBot::Options{.end_turn_chance = 0.0, .forge_chance = 1.0});
  EXPECT_NE(host_bot.step(), CoopBot::Act::forged);
  EXPECT_EQ(host_bot.forgeries, 0);
}

// The same seed makes the same choices, so a failing soak seed can be replayed.
TEST(CoopBotForgeries, SeededChoices) {
  CoopHarness h;
  std::vector<CoopMember*> p = started_fight(h, 2);
  ASSERT_TRUE(h.pump_until([&] { return all_started(p); }, 3.0));
  // Both bots watch the same member and no frame is pumped between their draws, so only the seed
  // can decide the choices. Drawing in turns also shows that neither bot disturbs the other's
  // sequence.
  CoopBot a(*p[1], 3);
  CoopBot b(*p[1], 3);
  std::vector<std::string> ka, kb;
  for (int i = 0; i < 20; ++i) {
    ka.push_back(get_string(a.forged_message(), "kind"));
    kb.push_back(get_string(b.forged_message(), "kind"));
  }
  EXPECT_EQ(ka, kb);
  // Without some variety, a bot that always picked one kind would pass the equality check too.
  EXPECT_GT(std::set<std::string>(ka.begin(), ka.end()).size(), 3u);
  EXPECT_TRUE(a.input_free());
  EXPECT_FALSE(a.affordable().empty());
}

}  // namespace
}  // namespace qv::test
