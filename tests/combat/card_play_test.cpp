/*
 * Checks how one played card travels through play_card: routing to a queue or co-op host, refusal,
 * payment, spends, effects, pile move, draws, achievement record and the end of the combat. The
 * tests set combat fields directly, play a hand index and then read the piles, counters, battle
 * log and the recorded presentation and service calls. Order is tested by merging log lines,
 * presentation calls and the record into one timeline. Whole-state comparisons serve two purposes:
 * a refused play must leave the state equal, and a scripted fight must end the same whether waits
 * are immediate, timed or cancelled. Tests that swap in a local presentation or services object
 * point the game back at the fixture's own before they end.
 */
#include "combat/card_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "combat/card_play_context.h"
#include "combat/enemy_party.h"
#include "combat/expansion_resources.h"
#include "combat/expansion_turns.h"
#include "combat/piles.h"
#include "combat_fixture.h"
#include "content/card_entry.h"
#include "content/card_keys.h"
#include "content/game_data.h"
#include "core/rng.h"
#include "platform/animations.h"
#include "platform/control.h"
#include "platform/scene_tree.h"
#include "support/headless_driver.h"
#include "support/recording_card_queue.h"
#include "support/recording_coop_hooks.h"
#include "support/run_now.h"

namespace qv {
namespace {

using test::run_now;

// Every field of the state groups the rules change, plus the generators, as one record.
template <class T>
Value field_value(const T& field) {
  // A generator is reduced to its state number, so two records differ as soon as one side has
  // drawn one more random number.
  if constexpr (std::is_same_v<T, Rng>) {
    return Value(static_cast<int64_t>(field.state()));
  } else if constexpr (std::is_same_v<T, std::set<std::string>>) {
    // A std::set iterates in sorted order, so equal sets become equal lists whatever the order of
    // insertion.
    return Value(std::vector<std::string>(field.begin(), field.end()));
  } else {
    return Value(field);
  }
}

// Builds a nested record, group name to field name to value, by visiting the fields instead of
// naming them here. A field that the visitors report is therefore compared without any change to
// this function, provided field_value can convert its type.
Value game_state(const Game& g) {
  Value out = Value::object();
  visit_groups(g, [&](std::string_view group, const auto& state) {
    Value fields = Value::object();
    visit_fields(state, [&](std::string_view name, const auto& field, FieldInfo) {
      fields[std::string(name)] = field_value(field);
    });
    out[std::string(group)] = std::move(fields);
  });
  // The shuffle generator is reached through a global function and not through the game argument,
  // so it is added by hand. Without it, a play that used up shuffle randomness and changed nothing
  // else could pass as unchanged.
  out["shuffle"] = static_cast<int64_t>(shuffle_rng().state());
  return out;
}

// Each test begins in a ninja combat against one origami_hound with 3 energy. Tests that need
// another character or party call start again and must then set the energy themselves.
class CardPlayTest : public test::CombatTest {
 protected:
  void SetUp() override {
    start({"origami_hound"}, "ninja");
    c.player_energy = 3;
  }
  // Replaces the hand instead of adding to it, so the position of an id in the list is the index
  // to pass to play. Playing a card removes it and moves the later ones down, which is why several
  // tests call play(0) repeatedly.
  void give(std::vector<std::string> ids) {
    c.hand.clear();
    for (const auto& id : ids) c.hand.push_back(make_card_entry(id));
  }
  // Passes true as the authorised flag, which takes the play past the queue routing. The tests
  // that check routing call play_card directly and leave the flag out.
  void play(int64_t index, NodeHandle node = {}) { run_now(play_card(g, index, node, true)); }
  // An expansion character with its resources set up.
  void start_expansion(std::string_view character, std::string_view buff = "") {
    // The energy is set last, after the start and the resource setup, so the test has exactly 3
    // whatever those two steps leave behind.
    start({"origami_hound"}, character, buff);
    initialize_expansion_combat(g);
    c.player_energy = 3;
  }
};

// --- Routing ---------------------------------------------------------------------------------------

TEST_F(CardPlayTest, AnUnauthorisedRequestGoesToTheQueueOrPlaysAtOnceWithoutOne) {
  give({"strike", "defend"});
  run_now(play_card(g, 1));  // no queue installed: played at once
  ASSERT_EQ(c.hand.size(), 1u);
  EXPECT_EQ(get_string(c.discard_pile.at(0), "id"), "defend");
  EXPECT_EQ(h.services.cards_played.size(), 1u);

  // Nothing else is done to install the queue: once this object exists, unauthorised plays are
  // routed to it.
  test::RecordingCardQueue queue;
  run_now(play_card(g, 0));
  EXPECT_EQ(queue.enqueued, std::vector<int64_t>{0});
  EXPECT_EQ(c.hand.size(), 1u);  // the queue decides when it plays
  EXPECT_EQ(h.services.cards_played.size(), 1u);

  // The callback must pass true. An unauthorised call made from inside the queue would be routed
  // to the queue again instead of playing the card.
  queue.on_enqueue = [](Game& game, int64_t index, NodeHandle node) {
    return play_card(game, index, node, true);
  };
  run_now(play_card(g, 0));
  EXPECT_TRUE(c.hand.empty());
  EXPECT_EQ(h.services.cards_played.size(), 2u);
}

TEST_F(CardPlayTest, CoopRequestsGoToTheHost) {
  // Constructing the hooks is enough for the game to use them, and they stay in place until the
  // end of the test.
  test::RecordingCoopHooks coop;
  g.run.game_mode = "multiplayer";
  give({"strike", "fortify"});
  // Taken after the mode and the hand are set, so the later comparison covers the two requests
  // alone: asking the host must not touch any recorded field or generator.
  const Value before = game_state(g);

  run_now(play_card(g, 1));  // not authorised: ask for the lock
  // Authorised but without this member's card action: asked again, with the card and its cost.
  run_now(play_card(g, 1, {}, true));
  // Both requests name hand index 1 and differ in the last part: 0 for the unauthorised one and 2,
  // the cost of fortify, for the authorised one.
  EXPECT_EQ(coop.calls, (std::vector<std::string>{"request_multiplayer_card_play:1::0",
                                                  "request_multiplayer_card_play:1::2"}));
  EXPECT_EQ(game_state(g), before);

  // Refusals give back an active lock.
  coop.calls.clear();
  // With the action marked active, an authorised play no longer asks the host. It either plays or
  // is refused, and both ways must finish the action, or the lock would stay held.
  g.multiplayer.multiplayer_card_action_active = true;
  c.combat_animating = true;
  run_now(play_card(g, 0, {}, true));
  // The input lock is lifted before the second attempt, so that one is refused for energy alone:
  // fortify costs 2 and 1 is left.
  c.combat_animating = false;
  c.player_energy = 1;
  run_now(play_card(g, 1, {}, true));
  EXPECT_EQ(coop.calls,
            (std::vector<std::string>{"finish_multiplayer_card_action", "finish_multiplayer_card_action"}));
  EXPECT_EQ(c.hand.size(), 2u);
}

TEST_F(CardPlayTest, CoopPlayEndsWithoutEndingTheCombat) {
  test::RecordingCoopHooks coop;
  g.run.game_mode = "multiplayer";
  g.multiplayer.multiplayer_card_action_active = true;
  give({"strike"});
  // In single-player the same enemy_hp of 0 leads to the reward screen, as the test of the play's
  // end shows. Here the screen must still be combat after the play.
  c.enemy_hp = 0;  // the party is down, but the host's commit settles that
  play(0);
  EXPECT_EQ(coop.calls, std::vector<std::string>{"finish_multiplayer_card_action"});
  EXPECT_EQ(g.shell.current_screen, ScreenId::combat);
  EXPECT_FALSE(c.combat_animating);
  ASSERT_FALSE(h.presentation.sounds.empty());
  EXPECT_EQ(h.presentation.sounds[0].kind, "play");

  // With the co-op feedback the waiting card's own flight stands in for both flight and sound.
  coop.calls.clear();
  h.presentation.calls.clear();
  h.presentation.sounds.clear();
  // The pending feedback and the current action carry the same request number, 4, so the feedback
  // belongs to the card being played.
  g.multiplayer.multiplayer_pending_card_feedback = true;
  g.multiplayer.multiplayer_pending_card_feedback_request = 4;
  g.multiplayer.multiplayer_current_action_request = 4;
  give({"strike"});
  play(0);
  EXPECT_EQ(coop.calls, (std::vector<std::string>{"finish_multiplayer_card_feedback:",
                                                  "finish_multiplayer_card_action"}));
  EXPECT_EQ(h.presentation.count_calls("animate_card_to_target"), 0u);
  // Other sounds may still be recorded, so only the kind "play" is ruled out and the list is not
  // expected to be empty.
  for (const auto& s : h.presentation.sounds) EXPECT_NE(s.kind, "play");
}

// --- Refusals --------------------------------------------------------------------------------------

TEST_F(CardPlayTest, RefusedPlaysChangeNothing) {
  // setup runs after the common reset of hand, energy and input lock, so a case may change one
  // value or start a whole new combat. index is the hand position then played.
  struct Case {
    const char* name;
    std::function<void()> setup;
    int64_t index;
  };
  // The common hand is strike and fortify, so the valid indexes are 0 and 1, and −1 and 2 are the
  // nearest ones outside it. The cases that deal their own hand keep strike in front, so the
  // refused card is at index 1 there too.
  const std::vector<Case> cases = {
      {"input locked", [this] { c.combat_animating = true; }, 0},
      {"index below the hand", [] {}, -1},
      {"index past the hand", [] {}, 2},
      {"cost 2 with 1 energy", [this] { c.player_energy = 1; }, 1},
      {"resource cost not held",
       [this] {
         start_expansion("musketeer");
         c.expansion_resources["bullet"] = 0;
         give({"strike", "musketeer_005"});
       },
       1},
      {"money cost not held",
       [this] {
         // This case has to stay last. The code after the loop goes on with its merchant and its
         // hand, and adds the one money that is missing: hard_bargain takes 10 and the case holds
         // 9.
         start({"origami_hound"}, "merchant");
         c.player_energy = 3;
         c.merchant_money = 9;
         give({"strike", "hard_bargain"});
       },
       1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    give({"strike", "fortify"});
    c.player_energy = 3;
    c.combat_animating = false;
    k.setup();
    // Starting a combat in setup may leave calls behind, so the recordings are emptied after setup
    // and before the play.
    h.presentation.calls.clear();
    h.presentation.sounds.clear();
    // Taken after setup, so the changes made by the case itself do not count as changes made by
    // the refused play.
    const Value before = game_state(g);
    play(k.index);
    EXPECT_EQ(game_state(g), before);
    EXPECT_TRUE(h.presentation.calls.empty());
    EXPECT_TRUE(h.presentation.sounds.empty());
    EXPECT_TRUE(h.services.cards_played.empty());
  }
  // The money case is a real check: with the money the same card plays.
  c.merchant_money = 10;
  play(1);
  // The price is 10, so holding exactly that amount is enough and leaves 0.
  EXPECT_EQ(c.merchant_money, 0);
  EXPECT_EQ(h.services.cards_played.size(), 1u);
}

// A damaged save may hold an id the catalogue lacks: it plays as an empty record and moves on.
TEST_F(CardPlayTest, AnUnknownCardPlaysAsAnEmptyRecord) {
  give({"no_such_card"});
  play(0);
  EXPECT_TRUE(c.hand.empty());
  ASSERT_EQ(c.discard_pile.size(), 1u);
  EXPECT_EQ(get_string(c.discard_pile[0], "id"), "no_such_card");
  // The empty record costs nothing, so the energy is still 3, while the entry keeps its unknown id
  // on the way to the discard pile.
  EXPECT_EQ(c.player_energy, 3);
  EXPECT_FALSE(c.combat_animating);
}

// --- Order -----------------------------------------------------------------------------------------

// Writes the presentation calls, the new log lines and the achievement record into one timeline.
class TimelinePresentation : public test::RecordingPresentation {
 public:
  explicit TimelinePresentation(Game& g) : g_(g) {}
  std::vector<std::string> timeline;
  // Copies the log lines written since the last call. logged_ carries over between calls, so a
  // line enters the timeline once. This relies on the battle log only growing while the timeline
  // is in use.
  void flush() {
    for (; logged_ < g_.combat.battle_log.size(); ++logged_)
      timeline.push_back("log:" + g_.combat.battle_log[logged_]);
  }
  // The log is copied before the new entry is added. Lines written before this call therefore
  // stand in front of it, and lines written later come behind it at the next mark or the final
  // flush.
  void mark(const std::string& what) {
    flush();
    timeline.push_back(what);
  }
  // Skips the lines already in the log, so setup does not appear in the timeline. Tests call it
  // after the last setup step and directly before the play.
  void start_from_now() {
    logged_ = g_.combat.battle_log.size();
    timeline.clear();
  }
  void rebuild_combat_page(Game& g) override {
    mark("rebuild_combat_page");
    RecordingPresentation::rebuild_combat_page(g);
  }
  // This override and the ones below are plain functions that hand on the base class's task, not
  // coroutines. The mark is therefore made at the moment of the call and does not wait for the
  // task to be awaited.
  Task<WaitResult> animate_card_to_target(Game& g, NodeHandle n, const Value& card) override {
    mark("animate_card_to_target");
    return RecordingPresentation::animate_card_to_target(g, n, card);
  }
  Task<WaitResult> animate_card_to_pile(Game& g, NodeHandle n, const Value& card) override {
    mark("animate_card_to_pile");
    return RecordingPresentation::animate_card_to_pile(g, n, card);
  }
  // combat_fx and damage_fx share the mark "effect", because the tests only ask where effect
  // drawings fall and not which kind they are.
  Task<WaitResult> combat_fx(Game& g, std::string_view kind, FxTarget from, FxTarget to, int64_t value,
                             double d) override {
    mark("effect");
    return RecordingPresentation::combat_fx(g, kind, from, to, value, d);
  }
  Task<WaitResult> damage_fx(Game& g, FxTarget target, int64_t value, std::string_view type,
                             double d) override {
    mark("effect");
    return RecordingPresentation::damage_fx(g, target, value, type, d);
  }

 private:
  Game& g_;
  // Index of the first log line not yet copied to the timeline.
  size_t logged_ = 0;
};

// Puts the achievement record on the same timeline as the drawings and the log. It replaces the
// fixture's services while installed, so the test must read the played cards from this object and
// not from h.services.
class TimelineServices : public test::RecordingServices {
 public:
  explicit TimelineServices(TimelinePresentation& p) : p_(p) {}
  void record_card_played(const Value& record) override {
    p_.mark("record");
    RecordingServices::record_card_played(record);
  }

 private:
  TimelinePresentation& p_;
};

// One card is set up to touch the main steps of a play, so a single timeline shows their order.
// Thorns give the reaction, the talent fires once with ammunition and once with a draw, and 2 aim
// give a spend.
TEST_F(CardPlayTest, ReactionTalentFlightSpendsEffectsPileDrawsRecordEnd) {
  TimelinePresentation timeline(g);
  TimelineServices services(timeline);
  g.presentation = &timeline;
  g.services = &services;
  start_expansion("musketeer", "musketeer_endless_fireline");
  c.expansion_resources["bullet"] = 1;
  c.expansion_resources["aim"] = 2;
  c.enemy_thorns = 2;
  g.run.player_hp = 40;
  give({"musketeer_005"});
  // The talent's draw needs a card to take. One of these two ends up in the hand, which is why the
  // hand holds one card after the only dealt card was played.
  fill_draw_pile(2);
  timeline.start_from_now();
  play(0);
  timeline.flush();

  const std::vector<std::string>& t = timeline.timeline;
  auto at = [&](const std::string& what) {
    const auto it = std::find(t.begin(), t.end(), what);
    // A lambda that returns a value cannot use ASSERT, so a missing entry is reported by name and
    // yields the timeline's size, a position behind all real ones.
    EXPECT_NE(it, t.end()) << what;
    return it - t.begin();
  };
  // The log texts say, in this order: thorns cost you 2 life, the talent fires for the first time
  // and gives 1 ammunition, 2 aim are spent, the talent fires for the first time and draws 1 card.
  // They must match the battle log letter for letter.
  const auto reaction = at("log:荆棘使你失去 2 点生命。");
  const auto talent = at("log:天赋首次触发，获得 1 层弹药。");
  const auto flight = at("animate_card_to_target");
  const auto spend = at("log:消耗 2 层瞄准。");
  const auto pile = at("animate_card_to_pile");
  const auto draws = at("log:天赋首次触发，抽取 1 张牌。");
  const auto record = at("record");
  const auto end = at("rebuild_combat_page");
  EXPECT_LT(reaction, talent);
  EXPECT_LT(talent, flight);
  EXPECT_LT(flight, spend);
  EXPECT_LT(spend, pile);
  EXPECT_LT(pile, draws);
  EXPECT_LT(draws, record);
  EXPECT_LT(record, end);
  // at() finds the first match, so a first rebuild at the last position proves two things: the
  // page is rebuilt once only, and nothing is logged or drawn after it.
  EXPECT_EQ(end, static_cast<long>(t.size()) - 1);
  // Every effect drawing lies between the spends and the pile.
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == "effect") {
      EXPECT_TRUE(static_cast<long>(i) > spend && static_cast<long>(i) < pile) << i;
    }
  }
  // The resource cost, the shell and the fixed order of the payment came first.
  EXPECT_EQ(expansion_resource_value(g, "shell"), 1);
  EXPECT_EQ(expansion_resource_value(g, "aim"), 0);
  EXPECT_EQ(c.hand.size(), 1u);
  EXPECT_EQ(c.discard_pile.size(), 1u);
  // timeline and services are locals that end with this function, while the game belongs to the
  // fixture and outlives them. The pointers go back so that teardown does not meet dead objects.
  g.presentation = &h.presentation;
  g.services = &h.services;
}

// The condition is tested after the spends and its effects come with the card's own.
TEST_F(CardPlayTest, TheConditionComesBetweenTheSpendsAndTheEffects) {
  TimelinePresentation timeline(g);
  TimelineServices services(timeline);
  g.presentation = &timeline;
  g.services = &services;
  start({"origami_hound"}, "merchant");
  c.player_energy = 3;
  c.merchant_goods = 1;
  c.merchant_money = 10;
  give({"crate_bash"});
  timeline.start_from_now();
  play(0);
  timeline.flush();
  const std::vector<std::string>& t = timeline.timeline;
  const auto flight = std::find(t.begin(), t.end(), "animate_card_to_target");
  const auto spend = std::find(t.begin(), t.end(), "log:消耗 1 件货物。");
  const auto first_effect = std::find(t.begin(), t.end(), "effect");
  const auto pile = std::find(t.begin(), t.end(), "animate_card_to_pile");
  // A missing entry is end(), which compares as later than a found one. The presence of these two
  // is therefore checked before their order.
  ASSERT_NE(spend, t.end());
  ASSERT_NE(first_effect, t.end());
  EXPECT_LT(flight, spend);
  EXPECT_LT(spend, first_effect);
  EXPECT_LT(first_effect, pile);
  EXPECT_EQ(c.merchant_goods, 0);
  // crate_bash had one goods to spend, and the record shows 2 hits: the card's own and the one
  // added by the condition. The condition still holds although goods is already 0 when it is
  // tested.
  EXPECT_EQ(get_int(services.cards_played.back(), "hits"), 2);  // the condition's extra hit
  EXPECT_EQ(get_int(services.cards_played.back(), "goods_spent"), 1);
  g.presentation = &h.presentation;
  g.services = &h.services;
}

TEST_F(CardPlayTest, LocksPaysAndUnlocksAroundThePlay) {
  give({"strike"});
  h.presentation.calls.clear();
  play(0);
  const auto& calls = h.presentation.calls;
  ASSERT_GE(calls.size(), 4u);
  // The first four calls are compared by position, since the input must be locked before the
  // payment is shown. Inserting a call in front of the energy pulse breaks these checks.
  EXPECT_EQ(calls[0], "controller_pulse:card");
  EXPECT_EQ(calls[1], "lock_combat_input");
  EXPECT_EQ(calls[2], "show_drag_target:false");
  EXPECT_EQ(calls[3], "pulse_combat_energy");
  EXPECT_EQ(calls.back(), "rebuild_combat_page");
  ASSERT_FALSE(h.presentation.sounds.empty());
  EXPECT_EQ(h.presentation.sounds[0].kind, "play");
  // strike costs 1, so 3 energy become 2. The free strike further down leaves the 2 as it is.
  EXPECT_EQ(c.player_energy, 2);
  EXPECT_FALSE(c.combat_animating);
  EXPECT_EQ(g.run.cards_played, 1);
  // A free card does not pulse the energy.
  h.presentation.calls.clear();
  c.hand = {make_card_entry("strike")};
  set_card_entry_flag(c.hand[0], "free_play", true);
  play(0);
  EXPECT_EQ(h.presentation.count_calls("pulse_combat_energy"), 0u);
  EXPECT_EQ(c.player_energy, 2);
  // The entry reaches its pile unchanged, flags included.
  EXPECT_TRUE(card_entry_flag(c.discard_pile.back(), "free_play"));
}

// --- The values taken before the play --------------------------------------------------------------

TEST_F(CardPlayTest, SnapshotTakesTheValuesAndLatchesBeforeAnythingChanges) {
  h.set_character("priest");
  c.priest_faith_active = true;
  c.priest_faith_entry_hp = 50;
  g.run.player_hp = 20;
  c.enemy_hp = 31;
  c.enemy_poison = 4;
  c.enemy_burn = 2;
  // The values from here to the traps run from 7 to 16 without a repeat, so a snapshot that mixed
  // up two fields would show in the comparisons.
  c.merchant_money = 7;
  c.merchant_turn_volume = 8;
  c.merchant_trade_chain = 9;
  c.merchant_goods = 10;
  c.merchant_debt = 11;
  c.merchant_credit_rating = 12;
  c.swordsman_sword_intent = 13;
  c.swordsman_counter = 14;
  c.swordsman_marks = 15;
  c.swordsman_stance = "guard";
  c.ninja_traps = 16;
  c.expansion_resources = Value{{"aim", 3}};
  for (auto id : {"cicada_shell", "blood_ink_pact", "phoenix_pendant"}) h.add_relic(id);
  c.cicada_shell_ready = true;
  c.phoenix_pendant_primed = true;
  c.talent_first_attack_ready = true;
  c.talent_cinnabar_ready = true;
  // The two talent values add up to 5, the opening attack bonus expected below.
  h.services.talent_values["sharp_brush"] = 2;
  h.services.talent_values["swift_stroke"] = 3;

  // The play is filled in by hand with just its card, type and cost, so the snapshot is tested
  // without running a whole play. The type strings are the catalogue's own: "攻击" is attack and
  // "技能" is skill.
  CardPlay play;
  play.card = Data::card_value(make_card_entry("strike"));
  play.type = "攻击";
  play.cost = 0;
  take_card_play_snapshot(g, play);
  const CardPlayBefore& b = play.before;
  EXPECT_EQ(b.enemy_hp, 31);
  EXPECT_EQ(b.enemy_poison, 4);
  // The debuffs are added up: 4 poison and 2 burn make 6.
  EXPECT_EQ(b.enemy_debuff_total, 6);
  EXPECT_EQ(std::vector<int64_t>({b.money, b.turn_volume, b.trade_chain, b.goods, b.debt, b.credit}),
            std::vector<int64_t>({7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(std::vector<int64_t>({b.sword_intent, b.counter, b.sword_marks, b.traps}),
            std::vector<int64_t>({13, 14, 15, 16}));
  EXPECT_EQ(b.stance, "guard");
  // For a priest in faith the player's life stands for the faith, here 20, and the life held on
  // entering faith, 50, is the cap.
  EXPECT_EQ(b.faith, 20);
  EXPECT_EQ(b.faith_cap, 50);
  EXPECT_EQ(b.expansion_resources, (Value{{"aim", 3}}));
  const CardPlayLatches& l = play.latches;
  EXPECT_TRUE(l.cicada_shell);
  EXPECT_EQ(l.blood_ink_bonus, 3);  // 20 × 2 ≤ 50
  EXPECT_EQ(l.phoenix_pendant_bonus, 5);
  EXPECT_EQ(l.opening_attack_bonus, 5);
  EXPECT_TRUE(l.cinnabar);
  EXPECT_FALSE(l.witch_free_skill);

  // A skill with a cost: none of the attack latches, no cicada; outside faith no faith values.
  c.priest_faith_active = false;
  // The relics and ready flags of the first half are left as they were. The latches that now come
  // out false do so because of the play's type and cost and not because something was used up.
  h.set_character("witch");
  c.witch_free_skill_ready = true;
  CardPlay skill;
  skill.type = "技能";
  skill.cost = 1;
  take_card_play_snapshot(g, skill);
  EXPECT_EQ(skill.before.faith, 0);
  EXPECT_EQ(skill.before.faith_cap, 0);
  EXPECT_FALSE(skill.latches.cicada_shell);
  EXPECT_EQ(skill.latches.blood_ink_bonus + skill.latches.phoenix_pendant_bonus +
                skill.latches.opening_attack_bonus,
            0);
  EXPECT_FALSE(skill.latches.cinnabar);
  EXPECT_TRUE(skill.latches.witch_free_skill);
}

// --- Steps 9 to 20 ---------------------------------------------------------------------------------

TEST_F(CardPlayTest, TaxesLatchesAndCountersOfThePlay) {
  h.add_relic("cicada_shell");
  h.add_relic("phoenix_pendant");
  h.add_relic("broken_wolf_brush");
  h.add_relic("ember_sealing_wax");
  c.cicada_shell_ready = true;
  c.ember_sealing_wax_ready = true;
  c.talent_first_attack_ready = c.talent_first_attack_cost_ready = c.talent_cinnabar_ready = true;
  c.player_skill_tax = 2;
  c.player_smear_tax = 2;
  c.player_glare = 1;
  c.buff_combat_flags["next_card_cost_reduction"] = 1;
  c.player_energy = 10;
  give({"defend", "strike", "strike", "strike", "strike"});
  c.hand[0] = make_card_entry("defend");
  set_card_entry_flag(c.hand[0], "free_play", true);

  play(0);  // free, but smear 1 + glare 1 − the pending reduction 1 still apply
  // The amount paid is 1 + 1 − 1 = 1, so 10 energy become 9. One step of smear is used up, 2 to 1,
  // and the single glare goes to 0.
  EXPECT_EQ(c.player_energy, 9);
  EXPECT_EQ(c.player_smear_tax, 1);
  EXPECT_EQ(c.player_glare, 0);
  EXPECT_EQ(c.player_skill_tax, 2);  // only a skill clears it
  EXPECT_EQ(get_int(c.buff_combat_flags, "next_card_cost_reduction"), 0);
  // The shell answers to what the play really costs. Despite its free_play flag this card cost 1,
  // so the shell is kept for a later play.
  EXPECT_TRUE(c.cicada_shell_ready);  // that play cost 1
  EXPECT_EQ(c.relic_cards_played_this_turn, 1);

  play(0);  // the first attack
  EXPECT_EQ(c.attack_cards_played_this_turn, 1);
  EXPECT_FALSE(c.talent_first_attack_ready || c.talent_first_attack_cost_ready || c.talent_cinnabar_ready);
  EXPECT_FALSE(c.ember_sealing_wax_ready);
  play(0);
  // The log line says that the broken wolf brush deals 6 extra damage. It must be missing after
  // the second attack and present after the third, and the defend played first does not count.
  EXPECT_FALSE(logged("断锋狼毫额外造成 6 点伤害。"));
  play(0);  // the turn's third attack
  EXPECT_TRUE(logged("断锋狼毫额外造成 6 点伤害。"));
  // The four cards played are one defend and three strikes, so the card counters show 4 and the
  // attack counter 3. The last strike stays in the hand.
  EXPECT_EQ(c.ink_vein_card_count, 4);
  EXPECT_EQ(g.run.cards_played, 4);
  EXPECT_EQ(c.player_cards_played_this_turn, 4);
  EXPECT_EQ(get_int(c.player_card_types_this_turn, "攻击"), 3);
}

TEST_F(CardPlayTest, TheCicadaShellGuardsTheTurnsFirstFreeCardOnly) {
  h.add_relic("cicada_shell");
  c.cicada_shell_ready = true;
  give({"vanishing_act", "vanishing_act"});  // 0 cost, no block of its own
  play(0);
  // The card gives no block itself, so the 4 come from the shell. The second free card leaves the
  // block at 4 instead of raising it to 8, because the ready flag is gone.
  EXPECT_EQ(c.player_block, 4);
  EXPECT_FALSE(c.cicada_shell_ready);
  play(0);
  EXPECT_EQ(c.player_block, 4);
}

TEST_F(CardPlayTest, PhoenixPendantIsPrimedBySkillsAndUsedByTheNextAttack) {
  h.add_relic("phoenix_pendant");
  c.player_energy = 10;
  give({"sealed_venom", "strike", "sealed_venom", "strike"});
  // The test depends on sealed_venom being a skill in the catalogue, so that is checked first. If
  // the content changed, this line would fail instead of a less obvious one below.
  ASSERT_EQ(get_string(Data::card_value(c.hand[0]), "type"), "技能");
  play(0);
  EXPECT_TRUE(c.phoenix_pendant_primed);
  EXPECT_EQ(c.skill_cards_played_this_turn, 1);
  play(0);
  EXPECT_FALSE(c.phoenix_pendant_primed);
  EXPECT_TRUE(c.phoenix_pendant_used);
  play(0);  // used this turn: no longer primed
  EXPECT_FALSE(c.phoenix_pendant_primed);
  EXPECT_EQ(c.skill_cards_played_this_turn, 2);
}

TEST_F(CardPlayTest, TheWitchsFirstSkillIsFreeOnce) {
  h.set_character("witch");
  c.witch_free_skill_ready = true;
  give({"burn_detonation", "burn_detonation"});
  // The cost is read from the catalogue so the test survives a new price. It must be above 0, or a
  // free play could not be told from a paid one.
  const int64_t cost = get_int(Data::card_value(c.hand[0]), "cost");
  ASSERT_GT(cost, 0);
  play(0);
  EXPECT_EQ(c.player_energy, 3);
  EXPECT_FALSE(c.witch_free_skill_ready);
  EXPECT_TRUE(logged("女巫魔法使本场战斗的第一张技能牌免费。"));
  play(0);
  EXPECT_EQ(c.player_energy, 3 - cost);
}

TEST_F(CardPlayTest, NightRhythmFiresTheFirstComboOneCardEarly) {
  h.set_character("ninja", "ninja_night_rhythm");
  const Value card = Data::card_value(make_card_entry("shadow_strike"));
  const int64_t threshold = card_int(card, "combo_threshold");
  // Keeps threshold − 2 at 1 or more. With a threshold of 5, for example, the combo starts at 3,
  // the play makes it 4, and the buff lets the combo fire there although 5 is normally needed.
  ASSERT_GE(threshold, 3);
  c.player_energy = 20;
  c.ninja_combo = threshold - 2;  // this play makes it threshold − 1
  give({"shadow_strike", "shadow_strike"});
  play(0);
  EXPECT_TRUE(logged("夜行节拍使本次连击提前触发。"));
  EXPECT_TRUE(get_bool(h.services.cards_played.back(), "combo_triggered"));
  // The early combo does not reset the count, which stays at threshold − 1.
  EXPECT_EQ(c.ninja_combo, threshold - 1);
  // Once per combat: a later card one short of the threshold is not a combo.
  c.ninja_combo = threshold - 2;
  play(0);
  EXPECT_FALSE(get_bool(h.services.cards_played.back(), "combo_triggered"));
  EXPECT_EQ(std::count(c.battle_log.begin(), c.battle_log.end(), "夜行节拍使本次连击提前触发。"), 1);
}

// The three buffs are tested one after another in the same combat, so the order of the blocks
// matters: the second plays defends left in the hand by the first.
TEST_F(CardPlayTest, PlayTimeBuffs) {
  // Seamless chain: the played card still counts towards the full hand, so the draw is discarded.
  h.set_character("swordsman", "swordsman_seamless_chain");
  c.player_card_types_this_turn["攻击"] = 1;
  std::vector<std::string> ten(10, "defend");
  give(ten);
  fill_draw_pile(1, "strike");
  play(0);
  EXPECT_TRUE(logged("无隙连环抽取 1 张牌。"));
  // The hand of ten still counts as full when the strike is drawn, so the strike goes to the
  // discard pile first and the played defend follows it. That leaves nine cards in the hand and
  // two on the pile, with the strike at index 0.
  EXPECT_EQ(c.hand.size(), 9u);
  EXPECT_EQ(c.discard_pile.size(), 2u);
  EXPECT_EQ(get_string(c.discard_pile[0], "id"), "strike");

  // Sword training: the first defence card of the combat.
  h.set_character("swordsman", "swordsman_sword_training");
  play(0);
  play(0);
  // Two defends are played and the intent is still 1, so the buff fired for the first of them
  // only.
  EXPECT_EQ(c.swordsman_sword_intent, 1);
  EXPECT_EQ(std::count(c.battle_log.begin(), c.battle_log.end(), "练剑获得 1 层剑意。"), 1);

  // Combo breath: the turn's third card, capped.
  h.set_character("ninja", "ninja_combo_breath");
  // One card counts as already played, so the first play below makes it 2 and the second makes it
  // 3, the card that triggers the buff. Both cards are free, so the step from 2 to 3 energy can
  // only come from the buff.
  c.player_cards_played_this_turn = 1;
  c.player_energy = 2;
  give({"defend", "defend"});
  c.hand[0] = make_card_entry("defend");
  set_card_entry_flag(c.hand[0], "free_play", true);
  set_card_entry_flag(c.hand[1], "free_play", true);
  play(0);
  EXPECT_EQ(c.player_energy, 2);
  play(0);
  EXPECT_EQ(c.player_energy, 3);
  EXPECT_TRUE(logged("连击呼吸恢复 1 点精力。"));
}

// --- Pile and draws --------------------------------------------------------------------------------

TEST_F(CardPlayTest, TemporaryAndExhaustCardsGoToTheExhaustPile) {
  c.player_energy = 10;
  give({"strike", "caltrops"});
  // The two cards reach the exhaust pile for different reasons: strike because this entry is
  // flagged temporary, caltrops because of the card itself. The flag must still be on the entry
  // once it is there.
  set_card_entry_flag(c.hand[0], "temporary", true);
  play(0);
  play(0);
  ASSERT_EQ(c.exhaust_pile.size(), 2u);
  EXPECT_TRUE(card_entry_flag(c.exhaust_pile[0], "temporary"));
  EXPECT_EQ(get_string(c.exhaust_pile[1], "id"), "caltrops");
  EXPECT_TRUE(c.discard_pile.empty());
}

TEST_F(CardPlayTest, TheTalentsDrawComesBeforeThePileMove) {
  start_expansion("musketeer", "musketeer_endless_fireline");
  give({"strike"});
  play(0);  // nothing to draw yet: the played card reaches the discard pile only afterwards
  EXPECT_TRUE(c.hand.empty());
  EXPECT_EQ(c.discard_pile.size(), 1u);
  EXPECT_FALSE(logged("天赋首次触发，抽取 1 张牌。"));
  // A draw that finds no card must leave no line at all, so the text with 0 cards is ruled out as
  // well as the one with 1.
  EXPECT_FALSE(logged("天赋首次触发，抽取 0 张牌。"));
}

TEST_F(CardPlayTest, TheDrawAfterThePileMoveMayTakeThePlayedCardBack) {
  give({"tripwire"});  // draws 1; both piles empty
  play(0);
  // The opposite of the talent's draw in the test before: the card's own draw runs after the pile
  // move. With the draw pile empty, tripwire itself is the only card left to draw, so it returns
  // to the hand.
  ASSERT_EQ(c.hand.size(), 1u);
  EXPECT_EQ(get_string(c.hand[0], "id"), "tripwire");
  EXPECT_TRUE(c.discard_pile.empty());
}

TEST_F(CardPlayTest, DrawnCardsAnimateBeforeTheInputIsFreed) {
  ScopedAnimations animations(true);
  give({"tripwire"});
  fill_draw_pile(2);
  h.presentation.calls.clear();
  play(0);
  // Only the last four calls matter here, since what comes before them depends on the card.
  const std::vector<std::string> tail(h.presentation.calls.end() - 4, h.presentation.calls.end());
  // The number behind animate_draw_cards is the count of cards drawn, 1 for tripwire, although two
  // lay ready. The page is rebuilt before the animation and again after it.
  EXPECT_EQ(tail, (std::vector<std::string>{"rebuild_combat_page", "next_frame", "animate_draw_cards:1",
                                            "rebuild_combat_page"}));
  EXPECT_FALSE(c.combat_animating);
  // Without a drawn card there is no draw animation.
  h.presentation.calls.clear();
  give({"strike"});
  play(0);
  EXPECT_EQ(h.presentation.count_calls("animate_draw_cards"), 0u);
}

TEST_F(CardPlayTest, FamiliarsActOnTheCardsTypeAndOnItsExhaust) {
  ScopedAnimations animations(true);
  h.set_character("witch");
  c.player_energy = 10;
  // The black cat draws on a skill, before the spends; its card counts towards the draw animation.
  c.witch_familiar = "black_cat";
  give({"burn_detonation"});
  fill_draw_pile(1);
  h.presentation.calls.clear();
  play(0);
  EXPECT_EQ(c.hand.size(), 1u);
  EXPECT_EQ(h.presentation.count_calls("animate_draw_cards:1"), 1u);
  // The raven acts once the exhausted card is on its pile.
  c.witch_familiar = "raven";
  // The raven starts with an empty record of familiar uses, so the cat's action earlier in this
  // test cannot influence it.
  c.witch_familiar_auto_used = Value::object();
  c.hand = {make_card_entry("caltrops")};
  // Read directly before the play, so the damage of the first half does not enter the difference
  // of 5.
  const int64_t hp = c.enemy_hp;
  play(0);
  EXPECT_EQ(c.exhaust_pile.size(), 1u);
  EXPECT_EQ(c.enemy_hp, hp - 5);
}

// --- The record ------------------------------------------------------------------------------------

TEST_F(CardPlayTest, TheAchievementRecordHasItsTwentySevenKeys) {
  start({"origami_hound"}, "merchant");
  c.player_energy = 3;
  c.merchant_money = 30;
  give({"hard_bargain"});
  play(0);
  ASSERT_EQ(h.services.cards_played.size(), 1u);
  const Value& r = h.services.cards_played[0];
  std::vector<std::string> keys;
  for (const auto& [k, v] : r.items()) keys.push_back(k);
  // The keys are compared as an ordered list that is not alphabetical, so moving a key in the
  // record breaks the test just as adding or removing one does.
  EXPECT_EQ(keys, (std::vector<std::string>{"damage",
                                            "hits",
                                            "cards_this_turn",
                                            "combo_triggered",
                                            "converted_debuffs",
                                            "converted_stain",
                                            "prayer_spent",
                                            "penance_spent",
                                            "prayer",
                                            "penance",
                                            "poison_spent",
                                            "poison",
                                            "poison_before",
                                            "poison_triggered",
                                            "trap_spent",
                                            "profit_spent",
                                            "money_spent",
                                            "money_earned",
                                            "turn_volume",
                                            "goods_spent",
                                            "debt_repaid",
                                            "sword_intent_spent",
                                            "sword_marks_spent",
                                            "sword_intent",
                                            "sword_marks",
                                            "enemy_defeated",
                                            "resources"}));
  EXPECT_EQ(get_int(r, "money_spent"), 10);
  EXPECT_EQ(get_int(r, "hits"), 0);
  // From 30 money the price of 10 is taken off, and what the player holds beyond the remaining 20
  // was earned. Ending with 25, for instance, would mean 5 earned.
  EXPECT_EQ(get_int(r, "money_earned"), std::max<int64_t>(0, c.merchant_money - 30 + 10));
  EXPECT_EQ(get_int(r, "cards_this_turn"), 1);
  EXPECT_FALSE(get_bool(r, "enemy_defeated"));
  EXPECT_TRUE(r["resources"].is_object());
  // The default of −1 keeps a missing key from passing as a zero.
  for (auto zero : {"prayer_spent", "poison_spent", "profit_spent", "sword_intent_spent"})
    EXPECT_EQ(get_int(r, zero, -1), 0) << zero;
}

TEST_F(CardPlayTest, TheRecordCountsTheAttack) {
  give({"strike"});
  // Block would absorb part of the hit. Without it the enemy's life loss is the number the record
  // has to show.
  c.enemy_block = 0;
  const int64_t hp = c.enemy_hp;
  play(0);
  const Value& r = h.services.cards_played.back();
  EXPECT_EQ(get_int(r, "hits"), 1);
  EXPECT_EQ(get_int(r, "damage"), hp - c.enemy_hp);
  // Rules out that the comparison above holds merely because both sides are 0.
  EXPECT_GT(get_int(r, "damage"), 0);
}

TEST_F(CardPlayTest, TheRecordResolvesAFellTargetAndTheNextMemberBecomesActive) {
  start({"origami_hound", "origami_hound"}, "ninja");
  c.player_energy = 3;
  c.enemy_hp = 0;  // felled in this play
  give({"strike"});
  play(0);
  // Presence is checked on its own, because the next check expects false and a missing key could
  // give that too.
  EXPECT_TRUE(h.services.cards_played.back().contains("enemy_defeated"));
  EXPECT_FALSE(get_bool(h.services.cards_played.back(), "enemy_defeated"));
  // The fallen member leaves the party; the other one is the active enemy now.
  EXPECT_EQ(c.enemy_party.size(), 1u);
  // Once the fallen member is removed, the survivor moves to index 0 and its life is what enemy_hp
  // shows.
  EXPECT_EQ(c.active_enemy_index, 0);
  EXPECT_GT(c.enemy_hp, 0);
  EXPECT_EQ(g.shell.current_screen, ScreenId::combat);
  EXPECT_EQ(h.presentation.calls.back(), "rebuild_combat_page");
}

// --- The end of a single-player play ---------------------------------------------------------------

TEST_F(CardPlayTest, TheEndOfThePlayFirstMatchingCase) {
  // hp is the player's life before the play and hp_after the expected one. The 5 thorns take 30 to
  // 25 and would take 3 below zero, which ends at 0 in a defeat and at 1 in a victory.
  struct Case {
    const char* name;
    const char* character;
    bool faith;
    bool party_down;
    int64_t hp;
    ScreenId screen;
    int64_t hp_after;
  };
  // Thorns of 5 hit before any effect; the card still resolves fully.
  const Case cases[] = {
      {"thorns kill in the winning play: victory at 1 HP", "ninja", false, true, 3, ScreenId::reward, 1},
      {"thorns kill, enemy alive: defeat", "ninja", false, false, 3, ScreenId::ending, 0},
      {"the priest at 0 faith is defeated even when the party fell", "priest", true, true, 3,
       ScreenId::ending, 0},
      {"a plain victory", "ninja", false, true, 30, ScreenId::reward, 25},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    start({"origami_hound"}, k.character);
    c.player_energy = 3;
    c.priest_faith_active = k.faith;
    // A priest's life is the faith, so with 3 life the thorns bring the faith to 0. That defeat is
    // tested before the victory, even with the party down.
    c.priest_faith_entry_hp = k.faith ? 40 : 0;
    g.run.player_hp = k.hp;
    c.enemy_thorns = 5;
    // Has to follow start, which sets up a living enemy.
    if (k.party_down) c.enemy_hp = 0;
    // Emptied so that the final size of 1 counts this play's card only. It shows that the card
    // reaches its pile even when the player is defeated by it.
    c.discard_pile.clear();
    give({"strike"});
    play(0);
    EXPECT_EQ(g.shell.current_screen, k.screen);
    EXPECT_EQ(g.run.player_hp, k.hp_after);
    EXPECT_FALSE(c.combat_animating);
    EXPECT_EQ(c.discard_pile.size(), 1u);
  }
}

// --- Whatever the presentation ---------------------------------------------------------------------

// Takes its time: every wait lasts its duration on the frame clock.
class TimedPresentation : public test::RecordingPresentation {
 public:
  // The qualifier is needed: inside the class the plain name would find this member and not the
  // free function.
  Task<WaitResult> next_frame(Game&) override { co_return co_await qv::next_frame(); }
  Task<WaitResult> animate_draw_cards(Game&, int64_t) override { co_return co_await wait_seconds(0.2); }
  Task<WaitResult> animate_card_to_target(Game&, NodeHandle node, const Value&) override {
    // The wait is given the widget behind the handle, if there is one. The test that frees a
    // widget during its flight depends on this.
    co_return co_await wait_seconds(0.32, node_registry::resolve(node));
  }
  Task<WaitResult> animate_card_to_pile(Game&, NodeHandle node, const Value&) override {
    co_return co_await wait_seconds(0.3, node_registry::resolve(node));
  }
  Task<WaitResult> combat_fx(Game&, std::string_view, FxTarget, FxTarget, int64_t, double d) override {
    co_return co_await wait_seconds(d);
  }
  Task<WaitResult> damage_fx(Game&, FxTarget, int64_t, std::string_view, double d) override {
    co_return co_await wait_seconds(d);
  }
};

// A small fight: a few plays of the ninja's starter deck against a fixed enemy, from fixed seeds.
Value play_scripted_fight(Presentation& presentation, bool timed, uint64_t* elapsed_usec = nullptr) {
  // The driver and the game are created anew for each fight, so the clock and the state do not
  // carry over from one presentation to the next.
  test::HeadlessDriver driver(timed);
  test::GameHarness h(7);
  Game& g = h.game;
  g.presentation = &presentation;
  h.set_character("ninja");
  initialize_enemy_party(g, {"origami_hound"});
  g.shell.current_screen = ScreenId::combat;
  g.combat.player_energy = 3;
  g.combat.draw_pile = Data::starter_deck("ninja");
  // The shuffle generator is global and would continue from where the previous fight left it.
  // Seeding it here, before the shuffle and the draws, gives each run the same deck order.
  shuffle_rng().seed(11);
  shuffle_rng().shuffle(g.combat.draw_pile);
  draw_cards(g, 5);
  h.add_relic("shattered_jade_bell");
  h.add_relic("ink_vein_ring");
  for (int i = 0; i < 4 && !g.combat.hand.empty(); ++i) {
    // The play is spawned and not run to its end at once, because timed waits only finish as the
    // driver advances the frames. Pumping until idle completes one play before the next begins.
    spawn(play_card(g, 0, {}, true));
    EXPECT_TRUE(driver.pump_until_idle());
    EXPECT_FALSE(g.combat.combat_animating);
    // Refilled after each play, so the fight is not cut short by a lack of energy.
    g.combat.player_energy = 3;
  }
  if (elapsed_usec) *elapsed_usec = driver.clock().now_usec();
  Value state = game_state(g);
  // Adds the log, so the runs must also agree on the wording and order of events and not just on
  // the final numbers.
  state["log"] = g.combat.battle_log;
  return state;
}

TEST(CardPlaySameResult, ImmediateTimedAndCancellingPresentationsAgree) {
  test::RecordingPresentation immediate;
  TimedPresentation timed;
  test::RecordingPresentation cancelling;
  cancelling.cancel_waits = true;
  const Value a = play_scripted_fight(immediate, false);
  uint64_t timed_usec = 0;
  const Value b = play_scripted_fight(timed, true, &timed_usec);
  const Value c = play_scripted_fight(cancelling, false);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  // Shows that the immediate presentation was really asked to wait, so its agreement with the
  // timed one means something.
  EXPECT_GT(immediate.waits, 0);
  // One play flies to the target for 0.32 s and to the pile for 0.3 s, together 0.62 s. Four plays
  // take at least 2.48 s, above the bound of 2.4 s.
  EXPECT_GT(timed_usec, 4u * 600000u);  // four plays, each at least its two flights long
}

TEST_F(CardPlayTest, AWidgetFreedMidFlightNeverStopsThePlay) {
  test::HeadlessDriver driver(true);
  TimedPresentation timed;
  g.presentation = &timed;
  auto* widget = driver.root()->make_child<Control>();
  give({"strike", "defend"});
  fill_draw_pile(3);
  spawn(play_card(g, 0, handle_of(widget), true));
  // Three frames start the flight but do not finish its 0.32 s. The assertion below makes sure the
  // widget is freed while the play is still waiting.
  driver.pump(3);
  ASSERT_TRUE(c.combat_animating);  // mid-flight
  widget->queue_free();
  EXPECT_TRUE(driver.pump_until_idle());
  EXPECT_FALSE(c.combat_animating);
  // After the widget is gone the play must still do the rest of its work: the strike is on the
  // pile, one record is written and the input is free. The defend is the one card left in the
  // hand.
  EXPECT_EQ(c.discard_pile.size(), 1u);
  EXPECT_EQ(h.services.cards_played.size(), 1u);
  EXPECT_EQ(c.hand.size(), 1u);
  g.presentation = &h.presentation;
}

}  // namespace
}  // namespace qv
