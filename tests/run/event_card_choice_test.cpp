// The event card picks (twelve modes, deferred costs, the step after), the rare-card offer, the relic
// trade and the sealed door's removal page, with the repairs of a restored pick.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "combat_screen/ink_card_button.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "content/log_capture.h"
#include "run/card_action_confirmation.h"
#include "run/event_actions.h"
#include "run/event_card_choice.h"
#include "run/event_offer.h"
#include "run/event_page.h"
#include "run/event_relic_trade.h"
#include "run/event_remove_page.h"
#include "run/event_table.h"
#include "shell/difficulty_scaling.h"
#include "support/recording_presentation.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

// strike, defend+, an attack, a skill, a 2-cost guard and a skill whose upgrade costs 0.
std::vector<Value> small_deck() {
  // The tests use positions 0 to 5 of this deck as plain numbers, so inserting or reordering a
  // card breaks their expected lists. Position 1 is the one upgraded card, which is why the
  // upgrade modes skip it.
  return {make_card_entry("strike"),      make_card_entry("defend", true),
          make_card_entry("flame_staff"), make_card_entry("burn_detonation"),
          make_card_entry("ice_armor"),   make_card_entry("energy_potion")};
}

// Starts each pick from fixed numbers, so a change can be read off directly: 200 coins, 50 of 70
// HP, six cards and one relic.
struct PickRun : RunFixture {
  PickRun() {
    begin_test_run(game, "witch");
    // The game points at this fixture's own recorder. Copy game.run between fixtures, as the
    // deferred cost test does, and not the fixture itself, or the copy would report to the first
    // one.
    game.presentation = &presentation;
    game.run.current_row = 5;
    game.run.gold = 200;
    game.run.player_max_hp = 70;
    game.run.player_hp = 50;
    game.run.deck = small_deck();
    game.run.relics = {"red_seal"};  // held, so a granted relic never moves HP
    game.run.event_index = 4;
    render_event(game);
    // Drops whatever the setup recorded, so a test counts just the saves its own actions make.
    saves.clear();
  }
  // Reads the deck indexes that the card buttons carry as metadata and passes over buttons without
  // the tag. Callers step the fixture after opening or redrawing a page before they read this. The
  // removal page uses a different tag and passes it in.
  std::vector<int64_t> shown(const char* tag = EVENT_CARD_CHOICE_INDEX.data()) {
    std::vector<int64_t> out;
    for (InkCardButton* card : all<InkCardButton>())
      if (card->has_meta(tag)) out.push_back(card->get_meta_int(tag));
    return out;
  }
  // The deck in order, with "+" after an upgraded card, so one comparison covers content, order
  // and upgrades.
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const Value& e : game.run.deck)
      out.push_back(get_string(e, "id") + (get_bool(e, "upgraded") ? "+" : ""));
    return out;
  }
  test::RecordingPresentation presentation;
};

