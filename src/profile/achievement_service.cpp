/*
 * Keeps the unlocked names, counters, value sets and one running combat tally, and unlocks
 * achievements as reports reach their thresholds. start_local_tracking comes first: it finds the
 * path and loads the store, and until a load has run, reports change nothing. Unlocks go through
 * unlock_api_name, which records the name, requests a save, queues the name on the hand-over and
 * emits the signal. Changes are saved through mark_dirty, at once without a scheduler, otherwise
 * batched into one later flush. The tally is stored too, so a combat can continue after a reload.
 */
#include "profile/achievement_service.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/config_file.h"
#include "game/game.h"
#include "profile/profile_store.h"
#include "profile/save_paths.h"

namespace qv {

namespace {

constexpr std::string_view SECTION = "achievements";

// Overflow needs two operands of the same sign, so the sign of b alone tells which limit was
// passed.
int64_t saturating_add(int64_t a, int64_t b) {
  int64_t out = 0;
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? INT64_MAX : INT64_MIN;
  return out;
}

// A number of a report: integers as they are, finite reals truncated; anything else `def`.
int64_t number(const Value& rec, std::string_view key, int64_t def = 0) {
  if (!rec.is_object()) return def;
  auto it = rec.find(key);
  if (it == rec.end()) return def;
  if (it->is_number_unsigned())
    return it->get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : it->get<int64_t>();
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_number_float()) {
    const double d = it->get<double>();
    if (!std::isfinite(d)) return def;
    // Casting a double outside the int64_t range is undefined, so large values saturate first;
    // 9.2e18 is just under 2^63. Within the range 2.9 becomes 2 and -2.9 becomes -2.
    if (d >= 9.2e18) return INT64_MAX;
    if (d <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(d);
  }
  return def;
}

// Only a real boolean counts: a stored 1 or "true" reads as false.
bool flag(const Value& rec, std::string_view key) {
  if (!rec.is_object()) return false;
  auto it = rec.find(key);
  return it != rec.end() && it->is_boolean() && it->get<bool>();
}

std::string text(const Value& rec, std::string_view key, std::string_view def = {}) {
  if (rec.is_object()) {
    auto it = rec.find(key);
    if (it != rec.end() && it->is_string()) return it->get<std::string>();
  }
  return std::string(def);
}

// Tells a key that is present with value 0 from one that is absent, which number() with its
// default of 0 cannot.
bool has_key(const Value& rec, std::string_view key) {
  return rec.is_object() && rec.find(key) != rec.end();
}

bool contains(const std::vector<std::string>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// A stored counter: a whole number, at least 0; anything else 0.
int64_t stored_counter(const Value& v) {
  int64_t n = 0;
  if (v.is_number_unsigned()) {
    n = v.get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : v.get<int64_t>();
  } else if (v.is_number_integer()) {
    n = v.get<int64_t>();
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    // A fraction such as 2.5 leaves n at 0. Very large negative values also become 0, as the final
    // max would make them.
    if (std::isfinite(d) && d == std::trunc(d)) n = d >= 9.2e18 ? INT64_MAX : d <= -9.2e18 ? 0 : int64_t(d);
  }
  return std::max<int64_t>(0, n);
}

}  // namespace

// The path source runs in start_local_tracking, not here, so constructing the service does not yet
// prepare a save file.
AchievementService::AchievementService()
    : path_source_([] { return SavePaths::prepare_save_file(ACHIEVEMENTS_SAVE_FILE); }) {}

AchievementService::AchievementService(std::string storage_path)
    : path_source_([storage_path] { return storage_path; }) {}

// The signal connection holds a lambda that captures this, so it must be cut before the object
// goes. Passing false for steam_enabled also keeps set_hand_over from connecting again when the
// service was started. A hand-over still set must be alive at this point.
AchievementService::~AchievementService() {
  set_hand_over(nullptr, false);
}

void AchievementService::set_hand_over(AchievementHandover* hand_over, bool steam_enabled) {
  // Done before the pointer is replaced, since the connection belongs to the old hand-over.
  // Setting the same one twice therefore does not leave two connections. 0 stands for no
  // connection.
  if (hand_over_ && stats_connection_) hand_over_->stats_ready_changed.disconnect(stats_connection_);
  stats_connection_ = 0;
  hand_over_ = hand_over;
  steam_enabled_ = steam_enabled;
  // A hand-over that arrives after the start is treated as the start would have: it hears of the
  // stats and gets the one full sync.
  if (started_) connect_hand_over();
}

void AchievementService::start_local_tracking() {
  // A second call must not reload, which would discard changes not yet saved, nor connect to the
  // signal twice.
  if (started_) return;
  started_ = true;
  storage_path_ = path_source_();
  // Loading comes before connecting because sync_with_steam does nothing until loaded_ is set, and
  // a sync run directly would be lost.
  load_data();
  connect_hand_over();
}

void AchievementService::connect_hand_over() {
  if (!steam_enabled_ || !hand_over_) return;
  stats_connection_ = hand_over_->stats_ready_changed.connect([this](bool ready) {
    if (ready) sync_with_steam();
  });
  // A deferred sync checks its conditions again when it runs, so it does nothing if the hand-over
  // has been removed by then.
  if (scheduler_) {
    scheduler_([this] { sync_with_steam(); });
  } else {
    sync_with_steam();
  }
}

void AchievementService::reset() {
  unlocked_.clear();
  counters_.clear();
  sets_.clear();
  combat_ = AchievementCombatTally{};
}

bool AchievementService::load_data() {
  reset();
  // Set before reading, so a store that is missing or unreadable still leaves a working service
  // with empty data. The false returned below means that nothing was read, not that tracking is
  // off.
  loaded_ = true;
  ConfigFile cfg;
  if (load_store(storage_path_, {SECTION}, cfg) != StoreLoad::ok) return false;
  const Value version = cfg.get_value(SECTION, "version");
  // A later format version does not stop the load: the path is noted and the fields known here are
  // still read.
  if (version.is_number() && version.get<double>() > double(ACHIEVEMENTS_FILE_VERSION)) {
    note_newer_store(storage_path_);
  }
  const Value unlocked = cfg.get_value(SECTION, "unlocked");
  if (unlocked.is_object()) {
    for (auto it = unlocked.begin(); it != unlocked.end(); ++it) {
      // Entries that are false or carry an unknown name are dropped. So unlocked_ holds only true
      // entries with valid names, which lets other methods test for presence alone and turn a name
      // into an index without checking for 0.
      if (it.value().is_boolean() && it.value().get<bool>() && index_for_api_name(it.key()) > 0) {
        unlocked_[it.key()] = true;
      }
    }
  }
  const Value counters = cfg.get_value(SECTION, "counters");
  if (counters.is_object()) {
    for (auto it = counters.begin(); it != counters.end(); ++it)
      counters_[it.key()] = stored_counter(it.value());
  }
  const Value sets = cfg.get_value(SECTION, "sets");
  if (sets.is_object()) {
    for (auto it = sets.begin(); it != sets.end(); ++it) {
      // Taking the reference creates the set, so a key whose value is not an array survives as an
      // empty set.
      std::vector<std::string>& out = sets_[it.key()];
      if (!it.value().is_array()) continue;
      for (const Value& e : it.value()) {
        if (e.is_string() && !contains(out, e.get<std::string>())) out.push_back(e.get<std::string>());
      }
    }
  }
  combat_ = AchievementCombatTally::from_stored(cfg.get_value(SECTION, "combat"));
  return true;
}

bool AchievementService::save_data() {
  // Saving before a load would replace the stored progress with empty tables.
  if (!loaded_) return false;
  dirty_ = false;
  if (storage_path_.empty() || !SavePaths::ensure_parent_directory(storage_path_)) return false;
  Value unlocked = Value::object();
  for (const auto& [name, on] : unlocked_) unlocked[name] = on;
  Value counters = Value::object();
  for (const auto& [name, n] : counters_) counters[name] = n;
  Value sets = Value::object();
  for (const auto& [name, values] : sets_) sets[name] = values;
  Value section = Value::object();
  section["version"] = ACHIEVEMENTS_FILE_VERSION;
  section["unlocked"] = std::move(unlocked);
  section["counters"] = std::move(counters);
  section["sets"] = std::move(sets);
  section["combat"] = combat_.to_value();
  Value doc = Value::object();
  doc[std::string(SECTION)] = std::move(section);
  return write_store(storage_path_, std::move(doc));
}

void AchievementService::flush() {
  if (dirty_) save_data();
}

// With a scheduler, ten changes before the callback runs cause one write. Without one, each call
// writes the whole store at once.
void AchievementService::mark_dirty() {
  if (!loaded_) return;
  dirty_ = true;
  if (!scheduler_) {
    save_data();
    return;
  }
  if (flush_queued_) return;
  flush_queued_ = true;
  scheduler_([this] {
    // Cleared first, so that a change made from here on can queue another flush. flush() writes
    // nothing if a direct save has already cleared dirty_.
    flush_queued_ = false;
    flush();
  });
}

bool AchievementService::unlock_index(int64_t index) {
  return unlock_api_name(api_name_for_index(index));
}

// Returns true only for a new unlock; an unknown name or a repeat gives false. Callers can
// therefore report the same threshold again and again without a second signal or upload.
bool AchievementService::unlock_api_name(std::string_view api_name) {
  if (!loaded_) return false;
  const int64_t index = index_for_api_name(api_name);
  if (index == 0) return false;
  const std::string name(api_name);
  if (unlocked_.count(name)) return false;
  // Recorded before the hand-over and the signal, so a listener that asks is_unlocked sees true,
  // and one that unlocks the same name again gets false instead of recursing.
  unlocked_[name] = true;
  mark_dirty();
  if (steam_enabled_ && hand_over_) hand_over_->queue_achievement(name);
  achievement_unlocked.emit(index, name);
  return true;
}

int64_t AchievementService::increment_counter(std::string_view counter_name, int64_t amount) {
  if (!loaded_) return counter(counter_name);
  int64_t& value = counters_[std::string(counter_name)];
  // A negative amount can lower a counter, but not below 0: 3 plus -5 gives 0.
  value = std::max<int64_t>(0, saturating_add(value, amount));
  // Copied before the unlocks, because their signal may run code that changes the counter again.
  // The 100th win, for example, unlocks 13 and returns 100.
  const int64_t now = value;
  if (counter_name == "battles_won" && now >= 100) unlock_index(13);
  if (counter_name == "elites_won" && now >= 30) unlock_index(14);
  mark_dirty();
  return now;
}

// Returns the size of the set whether or not the value was new, so callers can compare it with a
// goal directly. A repeat changes nothing and causes no save.
int64_t AchievementService::add_set_value(std::string_view set_name, std::string_view value) {
  if (!loaded_) return static_cast<int64_t>(set_values(set_name).size());
  std::vector<std::string>& set = sets_[std::string(set_name)];
  if (!contains(set, value)) {
    set.emplace_back(value);
    mark_dirty();
  }
  return static_cast<int64_t>(set.size());
}

bool AchievementService::is_unlocked(int64_t index) const {
  const std::string name = api_name_for_index(index);
  return !name.empty() && unlocked_.count(name) > 0;
}

std::vector<int64_t> AchievementService::unlocked_indices() const {
  std::vector<int64_t> out;
  for (const auto& [name, on] : unlocked_) out.push_back(index_for_api_name(name));
  // Names do not sort by number, since as text "_10" comes before "_2", so the indices are sorted
  // after conversion.
  std::sort(out.begin(), out.end());
  return out;
}

int64_t AchievementService::counter(std::string_view name) const {
  auto it = counters_.find(std::string(name));
  return it == counters_.end() ? 0 : it->second;
}

std::vector<std::string> AchievementService::set_values(std::string_view name) const {
  auto it = sets_.find(std::string(name));
  return it == sets_.end() ? std::vector<std::string>{} : it->second;
}

// Sends the full list on each call, when connecting and whenever the stats become ready. Repeats
// do no harm, as the hand-over adds only names that are not waiting yet.
void AchievementService::sync_with_steam() {
  if (!steam_enabled_ || !hand_over_ || !loaded_) return;
  std::vector<std::string> names;
  for (const auto& [name, on] : unlocked_) names.push_back(name);
  hand_over_->sync_achievements(names);
}

void AchievementService::record_difficulty_progress(int64_t highest_unlocked) {
  // Goes through the whole table, so lower steps are granted as well: a highest difficulty of 6
  // unlocks 6, 7 and 8.
  for (const DifficultyClearThreshold& row : DIFFICULTY_CLEAR_THRESHOLDS) {
    if (highest_unlocked >= row.unlocked_after) unlock_index(row.index);
  }
}

void AchievementService::record_collections(const std::map<std::string, int64_t>& character_counts,
                                            const std::map<std::string, int64_t>& character_totals,
                                            int64_t relic_count, int64_t relic_total, int64_t enemy_count,
                                            int64_t enemy_total, int64_t event_count, int64_t event_total) {
  // The order of ACHIEVEMENT_BASE_CHARACTER_IDS fixes the numbers: "witch" is 66 and "swordsman"
  // 70. Reordering that array would move the achievements to other characters.
  int64_t index = 66;
  for (std::string_view id : ACHIEVEMENT_BASE_CHARACTER_IDS) {
    auto count = character_counts.find(std::string(id));
    auto total = character_totals.find(std::string(id));
    // The total must be above 0, or an empty collection would pass as complete with 0 of 0.
    if (count != character_counts.end() && total != character_totals.end() && total->second > 0 &&
        count->second >= total->second) {
      unlock_index(index);
    }
    // Advances even when the character is absent or incomplete, so the later ones keep their
    // numbers.
    ++index;
  }
  if (relic_total > 0 && relic_count >= relic_total) unlock_index(71);
  if (enemy_total > 0 && enemy_count >= enemy_total) unlock_index(72);
  if (event_total > 0 && event_count >= event_total) unlock_index(73);
}

void AchievementService::record_run_start(std::string_view, int64_t) {
  unlock_index(1);
}

void AchievementService::record_run_state(int64_t upgraded_cards, int64_t deck_size, int64_t uncommon_cards,
                                          int64_t relic_count, int64_t ink) {
  if (upgraded_cards >= 5) unlock_index(25);
  if (deck_size >= 30) unlock_index(27);
  if (uncommon_cards >= 5) unlock_index(28);
  if (relic_count >= 10) unlock_index(29);
  if (ink >= 500) unlock_index(30);
}

void AchievementService::record_run_finished(bool victory, int64_t difficulty,
                                             std::string_view character_id) {
  // A lost run earns nothing here, neither the difficulty steps nor a completed character.
  if (!victory) return;
  for (const DifficultyClearThreshold& row : DIFFICULTY_CLEAR_THRESHOLDS) {
    if (difficulty >= row.difficulty) unlock_index(row.index);
  }
  const auto& base = ACHIEVEMENT_BASE_CHARACTER_IDS;
  // Other characters still earn the difficulty steps above, but must not enter the set: its size
  // is compared with 5, the number of base characters. The set is stored, so wins add up over
  // several runs.
  if (std::find(base.begin(), base.end(), character_id) == base.end()) return;
  if (add_set_value("completed_characters", character_id) >= 5) unlock_index(12);
}

void AchievementService::record_floor_reached(int64_t floor_number) {
  if (floor_number >= 38) unlock_index(5);
}

// Replaces the tally even if one is active, so the sums of an unfinished combat are lost.
void AchievementService::begin_combat(std::string_view context) {
  if (!loaded_) return;
  combat_ = AchievementCombatTally{};
  combat_.active = true;
  combat_.context = std::string(context);
  mark_dirty();
}

// Lets a report that arrives without begin_combat open a tally itself. An active tally is left
// alone, and its context with it.
void AchievementService::ensure_combat_active(std::string_view context) {
  if (!combat_.active) begin_combat(context);
}

void AchievementService::record_hp_lost(int64_t amount) {
  if (!loaded_) return;
  // Runs before the amount is checked, so even a report of 0 opens a tally. record_combat_victory
  // reads hp_lost == 0 as a win without damage.
  ensure_combat_active();
  if (amount <= 0) return;
  combat_.hp_lost = saturating_add(combat_.hp_lost, amount);
  mark_dirty();
}

void AchievementService::record_healing(int64_t healed, int64_t overheal_block) {
  if (!loaded_) return;
  ensure_combat_active();
  // Negative parts count as 0 and cannot lower the sums. The thresholds apply to the whole combat:
  // healing 30 and then 20 reaches 50 and unlocks 40.
  combat_.healed = saturating_add(combat_.healed, std::max<int64_t>(0, healed));
  combat_.overheal_block = saturating_add(combat_.overheal_block, std::max<int64_t>(0, overheal_block));
  if (combat_.healed >= 50) unlock_index(40);
  if (combat_.overheal_block >= 20) unlock_index(41);
  mark_dirty();
}

void AchievementService::record_familiar(std::string_view familiar_id) {
  if (!loaded_) return;
  ensure_combat_active();
  // Distinct ids are counted, so the same familiar reported four times is still one.
  if (!contains(combat_.familiars, familiar_id)) combat_.familiars.emplace_back(familiar_id);
  if (combat_.familiars.size() >= 4) unlock_index(35);
  mark_dirty();
}

void AchievementService::record_familiar_commands(int64_t amount) {
  if (!loaded_) return;
  ensure_combat_active();
  if (amount <= 0) return;
  combat_.familiar_commands = saturating_add(combat_.familiar_commands, amount);
  if (combat_.familiar_commands >= 10) unlock_index(36);
  mark_dirty();
}

void AchievementService::record_instability(int64_t value) {
  if (!loaded_) return;
  ensure_combat_active();
  if (value < 6) return;
  // Stays set for the rest of the combat even if the value falls again. Achievement 37 waits for
  // the victory, which reads this flag.
  combat_.reached_instability_six = true;
  mark_dirty();
}

// The state is a snapshot: its values are compared as they are, not added to earlier reports, and
// a missing key reads as 0. Achievement 32 therefore needs both effects in the same report.
void AchievementService::record_resource_state(const Value& state) {
  if (!loaded_) return;
  const int64_t block = number(state, "block");
  const int64_t counter_stacks = number(state, "counter");
  if (block >= 50) unlock_index(21);
  if (number(state, "burn") >= 20) unlock_index(31);
  if (number(state, "paralyze") > 0 && number(state, "freeze") > 0) unlock_index(32);
  if (number(state, "stain") >= 8) unlock_index(33);
  if (number(state, "prayer") >= 10) unlock_index(38);
  if (number(state, "regeneration") >= 5) unlock_index(42);
  if (number(state, "penance") >= 12) unlock_index(43);
  if (number(state, "poison") >= 30) unlock_index(47);
  if (number(state, "traps") >= 12) unlock_index(49);
  if (number(state, "profit") >= 10) unlock_index(52);
  if (number(state, "goods") >= 10) unlock_index(54);
  if (number(state, "debt") >= 10) unlock_index(56);
  if (number(state, "sword_intent") >= 12) unlock_index(59);
  if (counter_stacks >= 10) unlock_index(61);
  if (number(state, "sword_marks") >= 20) unlock_index(63);
  if (block >= 50 && counter_stacks >= 5) unlock_index(65);
  const std::string stance = text(state, "stance");
  if (stance == "assault" || stance == "guard" || stance == "vigil") record_stance(stance);
}

void AchievementService::record_stance(std::string_view stance_id) {
  if (!loaded_) return;
  // Only these three ids enter the list, and without repeats, so a size of 3 at victory proves
  // that all of them were used.
  if (stance_id != "assault" && stance_id != "guard" && stance_id != "vigil") return;
  ensure_combat_active();
  if (contains(combat_.stances, stance_id)) return;
  combat_.stances.emplace_back(stance_id);
  mark_dirty();
}

// Most checks look at this one card, while goods spent and debt repaid add up over the combat and
// used_high_penance is kept until the victory. Two cards that spend 3 and 5 goods reach 8 and
// unlock 55.
void AchievementService::record_card_played(const Value& result) {
  if (!loaded_) return;
  ensure_combat_active();
  const int64_t damage = number(result, "damage");
  const int64_t cards_this_turn = number(result, "cards_this_turn");
  // "converted_stain" takes precedence whenever it is present, even at 0; "converted_debuffs" is
  // read only in its absence. The poison count below chooses its key in the same way.
  const int64_t converted = has_key(result, "converted_stain") ? number(result, "converted_stain")
                                                               : number(result, "converted_debuffs");
  const int64_t poison_before =
      has_key(result, "poison_before") ? number(result, "poison_before") : number(result, "poison");
  if (damage >= 50) unlock_index(19);
  if (damage >= 100) unlock_index(20);
  if (cards_this_turn >= 10) unlock_index(22);
  if (converted >= 8) unlock_index(34);
  if (flag(result, "combo_triggered") && cards_this_turn >= 6) unlock_index(45);
  if (number(result, "hits") >= 6) unlock_index(46);
  if (number(result, "prayer") >= 5 && damage >= 30) unlock_index(39);
  if (number(result, "penance") >= 6) combat_.used_high_penance = true;
  if (poison_before >= 5 && flag(result, "poison_triggered")) unlock_index(48);
  if (number(result, "trap_spent") >= 5) unlock_index(50);
  if (number(result, "money_spent") >= 30) unlock_index(53);
  combat_.goods_spent = saturating_add(combat_.goods_spent, number(result, "goods_spent"));
  if (combat_.goods_spent >= 8) unlock_index(55);
  record_debt_repaid(number(result, "debt_repaid"));
  if (number(result, "sword_intent") >= 5 && flag(result, "enemy_defeated")) unlock_index(60);
  // Both branches give an iterator of the same value, so a report that is not an object simply
  // compares equal to end().
  auto resources = result.is_object() ? result.find("resources") : result.end();
  if (resources != result.end() && resources->is_object()) record_resource_state(*resources);
  // The goods sum and the penance flag change without requesting a save themselves, so this call
  // covers them.
  mark_dirty();
}

void AchievementService::record_counter_kill(bool enemy_defeated_by_counter) {
  if (enemy_defeated_by_counter) unlock_index(62);
}

void AchievementService::record_debt_repaid(int64_t amount) {
  if (!loaded_) return;
  ensure_combat_active();
  // Cards that repay nothing pass 0 and stop here, without a save of their own.
  if (amount <= 0) return;
  combat_.debt_repaid = saturating_add(combat_.debt_repaid, amount);
  if (combat_.debt_repaid >= 10) unlock_index(57);
  mark_dirty();
}

void AchievementService::record_combat_victory(const Value& result) {
  if (!loaded_) return;
  // Opens a tally if none is running. A victory with no earlier reports thus has hp_lost 0 and
  // counts as won without damage.
  ensure_combat_active(text(result, "context", "combat"));
  // An escape earns 51 alone: no win is counted and the tally's achievements are not checked, but
  // the tally is still cleared below.
  if (flag(result, "escaped")) {
    unlock_index(51);
  } else {
    // The report's context wins over the tally's. After begin_combat("elite"), a result without a
    // context still counts as an elite win.
    const std::string context = text(result, "context", combat_.context.empty() ? "combat" : combat_.context);
    const bool elite = context == "elite";
    if (context == "combat") unlock_index(2);
    if (elite) unlock_index(3);
    if (context == "boss") unlock_index(4);
    increment_counter("battles_won");
    if (elite) increment_counter("elites_won");
    if (combat_.hp_lost == 0) {
      unlock_index(15);
      if (elite) unlock_index(16);
    }
    if (context == "combat" && flag(result, "first_turn")) unlock_index(17);
    if (number(result, "remaining_hp") == 1) unlock_index(18);
    // The default of 999 keeps a report without a deck size from unlocking this; the usual default
    // of 0 would pass the test.
    if (number(result, "deck_size", 999) <= 8) unlock_index(26);
    if (combat_.reached_instability_six) unlock_index(37);
    if (combat_.used_high_penance) unlock_index(44);
    if (combat_.stances.size() >= 3) unlock_index(64);
    if (number(result, "dividend_ink") >= 10) unlock_index(58);
    if (flag(result, "bounty_completed")) unlock_index(77);
    if (flag(result, "trial_elite_completed")) unlock_index(79);
  }
  // Must follow the checks above, which read the tally. Without it the next combat would inherit
  // these sums, because ensure_combat_active keeps an active tally.
  combat_ = AchievementCombatTally{};
  mark_dirty();
}

void AchievementService::record_card_upgrade() {
  unlock_index(23);
}

void AchievementService::record_relic_obtained() {
  unlock_index(24);
}

// An outcome not listed here is ignored, so callers may pass any event result.
void AchievementService::record_event_outcome(std::string_view outcome) {
  if (outcome == "mirror_relic") unlock_index(74);
  if (outcome == "blank_contract_signed") unlock_index(75);
  if (outcome == "gamble_won") unlock_index(76);
  if (outcome == "caravan_duplicate") unlock_index(78);
  if (outcome == "last_page_duplicate_upgrade") unlock_index(80);
}

// The hooks keep a plain pointer to the service, so it must outlive their use. Only these four
// hooks are set; the collection queries used by achievement_sync_collections have to be provided
// elsewhere.
void install_achievements(Game& g, AchievementService& service) {
  ShellHooks& h = g.hooks;
  AchievementService* s = &service;
  h.start_local_tracking = [s] { s->start_local_tracking(); };
  h.record_difficulty_progress = [s](int64_t highest) { s->record_difficulty_progress(highest); };
  h.record_collections = [s](const std::map<std::string, int64_t>& counts,
                             const std::map<std::string, int64_t>& totals, int64_t relic_count,
                             int64_t relic_total, int64_t enemy_count, int64_t enemy_total,
                             int64_t event_count, int64_t event_total) {
    s->record_collections(counts, totals, relic_count, relic_total, enemy_count, enemy_total, event_count,
                          event_total);
  };
  h.record_run_state = [s](int64_t upgraded, int64_t deck, int64_t uncommon, int64_t relics, int64_t ink) {
    s->record_run_state(upgraded, deck, uncommon, relics, ink);
  };
}

}  // namespace qv
