#pragma once
// The profile fields of the root object (collection, unlocks, difficulty progress, ink drops and
// permanent talents). The profile's loaders fill them; the shell reads the counts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "game/game_state.h"
#include "game/run_constants.h"

namespace qv {

// Every character locked except the witch. The expansion characters stay false here and are
// available all the same (the unlock rules say so).
inline Value CHARACTER_UNLOCK_DEFAULTS() {
  Value out = Value::object();
  for (std::string_view id : CHARACTER_ORDER) out[std::string(id)] = id == "witch";
  return out;
}

// Progress toward the four unlock rules, all at its start.
inline Value CHARACTER_UNLOCK_PROGRESS_DEFAULTS() {
  return Value{{"first_boss_defeated", false},
               {"elite_defeats", 0},
               {"gold_earned", 0},
               {"shop_purchases", 0},
               {"final_boss_defeated", false}};
}

struct ProfileState {
  Value discovered_character_cards = Value::object();  // character id -> list of card ids
  Value discovered_character_buffs = Value::object();  // character id -> list of buff ids
  std::vector<std::string> discovered_relics;
  std::vector<std::string> discovered_enemies;
  std::vector<int64_t> discovered_events;  // event indexes 0..74
  Value character_unlocks = CHARACTER_UNLOCK_DEFAULTS();
  Value character_unlock_overrides = Value::object();
  Value character_unlock_progress = CHARACTER_UNLOCK_PROGRESS_DEFAULTS();
  int64_t highest_unlocked_difficulty = 0;
  int64_t newly_unlocked_difficulty = 0;  // shown by the ending; never written to a file
  int64_t ink_drops = 0;
  Value meta_talent_ranks = Value::object();
};

template <StateOf<ProfileState> S, class F>
void visit_fields(S& s, F&& f) {
  f("discovered_character_cards", s.discovered_character_cards, UNSAVED);
  f("discovered_character_buffs", s.discovered_character_buffs, UNSAVED);
  f("discovered_relics", s.discovered_relics, UNSAVED);
  f("discovered_enemies", s.discovered_enemies, UNSAVED);
  f("discovered_events", s.discovered_events, UNSAVED);
  f("character_unlocks", s.character_unlocks, UNSAVED);
  f("character_unlock_overrides", s.character_unlock_overrides, UNSAVED);
  f("character_unlock_progress", s.character_unlock_progress, UNSAVED);
  f("highest_unlocked_difficulty", s.highest_unlocked_difficulty, UNSAVED);
  f("newly_unlocked_difficulty", s.newly_unlocked_difficulty, UNSAVED);
  f("ink_drops", s.ink_drops, UNSAVED);
  f("meta_talent_ranks", s.meta_talent_ranks, UNSAVED);
}

}  // namespace qv
