/*
 * Makes the collection's entry buttons and the detail overlays they open. A discovered entry's
 * button carries its id or index to a show function, which refuses undiscovered subjects, opens an
 * overlay, fills its panel and ends with the title and back button.
 * `g.screen_refs.collection_detail_overlay` refers to the open overlay; opening another closes it
 * first. Locked entries share the sizes but have no action and are disabled. Captions are
 * shortened by measured height so that they stay inside their fixed boxes.
 */
#include "front_end/collection_details.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "combat_screen/card_keywords.h"
#include "combat_screen/ink_card_button.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "core/log.h"
#include "core/text_format.h"
#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "profile/discovery.h"
#include "render/ink_canvas.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// Overlays cover this area and centre their panels on it, so it has to match the page's own size.
constexpr Vec2 kPage(1280, 720);
constexpr Vec2 kEnemyEntry(250, 168);
constexpr Vec2 kEventEntry(350, 148);
constexpr Color kRelicHover = rgb_hex(0xf1e5bd);
constexpr Color kRelicPressed = rgb_hex(0xe7d49a);

StyleFlat entry_style(Color fill, Color border, float width) {
  StyleFlat s = make_style(fill, border, width, 3);
  return s;
}

// The three looks of an entry; the text colours stay the entry's own.
void style_entry(Button* b, Color normal, Color hover, Color pressed, Color border) {
  b->add_theme_style_override("normal", entry_style(normal, border, 2));
  b->add_theme_style_override("hover", entry_style(hover, border, 3));
  b->add_theme_style_override("pressed", entry_style(pressed, border, 3));
  // Repeats the pressed look, so a press with the pointer still on the entry looks like any other
  // press.
  b->add_theme_style_override("hover_pressed", entry_style(pressed, border, 3));
}

// Only the border takes the accent; the fills stay paper tones, so the entry's text remains
// readable on any accent.
void style_accent_entry(Button* b, Color accent) {
  style_entry(b, with_alpha(Palette::PAPER, 0.98f), with_alpha(Palette::PAPER_DARK, 0.66f),
              with_alpha(Palette::PAPER_DARK, 0.86f), accent);
}

void style_gold_entry(Button* b) {
  style_entry(b, with_alpha(Palette::PAPER, 0.98f), kRelicHover, kRelicPressed, Palette::GOLD);
}

// A text-less kit button of `size` whose inner labels keep their colours under the pointer.
Button* add_entry_button(Game& g, Vec2 size, std::function<void()> action, Control* parent,
                         std::string_view tooltip) {
  Button* b = add_button(g, "", Rect2(Vec2(0, 0), size), std::move(action), Palette::INK, parent);
  // A failed button is handed on as null, and each maker tests for it before styling or filling
  // the entry.
  if (!b) return nullptr;
  b->set_tooltip_text(localize_text(g, tooltip));
  b->set_custom_minimum_size(size);
  return b;
}

// Pictures ignore the pointer, so a click on one still belongs to the entry button it lies on.
InkCanvas* add_picture(Control* parent, std::string_view kind, std::string_view variant, const Rect2& rect) {
  auto* pic = parent->make_child<InkCanvas>();
  pic->setup(kind, variant);
  pic->set_rect(rect);
  pic->set_mouse_filter(MouseFilter::ignore);
  return pic;
}

// Aligned to the top so that a description begins at the same height whether it has one line or
// ten.
Label* add_top_label(Game& g, std::string_view text, const Rect2& rect, int size, Color color,
                     Control* parent, HAlign align = HAlign::left) {
  Label* l = add_label(g, text, rect, size, color, align, parent);
  l->set_vertical_alignment(VAlign::top);
  return l;
}

// The disabled look of a placeholder.
void style_locked(Button* b, Color accent) {
  const StyleFlat look = entry_style(with_alpha(Palette::PAPER_DARK, 0.58f), with_alpha(accent, 0.32f), 2);
  // The disabled state is the one in use after the next call; the others get the same look so that
  // no state can show an ordinary entry.
  for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "disabled"})
    b->add_theme_style_override(state, look);
  b->set_disabled(true);
  // Takes the placeholder out of focus movement, so a joypad or keyboard doesn't stop on an entry
  // that can't be opened.
  b->set_focus_mode(FocusMode::none);
}

