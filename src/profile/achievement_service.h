#pragma once
// The achievement service: counts the eighty achievements from the facts the game reports, keeps
// them in "quorvale_achievements.cfg" in the save directory and hands every unlock to Steam.
//
// One per process (made in main before the game); tests own their own. Until tracking starts
// (the consent, in the store build) it holds nothing, and reports change nothing. Changes mark the
// file dirty and queue one write for the end of the frame, so a combat's dozens of reports cost one
// whole-file write per frame; shut-down flushes what is left.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "platform/signal.h"
#include "profile/achievement_conditions.h"
#include "profile/achievement_handover.h"

namespace qv {

struct Game;

class AchievementService {
 public:
  // Runs `fn` once at the end of the current frame.
  using Scheduler = std::function<void(std::function<void()> fn)>;
  // The file's path in the save directory, after the one-time copy from the data folder.
  using PathSource = std::function<std::string()>;

  // The real save directory's file.
  AchievementService();
  // A file of the caller's ("" keeps nothing on disk).
  explicit AchievementService(std::string storage_path);
  ~AchievementService();
  AchievementService(const AchievementService&) = delete;
  AchievementService& operator=(const AchievementService&) = delete;

  // Without a scheduler each change writes at once and the full sync runs at once.
  void set_scheduler(Scheduler scheduler) { scheduler_ = std::move(scheduler); }
  // The Steam side (null: none). Nothing is handed over unless `steam_enabled`. The hand-over must
  // outlive the service or be replaced first. One set after the start gets the start's full sync.
  void set_hand_over(AchievementHandover* hand_over, bool steam_enabled);

  // Once: prepares and loads the file; in Steam builds listens for the stats and queues one full
  // sync for the end of the frame. Later calls return at once.
  void start_local_tracking();
  bool tracking() const { return loaded_; }
  // Reads the file afresh; true when it was read. A file that cannot be read is moved aside.
  bool load_data();
  // Writes the whole file now; false while not loaded or when the write failed.
  bool save_data();
  // Writes now when a change is waiting (the end-of-frame call and shut-down).
  void flush();
  bool dirty() const { return dirty_; }
  const std::string& storage_path() const { return storage_path_; }

  bool unlock_index(int64_t index);
  bool unlock_api_name(std::string_view api_name);
  int64_t increment_counter(std::string_view counter_name, int64_t amount = 1);
  int64_t add_set_value(std::string_view set_name, std::string_view value);

  bool is_unlocked(int64_t index) const;
  std::vector<int64_t> unlocked_indices() const;  // ascending
  int64_t counter(std::string_view name) const;
  std::vector<std::string> set_values(std::string_view name) const;
  const AchievementCombatTally& combat() const { return combat_; }

  void sync_with_steam();

  // The reports.
  void record_difficulty_progress(int64_t highest_unlocked);
  void record_collections(const std::map<std::string, int64_t>& character_counts,
                          const std::map<std::string, int64_t>& character_totals, int64_t relic_count,
                          int64_t relic_total, int64_t enemy_count, int64_t enemy_total, int64_t event_count,
                          int64_t event_total);
  void record_run_start(std::string_view character_id, int64_t difficulty);
  void record_run_state(int64_t upgraded_cards, int64_t deck_size, int64_t uncommon_cards,
                        int64_t relic_count, int64_t ink);
  void record_run_finished(bool victory, int64_t difficulty, std::string_view character_id);
  void record_floor_reached(int64_t floor_number);
  void begin_combat(std::string_view context);
  void ensure_combat_active(std::string_view context = "combat");
  void record_hp_lost(int64_t amount);
  void record_healing(int64_t healed, int64_t overheal_block);
  void record_familiar(std::string_view familiar_id);
  void record_familiar_commands(int64_t amount);
  void record_instability(int64_t value);
  void record_resource_state(const Value& state);
  void record_stance(std::string_view stance_id);
  void record_card_played(const Value& result);
  void record_counter_kill(bool enemy_defeated_by_counter);
  void record_debt_repaid(int64_t amount);
  void record_combat_victory(const Value& result);
  void record_card_upgrade();
  void record_relic_obtained();
  void record_event_outcome(std::string_view outcome);

  // (index, api_name), once per new unlock.
  Signal<int64_t, std::string> achievement_unlocked;

 private:
  void mark_dirty();
  void reset();
  // Listens for the stats and queues the one full sync (Steam builds with a hand-over only).
  void connect_hand_over();

  PathSource path_source_;
  std::string storage_path_;
  Scheduler scheduler_;
  AchievementHandover* hand_over_ = nullptr;
  bool steam_enabled_ = false;
  ConnectionId stats_connection_ = 0;
  bool started_ = false;
  bool loaded_ = false;
  bool dirty_ = false;
  bool flush_queued_ = false;

  std::map<std::string, bool> unlocked_;
  std::map<std::string, int64_t> counters_;
  std::map<std::string, std::vector<std::string>> sets_;
  AchievementCombatTally combat_;
};

// Fills the achievement slots of the shell's hooks with `service`'s operations.
void install_achievements(Game& g, AchievementService& service);

}  // namespace qv
