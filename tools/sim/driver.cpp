// One combat from start_combat to its outcome, driven the way the single-player card-play queue
// plays: the driver only acts when input is open and only through the rules' own entry points.

#include <algorithm>
#include <memory>

#include "combat/card_play.h"
#include "combat/card_rules.h"
#include "combat/combat_outcome.h"
#include "combat/combat_start.h"
#include "combat/enemy_party.h"
#include "combat/expansion_resources.h"
#include "combat/familiars.h"
#include "combat/followup.h"
#include "combat/intents.h"
#include "combat/ninja_escape.h"
#include "combat/turn_cycle.h"
#include "content/card_keys.h"
#include "core/rng.h"
#include "game/game.h"
#include "game/presentation.h"
#include "platform/animations.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/scene_tree.h"
#include "setup.h"
#include "sim.h"
#include "state_copy.h"

namespace qv::sim {

namespace {

// Frames one action may take under the waiting presenter before it counts as hung.
constexpr int FRAME_BOUND = 20000;
// Actions within one player turn before the combat counts as stuck.
constexpr int64_t ACTIONS_PER_TURN_BOUND = 400;
// Frames each wait of the waiting presenter takes.
constexpr int WAIT_FRAMES = 2;

// Counts the waits it started and the ones that resumed.
class SimPresentation : public HeadlessPresentation {
 public:
  // The waiting kind suspends a fixed number of frames per wait, the cancelling kind returns
  // cancelled without suspending, and the remaining case returns done at once.
  explicit SimPresentation(Presenter kind) : kind_(kind) {}
  int64_t started = 0;
  int64_t resumed = 0;

  Task<WaitResult> next_frame(Game&) override { return wait(); }
  Task<WaitResult> animate_draw_cards(Game&, int64_t) override { return wait(); }
  Task<WaitResult> animate_card_to_target(Game&, NodeHandle, const Value&) override { return wait(); }
  Task<WaitResult> animate_card_to_pile(Game&, NodeHandle, const Value&) override { return wait(); }
  Task<WaitResult> combat_fx(Game&, std::string_view, FxTarget, FxTarget, int64_t, double) override {
    return wait();
  }
  Task<WaitResult> damage_fx(Game&, FxTarget, int64_t, std::string_view, double) override { return wait(); }
  Task<WaitResult> animate_end_turn_discard(Game&, std::vector<int64_t>) override { return wait(); }

 private:
  // Every override above funnels through here so the two counters cover all of them. The
  // increments sit on either side of the suspension, so a wait dropped midway leaves started one
  // ahead of resumed, which Sim::run checks after each action.
  Task<WaitResult> wait() {
    ++started;
    WaitResult result = WaitResult::done;
    if (kind_ == Presenter::waiting) {
      for (int i = 0; i < WAIT_FRAMES; ++i) co_await qv::next_frame();
    } else if (kind_ == Presenter::cancelling) {
      result = WaitResult::cancelled;
    }
    ++resumed;
    co_return result;
  }
  Presenter kind_;
};

// Records how the combat ended, then lets the default outcome run.
class SimOutcomes : public CombatOutcomes {
 public:
  // combat_over reads this count to stop the driver, and play_out demands that it end at exactly
  // 1, so a rule path that settles one combat twice shows up as a failure.
  int calls = 0;
  bool won = false;
  bool escaped = false;
  void combat_victory(Game& g, bool escaped_now) override {
    // Recorded before the base call, so the result is already in place while the default handling
    // runs.
    ++calls;
    won = true;
    escaped = escaped_now;
    CombatOutcomes::combat_victory(g, escaped_now);
  }
  void render_ending(Game& g, bool won_now) override {
    ++calls;
    won = won_now;
    CombatOutcomes::render_ending(g, won_now);
  }
};

// Taking the task by value makes this coroutine's frame its owner, so it stays alive across
// suspensions until the flag is set.
Task<void> flag_when_done(Task<void> task, bool& done) {
  co_await std::move(task);
  done = true;
}

// Everything one combat needs, alive for its length.
struct Sim {
  // The plan is kept by reference, so the caller's CombatPlan has to outlive the Sim.
  explicit Sim(const CombatPlan& s)
      : plan(s), animations(s.presenter == Presenter::waiting), presentation(s.presenter) {}

