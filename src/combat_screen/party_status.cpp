/*
 * Boils a party member down to the values its status row shows, then turns them into one line of
 * text and an HP label style. The local player is read from live run and combat state, a teammate
 * from its lobby record.
 */
#include "combat_screen/party_status.h"

#include <algorithm>

#include "combat_screen/combatant_status.h"
#include "content/game_data.h"
#include "core/text_format.h"
#include "core/value.h"
#include "game/game.h"
#include "game/lobby_member.h"
#include "game/palette.h"
#include "platform/controls/label.h"
#include "shell/localize_text.h"

namespace qv {

PartyMemberStatus multiplayer_party_member_status(const Game& g, const LobbyMember& m, bool local) {
  PartyMemberStatus s;
  if (local) {
    s.character = g.run.selected_character;
    s.hp = g.run.player_hp;
    s.max_hp = g.run.player_max_hp;
    s.block = g.combat.player_block;
    s.turn_ready = g.multiplayer.multiplayer_local_turn_ready;
    s.defeated = g.multiplayer.multiplayer_player_defeated;
  } else {
    s.character = m.character;
    s.hp = m.hp;
    s.max_hp = std::max<int64_t>(1, m.max_hp);
    s.block = m.block;
    s.turn_ready = m.turn_ready;
    s.defeated = m.defeated;
  }
  // Runs after both branches, so an unknown character id of the local player is replaced too.
  if (!GameData::CHARACTERS().contains(s.character)) s.character = "witch";
  return s;
}

std::string multiplayer_party_state_text(const Game& g, const PartyMemberStatus& s) {
  std::string text;
  if (s.block > 0) text = format_text(localize_text(g, "格挡 %d"), {s.block});
  std::string tail;
  // Being down outranks having ended the turn, and the name shows when neither holds. With 5 block
  // and the turn ended the untranslated text is "格挡 5 · 已结束"; with no block it is "已结束" alone.
  if (s.defeated) {
    tail = localize_text(g, "倒下");
  } else if (s.turn_ready) {
    tail = localize_text(g, "已结束");
  } else {
    const Value* row = GameData::CHARACTERS().find(s.character);
    tail = localize_text(g, row ? get_string(*row, "name", s.character) : s.character);
  }
  return text.empty() ? tail : text + " · " + tail;
}

void style_party_hp_text(Label& text, const PartyMemberStatus& s) {
  style_hp_bar_text(text, s.hp <= 0);
}

}  // namespace qv
