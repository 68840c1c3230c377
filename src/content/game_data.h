/*
 * Gives static access to one shared catalogue. Its accessors and queries all go through
 * catalogue(), so whichever runs first triggers the build. The table accessors return references
 * into that catalogue, while the queries put it in front of their arguments and forward to free
 * functions in qv.
 */
#pragma once
// GameData, the game's content catalogue: its tables by the names the rest of the game uses, and the
// queries over them. The tables are built once, on first use, from the embedded data files and the
// expansion tables; nothing changes them afterwards. Reached as `Data`.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/catalogue.h"
#include "content/catalogue_queries.h"
#include "core/table.h"
#include "core/value.h"

namespace qv {

struct GameData {
  // There are no instances: the struct only groups static functions, and the catalogue is the one
  // state behind them.
  GameData() = delete;

  // The one live catalogue (built on first call).
  static const Catalogue& catalogue();

  static const Table<Value>& CARDS() { return catalogue().cards; }
  static const Table<Value>& CHARACTERS() { return catalogue().characters; }
  static const Table<Value>& CHARACTER_BUFFS() { return catalogue().character_buffs; }
  // The same table as CHARACTER_BUFFS under a second name, so a row found through one is the very
  // row found through the other.
  static const Table<Value>& CHARACTER_TALENTS() { return catalogue().character_buffs; }
  static const Table<Value>& CHARACTER_STARTER_CARDS() { return catalogue().character_starter_cards; }
  static const Table<Value>& CHARACTER_CARDS() { return catalogue().character_cards; }
  static const Table<Value>& PRIEST_ARCHETYPES() { return catalogue().priest_archetypes; }
  static const Table<Value>& SWORDSMAN_ARCHETYPES() { return catalogue().swordsman_archetypes; }
  static const Table<Value>& MERCHANT_ARCHETYPES() { return catalogue().merchant_archetypes; }
  static const Table<Value>& ENEMIES() { return catalogue().enemies; }
  // The outer index is the chapter. A chapter that was malformed in the pool file is an empty list
  // here, so test for that before drawing from it.
  static const std::vector<EnemyIds>& NORMAL_ENEMY_POOLS() { return catalogue().normal_enemy_pools; }
  // Indexed by chapter, then by group; the innermost list holds the enemy ids of one group.
  static const std::vector<std::vector<EnemyIds>>& NORMAL_ENEMY_GROUPS() {
    return catalogue().normal_enemy_groups;
  }
  static const std::vector<EnemyIds>& ELITE_ENEMY_POOLS() { return catalogue().elite_enemy_pools; }
  static const std::vector<EnemyIds>& BOSS_ENEMY_POOLS() { return catalogue().boss_enemy_pools; }
  static const Table<Value>& RELICS() { return catalogue().relics; }
  static const std::vector<std::string>& EVENT_TITLES() { return catalogue().event_titles; }
  // Titles and texts come from separate files and each list takes its length from its own, so
  // check an index against the list it is used on.
  static const std::vector<std::string>& EVENT_TEXTS() { return catalogue().event_texts; }

  // The qv:: prefix is needed here and in the queries below. Without it the name would find this
  // member first, which hides the free function and does not take a catalogue.
  static Value card_value(const Value& card_entry) { return qv::card_value(catalogue(), card_entry); }
  // Called without arguments, this asks for the witch; starter_deck and card_pool share that
  // default, while the other queries need the character named.
  static std::vector<std::string> starter_signature_cards(std::string_view character_id = "witch",
                                                          std::string_view archetype_id = "") {
    return qv::starter_signature_cards(catalogue(), character_id, archetype_id);
  }
  static std::vector<Value> starter_deck(std::string_view character_id = "witch",
                                         std::string_view archetype_id = "") {
    return qv::starter_deck(catalogue(), character_id, archetype_id);
  }
  static std::vector<std::string> card_pool(std::string_view character_id = "witch",
                                            std::string_view archetype_id = "") {
    return qv::card_pool(catalogue(), character_id, archetype_id);
  }
  static std::vector<std::string> character_cards(std::string_view character_id,
                                                  std::string_view archetype_id = "") {
    return qv::character_cards(catalogue(), character_id, archetype_id);
  }
  static std::vector<std::string> rare_card_pool(std::string_view character_id,
                                                 std::string_view archetype_id = "") {
    return qv::rare_card_pool(catalogue(), character_id, archetype_id);
  }
  static std::string card_owner(std::string_view card_id) { return qv::card_owner(catalogue(), card_id); }
  // The vector holds references to const rows, not rows of its own, so a caller that wants to
  // alter a row must copy it first.
  static std::vector<std::reference_wrapper<const Value>> character_buffs(std::string_view character_id) {
    return qv::character_buffs(catalogue(), character_id);
  }
  // Forwards to the buff query, so it gives the same rows in the same order as character_buffs.
  static std::vector<std::reference_wrapper<const Value>> character_talents(std::string_view character_id) {
    return qv::character_buffs(catalogue(), character_id);
  }
  static std::vector<std::string> character_buff_ids(std::string_view character_id) {
    return qv::character_buff_ids(catalogue(), character_id);
  }
  // Returns a Value rather than a reference, unlike character_buffs.
  static Value character_buff(std::string_view character_id, std::string_view buff_id) {
    return qv::character_buff(catalogue(), character_id, buff_id);
  }
  // Another name for character_buff, with the same arguments passed on.
  static Value character_talent(std::string_view character_id, std::string_view buff_id) {
    return qv::character_buff(catalogue(), character_id, buff_id);
  }
  static std::string archetype_for_talent(std::string_view character_id, std::string_view talent_id) {
    return qv::archetype_for_talent(catalogue(), character_id, talent_id);
  }
};

using Data = GameData;

}  // namespace qv
