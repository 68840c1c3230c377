#include "front_end/run_start.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "combat/buffs.h"
#include "combat/difficulty.h"
#include "content/game_data.h"
#include "core/log.h"
#include "core/value.h"
#include "front_end/run_intro.h"
#include "game/coop_combat_state.h"
#include "game/game.h"
#include "game/services.h"
#include "game/tower_map.h"
#include "profile/achievement_glue.h"
#include "profile/unlocks.h"

namespace qv {

namespace {

// A fresh run state, carrying over what the callers set before the call (difficulty, mode) and
// what the next pages set on entry (the ending's outcome, the event, the shop and the reward).
void reset_run_state(Game& g) {
  RunState fresh;
  RunState& old = g.run;
  fresh.selected_difficulty = old.selected_difficulty;
  fresh.game_mode = std::move(old.game_mode);
  fresh.ending_victory = old.ending_victory;
  fresh.event_index = old.event_index;
  fresh.shop_cards = std::move(old.shop_cards);
  fresh.shop_prices = std::move(old.shop_prices);
  fresh.shop_sold = std::move(old.shop_sold);
  fresh.shop_remove_used = old.shop_remove_used;
  fresh.reward_cards = std::move(old.reward_cards);
  fresh.earned_relic = std::move(old.earned_relic);
  fresh.last_reward_gold = old.last_reward_gold;
  g.run = std::move(fresh);
}

// Every co-op combat and card-lock field back to idle; single-player runs too, so nothing of an
// earlier co-op run survives. The sync generation only moves on.
void reset_coop_combat_state(Game& g) {
  MultiplayerState& m = g.multiplayer;
  ++m.multiplayer_combat_sync_generation;
  m.multiplayer_combat_id = 0;
  m.multiplayer_combat_syncing = false;
  m.multiplayer_combat_authoritative_started = false;
  m.multiplayer_sync_status.clear();
  m.multiplayer_watchdog_elapsed = 0;
  m.multiplayer_resolving_enemy_round = false;
  reset_coop_combat_fields(g);
}

}  // namespace

void start_run_with_character(Game& g, std::string_view character_id, std::string_view buff_id) {
  // 1. Refuse before anything changes.
  if (!GameData::CHARACTERS().contains(character_id) || !is_character_unlocked(g, character_id)) {
    log_warning("Run start refused for character '{}'", character_id);
    return;
  }
  const std::string character(character_id);
  reset_run_state(g);
  RunState& r = g.run;

  // 2. Selection; a buff that is not the character's starts the run without one.
  g.screens.character_preview_id = character;
  r.selected_character = character;
  const std::vector<std::string> buffs = GameData::character_buff_ids(character);
  r.selected_buff_id =
      std::find(buffs.begin(), buffs.end(), buff_id) != buffs.end() ? std::string(buff_id) : std::string();
  r.selected_archetype_id = GameData::archetype_for_talent(character, r.selected_buff_id);

  // 3. The starting-buff offer is closed.
  r.pending_buff_character.clear();
  r.pending_buff_difficulty = r.selected_difficulty;
  r.pending_buff_candidates.clear();
  r.pending_buff_refreshes_remaining = STARTING_BUFF_REFRESH_LIMIT;
  r.buff_run_flags = Value::object();

  // 4. From here on the talents are read from the run's own copy.
  r.run_active = true;
  r.run_talent_snapshot =
      g.profile.meta_talent_ranks.is_object() ? g.profile.meta_talent_ranks : Value::object();

  // 5. Hit points.
  const Value buff = GameData::character_talent(character, r.selected_buff_id);
  const int64_t max_hp =
      difficulty_starting_max_hp(g) + meta_talent_value(g, "ink_veins") + get_int(buff, "max_hp_bonus", 0);
  r.player_max_hp = std::max<int64_t>(1, max_hp);
  r.player_hp = character == "priest"
                    ? static_cast<int64_t>(std::ceil(static_cast<double>(r.player_max_hp) * 0.6))
                    : r.player_max_hp;

  // 6. Priest faith.
  g.combat._priest_faith = 0;
  g.combat.priest_faith_entry_hp = 0;
  g.combat.priest_faith_active = false;

  // 7. Gold; the opening gift is a single-player talent.
  r.gold = 80;
  if (!is_multiplayer(g)) r.gold += meta_talent_value(g, "opening_gift");
  if (active_buff_is(g, "merchant_opening_bonus")) r.gold += 40;

  // 8. Merchant counters.
  g.combat.merchant_money = 0;
  g.combat.merchant_credit_rating = 0;
  g.combat.merchant_turn_volume = 0;
  g.combat.merchant_trade_chain = 0;
  g.combat.merchant_last_cashflow_direction = 0;

  // 9. Starter deck.
  r.deck = GameData::starter_deck(character, r.selected_archetype_id);

  // 10. Discoveries.
  g.services->discover_character_cards(GameData::starter_signature_cards(character, r.selected_archetype_id));
  if (!r.selected_buff_id.empty()) g.services->discover_character_buff(character, r.selected_buff_id);

  // 11 and 13 are the fresh state's values. 12. The talents' allowances.
  r.talent_event_rerolls_remaining = meta_talent_value(g, "blank_space");
  r.talent_reward_rerolls_remaining = meta_talent_value(g, "proofread");

  // 14. Ninja escapes.
  r.ninja_escape_uses_remaining = active_buff_is(g, "ninja_double_smoke_escape") ? 2
                                  : character == "ninja"                         ? 1
                                                                                 : 0;
  r.ninja_escape_available = r.ninja_escape_uses_remaining > 0;
  r.last_reward_escaped = false;

  // 15.
  g.multiplayer.multiplayer_applying_node = false;

  // 16. The node vote forgets an earlier run; run start never creates it.
  if (Node* vote = g.nodes.map_vote_controller.get(); vote && !vote->is_queued_for_deletion()) {
    // The plain stand-in controller has no round, votes or sequence to forget yet.
  }

  // 17.
  reset_coop_combat_state(g);

  // 18. Buff bookkeeping of the combat.
  g.combat.buff_combat_flags = Value::object();
  g.combat.buff_turn_flags = Value::object();
  r.buff_current_turn_damage_taken = 0;
  r.buff_last_turn_damage_taken = 0;

  // 19. The map, after every reset; co-op members share theirs through the seed.
  r.tower_map = generate_tower_map(g, is_multiplayer(g) ? g.multiplayer.multiplayer_map_seed : 0);

  // 20.
  g.services->record_run_start(character, r.selected_difficulty);
  achievement_record_run_state(g);

  log_info("Run started: character {}, buff '{}', route '{}', difficulty {}", character, r.selected_buff_id,
           r.selected_archetype_id, r.selected_difficulty);

  // 21.
  play_run_intro(g);
}

}  // namespace qv
