/*
 * Exercises the witch's combat helpers directly on game state: summoning, triggering and
 * commanding familiars, tutoring cards, codex grants, and gaining or erupting instability.
 * Coroutines go through run_now, which hands back their result, so state can be read right after
 * the call. Effects show up in combat fields, in the battle log and in the calls recorded by the
 * harness. Automatic triggers are limited by a per-turn mark kept for each familiar, while
 * commands bypass it, and several tests turn on that difference. The second fixture reuses the
 * first and adds the tick that turns stacks into eruptions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "combat/familiars.h"
#include "combat/statuses.h"
#include "combat_fixture.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "game/game_state.h"
#include "support/run_now.h"

namespace qv {
namespace {

using test::run_now;

class Familiars : public test::CombatTest {
 protected:
  // Gives each test a default combat. Tests that need a certain party, character or extra id call
  // start again with arguments.
  void SetUp() override { start(); }
  // Summons without leaving its report or line behind.
  void summon(std::string_view id) {
    // Summoning reports the familiar and writes a line of its own, so both records are emptied
    // afterwards. Exact comparisons later, such as two raven entries for two activations, then
    // hold without a leading entry for the summon.
    summon_witch_familiar(g, id);
    h.services.familiars.clear();
    c.battle_log.clear();
  }
  int64_t trigger(std::string_view event) {
    // For the black cat the result is the number of cards drawn. A refused trigger also gives 0,
    // so tests fill the draw pile first when a 0 has to mean refusal.
    return run_now(trigger_witch_familiar_auto(g, std::string(event)));
  }
  int64_t command(int64_t times = 1) { return run_now(command_witch_familiar(g, times)); }
};

TEST_F(Familiars, NamesAndDescriptions) {
  struct Case {
    std::string_view id, name, status;
  };
  // The last two rows cover the fallback: an unknown id and an empty one both get the generic name
  // and the description of the plain familiar status.
  const Case cases[] = {{"black_cat", "黑猫", "familiar_black_cat"},
                        {"raven", "乌鸦", "familiar_raven"},
                        {"toad", "蟾蜍", "familiar_toad"},
                        {"stoat", "白鼬", "familiar_stoat"},
                        {"owl", "使魔", "familiar"},
                        {"", "使魔", "familiar"}};
  for (const Case& k : cases) {
    EXPECT_EQ(witch_familiar_name(k.id), k.name) << k.id;
    EXPECT_EQ(witch_familiar_description(k.id), find_status_info(k.status)->desc) << k.id;
    EXPECT_EQ(witch_familiar_description(g, k.id), find_status_info(k.status)->desc) << k.id;
  }
  EXPECT_EQ(std::size(WITCH_FAMILIARS), 4u);
}

TEST_F(Familiars, TheWitchFieldsAndWhichAreSaved) {
  // Thirteen names, of which twelve must be saved. A renamed or dropped field leaves the seen set
  // short and fails the first comparison below.
  const std::set<std::string> witch_fields = {"witch_familiar",
                                              "witch_familiar_auto_used",
                                              "witch_familiar_auto_bonus",
                                              "witch_command_multiplier",
                                              "witch_resolving_familiar",
                                              "witch_instability",
                                              "witch_instability_draw_each_turn",
                                              "witch_instability_draw_used",
                                              "witch_instability_waiver",
                                              "witch_command_on_instability_limit",
                                              "witch_command_on_instability_used",
                                              "witch_forbidden_page_count",
                                              "witch_codex_count"};
  std::set<std::string> seen, saved;
  visit_fields(c, [&](std::string_view name, auto&, FieldInfo info) {
    if (!witch_fields.contains(std::string(name))) return;
    seen.emplace(name);
    if (info.saved) saved.emplace(name);
  });
  EXPECT_EQ(seen, witch_fields);
  EXPECT_EQ(saved.size(), 12u);
  // The one unsaved field is the flag that is true only while an activation resolves, so it
  // describes a running call and not lasting state.
  EXPECT_FALSE(saved.contains("witch_resolving_familiar"));
  // The multiplier starts at 1, the neutral factor for the number of activations per command.
  EXPECT_EQ(CombatState{}.witch_command_multiplier, 1);
}

TEST_F(Familiars, SummonReplacesKeepsTheMarkAndIgnoresUnknownIds) {
  // An unknown id is refused before anything happens: no familiar is set, no line is written and
  // nothing is reported.
  summon_witch_familiar(g, "owl");
  EXPECT_EQ(c.witch_familiar, "");
  EXPECT_TRUE(c.battle_log.empty());
  EXPECT_TRUE(h.services.familiars.empty());

  summon_witch_familiar(g, "raven");
  // The mark is set by hand before the black cat arrives, as if it had already triggered this
  // turn. Summoning must not clear it, or swapping familiars back and forth would give extra
  // triggers.
  c.witch_familiar_auto_used["black_cat"] = true;
  summon_witch_familiar(g, "black_cat");
  EXPECT_EQ(c.witch_familiar, "black_cat");
  EXPECT_EQ(h.last_log(), "召唤了黑猫。");
  EXPECT_EQ(h.services.familiars, (std::vector<std::string>{"raven", "black_cat"}));
  // With three cards ready to draw, the 0 below can only come from the mark and not from an empty
  // pile.
  fill_draw_pile(3);
  EXPECT_EQ(trigger("skill"), 0) << "the new familiar's mark of this turn stays";
}

TEST_F(Familiars, RosterDrawsAndGuardsOncePerCombat) {
  start({"origami_hound"}, "witch", "witch_familiar_roster");
  fill_draw_pile(3);
  summon_witch_familiar(g, "toad");
  summon_witch_familiar(g, "stoat");
  // Two summons, yet one card and 4 block: the roster pays out on the first summon only. Neither
  // the toad nor the stoat acts on being summoned, so the block is all the roster's.
  EXPECT_EQ(c.hand.size(), 1u);
  EXPECT_EQ(c.player_block, 4);
  EXPECT_EQ(std::count(c.battle_log.begin(), c.battle_log.end(), "使魔轮班表抽 1 张牌并获得 4 点格挡。"), 1);
}

TEST_F(Familiars, BlackCatOncePerTurnCommandsAsideRefreshAndTheNextTurn) {
  fill_draw_pile(8);
  summon("black_cat");
  EXPECT_EQ(trigger("skill"), 1);
  EXPECT_EQ(trigger("skill"), 0);
  EXPECT_EQ(command(), 1) << "a command neither needs nor spends the turn's trigger";
  EXPECT_EQ(trigger("skill"), 0);
  // The refresh removes the current familiar's mark within the same turn, which allows exactly one
  // more trigger.
  EXPECT_TRUE(refresh_current_familiar_auto(g));
  EXPECT_EQ(h.last_log(), "使魔庇护重置了黑猫的自动触发。");
  EXPECT_EQ(trigger("skill"), 1);
  EXPECT_EQ(trigger("skill"), 0);
  // The start-of-turn reset clears the marks as well, so the next trigger works without a refresh.
  reset_relic_turn_state(g);
  EXPECT_EQ(trigger("skill"), 1);
  // One card each from the first trigger, the command, the trigger after the refresh and the
  // trigger after the turn reset: 4 in all. The pile of 8 never runs dry, so each 0 above is a
  // refusal.
  EXPECT_EQ(c.hand.size(), 4u);
}

TEST_F(Familiars, BlackCatWritesItsLineWithNothingToDraw) {
  summon("black_cat");
  // The result counts cards really drawn, 0 here, while the log line names the amount the familiar
  // offers, which stays 1.
  EXPECT_EQ(command(), 0);
  EXPECT_EQ(h.last_log(), "黑猫使你抽取 1 张牌。");
}

TEST_F(Familiars, TriggerNeedsTheEventsFamiliarAndNoActivationResolving) {
  summon("stoat");
  // The stoat answers to the defense event, so a skill event passes it by, just as an event that
  // belongs to no familiar does.
  EXPECT_EQ(trigger("skill"), 0);
  EXPECT_EQ(trigger("bogus"), 0);
  // While one activation resolves, a matching event must not start another. This keeps effects of
  // a familiar from triggering it again in the middle of its own action.
  c.witch_resolving_familiar = true;
  EXPECT_EQ(trigger("defense"), 0);
  EXPECT_EQ(c.player_block, 0);
  EXPECT_TRUE(c.witch_familiar_auto_used.empty()) << "a refused trigger marks nothing";
  c.witch_resolving_familiar = false;
  // The value is false on purpose: the check looks for the key, so clearing a mark means removing
  // the entry, not setting it to false.
  c.witch_familiar_auto_used["stoat"] = false;  // a restored mark counts by its key
  EXPECT_EQ(trigger("defense"), 0);
  EXPECT_EQ(c.player_block, 0);
}

TEST_F(Familiars, AutoBonusFiresTheRavenTwiceAndTheNumberOnlyForDamageDealt) {
  summon("raven");
  c.witch_familiar_auto_bonus = 1;
  c.enemy_block = 7;
  const int64_t hp = c.enemy_hp;
  trigger("exhaust");
  // A bonus of 1 makes one trigger fire twice for 5 each. Block of 7 absorbs the first 5 whole and
  // 2 of the second, which leaves 3 damage.
  EXPECT_EQ(c.enemy_hp, hp - 3) << "10 before block";
  EXPECT_EQ(c.battle_log, (std::vector<std::string>{"乌鸦造成 0 点伤害。", "乌鸦造成 3 点伤害。"}));
  // The attack drawing plays for both strikes with the full 5, but the damage number appears only
  // for the strike that got through. The bare name in the last count matches calls with any
  // arguments, so it rules out a number for the blocked one.
  EXPECT_EQ(h.presentation.count_calls("combat_fx:attack:player:enemy:5"), 2u);
  EXPECT_EQ(h.presentation.count_calls("damage_fx:enemy:3:physical"), 1u);
  EXPECT_EQ(h.presentation.count_calls("damage_fx"), 1u);
  EXPECT_EQ(h.services.familiars, (std::vector<std::string>{"raven", "raven"}));
  // The resolving flag has to be lowered once the activations end, or every later trigger would be
  // refused.
  EXPECT_FALSE(c.witch_resolving_familiar);
}

TEST_F(Familiars, ToadAndStoatEffects) {
  summon("toad");
  command();
  EXPECT_EQ(c.enemy_stain, 2);
  EXPECT_EQ(h.last_log(), "敌人获得 2 层药渍。");
  EXPECT_EQ(h.presentation.count_calls("combat_fx:stain:player:enemy:2"), 1u);
  summon("stoat");
  // Dampened block halves the stoat's usual 4 to 2, and the log line and the drawing both carry
  // the reduced number.
  c.player_dampen_block_turns = 1;
  command();
  EXPECT_EQ(c.player_block, 2);
  EXPECT_EQ(h.last_log(), "白鼬使你获得 2 点格挡。");
  EXPECT_EQ(h.presentation.count_calls("combat_fx:shield:player:player:2"), 1u);
}

TEST_F(Familiars, ActivationNeedsNoSummonAndUnknownIdsOnlyReport) {
  // Without an id the call acts for the current familiar, and with none summoned it returns 0 and
  // reports nothing.
  EXPECT_EQ(run_now(activate_witch_familiar_once(g)), 0);
  EXPECT_TRUE(h.services.familiars.empty());
  // A named familiar acts without being summoned, and leaves both the current familiar and the
  // turn's marks alone.
  run_now(activate_witch_familiar_once(g, "stoat"));
  EXPECT_EQ(c.player_block, 4);
  EXPECT_EQ(c.witch_familiar, "");
  EXPECT_TRUE(c.witch_familiar_auto_used.empty());
  run_now(activate_witch_familiar_once(g, "owl"));
  EXPECT_EQ(h.services.familiars, (std::vector<std::string>{"stoat", "owl"}));
  // The owl is reported but has no effect to describe, so the single line is the stoat's.
  EXPECT_EQ(c.battle_log.size(), 1u);
}

TEST_F(Familiars, CommandCountsMultiplierAndTheEchoOnce) {
  start({"origami_hound"}, "witch", "witch_command_echo");
  summon("stoat");
  c.witch_command_multiplier = 2;
  command(1);
  // The count is times × multiplier, plus 1 for the echo on the first command: 1 × 2 + 1 = 3
  // activations at 4 block each make 12. The second command has no echo and adds 2 × 4, giving 20.
  EXPECT_EQ(c.player_block, 12) << "1 × 2 + the echo";
  EXPECT_TRUE(logged("指使回响额外触发 1 次。"));
  command(1);
  EXPECT_EQ(c.player_block, 20);
  // One report is made per command, carrying the final count after multiplier and echo.
  EXPECT_EQ(h.services.familiar_commands, (std::vector<int64_t>{3, 2}));

  c.witch_command_multiplier = 0;  // a multiplier below 1 counts as 1
  command(2);
  EXPECT_EQ(h.services.familiar_commands.back(), 2);
  EXPECT_EQ(command(0), 0);
  dismiss_current_witch_familiar(g);
  EXPECT_EQ(command(3), 0);
  // Three reports: 3, 2 and 2. The command of 0 and the one after the dismissal add none.
  EXPECT_EQ(h.services.familiar_commands.size(), 3u) << "nothing reported without a familiar or times";
}

TEST_F(Familiars, ChoirStopsWhenThePartyIsDownAndMovesToASecondEnemy) {
  struct Case {
    std::vector<std::string> party;
    int64_t repeats;
    std::vector<std::string> acted;
    int64_t block;
  };
  // The enemy has 5 hp, exactly one raven strike. Alone, its fall ends the choir before the toad,
  // the stoat and the second round. With another enemy behind it, the toad and the stoat still
  // act, now against that one.
  const Case cases[] = {
      {{"origami_hound"}, 2, {"black_cat", "raven"}, 0},
      {{"origami_hound", "origami_hound"}, 1, {"black_cat", "raven", "toad", "stoat"}, 4},
  };
  for (const Case& k : cases) {
    // Each case gets its own harness, since the party size has to differ from the start and
    // reports must not add up across cases.
    test::GameHarness fresh;
    Game& game = fresh.game;
    fresh.set_character("witch");
    initialize_enemy_party(game, k.party);
    reset_relic_turn_state(game);
    game.combat.enemy_hp = 5;
    run_now(activate_witch_familiar_choir(game, k.repeats));
    EXPECT_EQ(fresh.services.familiars, k.acted) << k.party.size();
    EXPECT_EQ(game.combat.player_block, k.block);
    if (k.party.size() == 2) {
      EXPECT_EQ(game.combat.enemy_party.size(), 1u);
      EXPECT_EQ(game.combat.enemy_stain, 2) << "the toad acts on the second enemy";
      EXPECT_GT(game.combat.enemy_hp, 0);
    }
  }
}

TEST_F(Familiars, ChoirRepeatsAndZeroRepeats) {
  fill_draw_pile(5);
  EXPECT_EQ(run_now(activate_witch_familiar_choir(g, 0)), 0);
  EXPECT_TRUE(h.services.familiars.empty());
  EXPECT_EQ(run_now(activate_witch_familiar_choir(g, 2)), 2);
  // Two rounds of four familiars make 8 reports; the toad's 2 stain and the stoat's 4 block are
  // each applied twice.
  EXPECT_EQ(h.services.familiars.size(), 8u);
  EXPECT_EQ(c.enemy_stain, 4);
  EXPECT_EQ(c.player_block, 8);
}

TEST_F(Familiars, TutoringMovesCommandCardsOrDrawsOne) {
  c.draw_pile = {make_card_entry("strike"), make_card_entry("silk_tree"), make_card_entry("strike")};
  // Two are asked for but the pile holds one command card. Finding at least one is enough to skip
  // the fallback draw, so the result is 1 and both strikes stay.
  EXPECT_EQ(tutor_familiar_command_cards(g, 2), 1);
  EXPECT_EQ(c.hand, (std::vector<Value>{make_card_entry("silk_tree")}));
  EXPECT_EQ(c.draw_pile.size(), 2u) << "no fallback draw";
  EXPECT_EQ(h.last_log(), "使魔召请从抽牌堆找到了 1 张指使牌。");

  // Only strikes are left, so this takes the fallback, and the 1 returned now counts a drawn card
  // instead of a found one.
  EXPECT_EQ(tutor_familiar_command_cards(g, 1), 1);
  EXPECT_EQ(h.last_log(), "抽牌堆没有指使牌，改为抽取 1 张牌。");
  EXPECT_EQ(c.hand.size(), 2u);

  // A full hand still takes the fallback draw, which lands in the discard pile.
  c.hand.assign(10, make_card_entry("strike"));
  c.draw_pile = {make_card_entry("raven_copy"), make_card_entry("strike")};
  // The result counts cards that reached the hand, so a draw that ends in the discard pile gives
  // 0. The draw takes the back of the vector: the strike leaves and raven_copy stays.
  EXPECT_EQ(tutor_familiar_command_cards(g, 3), 0);
  EXPECT_EQ(c.discard_pile.size(), 1u);
  EXPECT_EQ(c.draw_pile, (std::vector<Value>{make_card_entry("raven_copy")}));
  EXPECT_EQ(tutor_familiar_command_cards(g, 0), 0) << "0 tutors: the fallback draw finds nothing left";
}

TEST_F(Familiars, TutoringStopsAtTenCards) {
  c.hand.assign(8, make_card_entry("strike"));
  for (int i = 0; i < 4; ++i) c.draw_pile.push_back(make_card_entry("silk_tree"));
  // Four are asked for and four match, but from 8 cards there is room for only 2; the others
  // remain in the draw pile.
  EXPECT_EQ(tutor_familiar_command_cards(g, 4), 2);
  EXPECT_EQ(c.hand.size(), 10u);
  EXPECT_EQ(c.draw_pile.size(), 2u);
}

TEST_F(Familiars, RefreshAndDismissWithAndWithoutAFamiliar) {
  // Without a familiar both calls do nothing and write no line; their results, false and an empty
  // id, tell the caller so.
  EXPECT_FALSE(refresh_current_familiar_auto(g));
  EXPECT_EQ(dismiss_current_witch_familiar(g), "");
  EXPECT_TRUE(c.battle_log.empty());
  summon("toad");
  EXPECT_EQ(dismiss_current_witch_familiar(g), "toad");
  EXPECT_EQ(c.witch_familiar, "");
  EXPECT_EQ(h.last_log(), "遣散了蟾蜍。");
}

TEST_F(Familiars, Stabilizing) {
  c.witch_instability = 4;
  // A negative amount is treated as nothing to do, so it cannot add stacks.
  EXPECT_EQ(stabilize_witch_instability(g, -2), 0);
  EXPECT_TRUE(c.battle_log.empty());
  EXPECT_EQ(stabilize_witch_instability(g, 3), 3);
  EXPECT_EQ(h.last_log(), "收束了 3 层失控。");
  // The result is what was really removed: 4 − 3 leaves 1, so a request for 9 takes 1 and the
  // count stops at 0.
  EXPECT_EQ(stabilize_witch_instability(g, 9), 1);
  EXPECT_EQ(c.witch_instability, 0);
  EXPECT_EQ(h.run().player_hp, 70) << "stabilising never hurts";
}

TEST_F(Familiars, GainingInstabilityDrawsOnceAndCommandsUpToTheLimit) {
  fill_draw_pile(6);
  summon("stoat");
  EXPECT_EQ(run_now(gain_witch_instability(g, 0)), 0);
  EXPECT_EQ(run_now(gain_witch_instability(g, -3)), 0);
  EXPECT_TRUE(c.battle_log.empty());
  EXPECT_TRUE(h.services.instability.empty());

  c.witch_instability_draw_each_turn = 1;
  c.witch_command_on_instability_limit = 1;
  EXPECT_EQ(run_now(gain_witch_instability(g, 2)), 2);
  EXPECT_EQ(run_now(gain_witch_instability(g, 1)), 1);
  EXPECT_EQ(c.witch_instability, 3);
  // The report carries the total after the gain, 2 and then 2 + 1 = 3, not the amount gained.
  EXPECT_EQ(h.services.instability, (std::vector<int64_t>{2, 3}));
  EXPECT_TRUE(logged("获得 2 层失控，当前共 2 层。"));
  EXPECT_EQ(h.last_log(), "获得 1 层失控，当前共 3 层。");
  EXPECT_EQ(c.hand.size(), 1u);
  EXPECT_TRUE(logged("事故记录使你抽取 1 张牌。"));
  EXPECT_EQ(c.player_block, 4) << "one command for the limit of 1";
  EXPECT_EQ(c.witch_command_on_instability_used, 1);

  // The turn reset gives back both the draw and the command allowance, so one more gain adds a
  // second card and another 4 block. The stacks themselves are not part of what is checked here.
  reset_relic_turn_state(g);
  run_now(gain_witch_instability(g, 1));
  EXPECT_EQ(c.hand.size(), 2u);
  EXPECT_EQ(c.player_block, 8);
}

class Eruptions : public Familiars {
 protected:
  // True means the player died during the tick; false covers survival, a tick without eruption and
  // a fallen enemy party alike.
  bool tick() { return run_now(tick_witch_instability(g)); }
};

TEST_F(Eruptions, StacksCostAndWhatIsLeft) {
  struct Case {
    int64_t stacks;
    bool waiver;
    int64_t lost;
    int64_t left;
  };
  // Each full 3 stacks make one eruption of 5 hp, or 2 with the waiver. So 7 stacks erupt twice,
  // cost 10 or 4, and leave 1. Two stacks stay as they are, and a negative count is neither
  // erupted nor corrected to 0.
  const Case cases[] = {
      {7, false, 10, 1}, {7, true, 4, 1}, {2, false, 0, 2}, {3, false, 5, 0}, {-4, false, 0, -4}};
  for (const Case& k : cases) {
    test::GameHarness fresh;
    fresh.set_character("witch");
    initialize_enemy_party(fresh.game, {"origami_hound"});
    fresh.game.shell.current_screen = ScreenId::combat;
    fresh.services.talent_values["reserve_page"] = 4;  // not a direct loss: never reduced
    fresh.game.combat.witch_instability = k.stacks;
    fresh.game.combat.witch_instability_waiver = k.waiver;
    EXPECT_FALSE(run_now(tick_witch_instability(fresh.game)));
    EXPECT_EQ(fresh.game.run.player_hp, 70 - k.lost) << k.stacks << " " << k.waiver;
    EXPECT_EQ(fresh.game.combat.witch_instability, k.left);
    EXPECT_EQ(fresh.game.run.buff_current_turn_damage_taken, k.lost);
  }
}

TEST_F(Eruptions, LogRecordAndTheAwaitedNumberPerEruption) {
  c.witch_instability = 6;
  tick();
  // Both lines say 0 left, because the stacks of all eruptions are taken off before the first one
  // costs hp.
  EXPECT_EQ(c.battle_log, (std::vector<std::string>{"失控爆发使你失去 5 点生命，剩余 0 层失控。",
                                                    "失控爆发使你失去 5 点生命，剩余 0 层失控。"}));
  EXPECT_EQ(h.services.hp_lost, (std::vector<int64_t>{5, 5}));
  // The hp bar moves once per eruption, 70 to 65 and then 60, not once for the total.
  EXPECT_EQ(h.presentation.count_calls("animate_hp_bar:player:65"), 1u);
  EXPECT_EQ(h.presentation.count_calls("animate_hp_bar:player:60"), 1u);
  EXPECT_EQ(h.presentation.count_calls("damage_fx:player:5:direct"), 2u);
}

TEST_F(Eruptions, FatalGuards) {
  h.run().player_hp = 4;
  h.services.talent_ranks["undying_ink"] = 1;
  h.services.talent_values["undying_ink"] = 1;
  c.witch_instability = 3;
  EXPECT_FALSE(tick());
  // A loss of 5 from 4 hp would kill, but the talent leaves her at 1 and marks itself used, so the
  // next tick finds no guard.
  EXPECT_EQ(h.run().player_hp, 1);
  EXPECT_TRUE(h.run().talent_fatal_guard_used);

  c.witch_instability = 3;
  EXPECT_TRUE(tick()) << "the talent is spent: she dies";
  EXPECT_EQ(h.run().player_hp, 0);

  // A second eruption after a death does not run: its stacks are gone all the same.
  h.run().player_hp = 3;
  c.witch_instability = 6;
  EXPECT_TRUE(tick());
  EXPECT_EQ(c.witch_instability, 0);
  // One line from each of the three ticks. The last tick had stacks for two eruptions, so a fourth
  // line would mean one ran after the death.
  EXPECT_EQ(std::count_if(c.battle_log.begin(), c.battle_log.end(),
                          [](const std::string& l) { return l.rfind("失控爆发", 0) == 0; }),
            3);
}

TEST_F(Eruptions, InsuranceOnceAndAFallenPartyStopsTheRest) {
  start({"origami_hound"}, "witch", "witch_instability_insurance");
  c.enemy_hp = 6;
  c.witch_instability = 9;
  EXPECT_FALSE(tick());
  EXPECT_EQ(c.enemy_hp, 0);
  // Nine stacks are worth three eruptions, but the insurance deals 6 to an enemy with 6 hp during
  // the first. Only one loss of 5 is paid, and all nine stacks are gone.
  EXPECT_EQ(h.run().player_hp, 65) << "one eruption, then the party is down";
  EXPECT_EQ(c.witch_instability, 0);
  EXPECT_TRUE(logged("失控保险对敌人造成 6 点伤害。"));

  start({"origami_hound"}, "witch", "witch_instability_insurance");
  c.buff_combat_flags = Value::object();
  c.witch_instability = 6;
  tick();
  // Two eruptions with one hit of 6 end at 38; a second hit would end at 32.
  EXPECT_EQ(c.enemy_hp, 38) << "the insurance fires once per combat";
}

TEST_F(Eruptions, ForbiddenPagesCommandTwiceThenLayThreeNegatives) {
  summon("stoat");
  c.witch_forbidden_page_count = 1;
  c.witch_command_multiplier = 2;
  c.witch_instability = 3;
  tick();
  EXPECT_EQ(c.player_block, 16) << "a command of 2 at multiplier 2";
  // A single command is reported with 2 × 2 = 4 activations, and the stoat's 4 block each gives
  // the 16 above.
  EXPECT_EQ(h.services.familiar_commands, (std::vector<int64_t>{4}));
  // The count is of different debuff types, so the three applications must not repeat an element.
  EXPECT_EQ(enemy_element_debuff_type_count(g), 3);
  EXPECT_EQ(std::count_if(c.battle_log.begin(), c.battle_log.end(),
                          [](const std::string& l) { return l.rfind("祖母的配方施加", 0) == 0; }),
            3);
}

TEST_F(Eruptions, CancelledWaitsChangeNothing) {
  auto run = [](bool cancel) {
    test::GameHarness fresh;
    fresh.presentation.cancel_waits = cancel;
    fresh.set_character("witch");
    initialize_enemy_party(fresh.game, {"origami_hound"});
    summon_witch_familiar(fresh.game, "raven");
    fresh.game.combat.witch_forbidden_page_count = 2;
    fresh.game.combat.witch_instability = 7;
    run_now(tick_witch_instability(fresh.game));
    // The generator state is compared along with the log, so a cancelled wait that skipped or
    // added even one random pick would show up even if the lines matched.
    return std::make_pair(fresh.game.combat.battle_log, fresh.game.shell.rng.state());
  };
  // Seven stacks give two eruptions, with two forbidden pages and a raven to command, so the
  // cancelled run passes through many waits.
  EXPECT_EQ(run(false), run(true));
}

TEST_F(Familiars, CodexGrantsFreeTemporarySkillsUpToTenCards) {
  c.witch_codex_count = 2;
  c.hand.assign(9, make_card_entry("strike"));
  // Two cards are due but the hand has room for one; the rest is not granted elsewhere.
  EXPECT_EQ(grant_witch_codex_cards(g), 1);
  // An assertion that stops the test, because the lines below read the last card of the hand.
  ASSERT_EQ(c.hand.size(), 10u);
  const Value& card = c.hand.back();
  EXPECT_TRUE(card_entry_flag(card, "temporary"));
  EXPECT_TRUE(card_entry_flag(card, "free_play"));
  EXPECT_FALSE(get_bool(card, "upgraded"));
  const std::string id = get_string(card, "id");
  EXPECT_EQ(h.services.discovered_cards, (std::vector<std::string>{id}));
  EXPECT_EQ(h.last_log(),
            "巫师法典给予一张可免费打出的" + get_string(*Data::CARDS().find(id), "name") + "。");
  EXPECT_EQ(grant_witch_codex_cards(g), 0) << "a full hand";
}

TEST_F(Familiars, CodexForOthersOrWithoutCount) {
  EXPECT_EQ(grant_witch_codex_cards(g), 0);
  // A negative count grants nothing, like the default count, and a positive one grants nothing to
  // another character.
  c.witch_codex_count = -1;
  EXPECT_EQ(grant_witch_codex_cards(g), 0);
  h.set_character("priest");
  c.witch_codex_count = 3;
  EXPECT_EQ(grant_witch_codex_cards(g), 0);
  EXPECT_TRUE(c.hand.empty());
  EXPECT_TRUE(h.services.discovered_cards.empty());
}

TEST_F(Familiars, CodexCandidatesAreTheWitchPoolsSkillsLessTheCodex) {
  std::set<std::string> expected;
  bool pool_has_codex = false;
  // The expected set is built from the game data, so it follows changes to the pool. The codex
  // must be in that pool, or leaving it out would prove nothing.
  for (const std::string& id : Data::card_pool("witch")) {
    if (id == "witch_codex") pool_has_codex = true;
    if (id != "witch_codex" && get_string(*Data::CARDS().find(id), "type") == "技能") expected.insert(id);
  }
  ASSERT_TRUE(pool_has_codex);
  ASSERT_FALSE(expected.empty());
  std::set<std::string> granted;
  c.witch_codex_count = 10;
  for (int round = 0; round < 60; ++round) {
    // An empty hand makes room for all 10 grants, so 60 rounds give 600 picks. The picks are
    // random, and a much larger pool could need more rounds to reach every card.
    c.hand.clear();
    grant_witch_codex_cards(g);
    for (const Value& e : c.hand) granted.insert(get_string(e, "id"));
  }
  EXPECT_EQ(granted, expected) << "600 picks reach every candidate and nothing else";
}

}  // namespace
}  // namespace qv
