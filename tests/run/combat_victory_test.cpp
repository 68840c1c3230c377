// The pay-out of a won fight, the reward page, rerolls, node completion and the merchant's
// settlement.

#include <gtest/gtest.h>

#include <cmath>

#include "combat/combat_outcome.h"
#include "combat/merchant_settlement.h"
#include "combat_screen/ink_card_button.h"
#include "content/game_data.h"
#include "game/presentation.h"
#include "profile/discovery.h"
#include "profile/ink_drops.h"
#include "profile/unlocks.h"
#include "run/finish_node.h"
#include "run/reward_page.h"
#include "shell/difficulty_scaling.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

// Plays the end of a node on a real run: a won fight pays out, the reward page offers cards, and
// taking or skipping one ends the node and leads to the map. Tests start a run, overwrite the run
// and combat fields they care about, call the rule and read back gold, relics, ink drops, saves
// and controls. The run has to be started before the fields are set. Random results are checked by
// copying the generator beforehand and repeating its draws.
struct Fight {
  // Cases fill these fields by position, so a new one belongs at the end. An empty initialiser
  // stands for a normal fight on row 3.
  std::string context = "combat";
  bool escaped = false;
  std::vector<std::string> relics;
  bool trial_elite = false;
  int64_t bounty = 0;
  int64_t row = 3;
};

// A fight of `f` won on the run's own game, through the rules' victory entry.
void win(RunFixture& fx, const Fight& f) {
  begin_test_run(fx.game, "witch");
  // Leaves in the list just the saves written from here on.
  fx.saves.clear();
  fx.game.run.relics = f.relics;
  fx.game.run.event_elite_bonus_reward = f.trial_elite;
  fx.game.run.next_elite_bonus_relics = f.bounty;
  fx.game.run.current_row = f.row;
  fx.game.combat.combat_context = f.context;
  fx.game.shell.current_screen = ScreenId::combat;
  combat_victory(fx.game, f.escaped);
  fx.step();
}

