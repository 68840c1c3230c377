// Music and sound effects: the tables and their files, volumes in decibels, the music of each screen
// and its continuity, missing and broken files, exactly one pitch draw per sound played, the button
// sounds and the settings setters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/paths.h"
#include "game/game.h"
#include "game/presentation.h"
#include "platform/audio.h"
#include "platform/controls/button.h"
#include "platform/controls/panel.h"
#include "shell/audio.h"
#include "shell/audio_tables.h"
#include "support/shell_harness.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Decoding opens the mixer (on the dummy driver here); close it when the program ends.
struct CloseAudio : ::testing::Environment {
  // GoogleTest calls this once, after the last test has run.
  void TearDown() override { audio_close(); }
};
// Registered during static initialisation, before the tests start. GoogleTest owns and deletes the
// environment; the pointer exists only to make the call happen here.
[[maybe_unused]] ::testing::Environment* const close_audio =
    ::testing::AddGlobalTestEnvironment(new CloseAudio);

// How many draws lie between two states of the generator (-1: more than `limit`).
int draws_between(const Rng& before, const Rng& after, int limit = 16) {
  Rng r = before;
  // The state is compared before each step, so an unchanged generator gives 0 and `limit` itself
  // can still be found: with 16, states after 0 to 16 draws are tried.
  for (int n = 0; n <= limit; ++n) {
    if (r.state() == after.state()) return n;
    r.randi();
  }
  return -1;
}

struct Audio {
  // The audio hooks go in before the harness starts, so start-up already runs with them. Passing
  // false leaves the start to the test, which can then replace a hook first.
  explicit Audio(bool start_now = true) {
    install_shell_audio(h.game);
    // Counts the save and reports success in one expression. It captures `this`, so an Audio must
    // stay where it was built.
    h.game.hooks.save_settings = [this](Game&) { return ++saves, true; };
    if (start_now) start();
  }
  void start() {
    h.start();
    h.driver.step();
  }
  // Sets the screen and synchronises the music without building a page, so the tests see the music
  // choice alone.
  void show(ScreenId screen) {
    h.game.shell.current_screen = screen;
    sync_background_music_for_screen(h.game);
  }
  MusicPlayer* music() { return background_music_player(h.game); }
  // Draws the call made on the run's generator.
  template <class F>
  int draws(F&& call) {
    // A copy, because the call moves the generator it was taken from.
    const Rng before = h.game.shell.rng;
    call();
    return draws_between(before, h.game.shell.rng);
  }

  // Built with false so that it does not start by itself; start() does that once the hooks are
  // set.
  test::ShellHarness h{false};
  int saves = 0;
};

// An assets root holding copies of the real files, which a test may remove or break.
struct ScratchAssets {
  ScratchAssets() {
    // Music lies beside the assets folder, not in it, so the common parent is the root and both
    // trees are copied.
    const fs::path real = fs::path(assets_dir()).parent_path();
    // The process id keeps test programs running at the same time out of each other's folder; one
    // left over under the same id is cleared next.
    dir = fs::temp_directory_path() / ("qv_audio_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "assets");
    fs::copy(real / "assets" / "audio", dir / "assets" / "audio", fs::copy_options::recursive);
    fs::copy(real / "music", dir / "music", fs::copy_options::recursive);
    set_assets_dir((dir / "assets").string());
  }
  // The override is reset before the folder is deleted, so the assets path does not go on naming a
  // folder that is gone.
  ~ScratchAssets() {
    set_assets_dir("");
    fs::remove_all(dir);
  }
  // `rel` starts at the scratch root, so it begins with assets/ or music/.
  void remove(const std::string& rel) { fs::remove(dir / rel); }
  // Leaves the file in place with contents that cannot be decoded, which is a different case from
  // a missing one.
  void garble(const std::string& rel) {
    std::ofstream(dir / rel, std::ios::binary | std::ios::trunc) << "not audio";
  }
  fs::path dir;
};

TEST(ShellAudio, EveryTableFileExistsAndDecodes) {
  Audio a;
  Game& g = a.h.game;
  size_t kinds = 0;
  // Each true adds one, so the sum counts the kinds that have a player across all three tables.
  for (const SfxRow& r : CARD_SFX_STREAM_PATHS) kinds += shell_has_sound_player(g, SoundGroup::card, r.kind);
  for (const SfxRow& r : UI_SFX_STREAM_PATHS) kinds += shell_has_sound_player(g, SoundGroup::ui, r.kind);
  for (const SfxRow& r : GAME_SFX_STREAM_PATHS) kinds += shell_has_sound_player(g, SoundGroup::game, r.kind);
  EXPECT_EQ(kinds, 23u);
  // Tracks may share a file; the set counts each file once.
  std::set<std::string> files;
  for (const MusicTrackRow& t : MUSIC_TRACKS) {
    files.insert(std::string(t.file));
    EXPECT_NE(MusicTrack::load(resource_path(t.file)), nullptr) << t.file;
  }
  EXPECT_EQ(files.size(), 7u);
  // one player per kind, named from its words, in its group's node
  AudioPlayer* p = sfx_player(g, SoundGroup::game, "block_hit");
  ASSERT_NE(p, nullptr);
  // Each word of the kind gets a capital, then the group and Sfx follow: block_hit in the game
  // group becomes BlockHitGameSfx.
  EXPECT_EQ(p->get_name(), "BlockHitGameSfx");
  EXPECT_EQ(p->get_parent()->get_name(), "GameSfxPlayers");
  EXPECT_EQ(sfx_player(g, SoundGroup::ui, "button_hover")->get_name(), "ButtonHoverUiSfx");
  for (Node* root : {g.nodes.card_sfx_root.get(), g.nodes.ui_sfx_root.get(), g.nodes.game_sfx_root.get(),
                     g.nodes.background_music_player.get()}) {
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->get_process_mode(), ProcessMode::always);
    EXPECT_EQ(root->get_parent(), a.h.root());
  }
}