// Falls back to the id itself when the character or its name is missing, so a label isn't left
// blank.
std::string character_name(const Game& g, std::string_view character_id) {
  const Value* row = Data::CHARACTERS().find(character_id);
  return localize_text(g, row ? get_string(*row, "name", character_id) : std::string(character_id));
}

// The boss flag is tested first, so a row flagged both boss and elite counts as a boss.
std::string enemy_category_of(const Value& enemy) {
  if (get_bool(enemy, "boss")) return "boss";
  if (get_bool(enemy, "elite")) return "elite";
  return "normal";
}

// Joins art and id with a bar: an enemy "moth" without art becomes "wraith|moth". The id stays in
// the variant even when several enemies share one art.
std::string enemy_picture_variant(const Value& enemy, std::string_view enemy_id) {
  std::string art = get_string(enemy, "art");
  if (art.empty()) art = "wraith";
  return art + "|" + std::string(enemy_id);
}

std::string event_title(const Game& g, int64_t index) {
  const auto& titles = Data::EVENT_TITLES();
  // An index outside the table gives an empty title instead of reading past its end.
  if (index < 0 || index >= static_cast<int64_t>(titles.size())) return {};
  return localize_text(g, titles[static_cast<size_t>(index)]);
}

// The layer, its dim and the centred panel; returns the panel. The layer is kept as the open overlay.
Control* open_overlay(Game& g, Color accent, Vec2 panel_size) {
  // Closing first keeps a single overlay. Otherwise the reference below would be overwritten and
  // the older layer would have nothing left to close it.
  hide_collection_card_detail(g);
  Control* root = g.nodes.root.get();
  if (!root) return nullptr;
  auto* layer = root->make_child<Control>("collection_detail_overlay");
  layer->set_rect(Rect2(Vec2(0, 0), kPage));
  layer->set_z_index(200);
  // The layer takes the pointer over the whole page, so the entries underneath can't be pressed
  // while a detail is open.
  layer->set_mouse_filter(MouseFilter::stop);
  auto* dim = layer->make_child<ColorRect>(with_alpha(Palette::INK, 0.52f));
  dim->set_rect(Rect2(Vec2(0, 0), kPage));
  // A click beside the panel lands on the dim and goes no further.
  dim->set_mouse_filter(MouseFilter::stop);
  // Stored before the panel is made, so even a layer whose panel failed can be found and closed.
  g.screen_refs.collection_detail_overlay = layer;
  // A panel of 790 by 588 lands at (245, 66), leaving equal margins on opposite sides.
  const Vec2 at((kPage.x - panel_size.x) / 2, (kPage.y - panel_size.y) / 2);
  Panel* panel = add_panel(g, Rect2(at, panel_size), with_alpha(Palette::PAPER, 0.985f), accent, 2, layer);
  return panel;
}

// The title row and the "返回图鉴" button under the content.
void finish_overlay(Game& g, Control* panel, std::string_view title, int title_size, Color accent) {
  // Title and button are placed from the panel's own size. On a panel 588 high the button starts
  // at 518 and ends 22 above the lower edge, so content should stop before that row.
  const Vec2 size = panel->get_size();
  add_label(g, title, Rect2(0, 20, size.x, 40), title_size, Palette::INK, HAlign::center, panel);
  Game* game = &g;
  Button* back = add_button(
      g, "返回图鉴", Rect2(size.x / 2 - 105, size.y - 48 - 22, 210, 48),
      [game] { hide_collection_card_detail(*game); }, accent, panel, 17);
  // The panel itself lets the pointer through to the layer; its button must still be reachable.
  panel->set_mouse_filter(MouseFilter::pass);
  // Focus moves to the back button only with a controller, which can then leave the overlay at
  // once; pointer users see no focus mark.
  if (back && g.shell.controller_connected) back->grab_focus();
}

int64_t whole(const Value& step, std::string_view key, int64_t def) {
  return get_int_lenient(step, key, def);
}

}  // namespace

