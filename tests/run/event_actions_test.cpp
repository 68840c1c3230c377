// The event actions: every key's guard, payment and effect, the floors of HP and max HP, the gambles
// on a seeded generator, and the run flags the next fights consume.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "content/card_entry.h"
#include "core/rng.h"
#include "run/event_actions.h"
#include "run/event_card_choice.h"
#include "run/event_page.h"
#include "shell/difficulty_scaling.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

// A run on an event page with 200 coins, 50 of 70 HP and the witch's starter deck. The red seal is
// held already, so a granted relic never moves HP.
struct EventRun : RunFixture {
  EventRun() {
    begin_test_run(game, "witch");
    game.run.current_row = 5;
    game.run.gold = 200;
    game.run.player_max_hp = 70;
    game.run.player_hp = 50;
    game.run.relics = {"lucky_coin", "red_seal"};
    game.run.event_index = 4;
    render_event(game);
    saves.clear();
  }
  int64_t upgraded() const {
    return std::count_if(game.run.deck.begin(), game.run.deck.end(),
                         [](const Value& e) { return get_bool(e, "upgraded"); });
  }
  int64_t event_gold(int64_t base) const { return event_gold_reward_with_bonus(game, base); }
};

TEST(EventActions, EveryKeyPaysAndActsAsItsRowSays) {
  struct Case {
    const char* key;
    const char* screen;  // where the action leaves the run
    int64_t gold;        // change of the purse; event gold is added below by `gold_base`
    int64_t gold_base;
    int64_t hp, max_hp;              // after
    int64_t deck, relics, upgraded;  // changes
    const char* mode = "";           // the pick opened
  };
  const Case cases[] = {
      {"leak_upgrade", "map", 0, 0, 42, 70, 0, 0, 2},
      {"leak_remove", "event_choice", 0, 0, 50, 70, 0, 0, 0, "remove"},
      {"forge_upgrade", "event_choice", 0, 0, 50, 70, 0, 0, 0, "upgrade"},
      {"forge_rewrite", "event_choice", 0, 0, 50, 70, 0, 0, 0, "remove_basic"},
      {"tea_heal", "map", -35, 0, 70, 70, 0, 0, 0},
      {"tea_max", "map", -70, 0, 55, 75, 0, 0, 0},
      {"cash_gold", "map", 0, 100, 50, 64, 0, 0, 0},
      {"cash_relic", "map", -50, 0, 50, 70, 0, 1, 0},
      {"stele_attack", "event_choice", 0, 0, 50, 70, 0, 0, 0, "upgrade_attack"},
      {"stele_guard", "event_choice", 0, 0, 50, 70, 0, 0, 0, "upgrade_non_attack"},
      {"nest_skill", "event_choice", 0, 0, 50, 70, 0, 0, 0, "remove_skill"},
      {"nest_relic", "map", 0, 0, 35, 70, 0, 1, 0},
      {"rain_gold", "map", 0, 80, 41, 70, 0, 0, 0},
      {"rain_heal", "map", -30, 0, 62, 70, 0, 0, 0},
      {"messenger_bonus", "map", 0, 0, 50, 70, 0, 0, 0},
      {"messenger_rare", "map", 0, 0, 42, 70, 1, 0, 0},
      {"messenger_remove", "event_choice", 0, 0, 50, 70, 0, 0, 0, "remove"},
      {"tomb_relic", "map", 0, 0, 50, 65, 0, 1, 0},
      {"tomb_remove", "event_choice", 0, 0, 50, 70, 0, 0, 0, "remove"},
      {"clinic_full", "map", 0, 0, 64, 64, 0, 0, 0},
      {"clinic_heal", "map", -45, 0, 68, 70, 0, 0, 0},
      {"caravan_duplicate", "event_choice", -60, 0, 50, 70, 0, 0, 0, "duplicate"},
      {"caravan_transform", "event_choice", -30, 0, 50, 70, 0, 0, 0, "transform"},
      {"caravan_sell", "event_choice", 0, 0, 50, 70, 0, 0, 0, "sell"},
      {"spring_max", "map", 0, 0, 32, 77, 0, 0, 0},
      {"spring_upgrade", "map", -40, 0, 50, 70, 0, 0, 2},
      {"display_relic", "map", 0, 0, 35, 70, 0, 1, 0},
      {"display_rare", "map", -80, 0, 50, 70, 1, 0, 0},
      {"crane_rest", "map", 0, 0, 50, 70, 0, 0, 0},
      {"crane_common", "map", 0, 0, 50, 70, 1, 0, 0},
      {"ledger_redeem", "event_choice", 0, 0, 50, 70, 0, 0, 0, "remove"},
      {"ledger_relic", "event_relic_choice", 0, 0, 50, 70, 0, 0, 0},
      {"auction_choose", "event_offer", -70, 0, 50, 70, 0, 0, 0},
      {"auction_random", "map", -35, 0, 50, 70, 1, 0, 0},
      {"trial_remove", "event_choice", 0, 0, 50, 70, 0, 0, 0, "remove_highest"},
      {"trial_heal", "map", -60, 0, 70, 70, 0, 0, 0},
      {"trial_elite", "combat", 0, 0, 50, 70, 0, 0, 0},
      {"letter_basics", "map", 0, 0, 50, 65, 0, 0, -1},  // -1: every basic card
      {"letter_replace", "event_choice", 0, 0, 50, 70, 0, 0, 0, "replace_basic"},
      {"letter_heal", "map", 0, 0, 58, 70, 0, 0, 0},
      {"last_duplicate", "event_choice", 0, 0, 50, 70, 0, 0, 0, "duplicate_upgraded"},
      {"last_remove", "event_choice", 0, 0, 50, 70, 0, 0, 0, "remove"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EventRun f;
    const int64_t basics = count_if(f.game.run.deck.begin(), f.game.run.deck.end(), [](const Value& e) {
      return get_string(e, "id") == "strike" || get_string(e, "id") == "defend";
    });
    const size_t deck = f.game.run.deck.size();
    const size_t relics = f.game.run.relics.size();
    const int64_t expected_gold = 200 + c.gold + (c.gold_base ? f.event_gold(c.gold_base) : 0);
    ASSERT_TRUE(apply_event_action(f.game, c.key));
    f.step();
    EXPECT_EQ(screen_id_name(f.game.shell.current_screen), c.screen);
    EXPECT_EQ(f.game.run.gold, expected_gold);
    EXPECT_EQ(f.game.run.player_hp, c.hp);
    EXPECT_EQ(f.game.run.player_max_hp, c.max_hp);
    EXPECT_EQ(static_cast<int64_t>(f.game.run.deck.size()) - static_cast<int64_t>(deck), c.deck);
    EXPECT_EQ(static_cast<int64_t>(f.game.run.relics.size()) - static_cast<int64_t>(relics), c.relics);
    EXPECT_EQ(f.upgraded(), c.upgraded < 0 ? basics : c.upgraded);
    EXPECT_EQ(f.game.run.event_choice_mode, c.mode);
    // Only a finished node saves; a page that hands the event over saves nothing yet.
    EXPECT_EQ(f.saves.size(), std::string(c.screen) == "map" ? 1u : 0u);
  }
}

TEST(EventActions, GuardsRefuseWithNothingChanged) {
  for (int64_t k = 0; k < event_action_key_count(); ++k) {
    const std::string key(event_action_key(k));
    const EventActionInfo* info = event_action_info(key);
    ASSERT_NE(info, nullptr);
    if (info->guard != EventGuard::pays && info->guard != EventGuard::has_gold) continue;
    SCOPED_TRACE(key);
    EventRun f;
    f.game.run.gold = info->gold - 1;
    const std::vector<Value> deck = f.game.run.deck;
    EXPECT_FALSE(apply_event_action(f.game, key));
    EXPECT_EQ(f.game.run.gold, info->gold - 1);
    EXPECT_EQ(f.game.run.player_hp, 50);
    EXPECT_EQ(f.game.run.deck, deck);
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::event);
    EXPECT_TRUE(f.game.run.event_choice_mode.empty());
  }
  EventRun f;
  EXPECT_FALSE(apply_event_action(f.game, "leak_everything"));
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::event);
  // A negative purse refuses every payment and never falls further.
  f.game.run.gold = -5;
  EXPECT_FALSE(spend_event_gold(f.game, 0));
  EXPECT_EQ(f.game.run.gold, -5);
}

