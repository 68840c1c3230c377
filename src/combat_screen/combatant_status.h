#pragma once
// The status blocks under the player's and a lone enemy's portrait: name, HP bar with its numbers,
// for the enemy the preview of what burn and poison will take, and the row of status badges.

#include <cstdint>
#include <string_view>
#include <vector>

#include "combat_screen/control_animations.h"
#include "game/palette.h"
#include "platform/geometry.h"

namespace qv {

struct Game;
class Control;
class Label;
class ProgressBar;

inline constexpr float COMBAT_STATUS_WIDTH = 280;
inline constexpr float COMBAT_STATUS_Y = 457;
inline constexpr float COMBAT_STATUS_BADGE_Y_OFFSET = 57;
inline constexpr float PLAYER_COMBAT_STATUS_BADGE_Y_OFFSET = 62;
inline constexpr float STATUS_BADGE_HEIGHT = 32;

struct StatusDamagePreview {
  int64_t burn = 0;
  int64_t poison = 0;
};

// The badge entries of one side, in badge order, only those that show.
std::vector<StatusBadgeEntry> combatant_badge_entries(const Game& g, bool is_enemy);
// min(38, (280 - 3 (n - 1)) / n).
float status_badge_width(size_t count);
// Chip width and font size for an amount in a badge of `badge_width`.
struct ChipMetrics {
  float width = 20;
  int font_size = 10;
};
ChipMetrics status_amount_chip_metrics(int64_t amount, float badge_width);

// Builds the block of the enemy or of the player.
void add_combatant_status(Game& g, bool is_enemy);
// Burn is taken by block first, poison passes it; neither beyond the HP left.
StatusDamagePreview enemy_status_damage_preview(const Game& g);
// The preview strip over `bar` (nullptr when nothing is previewed).
Control* add_enemy_status_damage_preview(Game& g, ProgressBar& bar, int64_t hp, int64_t max_hp);
// Re-places the tagged segments from the fill's edge at `value`.
void sync_enemy_status_damage_preview(double value, Control* strip, int64_t max_hp);
Control* add_status_damage_segment(Control& strip, std::string_view status_id, int64_t amount, float x,
                                   float width, Color color);
Control* add_status_badge(Game& g, std::string_view id, int64_t amount, Vec2 position,
                          std::string_view combatant = "", float width = 38);
void add_status_amount_chip(Control& badge, int64_t amount, float badge_width);
// The numbers over an HP bar, one layer above the bar and its preview: paper with an ink rim, so
// they read on the fill and on the pale emptied part alike; muted without a rim over an emptied bar.
void style_hp_bar_text(Label& text, bool bar_empty);
Label* add_hp_bar_text(Game& g, std::string_view text, const Rect2& rect, int font_size,
                       bool bar_empty = false);
// Keeps the numbers over `bar` in step with its value ("<prefix><value><suffix>"), so a sliding
// bar's text counts along with its fill instead of waiting for the next build.
void follow_hp_bar_value(ProgressBar& bar, Label& text, std::string prefix, std::string suffix);
// The badge's tooltip: name (the id when it has none), a line break, the description.
std::string status_badge_tooltip(const Game& g, std::string_view id);

}  // namespace qv
