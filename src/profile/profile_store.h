#pragma once
// How every file of the profile and the run save meets the disk: whole-file atomic writes that never
// overwrite a file unread, keep a newer build's file once as a copy, and say in the log when they fail.

#include <string>
#include <string_view>
#include <vector>

#include "core/config_file.h"
#include "core/value.h"

namespace qv {

enum class StoreLoad { ok, missing, moved_aside };

// Loads the file into `cfg`. A missing file (or an empty path) is `missing`. A file the store cannot
// read, or one that holds none of `sections` (not a file of this kind), is moved aside
// (`.broken`, `.broken.2`, ...) and answers `moved_aside`, so the next write never replaces it unread.
StoreLoad load_store(const std::string& path, const std::vector<std::string_view>& sections, ConfigFile& cfg);

// Moves a file aside that loaded but is unusable (a collection whose card map is not a map).
void move_store_aside(const std::string& path);

// Marks a loaded file as written by a newer build of the game: before its first rewrite it is copied
// to the first free `<path>.newer`, `.newer.2`, ... so nothing of it is lost.
void note_newer_store(const std::string& path);

// Writes `doc` ({section: {key: value}}, in the order the file should show) whole and atomically:
// the folder is ensured, texts are made valid UTF-8, a newer build's file is kept aside first. False
// when nothing could be written; the first failure of a streak is logged.
bool write_store(const std::string& path, Value doc);
// The same for a text already made as the store makes it (valid UTF-8, loads back), written as it is.
bool write_store_text(const std::string& path, std::string_view text);

// Forgets the newer-file marks and failure streaks (tests that reuse paths).
void reset_store_notes_for_testing();

}  // namespace qv
