/*
 * Moves the settings between the fields in g and a config file, driven by one table of rows. On
 * load each stored value passes through read_setting, which turns it into a usable one, and then
 * store_setting, which writes the field; on save setting_value reads the field back. Defaults come
 * from the same setting_value, run on freshly constructed state. After reading, load_settings
 * applies the result to the locale, window and audio, whether or not a file was found.
 */
#include "front_end/settings_file.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/config_file.h"
#include "core/files.h"
#include "core/localization.h"
#include "core/log.h"
#include "front_end/controller_bindings.h"
#include "front_end/settings.h"
#include "game/game.h"
#include "platform/animations.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/audio.h"

namespace qv {

namespace {

// The order here is the order of both writing and loading. A new row outside the tutorial section
// also needs a branch in store_setting and in setting_value; without them its value is dropped on
// load and written as null. Tutorial rows need no branch, since their key is used directly.
constexpr std::array<SettingRow, 19> kRows = {{
    {"controls", "controller_bindings", SettingKind::bindings},
    {"controls", "vibration_enabled", SettingKind::converted_bool},
    {"controls", "light_enabled", SettingKind::converted_bool},
    {"display", "fullscreen", SettingKind::stored_bool},
    {"display", "vsync", SettingKind::converted_bool},
    {"display", "resolution", SettingKind::resolution},
    {"combat", "screen_shake", SettingKind::stored_bool},
    {"combat", "animation_speed", SettingKind::real, 0.75, 1.5},
    {"audio", "music_volume", SettingKind::real, 0.0, 1.0},
    {"audio", "sfx_volume", SettingKind::real, 0.0, 1.0},
    {"general", "language", SettingKind::language},
    {"story", "opening_comic_seen", SettingKind::converted_bool},
    {"tutorial", "game_hub", SettingKind::converted_bool},
    {"tutorial", "character_select", SettingKind::converted_bool},
    {"tutorial", "difficulty_select", SettingKind::converted_bool},
    {"tutorial", "buff_select", SettingKind::converted_bool},
    {"tutorial", "talent_tree", SettingKind::converted_bool},
    {"tutorial", "map", SettingKind::converted_bool},
    {"tutorial", "first_combat", SettingKind::converted_bool},
}};

bool is_row(const SettingRow& row, std::string_view section, std::string_view key) {
  return row.section == section && row.key == key;
}

// Stores a value the row's rule accepted into its field.
void store_setting(const SettingRow& row, const Value& v, Game& g) {
  SettingsState& s = g.settings;
  if (row.section == "tutorial") {
    // The typed get calls in this function rely on read_setting having settled the type, so do not
    // pass a raw file value here.
    g.shell.tutorial_completed[std::string(row.key)] = v.get<bool>();
  } else if (is_row(row, "controls", "controller_bindings")) {
    load_controller_bindings(g, v);
  } else if (is_row(row, "controls", "vibration_enabled")) {
    s.controller_vibration_enabled = v.get<bool>();
  } else if (is_row(row, "controls", "light_enabled")) {
    s.controller_light_enabled = v.get<bool>();
  } else if (is_row(row, "display", "fullscreen")) {
    s.fullscreen_enabled = v.get<bool>();
  } else if (is_row(row, "display", "vsync")) {
    s.vsync_enabled = v.get<bool>();
  } else if (is_row(row, "display", "resolution")) {
    const IntPair p = as_int_pair(v).value_or(IntPair{1280, 720});
    s.window_width = p.x;
    s.window_height = p.y;
  } else if (is_row(row, "combat", "screen_shake")) {
    s.screen_shake_enabled = v.get<bool>();
  } else if (is_row(row, "combat", "animation_speed")) {
    s.animation_speed = v.get<double>();
  } else if (is_row(row, "audio", "music_volume")) {
    s.music_volume = v.get<double>();
  } else if (is_row(row, "audio", "sfx_volume")) {
    s.sfx_volume = v.get<double>();
  } else if (is_row(row, "general", "language")) {
    s.language = v.get<std::string>();
  } else if (is_row(row, "story", "opening_comic_seen")) {
    s.opening_comic_seen = v.get<bool>();
  }
}

// The section's dictionary, or null when the file lacks it or holds something else there.
const Value* section_of(const ConfigFile& cfg, std::string_view section) {
  const Value& data = cfg.data();
  const auto it = data.find(std::string(section));
  if (it == data.end() || !it->is_object()) return nullptr;
  return &*it;
}

// The file read into a store; false for a file that is there but cannot be used.
enum class ReadResult { missing, damaged, parsed };
// An empty path or an absent file is missing, which is normal on a first start. A file that exists
// but cannot be read, is over the size limit or does not parse is damaged, and that makes
// load_settings move it aside.
ReadResult read_settings_file(const std::string& path, ConfigFile& cfg) {
  if (path.empty() || !file_exists(path)) return ReadResult::missing;
  const std::optional<std::string> bytes = read_file(path, SETTINGS_FILE_MAX_BYTES);
  if (!bytes) return ReadResult::damaged;
  return cfg.parse(*bytes, path) ? ReadResult::parsed : ReadResult::damaged;
}

}  // namespace

std::span<const SettingRow> settings_rows() {
  return kRows;
}

// A tutorial context that was never recorded reads as false, and bindings that are not a
// dictionary are written as an empty one. A row that matches no branch gives null.
Value setting_value(const SettingRow& row, const SettingsState& s, const ShellState& shell) {
  if (row.section == "tutorial") return get_bool(shell.tutorial_completed, row.key, false);
  if (is_row(row, "controls", "controller_bindings"))
    return s.controller_bindings.is_object() ? s.controller_bindings : Value::object();
  if (is_row(row, "controls", "vibration_enabled")) return s.controller_vibration_enabled;
  if (is_row(row, "controls", "light_enabled")) return s.controller_light_enabled;
  if (is_row(row, "display", "fullscreen")) return s.fullscreen_enabled;
  if (is_row(row, "display", "vsync")) return s.vsync_enabled;
  if (is_row(row, "display", "resolution")) return int_pair_value(s.window_width, s.window_height);
  if (is_row(row, "combat", "screen_shake")) return s.screen_shake_enabled;
  if (is_row(row, "combat", "animation_speed")) return s.animation_speed;
  if (is_row(row, "audio", "music_volume")) return s.music_volume;
  if (is_row(row, "audio", "sfx_volume")) return s.sfx_volume;
  if (is_row(row, "general", "language")) return s.language;
  if (is_row(row, "story", "opening_comic_seen")) return s.opening_comic_seen;
  return Value();
}

// The defaults are the initial field values of the two state structs, built once and never
// changed, so a default is edited there and not in this file.
Value setting_default(const SettingRow& row) {
  static const SettingsState settings;
  static const ShellState shell;
  return setting_value(row, settings, shell);
}

// A missing key arrives as null, which fails the type tests below and so ends at the default.
// Bindings are the exception and pass through unjudged.
Value read_setting(const SettingRow& row, const Value& v) {
  switch (row.kind) {
    case SettingKind::bindings:
      return v;  // load_controller_bindings judges the table as a whole
    case SettingKind::stored_bool:
      return v.is_boolean() ? v : setting_default(row);
    case SettingKind::converted_bool:
      if (v.is_boolean()) return v;
      // A hand-typed 0 turns the setting off and 1 or 2 turns it on; 1.0 is not an integer and
      // gives the default.
      if (v.is_number_integer()) return v.get<int64_t>() != 0;
      return setting_default(row);
    case SettingKind::real: {
      if (!v.is_number()) return setting_default(row);
      const double d = v.get<double>();
      // Has to come before the clamp, which would let a NaN through unchanged. An animation speed
      // of 3 becomes 1.5 and 0.1 becomes 0.75.
      if (!std::isfinite(d)) return setting_default(row);
      return std::clamp(d, row.lo, row.hi);
    }
    case SettingKind::language:
      if (v.is_string() && Localization::is_language(v.get<std::string>())) return v;
      // Uses the fixed default language for a wrong type, an unknown code and a missing key alike.
      return std::string(Localization::DEFAULT_LANGUAGE);
    case SettingKind::resolution: {
      // The pair form that save_settings writes is tried first, then the plain array.
      std::optional<IntPair> p = as_int_pair(v);
      if (!p && v.is_array() && v.size() == 2 && v[0].is_number_integer() && v[1].is_number_integer()) {
        // What a player types: a plain array. Unsigned values beyond int64 read as the largest.
        auto component = [](const Value& c) {
          // The unsigned case is capped before the conversion; a value above the int64 range would
          // otherwise turn negative and be clamped to 0 instead of 65535.
          return c.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(c.get<uint64_t>(), 65535))
                                        : c.get<int64_t>();
        };
        p = IntPair{component(v[0]), component(v[1])};
      }
      if (!p) return setting_default(row);
      // Bounds each part on its own, so [-5, 900] becomes 0x900. Whether the screen offers the
      // size is settled later by snap_window_resolution.
      return int_pair_value(std::clamp<int64_t>(p->x, 0, 65535), std::clamp<int64_t>(p->y, 0, 65535));
    }
  }
  return setting_default(row);
}

