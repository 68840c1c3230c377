#pragma once
// The library's entries and their detail overlays: one entry per discovered card, relic, starting
// talent, enemy and event, a disabled padlock placeholder for every undiscovered one, and the panel
// a discovered entry opens over the page. At most one overlay is open; nothing here changes the
// profile.

#include <string>
#include <string_view>

#include "core/value.h"
#include "game/palette.h"
#include "platform/geometry.h"

namespace qv {

struct Game;
class Button;
class Control;
class Label;

// Tags the joypad focus reads.
inline constexpr std::string_view COLLECTION_CARD_SLOT = "collection_card_slot";
inline constexpr std::string_view COLLECTION_ENEMY_SLOT = "collection_enemy_slot";
inline constexpr std::string_view COLLECTION_ACCESSIBLE_TEXT = "collection_accessible_text";

// "normal" (and any other value), "elite", "boss".
Color enemy_collection_accent(std::string_view category);
std::string_view enemy_collection_category_name(std::string_view category);

// Makes `label` a caption of exactly `bounds`: clipped, at most `max_lines` lines, an overlong last
// line ending in an ellipsis.
void configure_collection_caption(Label* label, Vec2 bounds, int max_lines);
// The longest start of `text` that fits `max_lines` lines of `width` (an ellipsis ends it when cut).
std::string fit_text_lines(std::string_view text, float font_size, float width, int max_lines);

// Entries, added to `parent` at (0, 0); the caller places them.
Button* make_locked_collection_card(Game& g, std::string_view section, std::string_view entry_kind,
                                    Control* parent);
Button* make_locked_collection_entry(Game& g, std::string_view entry_kind, Vec2 size, Color accent,
                                     std::string_view picture_variant, Control* parent);
// The card widget of the unupgraded card, turned into a library entry.
Button* make_collection_card_entry(Game& g, std::string_view card_id, Control* parent);
Button* make_relic_collection_button(Game& g, std::string_view relic_id, Control* parent);
Button* make_character_buff_collection_button(Game& g, std::string_view character_id,
                                              std::string_view buff_id, Control* parent);
Button* make_character_talent_collection_button(Game& g, std::string_view character_id,
                                                std::string_view buff_id, Control* parent);
Button* make_enemy_collection_button(Game& g, std::string_view enemy_id, std::string_view category,
                                     Control* parent);
Button* make_event_collection_button(Game& g, int64_t event_index, Control* parent);

// The overlays; each does nothing for a thing not discovered (and a card without owner).
void show_collection_card_detail(Game& g, std::string_view card_id);
void show_collection_relic_detail(Game& g, std::string_view relic_id);
void show_collection_buff_detail(Game& g, std::string_view character_id, std::string_view buff_id);
void show_collection_enemy_detail(Game& g, std::string_view enemy_id);
void show_collection_event_detail(Game& g, int64_t event_index);
// Closes the keyword help and the open overlay, and forgets it.
void hide_collection_card_detail(Game& g);

// One intent step as a line ("攻击 5 × 2", "格挡 5，攻击 6", "锋锐 +2", a label, " · " effect).
std::string enemy_intent_summary(const Game& g, const Value& step);
// "%02d  %s" per step of the first pattern, then the phase-change line when there is a second.
std::string enemy_pattern_summary(const Game& g, const Value& enemy);

// The text of an event (empty while the catalogue holds none for it).
std::string collection_event_text(int64_t event_index);

}  // namespace qv
