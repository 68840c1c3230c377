/*
 * Plays the platform for several members in one process. A member's request goes through
 * transmit() and submit() to the lobby core, whose events come back through route(); that hands
 * them to the member at once, loses or doubles them, or parks them in pending_ as the fault plan
 * says. Parked events leave when advance() moves the clock past their due time, or when enough
 * later messages have overtaken them. A member takes part only between a successful init() and its
 * shutdown, destruction or vanishing, because route() delivers by the members_ map.
 */
#include "online/inprocess/inprocess_steam.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"

namespace qv {

namespace {

// An event without a text type gives an empty string, which matches no kind in route(), so it is
// delivered at once and without faults.
std::string type_of(const Value& e) {
  auto it = e.find("type");
  return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const char* fault_name(FaultPlan::Fault f) {
  switch (f) {
    case FaultPlan::Fault::drop:
      return "drop";
    case FaultPlan::Fault::duplicate:
      return "duplicate";
    case FaultPlan::Fault::reorder:
      return "reorder";
    case FaultPlan::Fault::delay:
      return "delay";
    default:
      return "none";
  }
}

// A reordered message is let go at the latest after this long.
constexpr uint64_t REORDER_FALLBACK_MS = 1000;

}  // namespace

// --- Network -----------------------------------------------------------------------------------

InProcessSteamNetwork::InProcessSteamNetwork(uint64_t seed)
    : seed_(seed), rng_(seed), core_([this](SteamId to, const Value& e) { route(to, e); }) {}

// Members may outlive the network; with the pointer cleared, their destructor and transmit() no
// longer call into it.
InProcessSteamNetwork::~InProcessSteamNetwork() {
  for (auto& [id, api] : members_) api->network_ = nullptr;
}

std::unique_ptr<InProcessSteamApi> InProcessSteamNetwork::make_member(std::string persona_name) {
  return std::make_unique<InProcessSteamApi>(*this, std::move(persona_name));
}

SteamId InProcessSteamNetwork::attach(InProcessSteamApi* api, std::string_view name, int64_t app_id) {
  // The member is known before the core announces the new user, so it gets the friend list too.
  members_[0] = api;
  const SteamId id = core_.connect_user(name, app_id);
  // Slot 0 must be empty again before anything else is routed, or this member would get friend
  // lists meant for users that are not there.
  members_.erase(0);
  if (id != 0) members_[id] = api;
  return id;
}

void InProcessSteamNetwork::detach(SteamId user, bool goodbye) {
  // The member goes out of the map before the core hears of it, so events the core addresses to
  // the leaver find nobody. What was already parked for it is removed last.
  members_.erase(user);
  core_.disconnect_user(user, goodbye);
  pending_.erase(
      std::remove_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.to == user; }),
      pending_.end());
}

void InProcessSteamNetwork::vanish(SteamId user) {
  auto it = members_.find(user);
  if (it == members_.end()) return;
  log_info("in-process fault (seed {}): member {} vanishes", seed_, user);
  // Copied out first because detach() erases the map entry that the iterator points to.
  InProcessSteamApi* api = it->second;
  detach(user, false);
  api->cut_off();
}

OpResult InProcessSteamNetwork::submit(SteamId user, const Value& op) {
  // The previous writer is put back afterwards, so a request handled inside another one does not
  // change whose data echo is immediate for the outer one.
  const SteamId outer = submitting_;
  submitting_ = user;
  const OpResult r = core_.handle(user, op, now_ms_);
  submitting_ = outer;
  return r;
}

