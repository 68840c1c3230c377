// Whole co-op combats of three seeded bots under transport faults: lost, doubled, reordered and
// late packets and live copies, late and coalesced data, one member forging host messages, and the
// host leaving (or vanishing) at a random point of a lock or a round. The faults stop after a
// while and every combat must end, with every member still in the lobby agreeing on it.
//
// QUORVALE_SOAK_SEEDS sets the number of seeds; QUORVALE_SOAK_SEED replays one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "combat/enemy_party.h"
#include "combat_screen/card_queues.h"
#include "combat_screen/multiplayer_card_queue.h"
#include "game/coop_hooks.h"
#include "online/coop_card_transactions.h"
#include "online/coop_combat_digest.h"
#include "online/coop_combat_fixture.h"
#include "online/coop_combat_sync.h"
#include "online/coop_rounds.h"
#include "support/coop_bot.h"

namespace qv::test {
namespace {

constexpr uint64_t kFirstSeed = 900;

std::vector<uint64_t> soak_seeds() {
  if (const char* one = std::getenv("QUORVALE_SOAK_SEED"); one && *one)
    return {static_cast<uint64_t>(std::strtoull(one, nullptr, 10))};
  const char* text = std::getenv("QUORVALE_SOAK_SEEDS");
  const long long n = text ? std::atoll(text) : 0;
  std::vector<uint64_t> seeds;
  for (long long k = 0; k < (n > 0 ? n : 6); ++k) seeds.push_back(kFirstSeed + static_cast<uint64_t>(k));
  return seeds;
}

// Counts the plays each member resolved: the rules end every resolved co-op play through
// finish_multiplayer_card_action while the play is active.
class CountingCardHooks final : public CoopCardHooks {
 public:
  CountingCardHooks() : inner_(&coop_card_hooks()) { set_coop_card_hooks(this); }
  ~CountingCardHooks() override { set_coop_card_hooks(inner_); }
  CountingCardHooks(const CountingCardHooks&) = delete;
  CountingCardHooks& operator=(const CountingCardHooks&) = delete;

  void request_multiplayer_card_play(Game& g, int64_t index, NodeHandle node, const Value& card,
                                     int64_t cost) override {
    inner_->request_multiplayer_card_play(g, index, node, card, cost);
  }
  void finish_multiplayer_card_action(Game& g) override {
    if (g.multiplayer.multiplayer_card_action_active)
      ++resolved[{&g, g.multiplayer.multiplayer_current_action_request}];
    inner_->finish_multiplayer_card_action(g);
  }
  Task<WaitResult> finish_multiplayer_card_feedback(Game& g, NodeHandle node, const Value& card) override {
    return inner_->finish_multiplayer_card_feedback(g, node, card);
  }
  Value capture_shared_enemy_state(const Game& g) override { return inner_->capture_shared_enemy_state(g); }
  void begin_multiplayer_combat_sync(Game& g) override { inner_->begin_multiplayer_combat_sync(g); }
  void clear_multiplayer_card_feedback(Game& g) override { inner_->clear_multiplayer_card_feedback(g); }
  void begin_multiplayer_card_feedback(Game& g, NodeHandle node, const Value& card, int64_t cost) override {
    inner_->begin_multiplayer_card_feedback(g, node, card, cost);
  }
  void accept_multiplayer_card_commit(Game& g, const Value& payload) override {
    inner_->accept_multiplayer_card_commit(g, payload);
  }

  std::map<std::pair<const Game*, int64_t>, int> resolved;