TEST(EventCardChoice, ModesPickWhatTheyMayAndChangeTheDeckTheirWay) {
  struct Case {
    const char* mode;
    std::vector<int64_t> eligible;
    int64_t pick;
    std::vector<std::string> deck_after;  // empty: checked by the case below
    std::vector<std::string> sounds;
  };
  // Position 4 separates two similar rules: ice_armor may be upgraded as a non-attack but is not a
  // skill, so remove_skill shows 3 and 5 without it. Upgraded cards are barred from the upgrade
  // modes but not from removal, sale or copying. Both duplicate modes append the copy at the end,
  // and duplicate_upgraded leaves the original flame_staff as it was.
  const std::vector<Case> cases = {
      {"upgrade",
       {0, 2, 3, 4, 5},
       2,
       {"strike", "defend+", "flame_staff+", "burn_detonation", "ice_armor", "energy_potion"},
       {"upgrade"}},
      {"upgrade_attack",
       {0, 2},
       0,
       {"strike+", "defend+", "flame_staff", "burn_detonation", "ice_armor", "energy_potion"},
       {"upgrade"}},
      {"upgrade_non_attack",
       {3, 4, 5},
       4,
       {"strike", "defend+", "flame_staff", "burn_detonation", "ice_armor+", "energy_potion"},
       {"upgrade"}},
      {"remove",
       {0, 1, 2, 3, 4, 5},
       1,
       {"strike", "flame_staff", "burn_detonation", "ice_armor", "energy_potion"},
       {"card_remove"}},
      {"remove_skill",
       {3, 5},
       5,
       {"strike", "defend+", "flame_staff", "burn_detonation", "ice_armor"},
       {"card_remove"}},
      {"remove_basic",
       {0, 1},
       0,
       {"defend+", "flame_staff", "burn_detonation", "ice_armor", "energy_potion"},
       {"card_remove"}},
      {"remove_highest",
       {4},
       4,
       {"strike", "defend+", "flame_staff", "burn_detonation", "energy_potion"},
       {}},
      {"sell",
       {0, 1, 2, 3, 4, 5},
       3,
       {"strike", "defend+", "flame_staff", "ice_armor", "energy_potion"},
       {"coins", "card_remove"}},
      {"duplicate",
       {0, 1, 2, 3, 4, 5},
       1,
       {"strike", "defend+", "flame_staff", "burn_detonation", "ice_armor", "energy_potion", "defend+"},
       {}},
      {"duplicate_upgraded",
       {0, 1, 2, 3, 4, 5},
       2,
       {"strike", "defend+", "flame_staff", "burn_detonation", "ice_armor", "energy_potion", "flame_staff+"},
       {"upgrade"}},
      {"replace_basic", {0, 1}, 1, {}, {"card_remove"}},
      {"transform", {0, 1, 2, 3, 4, 5}, 2, {}, {}},
  };
  // A new pick mode without a row here fails the test at once.
  ASSERT_EQ(static_cast<int64_t>(cases.size()), event_pick_mode_count());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PickRun f;
    const int64_t gold = f.game.run.gold;
    start_event_card_choice(f.game, c.mode, "标题", "副标题");
    f.step();
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::event_choice);
    EXPECT_EQ(f.shown(), c.eligible);
    // Cleared after the page has opened, so what remains comes from the pick itself.
    f.presentation.sounds.clear();
    ASSERT_TRUE(event_choose_card(f.game, c.pick));
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
    // The sale has a base of 50 and goes through the bonus function, so the check holds whatever
    // bonus applies to the run.
    EXPECT_EQ(f.game.run.gold,
              gold + (std::string(c.mode) == "sell" ? event_gold_reward_with_bonus(f.game, 50) : 0));
    // Empty for replace_basic and transform, whose new card is drawn from a pool; the two blocks
    // after the loop check its rarity instead.
    if (!c.deck_after.empty()) {
      EXPECT_EQ(f.ids(), c.deck_after);
    }
    std::vector<std::string> sounds = f.presentation.game_sound_kinds();
    // The page-turn sound is removed wherever it falls, leaving the mode's own sounds in the order
    // played.
    std::erase(sounds, "page_turn");
    EXPECT_EQ(sounds, c.sounds);
    EXPECT_TRUE(f.game.run.event_choice_mode.empty());
  }
  {
    PickRun f;  // a basic card becomes a common card of the pool
    start_event_card_choice(f.game, "replace_basic", "改写开篇", "选择 2 张基础牌替换", 1);
    event_choose_card(f.game, 0);
    // One card leaves and one arrives, so the size stays 6. The new card is appended, which is why
    // the next line reads the back.
    ASSERT_EQ(f.game.run.deck.size(), 6u);
    EXPECT_EQ(get_string(GameData::card_value(f.game.run.deck.back()), "rarity"), "普通");
  }
  {
    PickRun f;  // a transform keeps the rarity and changes the id
    start_event_card_choice(f.game, "transform", "以旧换新", "选择 1 张牌变形");
    event_choose_card(f.game, 2);
    // Read at the picked index: a transform changes the card in place, whereas replace_basic
    // appends.
    const Value& now = f.game.run.deck[2];
    EXPECT_NE(get_string(now, "id"), "flame_staff");
    EXPECT_EQ(get_string(GameData::card_value(now), "rarity"), "普通");
    EXPECT_FALSE(get_bool(now, "upgraded"));
  }
}

TEST(EventCardChoice, TransformOfABasicCardKeepsTheDeckAndDrawsNothing) {
  PickRun f;
  ASSERT_TRUE(apply_event_action(f.game, "caravan_transform"));
  // Taken once the page is open, so the comparison covers the pick alone and not anything drawn
  // earlier.
  const uint64_t rng_before = f.game.shell.rng.state();
  const std::vector<std::string> before = f.ids();
  ASSERT_TRUE(event_choose_card(f.game, 0));  // strike: the pool holds no "基础" card
  EXPECT_EQ(f.ids(), before);
  EXPECT_EQ(f.game.shell.rng.state(), rng_before);
  // The 30 coins were paid when the page opened, 200 - 30 = 170, and a transform that changes
  // nothing does not return them.
  EXPECT_EQ(f.game.run.gold, 170);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
}

