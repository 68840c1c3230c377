// The event node: the draw without repeats, rerolls, the permanent-talent controls per chapter, the
// leave fix of the caravan, and the page reopened from a save.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/card_entry.h"
#include "content/game_data.h"
#include "core/rng.h"
#include "platform/controls/button.h"
#include "run/card_action_confirmation.h"
#include "run/event_page.h"
#include "run/event_table.h"
#include "run/node_entry.h"
#include "shell/screens.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

// Drives the event page against a witch run built by the fixture, through rendered buttons and
// through direct calls. The draw tests work on the list of seen events that pick_run_event and
// remember_run_event share, while the page tests usually place a chosen event with show(), which
// skips the draw. Buttons are found by the metadata they carry, so a null result means that the
// page offers no such control. After a press, the tests compare the run, the current screen and
// the recorded saves.
struct EventPageRun : RunFixture {
  EventPageRun() {
    begin_test_run(game, "witch");
    game.run.current_row = 5;
    game.run.gold = 100;
    game.run.player_hp = game.run.player_max_hp - 10;
    saves.clear();
  }
  void show(int64_t event) {
    game.run.event_index = event;
    game.run.event_ink_reward_pending = 3;
    render_event(game);
    step();
  }
  Button* option(int row) {
    for (Button* b : all<Button>())
      if (b->has_meta(EVENT_OPTION_ROW) && b->get_meta_int(EVENT_OPTION_ROW) == row) return b;
    return nullptr;
  }
  Button* reroll() {
    for (Button* b : all<Button>())
      if (b->has_meta(EVENT_REROLL)) return b;
    return nullptr;
  }
};

// Picking and remembering are separate steps: without remember_run_event the seen list would not
// grow, and a later pick could repeat an event.
TEST(EventDraw, EachEventOnceThenANewCycle) {
  EventPageRun f;
  std::set<int64_t> drawn;
  for (int i = 0; i < EVENT_COUNT; ++i) {
    const int64_t e = pick_run_event(f.game);
    remember_run_event(f.game, e);
    EXPECT_TRUE(drawn.insert(e).second) << e;
  }
  EXPECT_EQ(f.game.run.run_seen_events.size(), 75u);
  // With all 75 events seen, the pick itself empties the list. The list is still empty afterwards
  // because the new event has not been remembered yet.
  const int64_t next = pick_run_event(f.game);
  EXPECT_TRUE(f.game.run.run_seen_events.empty());
  EXPECT_GE(next, 0);
  EXPECT_LT(next, 75);

  // Damaged saved entries are ignored by the draw and never remembered.
  f.game.run.run_seen_events = {-3, 200, 4, 4};
  // Of the four entries only 4 is a real index, and its duplicate counts once, so 75 - 1 = 74
  // events stay open.
  const std::vector<int64_t> open = available_run_events(f.game);
  EXPECT_EQ(open.size(), 74u);
  EXPECT_EQ(std::count(open.begin(), open.end(), 4), 0);
  // Index 75 is one past the last event and 4 is already listed, so neither call adds an entry and
  // the size stays at 4.
  remember_run_event(f.game, 75);
  remember_run_event(f.game, 4);
  EXPECT_EQ(f.game.run.run_seen_events.size(), 4u);
}

TEST(EventDraw, ARerollNeverDrawsTheCurrentEvent) {
  EventPageRun f;
  // Fills the list with all 75 events, the shown one last, so the reroll finds nothing unseen and
  // has to begin a new cycle.
  for (int64_t i = 0; i < EVENT_COUNT; ++i)
    if (i != 9) f.game.run.run_seen_events.push_back(i);
  f.game.run.run_seen_events.push_back(9);
  f.game.run.talent_event_rerolls_remaining = 2;
  f.show(9);
  ASSERT_NE(f.reroll(), nullptr);
  EXPECT_NE(f.reroll()->get_text().find("重写事件  2"), std::string::npos);
  f.click(f.reroll());
  EXPECT_NE(f.game.run.event_index, 9);
  // Every other event had been seen: the list started again, without the one on show.
  EXPECT_EQ(f.game.run.run_seen_events, std::vector<int64_t>{f.game.run.event_index});
  EXPECT_NE(f.reroll()->get_text().find("重写事件  1"), std::string::npos);
  // Spends the last reroll. The button then disappears, and the new cycle holds two events, one
  // from each reroll.
  f.click(f.reroll());
  EXPECT_EQ(f.reroll(), nullptr);
  EXPECT_EQ(f.game.run.talent_event_rerolls_remaining, 0);
  EXPECT_EQ(f.game.run.run_seen_events.size(), 2u);

  // The next draw takes from the fresh cycle, without the two seen since.
  EXPECT_EQ(available_run_events(f.game, -1).size(), 73u);
}

