#pragma once
// The node vote: the one path by which the next map node is chosen. In single player a click
// commits at once; in co-op each member votes, sees the others' badges, and the host picks one of
// the voted columns and announces it with a seed every member reseeds `rng` from.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "platform/geometry.h"
#include "platform/node.h"
#include "platform/ref.h"
#include "platform/task.h"

namespace qv {

struct Game;
class Control;
class Label;
class Tween;

inline constexpr std::string_view VOTE_KEY = "map_node_vote";
inline constexpr std::string_view RESULT_KEY = "map_node_result";
inline constexpr double MAP_VOTE_POLL_SECONDS = 0.35;
inline constexpr double MAP_VOTE_COMMIT_SECONDS = 0.58;
// Peer member data longer than this reads as an empty record.
inline constexpr size_t MAP_VOTE_MAX_SNAPSHOT_BYTES = 4096;
inline constexpr size_t MAP_VOTE_MAX_ROUND_BYTES = 256;

// Strict readers of peer payloads: only JSON integers in range count.
int64_t peer_row_or_col(const Value& payload, std::string_view key);  // >= 0, else -1
int64_t peer_sequence(const Value& payload);                          // >= 1, else 0
uint32_t peer_seed(const Value& payload);                             // 0..2^32-1, else 1
bool peer_split(const Value& payload);                                // a bool, else false
std::string peer_round(const Value& payload);                         // <= 256 bytes, else ""

class MapVoteController : public Node {
 public:
  explicit MapVoteController(Game& g);

  Game* game;
  std::string round_id;
  std::map<int64_t, Value> votes;  // member Steam id (0 in single player) -> vote
  std::map<int64_t, Ref<Control>> buttons;
  std::map<int64_t, Ref<Control>> markers;
  std::map<int64_t, Ref<Control>> portraits;
  Ref<Label> status;
  int64_t sequence = 0;
  bool committing = false;
  double elapsed = 0.0;

  void reset();
  std::string round_key() const;
  void sync_round();
  void begin_render();
  bool valid_choice(int64_t row, int64_t col) const;
  void select(int64_t row, int64_t col);
  void receive(int64_t peer, const Value& payload);
  std::vector<int64_t> candidates() const;
  void try_resolve();
  void commit(const Value& payload);
  void poll();
  Value read_snapshot(int64_t peer, std::string_view key) const;
  Control* add_marker(int64_t col);
  void refresh_visuals();

  void process(double delta) override;

 private:
  Task<void> run_commit(Value payload, std::string key);
  struct BadgeMove {
    Vec2 destination;
    std::shared_ptr<Tween> tween;
  };
  std::map<int64_t, BadgeMove> badge_moves_;
};

// The live controller of the game, created on first use; nullptr before the root exists.
MapVoteController* map_vote(Game& g);

}  // namespace qv
