/*
 * Feeds arbitrary bytes to the real loaders as a save file and answers with a text naming the
 * first promise found broken. The profile, run and achievement inputs follow one path: write the
 * bytes into a ScratchFolder, load a first object, check its values, save over the same files,
 * load a second object and compare the two. FuzzGame points a Game at the paths in that folder, so
 * the folder must outlive the games built on it. The clamp checkers read the state and change
 * nothing.
 */
#pragma once
// One input of the profile fuzz targets (and of the corpus test): the bytes become a file in a fresh
// folder, a fresh Game loads it, saves again and reloads, and the loaders' promises are checked.
// Returns "" when every check holds, else what broke.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "combat/resources.h"
#include "core/config_file.h"
#include "game/game.h"
#include "game/run_constants.h"
#include "profile/achievement_service.h"
#include "profile/meta_talent_data.h"
#include "profile/privacy_consent.h"
#include "profile/profile_files.h"
#include "profile/profile_services.h"
#include "profile/run_save.h"

namespace qv::fuzz {

// Owns one folder on disk for the life of the object. A folder for each input keeps a save written
// by one run from being loaded by the next.
struct ScratchFolder {
  std::filesystem::path dir;
  ScratchFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv_fuzz_XXXXXX").string();
    // mkdtemp replaces the six X's inside the string, so tmpl holds the real name afterwards. If
    // it fails, the name comes from the process id and create_directories below makes the folder;
    // after a success that call finds it already there.
    if (::mkdtemp(tmpl.data())) {
      dir = tmpl;
    } else {
      dir = std::filesystem::temp_directory_path() / ("qv_fuzz_" + std::to_string(::getpid()));
    }
    std::filesystem::create_directories(dir);
  }
  ~ScratchFolder() {
    // The error_code form reports a file system failure without throwing. An exception leaving a
    // destructor would end the process and look like a finding about the input.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string file(std::string_view name) const { return (dir / std::string(name)).string(); }
  void write(std::string_view name, std::string_view bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before a loader opens the file. Binary mode keeps them exactly as given.
    std::ofstream(file(name), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

struct FuzzGame {
  Game game;
  // Declared after game because it is built from it, and members are initialised in declaration
  // order.
  ProfileServices services{game};
  explicit FuzzGame(const ScratchFolder& f) {
    // The Game keeps a pointer to a member of this same object, so a FuzzGame must stay where it
    // was built; a copy would still point at the services of the first one.
    game.services = &services;
    install_profile(game);
    game.save_paths.run = f.file(RUN_SAVE_FILE);
    game.save_paths.collection = f.file(COLLECTION_SAVE_FILE);
    game.save_paths.progression = f.file(PROGRESSION_SAVE_FILE);
    game.save_paths.meta_progression = f.file(META_PROGRESSION_SAVE_FILE);
  }
};

// Checks what a load left in memory, whatever the file said. It answers at the first value out of
// range, so one text may hide later ones.
inline std::string profile_clamps_broken(const Game& g) {
  const ProfileState& p = g.profile;
  if (p.highest_unlocked_difficulty < 0 || p.highest_unlocked_difficulty > 15)
    return "difficulty out of range";
  if (p.ink_drops < 0) return "negative ink drops";
  for (const MetaTalentDefinition& row : MetaTalentData::TALENTS()) {
    // A talent missing from the ranks reads as 0 and passes. The walk goes over the talent table,
    // so an id that the table does not hold is not looked at here.
    const int64_t rank = get_int(p.meta_talent_ranks, row.id, 0);
    if (rank < 0 || rank > row.max_rank) return "rank out of range";
  }
  for (const char* field : {"elite_defeats", "gold_earned", "shop_purchases"})
    if (get_int(p.character_unlock_progress, field, 0) < 0) return "negative progress";
  for (int64_t e : p.discovered_events)
    if (e < 0 || e > 74) return "event index out of range";
  if (!get_bool(p.character_unlocks, "witch")) return "the witch locked";
  return "";
}

// The bytes as the achievements file: what loads is well formed, writes out and loads back the same.
inline std::string achievements_file_input(std::string_view bytes) {
  ScratchFolder folder;
  folder.write(ACHIEVEMENTS_SAVE_FILE, bytes);
  AchievementService first(folder.file(ACHIEVEMENTS_SAVE_FILE));
  first.start_local_tracking();
  // Unlock indices count from 1, so 0 is as wrong as ACHIEVEMENT_COUNT + 1.
  for (int64_t index : first.unlocked_indices())
    if (index < 1 || index > ACHIEVEMENT_COUNT) return "achievements: an unlock of no index";
  for (const char* name : {"battles_won", "elites_won"})
    if (first.counter(name) < 0) return "achievements: a negative counter";
  const std::vector<std::string> done = first.set_values("completed_characters");
  // Each value is searched for among those after it: with a, b, a the first step already finds the
  // third entry. The list must behave as a set.
  for (size_t i = 0; i < done.size(); ++i)
    if (std::find(done.begin() + static_cast<std::ptrdiff_t>(i) + 1, done.end(), done[i]) != done.end())
      return "achievements: a repeated set value";
  if (!first.combat().active && first.combat().to_value() != AchievementCombatTally{}.to_value())
    return "achievements: an inactive tally that is not the default";
  if (!first.save_data()) return "achievements: a loaded file could not be written";
  // The second service reads the file the first has just written over the fuzz bytes, so a
  // difference below comes from writing or reading back, not from the raw input.
  AchievementService second(folder.file(ACHIEVEMENTS_SAVE_FILE));
  second.start_local_tracking();
  if (second.unlocked_indices() != first.unlocked_indices() ||
      second.counter("battles_won") != first.counter("battles_won") ||
      second.set_values("completed_characters") != done ||
      second.combat().to_value() != first.combat().to_value())
    return "achievements: the file changed on the way round";
  return "";
}

// The bytes as the consent file: reading never moves or changes it, and accepting rewrites it whole.
inline std::string consent_file_input(std::string_view bytes) {
  ScratchFolder folder;
  folder.write(PrivacyConsent::FILE_NAME, bytes);
  const std::string path = folder.file(PrivacyConsent::FILE_NAME);
  // The answer is dropped because arbitrary bytes may or may not count as consent. What matters is
  // that asking leaves the file as it was; a file moved away would read as empty below and differ
  // from any non-empty input.
  PrivacyConsent::has_consent(path);
  std::ifstream in(path, std::ios::binary);
  // The extra brackets around the first iterator keep this line from being parsed as a function
  // declaration.
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (kept != bytes) return "consent: reading changed the file";
  if (!PrivacyConsent::save_consent(path) || !PrivacyConsent::has_consent(path))
    return "consent: an acceptance does not read back";
  return "";
}

// The bytes as each of the three profile files in turn, then as the achievements and consent files.
inline std::string profile_files_input(std::string_view bytes) {
  if (std::string broken = achievements_file_input(bytes); !broken.empty()) return broken;
  if (std::string broken = consent_file_input(bytes); !broken.empty()) return broken;
  for (std::string_view name : {COLLECTION_SAVE_FILE, PROGRESSION_SAVE_FILE, META_PROGRESSION_SAVE_FILE}) {
    ScratchFolder folder;
    folder.write(name, bytes);
    FuzzGame first(folder);
    // These three results are ignored: the bytes sit under one name and the other two files do not
    // exist, so a failed load is a fair outcome. The state must still be within its clamps
    // afterwards.
    load_card_collection(first.game);
    load_difficulty_progression(first.game);
    load_meta_progression(first.game);
    if (std::string broken = profile_clamps_broken(first.game); !broken.empty())
      return std::string(name) + ": " + broken;
    if (!save_card_collection(first.game) || !save_difficulty_progression(first.game) ||
        !save_meta_progression(first.game))
      return std::string(name) + ": a loaded profile could not be written";
    // By now all three files have been written by the save calls, so here, unlike above, each load
    // has to succeed.
    FuzzGame second(folder);
    if (!load_card_collection(second.game) || !load_difficulty_progression(second.game) ||
        !load_meta_progression(second.game))
      return std::string(name) + ": a written profile does not load";
    if (second.game.profile.ink_drops != first.game.profile.ink_drops ||
        second.game.profile.discovered_character_cards != first.game.profile.discovered_character_cards ||
        second.game.profile.character_unlocks != first.game.profile.character_unlocks)
      return std::string(name) + ": the profile changed on the way round";
  }
  return "";
}

// The same kind of check for a restored run: counters within their caps, and the combat fields
// consistent with each other.
inline std::string run_save_clamps_broken(const Game& g) {
  const CombatState& c = g.combat;
  if (g.run.selected_difficulty < 0 || g.run.selected_difficulty > 15) return "difficulty out of range";
  if (c.player_prayer < 0 || c.player_prayer > PRAYER_MAX) return "prayer out of range";
  if (c.priest_penance < 0 || c.priest_penance > PENANCE_MAX) return "penance out of range";
  if (c.swordsman_marks < 0 || c.swordsman_marks > SWORD_MARK_MAX) return "marks out of range";
  if (c.expansion_astrology_phase < 0 || c.expansion_astrology_phase > 2) return "phase out of range";
  if (c.witch_command_multiplier < 1) return "multiplier below 1";
  if (c.merchant_credit_rating < 0 || c.merchant_credit_rating > 9) return "credit out of range";
  // The index is checked only against a party that has members; with an empty party there is no
  // valid index to ask for. For three enemies it must be 0, 1 or 2.
  if (!c.enemy_party.empty() &&
      (c.active_enemy_index < 0 || c.active_enemy_index >= int64_t(c.enemy_party.size())))
    return "active enemy outside the party";
  if (g.run.ninja_escape_uses_remaining == 0 && g.run.ninja_escape_available) return "escape without uses";
  for (const auto* pile : {&g.run.deck, &c.hand, &c.draw_pile, &c.discard_pile, &c.exhaust_pile})
    for (const Value& e : *pile)
      if (!e.is_object() || !e.contains("id") || !e["id"].is_string()) return "a card without an id";
  return "";
}

inline std::string run_save_input(std::string_view bytes) {
  ScratchFolder folder;
  folder.write(RUN_SAVE_FILE, bytes);
  FuzzGame first(folder);
  ConfigFile cfg;
  // Worked out from the file alone, before load_run_game gets to it, so the two answers are
  // reached separately and can be compared.
  const bool has_save =
      cfg.load(first.game.save_paths.run) && run_save_record_restorable(cfg.get_value("run", "data"));
  // Taken before the load, as the record a failed load must leave untouched.
  const Value before = build_run_save_record(first.game);
  const bool loaded = load_run_game(first.game);
  if (has_save != loaded) return "has_save_game and load_run_game disagree";
  if (!loaded) {
    if (!values_identical(before, build_run_save_record(first.game))) return "a failed load changed the game";
    return "";
  }
  if (std::string broken = run_save_clamps_broken(first.game); !broken.empty()) return broken;
  if (!save_run_game(first.game)) return "a restored run could not be saved";
  FuzzGame second(folder);
  if (!load_run_game(second.game)) return "a saved run does not load";
  const Value a = build_run_save_record(first.game);
  const Value b = build_run_save_record(second.game);
  // Compared key by key so that the answer can name the field that changed.
  for (auto it = a.begin(); it != a.end(); ++it)
    if (!values_identical(it.value(), b[it.key()])) return "the run changed on the way round: " + it.key();
  return "";
}

}  // namespace qv::fuzz
