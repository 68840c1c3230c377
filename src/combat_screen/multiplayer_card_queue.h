#pragma once
// What both card-play queues share: card uids, the queued entries, the submission test, the stack
// of read-only previews in the middle of the page, the input refresh and the reset. The queue is an
// overlay layer (layer 1) under the root, tagged persistent so no teardown frees it. The co-op
// operations (locks, grants, shared rows) come with the co-op combat.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "platform/canvas_layer.h"
#include "platform/geometry.h"
#include "platform/ref.h"

namespace qv {

struct Game;
class Control;
class Label;
class InkCardButton;

inline constexpr Vec2 STACK_POSITION{580, 274};
inline constexpr size_t CARD_QUEUE_LIMIT = 10;
inline constexpr int CARD_QUEUE_TOP_DRAW_ORDER = 80;  // row i at 80 - i
inline constexpr std::string_view CARD_UID_KEY = "_multiplayer_uid";
inline constexpr std::array<std::string_view, 9> CARD_QUEUE_ENTRY_KEYS = {
    "request_id",   "after_request", "owner_id",  "uid",      "hand_index",
    "target_token", "card_entry",    "card_name", "play_cost"};

// A card entry's uid: a whole number of 1 or more, else 0 (absent).
int64_t card_entry_uid(const Value& entry);

class MultiplayerCardQueue : public CanvasLayer {
 public:
  explicit MultiplayerCardQueue(Game& g, std::string name);
  ~MultiplayerCardQueue() override;

  struct Pose {
    Vec2 position;
    float scale = 1;
    float rotation = 0;
  };

  Game* game;
  std::vector<Value> local_entries;  // oldest first
  std::map<std::string, Ref<Control>> queue_nodes;
  int64_t next_uid = 0;  // never reset
  Control* surface = nullptr;
  Label* queue_title = nullptr;
  std::map<int64_t, Pose> entry_poses;

  // The entry's uid, stamping a fresh one when it has none.
  virtual int64_t uid_for(Value& entry);
  // The hand index of the card with this uid (stamping unstamped hand entries); -1 when gone.
  int64_t hand_index(int64_t uid);
  bool queued(int64_t uid) const;
  // Energy left after the queued cards still in the hand, never below 0.
  int64_t available_energy();
  virtual bool input_available() const;
  bool can_submit(int64_t index);
  void render_queue();
  virtual bool is_executing(const Value& row) const;
  virtual void refresh_input();
  virtual void reset();
  void remember_source(int64_t request_id, const Control* source);
  // A read-only preview of {id, upgraded} on the surface; nullptr for an unknown card.
  InkCardButton* make_preview(const Value& entry, int64_t shown_cost = -1);
  static void make_read_only(Node& node);
  // The preview of a queued play, when shown.
  Control* preview_for(const Value& row) const;

 protected:
  void shared_refresh_input();
  void shared_reset();
  static std::string row_key(const Value& row);

 private:
  std::map<std::string, Vec2> destinations_;
};

}  // namespace qv