 private:
  CoopCardHooks* inner_;
};

// Where in the combat the host walks away.
enum class Leave { stays, mid_lock_own, mid_lock_guest, players_half, enemy_half, after_round_commit };
const char* leave_name(Leave l) {
  switch (l) {
    case Leave::stays:
      return "stays";
    case Leave::mid_lock_own:
      return "leaves holding its own lock";
    case Leave::mid_lock_guest:
      return "leaves while a guest holds the lock";
    case Leave::players_half:
      return "leaves with turn reports stored";
    case Leave::enemy_half:
      return "leaves in the enemy half";
    case Leave::after_round_commit:
      return "leaves right after a round commit";
  }
  return "";
}

// What one member's bookkeeping has seen of its own plays.
struct PlayBook {
  std::set<int64_t> queued;        // request ids ever in its queue
  std::set<int64_t> ended;         // ... that have left it
  std::vector<int64_t> committed;  // its own plays, in the order its log took them
  std::set<std::string> logged;
};

std::string key_of(SteamId owner, int64_t request) {
  return multiplayer_card_transaction_key(owner, request);
}

bool cancelled_here(const Game& g, const std::string& key) {
  const Value& c = g.multiplayer.multiplayer_cancelled_card_actions;
  return c.is_object() && c.contains(key);
}

bool lock_seen(const Game& g) {
  return g.multiplayer.multiplayer_host_action_owner != 0;
}

// Nothing that could still change the shared enemy is under way on this member: no lock seen (so
// no play of its own executing), no enemy half accepted, its start applied. A member that has
// ended its turn keeps the committed enemy (the end of turn travels only as a delta).
bool at_rest(const Game& g) {
  const MultiplayerState& m = g.multiplayer;
  return g.shell.current_screen == ScreenId::combat && !lock_seen(g) &&
         !m.multiplayer_resolving_enemy_round && m.multiplayer_round_number < 0 &&
         !m.multiplayer_combat_syncing && m.multiplayer_combat_authoritative_started;
}

class Soak {
 public:
  explicit Soak(uint64_t seed) : seed_(seed), h_(seed), rng_(seed * 7919 + 1) {}

  void run() {
    // Decks and rewards draw from the process-wide source: seeded, a seed replays on its own.
    shuffle_rng().seed(seed_);
    party_ = coop_party(h_, 3);
    ASSERT_EQ(party_.size(), 3u);
    host_ = party_[0];
    choose_plan();
    CountingCardHooks counting;
    hooks_ = &counting;
    for (size_t i = 0; i < party_.size(); ++i) {
      CoopBot::Options o;
      o.end_turn_chance = rng_.randf_range(0.1, 0.4);
      o.queue_depth = 1 + rng_.bounded(3);
      if (party_[i] == forger_) o.forge_chance = 0.05;
      options_.push_back(o);
      bots_.emplace_back(*party_[i], seed_ * 31 + i, o);
    }
    for (CoopMember* m : party_) {
      m->game.run.current_row = 4;
      run_now(start_combat(m->game, node_type_));
      const int frames = static_cast<int>(rng_.bounded(6));
      for (int f = 0; f < frames; ++f) {
        h_.pump();
        check_frame();
      }
    }

    for (double t = 0; t < kMaxSeconds; t += CoopHarness::kDelta) {
      if (t >= faults_end_ && !faults_stopped_) {
        h_.net.faults = FaultPlan{};
        faults_stopped_ = true;
        // The forger plays on honestly.
        for (size_t i = 0; i < party_.size(); ++i) {
          if (party_[i] != forger_) continue;
          CoopBot::Options o = options_[i];
          o.forge_chance = 0;
          bots_[i] = CoopBot(*party_[i], seed_ * 37 + i, o);
        }
      }
      for (size_t i = 0; i < party_.size(); ++i)
        if (!left_.contains(party_[i])) bots_[i].step();
      h_.pump();
      now_ = t;
      maybe_leave();
      check_frame();
      if (::testing::Test::HasFatalFailure() || failed_) return;
      if (all_ended()) break;
    }
    check_end();
    hooks_ = nullptr;
  }

  // One line of what the seed played, so a run shows the soak did something.
  std::string summary() const {
    std::ostringstream out;
    out << "seed " << seed_ << ": " << now_ << " s, host "
        << (left_.contains(host_) ? leave_name(leave_) : "stayed");
    for (size_t i = 0; i < party_.size(); ++i)
      out << "; member " << i << " " << bots_[i].plays << " plays, " << bots_[i].ends << " ends, "
          << bots_[i].forgeries << " forged, turn " << party_[i]->game.combat.enemy_turn << ", screen "
          << static_cast<int>(party_[i]->game.shell.current_screen);
    return out.str();
  }

  std::string describe() const {
    std::ostringstream out;
    out << "seed " << seed_ << " (" << node_type_ << ", host " << leave_name(leave_) << " after "
        << leave_after_ << " s" << (vanish_ ? ", without a goodbye" : "") << "; faults until " << faults_end_
        << " s: drop " << plan_.drop << ", duplicate " << plan_.duplicate << ", reorder " << plan_.reorder
        << ", delay " << plan_.delay << " x " << plan_.delay_ms << " ms, data " << plan_.replication_delay_ms
        << " ms" << (plan_.coalesce ? " coalesced" : "") << "). Replay: QUORVALE_SOAK_SEED=" << seed_
        << " build/ci/tests/test_online_soak --gtest_filter=CoopCombatSoak.*";
    return out.str();
  }

