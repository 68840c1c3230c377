#pragma once
// File and directory operations for saves, settings and assets. Paths are UTF-8 strings.
// Nothing here throws; every operation says whether it worked.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

bool file_exists(const std::string& path);  // a regular file (or a link to one)
bool dir_exists(const std::string& path);

// The whole file, or nullopt when it is missing, unreadable, not a regular file or larger than
// max_bytes.
std::optional<std::string> read_file(const std::string& path, size_t max_bytes = size_t(256) << 20);

// Writes the file whole or not at all: the bytes go to a temporary file in the same folder, which is
// flushed to disk and then renamed over `path`. On failure the old file is untouched and the
// temporary file is removed. The parent folder must exist.
bool write_file_atomic(const std::string& path, std::string_view bytes);

// Creates the folder and its missing parents; true when it exists afterwards.
bool make_dirs(const std::string& path);
// make_dirs of the folder holding `path`.
bool ensure_parent_dir(const std::string& path);
// Copies a regular file through write_file_atomic, replacing `to` if it exists.
bool copy_file(const std::string& from, const std::string& to);
// True when no file is at `path` afterwards (a missing file counts). Never removes a folder.
bool remove_file(const std::string& path);
// Renames, replacing `to` if it is a file.
bool rename_file(const std::string& from, const std::string& to);
// Names in a folder (files and folders, not "." or ".."), sorted; empty when it cannot be read.
std::vector<std::string> list_dir(const std::string& path);

// A file that does not parse is moved aside, never deleted unread: renames `path` to
// `path.broken` (or `path.broken.2`, `.3`, ... when those are taken; past `.broken.99` the last one
// is replaced). Returns the new path, or "" when `path` is missing or the rename failed.
std::string move_aside_broken(const std::string& path);

// "a/b" + "c" -> "a/b/c"; an absolute `b` wins.
std::string join_path(std::string_view a, std::string_view b);
// The folder part ("a/b/c.cfg" -> "a/b"; "c.cfg" -> ".").
std::string parent_dir(std::string_view path);

// Test hook: makes atomic writes fail at one step, the way a full disk or a killed process would.
// `crash_after_partial_write` writes half of the bytes to the temporary file and stops there,
// leaving the temporary file behind as a crash would.
enum class WriteFault { none, open, write, sync, rename, crash_after_partial_write };
void set_write_fault_for_testing(WriteFault fault);

}  // namespace qv
