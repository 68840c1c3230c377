/*
 * Builds the strip in the run header that shows character, difficulty and held relics, and reports
 * the local player's state to the co-op lobby. Below a line of labels lies a scrolling row with
 * the trait icon first and then the relics in the order of run.relics. Each icon goes through one
 * placing step, which sets its position and adds up the row's width.
 */
#include "run/relic_strip.h"

#include <algorithm>
#include <memory>

#include "content/game_data.h"
#include "core/text_format.h"
#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/scroll_container.h"
#include "render/ink_canvas.h"
#include "shell/controller_devices.h"
#include "shell/localize_text.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

constexpr float RELIC_ICON_SIZE = 36.0f;
constexpr float RELIC_ICON_GAP = 4.0f;

}  // namespace

// Returns null for an id the relic table lacks, and the strip then leaves no gap for it.
std::unique_ptr<Button> make_run_relic_icon(Game& g, std::string_view relic_id) {
  const Value* relic = GameData::RELICS().find(relic_id);
  if (!relic) return nullptr;
  auto button = std::make_unique<Button>();
  button->set_name("RunRelicIcon");
  button->set_focus_mode(FocusMode::none);
  button->set_meta(CONTROLLER_FOCUS_EXCLUDED, true);
  button->set_custom_minimum_size(Vec2(RELIC_ICON_SIZE, RELIC_ICON_SIZE));
  button->set_size(Vec2(RELIC_ICON_SIZE, RELIC_ICON_SIZE));
  button->set_tooltip_text(localize_text(g, get_string(*relic, "name")) + "\n" +
                           localize_text(g, get_string(*relic, "desc")));
  button->add_theme_style_override("normal",
                                   make_style(with_alpha(Palette::PAPER, 0.68f), Palette::GOLD, 1, 18));
  const StyleFlat hover = make_style(with_alpha(Palette::PAPER, 0.96f), Palette::RED, 2, 18);
  button->add_theme_style_override("hover", hover);
  button->add_theme_style_override("pressed", hover);
  button->add_theme_style_override("hover_pressed", hover);
  button->add_theme_style_override("focus",
                                   make_style(with_alpha(Palette::PAPER, 0.82f), Palette::GOLD, 2, 18));
  button->set_meta("relic_id", std::string(relic_id));
  auto picture = std::make_unique<InkCanvas>();
  picture->setup("collection_relic", relic_id);
  picture->set_rect(Rect2(0, 0, RELIC_ICON_SIZE, RELIC_ICON_SIZE));
  // The pivot at half of 36 keeps the picture centred while it shrinks to 0.62, about 22 pixels
  // wide, with a margin of about 7 on each side.
  picture->set_pivot_offset(Vec2(18, 18));
  picture->set_scale(Vec2(0.62f, 0.62f));
  // The picture lies over the button, so it lets the mouse through for hover and tooltip to work.
  picture->set_mouse_filter(MouseFilter::ignore);
  button->add_child(std::move(picture));
  return button;
}

void add_run_relic_display(Game& g) {
  Control* root = g.nodes.root.get();
  if (!root) return;
  auto* strip = root->make_child<Control>("RunRelicDisplay");
  strip->set_rect(Rect2(380, 10, 395, 76));
  strip->set_clip_contents(true);
  strip->set_mouse_filter(MouseFilter::pass);
  g.screen_refs.run_relic_display = strip;

  const Value* character = GameData::CHARACTERS().find(g.run.selected_character);
  add_label(g, character ? get_string(*character, "name") : std::string(), Rect2(0, 0, 205, 24), 15,
            Palette::MUTED, HAlign::left, strip);
  std::string difficulty = format_text(localize_text(g, "难度%d"), {g.run.selected_difficulty});
  if (is_multiplayer(g) && g.hooks.is_in_lobby(g)) {
    difficulty += " · " + format_text(localize_text(g, "协同 %d/3"), {g.hooks.member_count(g)});
  }
  add_label(g, difficulty, Rect2(205, 0, 190, 24), 12, Palette::MUTED, HAlign::right, strip);

  auto* scroll = strip->make_child<ScrollContainer>();
  scroll->set_name("RunRelicScroll");
  scroll->set_rect(Rect2(0, 25, 395, 51));
  // Each icon takes 40 with its gap, so nine need 356 and fit in the 395 wide view, while ten need
  // 396 and scroll.
  scroll->set_horizontal_scroll_mode(ScrollMode::automatic);
  scroll->set_vertical_scroll_mode(ScrollMode::disabled);
  scroll->set_mouse_filter(MouseFilter::pass);
  // A plain row laid out here: a box container would stretch the round icons to the strip's height.
  auto* row = scroll->make_child<Control>("RunRelicRow");
  row->set_mouse_filter(MouseFilter::pass);
  // Captured by reference below, x carries on from the trait to the relics.
  float x = 0;
  const auto place = [&x](Control* c) {
    c->set_position(Vec2(x, 0));
    x += RELIC_ICON_SIZE + RELIC_ICON_GAP;
  };

  if (Control* trait = g.hooks.add_passive_icon(g, 0, 0, RELIC_ICON_SIZE)) {
    // The slot may have put it anywhere; the strip's row owns it.
    if (Node* parent = trait->get_parent(); parent && parent != row) {
      // remove_child hands over ownership, which goes straight to the row. A trait already in the
      // row skips both branches.
      row->add_child(parent->remove_child(trait));
    } else if (!parent) {
      // Without a parent no node owns the raw pointer yet, so it is wrapped here for the row to
      // hold.
      row->add_child(std::unique_ptr<Node>(trait));
    }
    trait->set_custom_minimum_size(Vec2(RELIC_ICON_SIZE, RELIC_ICON_SIZE));
    trait->set_size(Vec2(RELIC_ICON_SIZE, RELIC_ICON_SIZE));
    place(trait);
    g.screen_refs.passive_icon = trait;
  }
  for (const std::string& id : g.run.relics) {
    if (auto icon = make_run_relic_icon(g, id)) place(row->add_child(std::move(icon)));
  }
  // The gap after the last icon is taken off: three icons leave x at 120 and a width of 116. With
  // no icons the result of -4 is raised to 0.
  row->set_custom_minimum_size(Vec2(std::max(0.0f, x - RELIC_ICON_GAP), RELIC_ICON_SIZE));
}

void sync_multiplayer_progress(Game& g) {
  // Outside a co-op lobby there is nothing to report, so run pages can call this in single player
  // too.
  if (!is_multiplayer(g) || !g.hooks.is_in_lobby(g)) return;
  g.hooks.update_progress(g, g.run.selected_character, g.run.current_row, g.run.player_hp,
                          g.run.player_max_hp, screen_id_name(g.shell.current_screen), g.combat.player_block,
                          g.multiplayer.multiplayer_local_turn_ready,
                          g.multiplayer.multiplayer_player_defeated);
}

}  // namespace qv
