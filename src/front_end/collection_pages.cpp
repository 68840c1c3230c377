/*
 * Draws the library: an index of four category rows, and grid pages for cards or relics, talents,
 * enemies and events. A page with tabs first settles which section to show and stores it in
 * g.screens; then begin_page runs the clear_screen hook, and the frame, tabs and scrolling grid
 * are added. The grid gives every catalogue row one slot, found or locked. Tabs call the render
 * functions directly, so a switch is a full redraw that reads the discovery counts again.
 * install_collection_pages puts the five pages behind the render_screen hook.
 */
#include "front_end/collection_pages.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "combat_screen/ink_card_button.h"
#include "content/game_data.h"
#include "core/log.h"
#include "core/text_format.h"
#include "front_end/collection_details.h"
#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/scroll_container.h"
#include "profile/collection_enemies.h"
#include "profile/discovery.h"
#include "render/ink_canvas.h"
#include "shell/controller_devices.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// Used for the event row of the index only; the event page itself draws its count and locked
// entries in Palette::GOLD.
constexpr Color kEventAccent = rgb_hex(0x806b9b);
// The grid of the card and talent pages, right of the sidebar and under two rows of tabs.
constexpr Rect2 kCardGridRect{336, 204, 910, 464};
// Six tabs and the five 8-pixel gaps between them fill the grid's width exactly: (910 - 40) / 6 =
// 145.
constexpr float kTabWidth = (910 - 5 * 8) / 6.0f;
constexpr float kTabHeight = 40;
// Starts below the category tabs, which end at 106 + 46 = 152. The event grid can start higher, at
// 140, because that page has only a count line ending at 132.
constexpr Rect2 kEnemyGridRect{64, 166, 1152, 500};
constexpr Rect2 kEventGridRect{64, 140, 1152, 512};
// Room the vertical bar and its margin take, so the content stays narrower than the area and
// only the vertical bar ever shows.
constexpr float kBarRoom = 24;

bool is_character(std::string_view id) {
  return Data::CHARACTERS().contains(id);
}

// A section without a row in CHARACTERS shows its own id, and a row without a name falls back to
// the id too, so a tab or sidebar always has some text to localize.
std::string section_name(const Game& g, std::string_view section) {
  if (section == "relics") return localize_text(g, "印记");
  const Value* row = Data::CHARACTERS().find(section);
  return localize_text(g, row ? get_string(*row, "name", section) : std::string(section));
}

// Must treat the same ids as section_total does: the two results are printed side by side as
// "found/total", so both have to count relics for "relics" and one character's cards otherwise.
int64_t section_found(const Game& g, std::string_view section) {
  if (section == "relics") return static_cast<int64_t>(g.profile.discovered_relics.size());
  return discovered_count_for_character(g, section);
}

int64_t section_total(std::string_view section) {
  if (section == "relics") return static_cast<int64_t>(Data::RELICS().size());
  return static_cast<int64_t>(Data::character_cards(section).size());
}

// Has to run before a page adds its first control, since it calls the hook that clears the screen.
// current_screen is set first, so the hook already sees the new screen id.
void begin_page(Game& g, ScreenId id) {
  g.shell.current_screen = id;
  log_info("screen: {}", screen_id_name(id));
  g.hooks.clear_screen(g);
}

// Title, subtitle, "返回总览" and the rule of the four pages.
void add_page_frame(Game& g, std::string_view title, std::string_view subtitle) {
  add_label(g, title, Rect2(42, 20, 420, 46), 31, Palette::INK);
  add_label(g, subtitle, Rect2(42, 62, 650, 24), 14, Palette::MUTED);
  // Button callbacks run long after this function has returned, so they hold a plain pointer to
  // Game. They do not own it: Game must outlive the buttons.
  Game* game = &g;
  add_button(
      g, "返回总览", Rect2(1096, 26, 150, 46), [game] { render_collection_index(*game); }, Palette::MUTED,
      nullptr, 16);
  add_rule(g, 94, 34, 1246);
}