 private:
  static constexpr double kMaxSeconds = 600;

  void choose_plan() {
    FaultPlan& f = plan_;
    f.drop = rng_.randf_range(0.0, 0.35);
    f.duplicate = rng_.randf_range(0.0, 0.3);
    f.reorder = rng_.randf_range(0.0, 0.3);
    f.delay = rng_.randf_range(0.0, 0.3);
    f.delay_ms = static_cast<uint64_t>(rng_.randi_range(50, 600));
    f.replication_delay_ms = static_cast<uint64_t>(rng_.randi_range(0, 400));
    f.coalesce = rng_.randf() < 0.5;
    h_.net.faults = f;
    faults_end_ = rng_.randf_range(3.0, 20.0);
    // Most seeds lose their host somewhere; the rest play the whole combat under it.
    constexpr Leave kinds[] = {Leave::stays,        Leave::mid_lock_own, Leave::mid_lock_guest,
                               Leave::players_half, Leave::enemy_half,   Leave::after_round_commit};
    leave_ = kinds[rng_.bounded(std::size(kinds))];
    leave_after_ = rng_.randf_range(0.3, 6.0);
    vanish_ = rng_.randf() < 0.5;
    // The forger is never the next owner: a forgery still on its way when its sender takes over
    // the lobby is, by the time it arrives, the owner's word.
    forger_ = leave_ == Leave::stays ? party_[1 + rng_.bounded(2)] : party_[2];
    // Long fights, so the faults and the host's leaving meet many locks and rounds.
    constexpr const char* kinds_of_fight[] = {"combat", "elite", "boss"};
    node_type_ = kinds_of_fight[rng_.bounded(std::size(kinds_of_fight))];
  }

  // The host walks away at the first moment of its chosen kind after `leave_after_`.
  void maybe_leave() {
    if (leave_ == Leave::stays || left_.contains(host_) || now_ < leave_after_) return;
    const Game& g = host_->game;
    if (g.shell.current_screen != ScreenId::combat) return;
    const MultiplayerState& m = g.multiplayer;
    const SteamId self = host_->coop->local_steam_id();
    bool now = false;
    switch (leave_) {
      case Leave::mid_lock_own:
        now = m.multiplayer_host_action_owner == self;
        break;
      case Leave::mid_lock_guest:
        now = lock_seen(g) && m.multiplayer_host_action_owner != self;
        break;
      case Leave::players_half:
        now = !m.multiplayer_resolving_enemy_round && m.multiplayer_turn_ready_states.is_object() &&
              !m.multiplayer_turn_ready_states.empty();
        break;
      case Leave::enemy_half:
        now = m.multiplayer_resolving_enemy_round;
        break;
      case Leave::after_round_commit: {
        const int64_t round = multiplayer_int(m.multiplayer_last_round_commit_payload, "round", -1);
        now = round >= 0 && round != last_commit_round_seen_;
        last_commit_round_seen_ = round;
        break;
      }
      case Leave::stays:
        break;
    }
    // A kind that never comes round in time still loses the host, at any point.
    if (!now && now_ < leave_after_ + 10) return;
    left_.insert(host_);
    if (vanish_) {
      h_.net.vanish(host_->coop->local_steam_id());
    } else {
      host_->coop->leave_lobby();
    }
  }

  bool in_play(const CoopMember* m) const { return !left_.contains(m) && m->coop->is_in_lobby(); }

  void fail(const std::string& what) {
    ADD_FAILURE() << what << "\n" << describe() << "\n" << state_of_members();
    failed_ = true;
  }

