/*
 * Builds a modal overlay over the combat page that lists a set of cards, and takes it down again.
 * The four show functions differ in their title, description and source list, and share one
 * builder. That builder stores the overlay in screen_refs.deck_overlay, which doubles as the lock
 * against a second one; hide_combat_deck() frees the overlay and clears that handle.
 */
#include "combat_screen/pile_viewer.h"

#include <string>

#include "combat/card_rules.h"
#include "combat_screen/card_cost_display.h"
#include "combat_screen/ink_card_button.h"
#include "core/text_format.h"
#include "game/game.h"
#include "game/palette.h"
#include "platform/controls/box_container.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/scroll_container.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// Centred on the 1280 x 720 page: 48 is left at either side and 40 above and below. Positions of
// the panel's children are relative to its corner.
constexpr Rect2 kPanel{48, 40, 1184, 640};
constexpr int kColumns = 5;
constexpr float kGap = 16;

}  // namespace

bool show_combat_card_collection(Game& g, std::string_view title, std::string_view description,
                                 const std::vector<Value>& entries, std::string_view /*kind*/) {
  Control* root = g.nodes.root.get();
  if (!root || g.shell.current_screen != ScreenId::combat || g.combat.combat_animating ||
      g.screen_refs.deck_overlay.is_valid())
    return false;
  auto* overlay = root->make_child<Control>("CombatCardCollection");
  overlay->set_rect(Rect2(Vec2(0, 0), Vec2(1280, 720)));
  overlay->set_z_index(COMBAT_PILE_VIEWER_DRAW_ORDER);
  // Takes mouse input over the whole page, so clicks beside the panel don't reach the combat
  // controls beneath.
  overlay->set_mouse_filter(MouseFilter::stop);
  auto* dim = overlay->make_child<ColorRect>(with_alpha(Palette::INK, 0.42f));
  dim->set_rect(Rect2(Vec2(0, 0), Vec2(1280, 720)));
  dim->set_mouse_filter(MouseFilter::stop);
  Panel* panel = add_panel(g, kPanel, with_alpha(Palette::PAPER, 0.98f), Palette::INK, 2, overlay);
  panel->set_name("CollectionPanel");

  add_label(g, title, Rect2(36, 20, 600, 44), 28, Palette::INK, HAlign::left, panel);
  add_label(g, description, Rect2(36, 66, 620, 26), 15, Palette::MUTED, HAlign::left, panel);
  // The handler runs long after this call returns, so it holds a pointer to the game, which must
  // outlive the button.
  Game* game = &g;
  add_button(
      g, "返回战斗", Rect2(kPanel.size.x - 36 - 150, 24, 150, 44),
      [game] { game->hooks.hide_combat_deck(*game); }, Palette::BLUE_GRAY, panel, 18);

  // A type that is neither attack nor defense counts as a skill, so the three numbers add up to
  // the total.
  int64_t attacks = 0, defenses = 0, skills = 0;
  for (const Value& e : entries) {
    const std::string type = get_string(combat_card_value(g, e), "type");
    if (type == "攻击")
      ++attacks;
    else if (type == "防御")
      ++defenses;
    else
      ++skills;
  }
  const std::string count = format_text(localize_text(g, "共 %d 张 · 攻击 %d · 防御 %d · 技能 %d"),
                                        {static_cast<int64_t>(entries.size()), attacks, defenses, skills});
  // The right edge falls at 1184 - 36 = 1148, in line with the button above; the left edge at 688
  // clears the description, which ends at 656.
  Label* count_label = add_label(g, count, Rect2(kPanel.size.x - 36 - 460, 66, 460, 26), 15, Palette::MUTED,
                                 HAlign::right, panel);
  count_label->set_name("CollectionCount");
  add_rule(g, 104, 36, kPanel.size.x - 36, with_alpha(Palette::INK, 0.2f), panel);

  if (entries.empty()) {
    Label* empty =
        add_label(g, "牌堆为空", Rect2(0, 280, kPanel.size.x, 40), 20, Palette::MUTED, HAlign::center, panel);
    empty->set_name("CollectionEmpty");
  } else {
    const float grid_width = kColumns * CARD_SIZE.x + (kColumns - 1) * kGap;
    auto* scroll = panel->make_child<ScrollContainer>();
    scroll->set_name("CollectionScroll");
    // Starts 8 left of the centred grid and is 36 wider than it, which leaves 28 spare on the
    // right. The height of 506 ends the list at 624, 16 above the panel's bottom.
    scroll->set_rect(Rect2((kPanel.size.x - grid_width) / 2 - 8, 118, grid_width + 36, kPanel.size.y - 134));
    scroll->set_horizontal_scroll_mode(ScrollMode::disabled);
    auto* grid = scroll->make_child<GridContainer>();
    grid->set_name("CollectionGrid");
    grid->set_columns(kColumns);
    grid->add_theme_constant_override("h_separation", static_cast<int>(kGap));
    grid->add_theme_constant_override("v_separation", static_cast<int>(kGap));
    for (const Value& e : entries) grid->add_child(make_readonly_card(g, e));
  }
  g.screen_refs.deck_overlay = overlay;
  return true;
}

bool show_draw_pile(Game& g) {
  return show_combat_card_collection(g, "抽牌堆", "本场战斗中尚未抽取的牌", g.combat.draw_pile);
}

bool show_discard_pile(Game& g) {
  return show_combat_card_collection(g, "弃牌堆", "本场战斗中已弃置、之后会洗回抽牌堆的牌",
                                     g.combat.discard_pile);
}

bool show_exhaust_pile(Game& g) {
  return show_combat_card_collection(g, "已消耗牌堆", "本场战斗中已消耗、不会再次洗回的牌",
                                     g.combat.exhaust_pile);
}

bool show_combat_deck(Game& g) {
  return show_combat_card_collection(g, "当前牌组", "本局拥有的全部卡牌，不会改变战斗状态", g.run.deck,
                                     "deck");
}

void hide_combat_deck(Game& g) {
  if (Control* overlay = g.screen_refs.deck_overlay.get(); overlay && !overlay->is_queued_for_deletion())
    overlay->queue_free();
  // Cleared at once, since the node itself is freed later; a new overlay can then open without
  // waiting for that.
  g.screen_refs.deck_overlay = {};
}

}  // namespace qv
