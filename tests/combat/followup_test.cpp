/*
 * Checks the choices some cards open after being played: picking a hand card, a familiar or
 * discarded cards. begin_card_followup_choice stores the pending choice, locks input and shows an
 * overlay. A pick function then checks the kind and the overlay, closes it, resolves the effect,
 * and either shows the overlay again with fewer picks or finishes. Finishing clears the choice,
 * unlocks input and rebuilds the page, but a won fight goes to the reward screen and a multiplayer
 * game reports to the coop hooks instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/followup.h"
#include "combat_fixture.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "game/battle_log.h"
#include "platform/scene_tree.h"
#include "support/headless_driver.h"
#include "support/recording_coop_hooks.h"
#include "support/run_now.h"

namespace qv {
namespace {

class Followup : public test::CombatTest {
 protected:
  void SetUp() override {
    start();
    // A fixed 40 hp lets tests state exact results, such as 35 after one raven strike.
    c.enemy_hp = 40;
  }
  // Replaces the whole hand, so the index given to a pick is the position in this list.
  void hand_of(std::vector<std::string> ids) {
    c.hand.clear();
    for (const auto& id : ids) c.hand.push_back(make_card_entry(id));
  }
  void discard_of(std::vector<std::string> ids) {
    c.discard_pile.clear();
    for (const auto& id : ids) c.discard_pile.push_back(make_card_entry(id));
  }
  void begin(std::string_view id, bool upgraded = false) {
    // The choice starts from the card's data, not its entry, so the upgrade has to be put on the
    // entry before the data is looked up.
    test::run_now(begin_card_followup_choice(g, GameData::card_value(make_card_entry(id, upgraded))));
  }
  bool overlay_open() const { return g.screen_refs.combat_exhaust_choice_overlay.is_valid(); }
  // Empty once no choice is pending, so it also tells whether a pick has ended the choice.
  std::string kind() const { return get_string(c.pending_combat_choice, "kind"); }
  std::vector<std::string> ids(const std::vector<CardEntry>& pile) const {
    std::vector<std::string> out;
    for (const auto& e : pile) out.push_back(get_string(e, "id"));
    return out;
  }
  // The choice ended in the single-player way: unlocked, overlay gone, the page rebuilt.
  void expect_finished(const char* what) {
    EXPECT_TRUE(c.pending_combat_choice.empty()) << what;
    EXPECT_FALSE(c.combat_animating) << what;
    EXPECT_FALSE(overlay_open()) << what;
    // The rebuild has to be the very last presentation call; anything drawn after it fails here.
    // This holds for single-player games on which the fight goes on, so tests of victory and
    // multiplayer check their own ends.
    EXPECT_EQ(h.presentation.calls.back(), "rebuild_combat_page") << what;
  }
};

TEST_F(Followup, WhichCardOpensWhichChoice) {
  struct Case {
    const char* card;
    bool upgraded;
    int hand;
    int discard;
    Value choice;  // empty: no choice
  };
  const Value none = Value::object();
  // Each row compares the whole pending value, so an extra or missing key fails too. Upgrades show
  // in the numbers: the catalyst draws 2 instead of 1, the scraps give 5 block each and a draw,
  // and the council gets 3 picks instead of 2. The upgraded hat_turbulence opens nothing even with
  // three cards in hand, and cards that need a hand or discard pile open nothing when it is empty.
  const std::vector<Case> cases = {
      {"incinerate", false, 2, 0, {{"kind", "hand_exhaust"}, {"source", "incinerate"}}},
      {"incinerate", false, 0, 0, none},
      {"cat_hair_catalyst",
       false,
       2,
       0,
       {{"kind", "hand_exhaust"}, {"source", "catalyst"}, {"draw", 1}, {"command", 1}}},
      {"cat_hair_catalyst",
       true,
       2,
       0,
       {{"kind", "hand_exhaust"}, {"source", "catalyst"}, {"draw", 2}, {"command", 1}}},
      {"cat_hair_catalyst", false, 0, 0, none},
      {"stoat_guard_box", false, 1, 0, {{"kind", "hand_retain"}, {"command", 1}}},
      {"stoat_guard_box", false, 0, 0, none},
      {"hat_turbulence", false, 3, 0, {{"kind", "hand_discard"}, {"remaining", 1}}},
      {"hat_turbulence", true, 3, 0, none},
      {"familiar_shift",
       false,
       0,
       0,
       {{"kind", "familiar"},
        {"mode", "summon"},
        {"remaining", 1},
        {"excluded", Value::array()},
        {"command_after", 0}}},
      {"familiar_shift",
       true,
       0,
       0,
       {{"kind", "familiar"},
        {"mode", "summon"},
        {"remaining", 1},
        {"excluded", Value::array()},
        {"command_after", 1}}},
      {"relay_command",
       false,
       0,
       0,
       {{"kind", "familiar"},
        {"mode", "relay"},
        {"remaining", 1},
        {"excluded", Value::array()},
        {"command_after", 0}}},
      {"familiar_council",
       false,
       0,
       0,
       {{"kind", "familiar"},
        {"mode", "council"},
        {"remaining", 2},
        {"excluded", Value::array()},
        {"command_after", 0}}},
      {"familiar_council",
       true,
       0,
       0,
       {{"kind", "familiar"},
        {"mode", "council"},
        {"remaining", 3},
        {"excluded", Value::array()},
        {"command_after", 0}}},
      {"grandmothers_silver_bell",
       false,
       0,
       0,
       {{"kind", "familiar"},
        {"mode", "silver_bell"},
        {"remaining", 1},
        {"excluded", Value::array()},
        {"command_after", 0}}},
      {"raven_scraps",
       false,
       0,
       2,
       {{"kind", "discard_exhaust"}, {"remaining", 2}, {"block_each", 4}, {"draw", 0}, {"chosen", 0}}},
      {"raven_scraps",
       true,
       0,
       2,
       {{"kind", "discard_exhaust"}, {"remaining", 2}, {"block_each", 5}, {"draw", 1}, {"chosen", 0}}},
      {"raven_scraps", false, 0, 0, none},
      {"strike", false, 3, 3, none},
  };
  for (const Case& k : cases) {
    const std::string name = std::string(k.card) + (k.upgraded ? "+" : "") + " hand " +
                             std::to_string(k.hand) + " discard " + std::to_string(k.discard);
    test::GameHarness fresh;
    Game& game = fresh.game;
    fresh.set_character("witch");
    initialize_enemy_party(game, {"origami_hound"});
    game.shell.current_screen = ScreenId::combat;
    for (int i = 0; i < k.hand; ++i) game.combat.hand.push_back(make_card_entry("defend"));
    for (int i = 0; i < k.discard; ++i) game.combat.discard_pile.push_back(make_card_entry("strike"));
    game.combat.pending_combat_choice = {{"kind", "stale"}};  // emptied first, whatever follows
    test::run_now(
        begin_card_followup_choice(game, GameData::card_value(make_card_entry(k.card, k.upgraded))));
    EXPECT_EQ(game.combat.pending_combat_choice, k.choice) << name;
    // A choice, the input lock and the overlay come together or not at all. Locking without an
    // overlay would leave the player unable to act.
    const bool opened = !k.choice.empty();
    EXPECT_EQ(game.combat.combat_animating, opened) << name;
    EXPECT_EQ(game.screen_refs.combat_exhaust_choice_overlay.is_valid(), opened) << name;
    EXPECT_EQ(fresh.presentation.count_calls("show_combat_choice_overlay"), opened ? 1u : 0u) << name;
    EXPECT_EQ(fresh.presentation.count_calls("lock_combat_input"), opened ? 1u : 0u) << name;
  }
}

TEST_F(Followup, EmptyHandOrPileRunsTheCardsOwnRest) {
  // The catalyst with nothing else in hand commands its familiar and draws nothing.
  c.witch_familiar = "stoat";
  fill_draw_pile(3);
  hand_of({});
  begin("cat_hair_catalyst", true);
  EXPECT_TRUE(c.pending_combat_choice.empty());
  // The upgraded catalyst would draw 2 after an exhaust. With nothing to exhaust, it skips the
  // draw but still gives its one command.
  EXPECT_EQ(h.services.familiar_commands, std::vector<int64_t>{1});
  EXPECT_EQ(c.player_block, 4) << "the stoat acted";
  EXPECT_TRUE(c.hand.empty()) << "no choice draw";
  EXPECT_EQ(h.presentation.calls.back(), "rebuild_combat_page");

  // The upgraded scraps with an empty discard pile still draw their 1.
  begin("raven_scraps", true);
  EXPECT_TRUE(c.pending_combat_choice.empty());
  // The catalyst left all 3 cards in the draw pile, so the single card in hand is the scraps' own
  // draw.
  EXPECT_EQ(c.hand.size(), 1u);
  EXPECT_EQ(h.presentation.calls.back(), "rebuild_combat_page");
}

// One function resolves every hand pick, and the kind stored in the pending choice decides whether
// the card is exhausted, retained or discarded.
TEST_F(Followup, HandPicks) {
  {
    SCOPED_TRACE("exhaust");
    hand_of({"strike", "defend"});
    begin("incinerate");
    test::run_now(exhaust_hand_card_choice(g, 1));
    EXPECT_EQ(ids(c.hand), std::vector<std::string>{"strike"});
    EXPECT_EQ(ids(c.exhaust_pile), std::vector<std::string>{"defend"});
    EXPECT_TRUE(logged(
        "消耗了" + localized(g, get_string(GameData::card_value(make_card_entry("defend")), "name")) + "。"));
    expect_finished("incinerate");
  }
  {
    SCOPED_TRACE("catalyst: the exhaust, then the draw, then the command");
    // The black cat makes the command visible as one more card; its automatic trigger answers to
    // skills, so the exhaust does not wake it.
    c.witch_familiar = "black_cat";
    c.draw_pile.clear();
    fill_draw_pile(4);
    hand_of({"defend", "defend"});
    begin("cat_hair_catalyst", true);
    test::run_now(exhaust_hand_card_choice(g, 0));
    // The draw pile holds exactly these 2 + 1 cards, so the hand ends at 4 with nothing left to
    // draw.
    EXPECT_EQ(c.hand.size(), 1u + 2u + 1u) << "the one left, 2 drawn, 1 by the black cat";
    EXPECT_EQ(h.services.familiar_commands.back(), 1);
    expect_finished("catalyst");
  }
  {
    SCOPED_TRACE("retain keeps the card's place");
    // No familiar from here on, so the remaining picks change only the cards they name.
    c.witch_familiar.clear();
    hand_of({"strike", "defend", "strike"});
    begin("stoat_guard_box");
    test::run_now(exhaust_hand_card_choice(g, 1));
    EXPECT_EQ(ids(c.hand), (std::vector<std::string>{"strike", "defend", "strike"}));
    // Retaining sets a flag on the entry and moves nothing; its neighbours with other indexes stay
    // unmarked.
    EXPECT_TRUE(card_entry_flag(c.hand[1], "retain_once"));
    EXPECT_FALSE(card_entry_flag(c.hand[0], "retain_once"));
    EXPECT_EQ(h.last_log(),
              localized(g, get_string(GameData::card_value(make_card_entry("defend")), "name")) +
                  "将在本回合保留。");
    expect_finished("retain");
  }
  {
    SCOPED_TRACE("discard");
    // Emptied so that the exact comparison below sees only the card this pick discards.
    c.discard_pile.clear();
    hand_of({"strike", "defend"});
    begin("hat_turbulence");
    test::run_now(exhaust_hand_card_choice(g, 0));
    EXPECT_EQ(ids(c.discard_pile), std::vector<std::string>{"strike"});
    EXPECT_EQ(ids(c.hand), std::vector<std::string>{"defend"});
    expect_finished("discard");
  }
}

TEST_F(Followup, PicksOutsideTheirChoiceAreRefused) {
  hand_of({"strike", "defend"});
  discard_of({"strike"});
  begin("incinerate");
  const Value choice = c.pending_combat_choice;
  // With two cards the valid indexes are 0 and 1, so 2 and −1 test both edges.
  test::run_now(exhaust_hand_card_choice(g, 2));
  test::run_now(exhaust_hand_card_choice(g, -1));
  // These calls belong to other kinds of choice. Each pick function has to compare the kind first,
  // or an index meant for one pile would act on another.
  test::run_now(choose_witch_familiar(g, "raven"));
  test::run_now(choose_discard_card_to_exhaust(g, 0));
  // The cancel key finishes only a discard choice.
  test::run_now(finish_discard_exhaust_choice(g));
  // A refused pick must leave everything open: the same choice, the lock and the overlay, so that
  // the player can still pick properly.
  EXPECT_EQ(c.pending_combat_choice, choice);
  EXPECT_TRUE(c.combat_animating);
  EXPECT_TRUE(overlay_open());
  EXPECT_EQ(c.hand.size(), 2u);
  EXPECT_EQ(c.discard_pile.size(), 1u);

  // With the overlay gone (a teardown freed it), a hand pick does nothing.
  g.presentation->close_combat_choice_overlay(g);
  test::run_now(exhaust_hand_card_choice(g, 0));
  EXPECT_EQ(c.hand.size(), 2u);
  // The pending choice alone is not enough for a pick; it also needs the overlay, and refusing
  // does not clear the choice.
  EXPECT_EQ(c.pending_combat_choice, choice);

  // No choice at all: every pick is refused.
  c.pending_combat_choice = Value::object();
  test::run_now(choose_discard_card_to_exhaust(g, 0));
  test::run_now(finish_discard_exhaust_choice(g));
  EXPECT_EQ(c.discard_pile.size(), 1u);
}

TEST_F(Followup, FamiliarSummonAndRelay) {
  begin("familiar_shift", true);
  test::run_now(choose_witch_familiar(g, "stoat"));
  EXPECT_EQ(c.witch_familiar, "stoat");
  // The command has to follow the summon, since a command without a familiar does nothing. The
  // stoat is there by then and gives 4 block.
  EXPECT_EQ(h.services.familiar_commands, std::vector<int64_t>{1}) << "command_after_summon";
  EXPECT_EQ(c.player_block, 4);
  expect_finished("summon");

  c.witch_familiar = "raven";
  begin("relay_command");
  // The relay excludes the current familiar, so it always moves the command to a different one.
  EXPECT_EQ(c.pending_combat_choice["excluded"], Value::array({"raven"}));
  // The pick function checks the excluded list and the id itself and does not rely on the
  // overlay's buttons. Both refusals leave the choice open for the valid pick that follows.
  test::run_now(choose_witch_familiar(g, "raven"));
  EXPECT_EQ(kind(), "familiar") << "a disabled button cannot pick";
  test::run_now(choose_witch_familiar(g, "dragon"));
  EXPECT_EQ(kind(), "familiar") << "nor a familiar that has no button";
  test::run_now(choose_witch_familiar(g, "stoat"));
  EXPECT_EQ(c.witch_familiar, "stoat");
  EXPECT_EQ(h.services.familiar_commands.back(), 1);
  // 4 block from the summon's command plus 4 from the relay's.
  EXPECT_EQ(c.player_block, 8);
  expect_finished("relay");
}

TEST_F(Followup, CouncilActsWithoutChangingTheFamiliar) {
  c.witch_familiar = "stoat";
  fill_draw_pile(3);
  begin("familiar_council", true);
  test::run_now(choose_witch_familiar(g, "black_cat"));
  EXPECT_EQ(c.hand.size(), 1u);
  // The list starts empty even though the stoat is the current familiar, and grows by each one
  // picked. The stoat can therefore still be chosen below.
  EXPECT_EQ(c.pending_combat_choice["excluded"], Value::array({"black_cat"}));
  // The upgraded council starts with 3 picks and this was the first.
  EXPECT_EQ(get_int(c.pending_combat_choice, "remaining", 0), 2);
  EXPECT_TRUE(overlay_open()) << "shown again";
  EXPECT_TRUE(c.combat_animating);
  // The repeated pick is refused without using up one of the remaining picks, so the stoat and the
  // raven can both still act.
  test::run_now(choose_witch_familiar(g, "black_cat"));
  EXPECT_EQ(c.hand.size(), 1u) << "a familiar picked once is disabled";
  test::run_now(choose_witch_familiar(g, "stoat"));
  test::run_now(choose_witch_familiar(g, "raven"));
  EXPECT_EQ(c.player_block, 4);
  // One raven strike of 5 from 40. Together with the cat's card and the stoat's block this
  // accounts for all three picks.
  EXPECT_EQ(c.enemy_hp, 35);
  EXPECT_EQ(c.witch_familiar, "stoat");
  EXPECT_TRUE(h.services.familiar_commands.empty()) << "council actions are not commands";
  expect_finished("council");
}

TEST_F(Followup, CouncilEndsEarlyOnVictory) {
  c.enemy_hp = 4;
  begin("familiar_council", true);
  // The strike of 5 fells an enemy with 4 hp while two picks remain. These are dropped, since
  // otherwise the overlay would reopen over a finished fight.
  test::run_now(choose_witch_familiar(g, "raven"));
  EXPECT_EQ(c.enemy_hp, 0);
  EXPECT_TRUE(c.pending_combat_choice.empty());
  EXPECT_FALSE(c.combat_animating);
  EXPECT_FALSE(overlay_open());
  EXPECT_EQ(g.shell.current_screen, ScreenId::reward);
}

TEST_F(Followup, DiscardChoice) {
  {
    SCOPED_TRACE("two picks then the finish");
    discard_of({"strike", "defend", "strike"});
    begin("raven_scraps");
    // Indexes refer to the pile as it stands now. Taking the defend at 1 leaves two strikes, so
    // index 0 on the next pick is the first of these.
    test::run_now(choose_discard_card_to_exhaust(g, 1));
    EXPECT_EQ(ids(c.exhaust_pile), std::vector<std::string>{"defend"});
    EXPECT_EQ(c.player_block, 4);
    EXPECT_TRUE(logged("废稿使你获得 4 点格挡。"));
    EXPECT_EQ(get_int(c.pending_combat_choice, "chosen", 0), 1);
    // Two numbers move with each pick: chosen goes up and remaining goes down, here both to 1.
    EXPECT_EQ(get_int(c.pending_combat_choice, "remaining", 0), 1);
    EXPECT_TRUE(overlay_open()) << "shown again";
    test::run_now(choose_discard_card_to_exhaust(g, 0));
    EXPECT_EQ(ids(c.discard_pile), std::vector<std::string>{"strike"});
    EXPECT_EQ(c.player_block, 8);
    expect_finished("two picks");
  }
  {
    SCOPED_TRACE("one card: one pick, then the finish and its draw");
    c.exhaust_pile.clear();
    c.hand.clear();
    fill_draw_pile(2);
    discard_of({"strike"});
    begin("raven_scraps", true);
    // Two picks are allowed, but the pile is empty after the first, so the choice finishes by
    // itself instead of waiting for a card that is not there.
    test::run_now(choose_discard_card_to_exhaust(g, 0));
    EXPECT_TRUE(c.discard_pile.empty());
    EXPECT_EQ(c.hand.size(), 1u);
    expect_finished("one card");
  }
  {
    SCOPED_TRACE("完成 before any pick: no block, the draw still comes");
    c.hand.clear();
    c.player_block = 0;
    discard_of({"strike", "strike"});
    begin("raven_scraps", true);
    // The finish pays the draw whatever was chosen, while block is paid per pick, so here there is
    // none.
    test::run_now(finish_discard_exhaust_choice(g));
    EXPECT_EQ(c.player_block, 0);
    EXPECT_EQ(c.discard_pile.size(), 2u);
    EXPECT_EQ(c.hand.size(), 1u);
    expect_finished("done early");
  }
  {
    SCOPED_TRACE("off the combat page the choice finishes at once, with its draw");
    c.hand.clear();
    fill_draw_pile(1);
    discard_of({"strike"});
    // No overlay can be shown outside the combat screen, so the choice ends at once and the card
    // stays in the discard pile. Nothing sets the screen back, so a block added after this one has
    // to do so itself.
    g.shell.current_screen = ScreenId::map;
    begin("raven_scraps", true);
    EXPECT_EQ(c.hand.size(), 1u);
    EXPECT_EQ(c.discard_pile.size(), 1u);
    expect_finished("off the page");
  }
}

TEST_F(Followup, AWinningPickGoesThroughTheOneHpFloor) {
  hand_of({"strike", "defend"});
  begin("incinerate");
  // Set after the choice has opened, so the pick is what discovers the win.
  c.enemy_hp = 0;
  h.run().player_hp = 0;
  test::run_now(exhaust_hand_card_choice(g, 0));
  EXPECT_EQ(g.shell.current_screen, ScreenId::reward);
  // Both sides are at 0 hp. The victory path lifts the player to 1 before the reward screen, so
  // winning never leaves her dead.
  EXPECT_EQ(h.run().player_hp, 1);
  EXPECT_FALSE(c.combat_animating);
}

TEST_F(Followup, CancelledWaitsStillFinish) {
  h.presentation.cancel_waits = true;
  c.witch_familiar = "raven";
  discard_of({"strike", "defend"});
  begin("raven_scraps");
  // Index 0 twice takes both cards, since the second has moved down. The raven wakes on the
  // exhaust, so there are drawings to cancel, and the picks must still count and finish.
  test::run_now(choose_discard_card_to_exhaust(g, 0));
  test::run_now(choose_discard_card_to_exhaust(g, 0));
  EXPECT_EQ(c.exhaust_pile.size(), 2u);
  expect_finished("cancelled");
}

TEST_F(Followup, OnePickResolvesAtATime) {
  // Effect drawings that take their time, so a pick is still resolving when the next one comes.
  struct Timed : test::RecordingPresentation {
    // Only the duration matters here: the coroutine suspends for that long, which holds the pick
    // open in the middle of its effect.
    Task<WaitResult> combat_fx(Game&, std::string_view, FxTarget, FxTarget, int64_t, double d) override {
      co_return co_await wait_seconds(d);
    }
  } timed;
  test::HeadlessDriver driver(true);
  // From here on calls are recorded by the local object and not by the harness, so
  // expect_finished, which reads the harness's list, does not apply in this test.
  g.presentation = &timed;
  c.witch_familiar = "raven";  // the exhaust wakes it: its strike takes a while

  hand_of({"strike", "defend", "strike"});
  begin("incinerate");
  // spawn returns at the first wait, inside the raven's strike, with the strike card already
  // exhausted and the choice still pending.
  spawn(exhaust_hand_card_choice(g, 0));
  // Stops the test if the pick is already over, because the second one would then be refused for
  // having no choice and would prove nothing.
  ASSERT_EQ(kind(), "hand_exhaust") << "still resolving";
  spawn(exhaust_hand_card_choice(g, 0));
  EXPECT_TRUE(driver.pump_until_idle());
  // Closing the overlay before the effect runs is what blocks the second pick. If it stayed open
  // until the end, both would exhaust a card.
  EXPECT_EQ(c.exhaust_pile.size(), 1u) << "the second pick found the overlay closed";
  EXPECT_EQ(c.hand.size(), 2u);
  EXPECT_TRUE(c.pending_combat_choice.empty());

  discard_of({"strike", "defend", "strike"});
  // The raven has used its trigger for this turn. Without emptying the marks it would stay asleep,
  // there would be no wait, and the next pick would be over as soon as it was spawned.
  c.witch_familiar_auto_used = Value::object();
  begin("raven_scraps");
  spawn(choose_discard_card_to_exhaust(g, 0));
  ASSERT_EQ(kind(), "discard_exhaust");
  // The cancel key cannot reach a choice whose overlay the resolving pick has closed.
  EXPECT_FALSE(g.screen_refs.combat_exhaust_choice_overlay.is_valid());
  EXPECT_TRUE(driver.pump_until_idle());
  // One of two picks is done, so the overlay comes back only after the raven's strike has ended.
  EXPECT_EQ(get_int(c.pending_combat_choice, "chosen", 0), 1);
  EXPECT_TRUE(overlay_open()) << "shown again once the pick resolved";
  // The pointer refers to a local object, so it is put back before that object goes out of scope.
  g.presentation = &h.presentation;
}

TEST_F(Followup, CoopFinishReportsTheCardAction) {
  // The hooks record from construction on, so they have to exist before the choice begins for the
  // empty list below to mean anything.
  test::RecordingCoopHooks coop;
  g.run.game_mode = "multiplayer";
  hand_of({"strike", "defend"});
  begin("incinerate");
  EXPECT_TRUE(coop.calls.empty()) << "the action stays open while the choice is";
  c.enemy_hp = 0;
  test::run_now(exhaust_hand_card_choice(g, 0));
  // The finish reports once and leaves the rest to the coop side: no reward screen despite the
  // enemy's 0 hp, and no page rebuild. The choice and the input lock are still cleared locally.
  EXPECT_EQ(coop.calls, std::vector<std::string>{"finish_multiplayer_card_action"});
  EXPECT_EQ(g.shell.current_screen, ScreenId::combat) << "the host decides the victory";
  EXPECT_TRUE(c.pending_combat_choice.empty());
  EXPECT_FALSE(c.combat_animating);
  EXPECT_EQ(h.presentation.count_calls("rebuild_combat_page"), 0u);
}

}  // namespace
}  // namespace qv