TEST(CombatVictory, PayOutByKindOfFight) {
  struct Case {
    const char* name;
    Fight fight;
    int64_t gold_min, gold_max;  // before bonuses and escape
    size_t cards;
    size_t relics_gained;
    int64_t ink;
    bool counted;
  };
  RunFixture probe;
  begin_test_run(probe.game, "witch");
  // The bonus is asked of a separate witch run that doesn't get the case's relics. The effect of
  // lucky_coin therefore has to sit in the base amount: 45 for an elite instead of 35.
  const auto bonus = [&](int64_t base) { return gold_reward_with_bonus(probe.game, base); };
  // An elite gives one relic; a bounty of 2 makes it three, and a trial adds one relic and a
  // second payment of 50 with its own bonus. Escaping halves the gold after the bonus, with
  // integer division, offers two cards instead of three, and gives no relic, ink or win count. The
  // boss on row 19 pays gold like a normal fight but 25 ink.
  const std::vector<Case> cases = {
      {"normal", {}, bonus(18), bonus(25), 3, 0, 2, true},
      {"elite with lucky coin", {"elite", false, {"lucky_coin"}}, bonus(45), bonus(45), 3, 1, 8, true},
      {"elite with trial",
       {"elite", false, {"lucky_coin"}, true},
       bonus(45) + bonus(50),
       bonus(45) + bonus(50),
       3,
       2,
       8,
       true},
      {"elite with bounty", {"elite", false, {}, false, 2}, bonus(35), bonus(35), 3, 3, 8, true},
      {"elite escape", {"elite", true, {}, true, 2}, bonus(35) / 2, bonus(35) / 2, 2, 0, 0, false},
      {"floor 19 boss", {"boss", false, {}, false, 0, 19}, bonus(18), bonus(25), 3, 0, 25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture fx;
    win(fx, c.fight);
    const RunState& run = fx.game.run;
    EXPECT_EQ(fx.game.shell.current_screen, ScreenId::reward);
    EXPECT_GE(run.last_reward_gold, c.gold_min);
    EXPECT_LE(run.last_reward_gold, c.gold_max);
    // The run starts with 80 gold.
    EXPECT_EQ(run.gold, 80 + run.last_reward_gold);
    EXPECT_EQ(run.reward_cards.size(), c.cards);
    // Gained relics come on top of those the case handed in. The bounty row starts with none and
    // ends with three.
    EXPECT_EQ(run.relics.size(), c.fight.relics.size() + c.relics_gained);
    EXPECT_EQ(run.last_reward_ink_drops, c.ink);
    EXPECT_EQ(fx.game.profile.ink_drops, c.ink);
    EXPECT_EQ(run.battles_won, c.counted ? 1 : 0);
    EXPECT_EQ(run.elites_won, c.counted && c.fight.context == "elite" ? 1 : 0);
    EXPECT_EQ(run.last_reward_escaped, c.fight.escaped);
    // The counters are spent only by an elite won outright.
    const bool spent = c.fight.context == "elite" && !c.fight.escaped;
    // An escape keeps both for the next elite: the escape row still has its bounty of 2 and its
    // trial flag afterwards.
    EXPECT_EQ(run.next_elite_bonus_relics, spent ? 0 : c.fight.bounty);
    EXPECT_EQ(run.event_elite_bonus_reward, spent ? false : c.fight.trial_elite);
    EXPECT_EQ(fx.saves, (std::vector<std::string>{"reward"}));
    // Must hold before the next line reads the first entry.
    ASSERT_EQ(fx.services.combat_victories.size(), 1u);
    EXPECT_EQ(fx.services.combat_victories[0].size(), 8u);
    EXPECT_EQ(fx.all<InkCardButton>().size(), c.cards);
    EXPECT_EQ(fx.find_text("获得印记") != nullptr, c.relics_gained > 0);
  }
}

TEST(CombatVictory, TopBossGoesToTheEndingWithoutAnOffer) {
  RunFixture fx;
  // The boss context alone doesn't end the run. The same fight on row 19 leads to the reward page,
  // while row 57 leads to the ending with no gold and no save.
  win(fx, {"boss", false, {}, false, 0, 57});
  EXPECT_EQ(fx.game.shell.current_screen, ScreenId::ending);
  EXPECT_EQ(fx.game.run.gold, 80);
  EXPECT_EQ(fx.game.run.last_reward_gold, 0);
  EXPECT_TRUE(fx.saves.empty());
}

TEST(CombatVictory, BossEscapeIsRefused) {
  RunFixture fx;
  begin_test_run(fx.game, "ninja");
  fx.game.combat.combat_context = "boss";
  // Switched on beforehand to show that the refusal clears it instead of just returning, as the
  // fight continues on the combat screen.
  fx.game.combat.combat_animating = true;
  combat_victory(fx.game, true);
  EXPECT_EQ(fx.game.shell.current_screen, ScreenId::combat);
  EXPECT_FALSE(fx.game.combat.combat_animating);
  EXPECT_EQ(fx.game.run.gold, 80);
}

TEST(CombatVictory, AllRelicsHeldPaysEventGoldAndShowsNoPanel) {
  RunFixture fx;
  std::vector<std::string> all;
  // Holding the whole table leaves the elite no relic to give.
  for (const auto& [id, row] : GameData::RELICS()) all.push_back(id);
  Fight f{"elite"};
  f.relics = all;
  win(fx, f);
  EXPECT_EQ(fx.game.run.earned_relic, "");
  EXPECT_EQ(fx.game.run.relics.size(), all.size());
  // The substitute of 75 goes through the event bonus and is added to the purse apart from
  // last_reward_gold, so the total has three parts.
  EXPECT_EQ(fx.game.run.gold, 80 + fx.game.run.last_reward_gold + event_gold_reward_with_bonus(fx.game, 75));
  EXPECT_EQ(fx.find_text("获得印记"), nullptr);
}

// The co-op contract: a normal fight's first draw is its gold, an elite's its relic index; after
// it only the pitches of the sounds that have a player ("relic", then "victory") are drawn.
bool advanced_by_sounds(const Rng& actual, Rng replay, int sounds) {
  // Accepts any number of extra draws from none up to the limit, because a sound without a player
  // draws nothing. With a limit of 2 the states after 0, 1 and 2 draws are compared, and a third
  // draw fails. The replay is passed by value, so the caller's copy stays where it was.
  for (int n = 0; n <= sounds; ++n) {
    if (replay.state() == actual.state()) return true;
    replay.randf();
  }
  return false;
}

TEST(CombatVictory, RunGeneratorOrder) {
  {
    RunFixture fx;
    begin_test_run(fx.game, "witch");
    // Copied before the victory, so it starts from the same state and repeats the same draws.
    Rng replay = fx.game.shell.rng;
    const int64_t base = replay.randi_range(18, 25);
    combat_victory(fx.game, false);
    // One sound at most here, as no relic is won. The elite below allows two.
    EXPECT_TRUE(advanced_by_sounds(fx.game.shell.rng, replay, 1));
    EXPECT_EQ(fx.game.run.last_reward_gold, gold_reward_with_bonus(fx.game, base));
  }
  {
    RunFixture fx;
    begin_test_run(fx.game, "witch");
    fx.game.combat.combat_context = "elite";
    Rng replay = fx.game.shell.rng;
    // Both bounds are inclusive, hence the -1. The draw covers the whole relic table, so the
    // table's size and order decide which relic a given state yields.
    const int64_t index = replay.randi_range(0, static_cast<int64_t>(GameData::RELICS().size()) - 1);
    combat_victory(fx.game, false);
    EXPECT_TRUE(advanced_by_sounds(fx.game.shell.rng, replay, 2));
    EXPECT_EQ(fx.game.run.earned_relic, (GameData::RELICS().begin() + index)->first);
  }
}

TEST(CombatVictory, HealsAfterTheFightInOrder) {
  RunFixture fx;
  begin_test_run(fx.game, "witch");
  fx.game.run.relics = {"redemption_voucher", "medicine_gourd"};
  // Twenty missing points leave room for both heals, 8 + 3 = 11, so the cap at full health can't
  // hide either.
  fx.game.run.player_hp = fx.game.run.player_max_hp - 20;
  fx.game.combat.combat_context = "elite";
  combat_victory(fx.game, false);
  EXPECT_EQ(fx.game.run.player_hp, fx.game.run.player_max_hp - 20 + 8 + 3);
}

TEST(RewardPage, CardPositionsAndRerolls) {
  RunFixture fx;
  begin_test_run(fx.game, "witch");
  // Set before the victory, because the page built there decides whether to show the reroll
  // button.
  fx.game.run.talent_reward_rerolls_remaining = 1;
  combat_victory(fx.game, false);
  fx.step();
  std::vector<float> xs;
  for (auto* c : fx.all<InkCardButton>()) xs.push_back(c->get_position().x);
  // The cards stand 230 apart around the middle one at 580, which is also where a lone card goes.
  EXPECT_EQ(xs, (std::vector<float>{350, 580, 810}));
  const auto old = fx.game.run.reward_cards;
  Control* reroll = fx.find_text("校稿刷新");
  ASSERT_TRUE(reroll);
  fx.click(reroll);
  EXPECT_EQ(fx.game.run.talent_reward_rerolls_remaining, 0);
  EXPECT_NE(fx.game.run.reward_cards, old);
  EXPECT_EQ(fx.find_text("校稿刷新"), nullptr);
  reroll_reward_cards(fx.game);  // none left
  EXPECT_EQ(fx.game.run.talent_reward_rerolls_remaining, 0);
  // The reroll writes no save of its own; the single entry comes from the victory.
  EXPECT_TRUE(fx.saves.size() == 1 && fx.saves[0] == "reward");
}

// A reroll draws until an offer differs from the old one, at most 8 times. The offers the shuffle
// source will give are read from a copy of it; a character without cards (a damaged save) can only
// ever draw the same empty offer, so its reroll ends at the bound with the reroll spent.
TEST(RewardPage, RerollDrawsUntilTheOfferDiffers) {
  struct Case {
    const char* name;
    std::string character;
    int old_is_draw;  // the old offer is this upcoming draw (-1: none of them)
    int expected_draw;
    int source_after;  // the shuffle source ends where this many pool shuffles leave it
  };
  // In the second row the old offer equals draw 0, so draw 1 is taken and two shuffles are used
  // up. In the third every draw is empty and equal to the old offer, and shuffling an empty pool
  // takes nothing from the source, which stays at state 0.
  const Case cases[] = {
      {"first draw differs", "witch", -1, 0, 1},
      {"an equal draw is drawn again", "witch", 0, 1, 2},
      {"no other offer exists", "nobody", 0, 0, 0},
  };
  for (const Case& c : cases) {
    RunFixture fx;
    begin_test_run(fx.game, "witch");
    fx.game.run.selected_character = c.character;
    fx.game.run.talent_reward_rerolls_remaining = 2;
    // Read after the character is set, because the pool depends on it.
    const std::vector<std::string> pool =
        GameData::card_pool(fx.game.run.selected_character, fx.game.run.selected_archetype_id);
    // Working on a copy leaves the real source unmoved for the reroll.
    Rng source = shuffle_rng();
    std::vector<std::vector<std::string>> draws;
    // Begins with the untouched state, so entry n is the source after n shuffles.
    std::vector<uint64_t> states = {source.state()};
    for (int i = 0; i < 8; ++i) {
      // Each draw shuffles the pool in its original order. Shuffling the previous result again
      // would give different offers from the same numbers.
      std::vector<std::string> offer = pool;
      source.shuffle(offer);
      // Without the minimum, resizing would pad an empty pool with three blank ids.
      offer.resize(std::min<size_t>(offer.size(), 3));
      draws.push_back(offer);
      states.push_back(source.state());
    }
    // A single strike can't equal any of the witch's three-card draws, so the first draw already
    // differs.
    fx.game.run.reward_cards =
        c.old_is_draw >= 0 ? draws[size_t(c.old_is_draw)] : std::vector<std::string>{"strike"};
    fx.game.run.last_reward_gold = 20;
    // The page is shown directly, as a victory would draw an offer of its own and move the source
    // first.
    render_reward(fx.game);
    reroll_reward_cards(fx.game);
    EXPECT_EQ(fx.game.run.reward_cards, draws[size_t(c.expected_draw)]) << c.name;
    // One reroll is spent, 2 to 1, however many draws it took and even if the offer stayed the
    // same.
    EXPECT_EQ(fx.game.run.talent_reward_rerolls_remaining, 1) << c.name;
    EXPECT_EQ(shuffle_rng().state(), states[size_t(c.source_after)]) << c.name;
    EXPECT_EQ(fx.game.shell.current_screen, ScreenId::reward) << c.name;
  }
}

TEST(RewardPage, DamagedSaveShowsWhatItCan) {
  RunFixture fx;
  begin_test_run(fx.game, "witch");
  fx.game.run.reward_cards = {"strike", "no_such_card"};
  fx.game.run.last_reward_gold = -5;
  fx.game.run.earned_relic = "no_such_relic";
  render_reward(fx.game);
  fx.step();
  EXPECT_EQ(fx.all<InkCardButton>().size(), 1u);
  EXPECT_TRUE(fx.find_text("获得 0 墨币"));
  // The unknown id takes up no space: the remaining card is laid out as an offer of one, in the
  // middle.
  EXPECT_EQ(fx.all<InkCardButton>()[0]->get_position().x, 640 - 60);
}

TEST(RewardPage, TakingACardEndsTheNodeOnce) {
  RunFixture fx;
  begin_test_run(fx.game, "witch");
  combat_victory(fx.game, false);
  fx.step();
  const size_t deck = fx.game.run.deck.size();
  auto* card = fx.all<InkCardButton>().front();
  // Worked out before the first press, which tears the page down, so the second press aims at a
  // place and not at the old control.
  const Vec2 at = fx.centre_of(card);
  fx.press_at(at);
  fx.press_at(at);  // the same frame: the old page is torn down but not yet freed
  fx.step();
  EXPECT_EQ(fx.game.run.deck.size(), deck + 1);
  EXPECT_EQ(fx.game.shell.current_screen, ScreenId::map);
  // A second "map" here would mean the node had ended twice.
  EXPECT_EQ(fx.saves, (std::vector<std::string>{"reward", "map"}));
}

TEST(RewardPage, SkipPressedTwiceInOneFrame) {
  RunFixture fx;
  begin_test_run(fx.game, "witch");
  combat_victory(fx.game, false);
  fx.step();
  const size_t deck = fx.game.run.deck.size();
  const Vec2 at = fx.centre_of(fx.find_text("跳过"));
  fx.press_at(at);
  fx.press_at(at);
  fx.step();
  // Skipping adds no card, so an unchanged deck also rules out a press that reached one.
  EXPECT_EQ(fx.game.run.deck.size(), deck);
  EXPECT_EQ(fx.saves, (std::vector<std::string>{"reward", "map"}));
}

TEST(FinishNode, PaysPendingEventInkAndMarksTheChapter) {
  struct Case {
    int64_t floor, chapter;
  };
  // The chapter is counted from 0 and follows the floor: 17 is still in chapter 0, and 21 is in
  // chapter 1.
  for (const Case c : {Case{17, 0}, Case{21, 1}}) {
    RunFixture fx;
    begin_test_run(fx.game, "witch");
    fx.game.run.current_row = c.floor;
    fx.game.run.event_ink_reward_pending = 6;
    finish_node(fx.game);
    fx.step();
    EXPECT_EQ(fx.game.run.last_reward_ink_drops, 6);
    // Cleared on payment, so the next node can't pay the same ink again.
    EXPECT_EQ(fx.game.run.event_ink_reward_pending, 0);
    EXPECT_EQ(fx.game.profile.ink_drops, 6);
    EXPECT_EQ(fx.game.run.talent_extra_event_chapters_used, (std::vector<int64_t>{c.chapter}));
    EXPECT_TRUE(fx.find_text("获得 6 墨滴"));
    EXPECT_EQ(fx.saves, (std::vector<std::string>{"map"}));
  }
}

TEST(MerchantSettlement, GoodsDebtAndMoney) {
  struct Case {
    int64_t goods, money, debt, hp, extra;
    int64_t paid, hp_after, repaid;
  };
  // The first two rows both repay 2 debts and leave 5 gold; the first adds its extra 20 for 25.
  // The third debt of the second row stays open and costs 2 health, 50 to 48. In the next row four
  // open debts take health from 2 to just 1, so settling doesn't kill. Negative money pays 0 even
  // with an extra 5, and takes nothing from the purse.
  for (const Case c : {Case{3, 30, 2, 50, 20, 25, 50, 2}, Case{3, 30, 3, 50, 0, 5, 48, 2},
                       Case{0, 0, 4, 2, 0, 0, 1, 0}, Case{0, -10, 0, 50, 5, 0, 50, 0}}) {
    RunFixture fx;
    begin_test_run(fx.game, "merchant");
    CombatState& m = fx.game.combat;
    m.merchant_goods = c.goods;
    m.merchant_money = c.money;
    m.merchant_debt = c.debt;
    m.merchant_profit = 9;
    m.merchant_trade_chain = 3;
    fx.game.run.player_hp = c.hp;
    // The payment goes through the function passed in, and the returned amount is what reached the
    // purse.
    const int64_t paid =
        settle_merchant_combat(fx.game, c.extra, [](Game& g, int64_t a) { return add_gold(g, a); });
    EXPECT_EQ(paid, c.paid);
    EXPECT_EQ(fx.game.run.gold, 80 + c.paid);
    EXPECT_EQ(fx.game.run.player_hp, c.hp_after);
    EXPECT_EQ(
        m.merchant_money + m.merchant_goods + m.merchant_debt + m.merchant_profit + m.merchant_trade_chain,
        0);
    if (c.repaid) {
      // The service is told how many debts were repaid, not their worth in gold.
      EXPECT_EQ(fx.services.debts_repaid, (std::vector<int64_t>{c.repaid}));
    }
  }
  RunFixture fx;
  begin_test_run(fx.game, "witch");
  fx.game.combat.merchant_money = 40;
  // For another character the settlement returns 0 before it pays or resets anything, which is why
  // a null payer is fine here and the 40 stays.
  EXPECT_EQ(settle_merchant_combat(fx.game, 10, nullptr), 0);
  EXPECT_EQ(fx.game.combat.merchant_money, 40);
}

}  // namespace
}  // namespace qv