TEST(EventActions, FloorsOfHpAndMaxHp) {
  {
    EventRun f;  // cash_gold at 28 max HP: the maximum stops at 25 and HP is cut to it
    f.game.run.player_max_hp = 28;
    f.game.run.player_hp = 28;
    apply_event_action(f.game, "cash_gold");
    EXPECT_EQ(f.game.run.player_max_hp, 25);
    EXPECT_EQ(f.game.run.player_hp, 25);
  }
  {
    EventRun f;  // an HP cost never takes the last HP
    f.game.run.player_hp = 5;
    apply_event_action(f.game, "spring_max");
    EXPECT_EQ(f.game.run.player_hp, 1);
    EXPECT_EQ(f.game.run.player_max_hp, 77);
  }
  EventRun f;
  f.game.run.player_max_hp = 20;  // below the floor already: any call raises it
  f.game.run.player_hp = 20;
  adjust_event_max_hp(f.game, -3);
  EXPECT_EQ(f.game.run.player_max_hp, 25);
  EXPECT_EQ(f.game.run.player_hp, 20);
  adjust_event_max_hp(f.game, 10, true);
  EXPECT_EQ(f.game.run.player_max_hp, 35);
  EXPECT_EQ(f.game.run.player_hp, 30);
}

TEST(EventActions, GamblesOnASeededGenerator) {
  std::set<bool> hp_results, gold_results;
  for (uint64_t seed = 1; seed <= 16; ++seed) {
    EventRun f;
    f.game.shell.rng.seed(seed);
    Rng probe = f.game.shell.rng;
    const bool won = probe.randf() < 0.5;  // nothing draws before the gamble itself
    f.game.run.player_hp = f.game.run.player_max_hp;
    apply_event_action(f.game, "gamble_hp");
    EXPECT_EQ(f.game.run.player_max_hp, won ? 80 : 70);
    EXPECT_EQ(f.game.run.player_hp, won ? 80 : 60);
    hp_results.insert(won);

    // The stake's coin sound draws its pitch first; the outcome shows in the purse either way.
    EventRun g;
    g.game.shell.rng.seed(seed);
    apply_event_action(g.game, "gamble_gold");
    const bool gold_won = g.game.run.gold != 150;
    EXPECT_EQ(g.game.run.gold, 150 + (gold_won ? g.event_gold(120) : 0));  // a lost stake stays lost
    const auto& outcomes = g.services.event_outcomes;
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), "gamble_won"), gold_won ? 1 : 0);
    gold_results.insert(gold_won);

    EventRun h;  // the same seed, the same outcome
    h.game.shell.rng.seed(seed);
    apply_event_action(h.game, "gamble_gold");
    EXPECT_EQ(h.game.run.gold, g.game.run.gold);
  }
  EXPECT_EQ(hp_results.size(), 2u);
  EXPECT_EQ(gold_results.size(), 2u);
}

