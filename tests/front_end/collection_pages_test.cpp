// The library: counts on a fresh profile, the tabs and their fallbacks, grids in table order, the
// intent lines of the enemy overlay, and the detail overlays' opening, refusing and closing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/game_data.h"
#include "front_end/collection_details.h"
#include "front_end/collection_pages.h"
#include "front_end_fixture.h"
#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/scroll_container.h"
#include "platform/input_event.h"
#include "profile/collection_enemies.h"
#include "profile/discovery.h"

namespace qv {
namespace {

using test::FrontEndGame;

// Runs the library screens headlessly from a reset collection: a test marks entries as discovered,
// renders a page, then reads its controls back by meta tag or visible text. The section and enemy
// category to reopen live in game.screens, while the open detail overlay is reached through
// game.screen_refs, so both can be checked without searching the tree. Rendering builds new
// buttons, so entries have to be fetched again after each render. The last test walks from the hub
// instead and needs no reset.
struct Library : FrontEndGame {
  Library() { reset_card_collection(game); }
  // The callback answers false for every control, so the search never ends on a match and the
  // whole tree is gathered. Only buttons carrying the tag contribute their text.
  std::vector<std::string> texts_tagged(std::string_view tag) {
    std::vector<std::string> out;
    find([&](Control* c) {
      if (auto* b = c->as<Button>(); b && c->has_meta(tag)) out.push_back(b->get_text());
      return false;
    });
    return out;
  }
  bool shows(std::string_view text) { return find_text(text) != nullptr; }
  // The grid's entries in their order on the page.
  std::vector<Button*> grid_entries() {
    std::vector<Button*> out;
    Control* grid = find([](Control* c) { return c->has_meta("collection_grid"); });
    // A page without a tagged grid yields an empty list instead of a null access below.
    if (!grid) return out;
    auto* content = grid->as<ScrollContainer>()->content();
    // Child order is what the tests take as page order. Buttons queued for deletion are skipped
    // because a rebuilt page may still hold the old ones, which would shift every index after
    // them.
    for (Node* n : content->get_children())
      if (auto* b = n->as<Button>(); b && !n->is_queued_for_deletion()) out.push_back(b);
    return out;
  }
};

TEST(CollectionPages, AFreshProfileShowsEveryTotalAndNothingFound) {
  Library f;
  f.show(ScreenId::collection_index);
  // The totals agree with the tabs checked below: 11 sections of 85 and one of 65 make 1000, and
  // 60 + 30 + 15 enemies make 105.
  for (const char* count : {"0 / 1000", "0 / 165", "0 / 105", "0 / 75"}) EXPECT_TRUE(f.shows(count)) << count;

  f.show(ScreenId::collection);
  const std::vector<std::string> tabs = f.texts_tagged("collection_section_tab");
  // Fatal on a mismatch, because the lines below index up to tabs[11].
  ASSERT_EQ(tabs.size(), 12u);
  // The two spaces before the zero are part of the match; without them a count such as 10/85 would
  // pass as well.
  for (size_t i = 0; i < 11; ++i) EXPECT_NE(tabs[i].find("  0/85"), std::string::npos) << tabs[i];
  EXPECT_EQ(tabs[11], "印记  0/65");
  // Card and talent pages use different tab tags, so finding the other page's tag here would mean
  // its tabs were built or left behind.
  EXPECT_EQ(f.texts_tagged("talent_collection_character_tab").size(), 0u);

  f.show(ScreenId::talent_collection);
  EXPECT_EQ(f.texts_tagged("talent_collection_character_tab").size(), 11u);
  EXPECT_EQ(f.texts_tagged("collection_section_tab").size(), 0u);
  f.show(ScreenId::enemy_collection);
  EXPECT_EQ(f.texts_tagged("collection_enemy_tab"),
            (std::vector<std::string>{"普通墨孽  0/60", "精英墨孽  0/30", "首领墨孽  0/15"}));
  // Every page is padlocks only.
  for (ScreenId page : {ScreenId::collection, ScreenId::talent_collection, ScreenId::enemy_collection,
                        ScreenId::event_collection}) {
    f.show(page);
    for (Button* b : f.grid_entries()) EXPECT_TRUE(b->is_disabled()) << screen_id_name(page);
  }
}

TEST(CollectionPages, GridsKeepTableOrderWithDiscoveriesInTheirPlace) {
  Library f;
  const std::vector<std::string> cards = Data::character_cards("priest");
  // Indices 3 and 40 lie inside the table, so a grid that moved discoveries to the front would
  // fail the loop below.
  discover_character_card(f.game, cards[3], false);
  discover_character_card(f.game, cards[40], false);
  render_card_collection(f.game, "priest");
  std::vector<Button*> entries = f.grid_entries();
  ASSERT_EQ(entries.size(), cards.size());
  // An entry is enabled exactly when it was discovered, so this one comparison checks both the two
  // found cards and all the padlocks.
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(!entries[i]->is_disabled(), i == 3 || i == 40) << i;
  EXPECT_TRUE(entries[3]->has_meta("collection_card_slot"));
  // A found card's button has no text of its own, as the next check shows, so its readable
  // description has to come from this meta value.
  EXPECT_FALSE(entries[3]->get_meta_string("collection_accessible_text").empty());
  EXPECT_EQ(entries[3]->get_text(), "");
  EXPECT_EQ(entries[3]->get_size(), Vec2(120, 172));
  // Six columns; entries run row by row.
  EXPECT_LT(entries[0]->get_position().x, entries[5]->get_position().x);
  // Entry 6 is the first of the second row and shares its x with entry 0, while entry 5 still ends
  // the first row.
  EXPECT_EQ(entries[0]->get_position().x, entries[6]->get_position().x);

  const std::string relic = Data::RELICS().ids()[7];
  discover_relic(f.game, relic, false);
  render_card_collection(f.game, "relics");
  // The render above replaced the page, so the card buttons held until now must not be used any
  // more.
  entries = f.grid_entries();
  ASSERT_EQ(entries.size(), Data::RELICS().size());
  EXPECT_EQ(entries[7]->get_meta_string("relic_id"), relic);
  EXPECT_EQ(entries[7]->get_focus_mode(), FocusMode::none);
  // The relic grid is one column narrower than the card grid: entry 5 already starts the second
  // row.
  EXPECT_EQ(entries[0]->get_position().x, entries[5]->get_position().x);

  const std::vector<std::string> normal = enemy_collection_ids("normal");
  discover_enemy(f.game, normal[2], false);
  render_enemy_collection(f.game, "normal");
  entries = f.grid_entries();
  ASSERT_EQ(entries.size(), normal.size());
  EXPECT_EQ(entries[2]->get_meta_string("enemy_id"), normal[2]);

  // Indices 0 and 74 are the two ends of the 75 events, which catches an off-by-one at either
  // side.
  discover_event(f.game, 0, false);
  discover_event(f.game, 74, false);
  render_event_collection(f.game);
  entries = f.grid_entries();
  ASSERT_EQ(entries.size(), 75u);
  // The fallback of -1 keeps a missing tag from passing as event 0. Indices count from zero but
  // the titles from one, so index 0 reads 01 and index 74 reads 75.
  EXPECT_EQ(entries[0]->get_meta_int("event_index", -1), 0);
  EXPECT_EQ(entries[74]->get_meta_int("event_index", -1), 74);
  EXPECT_TRUE(f.shows("第 01 则"));
  EXPECT_TRUE(f.shows("第 75 则"));
  EXPECT_TRUE(f.shows("已发现 2 / 75"));
}

TEST(CollectionPages, SectionsFallBackAndTheEnemyCategoryIsRemembered) {
  Library f;
  struct Case {
    const char* remembered;
    const char* asked;
    const char* card_section;  // what the card page shows
    const char* talent_character;
  };
  // A known section that is asked for wins, then a known remembered one, then the witch. Relics
  // are a section of the card page only, so a remembered "relics" stays there but becomes "witch"
  // on the talent page.
  const Case cases[] = {
      {"witch", "priest", "priest", "priest"},  {"priest", "", "priest", "priest"},
      {"priest", "nobody", "priest", "priest"}, {"relics", "", "relics", "witch"},
      {"nobody", "", "witch", "witch"},         {"ninja", "relics", "relics", "ninja"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.remembered) + " / " + c.asked);
    f.game.screens.collection_character_id = c.remembered;
    render_card_collection(f.game, c.asked);
    EXPECT_EQ(f.game.screens.collection_character_id, c.card_section);
    // The card page has just overwritten the remembered id, so it is put back to give the talent
    // page the same starting point.
    f.game.screens.collection_character_id = c.remembered;
    // The talent page gets an empty request in place of "relics", so the last row shows the
    // remembered ninja being kept. The std::string makes this a comparison of text, not of
    // pointers.
    render_talent_collection(f.game, c.asked == std::string("relics") ? "" : c.asked);
    EXPECT_EQ(f.game.screens.collection_character_id, c.talent_character);
  }
  // The rows depend on their order: the first sets "boss", and the empty and unknown requests
  // after it must leave that in place until "elite" replaces it.
  for (const auto& [asked, shown] : std::vector<std::pair<const char*, const char*>>{
           {"boss", "boss"}, {"", "boss"}, {"dragon", "boss"}, {"elite", "elite"}}) {
    render_enemy_collection(f.game, asked);
    EXPECT_EQ(f.game.screens.collection_enemy_category, shown) << asked;
  }
  // With neither a request nor a usable remembered value, the page falls back to the normal
  // enemies.
  f.game.screens.collection_enemy_category = "nonsense";
  render_enemy_collection(f.game);
  EXPECT_EQ(f.game.screens.collection_enemy_category, "normal");

