/*
 * Draws the overlay for a pending combat choice and connects its cards and buttons to the combat
 * rules. build_combat_choice_overlay drops the old overlay, reads the choice's kind and calls one
 * of three fillers, which start from the same add_frame. The new overlay is passed back through
 * g.screen_refs.combat_exhaust_choice_overlay, not through the fillers. A press spawns the
 * matching rules task without waiting for it, and closing the overlay is left to
 * free_combat_choice_overlay.
 */
#include "combat_screen/combat_choice_overlay.h"

#include <algorithm>
#include <string>
#include <vector>

#include "combat/familiars.h"
#include "combat/followup.h"
#include "content/card_keys.h"
#include "content/game_data.h"
#include "core/text_format.h"
#include "game/game.h"
#include "game/palette.h"
#include "platform/control.h"
#include "platform/controls/box_container.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/scroll_container.h"
#include "shell/card_description.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// The overlay is laid out in fixed page units; the literal positions below, such as the centre at
// x 640, assume this size.
constexpr Vec2 kPage{1280, 720};
constexpr Color kFamiliarAccent = rgb_hex(0x6b4d72);

// A card of the grids: the game's card widget, pressed to pick it.
Button* add_choice_card(Game& g, const Value& entry, const Rect2& rect, std::function<void()> on_press,
                        Control* parent) {
  auto card = make_card_button(g, entry, std::move(on_press));
  card->set_name("ChoiceCard");
  card->set_rect(rect);
  // Ownership goes to the parent; the returned pointer merely refers to the card.
  return parent->add_child(std::move(card));
}

// The frame every kind shares: the dim page, the paper panel, the title and the hint.
Control* add_frame(Game& g, std::string_view title, const std::string& hint) {
  Control* root = g.nodes.root.get();
  // Without a root nothing is made, and each filler stops on the null.
  if (!root) return nullptr;
  auto* overlay = root->make_child<Control>("CombatChoiceOverlay");
  overlay->set_rect(Rect2(Vec2(0, 0), kPage));
  overlay->set_mouse_filter(MouseFilter::stop);
  overlay->set_z_index(COMBAT_CHOICE_OVERLAY_DRAW_ORDER);
  auto* dim = overlay->make_child<ColorRect>(with_alpha(Palette::INK, 0.62f));
  dim->set_name("CombatChoiceDim");
  dim->set_rect(Rect2(Vec2(0, 0), kPage));
  dim->set_mouse_filter(MouseFilter::stop);
  add_panel(g, Rect2(265, 54, 750, 612), with_alpha(Palette::PAPER, 0.98f), Palette::RED, 2, overlay);
  add_label(g, title, Rect2(330, 78, 620, 44), 28, Palette::INK, HAlign::center, overlay);
  add_label(g, hint, Rect2(330, 119, 620, 28), 15, Palette::MUTED, HAlign::center, overlay);
  // Stored before the filler adds its content, as build_combat_choice_overlay returns whatever
  // this reference holds.
  g.screen_refs.combat_exhaust_choice_overlay = overlay;
  return overlay;
}

void add_hand_choice(Game& g, const Value& choice) {
  const std::string kind = get_string(choice, "kind");
  // The defaults serve a hand_exhaust choice from any source but "incinerate"; the branches below
  // replace them.
  std::string_view title = "催化 · 选择消耗";
  std::string_view hint = "选择 1 张手牌消耗";
  if (kind == "hand_exhaust" && get_string(choice, "source") == "incinerate") {
    title = "焚烧 · 选择消耗";
  } else if (kind == "hand_retain") {
    title = "看守药箱 · 选择保留";
    hint = "选择 1 张手牌保留到下回合";
  } else if (kind == "hand_discard") {
    title = "乱流 · 选择弃牌";
    hint = "选择 1 张手牌弃置";
  }
  Control* overlay = add_frame(g, title, std::string(hint));
  if (!overlay) return;
  const auto& hand = g.combat.hand;
  const int count = static_cast<int>(hand.size());
  for (int i = 0; i < count; ++i) {
    // Rows of five, each centred on its own. Seven cards give a first row 5 * 120 + 4 * 18 = 672
    // wide from x 304 and a second of two cards, 258 wide, from x 511.
    const int row = i / 5;
    const int in_row = std::min(5, count - row * 5);
    const float row_width = static_cast<float>(in_row) * 120 + static_cast<float>(in_row - 1) * 18;
    // The step of 138 is a 120-wide card plus the gap of 18. Both are written out here, so they
    // have to change together with CHOICE_CARD_SIZE.
    const Rect2 rect(640 - row_width / 2 + static_cast<float>(i % 5) * 138,
                     166 + static_cast<float>(row) * 205, CHOICE_CARD_SIZE.x, CHOICE_CARD_SIZE.y);
    // The press keeps a pointer to the game and the card's index at build time, so the overlay
    // must be rebuilt when the hand changes order.
    Game* game = &g;
    add_choice_card(
        g, hand[static_cast<size_t>(i)], rect, [game, i] { spawn(exhaust_hand_card_choice(*game, i)); },
        overlay);
  }
}

