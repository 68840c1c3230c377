/*
 * Applies fixed event outcomes that need neither a pick nor a confirmation, chosen by name through
 * the table in run_event_handler. Each handler changes the run first and calls finish_node last,
 * so the node ends with its rewards and losses already applied.
 */
#include "run/event_handlers.h"

#include <algorithm>

#include "combat/block_heal.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"
#include "run/event_actions.h"
#include "run/finish_node.h"
#include "run/relic_grant.h"

namespace qv {

void event_relic_for_hp(Game& g) {
  damage_player_outside_combat(g, 10);
  grant_random_relic(g);
  g.services->record_event_outcome("mirror_relic");
  finish_node(g);
}

void event_heal(Game& g) {
  heal_player_outside_combat(g, 12);
  finish_node(g);
}

void event_gold(Game& g) {
  add_event_gold(g, 90);
  play_game_sfx(g, "coins");
  damage_player_outside_combat(g, 14);
  finish_node(g);
}

void event_extra_cache(Game& g) {
  add_event_gold(g, 70);
  play_game_sfx(g, "coins");
  damage_player_outside_combat(g, 8);
  finish_node(g);
}

void event_max_hp(Game& g) {
  // The maximum rises before the heal, so a heal bounded by it has room: 60 of 60 becomes 66 of
  // 66.
  g.run.player_max_hp += 6;
  heal_player_outside_combat(g, 6);
  finish_node(g);
}

void event_rare_card(Game& g) {
  RunState& run = g.run;
  // The floor wins over the full loss: a maximum of 30 becomes 25, not 23, and current HP of 28 is
  // then cut to 25.
  run.player_max_hp = std::max<int64_t>(25, run.player_max_hp - 7);
  run.player_hp = std::min(run.player_hp, run.player_max_hp);
  add_random_event_rare(g);
  g.services->record_event_outcome("blank_contract_signed");
  finish_node(g);
}

bool run_event_handler(Game& g, std::string_view name) {
  using Handler = void (*)(Game&);
  // The keys are the action names that event options carry, so renaming one here cuts it off from
  // its event.
  static constexpr std::pair<std::string_view, Handler> HANDLERS[] = {
      {"event_relic_for_hp", event_relic_for_hp},
      {"event_heal", event_heal},
      {"event_gold", event_gold},
      {"event_extra_cache", event_extra_cache},
      {"event_max_hp", event_max_hp},
      {"event_rare_card", event_rare_card},
  };
  for (const auto& [key, handler] : HANDLERS) {
    if (key == name) {
      handler(g);
      // True means the name was found; the handlers themselves report no result.
      return true;
    }
  }
  return false;
}

}  // namespace qv
