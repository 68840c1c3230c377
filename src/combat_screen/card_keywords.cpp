/*
 * Finds the status terms in a card's description, colours them in the effect text and shows a
 * popup that explains them. The entries from card_keyword_entries feed both keyword_colored_text
 * and show_card_keyword_help. The popup and the card it belongs to live in g.screen_refs, which
 * the show, position and hide functions share. Localized statuses, found entries and coloured
 * texts are kept in thread-local caches, so a new input that changes a result has to become part
 * of the matching cache check.
 */
#include "combat_screen/card_keywords.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "combat/statuses.h"
#include "combat_screen/card_colors.h"
#include "core/localization.h"
#include "core/utf8.h"
#include "game/game.h"
#include "game/screen_id.h"
#include "platform/control.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/rich_text_label.h"
#include "render/ink_canvas.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// Height of one entry's row in the popup; the popup's height and each row's offset both derive
// from it.
constexpr float kBand = 82;

// A token no card text holds: private-use marks around the replacement's number.
std::string keyword_token(size_t n) {
  std::string token;
  utf8_append(token, 0xE000);
  token += std::to_string(n);
  // The closing mark keeps token 1 from matching the start of token 12 when the tokens are swapped
  // for markup.
  utf8_append(token, 0xE001);
  return token;
}

// Works in place from left to right. An empty `from` would match at every position and the loop
// would not end, hence the early return.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Continues after the inserted text, so a replacement that contains `from` itself, as the
    // markup around a term might, is not replaced again.
    at += to.size();
  }
}

// Alpha is set to 1 and the hex form cut to seven characters, the length of "#f3f0e7", so an
// entry's transparency does not reach the markup.
std::string rgb_only(const Color& c) {
  std::string hex = Color(c.r, c.g, c.b, 1).to_hex();
  return hex.substr(0, 7);
}

Vec2 page_size(const Game& g) {
  // A root without a positive size falls back to 1280x720, so the popup can still be placed
  // against sensible edges.
  if (const Control* root = g.nodes.root.get(); root && root->get_size().x > 0 && root->get_size().y > 0)
    return root->get_size();
  return {1280, 720};
}

// The card's page rectangle: its size times its scale about its pivot, rotation left out.
Rect2 scaled_page_rect(const Control& card) {
  const Vec2 pivot = card.get_pivot_offset();
  const Vec2 scale = card.get_scale();
  const Vec2 size{card.get_size().x * scale.x, card.get_size().y * scale.y};
  // Scaling about the pivot moves the corner by pivot minus pivot times scale. With position x
  // 100, pivot x 50 and scale 1.2 the left edge is 100 + 50 - 60 = 90.
  Vec2 local_top_left = card.get_position() + pivot - Vec2(pivot.x * scale.x, pivot.y * scale.y);
  const Node* parent = card.get_parent();
  const Control* parent_control = parent ? dynamic_cast<const Control*>(parent) : nullptr;
  // The parent's transform carries the corner to page coordinates, while the size takes the card's
  // own scale alone. Without a Control as parent, the position already counts as a page position.
  const Vec2 top_left =
      parent_control ? parent_control->get_global_transform().xform(local_top_left) : local_top_left;
  return {top_left, size};
}

}  // namespace

namespace {

// Each status's terms as a language shows them, and its description: the same for every card of a
// page, and a page of cards asks for them once per card.
struct ShownStatus {
  std::string id;
  std::vector<std::string> terms;  // localized, the empty ones left out
  std::string desc;
  Color color;
};

// Rebuilt when the language differs from the last call on this thread. The returned reference
// points at the shared table, so its rows are replaced by a later call with another language.
const std::vector<ShownStatus>& shown_statuses(const std::string& language) {
  thread_local std::string made_for;
  thread_local std::vector<ShownStatus> shown;
  // Needed beside made_for, which starts empty and would otherwise equal an empty language name
  // before anything was built.
  thread_local bool made = false;
  if (made && made_for == language) return shown;
  shown.clear();
  for (const StatusInfo& info : STATUS_INFO) {
    ShownStatus row{
        std::string(info.id), {}, Localization::text(info.desc, language), status_accent(info.id)};
    std::vector<std::string_view> terms;
    for (size_t i = 0; i < info.term_count(); ++i) terms.push_back(info.terms[i]);
    // A status without listed terms is searched for by its name.
    if (terms.empty()) terms.push_back(info.name);
    for (std::string_view term : terms) {
      std::string t = Localization::text(term, language);
      // An empty term would be found at position 0 of every text, giving each card that status.
      if (!t.empty()) row.terms.push_back(std::move(t));
    }
    shown.push_back(std::move(row));
  }
  made_for = language;
  made = true;
  return shown;
}

}  // namespace

