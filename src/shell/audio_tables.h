#pragma once
// The music and sound tables: file paths relative to the game's resource root, and the gain of
// each effect kind in decibels.

#include <array>
#include <string_view>

namespace qv {

struct MusicTrackRow {
  std::string_view key;
  std::string_view file;
};

// Music key -> file; combat, elite and boss share one file.
inline constexpr std::array<MusicTrackRow, 9> MUSIC_TRACKS = {{
    {"main_menu", "music/cc0/main_menu_first_light_particles.wav"},
    {"map", "music/cc0/map_meadow_thoughts.ogg"},
    {"rest", "music/rest_mura.wav"},
    {"shop", "music/cc0/shop_a_small_fire_will_do.wav"},
    {"event", "music/cc0/event_unsolved_investigation.ogg"},
    {"combat", "music/cc0/combat_cinematic_percussion.wav"},
    {"elite", "music/cc0/combat_cinematic_percussion.wav"},
    {"boss", "music/cc0/combat_cinematic_percussion.wav"},
    {"victory", "music/victory_triumphant.wav"},
}};

struct SfxRow {
  std::string_view kind;
  std::string_view file;
  double gain_db;
};

inline constexpr std::array<SfxRow, 3> CARD_SFX_STREAM_PATHS = {{
    {"draw", "assets/audio/card/card_draw.ogg", -5},
    {"play", "assets/audio/card/card_play.ogg", -3},
    {"hover", "assets/audio/card/card_hover.ogg", -13},
}};

inline constexpr std::array<SfxRow, 2> UI_SFX_STREAM_PATHS = {{
    {"button_click", "assets/audio/ui/button_click_paper.wav", 2},
    {"button_hover", "assets/audio/ui/button_hover_paper.wav", 6},
}};

inline constexpr std::array<SfxRow, 18> GAME_SFX_STREAM_PATHS = {{
    {"attack", "assets/audio/game/attack.ogg", -4},
    {"hit", "assets/audio/game/hit.ogg", -2},
    {"defense", "assets/audio/game/defense.ogg", -4},
    {"block_hit", "assets/audio/game/block_hit.ogg", -3},
    {"burn", "assets/audio/game/burn.ogg", -3},
    {"freeze", "assets/audio/game/freeze.wav", -6},
    {"poison", "assets/audio/game/poison.ogg", -4},
    {"paralyze", "assets/audio/game/paralyze.wav", -5},
    {"buff", "assets/audio/game/buff.ogg", -6},
    {"debuff", "assets/audio/game/debuff.ogg", -6},
    {"heal", "assets/audio/game/heal.ogg", -5},
    {"turn_start", "assets/audio/game/turn_start.ogg", -10},
    {"victory", "assets/audio/game/victory.ogg", -3},
    {"defeat", "assets/audio/game/defeat.ogg", -4},
    {"coins", "assets/audio/game/coins.ogg", -6},
    {"relic", "assets/audio/game/relic.ogg", -5},
    {"upgrade", "assets/audio/game/upgrade.ogg", -5},
    {"card_remove", "assets/audio/game/card_remove.ogg", -6},
}};

// The pitch ranges of card and UI sounds (game sounds take theirs from the caller).
inline constexpr double CARD_SFX_PITCH_MIN = 0.97, CARD_SFX_PITCH_MAX = 1.03;
inline constexpr double UI_SFX_PITCH_MIN = 0.975, UI_SFX_PITCH_MAX = 1.025;

// A click mutes every button's hover sound for this long.
inline constexpr int64_t UI_HOVER_SUPPRESS_MSEC = 90;

}  // namespace qv