// A tab; the shown one is filled with its accent and carries paper text.
Button* add_tab(Game& g, std::string_view text, const Rect2& rect, Color accent, bool shown,
                std::function<void()> action, int font_size = 14) {
  Button* tab = add_button(g, text, rect, std::move(action), accent, nullptr, font_size);
  if (!tab) return nullptr;
  if (shown) {
    // Only the "normal" style and two font colours are replaced. The other states, such as hover,
    // keep the look add_button gave them.
    tab->add_theme_style_override("normal", make_style(accent, accent, 2, 2));
    for (const char* font : {"font_color", "font_focus_color"})
      tab->add_theme_color_override(font, Palette::PAPER);
  }
  return tab;
}

// The scroll area and its content, sized for `rows` of `cell` with the gaps given.
Control* add_grid_area(Game& g, const Rect2& area, int columns, int64_t count, Vec2 cell, Vec2 gap) {
  Control* root = g.nodes.root.get();
  if (!root) return nullptr;
  auto* scroll = root->make_child<ScrollContainer>();
  scroll->set_name("CollectionGrid");
  scroll->set_rect(area);
  scroll->set_vertical_scroll_mode(ScrollMode::automatic);
  scroll->set_horizontal_scroll_mode(ScrollMode::disabled);
  scroll->set_bar_margin(8);
  scroll->set_meta("collection_grid", true);
  // Rounds up to whole rows: 13 entries in 6 columns give (13 + 5) / 6 = 3, and no entries give 0.
  const int64_t rows = (count + columns - 1) / columns;
  const float grid_w = cell.x * static_cast<float>(columns) + gap.x * static_cast<float>(columns - 1);
  const float content_w = area.size.x - kBarRoom;
  // Each row brings a gap below it, so one gap is taken off again after the last row; 10 pixels
  // stay free above and below. Three event rows need 10 + 168 * 3 - 20 + 10 = 504. An empty grid
  // gets height 0 instead of a negative gap.
  const float content_h = rows > 0 ? 10 + (cell.y + gap.y) * static_cast<float>(rows) - gap.y + 10 : 0;
  auto* content = scroll->make_child<Control>("CollectionGridContent");
  content->set_mouse_filter(MouseFilter::pass);
  content->set_custom_minimum_size(Vec2(content_w, content_h));
  content->set_size(Vec2(content_w, content_h));
  // Left offset that centres the columns, kept on the content for place_in_grid to read. Enemy
  // cells take 4 * 250 + 3 * 30 = 1090 of 1128, which leaves 19 on each side. A grid wider than
  // the content starts at 0, and the cast drops any fraction.
  content->set_meta("grid_left", static_cast<int64_t>(std::max(0.0f, (content_w - grid_w) / 2)));
  return content;
}

// Columns, cell and gap must be the values given to add_grid_area, or entries drift from the
// centred, measured area. Entries fill row by row from n = 0: on the enemy page n = 5 is column 1,
// row 1, so x = 19 + 280 = 299 and y = 10 + 190 = 200.
void place_in_grid(Control* content, Control* entry, int64_t n, int columns, Vec2 cell, Vec2 gap) {
  if (!content || !entry) return;
  const float left = static_cast<float>(content->get_meta_int("grid_left"));
  const int64_t col = n % columns, row = n / columns;
  entry->set_position(Vec2(left + (cell.x + gap.x) * static_cast<float>(col),
                           10 + (cell.y + gap.y) * static_cast<float>(row)));
}

