/*
 * Creates the music and effect players under the root node and drives them from the current
 * screen, the settings and sound requests. Effects are looked up in a table per group, and the
 * table row gives the file, the gain and, through sfx_player_name, the node name by which the
 * player is found again. Music goes from screen to table key to file, and current_music_path
 * remembers what is on so that the same track is not restarted. Setup functions do nothing before
 * the root exists and can be repeated, so callers run them on demand.
 */
#include "shell/audio.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>

#include "core/log.h"
#include "core/paths.h"
#include "game/game.h"
#include "platform/animations.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/controls/button.h"
#include "shell/audio_tables.h"
#include "shell/controller_devices.h"

namespace qv {

namespace {

// What the group functions need to know about one group: its table, the name of the node that
// holds its players, and the suffix that completes each player's name.
struct GroupInfo {
  const SfxRow* rows;
  size_t count;
  const char* root_name;
  const char* suffix;
  const char* label;  // for the warnings
};

GroupInfo group_info(SoundGroup group) {
  switch (group) {
    case SoundGroup::card:
      return {CARD_SFX_STREAM_PATHS.data(), CARD_SFX_STREAM_PATHS.size(), "CardSfxPlayers", "CardSfx",
              "Card"};
    case SoundGroup::ui:
      return {UI_SFX_STREAM_PATHS.data(), UI_SFX_STREAM_PATHS.size(), "UiSfxPlayers", "UiSfx", "UI"};
    // The game group is answered after the switch, so every path returns a value.
    case SoundGroup::game:
      break;
  }
  return {GAME_SFX_STREAM_PATHS.data(), GAME_SFX_STREAM_PATHS.size(), "GameSfxPlayers", "GameSfx", "Game"};
}

const SfxRow* find_row(SoundGroup group, std::string_view kind) {
  const GroupInfo info = group_info(group);
  for (size_t i = 0; i < info.count; ++i)
    if (info.rows[i].kind == kind) return &info.rows[i];
  return nullptr;
}

// Returns the reference itself and not the node, because setup_group stores the new group node
// through it.
Ref<Node>& group_root_ref(Game& g, SoundGroup group) {
  switch (group) {
    case SoundGroup::card:
      return g.nodes.card_sfx_root;
    case SoundGroup::ui:
      return g.nodes.ui_sfx_root;
    case SoundGroup::game:
      break;
  }
  return g.nodes.game_sfx_root;
}

Node* group_root(const Game& g, SoundGroup group) {
  // The cast only lets the const side share the lookup above; the reference is read and not
  // changed.
  return group_root_ref(const_cast<Game&>(g), group).get();
}

bool file_exists(const std::string& path) {
  // With the error code overload a path that cannot be examined counts as absent instead of
  // throwing. A directory is not a regular file and counts as absent too.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Without a root there is no group to hold players; the answer is then the file check alone, kept
// per path so a headless caller does not decode on every request.
bool sound_file_decodes(const std::string& path) {
  static std::map<std::string, bool> known;
  auto it = known.find(path);
  // The first answer for a path is kept for the rest of the process, so a file added or replaced
  // later does not change it.
  if (it == known.end()) it = known.emplace(path, file_exists(path) && !Sound::load(path).empty()).first;
  return it->second;
}

void setup_group(Game& g, SoundGroup group) {
  Ref<Node>& ref = group_root_ref(g, group);
  if (ref.get()) return;
  Control* root = g.nodes.root.get();
  if (!root) return;
  const GroupInfo info = group_info(group);
  auto* node = root->make_child<Node>(info.root_name);
  node->set_process_mode(ProcessMode::always);
  // Stored before the players are made, since apply_sfx_volume at the end finds the group through
  // this reference.
  ref = node;
  for (size_t i = 0; i < info.count; ++i) {
    const SfxRow& row = info.rows[i];
    const std::string path = resource_path(row.file);
    // A row whose file is missing or does not decode gets no player, and that absence is what
    // sfx_player later reports. As the group is built once, each bad row is warned about once.
    if (!file_exists(path)) {
      log_warning("{} sound effect is missing: {}", info.label, path);
      continue;
    }
    Sound sound = Sound::load(path);
    if (sound.empty()) {
      log_warning("{} sound effect could not be loaded: {}", info.label, path);
      continue;
    }
    auto* player = node->make_child<AudioPlayer>(sfx_player_name(row.kind, info.suffix), std::move(sound));
    player->set_process_mode(ProcessMode::always);
  }
  // New players take their volume from the setting here; a change made before the group existed is
  // picked up this way.
  apply_sfx_volume(g);
}

void on_background_music_finished(Game& g) {
  MusicPlayer* player = background_music_player(g);
  // Starts the track again if it ends. The checks keep the player silent after
  // sync_background_music_for_screen has cleared both the track and the path.
  if (player && player->track() && !g.shell.current_music_path.empty()) player->play();
}

std::string_view music_key_for_screen(const Game& g, ScreenId screen) {
  switch (screen) {
    case ScreenId::map:
    case ScreenId::deck:
      return "map";
    case ScreenId::opening_comic:
      return "event";
    case ScreenId::rest:
    case ScreenId::upgrade:
      return "rest";
    case ScreenId::shop:
    case ScreenId::remove:
      return "shop";
    case ScreenId::event:
    case ScreenId::event_choice:
    case ScreenId::event_offer:
    case ScreenId::event_relic_choice:
    case ScreenId::event_remove:
      return "event";
    case ScreenId::combat:
      // For these two fights the context is itself the key looked up in the music table; other
      // contexts share the ordinary combat track.
      if (g.combat.combat_context == "elite" || g.combat.combat_context == "boss")
        return g.combat.combat_context;
      return "combat";
    case ScreenId::reward:
      return "victory";
    case ScreenId::ending:
      return g.run.ending_victory ? "victory" : "event";
    default:
      return "main_menu";
  }
}

double clamp_setting(double value) {
  // std::clamp would pass NaN through, so it is caught first. Infinity also becomes 0, while a
  // finite 1.7 becomes 1.
  if (!std::isfinite(value)) return 0.0;
  return std::clamp(value, 0.0, 1.0);
}

}  // namespace

std::string resource_path(std::string_view relative) {
  // Table paths under "assets/" name the assets folder, whatever it is called once moved, so sounds
  // and images resolve alike; the rest (music/) lies beside it.
  constexpr std::string_view assets_prefix = "assets/";
  if (relative.substr(0, assets_prefix.size()) == assets_prefix)
    return asset_path(std::string(relative.substr(assets_prefix.size())));
  const std::filesystem::path assets(assets_dir());
  // With the assets folder at /game/assets, "music/a.ogg" becomes /game/music/a.ogg.
  return (assets.parent_path() / std::filesystem::path(std::string(relative))).string();
}

std::string sfx_player_name(std::string_view kind, std::string_view suffix) {
  std::string out;
  bool start = true;
  for (char c : kind) {
    // Underscores are dropped and raise the next letter; several in a row act as one, so "a__b"
    // gives "AB".
    if (c == '_') {
      start = true;
      continue;
    }
    // std::toupper is undefined for negative values other than EOF, hence the cast to unsigned
    // char.
    out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    start = false;
  }
  return out + std::string(suffix);
}

double volume_to_db(double value) {
  // Written as a negated test so that NaN, which fails every comparison, also ends in silence.
  // Above zero, 1 gives 0 dB and 0.5 about -6 dB.
  if (!(value > 0)) return SILENT_DB;
  return 20.0 * std::log10(value);
}

void install_shell_audio(Game& g) {
  g.hooks.setup_background_music = [](Game& game) { setup_background_music(game); };
  g.hooks.setup_card_sfx = [](Game& game) { setup_card_sfx(game); };
  g.hooks.setup_ui_sfx = [](Game& game) { setup_ui_sfx(game); };
  g.hooks.setup_game_sfx = [](Game& game) { setup_game_sfx(game); };
  g.hooks.sync_background_music_for_screen = [](Game& game) { sync_background_music_for_screen(game); };
}

void setup_background_music(Game& g) {
  if (g.nodes.background_music_player.get()) return;
  Control* root = g.nodes.root.get();
  if (!root) return;
  auto* player = root->make_child<MusicPlayer>("BackgroundMusic");
  player->set_process_mode(ProcessMode::always);
  Game* game = &g;
  player->finished.connect(player, "_on_background_music_finished",
                           [game] { on_background_music_finished(*game); });
  g.nodes.background_music_player = player;
  apply_music_volume(g);
}

void setup_card_sfx(Game& g) {
  setup_group(g, SoundGroup::card);
}
void setup_ui_sfx(Game& g) {
  setup_group(g, SoundGroup::ui);
}
void setup_game_sfx(Game& g) {
  setup_group(g, SoundGroup::game);
}

MusicPlayer* background_music_player(const Game& g) {
  Node* n = g.nodes.background_music_player.get();
  return n ? n->as<MusicPlayer>() : nullptr;
}

AudioPlayer* sfx_player(const Game& g, SoundGroup group, std::string_view kind) {
  Node* root = group_root(g, group);
  if (!root) return nullptr;
  // The name must be built exactly as in setup_group, or the player is not found and the kind
  // counts as having none.
  Node* n = root->find_child(sfx_player_name(kind, group_info(group).suffix), false);
  return n ? n->as<AudioPlayer>() : nullptr;
}

std::string background_music_path_for_screen(const Game& g, ScreenId screen) {
  const std::string_view key = music_key_for_screen(g, screen);
  for (const MusicTrackRow& row : MUSIC_TRACKS)
    if (row.key == key) return std::string(row.file);
  // An empty result names no file, so the sync below takes its missing-file branch and stops the
  // music.
  return {};
}

void sync_background_music_for_screen(Game& g) {
  setup_background_music(g);
  MusicPlayer* player = background_music_player(g);
  if (!player) return;
  // Files are compared, not screens: going from the map to the deck page asks for the same track,
  // which plays on.
  const std::string wanted = background_music_path_for_screen(g, g.shell.current_screen);
  // The same file keeps playing without a break; it is only restarted when it stopped.
  if (wanted == g.shell.current_music_path && player->track()) {
    if (!player->is_playing()) player->play();
    return;
  }
  const std::string path = resource_path(wanted);
  if (!file_exists(path)) {
    log_warning("Background music is missing: {}", path);
    player->stop();
    player->set_track(nullptr);
    // Forgetting the path along with the track means the next sync looks for its file afresh.
    g.shell.current_music_path.clear();
    return;
  }
  std::shared_ptr<MusicTrack> track = MusicTrack::load(path);
  // Loading happens before the old track is stopped, so a file that does not load leaves the
  // present music and its path as they were.
  if (!track) {
    log_warning("Background music could not be loaded: {}", path);
    return;
  }
  // Ogg loops whole; a WAV loops between its own loop points when they are sound, else whole.
  track->set_loop(true);
  player->stop();
  player->set_track(std::move(track));
  // The table path is kept, not the resolved one, because that is what the comparison above uses.
  g.shell.current_music_path = wanted;
  apply_music_volume(g);
  player->play();
}

void apply_music_volume(Game& g) {
  if (MusicPlayer* player = background_music_player(g))
    player->set_volume_db(volume_to_db(g.settings.music_volume));
}

void apply_sfx_volume(Game& g) {
  const double base = volume_to_db(g.settings.sfx_volume);
  for (SoundGroup group : {SoundGroup::card, SoundGroup::ui, SoundGroup::game}) {
    Node* root = group_root(g, group);
    if (!root) continue;
    const GroupInfo info = group_info(group);
    for (size_t i = 0; i < info.count; ++i) {
      Node* n = root->find_child(sfx_player_name(info.rows[i].kind, info.suffix), false);
      AudioPlayer* player = n ? n->as<AudioPlayer>() : nullptr;
      // The row's gain is added to the setting in decibels: 0.5 with a gain of -4 gives about -10.
      // At silence the gain is left out, since a gain of +6 would otherwise lift -80 to -74.
      if (player) player->set_volume_db(base <= SILENT_DB ? SILENT_DB : base + info.rows[i].gain_db);
    }
  }
}

bool shell_has_sound_player(Game& g, SoundGroup group, std::string_view kind) {
  const SfxRow* row = find_row(group, kind);
  if (!row) return false;
  // Asking about a kind can create the whole group, and this must come before the root test: a
  // group still absent afterwards means there is no root to hold it.
  setup_group(g, group);
  if (!group_root(g, group)) return sound_file_decodes(resource_path(row->file));
  AudioPlayer* player = sfx_player(g, group, kind);
  return player && !player->sound().empty();
}

void shell_play_sound(Game& g, SoundGroup group, std::string_view kind, double pitch) {
  // An unknown kind is turned away before the group is created for it.
  if (!find_row(group, kind)) return;
  setup_group(g, group);
  AudioPlayer* player = sfx_player(g, group, kind);
  if (!player || player->sound().empty()) return;
  player->set_pitch_scale(pitch);
  player->play();
}

void play_ui_sfx(Game& g, std::string_view kind) {
  // This test has to stay ahead of the draw below, as a kind without a player must leave the
  // random sequence untouched.
  if (!shell_has_sound_player(g, SoundGroup::ui, kind)) return;
  const double pitch = g.shell.rng.randf_range(UI_SFX_PITCH_MIN, UI_SFX_PITCH_MAX);
  shell_play_sound(g, SoundGroup::ui, kind, pitch);
}

void register_ui_button_sfx(Game& g, BaseButton& button) {
  if (button.kind_name() == CARD_WIDGET_KIND_NAME || button.has_meta(UI_BUTTON_SFX_REGISTERED)) return;
  // Tagged before connecting, so registering the same button again does not attach its sounds
  // twice.
  button.set_meta(UI_BUTTON_SFX_REGISTERED, true);
  Game* game = &g;
  Ref<BaseButton> ref(&button);
  // The handlers look the button up through a Ref at each event and stay silent if it is gone.
  button.mouse_entered.connect(&button, "_on_ui_button_mouse_entered", [game, ref] {
    BaseButton* b = ref.get();
    if (!b || b->is_disabled() || !b->is_visible_in_tree()) return;
    // The time limit lives in the shell and is shared by all buttons, so a press on one also mutes
    // hover sounds on the others for a while, such as on a button that appears under the pointer.
    if (static_cast<int64_t>(ticks_msec()) < game->shell.ui_hover_suppressed_until_msec) return;
    play_ui_sfx(*game, "button_hover");
  });
  button.button_down.connect(&button, "_on_ui_button_down", [game, ref] {
    BaseButton* b = ref.get();
    if (!b || b->is_disabled()) return;
    game->shell.ui_hover_suppressed_until_msec = static_cast<int64_t>(ticks_msec()) + UI_HOVER_SUPPRESS_MSEC;
    play_ui_sfx(*game, "button_click");
  });
}

void register_ui_sfx_for_added_node(Game& g, Node* node) {
  Control* root = g.nodes.root.get();
  // Only this node is looked at, not its children, so the call is needed for each node added.
  if (!node || !root || !root->is_ancestor_of(node)) return;
  if (auto* button = node->as<BaseButton>()) register_ui_button_sfx(g, *button);
}

void set_music_volume(Game& g, double value) {
  // The clamped value is stored first, so the players and the saved settings agree. Each call
  // saves, even when the value is unchanged.
  g.settings.music_volume = clamp_setting(value);
  apply_music_volume(g);
  g.hooks.save_settings(g);
}

void set_sfx_volume(Game& g, double value) {
  g.settings.sfx_volume = clamp_setting(value);
  // Reaches the groups that exist now; a group made later reads the stored setting in setup_group.
  apply_sfx_volume(g);
  g.hooks.save_settings(g);
}

void set_screen_shake(Game& g, bool enabled) {
  g.settings.screen_shake_enabled = enabled;
  g.hooks.save_settings(g);
}

bool ShellAudioPresentation::has_sound_player(SoundGroup group, std::string_view kind) const {
  return shell_has_sound_player(*game_, group, kind);
}

void ShellAudioPresentation::play_sound(Game& g, SoundGroup group, std::string_view kind, double pitch) {
  shell_play_sound(g, group, kind, pitch);
}

void ShellAudioPresentation::controller_pulse(Game& g, std::string_view kind) {
  // The qualifier is needed: the plain name would find this member function first and call itself
  // without end.
  qv::controller_pulse(g, kind);
}

}  // namespace qv
