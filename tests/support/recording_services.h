/*
 * Stands in for the game's services by storing what is reported and answering lookups from maps.
 * Each report is appended to a list of its own or raises a counter, while the lookups read only
 * the maps. Reports therefore never change an answer: a test fills the maps beforehand and reads
 * the lists afterwards.
 */
#pragma once
// Services that record every report and answer permanent-talent and name queries from tables a test
// fills in.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/services.h"

namespace qv::test {

// Order is kept within one list but not between lists, so these records cannot tell whether a
// healing report came before a loss of HP. Nothing is filtered, so zero amounts and repeated ids
// add entries too.
class RecordingServices : public Services {
 public:
  std::vector<std::pair<int64_t, int64_t>> healing;  // (healed, block) per record_healing
  std::vector<int64_t> hp_lost;
  std::vector<Value> resource_states;
  std::vector<std::string> combat_contexts;  // per begin_combat
  std::vector<std::string> discovered_enemies;
  std::vector<Value> cards_played;
  std::vector<bool> counter_kills;
  std::vector<int64_t> debts_repaid;
  std::vector<std::string> familiars;
  std::vector<int64_t> familiar_commands;
  std::vector<int64_t> instability;
  std::vector<std::string> discovered_cards;
  std::vector<std::pair<std::string, std::string>> discovered_buffs;  // (character, buff)
  std::vector<std::pair<std::string, int64_t>> run_starts;            // (character, difficulty)
  struct RunFinished {
    bool victory;
    int64_t difficulty;
    std::string character;
  };
  std::vector<RunFinished> runs_finished;
  std::vector<int64_t> floors_reached;
  std::vector<Value> combat_victories;
  // These two reports carry no arguments, so a count is all there is to keep.
  int64_t relics_obtained = 0;
  int64_t card_upgrades = 0;
  std::vector<std::string> event_outcomes;
  // The transparent comparator lets the lookups search with a string view without first building a
  // string.
  std::map<std::string, int64_t, std::less<>> talent_values;
  std::map<std::string, int64_t, std::less<>> talent_ranks;
  std::map<int64_t, std::string> sender_names;

  void record_healing(int64_t healed, int64_t block) override { healing.emplace_back(healed, block); }
  void record_hp_lost(int64_t amount) override { hp_lost.push_back(amount); }
  void record_resource_state(const Value& resources) override { resource_states.push_back(resources); }
  // Emplacing builds the string in place; a string view does not convert to a string implicitly,
  // so push_back would not compile.
  void begin_combat(std::string_view context) override { combat_contexts.emplace_back(context); }
  void discover_enemy(std::string_view id) override { discovered_enemies.emplace_back(id); }
  void record_card_played(const Value& record) override { cards_played.push_back(record); }
  void record_counter_kill(bool killed) override { counter_kills.push_back(killed); }
  void record_debt_repaid(int64_t amount) override { debts_repaid.push_back(amount); }
  void record_familiar(std::string_view id) override { familiars.emplace_back(id); }
  void record_familiar_commands(int64_t amount) override { familiar_commands.push_back(amount); }
  void record_instability(int64_t value) override { instability.push_back(value); }
  void record_floor_reached(int64_t floor) override { floors_reached.push_back(floor); }
  void record_combat_victory(const Value& record) override { combat_victories.push_back(record); }
  void record_relic_obtained() override { ++relics_obtained; }
  void record_card_upgrade() override { ++card_upgrades; }
  void record_event_outcome(std::string_view outcome) override { event_outcomes.emplace_back(outcome); }
  void discover_character_cards(const std::vector<std::string>& ids) override {
    // The ids of successive calls run together: a call with two and another with three leave five
    // entries and no trace of where one ended.
    discovered_cards.insert(discovered_cards.end(), ids.begin(), ids.end());
  }
  void discover_character_buff(std::string_view character, std::string_view buff) override {
    discovered_buffs.emplace_back(character, buff);
  }
  void record_run_start(std::string_view character, int64_t difficulty) override {
    run_starts.emplace_back(character, difficulty);
  }
  void record_run_finished(bool victory, int64_t difficulty, std::string_view character) override {
    // The values fill RunFinished by position, so their order must follow the order of its fields.
    runs_finished.push_back({victory, difficulty, std::string(character)});
  }

  int64_t meta_talent_value(const Game&, std::string_view id) const override {
    auto it = talent_values.find(id);
    // An id missing from the map gives 0 here, without asking the base class as the two lookups
    // below do.
    return it == talent_values.end() ? 0 : it->second;
  }
  int64_t meta_talent_rank(const Game& g, std::string_view id) const override {
    auto it = talent_ranks.find(id);
    // Only a missing id falls through to the base class. A stored rank of 0 is an answer in
    // itself, so a test can force rank 0 by entering it.
    return it == talent_ranks.end() ? Services::meta_talent_rank(g, id) : it->second;
  }
  std::string multiplayer_chat_sender_name(const Game& g, int64_t id) const override {
    auto it = sender_names.find(id);
    // A stored name is returned as it is, even an empty one; ids not listed get the base class's
    // name.
    return it == sender_names.end() ? Services::multiplayer_chat_sender_name(g, id) : it->second;
  }
};

}  // namespace qv::test