bool load_settings(Game& g) {
  const std::string& path = g.save_paths.settings;
  ConfigFile cfg;
  const ReadResult result = read_settings_file(path, cfg);
  if (result == ReadResult::damaged) {
    const std::string moved = move_aside_broken(path);
    // An empty result gives no new path to report, so the log names the original one.
    log_warning("Settings file could not be read, moved aside: {}", moved.empty() ? path : moved);
  } else if (result == ReadResult::parsed) {
    // Goes through the table and not the file: a key the file lacks puts its field back to the
    // default, and a key the table lacks is ignored.
    for (const SettingRow& row : kRows) {
      const Value* section = section_of(cfg, row.section);
      Value stored;
      if (section) {
        const auto it = section->find(std::string(row.key));
        if (it != section->end()) stored = *it;
      }
      store_setting(row, read_setting(row, stored), g);
    }
  }

  // The locale is set before the title, which is localized text.
  Localization::set_locale(g.settings.language);
  set_platform_locale(g.settings.language);
  apply_window_title(g);
  // Placed after the file is read and before the window mode is set, so a stored false cannot put
  // a mobile platform in windowed mode.
  if (g.distribution.MOBILE_PLATFORM) g.settings.fullscreen_enabled = true;
  snap_window_resolution(g);
  if (animations_available() && Window::get().has_display()) {
    Window::get().set_fullscreen(g.settings.fullscreen_enabled);
    // Follows the mode switch, because apply_window_resolution does nothing while the window is
    // still fullscreen.
    if (!g.settings.fullscreen_enabled) apply_window_resolution(g);
  }
  apply_vsync(g);
  // Before start-up makes the players this does nothing; they take the stored volumes then.
  apply_music_volume(g);
  apply_sfx_volume(g);
  // False for a missing or damaged file, though the settings in force have been applied by then.
  return result == ReadResult::parsed;
}

bool save_settings(Game& g) {
  const std::string& path = g.save_paths.settings;
  if (path.empty()) {
    log_warning("Settings file could not be written: no save folder");
    return false;
  }
  // The folder may not exist before the first save, so it is made before anything is written.
  if (!ensure_parent_dir(path)) {
    log_warning("Settings file could not be written: {}", path);
    return false;
  }
  // Starts from a new store and fills it from the table, so extra keys a player added to the file
  // are gone after a save.
  ConfigFile cfg;
  for (const SettingRow& row : kRows)
    cfg.set_value(row.section, row.key, setting_value(row, g.settings, g.shell));
  if (!cfg.save(path)) {
    log_warning("Settings file could not be written: {}", path);
    return false;
  }
  return true;
}

}  // namespace qv
