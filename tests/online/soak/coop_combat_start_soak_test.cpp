// Co-op combat starts under transport faults: live copies and packets dropped, duplicated,
// reordered and delayed, data updates late and coalesced, and one member forging host messages
// throughout. Every start must end with every member on one enemy, input free. QUORVALE_SOAK_SEEDS
// sets the number of seeds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "online/coop_combat_digest.h"
#include "online/coop_combat_fixture.h"
#include "online/coop_combat_sync.h"
#include "support/coop_bot.h"

namespace qv::test {
namespace {

int seed_count() {
  const char* text = std::getenv("QUORVALE_SOAK_SEEDS");
  const long long n = text ? std::atoll(text) : 0;
  return n > 0 ? static_cast<int>(n) : 6;
}

TEST(CoopCombatStartSoak, EveryMemberBeginsFromOneEnemy) {
  const int seeds = seed_count();
  for (int k = 0; k < seeds; ++k) {
    const uint64_t seed = 500 + static_cast<uint64_t>(k);
    SCOPED_TRACE("seed " + std::to_string(seed));
    CoopHarness h(seed);
    std::vector<CoopMember*> p = coop_party(h, 3);
    ASSERT_EQ(p.size(), 3u);

    Rng rng(seed);
    FaultPlan& f = h.net.faults;
    f.drop = rng.randf_range(0.0, 0.5);
    f.duplicate = rng.randf_range(0.0, 0.3);
    f.reorder = rng.randf_range(0.0, 0.3);
    f.delay = rng.randf_range(0.0, 0.4);
    f.delay_ms = static_cast<uint64_t>(rng.randi_range(50, 600));
    f.replication_delay_ms = static_cast<uint64_t>(rng.randi_range(0, 400));
    f.coalesce = rng.randf() < 0.5;
    CoopBot forger(*p[1 + rng.bounded(2)], seed, CoopBot::Options{.forge_chance = 0.3, .play = false});

    // Members enter the fight a few frames apart, as a node entry reaches them.
    for (CoopMember* m : p) {
      coop_fight(*m, 4);
      h.pump(static_cast<int>(rng.bounded(6)));
    }
    const double window = MULTIPLAYER_COMBAT_SYNC_TRIES * MULTIPLAYER_COMBAT_SYNC_INTERVAL;
    for (double t = 0; t < window + 3.0; t += CoopHarness::kDelta) {
      forger.step();
      h.pump();
    }

    // The host always begins; a guest that fell back still takes the begin once it arrives.
    const std::string digest = coop_combat_digest(p[0]->game);
    for (CoopMember* m : p) {
      SCOPED_TRACE(m->game.run.selected_character + " member " + std::to_string(m->coop->local_steam_id()));
      EXPECT_TRUE(coop_started(*m));
      EXPECT_FALSE(m->game.multiplayer.multiplayer_combat_syncing);
      EXPECT_EQ(m->game.multiplayer.multiplayer_sync_status, "");
      EXPECT_FALSE(m->game.combat.combat_animating);
      EXPECT_GT(m->game.combat.enemy_hp, 0);
      EXPECT_EQ(m->game.combat.enemy_burn % 2, 0);
      EXPECT_GE(m->game.combat.enemy_burn, 2);
      EXPECT_LE(m->game.combat.enemy_burn, 6);
      EXPECT_EQ(coop_combat_digest(m->game), digest);
    }
  }
}

}  // namespace
}  // namespace qv::test
