#pragma once
// The combat simulator: whole single-player combats played headless with the real rules, a driver
// that does the card-play queue's job, two policies and an invariant checker. Used by the
// quorvale-sim program, the soak test and the combat benchmark. It links the rules and the headless
// engine only, never a screen.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {
struct Game;
}

namespace qv::sim {

enum class Policy { random, greedy };
enum class SetupKind { starter, random };
// How the presentation's waits behave: complete at once, take a few frames of a pumped frame loop
// (with animations available), or come back cancelled.
enum class Presenter { instant, waiting, cancelling };

struct CombatPlan {
  std::string character = "witch";
  int64_t difficulty = 0;
  uint64_t seed = 1;
  std::string encounter = "combat";  // "combat", "elite" or "boss"
  int64_t floor = 1;
  SetupKind setup = SetupKind::starter;
  std::optional<std::string> buff;  // overrides the set-up's buff ("" = none)
  Policy policy = Policy::random;
  Presenter presenter = Presenter::instant;
  bool check = false;        // run the invariant checker after every action
  bool keep_log = false;     // hand the battle log back
  bool replay_copy = false;  // at one decision point, copy the state into a fresh game and compare
};

enum class Outcome { won, lost, escaped, failed };

struct CombatResult {
  Outcome outcome = Outcome::failed;
  int64_t player_turns = 0;
  int64_t hp_left = 0;
  int64_t cards_played = 0;
  uint64_t digest = 0;  // of the battle log and the final state
  std::string failure;  // why the combat failed (invariant, turn bound, hang)
  std::vector<std::string> battle_log;
};

// A player turn bound: a combat still running after this many turns is a failure.
inline constexpr int64_t MAX_PLAYER_TURNS = 300;

CombatResult run_combat(const CombatPlan& plan);

// The quorvale-sim command that replays this one combat with checks and its log.
std::string replay_command(const CombatPlan& plan);

// The four independent streams derived from one combat seed.
struct SeedStreams {
  uint64_t run;
  uint64_t shuffle;
  uint64_t setup;
  uint64_t policy;
};
SeedStreams derive_streams(uint64_t seed);

// The invariants that hold after every action; the first broken one, or "" when all hold.
// `uids` are the card uids handed out at combat start; the party must match the active enemy only
// while the combat runs (the outcome clears it).
std::string check_invariants(const Game& g, const std::vector<std::string>& deck_uids, bool running = true);

// Whether a digest counts the card-play queue's numbering of cards. A run reopened from its fields
// numbers the next fight's cards afresh and plays on the same, so the run driver leaves it out.
enum class CardNumbers { counted, ignored };

// A 64-bit digest (folded 64 bits at a time) of the run and combat field lists, the battle log among them,
// and the run's generator.
uint64_t state_digest(const Game& g, CardNumbers numbers = CardNumbers::counted);

// One decision of the player as the policies see it.
struct Action {
  enum Kind { play, end_turn, escape, hand_pick, familiar_pick, discard_pick, discard_finish } kind;
  int64_t index = -1;   // hand index, discard index
  int64_t target = -1;  // party member for a play that targets the enemy (-1: the active one)
  std::string familiar;
};

// The actions open to the player in this state: the options of a pending choice, or the affordable
// plays (one per living member for an enemy card in a party of more than one), the end of the
// turn and the escape. Empty while input is locked with no choice pending.
std::vector<Action> legal_actions(const Game& g);

// The greedy policy's pick among `actions` (not empty): a choice's first option, else the play with
// the most damage (the weakest target on a tie), the most block against an attack intent, the first
// play, or the end of the turn.
Action choose_greedy(const Game& g, const std::vector<Action>& actions);

// The greedy policy's pick in this state; the end of the turn when nothing is open.
Action greedy_choice(const Game& g);

// Routes of a character: the routes its buffs select (none when it has no routed buffs).
std::vector<std::string> character_routes(const std::string& character_id);

}  // namespace qv::sim