TEST(EventDraw, StartEventPromisesInkDropsAndShowsThePage) {
  EventPageRun f;
  // Rank 1 shows the promised amount but not the hint about red options, which appears at rank 2
  // in the chapter test.
  f.services.talent_ranks["event_insight"] = 1;
  const uint64_t seed = 77;
  f.game.shell.rng.seed(seed);
  start_event(f.game);
  f.step();
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::event);
  EXPECT_EQ(f.game.run.run_seen_events, std::vector<int64_t>{f.game.run.event_index});
  EXPECT_GE(f.game.run.event_ink_reward_pending, 1);
  EXPECT_NE(f.find_text(GameData::EVENT_TITLES()[f.game.run.event_index]), nullptr);
  EXPECT_NE(f.find_text(GameData::EVENT_TEXTS()[f.game.run.event_index]), nullptr);
  const std::string insight =
      "察墨：完成事件可获得 " + std::to_string(f.game.run.event_ink_reward_pending) + " 墨滴";
  EXPECT_NE(f.find_text(insight), nullptr);
  EXPECT_EQ(f.find_text("红色选项通常伴随风险"), nullptr);
  // The generator state is compared along with the promise, because an equal amount alone could
  // also come from a second roll that happened to match.
  const int64_t promised = f.game.run.event_ink_reward_pending;
  // Reopened from a save: the same event and the same promise, nothing drawn again.
  const uint64_t state = f.game.shell.rng.state();
  render_run_screen(f.game, ScreenId::event);
  EXPECT_EQ(f.game.run.event_ink_reward_pending, promised);
  EXPECT_EQ(f.game.shell.rng.state(), state);
}

