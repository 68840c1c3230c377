/*
 * Moves cards out of the player's piles into enemy_sealed_cards and brings them back once their
 * turns run out. Each record holds the card entry itself and the turns left, so a sealed card is
 * in neither pile. seal_player_cards adds the records and tick_enemy_sealed_cards counts them
 * down.
 */
#include "combat/card_seals.h"

#include <algorithm>
#include <string>

#include "combat/enemy_party.h"
#include "content/game_data.h"
#include "core/log.h"
#include "game/battle_log.h"
#include "game/game.h"

namespace qv {

namespace {

// The effective card's name in the current language; an unknown id shows as itself.
std::string card_name(const Game& g, const Value& entry) {
  const std::string id = get_string(entry, "id");
  return localized(g, get_string(Data::card_value(entry), "name", id));
}

}  // namespace

int64_t seal_player_cards(Game& g, int64_t amount, int64_t turns, bool highest_cost) {
  CombatState& c = g.combat;
  int64_t sealed = 0;
  for (int64_t i = 0; i < amount; ++i) {
    // Chosen again on each pass: with 1 card left to draw and an amount of 3, the first comes from
    // the draw pile and the rest from the discard pile.
    auto& source = c.draw_pile.empty() ? c.discard_pile : c.draw_pile;
    if (source.empty()) break;
    size_t index = g.shell.rng.bounded(static_cast<uint32_t>(source.size()));
    if (highest_cost) {
      int64_t best = INT64_MIN;
      for (size_t k = 0; k < source.size(); ++k) {
        const int64_t cost = get_int(Data::card_value(source[k]), "cost");
        if (cost > best) {
          best = cost;
          index = k;
        }
      }
    }
    CardEntry entry = std::move(source[index]);
    source.erase(source.begin() + static_cast<std::ptrdiff_t>(index));
    add_battle_log(g, "%s暂时封存了%s。", {active_enemy_name(g), card_name(g, entry)});
    // A `turns` of 2 is stored as 3: two ticks leave 2 and then 1, and the third returns the card.
    c.enemy_sealed_cards.push_back(
        Value{{"entry", std::move(entry)}, {"turns", std::max<int64_t>(turns, 1) + 1}});
    ++sealed;
  }
  return sealed;
}

void tick_enemy_sealed_cards(Game& g) {
  auto& sealed = g.combat.enemy_sealed_cards;
  // Walks backwards so that an erase does not shift the records still to be visited.
  for (size_t i = sealed.size(); i-- > 0;) {
    Value& record = sealed[i];
    const Value* entry = record.is_object() && record.contains("entry") ? &record["entry"] : nullptr;
    if (!entry || !entry->is_object()) {
      log_warning("Dropping a sealed card without a card record");
      sealed.erase(sealed.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const int64_t turns = get_int(record, "turns", 1) - 1;
    if (turns > 0) {
      record["turns"] = turns;
      continue;
    }
    // `entry` points into the record, so the name and the pile copy are taken before the erase
    // destroys it.
    const std::string name = card_name(g, *entry);
    g.combat.discard_pile.push_back(*entry);
    sealed.erase(sealed.begin() + static_cast<std::ptrdiff_t>(i));
    add_battle_log(g, "被封存的%s回到了弃牌堆。", {name});
  }
}

}  // namespace qv
