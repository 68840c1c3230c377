#pragma once
// Status terms found in a card's text: their colouring on the card, and the help popup that
// explains each of them while the card is highlighted.

#include <string>
#include <string_view>
#include <vector>

#include "game/palette.h"
#include "platform/geometry.h"

namespace qv {

struct Game;
class Control;
class RichTextLabel;

// One status term as it occurs in a card's shown text.
struct KeywordEntry {
  std::string id;
  std::string term;  // localized, as in the text
  std::string desc;  // localized status description
  Color color;
  bool operator==(const KeywordEntry&) const = default;
};

inline constexpr int CARD_KEYWORD_POPUP_DRAW_ORDER = 220;
inline constexpr float CARD_KEYWORD_POPUP_WIDTH = 306;

// At most one entry per status, in status-table order; the first of a status's terms found wins.
std::vector<KeywordEntry> card_keyword_entries(const Game& g, std::string_view description);

// The effect text with every term wrapped in colour markup: "#f3f0e7" when hovered, else the
// entry's colour. Longer terms go first, and a term inside one already coloured stays plain.
std::string keyword_colored_text(std::string_view text, const std::vector<KeywordEntry>& entries,
                                 bool hovered);

// The popup for `card`: replaces any other, none for an empty list.
void show_card_keyword_help(Game& g, Control* card, const std::vector<KeywordEntry>& entries);
// Places the popup beside its card (the frame loop calls it every frame).
void position_card_keyword_help(Game& g, Control& card);
// Closes the popup; with a card given, only when that card is its source.
void hide_card_keyword_help(Game& g, const Control* card = nullptr);
// The description line of one popup entry.
RichTextLabel* add_card_keyword_description(Control& parent, std::string_view text, const Rect2& rect,
                                            std::string_view status_id);

// Where a popup of `popup_size` goes for a card whose page rectangle (scale included) is
// `card_rect`, on a page of `page_size`.
Vec2 card_keyword_popup_position(const Rect2& card_rect, Vec2 popup_size, Vec2 page_size);

}  // namespace qv
