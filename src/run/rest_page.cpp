/*
 * Shows the rest site with its two ways on, healing or upgrading a card, and applies the heal.
 * Page and heal take their share from the same whole percentage, so the two cannot drift apart.
 * The heal and the leave button end the node through finish_node, while the upgrade button goes on
 * to the upgrade page.
 */
#include "run/rest_page.h"

#include <algorithm>
#include <cmath>

#include "combat/block_heal.h"
#include "core/log.h"
#include "core/text_format.h"
#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "run/finish_node.h"
#include "run/upgrade_page.h"
#include "shell/difficulty_scaling.h"
#include "shell/localize_text.h"
#include "shell/run_header.h"
#include "shell/screens.h"
#include "shell/widget_kit.h"

namespace qv {

int64_t rest_heal_percent(const Game& g) {
  // Rounds to the nearest, since a ratio such as 0.29 times 100 comes out just below 29 in doubles
  // and a plain cast would give 28.
  return static_cast<int64_t>(std::llround(difficulty_rest_heal_ratio(g) * 100.0));
}

int64_t rest_heal_amount(const Game& g) {
  // In integers from the percentage the page shows: the product in doubles can land a hair above a
  // whole number (100 × 0.24) and round a point past what the page promised.
  const int64_t max_hp = std::max<int64_t>(0, g.run.player_max_hp);
  // Adding 99 rounds up: 75 at 30 percent gives 2250 + 99 = 2349, so 23, while 100 at 24 percent
  // gives 2499, so exactly 24.
  return (max_hp * rest_heal_percent(g) + 99) / 100;
}

void render_rest(Game& g) {
  log_info("screen: {}", screen_id_name(ScreenId::rest));
  g.shell.current_screen = ScreenId::rest;
  clear_screen(g);
  Control* root = g.nodes.root.get();
  if (!root) return;
  add_header(g, "无字篝火", "火光在纸面上安静摇曳");
  add_panel(g, Rect2(244, 153, 792, 374), with_alpha(Palette::PAPER, 0.82f), with_alpha(Palette::INK, 0.5f),
            2);
  auto* divider = root->make_child<ColorRect>(with_alpha(Palette::INK, 0.25f));
  divider->set_name("RestDivider");
  divider->set_rect(Rect2(640, 184, 1, 310));
  divider->set_mouse_filter(MouseFilter::ignore);

  const RunState& run = g.run;
  // The button callbacks run after this function has returned, so they capture a pointer to the
  // game and not the local references.
  Game* game = &g;
  add_label(g, "休整", Rect2(395, 192, 210, 45), 27, Palette::RED, HAlign::center);
  const std::string rest_lines =
      format_text(localize_text(g, "回复最大生命的 %d%%"), {rest_heal_percent(g)}) + "\n" +
      format_text(localize_text(g, "当前生命 %d / %d"), {run.player_hp, run.player_max_hp});
  add_label(g, rest_lines, Rect2(331, 242, 338, 92), 17, Palette::MUTED, HAlign::center);
  Button* heal = add_button(
      g, "包扎伤口", Rect2(390, 355, 220, 58), [game] { rest_heal(*game); }, Palette::RED);
  const bool heal_disabled = run.player_hp >= run.player_max_hp;
  heal->set_disabled(heal_disabled);
  heal->set_meta("rest_action", std::string("heal"));

  add_label(g, "淬炼", Rect2(675, 192, 210, 45), 27, Palette::BLUE_GRAY, HAlign::center);
  add_label(g, localize_text(g, "选择一张未强化的牌") + "\n" + localize_text(g, "永久提升本次攀登中的数值"),
            Rect2(615, 242, 338, 92), 17, Palette::MUTED, HAlign::center);
  Button* upgrade = add_button(
      g, "强化卡牌", Rect2(670, 355, 220, 58), [game] { render_upgrade(*game); }, Palette::BLUE_GRAY);
  const bool upgrade_disabled = !has_upgradeable_deck_card(g);
  upgrade->set_disabled(upgrade_disabled);
  upgrade->set_meta("rest_action", std::string("upgrade"));

  // At full HP with every card upgraded neither action leads on: the site still lets the player go.
  if (heal_disabled && upgrade_disabled) {
    Button* leave = add_button(
        g, "离开", Rect2(535, 552, 210, 48), [game] { finish_node(*game); }, Palette::MUTED);
    leave->set_meta("rest_action", std::string("leave"));
  }
}

void rest_heal(Game& g) {
  // The button's state was fixed when the page was drawn, so the conditions are checked again
  // here. A call from another screen or at full HP neither heals nor ends the node.
  if (g.shell.current_screen != ScreenId::rest || g.run.player_hp >= g.run.player_max_hp) return;
  heal_player_outside_combat(g, rest_heal_amount(g));
  finish_node(g);
}

}  // namespace qv