  // Each member's round and lock fields, for the failure message.
  std::string state_of_members() const {
    std::ostringstream out;
    for (const CoopMember* m : party_) {
      const MultiplayerState& mp = m->game.multiplayer;
      auto keys = [](const Value& v) {
        std::string k;
        if (v.is_object())
          for (const auto& [key, _] : v.items()) k += key.substr(key.size() - 2) + " ";
        return k;
      };
      out << "  member .." << std::to_string(m->coop->local_steam_id()).substr(15)
          << (left_.contains(m) ? " (left)" : "") << (m->coop->is_host() ? " host" : "") << ": screen "
          << screen_id_name(m->game.shell.current_screen) << ", turn " << m->game.combat.enemy_turn
          << ", round " << mp.multiplayer_round_number << ", phase started "
          << mp.multiplayer_enemy_phase_started_round << ", resolving "
          << mp.multiplayer_resolving_enemy_round << ", ready " << mp.multiplayer_local_turn_ready
          << ", fallen " << mp.multiplayer_player_defeated << ", lock "
          << mp.multiplayer_host_action_owner % 100 << ":" << mp.multiplayer_host_action_request
          << ", request " << mp.multiplayer_current_action_request << ", reports ["
          << keys(mp.multiplayer_turn_ready_states) << "], results [" << keys(mp.multiplayer_round_results)
          << "], kept phase " << multiplayer_int(mp.multiplayer_enemy_phase_payload, "round", -1)
          << ", kept result " << multiplayer_int(mp.multiplayer_round_result_payload, "round", -1)
          << ", last commit " << multiplayer_int(mp.multiplayer_last_round_commit_payload, "round", -1)
          << ", queue " << mp.multiplayer_host_action_queue.dump() << ", animating "
          << m->game.combat.combat_animating << "\n";
    }
    return out.str();
  }

  void check_frame() {
    for (CoopMember* m : party_) {
      Game& g = m->game;
      const SteamId self = m->coop->local_steam_id();
      PlayBook& book = books_[m];
      // Its own queue: a play that has left it never comes back.
      std::set<int64_t> present;
      if (const MultiplayerCardQueue* q = present_card_queue(g))
        for (const Value& e : q->local_entries) present.insert(get_int(e, "request_id"));
      for (int64_t r : present) {
        if (book.ended.contains(r))
          return fail("member " + std::to_string(self) + " queued play " + std::to_string(r) +
                      " again after it ended");
        book.queued.insert(r);
      }
      for (int64_t r : book.queued)
        if (!present.contains(r)) book.ended.insert(r);
      // Its log: its own plays in queue order; a play committed is never also cancelled here.
      for (const std::string& key : g.multiplayer.multiplayer_logged_card_actions) {
        if (book.logged.contains(key)) continue;
        book.logged.insert(key);
        const std::string own = std::to_string(self) + ":";
        if (key.rfind(own, 0) == 0) {
          const int64_t r = std::stoll(key.substr(own.size()));
          if (!book.committed.empty() && r < book.committed.back())
            return fail("member " + std::to_string(self) + " committed play " + std::to_string(r) +
                        " after " + std::to_string(book.committed.back()));
          book.committed.push_back(r);
        }
      }
      // Input locked with nothing in flight.
      if (in_play(m) && g.shell.current_screen == ScreenId::combat && g.combat.combat_animating &&
          multiplayer_combat_idle(g) && g.combat.pending_combat_choice.empty()) {
        locked_idle_[m] += CoopHarness::kDelta;
      } else {
        locked_idle_[m] = 0;
      }
      const double window = MULTIPLAYER_LOCK_FORCE_RELEASE_MSEC / 1000.0 +
                            MULTIPLAYER_ROUND_RESULT_RETRIES * MULTIPLAYER_MESSAGE_RETRY_SECONDS;
      if (locked_idle_[m] > window)
        return fail("member " + std::to_string(self) + " locked with nothing in flight for " +
                    std::to_string(locked_idle_[m]) + " s");
    }
    for (const auto& [at, n] : hooks_->resolved)
      if (n > 1)
        return fail("request " + std::to_string(at.second) + " resolved " + std::to_string(n) + " times");
    check_enemies_at_rest();
  }

  // Once no member has a lock, an enemy half or an end of turn under way, and all have logged the
  // same plays in the same round, every copy of the enemy is the host's.
  void check_enemies_at_rest() {
    std::vector<CoopMember*> live;
    for (CoopMember* m : party_)
      if (in_play(m)) live.push_back(m);
    if (live.size() < 2) return;
    for (CoopMember* m : live)
      if (!at_rest(m->game) ||
          m->game.multiplayer.multiplayer_logged_card_actions !=
              live.front()->game.multiplayer.multiplayer_logged_card_actions ||
          m->game.combat.enemy_turn != live.front()->game.combat.enemy_turn)
        return;
    const CoopMember* owner = live.front();
    for (CoopMember* m : live)
      if (m->coop->is_host()) owner = m;
    const Value enemy = capture_shared_enemy_state(owner->game);
    for (CoopMember* m : live) {
      if (capture_shared_enemy_state(m->game) == enemy) continue;
      return fail("at rest, member " + std::to_string(m->coop->local_steam_id()) + " has enemy " +
                  capture_shared_enemy_state(m->game).dump() + " but the host has " + enemy.dump());
    }
  }

