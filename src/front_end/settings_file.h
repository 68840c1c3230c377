#pragma once
// The settings file "quorvale_settings.cfg": one table of its keys drives the writer's order, the
// reader and the defaults. The file is one a player may edit by hand, so the reader takes each key
// on its own (a wrong type reads as missing, reals are clamped) and a file that cannot be read at
// all is moved aside, never overwritten unread.

#include <cmath>
#include <span>
#include <string_view>

#include "core/value.h"

namespace qv {

struct Game;
struct SettingsState;
struct ShellState;

// Files above this size are not settings a player typed; they count as damaged.
inline constexpr size_t SETTINGS_FILE_MAX_BYTES = size_t(64) << 10;

enum class SettingKind {
  bindings,        // dictionary of action -> physical button (load_controller_bindings)
  stored_bool,     // a boolean, else the default
  converted_bool,  // a boolean or an integer (0 false, else true), else the default
  real,            // a finite float or integer, clamped to [lo, hi], else the default
  language,        // a code of the language list, else "zh_CN"
  resolution,      // an integer pair or an array of exactly two integers, else the default
};

struct SettingRow {
  std::string_view section;
  std::string_view key;
  SettingKind kind;
  double lo = 0, hi = 0;  // reals only
};

// The 19 keys in the order the file shows them: controls, display, combat, audio, general, story,
// tutorial (one key per tutorial context).
std::span<const SettingRow> settings_rows();
// The value a row writes, from the fields.
Value setting_value(const SettingRow& row, const SettingsState& settings, const ShellState& shell);
// The value a row holds in a fresh game.
Value setting_default(const SettingRow& row);
// The row's rule applied to a stored value (null for a missing key): the value to use.
Value read_setting(const SettingRow& row, const Value& stored);

// Reads the file at `save_paths.settings` (missing: defaults kept; damaged: moved aside with a
// warning, defaults kept; parsed: key by key), then applies locale, title, window mode and size,
// vsync and volumes. Never writes the file. True when a file was read.
bool load_settings(Game& g);
// Writes every key from the fields; false (with a warning) when the folder cannot be made, the
// path is empty or the write failed. The values stay in force either way.
bool save_settings(Game& g);

}  // namespace qv
