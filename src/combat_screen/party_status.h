#pragma once
// What a co-op party row under a combat portrait shows of a member, for the page build and for the
// co-op layer's in-place refresh alike.

#include <cstdint>
#include <string>

namespace qv {

struct Game;
struct LobbyMember;
class Label;

// The local player's values from its own run, a teammate's from its member record (missing values
// read as 0 HP, at least 1 max HP, no block, not ready, not down; a character without a record
// plays as the witch).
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
// "%d/%d" over the HP bar in paper with an ink rim, so it reads over the bar's red and its empty
// part alike; a fallen member's numbers go quiet over the empty bar.
void style_party_hp_text(Label& text, const PartyMemberStatus& status);

}  // namespace qv
