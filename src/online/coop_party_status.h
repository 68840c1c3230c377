#pragma once
// The co-op combat page's party rows kept in step with the lobby. A member update that leaves the
// party as it was (the same ids in the same order, the page's portraits still there) rewrites the
// HP bars and the texts under the portraits in place; anything else builds the page again.

#include <cstdint>
#include <string>

namespace qv {

struct Game;
struct LobbyMember;

// What a party row shows of a member: the local player's from its own run, a teammate's from its
// member record (missing values read as 0 HP, at least 1 max HP, no block, not ready, not down;
// a character without a record plays as the witch).
struct PartyMemberStatus {
  std::string character = "witch";
  int64_t hp = 0;
  int64_t max_hp = 1;
  int64_t block = 0;
  bool turn_ready = false;
  bool defeated = false;
};
PartyMemberStatus multiplayer_party_member_status(const Game& g, const LobbyMember& m, bool local);
// The row's state text: "格挡 %d" while blocking, then "倒下", "已结束" or the character's name.
std::string multiplayer_party_state_text(const Game& g, const PartyMemberStatus& status);

// Rewrites the party portraits' bars and texts from the current members, building nothing.
void refresh_multiplayer_party_status(Game& g);
// In a co-op run on the combat page with no card animating and no follow-up choice open: the rows in
// place when the party is the one the page was built for, else the whole page again.
void refresh_multiplayer_combat_if_visible(Game& g);

}  // namespace qv
