/*
 * Lists the held relics that GameData knows as buttons and trades the clicked one for max HP.
 * Drawing the page and applying the trade are separate steps joined by the relic id captured in
 * each button, and the trade looks that id up in the run again before changing anything. An empty
 * list and a completed trade both end in finish_node.
 */
#include "run/event_relic_trade.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/game_data.h"
#include "core/log.h"
#include "core/text_format.h"
#include "game/game.h"
#include "platform/controls/box_container.h"
#include "platform/controls/button.h"
#include "platform/controls/scroll_container.h"
#include "run/event_actions.h"
#include "run/finish_node.h"
#include "shell/localize_text.h"
#include "shell/run_header.h"
#include "shell/screens.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

constexpr Vec2 RELIC_BUTTON_SIZE{750, 58};

// Keeps the order held and drops repeats, so ids a, b, a give two buttons. Ids the table lacks are
// skipped, which lets the page dereference its own lookup.
std::vector<std::string> tradable_relics(const Game& g) {
  std::vector<std::string> out;
  for (const std::string& id : g.run.relics) {
    if (GameData::RELICS().find(id) && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  }
  return out;
}

}  // namespace

void render_event_relic_choice(Game& g) {
  const std::vector<std::string> relics = tradable_relics(g);
  if (relics.empty()) {
    finish_node(g);
    return;
  }
  log_info("screen: {}", screen_id_name(ScreenId::event_relic_choice));
  g.shell.current_screen = ScreenId::event_relic_choice;
  clear_screen(g);
  Control* root = g.nodes.root.get();
  if (!root) return;
  add_header(g, "赎罪账簿", "选择 1 枚印记交出");
  auto* scroll = root->make_child<ScrollContainer>();
  scroll->set_name("EventRelicScroll");
  scroll->set_rect(Rect2(250, 145, 780, 430));
  scroll->set_horizontal_scroll_mode(ScrollMode::disabled);
  auto* list = scroll->make_child<VBoxContainer>();
  list->set_name("EventRelicList");
  list->add_theme_constant_override("separation", 12);
  Game* game = &g;
  for (const std::string& id : relics) {
    const Value& relic = *GameData::RELICS().find(id);
    const std::string label = format_text(
        localize_text(g, "%s · %s"),
        {localize_text(g, get_string(relic, "name")), localize_text(g, get_string(relic, "desc"))});
    // The handler copies the id, since the local list is gone by the time of a click.
    Button* button = add_button(
        g, label, Rect2(Vec2(0, 0), RELIC_BUTTON_SIZE), [game, id] { event_surrender_relic(*game, id); },
        Palette::RED, list, 16);
    button->set_custom_minimum_size(RELIC_BUTTON_SIZE);
    button->set_meta(EVENT_RELIC_ID, id);
  }
}

bool event_surrender_relic(Game& g, std::string_view relic_id) {
  auto& relics = g.run.relics;
  const auto it = std::find(relics.begin(), relics.end(), relic_id);
  if (it == relics.end()) return false;
  // Erases one copy, so a relic held twice is still held once.
  relics.erase(it);
  // The HP change precedes finish_node, which may save the run.
  adjust_event_max_hp(g, 12, true);
  finish_node(g);
  return true;
}

}  // namespace qv
