/*
 * Decides how a change among the members reaches a co-op fight on screen: dropped, written into
 * the existing rows, or drawn as a new page. The choice rests on the member ids stored for the
 * current layout, because the in-place path pairs portraits with members purely by position.
 */
#include "online/coop_party_status.h"

#include <algorithm>
#include <vector>

#include "combat_screen/combat_page.h"
#include "combat_screen/party_status.h"
#include "core/text_format.h"
#include "game/game.h"
#include "game/lobby_member.h"
#include "platform/controls/label.h"
#include "platform/controls/range.h"

namespace qv {

namespace {

bool coop_combat_on_show(const Game& g) {
  return g.run.game_mode == "multiplayer" && g.run.run_active && g.shell.current_screen == ScreenId::combat;
}

bool portraits_alive(const Game& g) {
  return g.screen_refs.player_art_node.is_valid() && g.screen_refs.enemy_art_node.is_valid();
}

}  // namespace

// Checks no ids itself, so a direct caller must know that portrait i still belongs to member i.
void refresh_multiplayer_party_status(Game& g) {
  const std::vector<LobbyMember> members = g.hooks.members(g);
  const int64_t local_id = g.hooks.local_steam_id(g);
  const auto& portraits = g.screen_refs.multiplayer_party_art_nodes;
  // With three portraits and two members only the first two rows are rewritten; the third keeps
  // its old values.
  const size_t n = std::min(portraits.size(), members.size());
  for (size_t i = 0; i < n; ++i) {
    const Control* portrait = portraits[i].get();
    if (!portrait) continue;
    const LobbyMember& m = members[i];
    const bool local = m.steam_id == local_id;
    const PartyMemberStatus s = multiplayer_party_member_status(g, m, local);
    if (auto* bar = dynamic_cast<ProgressBar*>(party_tagged_control(*portrait, "party_hp_bar"))) {
      bar->set_max(static_cast<double>(s.max_hp));
      bar->set_value(static_cast<double>(s.hp));
      if (local) g.screen_refs.player_hp_bar = bar;
    }
    if (auto* hp = dynamic_cast<Label*>(party_tagged_control(*portrait, "party_hp_label"))) {
      hp->set_text(format_text("%d/%d", {s.hp, s.max_hp}));
      style_party_hp_text(*hp, s);
    }
    if (auto* state = dynamic_cast<Label*>(party_tagged_control(*portrait, "party_state_label")))
      state->set_text(multiplayer_party_state_text(g, s));
  }
}

void refresh_multiplayer_combat_if_visible(Game& g) {
  // An update arriving in these states is dropped here, not queued.
  if (!coop_combat_on_show(g) || g.combat.combat_animating || !g.combat.pending_combat_choice.empty()) return;
  std::vector<int64_t> ids;
  for (const LobbyMember& m : g.hooks.members(g)) ids.push_back(m.steam_id);
  // Order counts: a page built for ids {7, 9} is rendered again for {9, 7}, since updating by
  // index would swap the two rows.
  if (g.screens.combat_layout_reuse_allowed && ids == g.screens.combat_multiplayer_member_ids &&
      portraits_alive(g)) {
    refresh_multiplayer_party_status(g);
    return;
  }
  g.hooks.render_screen(g, ScreenId::combat);
}

}  // namespace qv
