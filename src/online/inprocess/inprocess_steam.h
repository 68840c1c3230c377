#pragma once
// Several members in one process: an InProcessSteamNetwork holds the users, lobbies, friends
// (everyone), invitations and the network's clock; each member has its own InProcessSteamApi on it.
// Same seed and same calls give the same callback sequence.
//
// The fault plan is seeded and deterministic; every fault it applies is logged with the seed, so a
// failing run can be replayed.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/rng.h"
#include "online/lobby_client.h"
#include "online/lobby_core.h"

namespace qv {

class InProcessSteamApi;

// What may happen to lobby chat entries and P2P packets on their way, and to data replication.
struct FaultPlan {
  double drop = 0.0;       // probability each message is lost
  double duplicate = 0.0;  // ... arrives twice
  double reorder = 0.0;    // ... is held back behind up to `reorder_window` later messages
  int reorder_window = 3;
  double delay = 0.0;  // ... arrives `delay_ms` late
  uint64_t delay_ms = 0;
  // A chosen message instead of chance: called with the event; the answer names the fault.
  enum class Fault { none, drop, duplicate, reorder, delay };
  std::function<Fault(SteamId to, const Value& event)> choose;

  // Data updates reach other members this late; with `coalesce`, a later update of the same key
  // replaces one still on its way (a reader may skip values, never the latest).
  uint64_t replication_delay_ms = 0;
  bool coalesce = false;
};

class InProcessSteamNetwork {
 public:
  explicit InProcessSteamNetwork(uint64_t seed = 1);
  ~InProcessSteamNetwork();
  InProcessSteamNetwork(const InProcessSteamNetwork&) = delete;
  InProcessSteamNetwork& operator=(const InProcessSteamNetwork&) = delete;

  // A member's platform object; the user exists once its init() succeeded.
  std::unique_ptr<InProcessSteamApi> make_member(std::string persona_name);

  FaultPlan faults;

  // Moves the network's clock on and delivers what has become due.
  void advance(double seconds);
  uint64_t now_ms() const { return now_ms_; }

  // Test hooks.
  bool accept_invite(SteamId invitee) { return core_.accept_pending_invite(invitee); }
  bool force_join(SteamId user, SteamId lobby) { return core_.force_join(user, lobby); }
  // The member is gone without a goodbye: others see it disconnected; its object stops working.
  void vanish(SteamId user);
  const LobbyCore& core() const { return core_; }
  uint64_t seed() const { return seed_; }

 private:
  friend class InProcessSteamApi;
  struct Pending {
    uint64_t due_ms = 0;
    uint64_t order = 0;
    SteamId to = 0;
    Value event;
    int hold_behind = 0;  // a reordered message waits for this many later ones
  };

  SteamId attach(InProcessSteamApi* api, std::string_view name, int64_t app_id);
  void detach(SteamId user, bool goodbye);
  OpResult submit(SteamId user, const Value& op);
  void route(SteamId to, const Value& event);
  void enqueue(SteamId to, const Value& event, uint64_t due, int hold_behind);
  void deliver_due();
  void deliver(SteamId to, const Value& event);

  uint64_t seed_;
  Rng rng_;
  LobbyCore core_;
  std::map<SteamId, InProcessSteamApi*> members_;
  std::deque<Pending> pending_;
  uint64_t order_ = 0;
  uint64_t now_us_ = 0;
  uint64_t now_ms_ = 0;     // now_us_ in whole milliseconds
  SteamId submitting_ = 0;  // the writer of the op being handled (its own data echo is immediate)
};

// Refusals and results a test injects into one member's platform.
struct MemberFaults {
  bool refuse_rich_presence = false;
  std::set<std::string> refuse_achievements;
  bool refuse_store_stats = false;
  int stats_received_result = RESULT_OK;
  int stats_stored_result = RESULT_OK;
  bool fail_create_lobby = false;
  int enter_response = 0;  // non-zero: every join answers this
  bool search_never_answers = false;
  int init_code = INIT_OK;
  std::string init_message;
  // The creator's entry reaches it before the creation's answer (another platform's order).
  bool entry_before_creation = false;
};

class InProcessSteamApi final : public LobbyClient {
 public:
  InProcessSteamApi(InProcessSteamNetwork& network, std::string persona_name);
  ~InProcessSteamApi() override;

  MemberFaults faults;
  // Withholds a call or callback, so the service's fallbacks run.
  void withhold(SteamFeature feature) { withheld_.insert(feature); }
  void set_overlay_enabled(bool enabled) { overlay_enabled_ = enabled; }
  void set_launch_command_line(std::string text) { launch_command_line_ = std::move(text); }
  // A callback as if the platform raised it (kicks and the like, which no member can cause here).
  void raise(SteamCallback cb) { post(std::move(cb)); }

  // How often the member has called the platform.
  int rich_presence_calls() const { return presence_calls_; }
  int store_calls() const { return store_calls_; }
  int overlay_invites() const { return overlay_invites_; }
  bool initialized() const { return user_ != 0; }

  bool offers(SteamFeature feature) const override;
  InitResult init(int64_t app_id) override;
  void shutdown() override;

  bool set_achievement(std::string_view name) override;
  bool store_stats() override;
  bool set_rich_presence(std::string_view key, std::string_view value) override;
  bool create_lobby(LobbyType type, int max_members) override;
  bool join_lobby(SteamId lobby) override;
  bool is_overlay_enabled() const override { return overlay_enabled_; }
  void activate_game_overlay_invite_dialog(SteamId) override { ++overlay_invites_; }
  std::string get_launch_command_line() const override { return launch_command_line_; }

 protected:
  OpResult transmit(const Value& op) override;
  bool connected() const override { return user_ != 0 && network_ != nullptr; }
  bool drop_search_results() const override { return faults.search_never_answers; }
  int stats_received_result() const override { return faults.stats_received_result; }
  int stats_stored_result() const override { return faults.stats_stored_result; }

 private:
  friend class InProcessSteamNetwork;
  void receive(const Value& event);
  void cut_off() {
    user_ = 0;
    forget_all();
  }

  InProcessSteamNetwork* network_;
  std::string persona_;
  SteamId user_ = 0;
  std::set<SteamFeature> withheld_;
  bool overlay_enabled_ = false;
  std::string launch_command_line_;
  int presence_calls_ = 0;
  int store_calls_ = 0;
  int overlay_invites_ = 0;
  Value held_creation_;  // with entry_before_creation: the answer waiting for the entry
};

}  // namespace qv
