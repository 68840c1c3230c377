// The event tables: options per event, the action presentation, the labels and their amounts, and
// the disabled rule of every option action.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>

#include "content/card_entry.h"
#include "content/game_data.h"
#include "core/text_format.h"
#include "core/utf8.h"
#include "game/game.h"
#include "run/event_actions.h"
#include "run/event_table.h"
#include "shell/difficulty_scaling.h"
#include "support/recording_services.h"

namespace qv {
namespace {

// Checks the event tables and their rules directly on a game, without rendering a page. The
// fixture's run is rich, wounded and holds a relic and a mixed deck, so that the options with a
// disabling rule start out enabled. Tests then change one part of that state and ask the label,
// gold, chapter or rule functions again. Expected gold amounts come from
// event_gold_reward_with_bonus, which ties the text of a label to the computed reward.
struct TableFixture {
  TableFixture() {
    game.services = &services;
    game.run.selected_character = "witch";
    game.run.run_active = true;
    game.run.game_mode = "single";
    game.run.player_max_hp = 70;
    game.run.player_hp = 50;
    game.run.gold = 500;
    game.run.relics = {"lucky_coin"};
    // Seven cards is the smallest deck that keeps last_remove enabled, as that row is refused at
    // six. The two strikes and two defends supply the basic cards for the rewrite and replace
    // actions.
    for (const char* id :
         {"strike", "strike", "defend", "defend", "flame_staff", "burn_detonation", "ice_armor"})
      game.run.deck.push_back(make_card_entry(id));
  }
  // Declared before the game, which keeps its address. Members are destroyed in reverse order, so
  // the pointer stays valid until the game is gone.
  test::RecordingServices services;
  Game game;
};

TEST(EventTable, EveryEventHasTwoOrThreeKnownOptions) {
  std::set<std::string> used;
  for (int64_t i = 0; i < EVENT_COUNT; ++i) {
    const EventDef& def = event_definition(i);
    EXPECT_GE(def.option_count(), 2) << i;
    for (int row = 0; row < def.option_count(); ++row) {
      const EventOptionDef& option = def.options[row];
      EXPECT_NE(find_event_action_row(option.action), nullptr) << i << " " << option.action;
      EXPECT_FALSE(option.phrase.empty()) << i;
      // Collects distinct keys. Since each used action was found in the presentation table, equal
      // counts below mean that no row there is left without an event.
      used.insert(std::string(option.action));
    }
  }
  // Every row of the presentation serves some event, and every action key has its row.
  EXPECT_EQ(static_cast<int64_t>(used.size()), event_action_row_count());
  for (int64_t k = 0; k < event_action_key_count(); ++k)
    EXPECT_NE(find_event_action_row(event_action_key(k)), nullptr) << event_action_key(k);
  // Addresses are compared, so an index out of range has to yield the very entry of the first or
  // last event, not merely a similar one.
  EXPECT_EQ(&event_definition(-4), &event_definition(0));
  EXPECT_EQ(&event_definition(900), &event_definition(74));
}

TEST(EventTable, LabelsJoinFlavourAndEffect) {
  TableFixture f;
  EXPECT_EQ(event_option_label(f.game, 4, 0), "翻检亮页 · 失去 8 生命，随机升级 2 张牌");
  EXPECT_EQ(event_option_label(f.game, 4, 1), "修补书架 · 支付 40 墨币，移除 1 张牌");
  EXPECT_EQ(event_option_label(f.game, 4, 2), "离开");
  EXPECT_EQ(event_option_label(f.game, 2, 0), "遗忘一张牌");
  EXPECT_EQ(event_option_label(f.game, 0, 0), "取走镜中印记 · 失去 10 生命");
  // The stake is fixed text, while the winnings go through the bonus calculation. The expected
  // label uses the same function and so follows its result.
  EXPECT_EQ(event_option_label(f.game, 13, 0),
            format_text("押 50 墨币 · 胜则获得 %d 墨币", {event_gold_reward_with_bonus(f.game, 120)}));
  EXPECT_EQ(event_option_label(f.game, 1, 1), "绕开");
  // Row 3 is past the last option of event 4 and gives an empty label.
  EXPECT_EQ(event_option_label(f.game, 4, 3), "");
}

TEST(EventTable, GoldLabelsStateWhatTheActionPays) {
  struct Case {
    const char* name;
    int64_t difficulty;
    int64_t bounty;
    bool multiplayer;
  };
  const Case cases[] = {{"plain", 0, 0, false},
                        {"bounty", 0, 20, false},
                        {"hard", 12, 0, false},
                        {"bounty in co-op", 0, 20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableFixture f;
    f.game.run.selected_difficulty = c.difficulty;
    f.services.talent_values["bounty"] = c.bounty;
    if (c.multiplayer) f.game.run.game_mode = "multiplayer";
    // Each tuple holds the event, the option row and the reward before any bonus.
    for (auto [event, row, base] :
         {std::tuple{7, 0, 100}, {10, 0, 80}, {1, 0, 90}, {50, 0, 70}, {15, 2, 50}}) {
      const std::string label = event_option_label(f.game, event, row);
      const std::string amount = std::to_string(event_gold_reward_with_bonus(f.game, base));
      // The leading space makes the match cover the whole number: a search for " 80 墨币" does not
      // succeed inside "180 墨币".
      EXPECT_NE(label.find(" " + amount + " 墨币"), std::string::npos) << label;
      EXPECT_EQ(label.find('%'), std::string::npos) << label;
    }
    // The strict increase is asked for only in single player. In co-op the test requires just that
    // the label and the calculation agree.
    if (c.bounty > 0 && !c.multiplayer) {
      EXPECT_GT(event_gold_reward_with_bonus(f.game, 100), 100);
    }
  }
}

TEST(EventTable, EveryLabelFitsItsButton) {
  TableFixture f;
  // Three-digit amounts in every "%d", as a rich difficulty and bounty would give.
  f.game.run.selected_difficulty = 15;
  f.services.talent_values["bounty"] = 300;
  for (int64_t i = 0; i < EVENT_COUNT; ++i) {
    for (int row = 0; row < event_definition(i).option_count(); ++row) {
      const std::string label = event_option_label(f.game, i, row);
      // The limit counts characters, not bytes. A Chinese character usually takes three bytes in
      // UTF-8, so 36 of them would measure 108 by byte size.
      EXPECT_LE(utf8_length(label), 36u) << i << ": " << label;
    }
  }
}

// One row per action: a state that disables it and the same state with the one thing changed that
// enables it again.
TEST(EventTable, DisabledRulePerAction) {
  struct Case {
    const char* key;
    std::function<void(Game&)> disable;  // from the fixture's state, which enables every row
  };
  // The amounts used below sit just under a price, such as 39 against the 40 coins on the removal
  // label of event 4.
  auto gold = [](int64_t g) { return [g](Game& game) { game.run.gold = g; }; };
  // Shrinks the fixture's seven cards to the first n. Most removals are refused at five cards,
  // last_remove already at six.
  auto deck_of = [](int n) { return [n](Game& game) { game.run.deck.resize(static_cast<size_t>(n)); }; };
  auto all_upgraded = [](Game& game) {
    for (Value& e : game.run.deck) e["upgraded"] = true;
  };
  auto full_hp = [](Game& game) { game.run.player_hp = game.run.player_max_hp; };
  // Keeps the deck at seven cards with a single basic one, the strike, so the refusal comes from
  // the lack of basics and not from the deck size.
  auto few_basics = [](Game& game) {
    game.run.deck = {make_card_entry("flame_staff"),  make_card_entry("strike"),
                     make_card_entry("ice_armor"),    make_card_entry("burn_detonation"),
                     make_card_entry("ember_potion"), make_card_entry("twin_staff"),
                     make_card_entry("incinerate")};
  };
  // A key appears several times when separate conditions can each disable it. For ledger_redeem,
  // 89 coins, five cards or a fully upgraded deck are each enough alone.
  const std::vector<Case> cases = {
      {"leak_remove", gold(39)},
      {"leak_remove", deck_of(5)},
      {"forge_upgrade", gold(59)},
      {"forge_upgrade", all_upgraded},
      {"forge_rewrite", few_basics},
      {"tea_heal", gold(34)},
      {"tea_heal", full_hp},
      {"tea_max", gold(69)},
      {"cash_relic", gold(49)},
      {"stele_attack",
       [](Game& game) {
         // Only attacks are upgraded. The other cards could still be improved, so the refusal
         // shows that this row looks at attacks alone; stele_guard below is the mirror case.
         for (Value& e : game.run.deck)
           if (get_string(GameData::card_value(e), "type") == "攻击") e["upgraded"] = true;
       }},
      {"stele_guard",
       [](Game& game) {
         for (Value& e : game.run.deck)
           if (get_string(GameData::card_value(e), "type") != "攻击") e["upgraded"] = true;
       }},
      {"nest_skill",
       [](Game& game) {
         // Skills are removed here, not upgraded, because the row depends on having one in the
         // deck.
         std::erase_if(game.run.deck,
                       [](const Value& e) { return get_string(GameData::card_value(e), "type") == "技能"; });
       }},
      {"rain_heal", gold(29)},
      {"rain_heal", full_hp},
      {"messenger_remove", deck_of(5)},
      {"tomb_remove", deck_of(5)},
      {"gamble_gold", gold(49)},
      {"clinic_heal", gold(44)},
      {"clinic_heal", full_hp},
      {"caravan_duplicate", gold(59)},
      {"caravan_transform", gold(29)},
      {"caravan_sell", deck_of(5)},
      {"spring_upgrade", gold(39)},
      {"spring_upgrade", all_upgraded},
      {"display_rare", gold(79)},
      {"ledger_redeem", gold(89)},
      {"ledger_redeem", deck_of(5)},
      {"ledger_redeem", all_upgraded},
      {"ledger_relic", [](Game& game) { game.run.relics.clear(); }},
      {"auction_choose", gold(69)},
      {"auction_random", gold(34)},
      {"trial_remove", deck_of(5)},
      {"trial_heal", gold(59)},
      {"trial_heal", full_hp},
      {"letter_replace", few_basics},
      {"letter_heal", full_hp},
      {"last_remove", deck_of(6)},
      {"event_heal", full_hp},
  };
  std::set<std::string> ruled;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const EventActionRow* row = find_event_action_row(c.key);
    ASSERT_NE(row, nullptr);
    TableFixture f;
    // Checked first on a fresh fixture, so that the refusal after the change can only come from
    // that change.
    EXPECT_FALSE(event_action_disabled(f.game, *row));
    c.disable(f.game);
    EXPECT_TRUE(event_action_disabled(f.game, *row));
    ruled.insert(c.key);
  }
  // Every other row is never disabled, even with no coins, a full and tiny deck of upgraded cards.
  TableFixture bare;
  bare.game.run.gold = 0;
  bare.game.run.player_hp = bare.game.run.player_max_hp;
  bare.game.run.relics.clear();
  bare.game.run.deck = {make_card_entry("flame_staff", true)};
  for (int64_t i = 0; i < event_action_row_count(); ++i) {
    const EventActionRow& row = event_action_rows()[i];
    // Keys without a case above must stay enabled in this bare state. An action that gains a rule
    // on coins, HP, relics or deck therefore needs its own case in the list.
    if (!ruled.count(std::string(row.key))) {
      EXPECT_FALSE(event_action_disabled(bare.game, row)) << row.key;
    }
  }
}

TEST(EventTable, EventZeroHealsEvenAtFullHpWhileEventTwentyFourDoesNot) {
  TableFixture f;
  f.game.run.player_hp = f.game.run.player_max_hp;
  // Both events use the same action key, so the difference at full HP has to come from the event
  // index. That is why the option rule takes the event and not just the action.
  EXPECT_EQ(event_definition(0).options[1].action, "event_heal");
  EXPECT_EQ(event_definition(24).options[0].action, "event_heal");
  EXPECT_FALSE(event_option_disabled(f.game, 0, 1));
  EXPECT_TRUE(event_option_disabled(f.game, 24, 0));
  // One missing HP is enough to enable the heal.
  f.game.run.player_hp -= 1;
  EXPECT_FALSE(event_option_disabled(f.game, 24, 0));
}

TEST(EventTable, DeckQueriesReadEffectiveValues) {
  TableFixture f;
  // One upgradeable attack, one upgraded defence card and one upgradeable skill. Passing true
  // narrows the type query to cards that can still be upgraded, which the defend fails.
  f.game.run.deck = {make_card_entry("strike"), make_card_entry("defend", true),
                     make_card_entry("energy_potion")};
  EXPECT_TRUE(has_upgradeable_event_card(f.game));
  EXPECT_TRUE(has_event_card_type(f.game, "攻击", true));
  EXPECT_TRUE(has_event_card_type(f.game, "防御"));
  EXPECT_FALSE(has_event_card_type(f.game, "防御", true));
  EXPECT_TRUE(has_event_non_attack_upgrade(f.game));  // the skill
  // With the skill upgraded, the strike is the only card left to improve, and it is an attack.
  f.game.run.deck[2]["upgraded"] = true;
  EXPECT_FALSE(has_event_non_attack_upgrade(f.game));
  // An unknown id counts as no basic card even though it begins with "strike". The count of 2 is
  // the strike and the upgraded defend.
  f.game.run.deck.push_back(make_card_entry("strike_plus_not_a_card"));
  EXPECT_EQ(count_basic_cards(f.game), 2);
}

TEST(EventTable, ChapterByFloor) {
  TableFixture f;
  // The expected values match chapters of 19 rows counted from row 1: (19 - 1) / 19 gives 0, (20 -
  // 1) / 19 gives 1 and (39 - 1) / 19 gives 2. Row 0 falls into the first chapter, and rows far
  // past the end, such as 400, stay in chapter 4.
  for (auto [row, chapter] :
       {std::pair{0, 0}, {1, 0}, {19, 0}, {20, 1}, {38, 1}, {39, 2}, {95, 4}, {400, 4}}) {
    f.game.run.current_row = row;
    EXPECT_EQ(event_chapter(f.game), chapter) << row;
  }
}

}  // namespace
}  // namespace qv