// Assets moved to a folder of another name, as a package installs them, by the environment or by
// set_assets_dir: the sounds resolve under the folder given, as the images do, and the music beside
// it; every kind still has a player.
TEST(ShellAudio, AMovedAssetsFolderHoldsTheSoundsAsItHoldsTheImages) {
  const fs::path real = fs::path(assets_dir()).parent_path();
  const fs::path dir = fs::temp_directory_path() / ("qv_moved_assets_" + std::to_string(::getpid()));
  // Not called "assets", so a path built with that name fixed in it would miss the files.
  const fs::path moved = dir / "game-data";
  fs::remove_all(dir);
  fs::create_directories(moved);
  fs::copy(real / "assets" / "audio", moved / "audio", fs::copy_options::recursive);
  fs::copy(real / "assets" / "branding", moved / "branding", fs::copy_options::recursive);
  fs::copy(real / "music", dir / "music", fs::copy_options::recursive);
  const char* old = std::getenv("QUORVALE_ASSETS_DIR");
  // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
  const std::string saved = old ? old : "";
  // The environment value ends in a slash and the set_assets_dir one does not; both passes must
  // give the same paths.
  for (const bool by_env : {true, false}) {
    SCOPED_TRACE(by_env ? "QUORVALE_ASSETS_DIR" : "set_assets_dir");
    if (by_env)
      setenv("QUORVALE_ASSETS_DIR", (moved.string() + "/").c_str(), 1);
    else
      set_assets_dir(moved.string());
    EXPECT_EQ(asset_path("branding/tovrelgames_logo.png"),
              (moved / "branding/tovrelgames_logo.png").string());
    // The leading assets/ of a resource path stands for the folder given, whatever that folder is
    // called.
    EXPECT_EQ(resource_path("assets/branding/tovrelgames_logo.png"),
              asset_path("branding/tovrelgames_logo.png"));
    EXPECT_EQ(resource_path("assets/audio/ui/button_click_paper.wav"),
              (moved / "audio/ui/button_click_paper.wav").string());
    // Music is looked up from the folder's parent, so it does not move under game-data.
    EXPECT_EQ(resource_path("music/rest_mura.wav"), (dir / "music/rest_mura.wav").string());
    // Created after the folder is set, because the sounds are loaded from it during start-up, and
    // anew in each pass.
    Audio a;
    Game& g = a.h.game;
    size_t kinds = 0;
    for (const SfxRow& r : CARD_SFX_STREAM_PATHS)
      kinds += shell_has_sound_player(g, SoundGroup::card, r.kind);
    for (const SfxRow& r : UI_SFX_STREAM_PATHS) kinds += shell_has_sound_player(g, SoundGroup::ui, r.kind);
    for (const SfxRow& r : GAME_SFX_STREAM_PATHS)
      kinds += shell_has_sound_player(g, SoundGroup::game, r.kind);
    EXPECT_EQ(kinds, 23u);
    EXPECT_EQ(sfx_player(g, SoundGroup::ui, "button_click")->sound().path(),
              (moved / "audio/ui/button_click_paper.wav").string());
    a.show(ScreenId::rest);
    ASSERT_NE(a.music()->track(), nullptr);
    EXPECT_EQ(a.music()->track()->path(), (dir / "music/rest_mura.wav").string());
    // Both settings are cleared after each pass, so the second one rests on set_assets_dir alone.
    set_assets_dir("");
    unsetenv("QUORVALE_ASSETS_DIR");
  }
  if (old) setenv("QUORVALE_ASSETS_DIR", saved.c_str(), 1);
  fs::remove_all(dir);
}

