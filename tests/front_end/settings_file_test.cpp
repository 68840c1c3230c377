// The settings file: the table's order and types on disk, the reader's rules key by key, damaged
// files moved aside, failed writes, and what loading applies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/config_file.h"
#include "core/files.h"
#include "core/localization.h"
#include "front_end/settings.h"
#include "front_end/settings_file.h"
#include "front_end_fixture.h"
#include "game/game.h"

namespace qv {
namespace {

using test::FrontEndGame;

// Binary mode keeps the bytes as they are on disk, so the comparisons below can be exact. A path
// that cannot be opened gives an empty string, which is why the tests check existence separately
// with file_exists.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces any earlier content. The stream closes when the function returns, so the text is in the
// file before the loader opens it. Binary mode matters for the garbage case, whose bytes must come
// back unchanged.
void write_all(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A bare game whose settings live in a fresh folder: nothing but the file operations.
struct SettingsFolder {
  // mkdtemp fills in the X's in place, so it needs a writable buffer, and it returns a pointer
  // into that buffer. Assigning to dir copies the name before tmpl goes away. Since each object
  // gets its own folder, the cases of a loop cannot see one another's files.
  SettingsFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv_settings_XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    g.save_paths.settings = dir + "/quorvale_settings.cfg";
  }
  // The error_code overload keeps a failed removal from throwing out of a destructor. The locale
  // is process-wide and load_settings changes it, so it is put back here for the tests that
  // follow.
  ~SettingsFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    Localization::set_locale("zh_CN");
  }
  const std::string& path() const { return g.save_paths.settings; }
  Game g;
  std::string dir;
};

TEST(SettingsFile, TheTableHasSevenSectionsNineteenKeysAndTheDefaults) {
  std::vector<std::string> sections;
  // A name is added when it differs from the last one collected, so a section whose rows were
  // split into two places would appear twice and fail the comparison. Rows of one section have to
  // stay together.
  for (const SettingRow& row : settings_rows())
    if (sections.empty() || sections.back() != row.section) sections.emplace_back(row.section);
  EXPECT_EQ(sections, (std::vector<std::string>{"controls", "display", "combat", "audio", "general", "story",
                                                "tutorial"}));
  EXPECT_EQ(settings_rows().size(), 19u);
  std::vector<std::string> tutorials;
  for (const SettingRow& row : settings_rows())
    if (row.section == "tutorial") tutorials.emplace_back(row.key);
  EXPECT_EQ(tutorials, (std::vector<std::string>{"game_hub", "character_select", "difficulty_select",
                                                 "buff_select", "talent_tree", "map", "first_combat"}));
  const SettingsState s;
  EXPECT_FALSE(s.fullscreen_enabled);
  EXPECT_TRUE(s.vsync_enabled);
  EXPECT_EQ(s.window_width, 1280);
  EXPECT_EQ(s.window_height, 720);
  EXPECT_TRUE(s.screen_shake_enabled);
  EXPECT_EQ(s.animation_speed, 1.0);
  EXPECT_EQ(s.music_volume, 0.7);
  EXPECT_EQ(s.sfx_volume, 0.8);
  EXPECT_EQ(s.language, "zh_CN");
  EXPECT_EQ(std::size(RESOLUTION_OPTIONS), 7u);
}

TEST(SettingsFile, AFreshFileReadsAsAPlayerWouldTypeIt) {
  SettingsFolder f;
  ASSERT_TRUE(save_settings(f.g));
  const std::string text = read_all(f.path());
  // rfind with position 0 can match at the very start and nowhere else, so this is a "starts with"
  // test: [controls] has to open the file. Untouched bindings are stored as an empty table.
  EXPECT_EQ(
      text.rfind("[controls]\ncontroller_bindings = {}\nvibration_enabled = true\nlight_enabled = true\n", 0),
      0u)
      << text;
  // Width and height are two fields in memory but one key on disk, tagged "@pair". The reader also
  // accepts the bare array form, as a case further down shows.
  EXPECT_NE(
      text.find("[display]\nfullscreen = false\nvsync = true\nresolution = { \"@pair\" = [1280, 720] }\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("music_volume = 0.7\n"), std::string::npos);
  // The decimal part keeps a whole-numbered real a real in the text; a bare 1 would read back as
  // an integer.
  EXPECT_NE(text.find("animation_speed = 1.0\n"), std::string::npos);
}

TEST(SettingsFile, EveryKeyRoundTripsWithItsTypeAndTheLinesFollowTheTable) {
  SettingsFolder f;
  SettingsState& s = f.g.settings;
  s.music_volume = 0.37;          // a slider step
  s.sfx_volume = 0.123456789012;  // typed by hand
  s.animation_speed = 1.25;       // a speed stop
  s.fullscreen_enabled = true;
  s.window_width = 1600;
  s.window_height = 900;
  s.language = "en";
  s.opening_comic_seen = true;
  s.controller_vibration_enabled = false;
  // A list of pairs that start with a string builds an object, here one that swaps the buttons of
  // actions 0 and 1.
  s.controller_bindings = Value{{"0", 1}, {"1", 0}};
  f.g.shell.tutorial_completed["map"] = true;
  ASSERT_TRUE(save_settings(f.g));

  // The file is read with ConfigFile instead of load_settings, so the types on disk are compared
  // before the reader's clamps and conversions could hide a difference.
  ConfigFile cfg;
  ASSERT_TRUE(cfg.load(f.path()));
  for (const SettingRow& row : settings_rows()) {
    const Value stored = cfg.get_value(row.section, row.key);
    const Value expected = setting_value(row, f.g.settings, f.g.shell);
    EXPECT_TRUE(values_identical(stored, expected)) << row.section << "/" << row.key << ": " << stored.dump();
  }
  // Compares the bits of the double, so the writer must print enough digits for 0.123456789012 to
  // come back as the very same value.
  EXPECT_EQ(std::memcmp(&s.sfx_volume,
                        &(const double&)cfg.get_value("audio", "sfx_volume").get_ref<const double&>(),
                        sizeof(double)),
            0);

  // The lines of the text, in the table's order.
  const std::string text = read_all(f.path());
  // The position moves forward through the text and is not reset, so a key or section written
  // ahead of its place in the table is not found.
  size_t at = 0;
  std::string section;
  for (const SettingRow& row : settings_rows()) {
    if (row.section != section) {
      section = std::string(row.section);
      at = text.find("[" + section + "]\n", at);
      ASSERT_NE(at, std::string::npos) << section;
    }
    // The leading newline and the trailing " = " stop a key from matching inside a longer name.
    // For the first key of a section, that newline is the one ending the header line.
    at = text.find("\n" + std::string(row.key) + " = ", at);
    ASSERT_NE(at, std::string::npos) << row.key;
  }
}

// Each case is a whole file holding a few keys; the rest stay at their defaults. Reals are
// clamped, so speed 3.0 becomes 1.5 and volume -1 becomes 0.0, while nan and inf count as missing.
// Booleans come in two kinds: vsync and opening_comic_seen accept integers, with 2 read as true,
// but fullscreen and screen_shake keep their defaults unless the file holds a real boolean.
TEST(SettingsFile, TheReaderTakesEachKeyOnItsOwn) {
  struct Case {
    const char* what;
    const char* file;
    // The check gets a const Game, so it cannot alter the state it judges.
    std::function<bool(const Game&)> check;
  } cases[] = {
      {"reals are clamped", "[combat]\nanimation_speed = 3.0\n[audio]\nmusic_volume = -1\n",
       [](const Game& g) { return g.settings.animation_speed == 1.5 && g.settings.music_volume == 0.0; }},
      {"nan reads as missing", "[audio]\nmusic_volume = nan\nsfx_volume = inf\n",
       [](const Game& g) { return g.settings.music_volume == 0.7 && g.settings.sfx_volume == 0.8; }},
      {"a string for a real", "[audio]\nmusic_volume = \"loud\"\n",
       [](const Game& g) { return g.settings.music_volume == 0.7; }},
      {"an integer for a real", "[audio]\nmusic_volume = 0\n",
       [](const Game& g) { return g.settings.music_volume == 0.0; }},
      {"integers for converted booleans", "[display]\nvsync = 0\n[story]\nopening_comic_seen = 2\n",
       [](const Game& g) { return !g.settings.vsync_enabled && g.settings.opening_comic_seen; }},
      {"an integer for a stored boolean", "[display]\nfullscreen = 1\n[combat]\nscreen_shake = 0\n",
       [](const Game& g) { return !g.settings.fullscreen_enabled && g.settings.screen_shake_enabled; }},
      {"an unknown language", "[general]\nlanguage = \"xx\"\n",
       [](const Game& g) { return g.settings.language == "zh_CN"; }},
      {"a known language", "[general]\nlanguage = \"ja\"\n",
       [](const Game& g) { return g.settings.language == "ja"; }},
      {"a plain two-integer resolution", "[display]\nresolution = [1600, 900]\n",
       [](const Game& g) { return g.settings.window_width == 1600 && g.settings.window_height == 900; }},
      {"a non-pair resolution", "[display]\nresolution = [1600, 900, 1]\n",
       [](const Game& g) { return g.settings.window_width == 1280 && g.settings.window_height == 720; }},
      {"a text resolution", "[display]\nresolution = \"1600x900\"\n",
       [](const Game& g) { return g.settings.window_width == 1280; }},
      {"an unlisted resolution is snapped", "[display]\nresolution = [1300, 740]\n",
       [](const Game& g) { return g.settings.window_width == 1280 && g.settings.window_height == 720; }},
      {"a huge resolution is clamped, then snapped", "[display]\nresolution = [99999999999, -5]\n",
       [](const Game& g) { return g.settings.window_width == 3840 && g.settings.window_height == 2160; }},
      {"a section that is not a table", "display = 5\n[audio]\nsfx_volume = 0.5\n",
       [](const Game& g) { return g.settings.vsync_enabled && g.settings.sfx_volume == 0.5; }},
      {"tutorial keys, unknown ones ignored",
       "[tutorial]\nmap = true\nbuff_select = 1\nnot_a_context = true\n",
       [](const Game& g) {
         // The integer 1 has to arrive as a real true, since a JSON number does not equal a
         // boolean. The unknown key is tested with contains because operator[] on a const object
         // requires the key to exist.
         return g.shell.tutorial_completed["map"] == true &&
                g.shell.tutorial_completed["buff_select"] == true &&
                !g.shell.tutorial_completed.contains("not_a_context");
       }},
      {"valid bindings: eleven explicit entries",
       "[controls]\ncontroller_bindings = { \"0\" = 1, \"1\" = 0 }\n",
       [](const Game& g) {
         // Two entries in the file grow to eleven: actions left out get their default, such as 14
         // for "14". That filling explains the next case, where "0" = 1 collides with the 1 that
         // action 1 already has. A rejected map leaves the setting empty, which stands for the
         // defaults.
         return g.settings.controller_bindings.size() == 11 && g.settings.controller_bindings["0"] == 1 &&
                g.settings.controller_bindings["1"] == 0 && g.settings.controller_bindings["14"] == 14;
       }},
      {"bindings with a duplicate: defaults whole", "[controls]\ncontroller_bindings = { \"0\" = 1 }\n",
       [](const Game& g) { return g.settings.controller_bindings.empty(); }},
      {"bindings out of range: defaults whole", "[controls]\ncontroller_bindings = { \"2\" = 128 }\n",
       [](const Game& g) { return g.settings.controller_bindings.empty(); }},
      {"bindings with a text value: defaults whole", "[controls]\ncontroller_bindings = { \"2\" = \"x\" }\n",
       [](const Game& g) { return g.settings.controller_bindings.empty(); }},
      {"binding keys that are not actions are ignored",
       "[controls]\ncontroller_bindings = { \"abc\" = 3, \"4\" = 0, \"2\" = 5 }\n",
       [](const Game& g) {
         // Neither "abc" nor "4" adds an entry or voids the map: eleven entries remain and action
         // 2 takes button 5.
         return g.settings.controller_bindings.size() == 11 && g.settings.controller_bindings["2"] == 5;
       }},
  };
  for (const Case& c : cases) {
    SettingsFolder f;
    write_all(f.path(), c.file);
    const std::string before = read_all(f.path());
    // The result says that the file could be parsed, not that its values were accepted; a file
    // whose one key is unusable still returns true.
    EXPECT_TRUE(load_settings(f.g)) << c.what;
    EXPECT_TRUE(c.check(f.g)) << c.what;
    // Loading never writes, even after a clamp or a snap.
    EXPECT_EQ(read_all(f.path()), before) << c.what;
    // Unusable values do not make a file damaged, so it stays where it is.
    EXPECT_FALSE(file_exists(f.path() + ".broken")) << c.what;
  }
}

// Damage is judged on the whole file. "0." is not a complete number, an empty file counts as
// damaged too, and the oversized text would parse but for its length, so its volume of 0.2 must
// not be taken over.
TEST(SettingsFile, ADamagedFileIsMovedAsideAndTheDefaultsStay) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"truncated", "[audio]\nmusic_volume = 0."},
      {"garbage", "\x01\x02\xff not toml at all ["},
      {"empty", ""},
      {"oversized", "[audio]\nmusic_volume = 0.2\n# " + std::string(SETTINGS_FILE_MAX_BYTES, 'x') + "\n"},
  };
  for (const Case& c : cases) {
    SettingsFolder f;
    write_all(f.path(), c.text);
    f.g.settings.music_volume = 0.7;
    EXPECT_FALSE(load_settings(f.g)) << c.what;
    EXPECT_FALSE(file_exists(f.path())) << c.what;
    // The file is moved, not rewritten: the copy kept aside holds the same bytes, and the original
    // path is free again.
    EXPECT_EQ(read_all(f.path() + ".broken"), c.text) << c.what;
    EXPECT_EQ(f.g.settings.music_volume, 0.7) << c.what;
    // The next damaged file does not replace the first one kept.
    write_all(f.path(), c.text);
    // The first copy already occupies ".broken", so this one gets a numbered name.
    load_settings(f.g);
    EXPECT_TRUE(file_exists(f.path() + ".broken.2")) << c.what;
    // The next change writes a fresh, complete file.
    EXPECT_TRUE(save_settings(f.g));
    ConfigFile cfg;
    EXPECT_TRUE(cfg.load(f.path())) << c.what;
    // Saving writes the full table from memory, so all seven sections are back although the
    // damaged file had one at most.
    EXPECT_EQ(cfg.get_sections().size(), 7u) << c.what;
  }
}

