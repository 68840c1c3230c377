/*
 * Moves the lasting part of g.profile to and from its three files. Each loader first resets its
 * fields, then reads through load_store and copies over only entries this build knows, so the rest
 * of the program needn't check stored ids or ranges again. The savers go the other way: they build
 * a whole document from g.profile and hand it to write_store. Loading permanent talents can also
 * end in a save, when an older schema is converted.
 */
#include "profile/profile_files.h"

#include <algorithm>
#include <unordered_set>

#include "content/game_data.h"
#include "game/game.h"
#include "game/run_constants.h"
#include "profile/collection_enemies.h"
#include "profile/discovery.h"
#include "profile/meta_talent_data.h"
#include "profile/meta_talents.h"
#include "profile/profile_readers.h"
#include "profile/profile_store.h"
#include "profile/unlocks.h"

namespace qv {

namespace {

// The characters whose stored override is read back; an override under another id is dropped at
// load.
constexpr std::string_view BASE_CHARACTERS[] = {"witch", "priest", "ninja", "merchant", "swordsman"};

// Ids of a stored list that `keep` accepts, as texts, first occurrence only.
template <class Keep>
std::vector<std::string> kept_ids(const Value& list, Keep keep) {
  // The result keeps the stored order, and a value that isn't a list gives an empty one. Ids pass
  // through read_id, so a number in the list is compared as its decimal text.
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  std::unordered_set<std::string> seen;
  for (const Value& v : list) {
    // The id enters `seen` only after `keep` accepts it, and the set takes its own copy, so moving
    // the text into `out` afterwards is fine.
    std::optional<std::string> id = read_id(v);
    if (id && keep(*id) && seen.insert(*id).second) out.push_back(std::move(*id));
  }
  return out;
}

Value as_list(const std::vector<std::string>& ids) {
  Value out = Value::array();
  for (const std::string& id : ids) out.push_back(id);
  return out;
}

// A missing or unreadable version counts as 0 and so never as newer.
void note_if_newer(const std::string& path, const Value& version, int64_t written) {
  if (read_int(version).value_or(0) > written) note_newer_store(path);
}

}  // namespace

bool load_card_collection(Game& g, const std::string& path_arg) {
  const std::string path = path_arg.empty() ? g.save_paths.collection : path_arg;
  // The reset comes before the read, so a file that can't be used leaves an empty collection
  // instead of the previous one.
  reset_card_collection(g);
  ConfigFile cfg;
  if (load_store(path, {"collection"}, cfg) != StoreLoad::ok) return false;
  const Value cards = cfg.get_value("collection", "discovered_cards", Value::object());
  // A missing key has already become an empty object through the default, so this catches a stored
  // value of the wrong kind. The whole file is then set aside and nothing from it is taken over.
  if (!cards.is_object()) {
    move_store_aside(path);
    return false;
  }
  note_if_newer(path, cfg.get_value("collection", "version"), COLLECTION_FILE_VERSION);
  ProfileState& p = g.profile;
  // Walks the known characters rather than the file's keys, so a row for an unknown character is
  // ignored. A card is kept only under the character that Data::card_owner names for it.
  for (const auto& [character, row] : Data::CHARACTERS()) {
    const Value* list = find_field(cards, character);
    const std::string& owner = character;
    if (list)
      p.discovered_character_cards[character] =
          as_list(kept_ids(*list, [&](const std::string& id) { return Data::card_owner(id) == owner; }));
  }
  // The same data may sit under two keys. `discovered_talents` wins whenever it is present, even
  // if empty; `discovered_buffs` is read only when the first is absent.
  const Value buffs = cfg.has_section_key("collection", "discovered_talents")
                          ? cfg.get_value("collection", "discovered_talents")
                          : cfg.get_value("collection", "discovered_buffs", Value::object());
  if (buffs.is_object()) {
    for (const auto& [character, row] : Data::CHARACTERS()) {
      const Value* list = find_field(buffs, character);
      if (!list) continue;
      const std::vector<std::string> own = Data::character_buff_ids(character);
      p.discovered_character_buffs[character] = as_list(kept_ids(
          *list, [&](const std::string& id) { return std::find(own.begin(), own.end(), id) != own.end(); }));
    }
  }
  p.discovered_relics = kept_ids(cfg.get_value("collection", "discovered_relics"),
                                 [](const std::string& id) { return Data::RELICS().contains(id); });
  p.discovered_enemies = kept_ids(cfg.get_value("collection", "discovered_enemies"),
                                  [](const std::string& id) { return is_collection_enemy(id); });
  const Value events = cfg.get_value("collection", "discovered_events");
  if (events.is_array()) {
    // Events are stored as positions in EVENT_TITLES, so with a count of 10 the indexes 0 to 9 are
    // kept and 10 is dropped. Reordering the titles would change which events a stored file means.
    const int64_t count = static_cast<int64_t>(Data::EVENT_TITLES().size());
    for (const Value& v : events) {
      const std::optional<int64_t> index = read_int(v);
      if (index && *index >= 0 && *index < count &&
          std::find(p.discovered_events.begin(), p.discovered_events.end(), *index) ==
              p.discovered_events.end())
        p.discovered_events.push_back(*index);
    }
  }
  return true;
}

bool save_card_collection(Game& g, const std::string& path_arg) {
  const std::string path = path_arg.empty() ? g.save_paths.collection : path_arg;
  const ProfileState& p = g.profile;
  Value cards = Value::object();
  Value buffs = Value::object();
  for (const auto& [character, row] : Data::CHARACTERS()) {
    const Value* c = find_field(p.discovered_character_cards, character);
    const Value* b = find_field(p.discovered_character_buffs, character);
    // Every known character gets a row, with an empty list where nothing has been found yet.
    cards[character] = c && c->is_array() ? *c : Value::array();
    buffs[character] = b && b->is_array() ? *b : Value::array();
  }
  Value section = Value::object();
  section["version"] = COLLECTION_FILE_VERSION;
  section["discovered_cards"] = std::move(cards);
  // Written under both keys that the loader accepts. The first assignment has to copy, because the
  // second one moves `buffs` away.
  section["discovered_buffs"] = buffs;
  section["discovered_talents"] = std::move(buffs);
  section["discovered_relics"] = as_list(p.discovered_relics);
  section["discovered_enemies"] = as_list(p.discovered_enemies);
  section["discovered_events"] = p.discovered_events;
  Value doc = Value::object();
  doc["collection"] = std::move(section);
  return write_store(path, std::move(doc));
}

bool load_difficulty_progression(Game& g) {
  ProfileState& p = g.profile;
  // Defaults are set before the file is opened, so each early return leaves a usable state.
  p.highest_unlocked_difficulty = MIN_DIFFICULTY;
  reset_character_unlock_state(g);
  const std::string& path = g.save_paths.progression;
  ConfigFile cfg;
  if (load_store(path, {"difficulty", "characters"}, cfg) != StoreLoad::ok) return false;
  // Both sections carry their own version; one newer section is enough to mark the file.
  if (read_int(cfg.get_value("difficulty", "version")).value_or(0) > PROGRESSION_FILE_VERSION ||
      read_int(cfg.get_value("characters", "version")).value_or(0) > PROGRESSION_FILE_VERSION)
    note_newer_store(path);
  p.highest_unlocked_difficulty =
      std::clamp<int64_t>(read_int(cfg.get_value("difficulty", "highest_unlocked")).value_or(MIN_DIFFICULTY),
                          MIN_DIFFICULTY, MAX_DIFFICULTY);
  const Value unlocked = cfg.get_value("characters", "unlocked");
  if (unlocked.is_object()) {
    // Only ids in CHARACTER_ORDER are looked up, and an entry that doesn't read as a flag leaves
    // the value from the reset in place.
    for (std::string_view id : CHARACTER_ORDER) {
      if (const auto flag = read_flag(unlocked, id)) p.character_unlocks[std::string(id)] = *flag;
    }
  }
  p.character_unlock_overrides = Value::object();
  const Value overrides = cfg.get_value("characters", "overrides");
  if (overrides.is_object()) {
    for (std::string_view id : BASE_CHARACTERS) {
      if (const auto flag = read_flag(overrides, id)) p.character_unlock_overrides[std::string(id)] = *flag;
    }
  }
  const Value progress = cfg.get_value("characters", "progress");
  if (progress.is_object()) {
    Value& out = p.character_unlock_progress;
    // Counters can't start below zero, and a missing or unreadable field becomes 0, or false for
    // the two boss flags below.
    for (std::string_view field : {"elite_defeats", "gold_earned", "shop_purchases"})
      out[std::string(field)] = std::max<int64_t>(0, read_int(progress, field).value_or(0));
    for (std::string_view field : {"first_boss_defeated", "final_boss_defeated"})
      out[std::string(field)] = read_flag(progress, field).value_or(false);
  }
  // Set after the stored flags are applied, so a file that says otherwise can't lock this
  // character. The unlock rules run last because they need the progress and overrides read above.
  p.character_unlocks["witch"] = true;
  check_character_unlocks(g, false);
  return true;
}

bool save_difficulty_progression(Game& g) {
  // Has to run before the document is built, since the character fields are copied into it as they
  // stand.
  ensure_character_unlock_state(g);
  const ProfileState& p = g.profile;
  Value doc = Value::object();
  doc["difficulty"] = Value{{"version", PROGRESSION_FILE_VERSION},
                            {"highest_unlocked", std::clamp<int64_t>(p.highest_unlocked_difficulty,
                                                                     MIN_DIFFICULTY, MAX_DIFFICULTY)}};
  doc["characters"] = Value{{"version", PROGRESSION_FILE_VERSION},
                            {"unlocked", p.character_unlocks},
                            {"overrides", p.character_unlock_overrides},
                            {"progress", p.character_unlock_progress}};
  return write_store(g.save_paths.progression, std::move(doc));
}

bool load_meta_progression(Game& g) {
  ProfileState& p = g.profile;
  p.ink_drops = 0;
  p.meta_talent_ranks = Value::object();
  const std::string& path = g.save_paths.meta_progression;
  ConfigFile cfg;
  if (load_store(path, {"meta", "currency", "talents"}, cfg) != StoreLoad::ok) return false;
  // The balance is read before the ranks are looked at, so it survives a file whose ranks are
  // unusable. It must also be in place before the migration, which adds refunds to it.
  p.ink_drops = std::max<int64_t>(0, read_int(cfg.get_value("currency", "ink_drops")).value_or(0));
  // A file without a readable version counts as schema 1 and is therefore migrated.
  const int64_t schema = read_int(cfg.get_value("meta", "version")).value_or(1);
  if (schema > META_TALENT_SCHEMA_VERSION) note_newer_store(path);
  const Value ranks = cfg.get_value("talents", "ranks", Value::object());
  if (!ranks.is_object()) return true;
  const bool migrate = schema < META_TALENT_SCHEMA_VERSION;
  if (migrate) {
    // Every ink drop once spent on a talent of the earlier tree comes back.
    for (const MetaTalentData::RetiredTalent& retired : MetaTalentData::RETIRED_TALENT_COSTS()) {
      const int64_t rank = std::max<int64_t>(0, read_int(ranks, retired.id).value_or(0));
      // No more ranks are refunded than have a listed cost: ink_press at rank 2 returns 300 + 520
      // = 820, and a stored rank of 5 returns the same. The lower bound of 0 above keeps a
      // negative rank from turning into a huge unsigned number.
      const size_t paid = std::min(static_cast<size_t>(rank), retired.costs.size());
      for (size_t i = 0; i < paid; ++i) p.ink_drops = add_capped(p.ink_drops, retired.costs[i]);
    }
  }
  // Talents still in the tree keep their rank, clamped to the current maximum; retired ids are not
  // copied.
  for (const MetaTalentDefinition& row : MetaTalentData::TALENTS())
    p.meta_talent_ranks[std::string(row.id)] = MetaTalentData::stored_rank(ranks, row.id);
  // Saving at once stores the refunded balance together with the new schema number, so the next
  // load doesn't refund again. If the write fails and the old file remains, its old balance is
  // still there too, and the next load repeats the same sum.
  if (migrate) return save_meta_progression(g);
  return true;
}

bool save_meta_progression(Game& g) {
  Value ranks = Value::object();
  for (const MetaTalentDefinition& row : MetaTalentData::TALENTS()) {
    // `false` asks for the permanent ranks. Ink drops can be saved during a run, and reading the
    // snapshot then would write the ranks from the run's start over later changes.
    const int64_t rank = meta_talent_rank(g, row.id, false);
    // Rank 0 is left out, which loses nothing because a missing entry reads back as 0.
    if (rank > 0) ranks[std::string(row.id)] = rank;
  }
  Value doc = Value::object();
  doc["meta"] = Value{{"version", META_TALENT_SCHEMA_VERSION}};
  doc["currency"] = Value{{"ink_drops", std::max<int64_t>(0, g.profile.ink_drops)}};
  doc["talents"] = Value{{"ranks", std::move(ranks)}};
  return write_store(g.save_paths.meta_progression, std::move(doc));
}

}  // namespace qv
