/*
 * Lets the player pick one deck card to upgrade and then ends the node. The grid's buttons carry
 * deck indexes: hovering builds a preview from one, and clicking stores it as
 * upgrade_pending_index and opens an overlay. Confirming reads that stored index, checks it again,
 * marks the deck entry and calls finish_node. The preview and the overlay are tracked through
 * references in screen_refs, which the show, hide and cancel functions share and empty.
 */
#include "run/upgrade_page.h"

#include <algorithm>

#include "combat_screen/ink_card_button.h"
#include "content/card_entry.h"
#include "core/log.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"
#include "platform/controls/box_container.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/scroll_container.h"
#include "profile/achievement_glue.h"
#include "run/card_action_confirmation.h"
#include "run/finish_node.h"
#include "run/rest_page.h"
#include "shell/run_header.h"
#include "shell/screens.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

constexpr Vec2 PAGE_SIZE{1280, 720};

// The range test comes first, so the deck is not subscripted with -1, the value
// upgrade_pending_index holds when no card is pending.
bool upgradeable_index(const Game& g, int64_t index) {
  return index >= 0 && index < static_cast<int64_t>(g.run.deck.size()) &&
         !get_bool(g.run.deck[static_cast<size_t>(index)], "upgraded");
}

// Falls back to the design size while the root has no positive width and height, so the preview is
// not clamped against an empty page.
Vec2 root_page_size(const Game& g) {
  if (const Control* root = g.nodes.root.get(); root && root->get_size().x > 0 && root->get_size().y > 0)
    return root->get_size();
  return PAGE_SIZE;
}

}  // namespace

bool has_upgradeable_deck_card(const Game& g) {
  return std::any_of(g.run.deck.begin(), g.run.deck.end(),
                     [](const Value& entry) { return !get_bool(entry, "upgraded"); });
}

void render_upgrade(Game& g) {
  if (!has_upgradeable_deck_card(g)) {
    render_rest(g);
    return;
  }
  log_info("screen: {}", screen_id_name(ScreenId::upgrade));
  g.shell.current_screen = ScreenId::upgrade;
  clear_screen(g);
  Control* root = g.nodes.root.get();
  if (!root) return;
  add_header(g, "选择淬炼的牌", "每张牌只能强化一次");
  auto* scroll = root->make_child<ScrollContainer>();
  scroll->set_name("UpgradeScroll");
  scroll->set_rect(Rect2(64, 112, 1152, 530));
  scroll->set_horizontal_scroll_mode(ScrollMode::disabled);
  auto* grid = scroll->make_child<GridContainer>();
  grid->set_name("UpgradeGrid");
  grid->set_columns(5);
  grid->add_theme_constant_override("h_separation", 15);
  grid->add_theme_constant_override("v_separation", 15);
  Game* game = &g;
  for (size_t i = 0; i < g.run.deck.size(); ++i) {
    // Skipped cards still count, so the index is the place in the deck and not in the grid: with
    // only the first of three cards upgraded, the buttons carry 1 and 2.
    if (get_bool(g.run.deck[i], "upgraded")) continue;
    const auto index = static_cast<int64_t>(i);
    auto owned =
        make_card_button(g, g.run.deck[i], [game, index] { show_upgrade_confirmation(*game, index); });
    // Ownership moves into the grid here; the returned pointer is what the hover handlers need to
    // place the preview beside this card.
    InkCardButton* card = grid->add_child(std::move(owned));
    card->set_meta("upgrade_card_index", index);
    card->mouse_entered.connect(card, "upgrade_preview_show",
                                [game, card, index] { show_upgrade_preview(*game, *card, index); });
    card->mouse_exited.connect(card, "upgrade_preview_hide", [game] { hide_upgrade_preview(*game); });
  }
}

void show_upgrade_preview(Game& g, Control& source, int64_t index) {
  // Clearing first keeps at most one preview, and also removes the old one when a check below
  // refuses the new card.
  hide_upgrade_preview(g);
  g.hooks.hide_card_keyword_help(g);
  if (g.shell.current_screen != ScreenId::upgrade || !upgradeable_index(g, index)) return;
  Control* root = g.nodes.root.get();
  if (!root) return;
  Value entry = g.run.deck[static_cast<size_t>(index)];
  // The upgraded look comes from setting the flag on a local entry; marking the deck's own entry
  // is left to confirm_upgrade.
  entry["upgraded"] = true;
  auto owned = make_still_card(g, entry);
  owned->set_name("UpgradePreview");
  owned->set_z_index(UPGRADE_PREVIEW_DRAW_ORDER);
  Control* preview = root->add_child(std::move(owned));
  g.screen_refs.upgrade_preview_card = preview;
  g.screen_refs.upgrade_preview_source = &source;
  position_upgrade_preview(g, source);
}

Vec2 upgrade_preview_position(const Rect2& source, Vec2 preview_size, Vec2 page) {
  float x = source.position.x + source.size.x + 14;
  // Example with a 1280 wide page and 200 wide cards: a source at x 900 would put the preview at
  // 1114, ending at 1314, past the limit of 1268, so it goes left to 900 - 200 - 14 = 686.
  if (x + preview_size.x > page.x - 12) x = source.position.x - preview_size.x - 14;
  const float y = source.position.y;
  // std::clamp is undefined when its upper bound is below its lower one, so std::max keeps them in
  // order. A 640 high preview on a 720 high page would give an upper bound of 68; both bounds then
  // become 104.
  return {std::clamp(x, 12.0f, std::max(12.0f, page.x - preview_size.x - 12)),
          std::clamp(y, 104.0f, std::max(104.0f, page.y - preview_size.y - 12))};
}