// A run with a device that fails to open: the engine falls back to its silent driver, every kind
// still has a player, and the same calls draw the same numbers as on the dummy driver.
TEST(ShellAudio, AFailingDeviceKeepsEveryPlayerAndTheSameDraws) {
  // Each run gets a fresh harness and is seeded after start-up, so only the four sounds below can
  // affect the state returned.
  auto run = [] {
    Audio a;
    Game& g = a.h.game;
    g.shell.rng.seed(7);
    ShellAudioPresentation sounds(g);
    g.presentation = &sounds;
    play_game_sfx(g, "hit", 0.9, 0.96);
    play_card_sfx(g, "play");
    play_ui_sfx(g, "button_hover");
    play_game_sfx_for_combat_fx(g, "virulent_poison", 2);
    // `sounds` is a local object, so the game must stop pointing to it before the lambda returns.
    g.presentation = &default_presentation();
    return g.shell.rng.state();
  };
  const uint64_t on_dummy = run();
  // The mixer has to be closed, or the next open would not start again with the changed driver
  // variable.
  audio_close();
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  // what a windowed start-up does: the real device first, then the fallback
  ASSERT_TRUE(audio_open(false));
  // Shows that the fallback really took place; without this the second run could have used some
  // other driver.
  EXPECT_EQ(audio_driver(), "dummy");
  const uint64_t on_failed = run();
  // Closed before the variable is restored, so a later open starts from the usual setting.
  audio_close();
  if (old) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
  EXPECT_EQ(on_failed, on_dummy);
  // Two runs that drew nothing would also agree, so the state is compared with that of four draws
  // from the same seed.
  Rng four(7);
  for (int i = 0; i < 4; ++i) four.randi();
  EXPECT_EQ(on_dummy, four.state()) << "four sounds, four draws";
}

TEST(ShellAudio, VolumesInDecibelsWithEachKindsGain) {
  struct Row {
    double sfx;
    SoundGroup group;
    const char* kind;
    double db;
  };
  // Expected level is 20 * log10(volume) plus the kind's gain. At volume 1.0 the first part is 0
  // and the gain shows alone: 6 for button_hover. At 0.8 it is -1.94, which gives 4.06. A volume
  // of 0 or below is SILENT_DB with no gain added.
  const Row rows[] = {
      {0.8, SoundGroup::ui, "button_hover", 4.06}, {0.8, SoundGroup::game, "turn_start", -11.94},
      {1.0, SoundGroup::ui, "button_hover", 6},    {1.0, SoundGroup::ui, "button_click", 2},
      {1.0, SoundGroup::card, "hover", -13},       {0.0, SoundGroup::ui, "button_hover", SILENT_DB},
      {-0.5, SoundGroup::game, "hit", SILENT_DB},
  };
  Audio a;
  Game& g = a.h.game;
  for (const Row& r : rows) {
    g.settings.sfx_volume = r.sfx;
    apply_sfx_volume(g);
    // The table is rounded to two decimals, hence the tolerance.
    EXPECT_NEAR(sfx_player(g, r.group, r.kind)->volume_db(), r.db, 0.005) << r.kind << " at " << r.sfx;
  }
  EXPECT_NEAR(volume_to_db(0.7), -3.10, 0.005);
  // NaN must be caught on its own, since a logarithm would pass it on as the level.
  EXPECT_EQ(volume_to_db(std::nan("")), SILENT_DB);

  // music at 0: -80 dB with the track running, so raising the volume resumes it in place
  a.show(ScreenId::main_menu);
  set_music_volume(g, 0);
  EXPECT_EQ(a.music()->volume_db(), SILENT_DB);
  EXPECT_TRUE(a.music()->is_playing());
  set_music_volume(g, 0.7);
  EXPECT_NEAR(a.music()->volume_db(), -3.10, 0.005);
}