  const CombatPlan& plan;
  ScopedAnimations animations;
  FakeClock clock;
  SceneTree tree;
  SimPresentation presentation;
  SimServices services;
  SimOutcomes outcomes;
  // Declared after the tree, presentation, services and outcomes because members are destroyed in
  // reverse order: the game, which holds raw pointers to some of them, goes first.
  std::unique_ptr<Game> game = std::make_unique<Game>();
  Rng policy_rng;
  std::vector<std::string> uids;
  // Starts at 1 because the opening turn counts. An end_turn that finishes the combat adds
  // nothing, so a combat decided in its third turn reports 3.
  int64_t turns = 1;
  int64_t cards_played = 0;
  std::string failure;

  void attach(Game& g) {
    g.presentation = &presentation;
    g.services = &services;
    // The node root is set up just for the waiting presenter; the other kinds leave g.nodes.root
    // as the game made it.
    if (plan.presenter == Presenter::waiting) g.nodes.root = tree.root()->make_child<Control>();
  }

  // Time comes from the fake clock, so results don't depend on how fast the machine runs. The
  // clock moves before the tree so that work done in a frame sees that frame's time.
  void step() {
    clock.advance_seconds(1.0 / 60.0);
    tree.step_frame(1.0 / 60.0);
  }

  // Runs one action of the rules to its end, pumping frames while it waits. False when it hung.
  bool run(Task<void> task) {
    bool done = false;
    spawn(flag_when_done(std::move(task), done));
    int frames = 0;
    // A task that completes inside spawn costs no frames at all; one that suspends is resumed by
    // these steps.
    while (!done && frames < FRAME_BOUND) {
      step();
      ++frames;
    }
    // Deferred work of the action (the opening draw flight) settles before the driver decides.
    Game& g = *game;
    // This stops when a choice opens, since the choice needs an answer from the driver and pumping
    // more frames would just use up the bound. The frame counter carries on from the loop above,
    // so the action and its settling share one budget.
    while (done && g.combat.combat_animating && get_string(g.combat.pending_combat_choice, "kind").empty() &&
           frames < FRAME_BOUND && plan.presenter == Presenter::waiting) {
      step();
      ++frames;
    }
    // Reaching the bound is a failure even if the task finished on that very frame.
    if (!done || frames >= FRAME_BOUND) {
      failure = "an action did not finish within the frame bound";
      return false;
    }
    if (presentation.started != presentation.resumed) {
      failure = "a presentation wait never resumed";
      return false;
    }
    return true;
  }
};

// The active enemy's HP lives in the flat combat fields and the others' in their party entries.
// With active_enemy_index 1, member 1 reads c.enemy_hp and member 0 reads enemy_party[0]. For an
// inactive member, m must be a valid party index.
int64_t member_hp(const Game& g, int64_t m) {
  const CombatState& c = g.combat;
  return m == c.active_enemy_index ? c.enemy_hp : get_int(c.enemy_party[static_cast<size_t>(m)], "enemy_hp");
}

bool combat_over(const Sim& s) {
  return s.outcomes.calls > 0;
}

// Weighted pick by walking down the list. With three ordinary actions and a roll of 0.5, pick
// starts at 1.5, drops to 0.5, then to -0.5, so the second is taken. With four ordinary actions
// and an escape, the escape has 0.005 / 4.005, about 0.12%. Each call draws exactly one number
// from policy_rng. The list must not be empty.
Action choose_random(Sim& s, const std::vector<Action>& actions) {
  // The escape weighs a two-hundredth of any other action, so most ninja fights play out.
  auto weight = [](const Action& a) { return a.kind == Action::escape ? 0.005 : 1.0; };
  double total = 0;
  for (const Action& a : actions) total += weight(a);
  double pick = s.policy_rng.randf() * total;
  for (const Action& a : actions) {
    pick -= weight(a);
    if (pick < 0) return a;
  }
  // Reached if rounding leaves pick at or just above zero after the last subtraction.
  return actions.back();
}

// A target of -1 means the card has no chosen enemy, and the active one stays. Otherwise the
// active member is stored before the target is loaded, because loading first would overwrite live
// fields not yet saved.
Task<void> play_on_target(Game& g, int64_t index, int64_t target) {
  if (target >= 0 && target != g.combat.active_enemy_index) {
    store_enemy_party_member(g);
    load_enemy_party_member(g, target);
  }
  co_await play_card(g, index, NodeHandle{}, true);
}

// The action is passed by value so the coroutine frame holds its own copy while it is suspended.
// Each kind uses its own fields: index for a hand or discard position, target for an enemy,
// familiar for an id.
Task<void> perform(Game& g, Action a) {
  switch (a.kind) {
    case Action::play:
      co_await play_on_target(g, a.index, a.target);
      break;
    case Action::end_turn:
      co_await end_player_turn(g);
      break;
    case Action::escape:
      co_await use_ninja_escape(g);
      break;
    case Action::hand_pick:
      co_await exhaust_hand_card_choice(g, a.index);
      break;
    case Action::familiar_pick:
      co_await choose_witch_familiar(g, a.familiar);
      break;
    case Action::discard_pick:
      co_await choose_discard_card_to_exhaust(g, a.index);
      break;
    case Action::discard_finish:
      co_await finish_discard_exhaust_choice(g);
      break;
  }
}

// Numbers every non-temporary entry of the piles, as the queue does the first time it needs a
// card's identity; answers the uids handed out.
std::vector<std::string> number_cards(Game& g) {
  std::vector<std::string> uids;
  int64_t next = 1;
  for (auto* pile : {&g.combat.draw_pile, &g.combat.hand, &g.combat.discard_pile, &g.combat.exhaust_pile}) {
    for (Value& entry : *pile) {
      // Skipped cards use up no number. If the draw pile has two cards and the hand a temporary
      // one followed by a normal one, the normal one gets 3.
      if (get_bool(entry, "temporary")) continue;
      entry["_multiplayer_uid"] = next;
      uids.push_back(std::to_string(next++));
    }
  }
  return uids;
}

// Plays from the current state to the outcome. `copy_at` is the decision number at which the state
// is copied into `copy_out` (negative: never).
void play_out(Sim& s, int64_t copy_at, StateCopy* copy_out) {
  Game& g = *s.game;
  int64_t decisions = 0;
  int64_t actions_this_turn = 0;
  // Picks still to make in the open discard choice; -1 means no number has been drawn for it yet.
  int64_t discard_picks_left = -1;
  while (!combat_over(s) && s.failure.empty()) {
    if (s.turns > MAX_PLAYER_TURNS) {
      s.failure = "the combat passed the player turn bound";
      return;
    }
    // The count rises before the test, so 400 actions pass and the 401st in the same turn fails.
    // It catches card loops that would otherwise keep one turn going forever.
    if (++actions_this_turn > ACTIONS_PER_TURN_BOUND) {
      s.failure = "a player turn passed the action bound";
      return;
    }
    std::vector<Action> actions = legal_actions(g);
    if (actions.empty()) {
      s.failure = "input stayed locked with no choice pending";
      return;
    }
    // The copy is taken at a decision with no choice open: an open choice's overlay is page state,
    // not the rules', and the copy has no page.
    if (decisions >= copy_at && copy_at >= 0 && copy_out && !copy_out->valid &&
        get_string(g.combat.pending_combat_choice, "kind").empty())
      *copy_out = copy_state(g, s.policy_rng);
    // The copy goes to the first decision at or after copy_at that has no open choice: if decision
    // 7 falls inside a choice, a later one is used. A combat that ends earlier leaves no copy, and
    // run_combat then skips the replay.
    ++decisions;
    // The policy stream was copied before this draw, so a replay begins with the same roll.
    Action a = s.plan.policy == Policy::greedy ? choose_greedy(g, actions) : choose_random(s, actions);
    if (s.plan.policy == Policy::random && actions.front().kind == Action::discard_pick) {
      // A discard choice stops after a random number of picks.
      if (discard_picks_left < 0) discard_picks_left = s.policy_rng.randi_range(0, 3);
      // The draw is used up by post-decrement: a 2 lets two picks through, then the third decision
      // becomes discard_finish and the counter is back at -1. The policy can also finish sooner,
      // as discard_finish is in its own list. choose_random has already drawn above, even when its
      // answer is replaced here.
      if (discard_picks_left-- == 0) a = {Action::discard_finish};
    } else if (actions.front().kind != Action::discard_pick) {
      // Clears what an early finish left over, so the next choice draws afresh. It also means a
      // replay, which starts with -1, matches the original at a copy point.
      discard_picks_left = -1;
    }
    if (a.kind == Action::play) ++s.cards_played;
    if (!s.run(perform(g, a))) return;
    if (a.kind == Action::end_turn && !combat_over(s)) {
      ++s.turns;
      actions_this_turn = 0;
    }
    if (s.plan.check) {
      std::string broken = check_invariants(g, s.uids, !combat_over(s));
      if (!broken.empty()) {
        s.failure = broken;
        return;
      }
    }
  }
  // The loop ends without a failure only once calls is above 0, so anything other than 1 here
  // means several outcomes.
  if (s.outcomes.calls != 1 && s.failure.empty()) s.failure = "the combat ended with more than one outcome";
}

CombatResult result_of(const Sim& s) {
  const Game& g = *s.game;
  CombatResult r;
  r.player_turns = s.turns;
  r.cards_played = s.cards_played;
  r.hp_left = g.run.player_hp;
  r.failure = s.failure;
  // A failure outranks whatever outcome was recorded, so a won combat that broke a check is
  // reported as failed. The digest is filled in either way.
  if (!s.failure.empty()) {
    r.outcome = Outcome::failed;
  } else if (s.outcomes.won) {
    r.outcome = s.outcomes.escaped ? Outcome::escaped : Outcome::won;
  } else {
    r.outcome = Outcome::lost;
  }
  r.digest = state_digest(g);
  if (s.plan.keep_log) r.battle_log = g.combat.battle_log;
  return r;
}

// The end of a combat as the checks see it.
std::string check_outcome(const Sim& s) {
  const Game& g = *s.game;
  if (s.outcomes.won && !s.outcomes.escaped) {
    for (size_t m = 0; m < g.combat.enemy_party.size(); ++m)
      if (member_hp(g, static_cast<int64_t>(m)) > 0) return "won with a living enemy";
    if (g.combat.enemy_party.empty() && g.combat.enemy_hp > 0) return "won with a living enemy";
    if (g.run.player_hp < 1) return "won at 0 HP";
  }
  if (!s.outcomes.won && g.run.player_hp > 0) return "lost with HP left";
  return "";
}

}  // namespace

// The order of the list matters: choose_greedy and play_out tell a pending choice from ordinary
// play by the first entry's kind. An empty result means input is locked, which callers must handle
// before using front() or back().
std::vector<Action> legal_actions(const Game& g) {
  std::vector<Action> out;
  const CombatState& c = g.combat;
  const std::string kind = get_string(c.pending_combat_choice, "kind");
  // Handled before the animation lock, because a choice can be waiting for its answer while
  // combat_animating is still set.
  if (!kind.empty()) {
    if (kind == "familiar") {
      const Value excluded = get_array(c.pending_combat_choice, "excluded");
      for (std::string_view id : WITCH_FAMILIARS) {
        if (std::find(excluded.begin(), excluded.end(), Value(id)) == excluded.end())
          out.push_back({Action::familiar_pick, -1, -1, std::string(id)});
      }
    } else if (kind == "discard_exhaust") {
      for (size_t i = 0; i < c.discard_pile.size(); ++i)
        out.push_back({Action::discard_pick, static_cast<int64_t>(i)});
      // Added after the picks, so a greedy player empties the discard pile before finishing, and
      // an empty pile still offers one action.
      out.push_back({Action::discard_finish});
    } else {
      for (size_t i = 0; i < c.hand.size(); ++i) out.push_back({Action::hand_pick, static_cast<int64_t>(i)});
    }
    return out;
  }
  if (c.combat_animating) return out;
  for (size_t i = 0; i < c.hand.size(); ++i) {
    const Value card = combat_card_value(g, c.hand[i]);
    if (card_play_cost(g, card) > c.player_energy) continue;
    if (!can_pay_expansion_resource_cost(g, card) || !can_pay_merchant_money_cost(g, card)) continue;
    // One action per living enemy, but only with several party members. Otherwise the target stays
    // -1 and the active enemy is used.
    if (card_targets_enemy(card) && c.enemy_party.size() > 1) {
      for (size_t m = 0; m < c.enemy_party.size(); ++m) {
        const bool active = static_cast<int64_t>(m) == c.active_enemy_index;
        const int64_t hp = active ? c.enemy_hp : get_int(c.enemy_party[m], "enemy_hp");
        if (hp > 0) out.push_back({Action::play, static_cast<int64_t>(i), static_cast<int64_t>(m)});
      }
    } else {
      out.push_back({Action::play, static_cast<int64_t>(i)});
    }
  }
  out.push_back({Action::end_turn});
  if (ninja_escape_allowed(g)) out.push_back({Action::escape});
  return out;
}

// Prefers the highest damage, then block when an attack is coming, then the first playable card,
// and ends the turn when nothing is playable. It makes no random draws and does not choose the
// escape. The list must not be empty.
Action choose_greedy(const Game& g, const std::vector<Action>& actions) {
  const CombatState& c = g.combat;
  if (actions.front().kind != Action::play && actions.front().kind != Action::end_turn &&
      actions.front().kind != Action::escape)
    return actions.front();  // a choice: its first option
  const Action* best = nullptr;
  int64_t best_damage = 0;
  int64_t best_target_hp = 0;
  const Action* best_block = nullptr;
  int64_t most_block = 0;
  const Action* first = nullptr;
  for (const Action& a : actions) {
    if (a.kind != Action::play) continue;
    if (!first) first = &a;
    const Value card = combat_card_value(g, c.hand[static_cast<size_t>(a.index)]);
    // A card with no hits value counts as one hit: 6 damage with 2 hits gives 12 and beats a
    // single hit of 10.
    const int64_t damage = card_int(card, "damage") * std::max<int64_t>(1, card_int(card, "hits"));
    const int64_t target_hp = a.target >= 0 ? member_hp(g, a.target) : c.enemy_hp;
    // Equal damage goes to the enemy with less HP, so 12 damage prefers one at 8 over one at 20.
    // On a full tie the earlier action stays. Cards without damage can't win here.
    if (damage > best_damage || (damage == best_damage && damage > 0 && target_hp < best_target_hp)) {
      best = &a;
      best_damage = damage;
      best_target_hp = target_hp;
    }
    const int64_t block = card_int(card, "block");
    if (block > most_block) {
      best_block = &a;
      most_block = block;
    }
  }
  if (best) return *best;
  const std::string intent_kind = get_string(current_intent(g), "kind");
  if (best_block && intent_kind.find("attack") != std::string::npos) return *best_block;
  if (first) return *first;
  return {Action::end_turn};
}

Action greedy_choice(const Game& g) {
  const std::vector<Action> actions = legal_actions(g);
  if (actions.empty()) return {Action::end_turn};
  return choose_greedy(g, actions);
}

// Uses --count 1 because main adds the combat's index to the seed; with one combat, the printed
// seed is the one played. An unset buff leaves the flag out, while an empty one is written as
// none.
std::string replay_command(const CombatPlan& plan) {
  std::string line = "quorvale-sim --character " + plan.character + " --difficulty " +
                     std::to_string(plan.difficulty) + " --seed " + std::to_string(plan.seed) +
                     " --encounter " + plan.encounter + " --floor " + std::to_string(plan.floor) +
                     " --setup " + (plan.setup == SetupKind::random ? "random" : "starter") + " --policy " +
                     (plan.policy == Policy::greedy ? "greedy" : "random");
  if (plan.buff) line += " --buff " + (plan.buff->empty() ? std::string("none") : *plan.buff);
  return line + " --count 1 --check --log";
}

SeedStreams derive_streams(uint64_t seed) {
  // splitmix64: four well-separated values from one seed.
  auto next = [&seed] {
    uint64_t z = (seed += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  };
  // The order of these calls is part of the result: inserting a stream before an existing one
  // would change every later value and so the digests for old seeds.
  SeedStreams s{};
  s.run = next();
  s.shuffle = next();
  s.setup = next();
  s.policy = next();
  return s;
}

CombatResult run_combat(const CombatPlan& plan) {
  const SeedStreams streams = derive_streams(plan.seed);
  Sim s(plan);
  Game& g = *s.game;
  s.attach(g);
  // The registration is global and points into this stack frame, so each return path must clear
  // it.
  set_combat_outcomes(&s.outcomes);
  // All streams are seeded before apply_setup and start_combat, so any draw those make already
  // follows from the plan's seed.
  g.shell.rng.seed(streams.run);
  shuffle_rng().seed(streams.shuffle);
  s.policy_rng.seed(streams.policy);
  Rng setup_rng(streams.setup);
  apply_setup(g, plan, setup_rng);
  g.shell.current_screen = ScreenId::combat;

  if (s.run(start_combat(g, plan.encounter))) {
    s.uids = number_cards(g);
    if (plan.check) s.failure = check_invariants(g, s.uids);
  }
  if (!s.failure.empty()) {
    set_combat_outcomes(nullptr);
    return result_of(s);
  }

  int64_t copy_at = -1;
  StateCopy copy;
  if (plan.replay_copy) {
    // Its own stream: choosing the copy point never moves the policy's choices.
    Rng point(streams.policy ^ 0x5deece66dULL);
    copy_at = point.randi_range(0, 30);
  }
  play_out(s, copy_at, &copy);
  if (s.failure.empty()) s.failure = plan.check ? check_outcome(s) : "";
  CombatResult result = result_of(s);

  if (plan.replay_copy && copy.valid && s.failure.empty()) {
    // The copy plays on from the same point with the same streams and must end the same way.
    Sim t(plan);
    t.attach(*t.game);
    set_combat_outcomes(&t.outcomes);
    restore_state(*t.game, t.policy_rng, copy);
    // The original ids are reused; numbering again would follow the piles' order at the copy point
    // and give cards other numbers.
    t.uids = s.uids;
    play_out(t, -1, nullptr);
    // s.failure is empty here, so any failure in the replay counts as a difference. Turn and card
    // counts are left out because the replay starts them afresh.
    if (state_digest(*t.game) != result.digest || t.failure != s.failure) {
      result.outcome = Outcome::failed;
      result.failure = "a copy made through the field lists played on differently";
      const auto& a = s.game->combat.battle_log;
      const auto& b = t.game->combat.battle_log;
      for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string la = i < a.size() ? a[i] : "<end>";
        const std::string lb = i < b.size() ? b[i] : "<end>";
        if (la != lb) {
          result.failure += " (line " + std::to_string(i) + ": '" + la + "' vs '" + lb + "')";
          // Shows up to three lines before the difference and two after it. The test on i keeps
          // the unsigned subtraction from wrapping near the start of the log.
          for (size_t k = i > 3 ? i - 3 : 0; k < std::min(a.size(), i + 3); ++k)
            result.failure += "\n  A " + a[k];
          for (size_t k = i > 3 ? i - 3 : 0; k < std::min(b.size(), i + 3); ++k)
            result.failure += "\n  B " + b[k];
          result.failure += "\n copy failure: " + t.failure + " outcomes " + std::to_string(t.outcomes.calls);
          break;
        }
      }
    }
  }
  set_combat_outcomes(nullptr);
  return result;
}

}  // namespace qv::sim