// Any category other than "elite" or "boss" gets the ordinary colour. The name function below
// falls back the same way, so colour and wording agree.
Color enemy_collection_accent(std::string_view category) {
  if (category == "elite") return Palette::GOLD;
  if (category == "boss") return Palette::RED;
  return Palette::BLUE_GRAY;
}

std::string_view enemy_collection_category_name(std::string_view category) {
  if (category == "elite") return "精英墨孽";
  if (category == "boss") return "首领墨孽";
  return "普通墨孽";
}

// Returns the text unchanged if it fits, otherwise its longest start that fits together with an
// ellipsis. The search assumes that a longer start is never lower in height than a shorter one. A
// line count below 1 is treated as 1.
std::string fit_text_lines(std::string_view text, float font_size, float width, int max_lines) {
  const float line = text_content_height("墨", font_size, width, Autowrap::word);
  const float room = line * static_cast<float>(std::max(1, max_lines)) + line * 0.5f;
  if (text.empty() || text_content_height(text, font_size, width, Autowrap::word) <= room)
    return std::string(text);
  // Cut at character boundaries: the longest start that still fits with its ellipsis.
  std::vector<size_t> cuts;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so only offsets where a new character
  // starts are kept. For "墨a墨", three bytes, one and three, the cuts are 3 and 4; cutting
  // elsewhere would leave a broken character.
  for (size_t i = 1; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
  // `lo` is how many cuts are known to fit and `hi` the most that still might; 0 means that none
  // does, which is why cuts are read at index minus one.
  size_t lo = 0, hi = cuts.size();
  while (lo < hi) {
    // Rounded up so that `lo = mid` always moves on. Rounded down, lo 0 and hi 1 would give mid 0
    // and read before the first cut.
    const size_t mid = (lo + hi + 1) / 2;
    const std::string candidate = std::string(text.substr(0, cuts[mid - 1])) + "…";
    if (text_content_height(candidate, font_size, width, Autowrap::word) <= room) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  // When not even the first character fits beside the ellipsis, the ellipsis stands alone.
  return lo == 0 ? std::string("…") : std::string(text.substr(0, cuts[lo - 1])) + "…";
}

// Cuts the text the label holds now, so its final wording and font must be set beforehand; a text
// set later would not be shortened.
void configure_collection_caption(Label* label, Vec2 bounds, int max_lines) {
  if (!label) return;
  label->set_clip_text(true);
  label->set_autowrap_mode(Autowrap::word);
  // A theme size of zero or less is replaced by 13 for measuring, since the fit needs a real line
  // height.
  const int size = label->get_theme_font_size("font_size");
  label->set_text(
      fit_text_lines(label->get_text(), static_cast<float>(size > 0 ? size : 13), bounds.x, max_lines));
  // The bounds are also the minimum size, so the caption's box doesn't depend on how short the cut
  // text turned out.
  label->set_custom_minimum_size(bounds);
  label->set_size(bounds);
}

// The section picks both the accent and the lock picture. The empty action and locked style make
// it a mere placeholder, and only the "card" kind gets the card-slot mark; other kinds of this
// size are told apart by "collection_entry_kind".
Button* make_locked_collection_card(Game& g, std::string_view section, std::string_view entry_kind,
                                    Control* parent) {
  Button* b = add_entry_button(g, CARD_SIZE, {}, parent, "尚未遇到");
  if (!b) return nullptr;
  style_locked(b, character_accent(section));
  b->set_meta("collection_entry_kind", std::string(entry_kind));
  if (entry_kind == "card") b->set_meta(COLLECTION_CARD_SLOT, true);
  add_picture(b, "collection_lock", section, Rect2(Vec2(0, 0), CARD_SIZE));
  Label* l = add_label(g, "尚未遇到", Rect2(4, CARD_SIZE.y - 34, CARD_SIZE.x - 8, 28), 12,
                       with_alpha(Palette::MUTED, 0.72f), HAlign::center, b);
  configure_collection_caption(l, Vec2(CARD_SIZE.x - 8, 28), 2);
  return b;
}

// Like the locked card but with the caller's size, accent and picture. The lock fills the whole
// entry and the caption keeps to its bottom 32, so both follow `size`.
Button* make_locked_collection_entry(Game& g, std::string_view entry_kind, Vec2 size, Color accent,
                                     std::string_view picture_variant, Control* parent) {
  Button* b = add_entry_button(g, size, {}, parent, "尚未遇到");
  if (!b) return nullptr;
  style_locked(b, accent);
  b->set_meta("collection_entry_kind", std::string(entry_kind));
  if (entry_kind == "enemy") b->set_meta(COLLECTION_ENEMY_SLOT, true);
  add_picture(b, "collection_lock", picture_variant, Rect2(Vec2(0, 0), size));
  add_label(g, "尚未遇到", Rect2(8, size.y - 32, size.x - 16, 24), 13, with_alpha(Palette::MUTED, 0.72f),
            HAlign::center, b);
  return b;
}

Button* make_collection_card_entry(Game& g, std::string_view card_id, Control* parent) {
  // Tested first because the parent is dereferenced at the end to take the finished card.
  if (!parent) return nullptr;
  Game* game = &g;
  const std::string id(card_id);
  std::unique_ptr<InkCardButton> card = make_card_button(
      g, make_card_entry(card_id, false), [game, id] { show_collection_card_detail(*game, id); });
  if (!card) return nullptr;
  // The widget's text lines stay for the joypad's focus memory; the widget shows its own layer.
  card->set_meta(COLLECTION_ACCESSIBLE_TEXT, card->get_text());
  // Emptied only after the text was stored as meta; the other way round an empty string would be
  // stored.
  card->set_text("");
  card->set_custom_minimum_size(CARD_SIZE);
  card->set_size(CARD_SIZE);
  card->set_tooltip_text(localize_text(g, "查看卡牌详情"));
  card->set_meta(COLLECTION_CARD_SLOT, true);
  // Ownership passes to the parent here. Until then the unique_ptr frees the card on any early
  // exit, and afterwards callers hold a plain pointer.
  return parent->add_child(std::move(card));
}

Button* make_relic_collection_button(Game& g, std::string_view relic_id, Control* parent) {
  Game* game = &g;
  // The press comes long after this call, so the closure needs its own string and not the caller's
  // view.
  const std::string id(relic_id);
  Button* b = add_entry_button(
      g, CARD_SIZE, [game, id] { show_collection_relic_detail(*game, id); }, parent, "查看印记详情");
  if (!b) return nullptr;
  style_gold_entry(b);
  // Relic entries are for the pointer only.
  b->set_focus_mode(FocusMode::none);
  b->set_meta("relic_id", id);
  // A relic missing from the table still gets an entry, with its id shown as the name.
  const Value* row = Data::RELICS().find(relic_id);
  add_picture(b, "collection_relic", relic_id, Rect2(28, 22, 64, 64));
  auto* rule = b->make_child<ColorRect>(with_alpha(Palette::GOLD, 0.32f));
  rule->set_rect(Rect2(16, 100, CARD_SIZE.x - 32, 1));
  rule->set_mouse_filter(MouseFilter::ignore);
  Label* name = add_label(g, row ? get_string(*row, "name", id) : id, Rect2(6, 108, CARD_SIZE.x - 12, 52), 14,
                          Palette::INK, HAlign::center, b);
  configure_collection_caption(name, Vec2(CARD_SIZE.x - 12, 52), 2);
  // Sets the corner again after the caption step has resized the label; the numbers must match the
  // rect above.
  name->set_position(Vec2(6, 108));
  return b;
}

Button* make_character_buff_collection_button(Game& g, std::string_view character_id,
                                              std::string_view buff_id, Control* parent) {
  Game* game = &g;
  const std::string character(character_id), buff(buff_id);
  Button* b = add_entry_button(
      g, CARD_SIZE, [game, character, buff] { show_collection_buff_detail(*game, character, buff); }, parent,
      "查看天赋详情");
  if (!b) return nullptr;
  const Color accent = character_accent(character_id);
  style_accent_entry(b, accent);
  // The same id is stored under both keys, so a change to one has to be made to the other.
  b->set_meta("talent_id", buff);
  b->set_meta("buff_id", buff);
  const Value row = Data::character_buff(character_id, buff_id);
  add_picture(b, "talent_icon", buff_id, Rect2(33, 12, 54, 54));
  std::string name = get_string(row, "name");
  if (name.empty()) name = "天赋";
  std::string rarity = get_string(row, "rarity");
  if (rarity.empty()) rarity = "普通";
  Label* n = add_label(g, name, Rect2(4, 70, CARD_SIZE.x - 8, 22), 14, accent, HAlign::center, b);
  configure_collection_caption(n, Vec2(CARD_SIZE.x - 8, 22), 1);
  n->set_position(Vec2(4, 70));
  add_label(g, "· " + localize_text(g, rarity), Rect2(4, 92, CARD_SIZE.x - 8, 18), 12, Palette::MUTED,
            HAlign::center, b);
  Label* desc = add_top_label(g, localize_text(g, get_string(row, "desc")),
                              Rect2(8, 116, CARD_SIZE.x - 16, 34), 10, Palette::INK, b, HAlign::center);
  // The description is only a two-line preview; the full text is left to the detail overlay.
  configure_collection_caption(desc, Vec2(CARD_SIZE.x - 16, 34), 2);
  desc->set_position(Vec2(8, 116));
  return b;
}

Button* make_character_talent_collection_button(Game& g, std::string_view character_id,
                                                std::string_view buff_id, Control* parent) {
  return make_character_buff_collection_button(g, character_id, buff_id, parent);
}

// Colour and category name follow the caller's argument, while the detail overlay works the
// category out from the row's flags. The caller must pass the matching one or the two views will
// differ.
Button* make_enemy_collection_button(Game& g, std::string_view enemy_id, std::string_view category,
                                     Control* parent) {
  Game* game = &g;
  const std::string id(enemy_id);
  Button* b = add_entry_button(
      g, kEnemyEntry, [game, id] { show_collection_enemy_detail(*game, id); }, parent, "查看墨孽详情");
  if (!b) return nullptr;
  const Color accent = enemy_collection_accent(category);
  style_accent_entry(b, accent);
  b->set_meta(COLLECTION_ENEMY_SLOT, true);
  b->set_meta("enemy_id", id);
  const Value* row = Data::ENEMIES().find(enemy_id);
  // An unknown enemy becomes an empty object, so the reads below give their defaults and the id
  // serves as the name.
  const Value enemy = row ? *row : Value::object();
  add_picture(b, "enemy", enemy_picture_variant(enemy, enemy_id), Rect2(8, 8, 112, kEnemyEntry.y - 16));
  // The text column begins just right of the picture, which ends at 120, and keeps 8 free at the
  // edge: 250 - 124 - 8 = 118.
  const float x = 124, w = kEnemyEntry.x - x - 8;
  Label* name =
      add_label(g, get_string(enemy, "name", id), Rect2(x, 38, w, 30), 18, accent, HAlign::center, b);
  configure_collection_caption(name, Vec2(w, 30), 1);
  name->set_position(Vec2(x, 38));
  add_label(g, enemy_collection_category_name(category), Rect2(x, 74, w, 20), 13, Palette::MUTED,
            HAlign::center, b);
  add_label(g,
            format_text(localize_text(g, "%s  %d"), {localize_text(g, "生命上限"), get_int(enemy, "max_hp")}),
            Rect2(x, 100, w, 20), 13, Palette::INK, HAlign::center, b);
  return b;
}

Button* make_event_collection_button(Game& g, int64_t event_index, Control* parent) {
  Game* game = &g;
  Button* b = add_entry_button(
      g, kEventEntry, [game, event_index] { show_collection_event_detail(*game, event_index); }, parent,
      "查看事件详情");
  if (!b) return nullptr;
  style_gold_entry(b);
  b->set_meta("event_index", event_index);
  add_picture(b, "map_node", "event", Rect2(14, (kEventEntry.y - 74) / 2, 74, 74));
  const float x = 102, w = kEventEntry.x - x - 14;
  // The index counts from 0 but the shown number from 1 with two digits, so index 0 reads 01 and
  // index 11 reads 12.
  add_label(g, format_text(localize_text(g, "第 %02d 则"), {event_index + 1}), Rect2(x, 16, w, 18), 12,
            Palette::MUTED, HAlign::left, b);
  Label* title =
      add_label(g, event_title(g, event_index), Rect2(x, 36, w, 30), 19, Palette::GOLD, HAlign::left, b);
  configure_collection_caption(title, Vec2(w, 30), 1);
  title->set_position(Vec2(x, 36));
  Label* text = add_top_label(g, localize_text(g, collection_event_text(event_index)), Rect2(x, 74, w, 40),
                              12, Palette::INK, b);
  configure_collection_caption(text, Vec2(w, 40), 2);
  text->set_position(Vec2(x, 74));
  return b;
}

void show_collection_card_detail(Game& g, std::string_view card_id) {
  // This and the owner test come before open_overlay, so a refused card leaves any overlay already
  // open as it was.
  if (!is_character_card_discovered(g, card_id)) return;
  // The owner supplies both accent and character name, so a card belonging to nobody has no detail
  // page.
  const std::string owner = Data::card_owner(card_id);
  if (owner.empty()) return;
  const Color accent = character_accent(owner);
  Control* panel = open_overlay(g, accent, Vec2(790, 588));
  if (!panel) return;
  const float w = panel->get_size().x;
  const Value card = Data::card_value(make_card_entry(card_id, false));
  add_label(g, get_string(card, "name", card_id), Rect2(0, 64, w, 30), 21, accent, HAlign::center, panel);
  add_label(g,
            format_text(localize_text(g, "%s · %s · %s"),
                        {character_name(g, owner), localize_text(g, get_string(card, "type")),
                         localize_text(g, get_string(card, "rarity"))}),
            Rect2(0, 96, w, 22), 14, Palette::MUTED, HAlign::center, panel);
  add_rule(g, 130, 48, w - 48, with_alpha(accent, 0.32f), panel);
  // Both sides of the card, at one and a half times the hand's size so their text reads.
  constexpr float kScale = 1.5f;
  const Vec2 shown = CARD_SIZE * kScale;
  const float gap = 90;
  // Centres two cards and the gap between them. If a scaled card is 180 wide, (790 - 360 - 90) / 2
  // = 170 puts the first at 170 and the second at 440.
  const float left = (w - 2 * shown.x - gap) / 2;
  const float top = 186;
  for (int side = 0; side < 2; ++side) {
    const float x = left + static_cast<float>(side) * (shown.x + gap);
    add_label(g, side == 0 ? "基础卡牌" : "升级卡牌", Rect2(x - 20, 146, shown.x + 40, 28), 16,
              side == 0 ? Palette::INK : Palette::GOLD, HAlign::center, panel);
    // The second pass asks for the same card in its upgraded form, matching the gold heading above
    // it.
    std::unique_ptr<InkCardButton> widget = make_card_button(g, make_card_entry(card_id, side == 1));
    // A side whose widget can't be made keeps its heading, and the other side is still shown.
    if (!widget) continue;
    widget->set_position(Vec2(x, top));
    // Scaled instead of resized, so text and picture grow together and keep the layout of the card
    // in hand.
    widget->set_scale(Vec2(kScale, kScale));
    widget->set_mouse_filter(MouseFilter::stop);
    panel->add_child(std::move(widget));
  }
  finish_overlay(g, panel, "卡牌详情", 27, accent);
}

void show_collection_relic_detail(Game& g, std::string_view relic_id) {
  if (!is_relic_discovered(g, relic_id)) return;
  const Value* row = Data::RELICS().find(relic_id);
  // With no row the page still opens, showing the id as the name and no effect text.
  const Value relic = row ? *row : Value::object();
  Control* panel = open_overlay(g, Palette::GOLD, Vec2(720, 500));
  if (!panel) return;
  const float w = panel->get_size().x;
  add_rule(g, 74, 48, w - 48, with_alpha(Palette::GOLD, 0.34f), panel);
  add_picture(panel, "collection_relic", relic_id, Rect2(48, 104, 170, 170));
  const float x = 256, tw = w - x - 48;
  add_label(g, get_string(relic, "name", relic_id), Rect2(x, 100, tw, 40), 26, Palette::RED, HAlign::left,
            panel);
  add_label(g, "印记效果", Rect2(x, 150, tw, 22), 14, Palette::GOLD, HAlign::left, panel);
  add_top_label(g, localize_text(g, get_string(relic, "desc")), Rect2(x, 178, tw, 210), 18, Palette::INK,
                panel);
  finish_overlay(g, panel, "印记详情", 28, Palette::GOLD);
}

void show_collection_buff_detail(Game& g, std::string_view character_id, std::string_view buff_id) {
  // The discovery test takes the character as well as the buff, so both must be the pair the entry
  // was made for.
  if (!is_character_buff_discovered(g, character_id, buff_id)) return;
  const Value row = Data::character_buff(character_id, buff_id);
  const Color accent = character_accent(character_id);
  Control* panel = open_overlay(g, accent, Vec2(760, 470));
  if (!panel) return;
  const float w = panel->get_size().x;
  add_picture(panel, "talent_icon", buff_id, Rect2(56, 100, 132, 132));
  std::string name = get_string(row, "name");
  if (name.empty()) name = "天赋";
  std::string rarity = get_string(row, "rarity");
  if (rarity.empty()) rarity = "普通";
  // The text column fills the space between the icon and a right margin of 48: 760 - 232 - 48 =
  // 480.
  const float x = 232, tw = w - x - 48;
  add_label(g, name, Rect2(x, 88, tw, 40), 26, accent, HAlign::left, panel);
  add_label(
      g,
      format_text(localize_text(g, "%s · %s"), {character_name(g, character_id), localize_text(g, rarity)}),
      Rect2(x, 130, tw, 24), 15, Palette::MUTED, HAlign::left, panel);
  add_label(g, "天赋效果", Rect2(x, 166, tw, 22), 14, accent, HAlign::left, panel);
  add_top_label(g, localize_text(g, get_string(row, "desc")), Rect2(x, 194, tw, 180), 19, Palette::INK,
                panel);
  finish_overlay(g, panel, "天赋详情", 27, accent);
}

void show_collection_enemy_detail(Game& g, std::string_view enemy_id) {
  if (!is_enemy_discovered(g, enemy_id)) return;
  const Value* row = Data::ENEMIES().find(enemy_id);
  const Value enemy = row ? *row : Value::object();
  // Worked out from the row itself, so this page needs only the id and can be opened without
  // knowing which category listed it.
  const std::string category = enemy_category_of(enemy);
  const Color accent = enemy_collection_accent(category);
  Control* panel = open_overlay(g, accent, Vec2(820, 568));
  if (!panel) return;
  const float w = panel->get_size().x;
  add_rule(g, 74, 40, w - 40, with_alpha(accent, 0.34f), panel);
  add_picture(panel, "enemy", enemy_picture_variant(enemy, enemy_id), Rect2(40, 96, 240, 290));
  const float x = 312, tw = w - x - 40;
  add_label(g, get_string(enemy, "name", enemy_id), Rect2(x, 92, tw, 40), 27, accent, HAlign::left, panel);
  add_label(g,
            format_text(localize_text(g, "%s · %s  %d"),
                        {localize_text(g, enemy_collection_category_name(category)),
                         localize_text(g, "生命上限"), get_int(enemy, "max_hp")}),
            Rect2(x, 134, tw, 24), 15, Palette::MUTED, HAlign::left, panel);
  add_label(g, "行动记录", Rect2(x, 170, tw, 24), 15, accent, HAlign::left, panel);
  // Already joined into one text with a line for each step, so a long pattern grows downwards in
  // this 270-high box.
  add_top_label(g, enemy_pattern_summary(g, enemy), Rect2(x, 200, tw, 270), 14, Palette::INK, panel);
  finish_overlay(g, panel, "墨孽详情", 28, accent);
}

void show_collection_event_detail(Game& g, int64_t event_index) {
  if (!is_event_discovered(g, event_index)) return;
  Control* panel = open_overlay(g, Palette::GOLD, Vec2(760, 486));
  if (!panel) return;
  const float w = panel->get_size().x;
  add_picture(panel, "map_node", "event", Rect2(52, 100, 116, 116));
  const float x = 204, tw = w - x - 48;
  // Adds 1 just as the entry button does, so the list and the detail give an event the same
  // number.
  add_label(g, format_text(localize_text(g, "第 %02d 则"), {event_index + 1}), Rect2(x, 92, tw, 22), 13,
            Palette::MUTED, HAlign::left, panel);
  add_label(g, event_title(g, event_index), Rect2(x, 116, tw, 40), 27, Palette::GOLD, HAlign::left, panel);
  add_top_label(g, localize_text(g, collection_event_text(event_index)), Rect2(x, 166, tw, 220), 17,
                Palette::INK, panel);
  finish_overlay(g, panel, "事件详情", 27, Palette::GOLD);
}

// Can be called with nothing open, as open_overlay does each time. Keyword help goes first, so it
// isn't left standing over a closed card page.
void hide_collection_card_detail(Game& g) {
  g.hooks.hide_card_keyword_help(g);
  // Queued instead of deleted at once, because this also runs from the back button's own press,
  // and that button is part of the overlay being removed.
  if (Control* overlay = g.screen_refs.collection_detail_overlay.get()) overlay->queue_free();
  // Cleared straight away, so a second call before the queued removal finds nothing, and a new
  // overlay isn't mistaken for the old one.
  g.screen_refs.collection_detail_overlay = {};
}

// Turns one step of a pattern into a line of text. An attack of value 6 with 3 hits reads "攻击 6 ×
// 3"; with a single hit, the default, the multiplier is left out.
std::string enemy_intent_summary(const Game& g, const Value& step) {
  const std::string kind = get_string(step, "kind");
  const int64_t value = whole(step, "value", 0);
  const int64_t hits = whole(step, "hits", 1);
  const std::string label = get_string(step, "label");
  std::string out;
  if (kind == "attack") {
    out = format_text(localize_text(g, "攻击 %d"), {value});
    if (hits > 1) out += format_text(localize_text(g, " × %d"), {hits});
  } else if (kind == "block") {
    out = format_text(localize_text(g, "格挡 %d"), {value});
  } else if (kind == "block_attack") {
    // This kind carries two numbers: the block comes from its own "block" field, while "value" is
    // the attack.
    out = format_text(localize_text(g, "格挡 %d，攻击 %d"), {whole(step, "block", 0), value});
  } else if (kind == "buff") {
    out = format_text(localize_text(g, "锋锐 +%d"), {value});
  } else if (kind == "special") {
    out = localize_text(g, label.empty() ? "特殊行动" : label);
  } else {
    // A kind without a branch still shows its label if it has one, so a new kind in the data
    // yields a readable line.
    out = localize_text(g, label.empty() ? "未知行动" : label);
  }
  const std::string effect = localize_text(g, get_string(step, "effect_desc"));
  // Added for any kind, and only when there is an effect text, so no separator is left dangling.
  if (!effect.empty()) out += " · " + effect;
  return out;
}

std::string enemy_pattern_summary(const Game& g, const Value& enemy) {
  std::vector<std::string> lines;
  // The object and key are tested before indexing, so an enemy without a pattern gives no step
  // lines.
  const Value* pattern = enemy.is_object() && enemy.contains("pattern") ? &enemy["pattern"] : nullptr;
  if (pattern && pattern->is_array()) {
    // Counts from 1, raised just before each line is formatted, so the first step reads 01.
    int64_t n = 0;
    for (const Value& step : *pattern)
      lines.push_back(format_text("%02d  %s", {++n, enemy_intent_summary(g, step)}));
  }
  // Only the presence of a second pattern is announced; its steps are not listed.
  if (enemy.is_object() && enemy.contains("phase2_pattern"))
    lines.push_back(localize_text(g, "— 生命降低后行动会发生变化 —"));
  std::string out;
  // The break goes before each line but the first, so the text neither begins nor ends with an
  // empty line, and no lines give an empty string.
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

// Entry button and detail overlay both take their text from here, so event texts need adding in
// this one place only.
std::string collection_event_text(int64_t) {
  // The catalogue holds the events' titles only so far: their texts show empty.
  return {};
}

}  // namespace qv
