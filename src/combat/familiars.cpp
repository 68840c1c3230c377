#include "combat/familiars.h"

#include "game/game.h"

namespace qv {

// Inert cases until the familiar rules land: no familiar acts, no instability, no codex.

std::string witch_familiar_name(std::string_view) {
  return "使魔";
}

std::string witch_familiar_description(std::string_view) {
  return {};
}

void summon_witch_familiar(Game&, std::string_view) {}

Task<int64_t> activate_witch_familiar_once(Game&, std::string) {
  co_return 0;
}

Task<int64_t> command_witch_familiar(Game&, int64_t) {
  co_return 0;
}

Task<int64_t> trigger_witch_familiar_auto(Game&, std::string) {
  co_return 0;
}

Task<int64_t> activate_witch_familiar_choir(Game&, int64_t) {
  co_return 0;
}

int64_t tutor_familiar_command_cards(Game&, int64_t) {
  return 0;
}

bool refresh_current_familiar_auto(Game&) {
  return false;
}

std::string dismiss_current_witch_familiar(Game&) {
  return {};
}

int64_t stabilize_witch_instability(Game&, int64_t) {
  return 0;
}

Task<int64_t> gain_witch_instability(Game&, int64_t) {
  co_return 0;
}

Task<bool> tick_witch_instability(Game& g) {
  co_return g.run.player_hp <= 0;
}

int64_t grant_witch_codex_cards(Game&) {
  return 0;
}

}  // namespace qv
