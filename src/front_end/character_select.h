#pragma once
// Character select: one character at a time on a stage, with its story, specialty, starting deck
// and traits, a carousel of the previous, current and next character, and the lock and its
// requirement for a character not yet unlocked.

#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace qv {

struct Game;
class Control;
class RichTextLabel;

// CHARACTER_ORDER without the ids the catalogue lacks, order kept.
std::vector<std::string> character_order_ids();
// The id `offset` places from the preview, wrapping (the preview itself for an empty list; index 0
// for a preview outside the list).
std::string character_preview_at_offset(const Game& g, int64_t offset);
// One step back (direction < 0) or forward, wrapping; rebuilds the page.
void cycle_character_preview(Game& g, int64_t direction);
// Previews the character and rebuilds; ignored for an unknown id or the one on show.
void select_character_preview(Game& g, std::string_view character_id);

std::string specialty_text(std::string_view character_id);
std::string deck_summary_text();

void render_character_select(Game& g);

// One carousel card; nothing for an unknown id. It ignores the pointer.
void add_character_carousel_preview(Game& g, std::string_view character_id, const Rect2& rect, bool selected);
// The stage picture's entry: from transparent and 94 % about its centre; nothing headless.
void play_character_preview_intro(Game& g, Control* art);
// Shrinks the label's font one point at a time, down to 10 pt, until its text fits its height.
void fit_character_story_text(RichTextLabel* label);
// A trait description on the page: word-wrapped, fixed size, mouse-transparent, fitted.
RichTextLabel* add_character_trait_description(Game& g, std::string_view source, const Rect2& rect,
                                               int font_size = 12);

}  // namespace qv
