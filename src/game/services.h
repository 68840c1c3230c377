#pragma once
// Services above the rules that the rules report to or read from: the achievement tracker, the
// permanent talents and the co-op names. Their own features install real implementations; the
// default records nothing and reads the run's talent snapshot for ranks.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace qv {

struct Game;

class Services {
 public:
  virtual ~Services() = default;

  // Achievement tracker.
  virtual void record_healing(int64_t healed, int64_t block);
  virtual void record_hp_lost(int64_t amount);
  virtual void record_resource_state(const Value& resources);
  // Combat events. The defaults record nothing.
  // Opens the combat's achievement tally for its context ("combat", "elite" or "boss").
  virtual void begin_combat(std::string_view /*context*/) {}
  virtual void discover_enemy(std::string_view /*enemy_id*/) {}
  // One played card: the card-play record (27 keys).
  virtual void record_card_played(const Value& /*record*/) {}
  // After every counter-attack: whether it did HP damage and left the enemy at 0 HP.
  virtual void record_counter_kill(bool /*killed*/) {}
  virtual void record_debt_repaid(int64_t /*amount*/) {}
  virtual void record_familiar(std::string_view /*familiar_id*/) {}
  virtual void record_familiar_commands(int64_t /*amount*/) {}
  virtual void record_instability(int64_t /*value*/) {}
  // The climb: a floor entered, a combat won (the victory record, 8 keys), a relic obtained.
  virtual void record_floor_reached(int64_t /*floor*/) {}
  virtual void record_combat_victory(const Value& /*record*/) {}
  virtual void record_relic_obtained() {}
  // Outside combat: a card upgraded for good; an event's outcome worth an achievement ("gamble_won").
  virtual void record_card_upgrade() {}
  virtual void record_event_outcome(std::string_view /*outcome*/) {}
  // Collection: marks cards discovered (the witch's codex cards).
  virtual void discover_character_cards(const std::vector<std::string>& /*card_ids*/) {}
  // Collection: marks a character's starting buff discovered (the run start).
  virtual void discover_character_buff(std::string_view /*character_id*/, std::string_view /*buff_id*/) {}
  // A restored combat: reopens the achievement tally for its context unless one is open.
  virtual void ensure_combat_active(std::string_view /*context*/) {}
  // A run began; a run ended (won or not), including one given up for a new game.
  virtual void record_run_start(std::string_view /*character_id*/, int64_t /*difficulty*/) {}
  virtual void record_run_finished(bool /*victory*/, int64_t /*difficulty*/,
                                   std::string_view /*character_id*/) {}

  // Permanent talents, read from the snapshot taken at run start. The default knows no talent
  // table: ranks come from `run_talent_snapshot`, values are 0.
  virtual int64_t meta_talent_value(const Game& g, std::string_view talent_id) const;
  virtual int64_t meta_talent_rank(const Game& g, std::string_view talent_id) const;

  // The display name of a co-op player.
  virtual std::string multiplayer_chat_sender_name(const Game& g, int64_t sender_id) const;
};

// Shorthands the rules use.
int64_t meta_talent_value(const Game& g, std::string_view talent_id);
int64_t meta_talent_rank(const Game& g, std::string_view talent_id);

}  // namespace qv