TEST(ShellAudio, MusicFollowsTheScreenAndSameFileChangesNeverBreakTheTrack) {
  struct Row {
    ScreenId screen;
    const char* combat_context;
    bool ending_victory;
    const char* file;
  };
  // The order matters: neighbouring rows with the same file, such as map and deck or rest and
  // upgrade, test that the track is not replaced. The ending appears twice because its music
  // depends on ending_victory.
  const Row rows[] = {
      {ScreenId::main_menu, "combat", false, "music/cc0/main_menu_first_light_particles.wav"},
      {ScreenId::map, "combat", false, "music/cc0/map_meadow_thoughts.ogg"},
      {ScreenId::deck, "combat", false, "music/cc0/map_meadow_thoughts.ogg"},
      {ScreenId::combat, "combat", false, "music/cc0/combat_cinematic_percussion.wav"},
      {ScreenId::combat, "boss", false, "music/cc0/combat_cinematic_percussion.wav"},
      {ScreenId::reward, "combat", false, "music/victory_triumphant.wav"},
      {ScreenId::rest, "combat", false, "music/rest_mura.wav"},
      {ScreenId::upgrade, "combat", false, "music/rest_mura.wav"},
      {ScreenId::shop, "combat", false, "music/cc0/shop_a_small_fire_will_do.wav"},
      {ScreenId::remove, "combat", false, "music/cc0/shop_a_small_fire_will_do.wav"},
      {ScreenId::event_relic_choice, "combat", false, "music/cc0/event_unsolved_investigation.ogg"},
      {ScreenId::opening_comic, "combat", false, "music/cc0/event_unsolved_investigation.ogg"},
      {ScreenId::ending, "combat", false, "music/cc0/event_unsolved_investigation.ogg"},
      {ScreenId::ending, "combat", true, "music/victory_triumphant.wav"},
      {ScreenId::talent_tree, "combat", false, "music/cc0/main_menu_first_light_particles.wav"},
  };
  Audio a;
  Game& g = a.h.game;
  EXPECT_EQ(a.music()->track(), nullptr) << "no music before the first teardown";
  const MusicTrack* previous = nullptr;
  std::string previous_file;
  for (const Row& r : rows) {
    // Set before show(), which chooses the track from the state as it stands at that moment.
    g.combat.combat_context = r.combat_context;
    g.run.ending_victory = r.ending_victory;
    a.show(r.screen);
    EXPECT_EQ(g.shell.current_music_path, r.file) << r.screen;
    ASSERT_NE(a.music()->track(), nullptr) << r.screen;
    EXPECT_TRUE(a.music()->is_playing()) << r.screen;
    EXPECT_TRUE(a.music()->track()->loop()) << r.screen;
    // Loading the file again would give another track object, so the same address means the music
    // was left alone.
    if (previous_file == r.file) {
      EXPECT_EQ(a.music()->track().get(), previous) << r.screen << ": same track kept";
    }
    previous = a.music()->track().get();
    previous_file = r.file;
  }
  // a stopped track of the same file is started again
  a.music()->stop();
  a.show(ScreenId::talent_tree);
  // Asking for the file already held is not enough to skip the start; the player must also be
  // playing.
  EXPECT_TRUE(a.music()->is_playing());
  EXPECT_EQ(a.music()->track().get(), previous);
}

TEST(ShellAudio, MissingMusicStopsItAndAnUnloadableTrackKeepsTheOldOne) {
  // Declared before the Audio: the scratch folder is in place when sounds are loaded, and it is
  // deleted after the Audio is gone, since locals are destroyed in reverse order.
  ScratchAssets files;
  files.remove("music/rest_mura.wav");
  files.garble("music/cc0/shop_a_small_fire_will_do.wav");
  Audio a;
  Game& g = a.h.game;
  a.show(ScreenId::map);
  const MusicTrack* map_track = a.music()->track().get();
  a.show(ScreenId::shop);  // does not load: the map track plays on
  EXPECT_EQ(a.music()->track().get(), map_track);
  EXPECT_TRUE(a.music()->is_playing());
  // The stored path names the track that is playing, not the one that was asked for.
  EXPECT_EQ(g.shell.current_music_path, "music/cc0/map_meadow_thoughts.ogg");
  a.show(ScreenId::rest);  // missing: silence until a screen with a track
  EXPECT_EQ(a.music()->track(), nullptr);
  EXPECT_FALSE(a.music()->is_playing());
  // The path is cleared together with the track, so returning to the map counts as a change and
  // starts the music again.
  EXPECT_EQ(g.shell.current_music_path, "");
  a.show(ScreenId::map);
  EXPECT_TRUE(a.music()->is_playing());
}

