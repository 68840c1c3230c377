#pragma once
// The card-play queue: card uids, the queued entries, the submission test, the stack of read-only
// previews in the middle of the page, the input refresh and the reset, which the single-player
// queue shares; and the co-op plays. In co-op every local play waits here for the host's card lock:
// its energy is reserved, its lock request re-sent until settled, a granted card checked again
// before it is played; the stack shows the whole party's queue as the host publishes it, and each
// teammate's hovered card shows above its portrait. The queue is an overlay layer (layer 1) under
// the root, tagged persistent so no teardown frees it.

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

// Right of the third co-op portrait, whose HP bar ends at x 613: the lead card (scaled 0.84 about
// its centre) starts at x 620.
inline constexpr Vec2 STACK_POSITION{610, 274};
inline constexpr size_t CARD_QUEUE_LIMIT = 10;
inline constexpr int CARD_QUEUE_TOP_DRAW_ORDER = 80;  // row i at 80 - i
inline constexpr std::string_view CARD_UID_KEY = "_multiplayer_uid";
inline constexpr std::array<std::string_view, 9> CARD_QUEUE_ENTRY_KEYS = {
    "request_id",   "after_request", "owner_id",  "uid",      "hand_index",
    "target_token", "card_entry",    "card_name", "play_cost"};
// Co-op: lock requests re-sent, the host's snapshot re-sent when unchanged, the hand and hover
// refresh (seconds); the party rows kept; a teammate's hover kept without renewal (ms); the hover
// previews' scale, layer and places (x = 95 + 205 * the member's lobby index).
inline constexpr double REQUEST_RETRY_INTERVAL = 1.4;
inline constexpr double SNAPSHOT_RETRY_INTERVAL = 3.0;
inline constexpr double INPUT_REFRESH_INTERVAL = 0.12;
inline constexpr size_t CARD_QUEUE_SNAPSHOT_LIMIT = 30;
inline constexpr int64_t REMOTE_HOVER_TIMEOUT_MSEC = 2000;
inline constexpr float REMOTE_HOVER_SCALE = 0.7f;
inline constexpr int REMOTE_HOVER_DRAW_ORDER = 30;
inline constexpr Vec2 REMOTE_HOVER_POSITION{95, 120};
inline constexpr float REMOTE_HOVER_STEP = 205;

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

  // --- Co-op ------------------------------------------------------------------------------------
  struct RemoteHover {
    Value entry;          // {id, upgraded, combat_id, cost}
    int64_t updated = 0;  // ms clock
  };
  std::vector<Value> shared_entries;  // the party rows of the host's last snapshot, at most 30
  std::map<int64_t, RemoteHover> remote_hovers;
  std::map<int64_t, Ref<Control>> hover_nodes;
  int64_t revision = 0;            // of the snapshot this host publishes
  int64_t received_revision = -1;  // newest snapshot taken
  std::vector<Value> last_host_queue;
  Value observed_active = Value::object();  // the last card lock grant seen
  double elapsed = 0, snapshot_elapsed = 0, input_elapsed = 0;
  int64_t combat_id = -1;  // the co-op combat followed; -1 none
  Value last_local_hover = Value::object();

  // Queues the hand card for the host's lock and asks for it; false when refused.
  bool enqueue(int64_t index, NodeHandle source);
  // The lock request of a local entry, its hand index and predecessor as they stand now.
  Value request_payload(const Value& entry);
  void select_head_if_idle();
  void select_entry(const Value& entry);
  // Readies a grant for the local player; an empty record drops it (the card left the hand).
  Value prepare_grant(const Value& grant);
  // Plays the granted request once its lock is held, or cancels it when it can no longer be paid.
  void execute(int64_t request_id);
  void cancel(int64_t request_id);
  // A transaction ended (committed, unlocked, timed out): its rows and preview go.
  void retire(int64_t owner_id, int64_t request_id);
  void observe_grant(const Value& grant);
  // The host's "card_queue" message; false when ignored (an old revision).
  bool accept_snapshot(const Value& message);
  // Host, every frame: a changed party queue goes out with a new revision, else it is re-sent.
  void publish_snapshot();
  void receive_hover(int64_t peer, const Value& entry);
  Value current_local_hover();
  void refresh_hover();
  // Follows another co-op combat: the queue starts empty.
  void set_combat_id(int64_t id);
  // The rows of the stack in order: the grant, the party's shared rows, then the local entries.
  virtual std::vector<Value> queue_rows() const;
  // Whether the row is this player's own (single player: every row).
  virtual bool is_local_row(const Value& row) const;
  // The transaction is logged as done or cancelled.
  bool transaction_ended(const Value& row) const;

  void enter_tree() override;
  void process(double delta) override;

 protected:
  void shared_refresh_input();
  void shared_reset();
  static std::string row_key(const Value& row);
  int64_t local_id() const;
  void resend_requests();

 private:
  // The rows of queue_rows(), in place.
  std::vector<const Value*> row_refs() const;
  // A preview of the card, from the spare ones when one shows the same card at the same cost.
  InkCardButton* take_preview(const Value& entry, int64_t shown_cost);
  // A preview whose row went: kept hidden for the next row of the same card, unless it flew.
  void release_preview(Control& preview);

  std::map<std::string, Vec2> destinations_;
  std::multimap<std::string, Ref<Control>> spare_previews_;  // by card id, upgrade and cost
  std::map<int64_t, Value> hover_shown_;                     // the record each hover preview shows
};

}  // namespace qv
