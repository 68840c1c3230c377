#pragma once
// Music and sound effects of the root object: one looping music player that follows the screen on
// show, and three groups of effect players (card, UI, game sounds), one player per kind, all under
// the root, running while paused and surviving every teardown.
//
// A kind "has a player" exactly when its file exists and the engine decodes it; the display and the
// audio device play no part (without a device the engine decodes on its dummy driver), so headless
// and windowed runs draw the same pitches from `rng`. Each sound played draws exactly one pitch;
// a kind without a player draws nothing.
//
//   install_shell_audio(g);                  // fills the shell's audio slots
//   ShellAudioPresentation sounds(g);         // the rules' sound requests, for a headless run
//   g.presentation = &sounds;

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/presentation.h"
#include "game/screen_id.h"
#include "platform/image.h"

namespace qv {

struct Game;
class AudioPlayer;
class BaseButton;
class MusicPlayer;
class Node;

// Tag on a button whose click and hover sounds are attached.
inline constexpr std::string_view UI_BUTTON_SFX_REGISTERED = "ui_button_sfx_registered";
// Kind name of the card widget: it asks for the card hover sound itself.
inline constexpr std::string_view CARD_WIDGET_KIND_NAME = "InkCardButton";

// A table path on disk: "assets/..." under the assets folder (as asset_path gives it, wherever
// QUORVALE_ASSETS_DIR or set_assets_dir moves it), anything else ("music/...") under the folder that
// holds the assets folder.
std::string resource_path(std::string_view relative);

// "block_hit" + "GameSfx" -> "BlockHitGameSfx".
std::string sfx_player_name(std::string_view kind, std::string_view suffix);

// Decibels for a linear 0..1 setting: -80 at 0 or less (and for NaN), else 20 log10(v).
double volume_to_db(double value);

// Fills the audio slots of the shell hooks (the four setups and the music of a teardown).
void install_shell_audio(Game& g);

// Creating the players, once each; nothing before the root exists.
void setup_background_music(Game& g);
void setup_card_sfx(Game& g);
void setup_ui_sfx(Game& g);
void setup_game_sfx(Game& g);

// The table path of the track of a screen.
std::string background_music_path_for_screen(const Game& g, ScreenId screen);
// Puts the track of `current_screen` on; called by every teardown.
void sync_background_music_for_screen(Game& g);

void apply_music_volume(Game& g);
void apply_sfx_volume(Game& g);

// Whether a kind of a group has a player, creating the group on first use.
bool shell_has_sound_player(Game& g, SoundGroup group, std::string_view kind);
// Plays a kind at a pitch already drawn (nothing for a kind without a player).
void shell_play_sound(Game& g, SoundGroup group, std::string_view kind, double pitch);
// One UI sound with its pitch draw: only "button_click" and "button_hover" sound.
void play_ui_sfx(Game& g, std::string_view kind);

// The music player and an effect player, when they exist (tests, diagnostics).
MusicPlayer* background_music_player(const Game& g);
AudioPlayer* sfx_player(const Game& g, SoundGroup group, std::string_view kind);

// Attaches the click and hover sounds to one button (card widgets and tagged buttons are skipped).
void register_ui_button_sfx(Game& g, BaseButton& button);
// The node-added hook's part: every button added under the root gets its sounds.
void register_ui_sfx_for_added_node(Game& g, Node* node);

// Settings setters of the settings page: clamp, apply, save.
void set_music_volume(Game& g, double value);
void set_sfx_volume(Game& g, double value);
void set_screen_shake(Game& g, bool enabled);

// The presentation's sound side over the shell's players; everything else completes at once.
class ShellAudioPresentation : public HeadlessPresentation {
 public:
  explicit ShellAudioPresentation(Game& g) : game_(&g) {}
  bool has_sound_player(SoundGroup group, std::string_view kind) const override;
  void play_sound(Game& g, SoundGroup group, std::string_view kind, double pitch) override;
  // The pad's rumble, through the joypad layer.
  void controller_pulse(Game& g, std::string_view kind) override;

 private:
  Game* game_;
};

}  // namespace qv
