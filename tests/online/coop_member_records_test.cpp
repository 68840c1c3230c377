// Every member's view of its teammates follows their progress writes: a write of one key leaves the
// other keys as last written, and a data update of one member leaves the other members' records as
// they were read, also when updates of several members arrive in one frame, late or coalesced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/coop_combat_fixture.h"

namespace qv::test {
namespace {

struct Progress {
  int64_t hp;
  int64_t block;
  bool turn_ready;
};

const LobbyMember* record_of(const CoopMember& viewer, SteamId id) {
  for (const LobbyMember& m : viewer.coop->members)
    if (m.steam_id == id) return &m;
  return nullptr;
}

// Whether every member sees every member (itself included) with `want`.
bool all_see(const std::vector<CoopMember*>& party, const std::vector<Progress>& want) {
  for (const CoopMember* viewer : party) {
    for (size_t i = 0; i < party.size(); ++i) {
      const LobbyMember* m = record_of(*viewer, party[i]->coop->local_steam_id());
      if (!m || m->hp != want[i].hp || m->block != want[i].block || m->turn_ready != want[i].turn_ready)
        return false;
    }
  }
  return true;
}

void write(CoopMember& m, const Progress& p) {
  m.coop->update_progress(m.game.run.selected_character, 2, p.hp, 60, "combat", p.block, p.turn_ready, false);
}

TEST(CoopMemberRecords, FollowEachMembersLatestWrites) {
  struct Case {
    const char* name;
    uint64_t replication_delay_ms;
    bool coalesce;
  };
  for (const Case k :
       {Case{"at once", 0, false}, Case{"late", 120, false}, Case{"late and coalesced", 120, true}}) {
    SCOPED_TRACE(k.name);
    CoopHarness h;
    std::vector<CoopMember*> party = coop_party(h, 3);
    ASSERT_EQ(party.size(), 3u);
    h.net.faults.replication_delay_ms = k.replication_delay_ms;
    h.net.faults.coalesce = k.coalesce;

    // Everybody writes twice in one frame; only the second values may stay.
    std::vector<Progress> want = {{50, 4, false}, {41, 0, true}, {33, 9, false}};
    for (size_t i = 0; i < party.size(); ++i)
      write(*party[i], {want[i].hp + 1, want[i].block + 1, !want[i].turn_ready});
    for (size_t i = 0; i < party.size(); ++i) write(*party[i], want[i]);
    EXPECT_TRUE(h.pump_until([&] { return all_see(party, want); }, 3.0));

    // One key of one member: the others keep theirs, and that member keeps its other keys.
    want[1].hp = 12;
    write(*party[1], want[1]);
    h.pump(2);
    want[2].block = 0;
    write(*party[2], want[2]);
    EXPECT_TRUE(h.pump_until([&] { return all_see(party, want); }, 3.0));
    for (const CoopMember* viewer : party) {
      const LobbyMember* host = record_of(*viewer, party[0]->coop->local_steam_id());
      ASSERT_NE(host, nullptr);
      EXPECT_TRUE(host->is_owner);
      EXPECT_EQ(record_of(*viewer, party[1]->coop->local_steam_id())->is_owner, false);
    }
  }
}

}  // namespace
}  // namespace qv::test