// The left column of the card and talent pages.
void add_sidebar(Game& g, std::string_view section, bool halo, std::string_view caption, int64_t found,
                 int64_t total) {
  Control* root = g.nodes.root.get();
  const Color accent = character_accent(section);
  // The halo is created before the picture, so it comes first among the root's children; its
  // rectangle encloses the picture's in both cases below.
  if (halo) {
    auto* stage = root->make_child<InkCanvas>();
    stage->setup("character_stage", section);
    stage->set_rect(Rect2(34, 106, 286, 400));
    stage->set_mouse_filter(MouseFilter::ignore);
  }
  auto* picture = root->make_child<InkCanvas>();
  if (section == "relics") {
    picture->setup("seal");
    picture->set_rect(Rect2(97, 150, 160, 160));
  } else {
    picture->setup(section);
    picture->set_rect(Rect2(77, 116, 200, 260));
  }
  picture->set_mouse_filter(MouseFilter::ignore);
  add_label(g, section == "relics" ? localize_text(g, "印记") : section_name(g, section),
            Rect2(48, 394, 258, 40), 28, accent, HAlign::center);
  add_label(g, format_text(localize_text(g, "已发现 %d / %d"), {found, total}), Rect2(48, 440, 258, 26), 16,
            accent, HAlign::center);
  Label* note = add_label(g, caption, Rect2(48, 474, 258, 54), 13, Palette::MUTED, HAlign::center);
  configure_collection_caption(note, Vec2(258, 54), 3);
  // The caption helper is given a size but no position, so the position is set once more after it
  // to fix the label's final place.
  note->set_position(Vec2(48, 474));
}

// Tabs in rows of six above the card grid.
Rect2 tab_rect(size_t n) {
  const float x = kCardGridRect.position.x + static_cast<float>(n % 6) * (kTabWidth + 8);
  const float y = 106 + static_cast<float>(n / 6) * (kTabHeight + 6);
  return Rect2(x, y, kTabWidth, kTabHeight);
}

std::string tab_text(const Game& g, std::string_view name, int64_t found, int64_t total) {
  return format_text(localize_text(g, "%s  %d/%d"), {std::string(name), found, total});
}

}  // namespace

// The order here is the tab order of the card page: characters in catalogue order, then the
// relics.
std::vector<std::string> collection_sections() {
  std::vector<std::string> out = Data::CHARACTERS().ids();
  out.emplace_back("relics");
  return out;
}

// The labels are children of the button, so their rectangles are relative to it. The summary ends
// at x = 530 and the count starts at width - 230, so a place narrower than 760 would make them
// overlap.
Button* add_collection_category_button(Game& g, std::string_view title, std::string_view summary,
                                       int64_t found, int64_t total, const Rect2& place,
                                       std::function<void()> action, Color accent) {
  Button* b = add_button(g, title, place, std::move(action), accent, nullptr, 24);
  if (!b) return nullptr;
  b->set_text_alignment(HAlign::left);
  // A wider left margin than the kit's, so the title sits clear of the border.
  for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "focus"}) {
    // flat() gives read-only access to the style, so a copy is changed and set as an override for
    // that state. States whose style is not flat are left as they are.
    Style look = b->get_theme_style(state);
    if (const StyleFlat* flat = look.flat()) {
      StyleFlat s = *flat;
      s.content_margin[0] = 32;
      b->add_theme_style_override(state, s);
    }
  }
  const float w = place.size.x, h = place.size.y;
  add_label(g, summary, Rect2(190, 0, 340, h), 16, Palette::MUTED, HAlign::left, b);
  add_label(g, format_text("%d / %d", {found, total}), Rect2(w - 230, h / 2 - 26, 200, 30), 18, accent,
            HAlign::right, b);
  add_label(g, "已发现", Rect2(w - 230, h / 2 + 6, 200, 20), 12, Palette::MUTED, HAlign::right, b);
  return b;
}

