/*
 * Draws events, shows their page and carries out the option pressed. start_event and
 * reroll_current_event fix the event and its promised ink drops in the run, and render_event only
 * displays them, so reopening a page changes neither. The buttons hold a row number and call
 * press_event_option, which checks the current state again before acting. That call leads to a
 * confirmation, a direct handler, the removal page, the end of the node or an event action.
 */
#include "run/event_page.h"

#include <algorithm>
#include <string>

#include "combat/block_heal.h"
#include "content/game_data.h"
#include "core/log.h"
#include "core/text_format.h"
#include "game/game.h"
#include "game/services.h"
#include "platform/controls/button.h"
#include "profile/discovery.h"
#include "profile/ink_drops.h"
#include "run/card_action_confirmation.h"
#include "run/event_actions.h"
#include "run/event_handlers.h"
#include "run/event_remove_page.h"
#include "run/event_table.h"
#include "run/finish_node.h"
#include "shell/localize_text.h"
#include "shell/run_header.h"
#include "shell/screens.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// Actions that go through an overlay first. They are applied by apply_event_action once confirmed,
// not by a direct handler.
constexpr std::string_view CONFIRMED_ACTIONS[] = {"leak_upgrade", "spring_upgrade", "letter_basics"};

bool is_confirmed_action(std::string_view action) {
  return std::find(std::begin(CONFIRMED_ACTIONS), std::end(CONFIRMED_ACTIONS), action) !=
         std::end(CONFIRMED_ACTIONS);
}

// Returns a view into the table, so the table must outlive its use; an index outside it gives an
// empty text.
std::string_view table_text(const std::vector<std::string>& table, int64_t index) {
  return index >= 0 && index < static_cast<int64_t>(table.size()) ? std::string_view(table[index])
                                                                  : std::string_view();
}

// What pressing an option runs: a confirmation first, a direct handler, the removal page, leaving,
// or the action itself. False when the action's own guard refused, so nothing happened.
bool run_event_option(Game& g, std::string_view action) {
  if (action == EVENT_LEAVE) {
    finish_node(g);
    return true;
  }
  if (action == EVENT_REMOVE_PAGE) {
    render_event_remove(g);
    return true;
  }
  if (is_confirmed_action(action)) return request_event_upgrade_action(g, action);
  // False here only means that no handler has this name, so the action falls through to
  // apply_event_action, whose own answer is returned.
  if (run_event_handler(g, action)) return true;
  return apply_event_action(g, action);
}

void add_leave_fix(Game& g) {
  Game* game = &g;
  Button* leave = add_event_option(
      g, "离开", EVENT_SAFE_ROW, [game] { press_event_option(*game, EVENT_SAFE_ROW); }, Palette::MUTED);
  if (leave) leave->set_meta(EVENT_OPTION_ACTION, std::string(EVENT_LEAVE));
}

}  // namespace

std::vector<int64_t> available_run_events(Game& g, int64_t exclude) {
  auto& seen = g.run.run_seen_events;
  std::vector<int64_t> out;
  for (int64_t i = 0; i < EVENT_COUNT; ++i) {
    if (i != exclude && std::find(seen.begin(), seen.end(), i) == seen.end()) out.push_back(i);
  }
  if (!out.empty()) return out;
  // Starts a new round once nothing else is left. If 74 events are seen and the last one is
  // excluded, the list is cleared and the other 74 become available again.
  seen.clear();
  for (int64_t i = 0; i < EVENT_COUNT; ++i) {
    if (i != exclude) out.push_back(i);
  }
  // Keeps the result from being empty, which pick_run_event relies on when it indexes the list.
  if (out.empty()) out.push_back(0);
  return out;
}

int64_t pick_run_event(Game& g, int64_t exclude) {
  const std::vector<int64_t> events = available_run_events(g, exclude);
  // The range includes both ends, so 75 available events draw 0 to 74.
  return events[static_cast<size_t>(g.shell.rng.randi_range(0, static_cast<int64_t>(events.size()) - 1))];
}

void remember_run_event(Game& g, int64_t index) {
  auto& seen = g.run.run_seen_events;
  if (index < 0 || index >= EVENT_COUNT) return;
  if (std::find(seen.begin(), seen.end(), index) == seen.end()) seen.push_back(index);
}

void start_event(Game& g) {
  RunState& run = g.run;
  run.event_index = pick_run_event(g);
  remember_run_event(g, run.event_index);
  // Rolled on entry and stored, not on render, so showing the page again keeps the promised
  // amount.
  run.event_ink_reward_pending = roll_event_ink_drop_reward(g);
  discover_event(g, run.event_index);
  render_event(g);
}

Button* add_event_option(Game& g, std::string_view text, int row, std::function<void()> callback,
                         Color accent, bool disabled) {
  // Rows are 72 apart and 56 high, which leaves gaps of 16. Row 0 starts at y = 310 and row 3 at
  // 526, ending at 582, inside the panel that ends at 600.
  Button* button = add_button(g, text, Rect2(Vec2(340, 310 + 72.0f * static_cast<float>(row)), Vec2(600, 56)),
                              std::move(callback), accent, nullptr, 16);
  if (!button) return nullptr;
  button->set_disabled(disabled);
  button->set_meta(EVENT_OPTION_ROW, row);
  return button;
}

