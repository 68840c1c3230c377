/*
 * Moves cards between the draw pile, hand and discard pile, and picks the pile for a played card.
 */
#include "combat/piles.h"

#include "content/card_keys.h"
#include "core/rng.h"
#include "game/battle_log.h"
#include "game/game.h"

namespace qv {

int64_t draw_cards(Game& g, int64_t amount) {
  CombatState& c = g.combat;
  int64_t drawn = 0;
  for (int64_t i = 0; i < amount; ++i) {
    if (c.draw_pile.empty()) {
      if (c.discard_pile.empty()) break;
      c.draw_pile = std::move(c.discard_pile);
      // A moved-from container has no guaranteed contents, so it is cleared explicitly.
      c.discard_pile.clear();
      shuffle_rng().shuffle(c.draw_pile);
      if (c.bottomless_inkpot_ready && has_relic(g, "bottomless_inkpot")) {
        c.bottomless_inkpot_ready = false;
        c.player_energy += 1;
        add_battle_log(g, "无底墨瓶在重洗时提供 1 点额外精力。");
      }
    }
    CardEntry card = std::move(c.draw_pile.back());
    c.draw_pile.pop_back();
    // A full hand does not stop the draw: with 9 cards held, drawing 3 keeps one, discards two and
    // returns 1.
    if (c.hand.size() >= HAND_LIMIT) {
      c.discard_pile.push_back(std::move(card));
    } else {
      c.hand.push_back(std::move(card));
      ++drawn;
    }
  }
  return drawn;
}

std::string card_pile_kind(const Value& card) {
  return card_flag(card, "exhaust") || card_flag(card, "temporary") ? "exhaust" : "discard";
}

}  // namespace qv