void render_collection_index(Game& g) {
  begin_page(g, ScreenId::collection_index);
  Game* game = &g;
  add_label(g, "图书馆", Rect2(42, 20, 360, 48), 34, Palette::INK);
  add_label(g, "所见之人、墨孽与异事，皆留痕于此", Rect2(42, 64, 650, 24), 14, Palette::MUTED);
  add_button(
      g, "返回城镇", Rect2(1096, 26, 150, 46),
      [game] { game->hooks.render_screen(*game, ScreenId::game_hub); }, Palette::MUTED, nullptr, 16);
  add_rule(g, 96, 34, 1246);

  // The first index row adds relics and all characters' cards into one count, matching the page it
  // opens, which has tabs for both. The card and talent sums are taken per character.
  int64_t card_found = static_cast<int64_t>(g.profile.discovered_relics.size());
  int64_t card_total = static_cast<int64_t>(Data::RELICS().size());
  int64_t buff_found = 0, buff_total = 0;
  for (const std::string& id : Data::CHARACTERS().ids()) {
    card_found += discovered_count_for_character(g, id);
    card_total += static_cast<int64_t>(Data::character_cards(id).size());
    buff_found += discovered_talent_count_for_character(g, id);
    buff_total += static_cast<int64_t>(Data::character_talents(id).size());
  }
  // Copied so the enemy row's callback can own it and reopen the category shown last.
  const std::string category = g.screens.collection_enemy_category;
  struct Row {
    std::string_view title, summary;
    int64_t found, total;
    Color accent;
    std::function<void()> open;
  };
  // The card and talent rows name "witch" outright, so entering from the index replaces the
  // remembered character; only the enemy row returns to its last choice.
  const Row rows[] = {
      {"角色", "角色特色牌与印记", card_found, card_total, Palette::RED,
       [game] { render_card_collection(*game, "witch"); }},
      {"天赋", "各角色的开局天赋", buff_found, buff_total, Palette::GOLD,
       [game] { render_talent_collection(*game, "witch"); }},
      {"墨孽", "塔中滋生的敌影", static_cast<int64_t>(g.profile.discovered_enemies.size()),
       static_cast<int64_t>(all_collection_enemy_ids().size()), Palette::BLUE_GRAY,
       [game, category] { render_enemy_collection(*game, category); }},
      {"事件", "攀登途中发生的异事", static_cast<int64_t>(g.profile.discovered_events.size()),
       static_cast<int64_t>(Data::EVENT_TITLES().size()), kEventAccent,
       [game] { render_event_collection(*game); }},
  };
  // Rows start at 124, 245, 366 and 487. After the loop y is 608, which puts the closing line at
  // 614.
  float y = 124;
  for (const Row& row : rows) {
    Button* b = add_collection_category_button(g, row.title, row.summary, row.found, row.total,
                                               Rect2(250, y, 780, 105), row.open, row.accent);
    if (b) b->set_meta("collection_category", std::string(row.title));
    y += 105 + 16;
  }
  add_label(g, "只有亲历的记录会揭开封印", Rect2(340, y + 6, 600, 24), 14, Palette::MUTED, HAlign::center);
}

void render_card_collection(Game& g, std::string_view section) {
  const bool relics_or_character = section == "relics" || is_character(section);
  // An unknown section leaves the remembered one in place, and "witch" is used only if that is not
  // valid either.
  if (relics_or_character) g.screens.collection_character_id = std::string(section);
  std::string& shown = g.screens.collection_character_id;
  if (shown != "relics" && !is_character(shown)) shown = "witch";
  // From here on the owned copy is used, not the `section` view: after a tab press that view
  // points into the string held by the pressed tab's own callback.
  const std::string current = shown;
  begin_page(g, ScreenId::collection);
  const bool relics = current == "relics";
  add_page_frame(g, relics ? "印记图鉴" : "角色图鉴", "墨迹留痕，所见皆入册");

  Game* game = &g;
  const std::vector<std::string> sections = collection_sections();
  for (size_t i = 0; i < sections.size(); ++i) {
    const std::string& s = sections[i];
    Button* tab =
        add_tab(g, tab_text(g, section_name(g, s), section_found(g, s), section_total(s)), tab_rect(i),
                character_accent(s), s == current, [game, s] { render_card_collection(*game, s); });
    if (tab) tab->set_meta("collection_section_tab", s);
  }
  add_sidebar(g, current, true, relics ? "仅记录在对局中遇到的印记" : "仅记录在对局中遇到的角色特色牌",
              section_found(g, current), section_total(current));

  if (relics) {
    const Vec2 gap(54, 20);
    Control* grid =
        add_grid_area(g, kCardGridRect, 5, static_cast<int64_t>(Data::RELICS().size()), CARD_SIZE, gap);
    // n advances for locked entries too, so a relic keeps its slot when it is discovered.
    int64_t n = 0;
    for (const auto& [id, row] : Data::RELICS()) {
      Button* entry = is_relic_discovered(g, id) ? make_relic_collection_button(g, id, grid)
                                                 : make_locked_collection_card(g, "relics", "relic", grid);
      entry->set_meta(CONTROLLER_FOCUS_EXCLUDED, true);  // relics are read with the pointer
      place_in_grid(grid, entry, n++, 5, CARD_SIZE, gap);
    }
  } else {
    const Vec2 gap(26, 20);
    const std::vector<std::string> cards = Data::character_cards(current);
    Control* grid = add_grid_area(g, kCardGridRect, 6, static_cast<int64_t>(cards.size()), CARD_SIZE, gap);
    int64_t n = 0;
    for (const std::string& id : cards) {
      Button* entry = is_character_card_discovered(g, id)
                          ? make_collection_card_entry(g, id, grid)
                          : make_locked_collection_card(g, current, "card", grid);
      place_in_grid(grid, entry, n++, 6, CARD_SIZE, gap);
    }
  }
}

