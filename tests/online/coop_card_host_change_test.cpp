// The host leaving right after a card commit that one member missed: the new host goes on with
// the owner's next play queued behind it, and no play is played or logged twice.
#include <gtest/gtest.h>

#include <functional>

#include "coop_card_fixture.h"
#include "online/coop_combat_sync.h"
#include "platform/clock.h"

namespace qv::test {
namespace {

// The parameter: the commit was missed by the owner (else by the next host).
class CardHostChange : public CoopCardFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(CardHostChange, ACommitMissedByOneMemberEndsOnceAndTheNextPlayGoesOn) {
  const bool missed_by_owner = GetParam();
  {
    begin(3);
    CoopMember& old_host = host();
    CoopMember& next = guest(1);
    CoopMember& owner = guest(2);
    const SteamId owner_id = id(owner);
    auto drop = [&](CoopMember& at, std::function<bool(SteamId, const Value&)> lost) {
      auto inner = at.coop->handlers.game_message_received;
      at.coop->handlers.game_message_received = [inner, lost](SteamId from, const Value& p) {
        if (!lost(from, p) && inner) inner(from, p);
      };
    };
    auto of_request = [&](const Value& p, std::string_view kind, int64_t request) {
      return wire_text(p, "kind") == kind && wire_int(p, "owner_id") == owner_id &&
             wire_int(p, "request_id") == request;
    };
    const SteamId old_id = id(old_host);
    // The old host's commit of the first play is lost at one member; its grant of the second
    // never goes out before it leaves.
    drop(missed_by_owner ? owner : next,
         [&](SteamId from, const Value& p) { return from == old_id && of_request(p, "card_commit", 1); });
    for (CoopMember* m : {&next, &owner})
      drop(*m, [&](SteamId from, const Value& p) {
        return from == old_id && of_request(p, "card_lock_grant", 2);
      });
    // The old host's process ends right after it commits the first play, before anything else it
    // kept (its commit snapshot among it) reaches the others.
    bool gone = false;
    {
      auto inner = old_host.coop->handlers.game_message_received;
      old_host.coop->handlers.game_message_received = [&, inner](SteamId from, const Value& p) {
        if (inner) inner(from, p);
        if (!gone && logged(old_host, owner, 1)) {
          gone = true;
          h.net.vanish(old_id);
        }
      };
    }
    play(owner, 0);
    play(owner, 1);
    ASSERT_TRUE(run_until([&] { return gone; }));
    frozen.insert(&old_host);
    party.erase(party.begin());
    ASSERT_TRUE(run_until([&] { return next.coop->is_host(); }));
    const uint64_t changed_at = ticks_msec();

    ASSERT_TRUE(
        run_until([&] { return settled() && logged(next, owner, 2) && logged(owner, owner, 2); }, 30));
    EXPECT_EQ(queue.of(owner.game).played, (std::vector<int64_t>{1, 2}));
    for (CoopMember* m : party) {
      EXPECT_TRUE(logged(*m, owner, 1));
      EXPECT_EQ(capture_shared_enemy_state(m->game), capture_shared_enemy_state(next.game));
      EXPECT_FALSE(m->game.combat.combat_animating);
    }
    // Not by the watchdog's release at 15 s, which would unlock with the new host's own enemy.
    EXPECT_LT(ticks_msec() - changed_at, static_cast<uint64_t>(MULTIPLAYER_LOCK_FORCE_RELEASE_MSEC));
  }
}

INSTANTIATE_TEST_SUITE_P(Missed, CardHostChange, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? "ByTheOwner" : "ByTheNextHost";
                         });

}  // namespace
}  // namespace qv::test
