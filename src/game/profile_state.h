#pragma once
// The profile fields of the root object (collection, unlocks, difficulty progress, ink drops and
// permanent talents). The profile's loaders fill them; the shell reads the counts.

#include <cstdint>
#include <string>
#include <vector>

#include "core/value.h"
#include "game/game_state.h"

namespace qv {

struct ProfileState {
  Value discovered_character_cards = Value::object();  // character id -> list of card ids
  Value discovered_character_buffs = Value::object();  // character id -> list of buff ids
  std::vector<std::string> discovered_relics;
  std::vector<std::string> discovered_enemies;
  std::vector<std::string> discovered_events;
  Value character_unlocks = Value::object();
  Value character_unlock_overrides = Value::object();
  Value character_unlock_progress = Value::object();
  int64_t highest_unlocked_difficulty = 0;
  int64_t newly_unlocked_difficulty = 0;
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
