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

// Writes the file whole or not at all: the bytes go to a temporary file `<path>.tmp.<pid>.<n>` in
// the same folder, which is flushed to disk and then renamed over `path`; the old file is never
// opened for writing. On failure the old file is untouched and the temporary file is removed. The
// parent folder must exist. A file system that cannot flush (EINVAL, ENOTSUP) counts as flushed;
// a folder flush that fails after the rename is logged and the file counts as written.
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
// is replaced). When the rename fails the file is copied there instead (and removed if it can be),
// with a warning naming both paths. Returns the new path, or "" when `path` is missing or neither
// the rename nor the copy worked.
std::string move_aside_broken(const std::string& path);

// Removes the temporary files an interrupted write of `name` left in `folder`
// (`<name>.tmp.<pid>.<n>`): those of processes that no longer run, and this process's own (none is
// in flight while the caller is not writing `name`).
void remove_stale_temp_files(const std::string& folder, std::string_view name);

// "a/b" + "c" -> "a/b/c"; an absolute `b` wins.
std::string join_path(std::string_view a, std::string_view b);
// The folder part ("a/b/c.cfg" -> "a/b"; "c.cfg" -> ".").
std::string parent_dir(std::string_view path);

// Test hook: makes one step of the file operations fail, the way a full disk, a failing device or a
// killed process would. Atomic writes: creating the temporary file (`open`), a write error, a
// short write that stops half way (a full disk), the flush (`sync`), `close`, the `rename`, and
// the folder flush after it (`dir_sync`, which still counts as written). `crash_after_partial_write`
// writes half of the bytes and stops there, leaving the temporary file behind as a crash would.
// Moving aside: its rename (`move_aside_rename`, so the copy takes over), or its rename and the
// copy both (`move_aside_copy`).
enum class WriteFault {
  none,
  open,
  write,
  sync,
  rename,
  crash_after_partial_write,
  short_write,
  close,
  dir_sync,
  move_aside_rename,
  move_aside_copy,
};
void set_write_fault_for_testing(WriteFault fault);

}  // namespace qv