TEST(ShellAudio, AFinishedTrackRestartsOnlyWhileOneIsHeld) {
  Audio a;
  Game& g = a.h.game;
  a.show(ScreenId::main_menu);
  a.music()->stop();
  // Emitted by hand instead of waiting for the end of the file.
  a.music()->finished.emit();
  EXPECT_TRUE(a.music()->is_playing());
  a.music()->stop();
  // An empty path means that no music is held, so the same stop and signal must now leave the
  // player silent.
  g.shell.current_music_path = "";
  a.music()->finished.emit();
  EXPECT_FALSE(a.music()->is_playing());
}

TEST(ShellAudio, EachSoundPlayedDrawsOnePitchAndASilentKindNone) {
  ScratchAssets files;
  // One file is absent and one cannot be decoded. Either way the kind gets no player, and calls
  // for it must leave the run's generator alone.
  files.remove("assets/audio/game/relic.ogg");
  files.garble("assets/audio/card/card_hover.ogg");
  Audio a;
  Game& g = a.h.game;
  ShellAudioPresentation sounds(g);
  g.presentation = &sounds;
  struct Row {
    const char* name;
    std::function<void(Game&)> call;
    int draws;
  };
  // A draw stands for a sound actually played. The hurt rows show that amount and source work
  // together: 5 from burn or poison is silent, but 5 without a source and 0 from burn both play.
  const Row rows[] = {
      {"game sound", [](Game& x) { play_game_sfx(x, "attack"); }, 1},
      {"card sound", [](Game& x) { play_card_sfx(x, "draw"); }, 1},
      {"ui click", [](Game& x) { play_ui_sfx(x, "button_click"); }, 1},
      {"ui kind confirm", [](Game& x) { play_ui_sfx(x, "confirm"); }, 0},
      {"ui kind hover", [](Game& x) { play_ui_sfx(x, "hover"); }, 0},
      {"unknown game kind", [](Game& x) { play_game_sfx(x, "thunder"); }, 0},
      {"missing file", [](Game& x) { play_game_sfx(x, "relic"); }, 0},
      {"undecodable file", [](Game& x) { play_card_sfx(x, "hover"); }, 0},
      {"hurt 5 burn", [](Game& x) { play_game_sfx_for_combat_fx(x, "hurt", 5, "burn"); }, 0},
      {"hurt 5 poison", [](Game& x) { play_game_sfx_for_combat_fx(x, "hurt", 5, "poison"); }, 0},
      {"hurt 5", [](Game& x) { play_game_sfx_for_combat_fx(x, "hurt", 5, ""); }, 1},
      {"hurt 0 burn", [](Game& x) { play_game_sfx_for_combat_fx(x, "hurt", 0, "burn"); }, 1},
      {"shield", [](Game& x) { play_game_sfx_for_combat_fx(x, "shield", 4, ""); }, 0},
  };
  // The count is taken from the state just before each call, so the rows do not depend on one
  // another.
  for (const Row& r : rows) EXPECT_EQ(a.draws([&] { r.call(g); }), r.draws) << r.name;

  // the pitch drawn is the one played, inside the range given
  const Rng before = g.shell.rng;
  // The effect "stain" is played by the player of the kind "poison", which is where the pitch is
  // read.
  play_game_sfx_for_combat_fx(g, "stain", 3);
  Rng replay = before;
  // Same state and same range give the same number, so the test checks the exact pitch, not merely
  // its limits.
  const double pitch = replay.randf_range(1.06, 1.12);
  EXPECT_DOUBLE_EQ(sfx_player(g, SoundGroup::game, "poison")->pitch_scale(), pitch);
  EXPECT_EQ(sfx_player(g, SoundGroup::game, "relic"), nullptr);
  EXPECT_FALSE(sounds.has_sound_player(SoundGroup::card, "hover"));
  g.presentation = &default_presentation();
}

TEST(ShellAudio, APlayBeforeCreationCreatesTheGroup) {
  // Started later, so that the hook for the game sounds can be emptied first.
  Audio a(false);
  a.h.game.hooks.setup_game_sfx = [](Game&) {};  // start-up creates no game sounds
  a.start();
  Game& g = a.h.game;
  EXPECT_EQ(g.nodes.game_sfx_root.get(), nullptr);
  ShellAudioPresentation sounds(g);
  g.presentation = &sounds;
  // Creating the whole group on demand must cost no draws beyond the one for the sound played.
  EXPECT_EQ(a.draws([&] { play_game_sfx(g, "coins"); }), 1);
  ASSERT_NE(g.nodes.game_sfx_root.get(), nullptr);
  EXPECT_NE(sfx_player(g, SoundGroup::game, "coins"), nullptr);
  // created once
  setup_game_sfx(g);
  int groups = 0;
  // The comparison adds 1 for each node of that name; a second setup that built a new group would
  // give 2.
  for (Node* n : a.h.root()->get_children()) groups += n->get_name() == "GameSfxPlayers";
  EXPECT_EQ(groups, 1);
  g.presentation = &default_presentation();
}