TEST(EventPage, TalentControlsPerChapter) {
  struct Case {
    int64_t row;
    std::vector<int64_t> chapters_used;
    int64_t own_style, insight;
    bool safe_option, risk_hint;
  };
  // The safe option needs the own_style rank and an unused chapter. Rows 1 to 19 belong to chapter
  // 0 and rows 20 to 38 to chapter 1, so with {0} used it is missing on row 19 and back on row 20.
  const Case cases[] = {
      {1, {}, 1, 2, true, true},        {19, {0}, 1, 1, false, false}, {20, {0}, 1, 0, true, false},
      {38, {0, 1}, 1, 0, false, false}, {5, {}, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EventPageRun f;
    f.services.talent_ranks["own_style"] = c.own_style;
    f.services.talent_ranks["event_insight"] = c.insight;
    f.game.run.current_row = c.row;
    f.game.run.talent_extra_event_chapters_used = c.chapters_used;
    f.show(4);
    Button* safe = f.option(EVENT_SAFE_ROW);
    EXPECT_EQ(safe != nullptr, c.safe_option);
    EXPECT_EQ(f.find_text("红色选项通常伴随风险") != nullptr, c.risk_hint);
    EXPECT_EQ(f.find_text("察墨") != nullptr, c.insight > 0);
    // Cases without the safe option end here, as the rest presses it.
    if (!safe) continue;
    EXPECT_EQ(safe->get_text(), "自成一格 · 回复 5 生命并安全离开");
    // The fixture leaves 10 HP missing, so the heal of 5 shows in full and is not cut off at the
    // maximum.
    const int64_t hp = f.game.run.player_hp;
    f.click(safe);
    EXPECT_EQ(f.game.run.player_hp, hp + 5);
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
    // The finished event marks the chapter: no safe option on its next event page.
    f.show(4);
    EXPECT_EQ(f.option(EVENT_SAFE_ROW), nullptr);
  }
}

TEST(EventPage, TheCaravanWithNoWayOnOffersLeave) {
  EventPageRun f;
  // 20 coins pay for neither the duplicate (refused at 59) nor the transform (refused at 29), and
  // a deck of five cards bars the sale, so all three rows are disabled.
  f.game.run.gold = 20;
  f.game.run.deck.resize(5);
  f.show(15);
  for (int row = 0; row < 3; ++row) {
    ASSERT_NE(f.option(row), nullptr);
    EXPECT_TRUE(f.option(row)->is_disabled()) << row;
  }
  // The added way out takes row 3, directly after the event's own rows 0 to 2.
  Button* leave = f.option(3);
  ASSERT_NE(leave, nullptr);
  EXPECT_EQ(leave->get_text(), "离开");
  EXPECT_FALSE(leave->is_disabled());
  f.click(leave);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
  EXPECT_EQ(f.saves, std::vector<std::string>{"map"});

  EventPageRun g;  // the safe option leads on already, so no leave is added
  g.services.talent_ranks["own_style"] = 1;
  g.game.run.gold = 20;
  g.game.run.deck.resize(5);
  g.show(15);
  EXPECT_EQ(g.option(3)->get_text(), "自成一格 · 回复 5 生命并安全离开");

  EventPageRun h;  // one option enabled: no leave either
  // 30 coins are exactly enough for the transform, and a single enabled row is enough to suppress
  // the added leave.
  h.game.run.gold = 30;
  h.game.run.deck.resize(5);
  h.show(15);
  EXPECT_EQ(h.option(3), nullptr);
  EXPECT_FALSE(event_leave_fix_needed(h.game));
}

TEST(EventPage, OptionsRunTheirActionsAndDisabledOnesDoNothing) {
  EventPageRun f;
  // One coin short of the 40 that row 1 asks for.
  f.game.run.gold = 39;
  f.show(4);
  EXPECT_EQ(f.option(0)->get_text(), "翻检亮页 · 失去 8 生命，随机升级 2 张牌");
  EXPECT_TRUE(f.option(1)->is_disabled());
  EXPECT_FALSE(press_event_option(f.game, 1));
  // Row 5 does not exist on this page. It is refused like a disabled row, and the page stays open.
  EXPECT_FALSE(press_event_option(f.game, 5));
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::event);
  // The random upgrades are confirmed first.
  f.click(f.option(0));
  EXPECT_TRUE(card_action_confirmation_open(f.game));
  EXPECT_NE(f.find_text("失去 8 点生命，并随机升级 2 张未强化牌。"), nullptr);
  // HP is read while the confirmation is open, so the drop of 8 is shown to happen on confirming,
  // not on the first click.
  const int64_t hp = f.game.run.player_hp;
  confirm_card_action(f.game);
  EXPECT_EQ(f.game.run.player_hp, hp - 8);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::map);
  // Off the event page nothing answers.
  EXPECT_FALSE(press_event_option(f.game, 2));
  request_event_upgrade_action(f.game, "leak_upgrade");
  EXPECT_FALSE(card_action_confirmation_open(f.game));

  // A fresh run is needed because the first one has left the event page, where requests are
  // refused anyway. Here only the action key can be the reason for the refusal.
  EventPageRun g;
  g.show(4);
  request_event_upgrade_action(g.game, "tea_heal");  // not an upgrade action
  EXPECT_FALSE(card_action_confirmation_open(g.game));
  ASSERT_TRUE(press_event_option(g.game, 2));  // "离开"
  EXPECT_EQ(g.game.shell.current_screen, ScreenId::map);
}