void add_familiar_choice(Game& g, const Value& choice) {
  const std::string hint =
      format_text(localize_text(g, "还需选择 %d 只使魔"), {get_int(choice, "remaining", 1)});
  Control* overlay = add_frame(g, "使魔契约 · 选择使魔", hint);
  if (!overlay) return;
  const std::vector<std::string> excluded = card_id_list(choice, "excluded");
  for (int i = 0; i < 4; ++i) {
    const std::string id(WITCH_FAMILIARS[i]);
    // Two columns and two rows: the fourth button, i = 3, lands at (642, 338) with its line at y
    // 402.
    const float x = 332 + static_cast<float>(i % 2) * 310;
    const float y = static_cast<float>(i / 2) * 150;
    Game* game = &g;
    Button* b = add_button(
        g, witch_familiar_name(id), Rect2(x, 188 + y, 275, 62),
        [game, id] { spawn(choose_witch_familiar(*game, id)); }, kFamiliarAccent, overlay, 21);
    if (!b) continue;
    b->set_name("familiar_" + id);
    b->set_tooltip_text(localize_text(g, familiar_choice_line(id)));
    // Familiars named in the choice's "excluded" list stay visible but cannot be pressed.
    b->set_disabled(std::find(excluded.begin(), excluded.end(), id) != excluded.end());
    add_label(g, familiar_choice_line(id), Rect2(x, 252 + y, 275, 38), 14, Palette::MUTED, HAlign::center,
              overlay);
  }
}

void add_discard_choice(Game& g) {
  Control* overlay = add_frame(g, "乌鸦叼走废稿", "选择弃牌堆中的牌消耗，或提前完成");
  if (!overlay) return;
  auto* scroll = overlay->make_child<ScrollContainer>();
  scroll->set_name("DiscardChoiceScroll");
  scroll->set_rect(Rect2(300, 158, 680, 420));
  scroll->set_horizontal_scroll_mode(ScrollMode::disabled);
  auto* grid = scroll->make_child<GridContainer>();
  // Five cards of 120 with four gaps of 12 take 648 of the 680 available, so no sideways scrolling
  // is needed.
  grid->set_columns(5);
  grid->add_theme_constant_override("h_separation", 12);
  grid->add_theme_constant_override("v_separation", 12);
  const auto& pile = g.combat.discard_pile;
  for (size_t i = 0; i < pile.size(); ++i) {
    Game* game = &g;
    const auto index = static_cast<int64_t>(i);
    // The rect's position is zero because the grid places its children; the minimum size set below
    // is what reserves each cell.
    Button* card = add_choice_card(
        g, pile[i], Rect2(Vec2(0, 0), CHOICE_CARD_SIZE),
        [game, index] { spawn(choose_discard_card_to_exhaust(*game, index)); }, grid);
    if (card) card->set_custom_minimum_size(CHOICE_CARD_SIZE);
  }
  Game* game = &g;
  // Lies on the overlay, outside the scroll area, so it stays in reach however long the pile is,
  // and is the sole way on when the pile is empty.
  add_button(
      g, "完成", Rect2(535, 590, 210, 46), [game] { spawn(finish_discard_exhaust_choice(*game)); },
      Palette::MUTED, overlay, 18);
}

}  // namespace

std::string_view familiar_choice_line(std::string_view familiar_id) {
  if (familiar_id == "black_cat") return "技能触发 · 抽 1 张牌";
  if (familiar_id == "raven") return "消耗触发 · 造成 5 点伤害";
  // The toad's rule gives stain, so its line says so.
  if (familiar_id == "toad") return "负面触发 · 给予 2 层药渍";
  if (familiar_id == "stoat") return "防御触发 · 获得 4 点格挡";
  // An unknown id gives an empty line, not an error. The views point at literals and stay valid.
  return "";
}

Control* build_combat_choice_overlay(Game& g) {
  // Clearing the reference first also means that an unknown or missing kind returns null instead
  // of the previous overlay.
  free_combat_choice_overlay(g);
  const Value& choice = g.combat.pending_combat_choice;
  const std::string kind = get_string(choice, "kind");
  if (kind == "hand_exhaust" || kind == "hand_retain" || kind == "hand_discard") {
    add_hand_choice(g, choice);
  } else if (kind == "familiar") {
    add_familiar_choice(g, choice);
  } else if (kind == "discard_exhaust") {
    add_discard_choice(g);
  }
  return g.screen_refs.combat_exhaust_choice_overlay.get();
}

void free_combat_choice_overlay(Game& g) {
  if (Control* overlay = g.screen_refs.combat_exhaust_choice_overlay.get();
      overlay && !overlay->is_queued_for_deletion())
    overlay->queue_free();
  // Freeing is deferred but the reference is dropped now, so a new overlay can be built in the
  // same frame.
  g.screen_refs.combat_exhaust_choice_overlay = {};
}

}  // namespace qv
