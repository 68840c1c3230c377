/*
 * Tracks what the player has achieved towards each locked character and turns it into unlock
 * flags, and also raises the difficulty limit. The record functions update the progress map and
 * then call check_character_unlocks, which applies overrides, tests the rules and saves. Each of
 * them first calls ensure_character_unlock_state, because the three maps in the profile may be
 * missing or incomplete. Screens can ask is_character_unlocked for the answer and the two text
 * functions for the wording.
 */
#include "profile/unlocks.h"

#include <algorithm>

#include "content/game_data.h"
#include "core/localization.h"
#include "core/text_format.h"
#include "expansion/new_character_data.h"
#include "game/game.h"
#include "game/run_constants.h"
#include "profile/profile_files.h"
#include "profile/profile_readers.h"

namespace qv {

namespace {

// Both floor numbers, like the thresholds in rule_holds, are repeated in the requirement and
// progress texts below, so a change here has to be made there too.
constexpr int64_t FIRST_BOSS_FLOOR = 19;
constexpr int64_t BASE_TOWER_FLOORS = 57;

int64_t progress_int(const Game& g, std::string_view field) {
  // A missing or unreadable counter counts as 0, and a negative one is raised to 0.
  return std::max<int64_t>(0, read_int(g.profile.character_unlock_progress, field).value_or(0));
}
bool progress_flag(const Game& g, std::string_view field) {
  return read_flag(g.profile.character_unlock_progress, field).value_or(false);
}

bool is_expansion(std::string_view id) {
  const auto& ids = NewCharacterData::CHARACTER_IDS();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Ids without a rule answer false, so a character not named here can never be unlocked through
// progress.
bool rule_holds(const Game& g, std::string_view id) {
  if (id == "priest") return progress_flag(g, "first_boss_defeated");
  if (id == "ninja") return progress_int(g, "elite_defeats") >= 3;
  if (id == "merchant")
    return progress_int(g, "gold_earned") >= 500 && progress_int(g, "shop_purchases") >= 5;
  if (id == "swordsman") return progress_flag(g, "final_boss_defeated");
  return false;
}

std::string localized(const Game& g, std::string_view text) {
  return Localization::text(text, g.settings.language);
}

}  // namespace

void reset_character_unlock_state(Game& g) {
  g.profile.character_unlocks = CHARACTER_UNLOCK_DEFAULTS();
  g.profile.character_unlock_overrides = Value::object();
  g.profile.character_unlock_progress = CHARACTER_UNLOCK_PROGRESS_DEFAULTS();
}

void ensure_character_unlock_state(Game& g) {
  ProfileState& p = g.profile;
  // One unusable or empty map among these two resets all three, overrides included, so flags and
  // progress always start again together.
  if (!p.character_unlocks.is_object() || p.character_unlocks.empty() ||
      !p.character_unlock_progress.is_object() || p.character_unlock_progress.empty()) {
    reset_character_unlock_state(g);
  }
  if (!p.character_unlock_overrides.is_object()) p.character_unlock_overrides = Value::object();
  const Value defaults = CHARACTER_UNLOCK_DEFAULTS();
  // Only missing keys are filled in, so stored values survive when the defaults gain a new
  // character.
  for (auto it = defaults.begin(); it != defaults.end(); ++it) {
    if (!p.character_unlocks.contains(it.key())) p.character_unlocks[it.key()] = it.value();
  }
  // Set on every call, whatever was stored; a readable override still takes precedence in
  // is_character_unlocked.
  p.character_unlocks["witch"] = true;
  const Value progress = CHARACTER_UNLOCK_PROGRESS_DEFAULTS();
  for (auto it = progress.begin(); it != progress.end(); ++it) {
    if (!p.character_unlock_progress.contains(it.key())) p.character_unlock_progress[it.key()] = it.value();
  }
}

// The order decides the answer: an unknown id is locked, an expansion character is open even
// against an override, then an override beats the stored flag. The game is not const because the
// state may be repaired first.
bool is_character_unlocked(Game& g, std::string_view character_id) {
  if (!Data::CHARACTERS().contains(character_id)) return false;
  ensure_character_unlock_state(g);
  if (is_expansion(character_id)) return true;
  if (const auto forced = read_flag(g.profile.character_unlock_overrides, character_id)) return *forced;
  return read_flag(g.profile.character_unlocks, character_id).value_or(false);
}

void check_character_unlocks(Game& g, bool persist) {
  ensure_character_unlock_state(g);
  ProfileState& p = g.profile;
  for (auto it = p.character_unlock_overrides.begin(); it != p.character_unlock_overrides.end(); ++it) {
    // The forced value is copied into the stored flags, so it stays there even if the override is
    // later removed.
    if (const auto forced = read_flag(it.value())) p.character_unlocks[it.key()] = *forced;
  }
  for (std::string_view id : {"priest", "ninja", "merchant", "swordsman"}) {
    const std::string key(id);
    // Without this skip, a character forced to locked would be opened again as soon as its rule
    // held.
    if (p.character_unlock_overrides.contains(key)) continue;
    if (read_flag(p.character_unlocks, id).value_or(false)) continue;
    // Rules only ever set a flag to true, so progress that later drops or is reset does not lock a
    // character again by itself.
    if (rule_holds(g, id)) p.character_unlocks[key] = true;
  }
  if (persist) save_difficulty_progression(g);
}

void record_character_gold_earned(Game& g, int64_t amount) {
  if (amount <= 0) return;
  ensure_character_unlock_state(g);
  g.profile.character_unlock_progress["gold_earned"] = add_capped(progress_int(g, "gold_earned"), amount);
  check_character_unlocks(g, true);
}

void record_character_combat_victory(Game& g, std::string_view context, int64_t floor_number) {
  ensure_character_unlock_state(g);
  bool counted = false;
  if (context == "elite") {
    g.profile.character_unlock_progress["elite_defeats"] = add_capped(progress_int(g, "elite_defeats"), 1);
    counted = true;
  } else if (context == "boss" && floor_number == FIRST_BOSS_FLOOR) {
    // Only the boss of floor 19 counts; a boss on any other floor leaves progress as it was and
    // triggers no save.
    g.profile.character_unlock_progress["first_boss_defeated"] = true;
    counted = true;
  }
  if (counted) check_character_unlocks(g, true);
}

void record_character_shop_purchase(Game& g) {
  ensure_character_unlock_state(g);
  g.profile.character_unlock_progress["shop_purchases"] = add_capped(progress_int(g, "shop_purchases"), 1);
  check_character_unlocks(g, true);
}

void record_character_final_boss_victory(Game& g, int64_t floor_number) {
  // Floor 56 is ignored, while 57 and anything above it count as the final victory.
  if (floor_number < BASE_TOWER_FLOORS) return;
  ensure_character_unlock_state(g);
  g.profile.character_unlock_progress["final_boss_defeated"] = true;
  check_character_unlocks(g, true);
}

int64_t add_gold(Game& g, int64_t amount, bool count_for_character_unlock) {
  const int64_t gained = std::max<int64_t>(0, amount);
  if (gained == 0) return 0;
  g.run.gold = add_capped(g.run.gold, gained);
  // With the flag false the run still receives the gold, but the merchant's total does not move
  // and nothing is saved from here.
  if (count_for_character_unlock) record_character_gold_earned(g, gained);
  return gained;
}

std::string character_unlock_requirement_text(const Game& g, std::string_view character_id) {
  // The Chinese sentence itself is handed to the localization lookup, so rewording it here also
  // changes what is looked up.
  if (character_id == "priest") return localized(g, "击败第19层首领后解锁");
  if (character_id == "ninja") return localized(g, "累计击败 3 名精英后解锁");
  if (character_id == "merchant") return localized(g, "累计获得 500 墨币并购买 5 次商店物品后解锁");
  if (character_id == "swordsman") return localized(g, "击败第57层最终首领后解锁");
  return "";
}

std::string character_unlock_progress_text(Game& g, std::string_view character_id) {
  ensure_character_unlock_state(g);
  if (character_id == "priest")
    return format_text(localized(g, "首领进度 %d / 1"), {progress_flag(g, "first_boss_defeated") ? 1 : 0});
  if (character_id == "ninja")
    return format_text(localized(g, "精英击破 %d / 3"),
                       {std::min<int64_t>(progress_int(g, "elite_defeats"), 3)});
  if (character_id == "merchant")
    return format_text(localized(g, "墨币 %d / 500 · 购买 %d / 5"),
                       {std::min<int64_t>(progress_int(g, "gold_earned"), 500),
                        std::min<int64_t>(progress_int(g, "shop_purchases"), 5)});
  if (character_id == "swordsman")
    return format_text(localized(g, "最终首领进度 %d / 1"),
                       {progress_flag(g, "final_boss_defeated") ? 1 : 0});
  return "";
}

int64_t unlock_next_difficulty(Game& g, bool persist) {
  // Cleared before the test, so a refused call leaves 0 rather than the level announced by an
  // earlier one.
  g.profile.newly_unlocked_difficulty = 0;
  // Only a run at the current limit raises it: with limit 3, difficulty 2 returns 0, while
  // difficulty 3 opens and returns 4 if MAX_DIFFICULTY allows. A refusal also returns before the
  // save.
  if (g.run.selected_difficulty != g.profile.highest_unlocked_difficulty ||
      g.profile.highest_unlocked_difficulty >= MAX_DIFFICULTY)
    return 0;
  g.profile.highest_unlocked_difficulty += 1;
  g.profile.newly_unlocked_difficulty = g.profile.highest_unlocked_difficulty;
  if (persist) save_difficulty_progression(g);
  return g.profile.highest_unlocked_difficulty;
}

}  // namespace qv