void position_upgrade_preview(Game& g, Control& source) {
  Control* preview = g.screen_refs.upgrade_preview_card.get();
  Control* root = g.nodes.root.get();
  if (!preview || !root) return;
  const Vec2 origin = root->get_global_position();
  const Rect2 global = source.get_global_rect();
  // The preview is a child of the root while the source sits inside the scroll container, so the
  // source's global place is turned into root coordinates before the two are compared.
  const Rect2 in_root(global.position - origin, global.size);
  preview->set_position(upgrade_preview_position(in_root, preview->get_size(), root_page_size(g)));
}

void hide_upgrade_preview(Game& g) {
  if (Control* preview = g.screen_refs.upgrade_preview_card.get()) preview->queue_free();
  g.screen_refs.upgrade_preview_card = {};
  g.screen_refs.upgrade_preview_source = {};
}

void show_upgrade_confirmation(Game& g, int64_t index) {
  // The preview has the higher draw order (210 against 190) and would otherwise lie over the
  // confirmation.
  hide_upgrade_preview(g);
  if (g.shell.current_screen != ScreenId::upgrade || !upgradeable_index(g, index)) return;
  Control* root = g.nodes.root.get();
  if (!root) return;
  if (Control* open = g.screen_refs.upgrade_confirm_overlay.get()) open->queue_free();
  // The confirm button captures no index; this field is how the choice reaches confirm_upgrade.
  g.screens.upgrade_pending_index = index;
  auto* overlay = root->make_child<Control>("UpgradeConfirmation");
  overlay->set_rect(Rect2(Vec2(0, 0), PAGE_SIZE));
  // The overlay takes the mouse itself, so the cards under it cannot be hovered or clicked while
  // the question is open; the shade ignores the mouse and leaves that to it.
  overlay->set_mouse_filter(MouseFilter::stop);
  overlay->set_z_index(UPGRADE_CONFIRM_DRAW_ORDER);
  g.screen_refs.upgrade_confirm_overlay = overlay;
  auto* shade = overlay->make_child<ColorRect>(with_alpha(Palette::INK, 0.38f));
  shade->set_rect(Rect2(Vec2(0, 0), PAGE_SIZE));
  shade->set_mouse_filter(MouseFilter::ignore);

  add_panel(g, Rect2(220, 82, 840, 548), with_alpha(Palette::PAPER, 0.98f), with_alpha(Palette::INK, 0.62f),
            2, overlay);
  add_label(g, "确认升级卡牌", Rect2(330, 108, 620, 42), 28, Palette::INK, HAlign::center, overlay);
  add_label(g, "升级前", Rect2(350, 164, 180, 28), 16, Palette::MUTED, HAlign::center, overlay);
  add_label(g, "升级后", Rect2(750, 164, 180, 28), 16, Palette::BLUE_GRAY, HAlign::center, overlay);
  const Value& entry = g.run.deck[static_cast<size_t>(index)];
  Value upgraded = entry;
  upgraded["upgraded"] = true;
  overlay->add_child(make_still_card(g, entry))->set_position(Vec2(380, 208));
  overlay->add_child(make_still_card(g, upgraded))->set_position(Vec2(780, 208));
  add_label(g, "→", Rect2(560, 268, 160, 72), 52, Palette::GOLD, HAlign::center, overlay);
  Game* game = &g;
  add_button(
      g, "确认升级", Rect2(580, 535, 180, 52), [game] { confirm_upgrade(*game); }, Palette::BLUE_GRAY,
      overlay, 18)
      ->set_meta("upgrade_confirm", true);
  add_button(
      g, "取消", Rect2(365, 535, 150, 52), [game] { cancel_upgrade_confirmation(*game); }, Palette::MUTED,
      overlay, 18)
      ->set_meta("upgrade_cancel", true);
}

void cancel_upgrade_confirmation(Game& g) {
  Control* overlay = g.screen_refs.upgrade_confirm_overlay.get();
  // The reference can name the same node as the card-action overlay. That page's closer then does
  // the whole job, and the pending index here is left alone.
  if (overlay && overlay == g.screen_refs.card_action_confirm_overlay.get()) {
    cancel_card_action_confirmation(g);
    return;
  }
  if (overlay) overlay->queue_free();
  g.screen_refs.upgrade_confirm_overlay = {};
  g.screens.upgrade_pending_index = -1;
}

void confirm_upgrade(Game& g) {
  const int64_t index = g.screens.upgrade_pending_index;
  // Closing the overlay resets the pending index to -1, so a second confirmation for the same
  // choice ends up here and upgrades nothing.
  if (g.shell.current_screen != ScreenId::upgrade || !upgradeable_index(g, index)) {
    cancel_upgrade_confirmation(g);
    return;
  }
  // The mark comes before the records, so the achievement check sees the upgraded deck. The
  // overlay is closed before finish_node, which leaves no pending choice behind when the node
  // ends.
  g.run.deck[static_cast<size_t>(index)]["upgraded"] = true;
  play_game_sfx(g, "upgrade");
  g.services->record_card_upgrade();
  achievement_record_run_state(g);
  cancel_upgrade_confirmation(g);
  finish_node(g);
}

void install_upgrade_page(Game& g) {
  g.hooks.position_upgrade_preview = [](Game& game, Control& source) {
    position_upgrade_preview(game, source);
  };
  g.hooks.hide_upgrade_preview = [](Game& game) { hide_upgrade_preview(game); };
  g.hooks.cancel_upgrade_confirmation = [](Game& game) { cancel_upgrade_confirmation(game); };
}

}  // namespace qv