// The cost waits in the payload until the first pick, which takes 8 max HP (70 to 62) and erases
// the deferred_effect key. That missing key is what stops a second charge, so it has to be part of
// the run that gets saved.
TEST(EventCardChoice, DeferredCostIsPaidOnceAlsoAfterACopyOfTheRun) {
  PickRun f;
  f.game.run.deck.push_back(make_card_entry("strike"));  // 7 cards: the torn pages may take two
  ASSERT_TRUE(apply_event_action(f.game, "last_remove"));
  EXPECT_EQ(f.game.run.player_max_hp, 70);  // nothing paid before a pick
  EXPECT_NE(f.find_text("还需选择 2 张"), nullptr);
  ASSERT_TRUE(event_choose_card(f.game, 0));
  EXPECT_EQ(f.game.run.player_max_hp, 62);
  EXPECT_FALSE(has(f.game.run.event_choice_payload, "deferred_effect"));
  // With one pick left the counter is gone; the search omits the number so that any count would be
  // found.
  EXPECT_EQ(f.find_text("还需选择"), nullptr);

  // The run as the save holds it, reopened in a fresh game: the second pick pays nothing.
  PickRun copy;
  // Only what lives in the run is carried over, so the mode, the picks left and the payload must
  // all be there for the page to reopen.
  copy.game.run = f.game.run;
  render_event_card_choice(copy.game);
  ASSERT_EQ(copy.game.shell.current_screen, ScreenId::event_choice);
  const size_t relics = copy.game.run.relics.size();
  ASSERT_TRUE(event_choose_card(copy.game, 0));
  // Still 62; a second charge would have given 54.
  EXPECT_EQ(copy.game.run.player_max_hp, 62);
  EXPECT_EQ(copy.game.run.relics.size(), relics + 1);  // "relic" after the last pick
  EXPECT_EQ(copy.game.shell.current_screen, ScreenId::map);
}

TEST(EventCardChoice, SpendGoldRefusesAPickTheCoinsNoLongerCover) {
  PickRun f;
  // Opening the pick takes no coins, so the purse can still change before the card is chosen.
  ASSERT_TRUE(apply_event_action(f.game, "leak_remove"));
  f.game.run.gold = 39;
  // A refusal leaves the deck whole and the page open, so the same pick can succeed later.
  EXPECT_FALSE(event_choose_card(f.game, 0));
  EXPECT_EQ(f.game.run.deck.size(), 6u);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::event_choice);
  // The exact price is enough: 40 - 40 leaves 0.
  f.game.run.gold = 40;
  EXPECT_TRUE(event_choose_card(f.game, 0));
  EXPECT_EQ(f.game.run.gold, 0);
}

TEST(EventCardChoice, LedgerRedeemWithNothingLeftToUpgradeFinishes) {
  PickRun f;
  // Leaves strike as the single card that can be upgraded. Removing it gives the second step
  // nothing to show, and the event must then finish instead of opening an empty page.
  for (Value& e : f.game.run.deck) e["upgraded"] = true;
  f.game.run.deck[0]["upgraded"] = false;
  ASSERT_TRUE(apply_event_action(f.game, "ledger_redeem"));
  EXPECT_EQ(f.game.run.gold, 200);
  ASSERT_TRUE(event_choose_card(f.game, 0));  // the one card that could still be upgraded
  // The 90 coins are charged at the first pick, not on opening: 200 stays 200, then drops to 110.
  EXPECT_EQ(f.game.run.gold, 110);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
  EXPECT_TRUE(f.game.run.event_choice_mode.empty());
  EXPECT_EQ(f.saves, std::vector<std::string>{"map"});

  PickRun g;  // with a card left, the second pick upgrades it
  ASSERT_TRUE(apply_event_action(g.game, "ledger_redeem"));
  // Removes defend+, which lies behind strike, so strike keeps index 0 for the second pick.
  ASSERT_TRUE(event_choose_card(g.game, 1));
  EXPECT_EQ(g.game.run.event_choice_mode, "upgrade");
  EXPECT_NE(g.find_text("赎回一页"), nullptr);
  EXPECT_NE(g.find_text("再选择 1 张牌升级"), nullptr);
  ASSERT_TRUE(event_choose_card(g.game, 0));
  EXPECT_TRUE(get_bool(g.game.run.deck[0], "upgraded"));
  EXPECT_EQ(g.game.shell.current_screen, ScreenId::map);
}