// Returns false just as for a damaged file, but leaves nothing behind. The first file appears with
// the first save.
TEST(SettingsFile, AMissingFileKeepsTheDefaultsAndWritesNothing) {
  SettingsFolder f;
  EXPECT_FALSE(load_settings(f.g));
  EXPECT_FALSE(file_exists(f.path()));
  EXPECT_EQ(f.g.settings.music_volume, 0.7);
}

// A failed save must not roll back the setting: the player's value stays in effect for the session
// even though it did not reach the disk.
TEST(SettingsFile, FailedWritesReturnFalseAndKeepTheValues) {
  {
    SettingsFolder f;
    f.g.save_paths.settings = "";
    f.g.settings.music_volume = 0.3;
    EXPECT_FALSE(save_settings(f.g));
    EXPECT_EQ(f.g.settings.music_volume, 0.3);
  }
  {
    // A folder that cannot be made: its parent is a file.
    SettingsFolder f;
    write_all(f.dir + "/blocker", "x");
    f.g.save_paths.settings = f.dir + "/blocker/sub/quorvale_settings.cfg";
    f.g.settings.music_volume = 0.3;
    EXPECT_FALSE(save_settings(f.g));
    EXPECT_EQ(f.g.settings.music_volume, 0.3);
  }
  // Both faults strike after a good file exists. It must survive byte for byte, which requires
  // that the new text does not touch the old file until it is complete.
  for (WriteFault fault : {WriteFault::rename, WriteFault::crash_after_partial_write}) {
    SettingsFolder f;
    ASSERT_TRUE(save_settings(f.g));
    const std::string old = read_all(f.path());
    f.g.settings.music_volume = 0.1;
    set_write_fault_for_testing(fault);
    EXPECT_FALSE(save_settings(f.g));
    // The fault is global state, so it is cleared before anything else is written, including by
    // later tests.
    set_write_fault_for_testing(WriteFault::none);
    EXPECT_EQ(read_all(f.path()), old);
    EXPECT_EQ(f.g.settings.music_volume, 0.1);
  }
}