void InProcessSteamNetwork::route(SteamId to, const Value& event) {
  if (!members_.count(to)) {
    // During attach the new user's first events (its own friend list) reach it through slot 0.
    if (auto it = members_.find(0); it != members_.end() && type_of(event) == "friends")
      it->second->receive(event);
    return;
  }
  const std::string type = type_of(event);
  if (type == "chat" || type == "p2p") {
    // A fault named by choose wins and uses no random draws. When it answers none, chance still
    // decides.
    FaultPlan::Fault fault = FaultPlan::Fault::none;
    if (faults.choose) fault = faults.choose(to, event);
    if (fault == FaultPlan::Fault::none) {
      // One draw per kind, always in this order, so a plan replays the same way.
      const double d = rng_.randf(), u = rng_.randf(), r = rng_.randf(), l = rng_.randf();
      // The kinds are asked in turn and the first hit wins, so later ones are rarer than their
      // number says: with drop and duplicate both at 0.5, about half the messages are lost and
      // only a quarter arrive twice.
      if (d < faults.drop) {
        fault = FaultPlan::Fault::drop;
      } else if (u < faults.duplicate) {
        fault = FaultPlan::Fault::duplicate;
      } else if (r < faults.reorder) {
        fault = FaultPlan::Fault::reorder;
      } else if (l < faults.delay) {
        fault = FaultPlan::Fault::delay;
      }
    }
    if (fault != FaultPlan::Fault::none) {
      log_info("in-process fault (seed {}): {} {} to {}", seed_, fault_name(fault), type, to);
    }
    switch (fault) {
      case FaultPlan::Fault::drop:
        return;
      case FaultPlan::Fault::duplicate:
        deliver(to, event);
        deliver(to, event);
        return;
      case FaultPlan::Fault::reorder:
        // At least one later message must pass, since a count of 0 marks an entry that waits for
        // the clock alone. With a window of 3 at clock 5000, the message follows the third later
        // one, or leaves at 6000 if fewer come.
        enqueue(to, event, now_ms_ + REORDER_FALLBACK_MS, std::max(1, faults.reorder_window));
        return;
      case FaultPlan::Fault::delay:
        enqueue(to, event, now_ms_ + faults.delay_ms, 0);
        return;
      case FaultPlan::Fault::none:
        break;
    }
    deliver(to, event);
    return;
  }
  if (type == "data" && event.contains("key") && to != submitting_ && faults.replication_delay_ms > 0) {
    if (faults.coalesce) {
      const Value& lobby = event["lobby"];
      const Value& member = event["member"];
      const Value& key = event["key"];
      // Only an update for the same reader, lobby, member and key is replaced, and the new one
      // gets a full delay of its own. With a delay of 200 ms, updates at 1000 and 1100 leave a
      // single entry, due at 1300.
      pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                    [&](const Pending& p) {
                                      return p.to == to && type_of(p.event) == "data" &&
                                             p.event.contains("key") && p.event["lobby"] == lobby &&
                                             p.event["member"] == member && p.event["key"] == key;
                                    }),
                     pending_.end());
    }
    enqueue(to, event, now_ms_ + faults.replication_delay_ms, 0);
    return;
  }
  deliver(to, event);
}

void InProcessSteamNetwork::enqueue(SteamId to, const Value& event, uint64_t due, int hold_behind) {
  Pending p;
  p.due_ms = due;
  p.order = order_++;
  p.to = to;
  p.event = event;
  p.hold_behind = hold_behind;
  pending_.push_back(std::move(p));
}

void InProcessSteamNetwork::deliver(SteamId to, const Value& event) {
  auto it = members_.find(to);
  if (it == members_.end()) return;
  it->second->receive(event);
  const std::string type = type_of(event);
  if (type != "chat" && type != "p2p") return;
  // Messages held back for reordering move one place nearer.
  std::vector<Value> released;
  for (auto p = pending_.begin(); p != pending_.end();) {
    // The tests before the decrement matter: entries for other members and entries waiting for the
    // clock alone must not be counted down. A count of 2 becomes 1 at the first later message and
    // 0 at the second, which releases the entry.
    if (p->to == to && p->hold_behind > 0 && --p->hold_behind == 0) {
      released.push_back(std::move(p->event));
      p = pending_.erase(p);
    } else {
      ++p;
    }
  }
  // Handed over only after the walk, because receiving may queue or remove entries and would upset
  // the iterator. The member is looked up each time, as an earlier event may have made it leave.
  for (const Value& e : released) {
    if (auto m = members_.find(to); m != members_.end()) m->second->receive(e);
  }
}

void InProcessSteamNetwork::advance(double seconds) {
  // Kept in microseconds, rounded as the fake clock rounds: rounding each step to whole
  // milliseconds ran a 60 fps frame (16.67 ms) as 17 ms, 2 % ahead of the game's clock.
  if (std::isfinite(seconds) && seconds > 0)
    now_us_ += static_cast<uint64_t>(std::min(seconds, 1e9) * 1e6 + 0.5);
  // Cutting the running total, not each step, keeps the error under one millisecond: three steps
  // of 16667 us read as 16, 33 and 50 ms.
  now_ms_ = now_us_ / 1000;
  deliver_due();
}