TEST(ShellAudio, ButtonSoundsHoverAndClickWithTheNinetyMillisecondMute) {
  Audio a;
  Game& g = a.h.game;
  auto* b = a.h.root()->make_child<Button>("b");
  b->set_rect(Rect2(0, 0, 100, 40));
  // Registration connects the button's signals. Were the second call to connect them again, one
  // hover would draw twice.
  register_ui_sfx_for_added_node(g, b);
  register_ui_sfx_for_added_node(g, b);  // a second registration adds nothing
  EXPECT_TRUE(b->get_meta_bool(UI_BUTTON_SFX_REGISTERED));
  EXPECT_EQ(a.draws([&] { b->mouse_entered.emit(); }), 1) << "hover, one connection";
  EXPECT_EQ(a.draws([&] { b->button_down.emit(); }), 1) << "click";
  // The test moves the driver's clock by hand, in microseconds: 89 ms after the click a hover is
  // still muted. Another 1 ms reaches 90, where it plays again, so the limit itself is outside the
  // mute and the muted hover did not prolong it.
  a.h.driver.clock().advance_usec(89'000);
  EXPECT_EQ(a.draws([&] { b->mouse_entered.emit(); }), 0) << "89 ms after the click";
  a.h.driver.clock().advance_usec(1'000);
  EXPECT_EQ(a.draws([&] { b->mouse_entered.emit(); }), 1) << "at 90 ms";
  b->set_disabled(true);
  EXPECT_EQ(a.draws([&] { b->mouse_entered.emit(); }), 0) << "disabled hover";
  EXPECT_EQ(a.draws([&] { b->button_down.emit(); }), 0) << "disabled click";
  // Enabled again before hiding, so that being hidden is the only reason left for silence.
  b->set_disabled(false);
  b->hide();
  EXPECT_EQ(a.draws([&] { b->mouse_entered.emit(); }), 0) << "hidden";

  // card widgets ask for their own sound; buttons outside the root are not the game's
  struct CardWidget : Button {
    // Card widgets are recognised by this name, so a plain button that reports it is enough for
    // the test.
    const char* kind_name() const override { return "InkCardButton"; }
  };
  auto* card = a.h.root()->make_child<CardWidget>();
  register_ui_sfx_for_added_node(g, card);
  EXPECT_FALSE(card->has_meta(UI_BUTTON_SFX_REGISTERED));
  // A child of the driver's root instead of the game's root, which is what makes it an outsider.
  auto* outside = a.h.driver.root()->make_child<Button>("outside");
  register_ui_sfx_for_added_node(g, outside);
  EXPECT_FALSE(outside->has_meta(UI_BUTTON_SFX_REGISTERED));
}

TEST(ShellAudio, SettersClampApplyAndSave) {
  Audio a;
  Game& g = a.h.game;
  struct Row {
    double in, stored;
  };
  // Too large, negative, NaN and ordinary. NaN needs care of its own: every comparison with it is
  // false, so a plain clamp would let it through.
  for (const Row& r : {Row{1.7, 1.0}, Row{-2, 0}, Row{std::nan(""), 0}, Row{0.25, 0.25}}) {
    const int before = a.saves;
    set_sfx_volume(g, r.in);
    EXPECT_EQ(g.settings.sfx_volume, r.stored);
    set_music_volume(g, r.in);
    EXPECT_EQ(g.settings.music_volume, r.stored);
    // Each of the two setters saves once, even when the value had to be clamped.
    EXPECT_EQ(a.saves, before + 2);
  }
  // The loop ended on 0.25, and no separate apply was called, so the setter itself reached the
  // players. The level is about -12.04, less 2 for this kind's gain.
  EXPECT_NEAR(sfx_player(g, SoundGroup::game, "hit")->volume_db(), 20 * std::log10(0.25) - 2, 1e-9);
  set_screen_shake(g, false);
  EXPECT_FALSE(g.settings.screen_shake_enabled);
}

}  // namespace
}  // namespace qv