  bool all_ended() const {
    for (const CoopMember* m : party_)
      if (in_play(m) && m->game.shell.current_screen == ScreenId::combat) return false;
    return true;
  }

  void check_end() {
    if (failed_) return;
    std::vector<CoopMember*> live;
    for (CoopMember* m : party_) {
      const Game& g = m->game;
      // The host that walked away (or whose process died) is out of the fight.
      if (left_.contains(m)) continue;
      if (in_play(m)) {
        live.push_back(m);
        if (g.shell.current_screen == ScreenId::combat)
          return fail("member " + std::to_string(m->coop->local_steam_id()) +
                      " never left the combat (turn " + std::to_string(g.combat.enemy_turn) + ", enemy hp " +
                      std::to_string(g.combat.enemy_hp) + ", status '" +
                      g.multiplayer.multiplayer_sync_status + "')");
        continue;
      }
      // Out of the lobby: the co-op screen says why, in Chinese.
      const std::string& status = g.multiplayer.multiplayer_status_message;
      const bool chinese = std::any_of(status.begin(), status.end(), [](char c) { return (c & 0x80) != 0; });
      if (g.shell.current_screen != ScreenId::multiplayer_lobby || !chinese)
        return fail(
            "member " + std::to_string(m->coop->local_steam_id()) + " lost its lobby but shows screen " +
            std::to_string(static_cast<int>(g.shell.current_screen)) + " with status '" + status + "'");
    }
    if (live.empty()) return fail("no member stayed in the lobby");
    const std::string digest = coop_combat_digest(live.front()->game);
    for (CoopMember* m : live)
      if (coop_combat_digest(m->game) != digest)
        return fail("member " + std::to_string(m->coop->local_steam_id()) +
                    " ended the combat differently: " + capture_shared_enemy_state(m->game).dump() + " vs " +
                    capture_shared_enemy_state(live.front()->game).dump());
    // Every play a member queued ended on it: committed there, cancelled, or cut short by the end.
    for (CoopMember* m : live) {
      const SteamId self = m->coop->local_steam_id();
      for (int64_t r : books_[m].queued) {
        const std::string key = key_of(self, r);
        const bool logged = m->game.multiplayer.multiplayer_logged_card_actions.contains(key);
        if (logged && cancelled_here(m->game, key))
          return fail("play " + key + " both committed and cancelled on its owner");
        if (logged && hooks_->resolved[{&m->game, r}] != 1)
          return fail("play " + key + " committed but resolved " +
                      std::to_string(hooks_->resolved[{&m->game, r}]) + " times on its owner");
      }
    }
  }

  uint64_t seed_;
  CoopHarness h_;
  Rng rng_;
  std::vector<CoopMember*> party_;
  std::vector<CoopBot> bots_;
  std::vector<CoopBot::Options> options_;
  CoopMember* host_ = nullptr;
  CoopMember* forger_ = nullptr;
  CountingCardHooks* hooks_ = nullptr;
  FaultPlan plan_;
  double faults_end_ = 0;
  bool faults_stopped_ = false;
  Leave leave_ = Leave::stays;
  double leave_after_ = 0;
  bool vanish_ = false;
  std::string node_type_ = "elite";
  int64_t last_commit_round_seen_ = -1;
  double now_ = 0;
  bool failed_ = false;
  std::set<const CoopMember*> left_;
  std::map<const CoopMember*, PlayBook> books_;
  std::map<const CoopMember*, double> locked_idle_;
};

TEST(CoopCombatSoak, EveryCombatEndsAgreedWithEachPlayOnce) {
  for (uint64_t seed : soak_seeds()) {
    Soak soak(seed);
    soak.run();
    std::cout << soak.summary() << "\n";
    if (::testing::Test::HasFailure()) {
      std::cout << "failed: " << soak.describe() << "\n";
      return;
    }
  }
}

}  // namespace
}  // namespace qv::test