void InProcessSteamNetwork::deliver_due() {
  // Entries are queued with different delays, so arrival order is not due order; equal due times
  // keep the order in which they were queued.
  std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
    return a.due_ms != b.due_ms ? a.due_ms < b.due_ms : a.order < b.order;
  });
  while (!pending_.empty() && pending_.front().due_ms <= now_ms_) {
    // Taken off the queue before delivery, so the queue is consistent if receiving adds to it.
    // This path bypasses deliver(), so such a message does not count down the ones held for
    // reordering.
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    if (auto it = members_.find(p.to); it != members_.end()) it->second->receive(p.event);
  }
}

// --- Member ------------------------------------------------------------------------------------

InProcessSteamApi::InProcessSteamApi(InProcessSteamNetwork& network, std::string persona_name)
    : network_(&network), persona_(std::move(persona_name)) {}

InProcessSteamApi::~InProcessSteamApi() {
  if (network_ && user_ != 0) network_->detach(user_, true);
}

bool InProcessSteamApi::offers(SteamFeature feature) const {
  if (withheld_.count(feature)) return false;
  if (feature == SteamFeature::invite_overlay) return overlay_enabled_;
  return true;
}

InitResult InProcessSteamApi::init(int64_t app_id) {
  // A second init() of a connected member succeeds without attaching again. The injected failure
  // below comes before attach(), so a refused member never becomes a user of the network.
  if (user_ != 0) return {};
  if (faults.init_code != INIT_OK) return {faults.init_code, faults.init_message};
  if (!network_) return {INIT_NO_STEAM_CLIENT, "Steam is not running."};
  set_app_id(app_id);
  const SteamId id = network_->attach(this, persona_, app_id);
  if (id == 0) return {INIT_FAILED_GENERIC, "The in-process network is full."};
  user_ = id;
  set_identity(id, clamp_persona_name(persona_));
  return {};
}

void InProcessSteamApi::shutdown() {
  if (network_ && user_ != 0) network_->detach(user_, true);
  user_ = 0;
  forget_all();
}

bool InProcessSteamApi::set_achievement(std::string_view name) {
  if (faults.refuse_achievements.count(std::string(name))) return false;
  return LobbyClient::set_achievement(name);
}

bool InProcessSteamApi::store_stats() {
  // Refused calls are counted too, here and for rich presence.
  ++store_calls_;
  return !faults.refuse_store_stats && LobbyClient::store_stats();
}

bool InProcessSteamApi::set_rich_presence(std::string_view key, std::string_view value) {
  ++presence_calls_;
  return !faults.refuse_rich_presence && LobbyClient::set_rich_presence(key, value);
}

bool InProcessSteamApi::create_lobby(LobbyType type, int max_members) {
  if (!connected()) return false;
  if (faults.fail_create_lobby) {
    log_info("in-process fault: lobby creation fails for {}", user_);
    LobbyCreated cb;
    cb.result = RESULT_FAIL;
    post(cb);
    // True means only that the request was taken; the failure arrives through the posted callback,
    // and the core never makes a lobby. join_lobby() reports its injected answer the same way.
    return true;
  }
  return LobbyClient::create_lobby(type, max_members);
}

bool InProcessSteamApi::join_lobby(SteamId lobby) {
  if (!connected() || lobby <= 0) return false;
  if (faults.enter_response != 0) {
    log_info("in-process fault: join of {} answers {}", lobby, faults.enter_response);
    LobbyEnter cb;
    cb.lobby = lobby;
    cb.response = faults.enter_response;
    post(cb);
    return true;
  }
  return LobbyClient::join_lobby(lobby);
}

void InProcessSteamApi::receive(const Value& event) {
  const std::string type = event.is_object() ? event.value("type", std::string()) : std::string();
  if (faults.entry_before_creation && type == "created") {
    held_creation_ = event;
    return;
  }
  apply_event(event);
  // Tests the held answer and not the fault flag, so an answer held earlier is still released if
  // the flag has been turned off since. It is cleared before it is applied, so it cannot be handed
  // over twice.
  if (type == "enter" && !held_creation_.is_null()) {
    const Value created = std::move(held_creation_);
    held_creation_ = Value();
    apply_event(created);
  }
}

OpResult InProcessSteamApi::transmit(const Value& op) {
  // During attach() the id is not yet stored, so anything sent in answer to the first friend list
  // is refused.
  if (!network_ || user_ == 0) return OpResult::refused;
  return network_->submit(user_, op);
}

}  // namespace qv
