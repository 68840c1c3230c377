#pragma once
// Co-op latency labels: one per member (under the party portraits, on the lobby page) and the run
// header's line for the host's or guest's primary latency. They read the service through the co-op
// slots and are updated in place, by a walk over the page, whenever a latency changes.

#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "platform/style.h"
#include "platform/text.h"

namespace qv {

struct Game;
class Control;
class Label;

inline constexpr std::string_view LATENCY_MEMBER_TAG = "multiplayer_latency_member";
inline constexpr std::string_view LATENCY_LOCAL_TAG = "multiplayer_latency_local";
inline constexpr std::string_view LATENCY_PRIMARY_TAG = "multiplayer_primary_latency";
inline constexpr int LATENCY_GOOD_MS = 80;
inline constexpr int LATENCY_FAIR_MS = 160;

std::string multiplayer_latency_text(const Game& g, int64_t member_id, bool is_local);
std::string multiplayer_primary_latency_text(const Game& g);
Color multiplayer_latency_color(int64_t latency_ms);
// A font-12 label tagged with the member (or as the local player's).
Label* add_multiplayer_latency_label(Game& g, int64_t member_id, bool is_local, const Rect2& rect,
                                     Control* parent = nullptr, HAlign align = HAlign::center);
// The run header's line at (920, 64, 320, 18); nothing outside a co-op run in a lobby.
Label* add_multiplayer_live_latency_hud(Game& g);
// Rewrites every latency label under `parent` (the page root when null), building nothing.
void update_multiplayer_latency_labels(Game& g, Control* parent = nullptr);

}  // namespace qv
