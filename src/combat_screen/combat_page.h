#pragma once
// The combat page, built from the combat state after every change. When the last page built was
// a combat page and no overlay is open it is refreshed in place: the portraits, the background and
// the drifting ink stay (so their motion goes on) and every other control is built anew.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "platform/geometry.h"
#include "platform/ref.h"

namespace qv {

struct Game;
class Control;
class Node;

inline constexpr Vec2 COMBAT_PORTRAIT_SIZE{240, 290};
inline constexpr float COMBAT_PORTRAIT_BOTTOM = 450;
inline constexpr float COMBAT_SIDE_OFFSET = 320;
inline constexpr Rect2 BATTLE_DROP_ZONE{0, 0, 1280, 720};
inline constexpr Rect2 CARD_DROP_ZONE{820, 92, 410, 330};
inline constexpr int FAMILIAR_DRAW_ORDER_ABOVE_PORTRAIT = 2;
inline constexpr int ENEMY_TARGET_BUTTON_DRAW_ORDER = 25;
inline constexpr int COMBAT_PILE_BUTTON_DRAW_ORDER = 40;
inline constexpr int DROP_HINT_DRAW_ORDER = 70;
inline constexpr float FALLEN_MEMBER_OPACITY = 0.42f;

// Portraits an in-place refresh keeps for the build to reuse.
struct RetainedPortraits {
  Ref<Control> player;
  Ref<Control> enemy;
  std::vector<Ref<Control>> formation;
  std::vector<Ref<Control>> party;
};

// Steps 4-23 of the page build (the rules have re-synced the party and set the screen).
void build_combat_page(Game& g);
bool combat_layout_can_be_reused(const Game& g);
// Prepares the in-place refresh: false when the page must be torn down in full.
bool begin_combat_layout_reuse(Game& g, RetainedPortraits& retained);

// A formation member's portrait rectangle: member `index` of `count` (2 or 3).
Rect2 enemy_formation_rect(int index, int count);
// The member's next step without the full computation's adjustments.
Value enemy_party_member_intent(const Value& member);
// A co-op portrait's tags ("party_hp_bar", "party_hp_label", "party_state_label") hold the handle
// of the control they name; nullptr once it is gone.
int64_t packed_handle(const Node* node);
Control* party_tagged_control(const Control& portrait, std::string_view tag);
// The "%d" of a text replaced as plain text (the text may hold a literal "%").
std::string replace_count_placeholder(std::string text, int64_t count);

}  // namespace qv