TEST(EventCardChoice, HighestCostFollowsUpgrades) {
  PickRun f;
  f.game.run.deck = {make_card_entry("strike"), make_card_entry("energy_potion"), make_card_entry("defend")};
  // The three cards tie for the highest cost, and each card in a tie is offered.
  start_event_card_choice(f.game, "remove_highest", "删去重句", "选择 1 张费用最高的牌");
  f.step();
  EXPECT_EQ(f.shown(), (std::vector<int64_t>{0, 1, 2}));
  f.game.run.deck[1]["upgraded"] = true;  // its upgrade costs 0
  EXPECT_TRUE(event_card_is_eligible(f.game, 0, "remove_highest"));
  EXPECT_FALSE(event_card_is_eligible(f.game, 1, "remove_highest"));
  // Index 3 is one past the end of this three-card deck. It and -1 below are refused as not
  // eligible.
  EXPECT_FALSE(event_card_is_eligible(f.game, 3, "remove_highest"));
  EXPECT_FALSE(event_card_is_eligible(f.game, -1, "remove"));
}

TEST(EventCardChoice, ReplaceBasicShowsOnlyTheBasicsLeft) {
  PickRun f;
  f.game.run.deck.push_back(make_card_entry("defend"));
  ASSERT_TRUE(apply_event_action(f.game, "letter_replace"));
  f.step();
  // Index 6 is the defend appended above; 0 and 1 are strike and defend+.
  EXPECT_EQ(f.shown(), (std::vector<int64_t>{0, 1, 6}));
  ASSERT_TRUE(event_choose_card(f.game, 0));
  f.step();
  // The indexes must be read against the changed deck, because taking out a card shifts those
  // behind it.
  for (int64_t index : f.shown()) {
    EXPECT_TRUE(is_basic_card_entry(f.game.run.deck[static_cast<size_t>(index)]));
  }
  // Three basics less the one replaced; the common card that took its place is not offered.
  EXPECT_EQ(f.shown().size(), 2u);
}