TEST(EventPage, ARestoredIndexIsClamped) {
  EventPageRun f;
  // Rendering writes the corrected index back into the run: 130 becomes 74, the last event, and -2
  // becomes 0.
  f.game.run.event_index = 130;
  render_run_screen(f.game, ScreenId::event);
  f.step();
  EXPECT_EQ(f.game.run.event_index, 74);
  EXPECT_NE(f.find_text(GameData::EVENT_TITLES()[74]), nullptr);
  f.game.run.event_index = -2;
  render_event(f.game);
  EXPECT_EQ(f.game.run.event_index, 0);
}

TEST(EventPage, EnteringAnEventNodeOpensTheEvent) {
  EventPageRun f;
  f.game.shell.rng.seed(5);
  start_event(f.game);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::event);
  // The definition is looked up after start_event, which is what sets the index.
  const EventDef& def = event_definition(f.game.run.event_index);
  f.step();
  // Only the presence of each button is checked, since the drawn event may have rows that this run
  // cannot afford.
  for (int row = 0; row < def.option_count(); ++row) {
    EXPECT_NE(f.option(row), nullptr) << row;
  }
}

// Every option of every event, in a rich, a poor and a thin-deck state: a press reports true exactly
// when its button is enabled, and the report is the truth: a true press changed the run, opened a
// confirmation or left the page; a false one changed nothing.
TEST(EventPage, APressReportsWhetherAnythingHappened) {
  struct State {
    const char* name;
    int64_t gold;
    int64_t hp_missing;
    size_t deck_size;
    bool upgraded;
    bool relic;
  };
  const State states[] = {
      {"rich", 300, 20, 12, false, true},
      {"poor, full HP, thin upgraded deck, no relic", 10, 0, 5, true, false},
      {"negative purse", -5, 5, 8, false, true},
  };
  // Takes a comparable snapshot of what an option can visibly alter. The open confirmation is part
  // of it, so an option that only asks first still counts as a change.
  auto observed = [](const Game& g) {
    const RunState& r = g.run;
    Value v = Value::object();
    v["gold"] = r.gold;
    v["hp"] = r.player_hp;
    v["max"] = r.player_max_hp;
    v["deck"] = r.deck;
    v["relics"] = r.relics;
    v["elite_relics"] = r.next_elite_bonus_relics;
    v["crane"] = r.next_combat_becomes_rest;
    v["screen"] = screen_id_name(g.shell.current_screen);
    v["confirm"] = card_action_confirmation_open(g);
    return v;
  };
  for (const State& state : states) {
    EventPageRun f;
    RunState& run = f.game.run;
    run.gold = state.gold;
    run.player_hp = run.player_max_hp - state.hp_missing;
    // This has to be a copy, since the deck is cleared on the next line and then refilled from it,
    // starting over at the first card when the wanted size exceeds the starter deck.
    const std::vector<Value> starter = run.deck;
    run.deck.clear();
    for (size_t i = 0; i < state.deck_size; ++i) {
      Value entry = starter[i % starter.size()];
      entry["upgraded"] = state.upgraded;
      run.deck.push_back(entry);
    }
    if (state.relic) run.relics = {"ink_lotus"};
    const RunState before = run;
    for (int64_t event = 0; event < EVENT_COUNT; ++event) {
      const int count = event_definition(event).option_count();
      for (int row = 0; row < count; ++row) {
        // Each press starts from the same saved run, so costs and rewards of earlier options do
        // not add up. The page is then shown again because a press off the event page is refused.
        f.game.run = before;
        f.show(event);
        const Value was = observed(f.game);
        // The rule is asked before the press, which may spend the coins or HP that the rule looks
        // at.
        const bool enabled = !event_option_disabled(f.game, event, row);
        const bool reported = press_event_option(f.game, row);
        const bool changed = observed(f.game) != was;
        EXPECT_EQ(reported, enabled) << state.name << ": event " << event << " row " << row;
        EXPECT_EQ(reported, changed) << state.name << ": event " << event << " row " << row;
        // Closed only after the comparison. Cancelling earlier would make an option that merely
        // opened a confirmation look as if it had done nothing.
        if (card_action_confirmation_open(f.game)) cancel_card_action_confirmation(f.game);
        f.step();
      }
    }
  }
}

}  // namespace
}  // namespace qv
