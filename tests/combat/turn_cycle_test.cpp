// The turn cycle: the end of the player's turn, the enemy round over a party, the next turn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/combat_outcome.h"
#include "combat/enemy_party.h"
#include "combat/piles.h"
#include "combat/turn_cycle.h"
#include "combat_fixture.h"
#include "game/coop_round_hooks.h"
#include "platform/control.h"
#include "support/headless_driver.h"
#include "support/recording_card_queue.h"
#include "support/run_now.h"

namespace qv {
namespace {

using test::run_now;

// These tests end player turns and resolve enemy rounds, then check the combat state, the log and
// the recorded presentation calls. A turn runs from the discard and the end-of-turn passives
// through the enemy's ticks and action to the next energy and draw. The combat state holds one
// enemy at a time as a working copy of a party record, so a fixture loads a member, edits it and
// stores it before the round runs. Later groups repeat the cycle for a party of three, for
// presentations that cancel or take frames, for enemies spawned mid-round, and for co-op, where a
// press only reports and the host's commit moves the fight on.
class TurnCycleTest : public test::CombatTest {
 protected:
  void SetUp() override {
    start({"origami_hound"}, "witch");
    g.run.player_hp = 70;
    // The enemy's turn counter walks this pattern, so it attacks for 5, blocks for 4, then attacks
    // again.
    c.enemy["pattern"] = Value::parse(R"([{"kind":"attack","value":5},{"kind":"block","value":4}])");
    // The damage sums below take the pattern's 5 as fixed from one attack to the next.
    c.enemy.erase("on_unblocked_strength");
    // Writes the edited working copy back to the party record, so a later load brings back this
    // pattern and not the original one.
    store_enemy_party_member(g);
    fill_draw_pile(20);
  }
};

TEST(TurnOutcomeText, ThreeForms) {
  EXPECT_EQ(turn_outcome_text(TurnOutcome::ready), "ready");
  EXPECT_EQ(turn_outcome_text(TurnOutcome::enemy_dead), "enemy_dead");
  EXPECT_EQ(turn_outcome_text(TurnOutcome::player_dead), "player_dead");
}

TEST_F(TurnCycleTest, BurnThroughBlockThenTheBlockResets) {
  c.enemy_burn = 3;
  c.enemy_block = 5;
  const int64_t hp = c.enemy_hp;
  // Burn 3 is absorbed by block 5, leaving block 2 and HP unchanged. The log counts lost HP, hence
  // 0, and the burn still drops by one.
  EXPECT_FALSE(run_now(tick_enemy_burn(g)));
  EXPECT_EQ(c.enemy_hp, hp);
  EXPECT_EQ(c.enemy_block, 2);
  EXPECT_EQ(c.enemy_burn, 2);
  EXPECT_EQ(h.last_log(), "灼烧造成 0 点伤害，剩余 2 层。");
  // The pattern's first entry is an attack, so nothing in this round gives block back.
  run_now(resolve_enemy_round_and_start_next_turn(g));
  EXPECT_EQ(c.enemy_block, 0);
}

TEST_F(TurnCycleTest, PoisonIgnoresBlockAndVirulentGrows) {
  c.enemy_poison = 4;
  c.enemy_virulent_poison = 2;
  c.enemy_block = 10;
  const int64_t hp = c.enemy_hp;
  run_now(tick_enemy_poison(g));
  run_now(tick_enemy_virulent_poison(g));
  // 4 from poison and 2 from virulent poison, with the block of 10 ignored. Afterwards poison
  // falls to 3 while virulent poison rises to 3.
  EXPECT_EQ(c.enemy_hp, hp - 6);
  EXPECT_EQ(c.enemy_poison, 3);
  EXPECT_EQ(c.enemy_virulent_poison, 3);
}

TEST_F(TurnCycleTest, FrozenEnemySkipsAndItsPatternAdvances) {
  c.enemy_freeze = 1;
  EXPECT_EQ(run_now(resolve_enemy_round_and_start_next_turn(g)), TurnOutcome::ready);
  EXPECT_EQ(g.run.player_hp, 70);
  EXPECT_EQ(c.enemy_freeze, 0);
  // The skipped attack still counts as a turn: the enemy goes on to its next pattern entry and
  // doesn't make up the attack.
  EXPECT_EQ(c.enemy_turn, 1);
  EXPECT_TRUE(logged("折纸猎犬 被冻结，本次行动跳过。"));
  EXPECT_EQ(h.last_log(), "第 2 回合。");
}

TEST_F(TurnCycleTest, BlockAttackStrikesOnce) {
  c.enemy["pattern"] = Value::parse(R"([{"kind":"block_attack","value":6,"hits":3,"block":5}])");
  run_now(resolve_enemy_round_and_start_next_turn(g));
  // One strike of 6, so 70 - 6 = 64. If the hits entry counted, three strikes would leave 52.
  EXPECT_EQ(g.run.player_hp, 64);
}

TEST_F(TurnCycleTest, VulnerableFromTheRoundLastsThroughTheNextTurn) {
  c.enemy["pattern"] = Value::parse(R"([{"kind":"special","player_vulnerable":2}])");
  c.player_vulnerable = 1;
  run_now(resolve_enemy_round_and_start_next_turn(g));
  EXPECT_EQ(c.player_vulnerable, 2);
  // This second round settles the order. From 1 with a gain of 2, counting down before or after
  // the gain gives 2 either way. From 0 with a gain of 1, counting down afterwards would leave 0,
  // so the countdown has to come first.
  c.player_vulnerable = 0;
  c.enemy["pattern"] = Value::parse(R"([{"kind":"special","player_vulnerable":1}])");
  run_now(resolve_enemy_round_and_start_next_turn(g));
  EXPECT_EQ(c.player_vulnerable, 1);
}

TEST_F(TurnCycleTest, NextTurnEnergyDrawAndBlock) {
  // The delay of 4 exceeds the turn's 3 energy and the reduction of 7 exceeds its 5 cards, so both
  // results stop at 0 and don't go negative.
  c.player_energy_delay = 4;
  c.player_draw_reduction = 7;
  c.player_block = 9;
  c.player_persistent_block = 3;
  c.player_persistent_block_turns = 2;
  EXPECT_EQ(run_now(finish_enemy_round_and_start_next_turn(g)), TurnOutcome::ready);
  EXPECT_EQ(c.player_energy, 0);
  EXPECT_EQ(c.player_energy_delay, 0);
  EXPECT_TRUE(c.hand.empty());
  // Of the 9 block only the persistent 3 is carried over. Its two turns run out at the next call,
  // which drops it to 0.
  EXPECT_EQ(c.player_block, 3);
  // Delay and reduction are used up by one turn: the second start gives the full 3 energy and 5
  // cards.
  run_now(finish_enemy_round_and_start_next_turn(g));
  EXPECT_EQ(c.player_energy, 3);
  EXPECT_EQ(c.hand.size(), 5u);
  EXPECT_EQ(c.player_block, 0);
  EXPECT_EQ(c.player_persistent_block, 0);
}

TEST_F(TurnCycleTest, DrawIntoANearlyFullHand) {
  c.draw_pile.clear();
  for (int i = 0; i < 9; ++i) c.hand.push_back(make_card_entry("defend"));
  fill_draw_pile(3);
  // Nine cards leave room for one. The return value counts the cards that reached the hand, while
  // the other two are still drawn and go to the discard pile.
  EXPECT_EQ(draw_cards(g, 3), 1);
  EXPECT_EQ(c.hand.size(), 10u);
  EXPECT_EQ(c.discard_pile.size(), 2u);
}

TEST_F(TurnCycleTest, EndOfTurnDiscardKeepsRetainedAndExhaustsTemporary) {
  Value once = make_card_entry("strike");
  set_card_entry_flag(once, "retain_once", true);
  Value temp1 = make_card_entry("strike"), temp2 = make_card_entry("defend");
  set_card_entry_flag(temp1, "temporary", true);
  set_card_entry_flag(temp2, "temporary", true);
  // Positions matter here: 0 is discarded, 1 is retained, 2 and 3 are temporary and get exhausted.
  c.hand = {make_card_entry("defend"), once, temp1, temp2};
  h.presentation.calls.clear();
  run_now(discard_hand_at_turn_end(g));
  ASSERT_EQ(c.hand.size(), 1u);
  // The flag is spent by being used, so the same card would leave the hand at the next turn's end.
  EXPECT_FALSE(card_entry_flag(c.hand[0], "retain_once"));
  EXPECT_EQ(c.discard_pile.size(), 1u);
  EXPECT_EQ(c.exhaust_pile.size(), 2u);
  // The flight names the hand positions as they were before the cards left: 0, 2 and 3. The pile
  // count shown is 1, as the exhausted cards don't go there.
  EXPECT_EQ(h.presentation.calls,
            (std::vector<std::string>{"animate_end_turn_discard:0:2:3", "show_discard_pile_count:1"}));

  // A flight that comes back cancelled still moves the cards.
  h.presentation.calls.clear();
  h.presentation.cancel_waits = true;
  c.hand = {make_card_entry("strike"), make_card_entry("defend")};
  run_now(discard_hand_at_turn_end(g));
  EXPECT_TRUE(c.hand.empty());
  // The earlier defend plus these two cards.
  EXPECT_EQ(c.discard_pile.size(), 3u);
  EXPECT_EQ(h.presentation.calls.front(), "animate_end_turn_discard:0:1");
}

TEST_F(TurnCycleTest, TicksDrawTheirEffectThenTheirNumber) {
  struct Case {
    // A pointer to a data member, so one loop can set a different stack counter for each row.
    int64_t CombatState::*stacks;
    const char* kind;
    double duration;
  };
  const Case cases[] = {{&CombatState::enemy_burn, "burn", 0.4},
                        {&CombatState::enemy_poison, "poison", 0.4},
                        {&CombatState::enemy_virulent_poison, "virulent_poison", 0.44}};
  for (const Case& k : cases) {
    test::GameHarness h2;
    initialize_enemy_party(h2.game, {"origami_hound"});
    h2.combat().*k.stacks = 3;
    h2.presentation.calls.clear();
    // All three ticks run although one counter is set. The exact call list below thus also shows
    // that a tick without stacks draws nothing.
    run_now(tick_enemy_burn(h2.game));
    run_now(tick_enemy_poison(h2.game));
    run_now(tick_enemy_virulent_poison(h2.game));
    const std::string kind = k.kind;
    // The order is the HP bar with the HP after the damage, then the effect, then the number.
    EXPECT_EQ(h2.presentation.calls,
              (std::vector<std::string>{"animate_hp_bar:enemy:" + std::to_string(h2.combat().enemy_hp),
                                        "combat_fx:" + kind + ":enemy:enemy:3", "damage_fx:enemy:3:" + kind}))
        << kind;
    // The number of a damage-over-time tick is silent: only the effect's own sound plays.
    EXPECT_EQ(h2.presentation.game_sound_kinds().size(), 1u) << kind;
  }
}

TEST_F(TurnCycleTest, EndOfTurnWaitsForTheQueuedPlays) {
  // The queue isn't passed to the turn functions; it takes effect by existing while the test runs.
  test::RecordingCardQueue queue;
  queue.holding = true;
  const int64_t turn = c.enemy_turn;
  run_now(end_player_turn(g));
  EXPECT_EQ(c.enemy_turn, turn) << "refused while plays are queued";
  // The refused press leaves nothing half done, so the same call works once the queue is free.
  queue.holding = false;
  run_now(end_player_turn(g));
  EXPECT_EQ(c.enemy_turn, turn + 1);
}

// One layer of debt costs 20 money to repay, and an unpaid layer costs 2 HP. With debt 3 and money
// 45, two layers are repaid, 5 money is left and the third layer takes HP from 70 to 68. The loss
// stops at 1 HP: from 3 HP two unpaid layers take 2 and not 4, and from 1 HP the loss is 0. Either
// way the debt ends at 0.
TEST_F(TurnCycleTest, MerchantDebt) {
  struct Case {
    int64_t debt, money, hp;
    int64_t hp_after, money_after;
    std::vector<int64_t> repaid;
    std::string last;
  };
  const Case cases[] = {{3, 45, 70, 68, 5, {2}, "未偿债务使你失去 2 点生命。"},
                        {3, 0, 1, 1, 0, {}, "未偿债务使你失去 0 点生命。"},
                        {2, 0, 3, 1, 0, {}, "未偿债务使你失去 2 点生命。"},
                        {2, 60, 9, 9, 20, {2}, "金钱偿还了 2 层债务。"}};
  for (const Case& k : cases) {
    test::GameHarness h2;
    h2.set_character("merchant");
    h2.combat().merchant_debt = k.debt;
    h2.combat().merchant_money = k.money;
    h2.run().player_hp = k.hp;
    apply_turn_end_passive(h2.game);
    EXPECT_EQ(h2.run().player_hp, k.hp_after) << k.debt << "/" << k.money;
    EXPECT_EQ(h2.combat().merchant_money, k.money_after);
    EXPECT_EQ(h2.combat().merchant_debt, 0);
    EXPECT_EQ(h2.services.debts_repaid, k.repaid);
    EXPECT_EQ(h2.last_log(), k.last);
    // A loss of 0 shows no number and requests no sound (nor draws its pitch).
    const bool lost = k.hp_after < k.hp;
    EXPECT_EQ(h2.presentation.count_calls("spawn_damage_fx"), lost ? 1u : 0u) << k.debt << "/" << k.money;
    // Even a real loss is not treated as a hit on block.
    for (const auto& s : h2.presentation.sounds) EXPECT_NE(s.kind, "block_hit");
  }
  test::GameHarness h3;
  h3.set_character("merchant", "merchant_grace_period");
  h3.combat().merchant_debt = 2;
  apply_turn_end_passive(h3.game);
  // Two layers cost 2 HP here, where the table's rate would make two unpaid layers cost 4.
  EXPECT_EQ(h3.run().player_hp, 68);
}

TEST_F(TurnCycleTest, CraneFeatherReadsAttackCardsOfTheTurn) {
  h.add_relic("crane_feather");
  c.attack_cards_played_this_turn = 1;
  // With these counts empty, a passive that read them would see no attacks and set the feather
  // although one was played. The separate attack counter still holds the 1.
  c.player_card_types_this_turn = empty_card_type_counts();  // reset by the end rules already
  apply_turn_end_passive(g);
  EXPECT_FALSE(c.crane_feather_pending);
  c.attack_cards_played_this_turn = 0;
  apply_turn_end_passive(g);
  EXPECT_TRUE(c.crane_feather_pending);
}

// Three equal hounds whose HP and patterns each test sets by index. The tests choose the target by
// loading it after the last edit.
class PartyRoundTest : public test::CombatTest {
 protected:
  void SetUp() override {
    start({"origami_hound", "origami_hound", "origami_hound"}, "witch");
    g.run.player_hp = 70;
    fill_draw_pile(30);
  }
  // Loading has to come first and storing last: the edits go to the working copy, and the next
  // load replaces that copy. The member edited here stays active afterwards.
  void set_member(int64_t index, int64_t hp, const char* pattern) {
    load_enemy_party_member(g, index);
    c.enemy_hp = hp;
    c.enemy["pattern"] = Value::parse(pattern);
    c.enemy.erase("on_unblocked_strength");
    store_enemy_party_member(g);
  }
};

TEST_F(PartyRoundTest, SecondMembersKillStopsTheThird) {
  set_member(0, 20, R"([{"kind":"attack","value":5}])");
  // Far above the player's 70 HP, so this attack kills.
  set_member(1, 20, R"([{"kind":"attack","value":200}])");  // party scaling applies
  set_member(2, 20, R"([{"kind":"buff","value":3}])");
  load_enemy_party_member(g, 0);
  EXPECT_EQ(run_now(resolve_enemy_party_round_and_start_next_turn(g)), TurnOutcome::player_dead);
  // The third member's buff would raise its strength and its turn counter. Both still at 0 show
  // that the round ended at the kill.
  EXPECT_EQ(get_int(c.enemy_party[2], "enemy_strength"), 0);
  EXPECT_EQ(get_int(c.enemy_party[2], "enemy_turn"), 0);
}

TEST_F(PartyRoundTest, TargetIsReloadedAfterTheRound) {
  set_member(0, 20, R"([{"kind":"block","value":2}])");
  set_member(1, 20, R"([{"kind":"block","value":2}])");
  set_member(2, 20, R"([{"kind":"block","value":2}])");
  load_enemy_party_member(g, 1);
  EXPECT_EQ(run_now(resolve_enemy_party_round_and_start_next_turn(g)), TurnOutcome::ready);
  // The round makes each member active in turn, so the player's chosen target has to be restored
  // at the end.
  EXPECT_EQ(c.active_enemy_index, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(get_int(c.enemy_party[static_cast<size_t>(i)], "enemy_turn"), 1);
}

TEST_F(PartyRoundTest, BurnKillStopsPoisonAndTheIntent) {
  set_member(0, 2, R"([{"kind":"attack","value":9}])");
  set_member(1, 20, R"([{"kind":"block","value":2}])");
  set_member(2, 20, R"([{"kind":"block","value":2}])");
  load_enemy_party_member(g, 0);
  // Burn 3 against 2 HP kills in the first tick. The poison after it must not tick, and the attack
  // of 9 must not reach the player.
  c.enemy_burn = 3;
  c.enemy_poison = 4;
  store_enemy_party_member(g);
  EXPECT_EQ(run_now(resolve_enemy_party_round_and_start_next_turn(g)), TurnOutcome::ready);
  EXPECT_EQ(g.run.player_hp, 70);
  for (const auto& line : c.battle_log) EXPECT_EQ(line.find("毒素"), std::string::npos) << line;
  ASSERT_EQ(c.enemy_party.size(), 2u);  // the fallen member left the party
  EXPECT_EQ(c.active_enemy_index, 0);   // the fallen target gives way to the first living member
  // The record now at index 0 is a survivor, which acted once in this same round.
  EXPECT_EQ(get_int(c.enemy_party[0], "enemy_turn"), 1);
}

TEST_F(TurnCycleTest, ScriptedTurnsThroughTheEndTurnButton) {
  // The strike goes to the discard at the first press, so the final hand of 5 is purely the last
  // draw.
  c.hand = {make_card_entry("strike")};
  for (int turn = 0; turn < 3; ++turn) run_now(end_player_turn(g));
  EXPECT_FALSE(c.combat_animating);
  EXPECT_EQ(c.enemy_turn, 3);
  EXPECT_EQ(g.run.player_hp, 60);  // attacks of 5 on turns 1 and 3
  EXPECT_EQ(c.hand.size(), 5u);
  EXPECT_EQ(g.shell.current_screen, ScreenId::combat);
}

// Burn kills the enemy, but its death also brings the player down from 4 HP. The victory still
// counts for the witch, who is lifted to 1 HP and sent to the reward screen. A priest with faith
// active isn't lifted: HP stays at 0 and the run ends.
TEST_F(TurnCycleTest, DeathBurstVictoryAtZeroHp) {
  struct Case {
    const char* character;
    bool faith;
    ScreenId screen;
    int64_t hp;
  };
  const Case cases[] = {{"witch", false, ScreenId::reward, 1}, {"priest", true, ScreenId::ending, 0}};
  for (const Case& k : cases) {
    test::GameHarness h2;
    h2.set_character(k.character);
    initialize_enemy_party(h2.game, {"ink_cicada"});
    h2.game.shell.current_screen = ScreenId::combat;
    h2.combat().priest_faith_active = k.faith;
    h2.run().player_hp = 4;
    h2.combat().enemy_burn = 50;
    run_now(end_player_turn(h2.game));
    EXPECT_EQ(h2.game.shell.current_screen, k.screen) << k.character;
    EXPECT_EQ(h2.run().player_hp, k.hp) << k.character;
  }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// A presentation whose drawings take a few frames, as on a screen: the rules wait on the frame
// loop instead of getting every wait back at once.
class FramePresentation : public test::RecordingPresentation {
 public:
  Task<WaitResult> next_frame(Game&) override { return frames(1); }
  Task<WaitResult> animate_draw_cards(Game&, int64_t) override { return frames(3); }
  Task<WaitResult> combat_fx(Game&, std::string_view, FxTarget, FxTarget, int64_t, double) override {
    return frames(2);
  }
  Task<WaitResult> damage_fx(Game&, FxTarget, int64_t, std::string_view, double) override {
    return frames(2);
  }
  Task<WaitResult> animate_end_turn_discard(Game&, std::vector<int64_t>) override { return frames(3); }

 private:
  // Suspends for n frames before reporting done and counts the wait. The call is qualified with qv
  // because the member next_frame declared above would otherwise hide the free function.
  Task<WaitResult> frames(int n) {
    ++waits;
    for (int i = 0; i < n; ++i) co_await qv::next_frame();
    co_return WaitResult::done;
  }
};

// immediate gets each wait back at once, cancelling gets it back as cancelled, and waiting has to
// live through real frames.
enum class Presenter { immediate, cancelling, waiting };

// What a fight leaves behind, for comparing runs.
struct ScriptedFight {
  std::vector<std::string> log;
  // The generator's final state. Comparing it catches an extra or missing draw even where the
  // visible result happens to agree.
  uint64_t rng = 0;
  int64_t hp = 0;
  Value party;
  std::vector<CardEntry> hand, draw, discard;
  int64_t enemy_turn = 0;
  ScreenId screen = ScreenId::none;
  // Waits requested during the run. This differs between presenters and serves only to show that a
  // presenter was really used.
  int waits = 0;
};

// A party of three: the second member frozen, the first at 2 HP with burn and poison, then three
// presses of the end-turn button.
ScriptedFight run_scripted_fight(Presenter presenter) {
  // Declared before the harness, so it is destroyed after it.
  test::HeadlessDriver driver(presenter == Presenter::waiting);
  test::GameHarness h;
  FramePresentation frames;
  // The harness's own recording presentation stays in place for the other two presenters.
  if (presenter == Presenter::waiting) h.game.presentation = &frames;
  h.presentation.cancel_waits = presenter == Presenter::cancelling;
  Game& g = h.game;
  h.set_character("witch");
  initialize_enemy_party(g, {"origami_hound", "origami_hound", "origami_hound"});
  g.shell.current_screen = ScreenId::combat;
  for (int i = 0; i < 20; ++i) h.combat().draw_pile.push_back(make_card_entry("strike"));
  load_enemy_party_member(g, 1);
  h.combat().enemy_freeze = 1;
  store_enemy_party_member(g);
  // Loading the first member last makes it the active target when the first press comes.
  load_enemy_party_member(g, 0);
  h.combat().enemy_hp = 2;
  h.combat().enemy_burn = 3;
  h.combat().enemy_poison = 3;
  store_enemy_party_member(g);
  for (int turn = 0; turn < 3; ++turn) {
    bool ended = false;
    // The lambda captures nothing and takes references as parameters: captures would live in the
    // closure object, which a suspended coroutine doesn't keep alive. Both references stay valid,
    // since the pump finishes the turn within this loop pass.
    auto press = [](Game& game, bool& done) -> Task<void> {
      co_await end_player_turn(game);
      // Reached only once the whole turn has completed, so the flag tells a finished turn from one
      // still suspended.
      done = true;
    };
    // The turn is spawned and then pumped, because the waiting presenter needs frames to pass
    // before the turn can go on.
    spawn(press(g, ended));
    EXPECT_TRUE(driver.pump_until_idle());
    EXPECT_TRUE(ended) << "turn " << turn;
  }
  const CombatState& c = h.combat();
  // Reads the counter of whichever presentation was installed for this run.
  const int waits = presenter == Presenter::waiting ? frames.waits : h.presentation.waits;
  // Aggregate initialisation: the values must follow the field order of ScriptedFight.
  return {c.battle_log, g.shell.rng.state(), g.run.player_hp, c.enemy_party,          c.hand,
          c.draw_pile,  c.discard_pile,      c.enemy_turn,    g.shell.current_screen, waits};
}

TEST(ScriptedFight, SameOutcomeWhateverThePresenter) {
  // The reference run. The checks after it make sure the fight had a burn kill and some damage, so
  // the comparison covers more than an idle round.
  const ScriptedFight immediate = run_scripted_fight(Presenter::immediate);
  EXPECT_EQ(immediate.party.size(), 2u);  // the burn kill took the first member
  EXPECT_LT(immediate.hp, 70);
  EXPECT_EQ(immediate.screen, ScreenId::combat);
  for (Presenter p : {Presenter::cancelling, Presenter::waiting}) {
    const ScriptedFight other = run_scripted_fight(p);
    const int which = static_cast<int>(p);
    EXPECT_EQ(other.log, immediate.log) << which;
    EXPECT_EQ(other.rng, immediate.rng) << which;
    EXPECT_EQ(other.hp, immediate.hp) << which;
    EXPECT_EQ(other.party, immediate.party) << which;
    EXPECT_EQ(other.hand, immediate.hand) << which;
    EXPECT_EQ(other.draw, immediate.draw) << which;
    EXPECT_EQ(other.discard, immediate.discard) << which;
    EXPECT_EQ(other.enemy_turn, immediate.enemy_turn) << which;
    EXPECT_EQ(other.screen, immediate.screen) << which;
    // Without this, a presenter that was never asked to wait would pass the comparison trivially.
    EXPECT_GT(other.waits, 0) << which;
  }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(SpawnTurn, ABurnKillsSpawnsTakeTheNextTurnAndDoNotActThisRound) {
  test::GameHarness h;
  Game& g = h.game;
  h.set_character("witch");
  initialize_enemy_party(g, {"ink_pool_parasite", "origami_hound"});
  g.shell.current_screen = ScreenId::combat;
  for (int i = 0; i < 10; ++i) h.combat().draw_pile.push_back(make_card_entry("strike"));
  load_enemy_party_member(g, 0);
  // Both members start at turn 2, so the spawns' counter of 3 can be told from a fresh enemy's.
  h.combat().enemy_turn = 2;
  // 1 HP against burn 2: the parasite dies in its tick, before it can act.
  h.combat().enemy_hp = 1;
  h.combat().enemy_burn = 2;
  store_enemy_party_member(g);
  load_enemy_party_member(g, 1);
  h.combat().enemy_turn = 2;
  // The hound can only block, so the player's HP staying at 70 shows that no spawned larva
  // attacked.
  h.combat().enemy = Value{
      {"name", "折纸猎犬"}, {"max_hp", 44}, {"pattern", Value::parse(R"([{"kind":"block","value":1}])")}};
  store_enemy_party_member(g);
  load_enemy_party_member(g, 0);
  EXPECT_EQ(run_now(resolve_enemy_party_round_and_start_next_turn(g)), TurnOutcome::ready);
  ASSERT_EQ(h.combat().enemy_party.size(), 3u);  // two larvae in the fallen member's place
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(get_string(h.combat().enemy_party[i], "enemy_id"), "ink_moth_larva");
    // The spawns get the fallen member's counter plus one, 2 + 1 = 3, although they haven't acted.
    EXPECT_EQ(get_int(h.combat().enemy_party[i], "enemy_turn"), 3);
    EXPECT_EQ(get_int(h.combat().enemy_party[i], "enemy_block"), 0);
  }
  EXPECT_EQ(get_int(h.combat().enemy_party[2], "enemy_turn"), 3);  // the hound acted
  EXPECT_EQ(g.run.player_hp, 70);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

using test::run_now;

// Co-op as the turn cycle sees it: reports and the host's enemy state, recorded.
class FakeCoopRound : public CoopRoundHooks {
 public:
  // Installs itself as the global hooks and remembers the previous ones, which the destructor puts
  // back. Nested fakes must therefore be destroyed in reverse order of creation.
  FakeCoopRound() : previous_(&coop_round_hooks()) { set_coop_round_hooks(this); }
  ~FakeCoopRound() override { set_coop_round_hooks(previous_); }
  int reports = 0;
  std::vector<Value> applied;
  // Counts the report and completes at once, without changing any multiplayer state.
  Task<void> submit_multiplayer_turn_ready(Game&) override {
    ++reports;
    co_return;
  }
  // Records the state and takes over the enemy's HP alone. If the key is missing, the current HP
  // stays.
  void apply_shared_enemy_state(Game& g, const Value& state) override {
    applied.push_back(state);
    g.combat.enemy_hp = get_int(state, "enemy_hp", g.combat.enemy_hp);
  }

 private:
  CoopRoundHooks* previous_;
};

class CoopTurnTest : public test::CombatTest {
 protected:
  // Built with the fixture, so the fake hooks are already installed when SetUp runs.
  FakeCoopRound coop;
  int syncs = 0;
  void SetUp() override {
    start({"origami_hound"}, "witch");
    // This mode makes the end-turn press report to the host and not resolve the round locally.
    g.run.game_mode = "multiplayer";
    g.run.player_hp = 30;
    g.hooks.sync_multiplayer_progress = [this](Game&) { ++syncs; };
    fill_draw_pile(10);
  }
};

TEST_F(CoopTurnTest, ThePressOnlyReports) {
  c.hand = {make_card_entry("strike")};
  const int64_t enemy_turn = c.enemy_turn;
  h.presentation.calls.clear();
  // The hand isn't discarded and the enemy doesn't act; the input lock is the one presentation
  // call.
  run_now(end_player_turn(g));
  EXPECT_EQ(coop.reports, 1);
  EXPECT_TRUE(c.combat_animating);  // until the host commits the round
  EXPECT_EQ(h.presentation.calls, std::vector<std::string>{"lock_combat_input"});
  EXPECT_EQ(c.hand.size(), 1u);
  EXPECT_EQ(c.enemy_turn, enemy_turn);
  run_now(end_player_turn(g));  // locked: ignored
  EXPECT_EQ(coop.reports, 1);
}

TEST_F(CoopTurnTest, RoundCommitOutcomes) {
  // A row gives the host's payload and the local player's state, then what has to hold after the
  // commit. The last three flags are: marked defeated, input still locked, and a new report sent.
  struct Case {
    const char* name;
    Value payload;
    int64_t hp;
    bool faith, defeated;
    // After:
    ScreenId screen;
    int64_t hp_after;
    bool defeated_after, locked, reported;
  };
  // The two defeat flags count only as real booleans, so "yes" and 1 are ignored. A host enemy
  // state with 0 HP wins without a flag. Victory lifts a fallen player from 0 to 1 HP and clears
  // the defeated mark, except for a priest in faith, who stays at 0 and gets the ending. When the
  // round just goes on, a fallen member stays locked and reports again.
  const Case cases[] = {
      {"round goes on", Value::object(), 30, false, false, ScreenId::combat, 30, false, false, false},
      {"fallen member reports again", Value::object(), 0, false, true, ScreenId::combat, 0, true, true, true},
      {"flags of the wrong type", Value{{"all_defeated", "yes"}, {"enemy_defeated", 1}}, 30, false, false,
       ScreenId::combat, 30, false, false, false},
      {"all defeated", Value{{"all_defeated", true}}, 0, false, true, ScreenId::ending, 0, true, false,
       false},
      {"victory revives at 1 HP", Value{{"enemy_defeated", true}}, 0, false, true, ScreenId::reward, 1, false,
       false, false},
      {"the host's enemy fell", Value{{"enemy_state", {{"enemy_hp", 0}}}}, 12, false, false, ScreenId::reward,
       12, false, false, false},
      {"priest in faith at 0 loses", Value{{"enemy_defeated", true}}, 0, true, false, ScreenId::ending, 0,
       true, false, false},
  };
  for (const Case& k : cases) {
    test::HeadlessDriver driver;
    test::GameHarness h2;
    // While it lives, this fake takes the place of the fixture's own, so the reports of a row are
    // counted from 0.
    FakeCoopRound coop2;
    Game& g2 = h2.game;
    g2.nodes.root = driver.root()->make_child<Control>();
    h2.set_character(k.faith ? "priest" : "witch");
    initialize_enemy_party(g2, {"origami_hound"});
    g2.shell.current_screen = ScreenId::combat;
    g2.run.game_mode = "multiplayer";
    g2.run.player_hp = k.hp;
    g2.combat.priest_faith_active = k.faith;
    // The state left by an end-turn press. A row that ends unlocked shows that the commit released
    // the input.
    g2.combat.combat_animating = true;
    MultiplayerState& m = g2.multiplayer;
    // The round's bookkeeping is filled with values that differ from the reset ones, so the checks
    // below can't pass on defaults.
    m.multiplayer_player_defeated = k.defeated;
    m.multiplayer_local_turn_ready = true;
    m.multiplayer_resolving_enemy_round = true;
    m.multiplayer_round_number = 4;
    m.multiplayer_enemy_phase_started_round = 4;
    m.multiplayer_turn_ready_states = Value{{"7", true}};
    m.multiplayer_round_results = Value{{"7", Value::object()}};
    m.multiplayer_turn_ready_payload = Value{{"kind", "turn_ready"}};
    m.multiplayer_sync_status = "正在同步队伍...";

    accept_multiplayer_round_commit(g2, k.payload);
    driver.pump(1);  // the deferred report, if any
    EXPECT_EQ(g2.shell.current_screen, k.screen) << k.name;
    EXPECT_EQ(g2.run.player_hp, k.hp_after) << k.name;
    EXPECT_EQ(m.multiplayer_player_defeated, k.defeated_after) << k.name;
    EXPECT_EQ(g2.combat.combat_animating, k.locked) << k.name;
    EXPECT_EQ(coop2.reports, k.reported ? 1 : 0) << k.name;
    // These resets hold for every outcome in the table, the endings included.
    EXPECT_FALSE(m.multiplayer_resolving_enemy_round) << k.name;
    EXPECT_EQ(m.multiplayer_round_number, -1) << k.name;
    EXPECT_EQ(m.multiplayer_enemy_phase_started_round, -1) << k.name;
    EXPECT_TRUE(m.multiplayer_turn_ready_states.empty()) << k.name;
    EXPECT_TRUE(m.multiplayer_round_results.empty()) << k.name;
    EXPECT_TRUE(m.multiplayer_turn_ready_payload.empty()) << k.name;
    EXPECT_TRUE(m.multiplayer_sync_status.empty()) << k.name;
    if (k.screen != ScreenId::ending) {
      // This also holds for the fallen member that reports again, because the fake only counts the
      // report and doesn't mark the player ready.
      EXPECT_FALSE(m.multiplayer_local_turn_ready) << k.name;
    }
  }
}

TEST_F(CoopTurnTest, RoundCommitGoingOnSyncsAndRebuilds) {
  accept_multiplayer_round_commit(g, Value::object());
  // An empty payload is a valid record: the fight goes on, with one progress sync and one page
  // rebuild.
  EXPECT_EQ(syncs, 1);
  EXPECT_EQ(h.presentation.count_calls("rebuild_combat_page"), 1u);
}

TEST_F(CoopTurnTest, RoundCommitThatIsNotARecordChangesNothing) {
  c.combat_animating = true;
  g.multiplayer.multiplayer_sync_status = "正在同步队伍...";
  // An array, a number and a string are each dropped whole, so the input lock and the status text
  // stay as they were.
  for (const Value& payload : {Value::array(), Value(5), Value("round_commit")})
    accept_multiplayer_round_commit(g, payload);
  EXPECT_TRUE(c.combat_animating);
  EXPECT_EQ(g.multiplayer.multiplayer_sync_status, "正在同步队伍...");
  EXPECT_EQ(syncs, 0);

  const int64_t hp = c.enemy_hp;
  // Here the payload is a record but its enemy state isn't. That entry is skipped before it
  // reaches the hooks, and the enemy's HP is kept.
  accept_multiplayer_round_commit(g, Value{{"enemy_state", 5}});
  EXPECT_TRUE(coop.applied.empty());
  EXPECT_EQ(c.enemy_hp, hp);
  accept_multiplayer_round_commit(g, Value{{"enemy_state", {{"enemy_hp", 9}}}});
  ASSERT_EQ(coop.applied.size(), 1u);
  EXPECT_EQ(c.enemy_hp, 9);
}

TEST_F(CoopTurnTest, FallenMembersReportAtTheEndOfTheFrame) {
  test::HeadlessDriver driver;
  g.nodes.root = driver.root()->make_child<Control>();
  g.multiplayer.multiplayer_player_defeated = true;
  g.run.player_hp = 0;
  accept_multiplayer_round_commit(g, Value::object());
  // The commit only queues the report: the count stays 0 with one deferred call pending, until the
  // next pump runs it. The player is then locked for the following round as well.
  EXPECT_EQ(coop.reports, 0);
  EXPECT_EQ(driver.tree().pending_deferred_count(), 1u);
  driver.pump(1);
  EXPECT_EQ(coop.reports, 1);
  EXPECT_TRUE(c.combat_animating);
}

TEST_F(CoopTurnTest, EnemyRoundCountsThornsAndDecreeDownAtItsStart) {
  // A special entry with no fields does nothing itself, so the changes below come from the start
  // of the enemy's round.
  c.enemy["pattern"] = Value::parse(R"([{"kind":"special"}])");
  c.enemy["permanent_thorns"] = 1;
  c.enemy_thorns = 4;
  c.enemy_thorns_turns = 1;
  c.enemy_decree = "energy";
  run_now(resolve_enemy_round_and_start_next_turn(g));
  // The one remaining turn runs out, and the thorns fall from 4 to the permanent 1, not to 0.
  EXPECT_EQ(c.enemy_thorns, 1);
  EXPECT_TRUE(c.enemy_decree.empty());
  EXPECT_EQ(h.presentation.count_calls("animate_draw_cards"), 0u);  // no draw flight in co-op
}

}  // namespace
}  // namespace qv