// The "after" entry runs when the last pick is done. "rare" changes the deck by 0, one card out
// and one in; "max_hp_plus8" raises both numbers, 50 of 70 to 58 of 78. The unknown "teleport"
// adds nothing, and the event still finishes.
TEST(EventCardChoice, TheStepAfterTheLastPick) {
  struct Case {
    const char* after;
    int64_t hp, max_hp;
    int64_t deck_change, relic_change;
  };
  const Case cases[] = {
      {"rare", 50, 70, 0, 0},          {"heal12", 62, 70, -1, 0}, {"relic", 50, 70, -1, 1},
      {"max_hp_plus8", 58, 78, -1, 0}, {"", 50, 70, -1, 0},       {"teleport", 50, 70, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    PickRun f;
    Value payload = Value::object();
    // An empty name leaves the key out, so that row covers a payload with no "after" at all.
    if (*c.after) payload["after"] = c.after;
    start_event_card_choice(f.game, "remove", "标题", "副标题", 1, payload);
    ASSERT_TRUE(event_choose_card(f.game, 0));
    EXPECT_EQ(f.game.run.player_hp, c.hp);
    EXPECT_EQ(f.game.run.player_max_hp, c.max_hp);
    EXPECT_EQ(static_cast<int64_t>(f.game.run.deck.size()) - 6, c.deck_change);
    EXPECT_EQ(static_cast<int64_t>(f.game.run.relics.size()) - 1, c.relic_change);
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
  }
}

// Damage falls into two groups. An unusable mode or no picks left ends the event on the map, while
// a damaged payload is repaired and the page still opens.
TEST(EventCardChoice, RestoredPicksAreRepairedOrComplete) {
  struct Case {
    const char* name;
    // Spoils one field of an otherwise valid pick, so a failure points to that field.
    std::function<void(RunState&)> damage;
    ScreenId screen;
  };
  const std::vector<Case> cases = {
      {"unknown mode", [](RunState& r) { r.event_choice_mode = "burn_all"; }, ScreenId::map},
      {"no picks left", [](RunState& r) { r.event_choice_remaining = 0; }, ScreenId::map},
      {"payload not a record", [](RunState& r) { r.event_choice_payload = Value::array(); },
       ScreenId::event_choice},
      {"title not a text", [](RunState& r) { r.event_choice_payload["title"] = 7; }, ScreenId::event_choice},
      {"unknown deferred cost", [](RunState& r) { r.event_choice_payload["deferred_effect"] = "lose_soul"; },
       ScreenId::event_choice},
      {"amount not a number", [](RunState& r) { r.event_choice_payload["deferred_amount"] = "lots"; },
       ScreenId::event_choice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickRun f;
    testing::LogCapture log;
    f.game.run.event_choice_mode = "remove";
    f.game.run.event_choice_remaining = 1;
    f.game.run.event_choice_payload = Value::parse(R"({"title": "修补书架", "deferred_effect": "lose_hp",
                                                      "deferred_amount": 10})");
    // Applied before rendering, because opening the page is where restored data gets checked.
    c.damage(f.game.run);
    render_event_card_choice(f.game);
    EXPECT_EQ(f.game.shell.current_screen, c.screen);
    if (c.screen != ScreenId::event_choice) continue;
    EXPECT_NE(f.find_text("选择卡牌"), nullptr);  // the subtitle's default, at least
    const int64_t hp = f.game.run.player_hp;
    ASSERT_TRUE(event_choose_card(f.game, 0));  // never refused forever
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
    // A bound and not an exact value: the row with the bad title still carries a valid cost of 10,
    // so HP may go from 50 to 40, but no repair may cost more.
    EXPECT_GE(f.game.run.player_hp, hp - 10);
  }
  PickRun f;
  testing::LogCapture log;
  f.game.run.event_choice_mode = "remove";
  f.game.run.event_choice_remaining = 1;
  f.game.run.event_choice_payload =
      Value::parse(R"({"deferred_effect": "lose_soul", "deferred_amount": 10})");
  render_event_card_choice(f.game);
  // The whole list is compared, so the unknown cost must be reported once, by name, with no other
  // warning beside it.
  EXPECT_EQ(log.warnings(), std::vector<std::string>{"Unknown deferred event effect: lose_soul"});
}

TEST(EventCardChoice, ConfirmationByMode) {
  struct Case {
    const char* mode;
    bool confirmed;
  };
  const Case cases[] = {{"upgrade", true},    {"remove", true},
                        {"sell", true},       {"duplicate_upgraded", true},
                        {"duplicate", false}, {"transform", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PickRun f;
    start_event_card_choice(f.game, c.mode, "标题", "副标题");
    // This is the request route, which may stop at a confirmation; event_choose_card, used in the
    // tests above, applies the pick directly.
    request_event_card_choice(f.game, 0);
    EXPECT_EQ(card_action_confirmation_open(f.game), c.confirmed);
    // While the confirmation is open nothing has been applied, so the pick page stays; the modes
    // without one are back on the map already.
    EXPECT_EQ(f.game.shell.current_screen, c.confirmed ? ScreenId::event_choice : ScreenId::map);
    if (!c.confirmed) continue;
    confirm_card_action(f.game);
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
  }
  PickRun f;  // an index no longer eligible opens nothing
  start_event_card_choice(f.game, "upgrade", "标题", "副标题");
  // Index 1 is defend+, which cannot be upgraded again.
  request_event_card_choice(f.game, 1);
  EXPECT_FALSE(card_action_confirmation_open(f.game));
}

TEST(EventOffer, ThreeRareCardsOneTaken) {
  PickRun f;
  ASSERT_TRUE(apply_event_action(f.game, "auction_choose"));
  f.step();
  ASSERT_EQ(f.game.run.event_card_offers.size(), 3u);
  for (const std::string& id : f.game.run.event_card_offers)
    EXPECT_NE(get_string(GameData::card_value(make_card_entry(id)), "rarity"), "普通") << id;
  std::vector<float> xs;
  for (InkCardButton* card : f.all<InkCardButton>()) xs.push_back(card->get_position().x);
  // Three cards spaced 230 apart.
  EXPECT_EQ(xs, (std::vector<float>{350, 580, 810}));
  // One past the last offer. The refusal must keep the offers, since the next line reads one of
  // them.
  EXPECT_FALSE(event_take_offered_card(f.game, 3));
  // Copied before the pick, because taking a card empties the offer list.
  const std::string taken = f.game.run.event_card_offers[1];
  ASSERT_TRUE(event_take_offered_card(f.game, 1));
  EXPECT_EQ(get_string(f.game.run.deck.back(), "id"), taken);
  EXPECT_TRUE(f.game.run.event_card_offers.empty());
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);

  PickRun g;  // a restored offer drops ids the table lacks; an empty one finishes
  // Set directly, the way a loaded run would hold them; the unknown id is dropped and the known
  // one stays on offer.
  g.game.run.event_card_offers = {"no_such_card", "forest_inferno"};
  render_event_card_offer(g.game);
  EXPECT_EQ(g.game.run.event_card_offers, std::vector<std::string>{"forest_inferno"});
  g.game.run.event_card_offers = {"no_such_card"};
  render_event_card_offer(g.game);
  EXPECT_EQ(g.game.shell.current_screen, ScreenId::map);
}

TEST(EventOffer, NothingToOfferPaysTheCoinsBack) {
  PickRun f;
  f.game.run.selected_character = "nobody";  // no pool at all
  ASSERT_TRUE(apply_event_action(f.game, "auction_choose"));
  // The 70 coins charged by auction_choose are returned, so the purse is back at 200.
  EXPECT_EQ(f.game.run.gold, 200);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
}

TEST(EventRelicTrade, ARelicForTwelveMaxHp) {
  PickRun f;
  f.game.run.relics = {"red_seal", "no_such_relic", "lucky_coin"};
  f.game.run.player_max_hp = 80;  // the seal's +10 was taken when it was gained
  ASSERT_TRUE(apply_event_action(f.game, "ledger_relic"));
  f.step();
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::event_relic_choice);
  std::vector<std::string> listed;
  for (Button* b : f.all<Button>())
    if (b->has_meta(EVENT_RELIC_ID)) listed.push_back(b->get_meta_string(EVENT_RELIC_ID));
  // The unknown relic is kept off the page but not out of the run: it is still in the list checked
  // after the trade.
  EXPECT_EQ(listed, (std::vector<std::string>{"red_seal", "lucky_coin"}));
  EXPECT_FALSE(event_surrender_relic(f.game, "golden_quill_not_held"));
  ASSERT_TRUE(event_surrender_relic(f.game, "red_seal"));
  // 80 + 12 = 92, and HP rises by the same 12, from 50 to 62. Giving up the seal does not take
  // back its earlier +10.
  EXPECT_EQ(f.game.run.player_max_hp, 92);
  EXPECT_EQ(f.game.run.player_hp, 62);
  EXPECT_EQ(f.game.run.relics, (std::vector<std::string>{"no_such_relic", "lucky_coin"}));
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);

  PickRun g;  // nothing known to trade: the page finishes
  g.game.run.relics = {"no_such_relic"};
  render_event_relic_choice(g.game);
  EXPECT_EQ(g.game.shell.current_screen, ScreenId::map);
}