std::vector<KeywordEntry> card_keyword_entries(const Game& g, std::string_view description) {
  if (description.empty()) return {};
  // Every page shows the deck's cards again and each card searches its text for every status's
  // terms: keep the answers of recent texts, per language.
  thread_local std::string found_for;
  thread_local std::unordered_map<std::string, std::vector<KeywordEntry>> found;
  constexpr size_t MAX_TEXTS = 512;
  const std::string& language = g.settings.language;
  // A full map is emptied whole before the lookup: after the 512th text is stored, the next call
  // starts afresh, even for a text it held.
  if (found_for != language || found.size() >= MAX_TEXTS) {
    found.clear();
    found_for = language;
  }
  const std::string key(description);
  // Hands out a copy, so the caller's list outlives a later clearing of the map.
  if (auto it = found.find(key); it != found.end()) return it->second;
  std::vector<KeywordEntry> out;
  for (const ShownStatus& status : shown_statuses(language)) {
    for (const std::string& shown : status.terms) {
      // A plain substring search, without regard to word boundaries.
      if (description.find(shown) == std::string_view::npos) continue;
      out.push_back({status.id, shown, status.desc, status.color});
      break;
    }
  }
  // Texts without any term are stored too, as an empty list, which saves their search next time.
  found.emplace(key, out);
  return out;
}

namespace {

// Works in two passes: terms become tokens, then tokens become markup. Writing the markup at once
// would let a later term match inside the tags or inside a longer term already coloured.
std::string color_keywords(std::string_view text, const std::vector<KeywordEntry>& entries, bool hovered) {
  std::string work(text);
  std::vector<const KeywordEntry*> sorted;
  sorted.reserve(entries.size());
  for (const KeywordEntry& e : entries) sorted.push_back(&e);
  // Length counts characters, not bytes, and the stable sort keeps table order among equals. For
  // terms "deep burn" and "burn", "deep burn" becomes a token first, so the "burn" within it is no
  // longer found.
  std::stable_sort(sorted.begin(), sorted.end(), [](const KeywordEntry* a, const KeywordEntry* b) {
    return utf8_length(a->term) > utf8_length(b->term);
  });
  std::vector<std::pair<std::string, std::string>> replacements;
  for (const KeywordEntry* entry : sorted) {
    const KeywordEntry& e = *entry;
    if (e.term.empty() || work.find(e.term) == std::string::npos) continue;
    // The number is the index of the replacement about to be added, so skipped entries use none
    // and each token stays unique.
    std::string token = keyword_token(replacements.size());
    replace_all(work, e.term, token);
    const std::string color = hovered ? std::string("#f3f0e7") : rgb_only(e.color);
    replacements.emplace_back(std::move(token), "[color=" + color + "]" + e.term + "[/color]");
  }
  for (const auto& [token, markup] : replacements) replace_all(work, token, markup);
  return work;
}

}  // namespace

std::string keyword_colored_text(std::string_view text, const std::vector<KeywordEntry>& entries,
                                 bool hovered) {
  if (entries.empty()) return std::string(text);
  // A card's text is coloured again on every build, hover and focus; recent answers are kept,
  // each with the entries it was made from.
  struct Colored {
    std::vector<KeywordEntry> entries;
    std::string text;
  };
  // One map per look, since the same text and entries give different markup when hovered.
  thread_local std::unordered_map<std::string, Colored> recent[2];
  constexpr size_t MAX_TEXTS = 512;
  auto& same_look = recent[hovered ? 1 : 0];
  std::string key(text);
  // The text alone is not enough as a key: the same text may come with entries of another colour
  // or description, and then it is coloured anew.
  if (auto it = same_look.find(key); it != same_look.end() && it->second.entries == entries)
    return it->second.text;
  std::string colored = color_keywords(text, entries, hovered);
  if (same_look.size() >= MAX_TEXTS) same_look.clear();
  // Overwrites an answer made from other entries; a plain emplace would keep the old one.
  same_look.insert_or_assign(std::move(key), Colored{entries, colored});
  return colored;
}

// Prefers the right side, centred on the card's height. A 120x190 card at (100, 300) with a 306x98
// popup gives (228, 346); at x 1000 on a 1280 page the right side would end at 1434, so the popup
// goes left, to 686.
Vec2 card_keyword_popup_position(const Rect2& card_rect, Vec2 popup_size, Vec2 page) {
  float x = card_rect.end().x + 8;
  float y = card_rect.position.y + (card_rect.size.y - popup_size.y) / 2;
  // For a card whose top lies below 62% of the page, 446.4 of 720, the popup lines up with the
  // card's top instead of its middle.
  if (card_rect.position.y > page.y * 0.62f) y = card_rect.position.y + 8;
  if (x + popup_size.x > page.x - 12) x = card_rect.position.x - popup_size.x - 8;
  // The inner max keeps the upper bound from falling under 12, which std::clamp does not allow; a
  // popup too large for the page starts at 12.
  x = std::clamp(x, 12.0f, std::max(12.0f, page.x - popup_size.x - 12));
  y = std::clamp(y, 12.0f, std::max(12.0f, page.y - popup_size.y - 12));
  return {x, y};
}