  // The index reopens the category shown last, and always the witch for cards and talents.
  render_enemy_collection(f.game, "boss");
  // A remembered id other than the witch, so the check after the click proves that the index sets
  // it anew.
  f.game.screens.collection_character_id = "ninja";
  f.show(ScreenId::collection_index);
  f.click(f.find_tag("collection_category", "墨孽"));
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::enemy_collection);
  EXPECT_EQ(f.game.screens.collection_enemy_category, "boss");
  f.show(ScreenId::collection_index);
  f.click(f.find_tag("collection_category", "角色"));
  EXPECT_EQ(f.game.screens.collection_character_id, "witch");
  f.click(f.find_text("返回总览"));
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::collection_index);
  f.click(f.find_text("返回城镇"));
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::game_hub);
}

TEST(CollectionDetails, IntentStepsReadAsOneLine) {
  Library f;
  struct Case {
    Value step;
    const char* line;
  };
  // Hits are written only above one, and a missing value reads as 0. A label shows only for the
  // special kind; elsewhere it is dropped, even where an effect description follows the dot. An
  // unknown or absent kind still gives a line.
  const Case cases[] = {
      {{{"kind", "attack"}, {"value", 5}, {"hits", 2}}, "攻击 5 × 2"},
      {{{"kind", "attack"}, {"value", 5}, {"hits", 1}}, "攻击 5"},
      {{{"kind", "attack"}, {"value", 5}}, "攻击 5"},
      {{{"kind", "attack"}}, "攻击 0"},
      {{{"kind", "block_attack"}, {"block", 5}, {"value", 6}}, "格挡 5，攻击 6"},
      {{{"kind", "block"}, {"value", 9}, {"label", "守"}}, "格挡 9"},
      {{{"kind", "buff"}, {"value", 2}}, "锋锐 +2"},
      {{{"kind", "special"}, {"label", "墨污"}, {"effect_desc", "将 1 张墨污洗入弃牌堆。"}},
       "墨污 · 将 1 张墨污洗入弃牌堆。"},
      {{{"kind", "attack"}, {"value", 7}, {"label", "虚弱"}, {"effect_desc", "攻击后给予 1 层虚弱。"}},
       "攻击 7 · 攻击后给予 1 层虚弱。"},
      {{{"kind", "special"}}, "特殊行动"},
      {{{"kind", "dance"}}, "未知行动"},
      {Value::object(), "未知行动"},
  };
  for (const Case& c : cases) EXPECT_EQ(enemy_intent_summary(f.game, c.step), c.line) << c.step.dump();

  Value enemy = {
      {"pattern", Value::array({Value{{"kind", "attack"}, {"value", 3}},
                                Value{{"kind", "buff"}, {"value", 1}}, Value{{"kind", "block"}, {"value", 4}},
                                Value{{"kind", "special"}, {"label", "蓄墨"}}})}};
  EXPECT_EQ(enemy_pattern_summary(f.game, enemy), "01  攻击 3\n02  锋锐 +1\n03  格挡 4\n04  蓄墨");
  // Later phases add one closing line however many there are, and none of their steps: the 99 and
  // 98 must not appear in the text.
  enemy["phase2_pattern"] = Value::array({Value{{"kind", "attack"}, {"value", 99}}});
  enemy["phase3_pattern"] = Value::array({Value{{"kind", "attack"}, {"value", 98}}});
  EXPECT_EQ(enemy_pattern_summary(f.game, enemy),
            "01  攻击 3\n02  锋锐 +1\n03  格挡 4\n04  蓄墨\n— 生命降低后行动会发生变化 —");
}

