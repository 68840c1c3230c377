/*
 * Carries the Steam connection from start-up to shutdown and holds back work until the platform
 * can take it. initialize registers the listeners, starts the API and asks for the user's stats;
 * the answer opens the achievement queue. From there names move from pending to inflight when a
 * store is accepted, and the store's callback either clears them or puts them back. Rich presence
 * goes a separate way, through a cache of accepted values that limits each update to the
 * differences.
 */
#include "online/steam_service.h"

#include <algorithm>
#include <cstdlib>

#include "core/log.h"
#include "platform/clock.h"

namespace qv {

SteamService::SteamService(const Distribution& distribution, const ProjectSettings& settings,
                           std::unique_ptr<SteamApi> api)
    : Node("SteamService"),
      steam_enabled_(distribution.STEAM_ENABLED),
      settings_(settings),
      api_(std::move(api)) {
  // The pump is switched on by a successful start-up only.
  set_process(false);
}

SteamService::~SteamService() = default;

void SteamService::enter_tree() {
  initialize();
}

// A disabled distribution returns false without marking a failure or emitting the completion
// signal. After a success or a failure, a repeated call just returns the known outcome and emits
// nothing.
bool SteamService::initialize() {
  // 1
  if (!steam_enabled_) {
    initialization_message_ = "Steam is disabled for this distribution.";
    set_process(false);
    return false;
  }
  // 2
  if (initialized_) return true;
  if (failed_) return false;
  // 3
  app_id = settings_.steam_app_id;
  if (app_id <= 0) return fail("Steam AppID is not configured.");
  // 4
  if (!api_) return fail("Steam API plug-in is unavailable on this platform or build.");
  // 5
  const std::string id_text = std::to_string(app_id);
  // Set before init, because the Steam library can take the app id from the environment. The last
  // argument replaces a value inherited from the launching process.
  setenv("SteamAppId", id_text.c_str(), 1);
  setenv("SteamGameId", id_text.c_str(), 1);
  // 6
  if (!api_->is_listening(callback_index<UserStatsReceived>())) {
    api_->listen<UserStatsReceived>([this](const UserStatsReceived& cb) { on_stats_received(cb); });
  }
  if (!api_->is_listening(callback_index<UserStatsStored>())) {
    api_->listen<UserStatsStored>([this](const UserStatsStored& cb) { on_stats_stored(cb); });
  }
  if (!api_->is_listening(callback_index<UserAchievementStored>())) {
    api_->listen<UserAchievementStored>(
        [this](const UserAchievementStored& cb) { achievement_uploaded.emit(cb.name); });
  }
  // 7
  const InitResult result = api_->init(app_id);
  if (!result.ok()) return fail(result.message.empty() ? "Steam initialization failed." : result.message);
  // 8
  initialized_ = true;
  // The cache must mirror what the platform holds. Both are emptied together, so the first update
  // sends every key.
  rich_presence_.clear();
  rich_presence_retry_at_ = 0;
  api_->clear_rich_presence();
  initialization_message_ = "Steam initialized for AppID " + id_text + ".";
  steam_id = api_->get_steam_id();
  persona_name = api_->get_persona_name();
  set_process(true);
  // Needs steam_id set above: on_stats_received compares the answer's user with it.
  api_->request_user_stats(steam_id);
  log_info("{}", initialization_message_);
  initialization_completed.emit(true, initialization_message_);
  return true;
}

// Returns false so that initialize can end with the call itself. Setting failed_ is what blocks
// later attempts.
bool SteamService::fail(std::string message) {
  initialized_ = false;
  failed_ = true;
  set_stats_ready(false);
  initialization_message_ = std::move(message);
  log_warning("{}", initialization_message_);
  initialization_completed.emit(false, initialization_message_);
  return false;
}

void SteamService::process(double) {
  if (initialized_ && api_) api_->run_callbacks();
}

// A false result can also mean that nothing was tried: not started, no rich-presence support, or
// still within the back-off after a refusal. Accepted keys enter the cache one by one, so the
// retry 5 s later sends just what was refused.
bool SteamService::update_rich_presence(const std::map<std::string, std::string>& values) {
  // 1
  if (!initialized_ || !api_ || !api_->offers(SteamFeature::rich_presence)) return false;
  if (ticks_msec() < rich_presence_retry_at_) return false;
  bool failed = false;
  // 2
  std::vector<std::string> dropped;
  // The keys are collected first because erasing from rich_presence_ inside this loop would
  // invalidate its iterator.
  for (const auto& [key, value] : rich_presence_) {
    if (!values.count(key)) dropped.push_back(key);
  }
  for (const std::string& key : dropped) {
    if (api_->set_rich_presence(key, "")) {
      rich_presence_.erase(key);
    } else {
      failed = true;
    }
  }
  // 3
  for (const auto& [key, value] : values) {
    if (key == "steam_display") continue;
    // When only the floor goes from 3 to 4, this leaves a single call to the platform.
    auto it = rich_presence_.find(key);
    if (it != rich_presence_.end() && it->second == value) continue;
    if (api_->set_rich_presence(key, value)) {
      rich_presence_[key] = value;
    } else {
      failed = true;
    }
  }
  // 4: the display token only once everything it refers to was accepted
  if (!failed) {
    auto display = values.find("steam_display");
    if (display != values.end()) {
      auto cached = rich_presence_.find("steam_display");
      if (cached == rich_presence_.end() || cached->second != display->second) {
        if (api_->set_rich_presence("steam_display", display->second)) {
          rich_presence_["steam_display"] = display->second;
        } else {
          failed = true;
        }
      }
    }
  }
  // 5
  if (failed) rich_presence_retry_at_ = ticks_msec() + RICH_PRESENCE_BACKOFF_MS;
  return !failed;
}

// Keeps each name once, in the order first asked for.
void SteamService::add_pending(const std::string& name) {
  if (std::find(pending_achievements.begin(), pending_achievements.end(), name) ==
      pending_achievements.end()) {
    pending_achievements.push_back(name);
  }
}

// True means queued, not uploaded. Before the stats arrive the name waits, and on_stats_received
// flushes it.
bool SteamService::queue_achievement(std::string_view api_name) {
  if (api_name.empty()) return false;
  add_pending(std::string(api_name));
  if (stats_ready_) flush_pending_achievements();
  return true;
}

// Queues the whole list before flushing, so the names share one store request.
void SteamService::sync_achievements(const std::vector<std::string>& api_names) {
  for (const std::string& name : api_names) {
    if (!name.empty()) add_pending(name);
  }
  if (stats_ready_) flush_pending_achievements();
}

// Returns how many names set_achievement accepted, which does not tell whether the store that
// follows was accepted.
int SteamService::flush_pending_achievements() {
  // 1
  if (!initialized_ || !stats_ready_ || !api_) return 0;
  // One batch at a time: names added while it is on its way wait for on_stats_stored.
  if (!inflight_achievements.empty()) return 0;
  // 2
  std::vector<std::string> accepted;
  // Walks a copy, so a handler of the failure signal may queue names without upsetting the loop. A
  // refused name stays pending and is tried again at the next flush.
  const std::vector<std::string> pending = pending_achievements;
  for (const std::string& name : pending) {
    if (api_->set_achievement(name)) {
      accepted.push_back(name);
    } else {
      achievement_upload_failed.emit(name);
    }
  }
  // 3
  if (!accepted.empty()) {
    // Names leave the queue once the store request is accepted; otherwise they stay for a later
    // flush.
    if (api_->store_stats()) {
      inflight_achievements = accepted;
      for (const std::string& name : accepted) {
        pending_achievements.erase(
            std::remove(pending_achievements.begin(), pending_achievements.end(), name),
            pending_achievements.end());
      }
    } else {
      log_warning("Steam rejected storing the stats after setting {} achievements.", accepted.size());
    }
  }
  // 4
  return static_cast<int>(accepted.size());
}

void SteamService::set_stats_ready(bool ready) {
  if (stats_ready_ == ready) return;
  stats_ready_ = ready;
  stats_ready_changed.emit(ready);
}

void SteamService::on_stats_received(const UserStatsReceived& cb) {
  // Skips stats of another user. An id of 0 on either side counts as unknown and lets the answer
  // through.
  if (cb.user != 0 && steam_id != 0 && cb.user != steam_id) return;
  if (cb.result == RESULT_OK) {
    set_stats_ready(true);
    flush_pending_achievements();
  } else {
    set_stats_ready(false);
    log_warning("Steam user stats request failed with result {}.", cb.result);
  }
}

void SteamService::on_stats_stored(const UserStatsStored& cb) {
  if (cb.result != RESULT_OK) {
    log_warning("Steam user stats storage failed with result {}.", cb.result);
    // Back into the queue, without duplicates of names queued meanwhile. There is no flush here,
    // so a store that keeps failing does not repeat itself in a loop.
    for (const std::string& name : inflight_achievements) add_pending(name);
    inflight_achievements.clear();
    return;
  }
  inflight_achievements.clear();
  if (stats_ready_ && !pending_achievements.empty()) flush_pending_achievements();
}

// Everything that calls the API comes before shutdown. stats_ready_ is cleared directly, so
// leaving the tree emits no stats_ready_changed.
void SteamService::exit_tree() {
  if (!initialized_ || !api_) return;
  api_->clear_rich_presence();
  if (stats_ready_ && !pending_achievements.empty()) flush_pending_achievements();
  api_->shutdown();
  initialized_ = false;
  stats_ready_ = false;
  set_process(false);
}

}  // namespace qv