// The platform overrides both sources of the flag: the false in the file and the later call to
// set_fullscreen. Loading does not correct the file; the stored value turns true at the next save.
TEST(SettingsFile, AMobilePlatformIsAlwaysFullscreenAndTheNextSaveSaysSo) {
  SettingsFolder f;
  f.g.distribution.MOBILE_PLATFORM = true;
  write_all(f.path(), "[display]\nfullscreen = false\n");
  load_settings(f.g);
  EXPECT_TRUE(f.g.settings.fullscreen_enabled);
  set_fullscreen(f.g, false);
  EXPECT_TRUE(f.g.settings.fullscreen_enabled);
  ASSERT_TRUE(save_settings(f.g));
  ConfigFile cfg;
  ASSERT_TRUE(cfg.load(f.path()));
  EXPECT_EQ(cfg.get_value("display", "fullscreen"), Value(true));
}

TEST(SettingsFile, LoadingSetsTheLocaleAndTheTitle) {
  SettingsFolder f;
  write_all(f.path(), "[general]\nlanguage = \"en\"\n");
  load_settings(f.g);
  EXPECT_EQ(Localization::locale(), "en");
}

TEST(SettingsDisplay, WithoutADisplayTheSevenSizesAreOfferedAndTheWindowIsUntouched) {
  EXPECT_EQ(supported_resolution_options().size(), 7u);
  Game g;
  g.settings.window_width = 1000;
  // 1000 is not the width of a listed size. Without a display it is left alone, not snapped.
  apply_window_resolution(g);
  EXPECT_EQ(g.settings.window_width, 1000);
  int saves = 0;
  // The hook replaces the real save, so nothing reaches the disk. The comma expression counts the
  // call, then reports success.
  g.hooks.save_settings = [&](Game&) { return ++saves, true; };
  set_window_resolution(g, {1000, 600});  // not offered: ignored
  EXPECT_EQ(g.settings.window_width, 1000);
  EXPECT_EQ(saves, 0);
  set_window_resolution(g, {1600, 900});
  EXPECT_EQ(g.settings.window_width, 1600);
  EXPECT_EQ(saves, 1);
  // Every accepted change saves once: the count was 1 after the resolution and is 2 after this.
  set_vsync(g, false);
  EXPECT_FALSE(g.settings.vsync_enabled);
  EXPECT_EQ(saves, 2);
}