TEST(EventActions, RandomUpgradesTakeWhatIsLeft) {
  EventRun f;
  for (Value& e : f.game.run.deck) e["upgraded"] = true;
  EXPECT_EQ(random_upgrade_event_cards(f.game, 2), 0);
  EXPECT_EQ(f.services.card_upgrades, 0);
  f.game.run.deck[3]["upgraded"] = false;
  EXPECT_EQ(random_upgrade_event_cards(f.game, 2), 1);
  EXPECT_TRUE(get_bool(f.game.run.deck[3], "upgraded"));
  EXPECT_EQ(f.services.card_upgrades, 1);
}

TEST(EventActions, LetterBasicsWithNoBasicsStillCostsItsMaximum) {
  EventRun f;
  f.game.run.deck = {make_card_entry("flame_staff"), make_card_entry("strike", true)};
  apply_event_action(f.game, "letter_basics");
  EXPECT_EQ(f.game.run.player_max_hp, 65);
  EXPECT_EQ(f.services.card_upgrades, 0);
}

TEST(EventActions, FlagsWaitForTheFightsThatConsumeThem) {
  EventRun f;
  apply_event_action(f.game, "messenger_bonus");
  f.game.run.event_index = 11;
  render_event(f.game);
  apply_event_action(f.game, "messenger_bonus");
  EXPECT_EQ(f.game.run.next_elite_bonus_relics, 2);
  apply_event_action(f.game, "crane_rest");
  apply_event_action(f.game, "crane_rest");
  EXPECT_TRUE(f.game.run.next_combat_becomes_rest);

  EventRun t;
  apply_event_action(t.game, "trial_elite");
  t.step();
  EXPECT_TRUE(t.game.run.event_elite_bonus_reward);
  EXPECT_EQ(t.game.combat.combat_context, "elite");
  EXPECT_TRUE(t.saves.empty());  // no finish: the fight ends in the reward page or the ending
}

TEST(EventActions, RareDrawsFallBackWhenTheRarePoolIsEmpty) {
  EventRun f;
  // A pool with no rare or uncommon card: the draw takes a "稀有" card, else any card of the pool.
  f.game.run.selected_character = "nobody";
  const size_t deck = f.game.run.deck.size();
  EXPECT_EQ(add_random_event_rare(f.game), "");
  EXPECT_EQ(f.game.run.deck.size(), deck);
  f.game.run.selected_character = "witch";
  const std::string id = add_random_event_rare(f.game);
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(get_string(f.game.run.deck.back(), "id"), id);
}

}  // namespace
}  // namespace qv
