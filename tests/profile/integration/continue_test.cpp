// A run left at the pause menu mid-combat continues exactly: a new game on the same folder restores
// every saved field and the generator, and playing on with the same inputs ends the way the
// uninterrupted combat ends.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <toml++/toml.h>

#include "../profile_fixture.h"
#include "combat/card_play.h"
#include "combat/card_rules.h"
#include "combat/combat_outcome.h"
#include "combat/combat_start.h"
#include "combat/enemy_party.h"
#include "combat/expansion_resources.h"
#include "combat/familiars.h"
#include "combat/followup.h"
#include "combat/turn_cycle.h"
#include "core/rng.h"
#include "profile/run_save.h"
#include "setup.h"
#include "shell/pause_menu.h"
#include "shell/screens.h"
#include "sim.h"
#include "support/run_now.h"

namespace qv {
namespace {

class CountingOutcomes : public CombatOutcomes {
 public:
  int calls = 0;
  void combat_victory(Game& g, bool escaped) override {
    ++calls;
    CombatOutcomes::combat_victory(g, escaped);
  }
  void render_ending(Game& g, bool won) override {
    ++calls;
    CombatOutcomes::render_ending(g, won);
  }
};

// The player's inputs: the first choice offered, else the first card it can pay, else the end of
// the turn. The same state always gives the same input.
void act(Game& g) {
  CombatState& c = g.combat;
  const std::string kind = get_string(c.pending_combat_choice, "kind");
  if (kind == "familiar") return test::run_now(choose_witch_familiar(g, std::string(WITCH_FAMILIARS[0])));
  if (kind == "discard_exhaust") return test::run_now(finish_discard_exhaust_choice(g));
  if (!kind.empty()) return test::run_now(exhaust_hand_card_choice(g, 0));
  for (size_t i = 0; i < c.hand.size(); ++i) {
    const Value card = combat_card_value(g, c.hand[i]);
    if (card_play_cost(g, card) > c.player_energy) continue;
    if (!can_pay_expansion_resource_cost(g, card) || !can_pay_merchant_money_cost(g, card)) continue;
    return test::run_now(play_card(g, static_cast<int64_t>(i), NodeHandle{}, true));
  }
  test::run_now(end_player_turn(g));
}

struct Player {
  explicit Player(const std::filesystem::path& dir) : pg(dir) {}
  test::ProfileGame pg;
  Game& game() { return pg.game; }
};

void begin(Game& g, const std::string& character, uint64_t seed) {
  sim::CombatPlan plan;
  plan.character = character;
  plan.seed = seed;
  const sim::SeedStreams streams = sim::derive_streams(seed);
  g.shell.rng.seed(streams.run);
  shuffle_rng().seed(streams.shuffle);
  Rng setup_rng(streams.setup);
  sim::apply_setup(g, plan, setup_rng);
  g.run.tower_map = Value{Value{Value{{"type", "combat"}, {"x", 0.5}, {"links", Value::array()}}}};
  g.shell.current_screen = ScreenId::combat;
  test::run_now(start_combat(g, "combat"));
}

// Plays up to `actions` inputs or until the combat ends.
void play(Game& g, const CountingOutcomes& outcomes, int actions) {
  for (int i = 0; i < actions && outcomes.calls == 0; ++i) act(g);
}

Value final_record(Game& g) {
  if (enemy_party_matches_active(g)) store_enemy_party_member(g);
  Value rec = build_run_save_record(g);
  rec.erase("screen");  // the uninterrupted game never left its screen
  return rec;
}

TEST(ContinueSavedRun, EveryBaseCharacterContinuesBitForBit) {
  for (const std::string character : {"witch", "priest", "ninja", "merchant", "swordsman"}) {
    SCOPED_TRACE(character);
    reset_store_notes_for_testing();
    const auto root = test::fresh_test_dir(character);
    const uint64_t seed = 4000 + character.size();
    constexpr int BEFORE = 7, AFTER = 400;
    CountingOutcomes outcomes;
    set_combat_outcomes(&outcomes);

    // The uninterrupted combat.
    Player a(root / "a");
    begin(a.game(), character, seed);
    play(a.game(), outcomes, BEFORE);
    ASSERT_EQ(outcomes.calls, 0) << "the combat should still run when the player pauses";
    ASSERT_TRUE(combat_at_rest(a.game()));
    const uint64_t shuffle_at_pause = shuffle_rng().state();
    play(a.game(), outcomes, AFTER);
    const Value a_end = final_record(a.game());
    const int a_calls = outcomes.calls;
    EXPECT_EQ(a_calls, 1) << "the combat ends within the inputs";

    // The same combat left at the pause menu.
    outcomes.calls = 0;
    Player b(root / "b");
    begin(b.game(), character, seed);
    play(b.game(), outcomes, BEFORE);
    const Value at_pause = build_run_save_record(b.game());
    EXPECT_GT(at_pause["battle_log"].size(), 2u) << "a few cards in";
    save_and_return_to_main_menu(b.game());
    EXPECT_EQ(b.game().shell.current_screen, ScreenId::game_hub);
    EXPECT_TRUE(has_save_game(b.game()));

    // A new game on the same folder continues it.
    Player c(root / "b");
    continue_saved_game(c.game());
    EXPECT_EQ(c.game().shell.current_screen, ScreenId::combat);
    EXPECT_TRUE(c.game().run.run_active);
    const Value restored = build_run_save_record(c.game());
    for (auto it = at_pause.begin(); it != at_pause.end(); ++it)
      EXPECT_TRUE(values_identical(it.value(), restored[it.key()])) << it.key();
    EXPECT_EQ(c.game().shell.rng.state(), std::bit_cast<uint64_t>(get_int(at_pause, "rng_state")));

    // The pile shuffles draw from the process's shuffle source, which the run save does not hold.
    shuffle_rng().set_state(shuffle_at_pause);
    play(c.game(), outcomes, AFTER);
    EXPECT_EQ(outcomes.calls, a_calls);
    const Value c_end = final_record(c.game());
    for (auto it = a_end.begin(); it != a_end.end(); ++it)
      EXPECT_TRUE(values_identical(it.value(), c_end[it.key()])) << it.key();
    set_combat_outcomes(nullptr);

    // Read by a plain TOML reader: one section, one record of 184 keys, version 1.
    toml::table doc;
    try {
      doc = toml::parse_file((root / "b" / "quorvale_run.cfg").string());
    } catch (const toml::parse_error& e) {
      FAIL() << e.description();
    }
    EXPECT_EQ(doc.size(), 1u);
    const toml::table* run = doc["run"].as_table();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->size(), 1u);
    const toml::table* data = (*run)["data"].as_table();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->size(), RUN_SAVE_KEY_COUNT);
    EXPECT_EQ((*data)["version"].value<int64_t>(), std::optional<int64_t>(1));
    std::filesystem::remove_all(root);
  }
}

}  // namespace
}  // namespace qv
