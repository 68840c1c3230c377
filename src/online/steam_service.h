#pragma once
// SteamService: the game's one connection to the platform. It starts the platform once, pumps its
// callbacks every frame (not while the game is paused: its node keeps the default pause mode),
// keeps the local user's id and persona name, publishes rich presence and uploads achievements
// through a small queue that survives delays and refusals. It shuts the platform down when it
// leaves the tree.
//
// The app adds it under the tree's root, beside the game's root control, before start_game.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/distribution.h"
#include "online/project_settings.h"
#include "online/steam_api.h"
#include "platform/node.h"
#include "platform/signal.h"
#include "profile/achievement_handover.h"

namespace qv {

class SteamService : public Node, public AchievementHandover {
 public:
  static constexpr std::string_view APP_ID_SETTING = "steam/app_id";
  static constexpr uint64_t RICH_PRESENCE_BACKOFF_MS = 5000;

  // `api` null: the platform offers no API in this build.
  SteamService(const Distribution& distribution, const ProjectSettings& settings,
               std::unique_ptr<SteamApi> api);
  ~SteamService() override;

  // Start-up; true once the platform runs. A failure is final for the process.
  bool initialize();
  // Pushes a rich-presence map; true when every change was accepted.
  bool update_rich_presence(const std::map<std::string, std::string>& values);
  bool queue_achievement(std::string_view api_name) override;
  void sync_achievements(const std::vector<std::string>& api_names) override;
  int flush_pending_achievements();
  void set_stats_ready(bool ready);
  bool stats_ready() const override { return stats_ready_; }

  SteamApi* api() const { return initialized_ ? api_.get() : nullptr; }
  // The platform object itself, started or not (tests reach the backend through it).
  SteamApi* backend() const { return api_.get(); }

  int64_t app_id = 0;
  bool initialized() const { return initialized_; }
  const std::string& initialization_message() const { return initialization_message_; }
  SteamId steam_id = 0;
  std::string persona_name;
  std::vector<std::string> pending_achievements;
  std::vector<std::string> inflight_achievements;
  const std::map<std::string, std::string>& rich_presence_cache() const { return rich_presence_; }

  Signal<bool, std::string> initialization_completed;
  Signal<std::string> achievement_uploaded;
  Signal<std::string> achievement_upload_failed;

  void enter_tree() override;
  void exit_tree() override;
  void process(double delta) override;

 private:
  bool fail(std::string message);
  void on_stats_received(const UserStatsReceived& cb);
  void on_stats_stored(const UserStatsStored& cb);
  void add_pending(const std::string& name);

  bool steam_enabled_;
  ProjectSettings settings_;
  std::unique_ptr<SteamApi> api_;
  bool initialized_ = false;
  bool failed_ = false;
  bool stats_ready_ = false;
  std::string initialization_message_ = "Steam has not been initialized.";
  std::map<std::string, std::string> rich_presence_;
  uint64_t rich_presence_retry_at_ = 0;
};

}  // namespace qv