void render_event(Game& g) {
  RunState& run = g.run;
  log_info("screen: {}", screen_id_name(ScreenId::event));
  g.shell.current_screen = ScreenId::event;
  clear_screen(g);
  // Written back to the run, so the title, the options and later presses all work with the same
  // valid index.
  run.event_index = clamp_event_index(run.event_index);
  if (!g.nodes.root.get()) return;
  const int64_t index = run.event_index;
  add_header(g, table_text(GameData::EVENT_TITLES(), index), "未知节点");
  add_panel(g, Rect2(Vec2(250, 126), Vec2(780, 474)), with_alpha(Palette::PAPER, 0.84f),
            with_alpha(Palette::INK, 0.55f), 2);
  add_label(g, table_text(GameData::EVENT_TEXTS(), index), Rect2(Vec2(335, 158), Vec2(610, 126)), 20,
            Palette::INK, HAlign::center);
  const EventDef& def = event_definition(index);
  Game* game = &g;
  for (int row = 0; row < def.option_count(); ++row) {
    const EventActionRow* action = find_event_action_row(def.options[row].action);
    Button* button = add_event_option(
        g, event_option_label(g, index, row), row, [game, row] { press_event_option(*game, row); },
        action ? action->accent : Palette::INK, event_option_disabled(g, index, row));
    if (button) button->set_meta(EVENT_OPTION_ACTION, std::string(def.options[row].action));
  }
  add_event_talent_controls(g);
  // Shares row 3 with the safe option. The two never appear together, since event_leave_fix_needed
  // is false while the safe option is available.
  if (event_leave_fix_needed(g)) add_leave_fix(g);
}

void add_event_talent_controls(Game& g) {
  RunState& run = g.run;
  Game* game = &g;
  const int64_t insight = meta_talent_rank(g, "event_insight");
  if (insight >= 1) {
    std::string line =
        format_text(localize_text(g, "察墨：完成事件可获得 %d 墨滴"), {run.event_ink_reward_pending});
    // Rank 2 adds to the rank 1 line and does not replace it.
    if (insight >= 2) line += " · " + localize_text(g, "红色选项通常伴随风险");
    add_label(g, line, Rect2(Vec2(320, 276), Vec2(640, 28)), 13, EVENT_TALENT_ACCENT, HAlign::center);
  }
  if (run.talent_event_rerolls_remaining > 0) {
    Button* reroll = add_button(
        g, format_text(localize_text(g, "重写事件  %d"), {run.talent_event_rerolls_remaining}),
        Rect2(Vec2(1040, 142), Vec2(190, 44)), [game] { reroll_current_event(*game); }, EVENT_TALENT_ACCENT,
        nullptr, 14);
    if (reroll) reroll->set_meta(EVENT_REROLL, true);
  }
  if (event_safe_option_available(g)) {
    Button* safe = add_event_option(
        g, "自成一格 · 回复 5 生命并安全离开", EVENT_SAFE_ROW,
        [game] { press_event_option(*game, EVENT_SAFE_ROW); }, EVENT_TALENT_ACCENT);
    if (safe) safe->set_meta(EVENT_OPTION_ACTION, "own_style");
  }
}

void reroll_current_event(Game& g) {
  RunState& run = g.run;
  // Checked here as well as by the button's presence, so a call from another page or with no
  // rerolls left spends nothing.
  if (g.shell.current_screen != ScreenId::event || run.talent_event_rerolls_remaining <= 0) return;
  run.talent_event_rerolls_remaining -= 1;
  // The current event is passed as the excluded one, because clearing the seen list could
  // otherwise make it available again.
  run.event_index = pick_run_event(g, run.event_index);
  remember_run_event(g, run.event_index);
  // Replaces the old event's promise, so the two amounts do not add up.
  run.event_ink_reward_pending = roll_event_ink_drop_reward(g);
  discover_event(g, run.event_index);
  render_event(g);
}

void talent_safe_event_choice(Game& g) {
  heal_player_outside_combat(g, 5);
  finish_node(g);
}

bool event_safe_option_available(const Game& g) {
  const auto& used = g.run.talent_extra_event_chapters_used;
  // Needs rank 1 and a current chapter that is not yet in the used list.
  return meta_talent_rank(g, "own_style") >= 1 &&
         std::find(used.begin(), used.end(), event_chapter(g)) == used.end();
}

// Gives a way out when no option can be pressed. One enabled option is enough to make it false,
// and an event without options needs the fix too.
bool event_leave_fix_needed(const Game& g) {
  if (event_safe_option_available(g)) return false;
  const int64_t index = clamp_event_index(g.run.event_index);
  const int count = event_definition(index).option_count();
  for (int row = 0; row < count; ++row) {
    if (!event_option_disabled(g, index, row)) return false;
  }
  return true;
}

bool press_event_option(Game& g, int row) {
  if (g.shell.current_screen != ScreenId::event) return false;
  const int64_t index = clamp_event_index(g.run.event_index);
  // Handled before the option lookup, because row 3 is not one of the event's options. The safe
  // option and the leave button share the row, so the current state decides which one is meant.
  if (row == EVENT_SAFE_ROW) {
    if (event_safe_option_available(g)) {
      talent_safe_event_choice(g);
      return true;
    }
    if (!event_leave_fix_needed(g)) return false;
    finish_node(g);
    return true;
  }
  // Must come before the lookup below, which indexes the options without a range check of its own.
  if (event_option_disabled(g, index, row)) return false;
  return run_event_option(g, event_definition(index).options[row].action);
}

bool request_event_upgrade_action(Game& g, std::string_view action) {
  if (g.shell.current_screen != ScreenId::event || !is_confirmed_action(action)) return false;
  // An owned copy, since the callback can run after the text behind the view is gone.
  const std::string key(action);
  // The -1 sits where a card pick passes its deck index. True only means that the request was
  // accepted; the upgrade happens later in the callback, whose result is not passed back.
  return request_card_action(
      g, CardActionRequester::event_upgrade_action, -1, 0,
      [key](Game& game) { apply_event_action(game, key); }, "", event_upgrade_action_subtitle(action));
}

}  // namespace qv