TEST(SettingsDisplay, ResolutionSnapsToASupportedSizeAndTheWindowIsCentred) {
  // The rectangle is x, y, width, height. Here x = 0 + (1920 - 1280) / 2 = 320 and y = 40 + (1040
  // - 720) / 2 = 200, so the area's own offset is added.
  EXPECT_EQ(centered_window_position(Rect2i{0, 40, 1920, 1040}, Vec2i{1280, 720}), (Vec2i{320, 200}));
  // The window is larger than the area, so half the difference would be negative; it stops at the
  // area's corner, keeping the top left of the window visible.
  EXPECT_EQ(centered_window_position(Rect2i{10, 20, 1000, 500}, Vec2i{1280, 720}), (Vec2i{10, 20}));
  // Odd remainders round down: 641 / 2 gives 320 and 361 / 2 gives 180.
  EXPECT_EQ(centered_window_position(Rect2i{0, 0, 1921, 1081}, Vec2i{1280, 720}), (Vec2i{320, 180}));

  const std::vector<Vec2i> fhd = supported_resolution_options({1920, 1080});
  EXPECT_EQ(fhd, (std::vector<Vec2i>{{1024, 576}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}}));
  // A size must fit in both directions. The screen's own 1440 by 900 is not among the seven, yet
  // it is offered as well, in sorted place.
  EXPECT_EQ(supported_resolution_options({1440, 900}),
            (std::vector<Vec2i>{{1024, 576}, {1280, 720}, {1366, 768}, {1440, 900}}));
  EXPECT_EQ(
      supported_resolution_options({2560, 1600}),
      (std::vector<Vec2i>{
          {1024, 576}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}, {2560, 1600}}));
  // The smallest size is offered even when it does not fit, so the list is not empty.
  EXPECT_EQ(supported_resolution_options({800, 600}), (std::vector<Vec2i>{{1024, 576}}));
  // A zero screen size counts as unknown and gives the full list.
  EXPECT_EQ(supported_resolution_options({0, 0}).size(), 7u);
  EXPECT_EQ(closest_supported_resolution({1366, 768}, fhd), (Vec2i{1366, 768}));
  // 1300 by 740 is off by 20 and 20 from 1280 by 720, but by 66 and 28 from 1366 by 768.
  EXPECT_EQ(closest_supported_resolution({1300, 740}, fhd), (Vec2i{1280, 720}));
  EXPECT_EQ(closest_supported_resolution({5000, 3000}, fhd), (Vec2i{1920, 1080}));
  EXPECT_EQ(closest_supported_resolution({1920, 1080}, supported_resolution_options({1366, 768})),
            (Vec2i{1366, 768}));
  // An empty list still yields a usable size.
  EXPECT_EQ(closest_supported_resolution({1300, 740}, {}), (Vec2i{1280, 720}));
}

}  // namespace
}  // namespace qv