TEST(CollectionDetails, OverlaysOpenOnlyForWhatWasFoundReplaceEachOtherAndCloseFirstOnBack) {
  Library f;
  const std::string card = Data::character_cards("witch")[0];
  const std::string relic = Data::RELICS().ids()[0];
  const std::string enemy = enemy_collection_ids("elite")[0];
  render_card_collection(f.game, "witch");
  // Looks the reference up on each call, since the overlay behind it is replaced and cleared
  // during the test.
  auto overlay = [&f] { return f.game.screen_refs.collection_detail_overlay.get(); };

  // Nothing discovered: every request is refused.
  show_collection_card_detail(f.game, card);
  show_collection_relic_detail(f.game, relic);
  show_collection_buff_detail(f.game, "witch", Data::character_buff_ids("witch")[0]);
  show_collection_enemy_detail(f.game, enemy);
  show_collection_event_detail(f.game, 3);
  // An index past the 75 events is refused in the same way as an undiscovered one.
  show_collection_event_detail(f.game, 500);
  EXPECT_EQ(overlay(), nullptr);

  discover_character_card(f.game, card, false);
  discover_relic(f.game, relic, false);
  discover_enemy(f.game, enemy, false);
  // The page rendered earlier still shows this card as a padlock; only a new render gives an entry
  // that can be clicked.
  render_card_collection(f.game, "witch");
  // Entry 0 is the discovered card, because the grid keeps the table's order.
  f.click(f.grid_entries()[0]);
  Control* first = overlay();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(f.shows("卡牌详情"));
  EXPECT_TRUE(f.shows("升级卡牌"));
  show_collection_relic_detail(f.game, relic);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_NE(overlay(), first);
  // The replaced overlay is only queued, not yet freed, so the old pointer may still be read here;
  // a driver step in between could end that.
  EXPECT_TRUE(first->is_queued_for_deletion());
  show_collection_enemy_detail(f.game, enemy);
  // The expected hit points come from the enemy table, so a change to the data does not break this
  // check.
  EXPECT_TRUE(
      f.shows("精英墨孽 · 生命上限  " + std::to_string(get_int(*Data::ENEMIES().find(enemy), "max_hp"))));

  // The back key closes the overlay first, then leaves for the index.
  f.key(key::escape);
  f.driver.step();
  EXPECT_EQ(overlay(), nullptr);
  // The first press is used up by the overlay; the page below must not react to it as well.
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::collection);
  f.key(key::escape);
  f.driver.step();
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::collection_index);
  f.key(key::escape);
  f.driver.step();
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::game_hub);

  // "返回图鉴" closes it too, and a teardown forgets it.
  render_card_collection(f.game, "relics");
  show_collection_relic_detail(f.game, relic);
  f.click(f.find_text("返回图鉴"));
  EXPECT_EQ(overlay(), nullptr);
  show_collection_relic_detail(f.game, relic);
  // Leaves the page with the overlay still open, so the reference has to be cleared by the
  // teardown and not by a close button.
  f.show(ScreenId::collection_index);
  EXPECT_EQ(overlay(), nullptr);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// As a player goes: the hub's buildings open the forge and the library, and the back key returns.
TEST(CollectionPages, TheHubsBuildingsLeadToTheForgeAndTheLibraryAndBack) {
  test::FrontEndGame f;
  // Marks this page's tutorial as completed before the forge is visited, as the forge page tests
  // do.
  f.game.shell.tutorial_completed["talent_tree"] = true;
  struct Case {
    const char* building;
    ScreenId opens;
  };
  for (const Case& c : {Case{"forge", ScreenId::talent_tree}, Case{"library", ScreenId::collection_index}}) {
    f.show(ScreenId::game_hub);
    f.driver.step();
    Button* building = f.find_tag("hub_building", c.building);
    // Fatal, because the button is clicked next.
    ASSERT_NE(building, nullptr) << c.building;
    f.click(building);
    f.driver.step();
    EXPECT_EQ(f.game.shell.current_screen, c.opens) << c.building;
    f.key(key::escape);
    f.driver.step();
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::game_hub) << c.building;
  }
}

}  // namespace
}  // namespace qv