void render_talent_collection(Game& g, std::string_view character_id) {
  // Tries the argument, then the remembered section, then "witch". The memory is shared with the
  // card page and may hold "relics", which has no talents and so becomes "witch" here; the card
  // page then reopens on that character.
  std::string character =
      is_character(character_id) ? std::string(character_id) : g.screens.collection_character_id;
  if (!is_character(character)) character = "witch";
  g.screens.collection_character_id = character;
  begin_page(g, ScreenId::talent_collection);
  add_page_frame(g, "天赋图鉴", "各角色的开局天赋");

  Game* game = &g;
  const std::vector<std::string> characters = Data::CHARACTERS().ids();
  for (size_t i = 0; i < characters.size(); ++i) {
    const std::string& c = characters[i];
    Button* tab = add_tab(g,
                          tab_text(g, section_name(g, c), discovered_talent_count_for_character(g, c),
                                   static_cast<int64_t>(Data::character_talents(c).size())),
                          tab_rect(i), character_accent(c), c == character,
                          [game, c] { render_talent_collection(*game, c); });
    if (tab) tab->set_meta("talent_collection_character_tab", c);
  }
  const auto talents = Data::character_talents(character);
  add_sidebar(g, character, false, "仅记录已选择过的天赋",
              discovered_talent_count_for_character(g, character), static_cast<int64_t>(talents.size()));

  const Vec2 gap(26, 20);
  Control* grid = add_grid_area(g, kCardGridRect, 6, static_cast<int64_t>(talents.size()), CARD_SIZE, gap);
  int64_t n = 0;
  for (const Value& row : talents) {
    const std::string buff = get_string(row, "id");
    Button* entry = is_character_talent_discovered(g, character, buff)
                        ? make_character_talent_collection_button(g, character, buff, grid)
                        : make_locked_collection_card(g, character, "buff", grid);
    place_in_grid(grid, entry, n++, 6, CARD_SIZE, gap);
  }
}