RichTextLabel* add_card_keyword_description(Control& parent, std::string_view text, const Rect2& rect,
                                            std::string_view status_id) {
  auto* label = parent.make_child<RichTextLabel>();
  label->set_name("KeywordDescription_" + std::string(status_id));
  // Lines may break between any two characters, which suits descriptions in languages written
  // without spaces.
  label->set_autowrap_mode(Autowrap::arbitrary);
  label->add_theme_font_size_override("font_size", 12);
  label->add_theme_color_override("default_color", Palette::MUTED);
  label->set_mouse_filter(MouseFilter::ignore);
  label->set_text(std::string(text));
  label->set_rect(rect);
  return label;
}

void show_card_keyword_help(Game& g, Control* card, const std::vector<KeywordEntry>& entries) {
  // Runs ahead of the checks, so a call with an empty list or without a card still closes the
  // popup of the previous card.
  hide_card_keyword_help(g);
  Control* root = g.nodes.root.get();
  if (!root || !card || card->is_queued_for_deletion() || entries.empty()) return;
  // Two entries give 16 + 2 * 82 = 180, with rows starting at 10 and 92.
  const float height = 16 + kBand * static_cast<float>(entries.size());
  auto* popup = root->make_child<Panel>("CardKeywordPopup");
  popup->set_size({CARD_KEYWORD_POPUP_WIDTH, height});
  popup->set_z_index(CARD_KEYWORD_POPUP_DRAW_ORDER);
  // The popup lets the pointer through, so it does not take the hover from what lies under it.
  popup->set_mouse_filter(MouseFilter::ignore);
  popup->add_theme_style_override(
      "panel", make_style(with_alpha(Palette::PAPER, 0.98f), with_alpha(Palette::INK, 0.52f), 1, 4));
  for (size_t i = 0; i < entries.size(); ++i) {
    const KeywordEntry& e = entries[i];
    const float band = 10 + kBand * static_cast<float>(i);
    auto* icon = popup->make_child<InkCanvas>();
    icon->setup("status_icon", e.id);
    icon->set_rect(Rect2(12, band + 4, 28, 28));
    auto* term = popup->make_child<Label>(e.term);
    term->set_name("KeywordTerm");
    term->set_rect(Rect2(48, band, 246, 22));
    term->add_theme_font_size_override("font_size", 15);
    term->add_theme_color_override("font_color", e.color);
    term->set_vertical_alignment(VAlign::center);
    term->set_clip_text(true);
    term->set_mouse_filter(MouseFilter::ignore);
    add_card_keyword_description(*popup, e.desc, Rect2(48, band + 24, 246, 52), e.id);
  }
  // Both references must be set before the placing below, which reads the popup from there.
  g.screen_refs.card_keyword_popup = popup;
  g.screen_refs.card_keyword_source = card;
  position_card_keyword_help(g, *card);
}

void position_card_keyword_help(Game& g, Control& card) {
  Control* popup = g.screen_refs.card_keyword_popup.get();
  if (!popup) return;
  const Vec2 size = popup->get_size();
  // On the upgrade screen the popup is centred under the preview card and not clamped to the page;
  // without a preview it is placed beside `card` as elsewhere.
  if (g.shell.current_screen == ScreenId::upgrade) {
    if (Control* preview = g.screen_refs.upgrade_preview_card.get()) {
      const Rect2 r = scaled_page_rect(*preview);
      popup->set_position({r.position.x + (r.size.x - size.x) / 2, r.end().y + 8});
      return;
    }
  }
  popup->set_position(card_keyword_popup_position(scaled_page_rect(card), size, page_size(g)));
}

void hide_card_keyword_help(Game& g, const Control* card) {
  Control* popup = g.screen_refs.card_keyword_popup.get();
  // The popup may be gone by other means; the source is then forgotten as well.
  if (!popup) {
    g.screen_refs.card_keyword_popup = {};
    g.screen_refs.card_keyword_source = {};
    return;
  }
  // When the highlight moves from one card to another, a late hide from the first leaves the
  // second card's popup open.
  if (card && g.screen_refs.card_keyword_source.get() != card) return;
  if (!popup->is_queued_for_deletion()) popup->queue_free();
  // The references are dropped at once though the node is freed later, so the next show starts
  // from none.
  g.screen_refs.card_keyword_popup = {};
  g.screen_refs.card_keyword_source = {};
}

}  // namespace qv
