#pragma once
// Services above the rules that the rules report to or read from: the achievement tracker, the
// permanent talents and the co-op names. Their own features install real implementations; the
// default records nothing and reads the run's talent snapshot for ranks.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/value.h"

namespace qv {

struct Game;

class Services {
 public:
  virtual ~Services() = default;

  // Achievement tracker.
  virtual void record_healing(int64_t healed, int64_t block);
  virtual void record_hp_lost(int64_t amount);
  virtual void record_resource_state(const Value& resources);

  // Permanent talents, read from the snapshot taken at run start. The default knows no talent
  // table: ranks come from `run_talent_snapshot`, values are 0.
  virtual int64_t meta_talent_value(const Game& g, std::string_view talent_id) const;
  virtual int64_t meta_talent_rank(const Game& g, std::string_view talent_id) const;

  // The display name of a co-op player.
  virtual std::string multiplayer_chat_sender_name(const Game& g, int64_t sender_id) const;
};

// Shorthands the rules use.
int64_t meta_talent_value(const Game& g, std::string_view talent_id);
int64_t meta_talent_rank(const Game& g, std::string_view talent_id);

}  // namespace qv
