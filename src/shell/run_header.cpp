#include "shell/run_header.h"

#include <algorithm>
#include <string>

#include "content/game_data.h"
#include "core/text_format.h"
#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "shell/coop_chat.h"
#include "shell/coop_latency.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// A stat: the format string is localized first, then filled.
std::string stat_text(const Game& g, std::string_view fmt, const FormatArgs& args) {
  return format_text(localize_text(g, fmt), args);
}

}  // namespace

void add_header(Game& g, std::string_view title, std::string_view subtitle) {
  g.hooks.sync_multiplayer_progress(g);
  const ScreenId screen = g.shell.current_screen;
  const bool on_run_page = screen == ScreenId::map || screen == ScreenId::combat;
  const Value* character = GameData::CHARACTERS().find(g.run.selected_character);
  const bool compact = g.run.run_active && on_run_page && character != nullptr;
  const bool coop_lobby = is_multiplayer(g) && g.hooks.is_in_lobby(g);

  // Title.
  const float title_width = compact ? 340.0f : 470.0f;
  const std::string& lang = g.settings.language;
  int size = compact && (lang == "en" || lang == "ja") ? 27 : 31;
  const std::string shown = localize_text(g, title);
  if (compact) {
    while (size > 15 && text_width_one_line(shown, static_cast<float>(size)) > 340.0f) --size;
  }
  // Beside the relic strip a long subtitle (a buff and a route) takes two smaller lines under a
  // raised title, instead of wrapping up into it.
  const std::string shown_subtitle = localize_text(g, subtitle);
  const bool two_line_subtitle =
      compact && !subtitle.empty() && text_width_one_line(shown_subtitle, 14.0f) > title_width;
  const float title_y = two_line_subtitle ? 10.0f : 18.0f;
  Label* title_label = add_label(g, shown, Rect2(Vec2(38, title_y), Vec2(title_width, 45)), size);
  if (compact && title_label) {
    title_label->set_autowrap_mode(Autowrap::off);
    title_label->set_tooltip_text(shown);
    title_label->set_mouse_filter(MouseFilter::pass);  // so the tooltip can show
  }
  if (two_line_subtitle) {
    // The first line ends at the last " · " that still fits, so no part is cut in two.
    std::string lines = shown_subtitle;
    constexpr std::string_view SEPARATOR = "  ·  ";
    for (size_t at = shown_subtitle.rfind(SEPARATOR); at != std::string::npos && at > 0;
         at = shown_subtitle.rfind(SEPARATOR, at - 1)) {
      if (text_width_one_line(std::string_view(shown_subtitle).substr(0, at), 12.0f) <= title_width) {
        lines = shown_subtitle.substr(0, at) + "\n" + shown_subtitle.substr(at + SEPARATOR.size());
        break;
      }
    }
    Label* sub = add_label(g, "", Rect2(Vec2(38, 52), Vec2(title_width, 32)), 12, Palette::MUTED);
    if (sub) {
      sub->set_text(lines);
      sub->set_vertical_alignment(VAlign::top);
    }
  } else if (!subtitle.empty()) {
    add_label(g, subtitle, Rect2(Vec2(38, 57), Vec2(title_width, 25)), 14, Palette::MUTED);
  }

  if (compact) {
    g.hooks.add_run_relic_display(g);
  } else if (g.run.run_active && character) {
    add_label(g, get_string(*character, "name"), Rect2(Vec2(518, 21), Vec2(120, 36)), 15, Palette::MUTED,
              HAlign::right);
    g.screen_refs.passive_icon = g.hooks.add_passive_icon(g, 650, 19, 40);
    std::string line = stat_text(g, "难度%d", {g.run.selected_difficulty});
    if (coop_lobby) line += " · " + stat_text(g, "协同 %d/3", {g.hooks.member_count(g)});
    add_label(g, line, Rect2(Vec2(600, 60), Vec2(290, 20)), 12, Palette::MUTED, HAlign::right);
  }

  const std::string life = stat_text(g, "生命  %d / %d", {g.run.player_hp, g.run.player_max_hp});
  const std::string gold = stat_text(g, "墨币  %d", {g.run.gold});
  if (compact) {
    add_label(g, life, Rect2(Vec2(775, 20), Vec2(142, 38)), 17, Palette::RED, HAlign::center);
    add_label(g, gold, Rect2(Vec2(923, 20), Vec2(87, 38)), 17, Palette::GOLD, HAlign::right);
  } else {
    add_label(g, life, Rect2(Vec2(700, 20), Vec2(175, 38)), 18, Palette::RED, HAlign::center);
    add_label(g, gold, Rect2(Vec2(885, 20), Vec2(115, 38)), 18, Palette::GOLD, HAlign::right);
  }

  const int64_t rows = g.run.tower_map.is_array() ? static_cast<int64_t>(g.run.tower_map.size()) : 0;
  const int64_t floors = std::max<int64_t>(1, rows);
  // Entering a node counts its floor into current_row: between floors (the map and the deck page
  // opened from it) the header names the floor to come, on a node's own pages the floor being played,
  // as the combat title does.
  const bool between_floors = screen == ScreenId::map || screen == ScreenId::deck;
  const int64_t shown_floor =
      std::min(between_floors ? g.run.current_row + 1 : std::max<int64_t>(1, g.run.current_row), floors);
  const int64_t deck_size = static_cast<int64_t>(g.run.deck.size());
  const std::string floor_text = stat_text(g, "层数  %d / %d", {shown_floor, floors});
  if (on_run_page) {
    add_label(g, floor_text, Rect2(Vec2(1012, 20), Vec2(108, 38)), 17, Palette::INK, HAlign::right);
    const bool combat = screen == ScreenId::combat;
    Game* game = &g;
    Button* deck = add_icon_button(
        g, "deck", Rect2(Vec2(1130, 17), Vec2(48, 44)),
        [game, combat] { combat ? game->hooks.show_combat_deck(*game) : game->hooks.show_deck(*game); },
        Palette::BLUE_GRAY, "查看当前牌组", std::to_string(deck_size));
    Button* settings = add_icon_button(
        g, "settings", Rect2(Vec2(1190, 17), Vec2(48, 44)),
        [game] { game->hooks.handle_pause_shortcut(*game); }, Palette::INK, "暂停菜单");
    if (combat) {
      g.screen_refs.combat_deck_button = deck;
      g.screen_refs.combat_settings_button = settings;
    } else {
      g.screen_refs.map_deck_button = deck;
      g.screen_refs.map_settings_button = settings;
    }
  } else {
    add_label(g, stat_text(g, "牌组  %d", {deck_size}), Rect2(Vec2(1025, 20), Vec2(95, 38)), 18,
              Palette::BLUE_GRAY, HAlign::right);
    add_label(g, floor_text, Rect2(Vec2(1124, 20), Vec2(121, 38)), 18, Palette::INK, HAlign::right);
  }

  add_rule(g, 86);
  // Co-op runs only: the latency line and the party chat.
  add_multiplayer_live_latency_hud(g);
  add_multiplayer_chat_panel(g);
}

}  // namespace qv
