#pragma once
// The hand-over of achievements from the achievement service to the platform service: each new
// unlock is queued, every unlocked name is synced again once the platform's stats are ready.

#include <string>
#include <string_view>
#include <vector>

#include "platform/signal.h"

namespace qv {

class AchievementHandover {
 public:
  virtual ~AchievementHandover() = default;
  // False for an empty name; else the name waits for upload (once) and is sent when possible.
  virtual bool queue_achievement(std::string_view api_name) = 0;
  // Every non-empty name not waiting yet is added, then sent when possible.
  virtual void sync_achievements(const std::vector<std::string>& api_names) = 0;
  // Whether the platform has delivered the user's stats, so achievements can be set.
  virtual bool stats_ready() const = 0;

  // Emitted whenever the stats readiness changes.
  Signal<bool> stats_ready_changed;
};

}  // namespace qv