void render_enemy_collection(Game& g, std::string_view category) {
  auto known = [](std::string_view c) { return c == "normal" || c == "elite" || c == "boss"; };
  if (known(category)) g.screens.collection_enemy_category = std::string(category);
  if (!known(g.screens.collection_enemy_category)) g.screens.collection_enemy_category = "normal";
  const std::string current = g.screens.collection_enemy_category;
  begin_page(g, ScreenId::enemy_collection);
  add_page_frame(g, "墨孽图鉴", "仅记录在登塔途中遭遇的墨孽");

  Game* game = &g;
  const char* categories[] = {"normal", "elite", "boss"};
  const float row_w = 3 * 250 + 2 * 16;
  // Centres the three tabs on a 1280-wide page: 3 * 250 + 2 * 16 = 782, so they start at 249, 515
  // and 781.
  float x = (1280 - row_w) / 2;
  for (const char* c : categories) {
    const std::vector<std::string> ids = enemy_collection_ids(c);
    // Counted against this category's own id list, because g.profile.discovered_enemies is one
    // collection for all categories.
    const int64_t found = std::count_if(ids.begin(), ids.end(),
                                        [&](const std::string& id) { return is_enemy_discovered(g, id); });
    const std::string cat(c);
    Button* tab = add_tab(
        g,
        tab_text(g, localize_text(g, enemy_collection_category_name(c)), found,
                 static_cast<int64_t>(ids.size())),
        Rect2(x, 106, 250, 46), enemy_collection_accent(c), cat == current,
        [game, cat] { render_enemy_collection(*game, cat); }, 15);
    if (tab) tab->set_meta("collection_enemy_tab", cat);
    x += 250 + 16;
  }

  const Vec2 cell(250, 168), gap(30, 22);
  const std::vector<std::string> ids = enemy_collection_ids(current);
  Control* grid = add_grid_area(g, kEnemyGridRect, 4, static_cast<int64_t>(ids.size()), cell, gap);
  int64_t n = 0;
  for (const std::string& id : ids) {
    Button* entry =
        is_enemy_discovered(g, id)
            ? make_enemy_collection_button(g, id, current, grid)
            : make_locked_collection_entry(g, "enemy", cell, enemy_collection_accent(current), current, grid);
    place_in_grid(grid, entry, n++, 4, cell, gap);
  }
}

void render_event_collection(Game& g) {
  begin_page(g, ScreenId::event_collection);
  add_page_frame(g, "事件图鉴", "仅记录亲历过的随机事件");
  const int64_t total = static_cast<int64_t>(Data::EVENT_TITLES().size());
  add_label(g,
            format_text(localize_text(g, "已发现 %d / %d"),
                        {static_cast<int64_t>(g.profile.discovered_events.size()), total}),
            Rect2(340, 104, 600, 28), 17, Palette::GOLD, HAlign::center);
  const Vec2 cell(350, 148), gap(20, 20);
  Control* grid = add_grid_area(g, kEventGridRect, 3, total, cell, gap);
  // An event is known by its index in EVENT_TITLES alone. The same i serves the discovery test,
  // the entry and the grid slot, so reordering the titles changes which event an index means.
  for (int64_t i = 0; i < total; ++i) {
    Button* entry = is_event_discovered(g, i)
                        ? make_event_collection_button(g, i, grid)
                        : make_locked_collection_entry(g, "event", cell, Palette::GOLD, "event", grid);
    place_in_grid(grid, entry, i, 3, cell, gap);
  }
}

// Call it after the handler for the other screens is installed: that handler is kept as `next`,
// whereas a later plain assignment to render_screen would drop these pages. The index's return
// button depends on this chain, since game_hub is passed on to `next`.
void install_collection_pages(Game& g) {
  std::function<void(Game&, ScreenId)> next = std::move(g.hooks.render_screen);
  g.hooks.render_screen = [next = std::move(next)](Game& game, ScreenId id) {
    switch (id) {
      case ScreenId::collection_index:
        render_collection_index(game);
        return;
      case ScreenId::collection:
        render_card_collection(game);
        return;
      case ScreenId::talent_collection:
        render_talent_collection(game);
        return;
      case ScreenId::enemy_collection:
        render_enemy_collection(game);
        return;
      case ScreenId::event_collection:
        render_event_collection(game);
        return;
      default:
        // With no earlier handler, a request for any other screen does nothing.
        if (next) next(game, id);
        return;
    }
  };
  // Unlike render_screen, this hook is replaced outright and an earlier handler is not called.
  g.hooks.hide_collection_card_detail = hide_collection_card_detail;
}

}  // namespace qv