TEST(EventRemovePage, AnyCardConfirmedNoFloor) {
  PickRun f;
  // Cuts the deck to strike and defend+, small enough to show that no minimum size blocks a
  // removal.
  f.game.run.deck.resize(2);
  f.game.run.event_index = 2;
  render_event(f.game);
  ASSERT_TRUE(press_event_option(f.game, 0));
  f.step();
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::event_remove);
  EXPECT_EQ(f.shown(EVENT_REMOVE_INDEX), (std::vector<int64_t>{0, 1}));
  // Index 5 lies outside the two-card deck, so no confirmation may open.
  request_event_remove_card(f.game, 5);
  EXPECT_FALSE(card_action_confirmation_open(f.game));
  request_event_remove_card(f.game, 1);
  ASSERT_TRUE(card_action_confirmation_open(f.game));
  f.presentation.sounds.clear();
  confirm_card_action(f.game);
  EXPECT_EQ(f.ids(), std::vector<std::string>{"strike"});
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
  auto sounds = f.presentation.game_sound_kinds();
  // Removal on this page plays no card_remove sound, unlike the "remove" pick mode.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "card_remove"), 0);

  PickRun g;
  // With no card to show, the page finishes the event at once.
  g.game.run.deck.clear();
  render_event_remove(g.game);
  EXPECT_EQ(g.game.shell.current_screen, ScreenId::map);
}

}  // namespace
}  // namespace qv
