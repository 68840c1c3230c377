#include "online/coop_party_status.h"

#include <algorithm>
#include <vector>

#include "combat_screen/combat_page.h"
#include "content/game_data.h"
#include "core/text_format.h"
#include "core/value.h"
#include "game/game.h"
#include "game/lobby_member.h"
#include "game/palette.h"
#include "platform/controls/label.h"
#include "platform/controls/range.h"
#include "shell/localize_text.h"

namespace qv {

namespace {

bool coop_combat_on_show(const Game& g) {
  return g.run.game_mode == "multiplayer" && g.run.run_active && g.shell.current_screen == ScreenId::combat;
}

bool portraits_alive(const Game& g) {
  return g.screen_refs.player_art_node.is_valid() && g.screen_refs.enemy_art_node.is_valid();
}

}  // namespace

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
  if (!GameData::CHARACTERS().contains(s.character)) s.character = "witch";
  return s;
}

std::string multiplayer_party_state_text(const Game& g, const PartyMemberStatus& s) {
  std::string text;
  if (s.block > 0) text = format_text(localize_text(g, "格挡 %d"), {s.block});
  std::string tail;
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

void refresh_multiplayer_party_status(Game& g) {
  const std::vector<LobbyMember> members = g.hooks.members(g);
  const int64_t local_id = g.hooks.local_steam_id(g);
  const auto& portraits = g.screen_refs.multiplayer_party_art_nodes;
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
      // As the page builds it: a fallen member's numbers go quiet over the empty bar.
      hp->add_theme_color_override("font_color", s.hp <= 0 ? Palette::MUTED : Palette::PAPER);
    }
    if (auto* state = dynamic_cast<Label*>(party_tagged_control(*portrait, "party_state_label")))
      state->set_text(multiplayer_party_state_text(g, s));
  }
}

void refresh_multiplayer_combat_if_visible(Game& g) {
  if (!coop_combat_on_show(g) || g.combat.combat_animating || !g.combat.pending_combat_choice.empty()) return;
  std::vector<int64_t> ids;
  for (const LobbyMember& m : g.hooks.members(g)) ids.push_back(m.steam_id);
  if (g.screens.combat_layout_reuse_allowed && ids == g.screens.combat_multiplayer_member_ids &&
      portraits_alive(g)) {
    refresh_multiplayer_party_status(g);
    return;
  }
  g.hooks.render_screen(g, ScreenId::combat);
}

}  // namespace qv
