/*
 * Loads and writes the profile's files by path, moving unusable files aside and limiting repeated
 * failure messages. Both write functions run begin_write, then the write itself, then end_write.
 * Two process-wide sets link separate calls: one holds paths marked by note_newer_store until
 * their next write, the other holds paths whose last write failed. They have no lock and compare
 * paths as exact text, so a file must be named the same way each time.
 */
#include "profile/profile_store.h"

#include <cerrno>
#include <cstring>
#include <set>

#include "core/files.h"
#include "core/log.h"
#include "profile/profile_readers.h"
#include "profile/save_paths.h"

namespace qv {

namespace {

// Paths loaded from a newer build and not yet copied aside; paths whose last write failed.
std::set<std::string>& newer_pending() {
  static std::set<std::string> paths;
  return paths;
}
std::set<std::string>& failing() {
  static std::set<std::string> paths;
  return paths;
}

void note_failure(const std::string& path, std::string_view reason) {
  // Only a path new to the set is logged: three failed saves in a row give one warning, even if
  // their reasons differ.
  if (failing().insert(path).second) log_warning("Could not write {}: {}", path, reason);
}

void keep_newer_copy(const std::string& path) {
  // The erase both tests and clears the mark, so one mark leads to at most one copy attempt.
  if (newer_pending().erase(path) == 0 || !file_exists(path)) return;
  std::string copy = path + ".newer";
  // Tries .newer, then .newer.2 up to .newer.999; a directory of that name counts as taken too.
  for (int n = 2; file_exists(copy) || dir_exists(copy); ++n) {
    if (n > 999) {
      log_warning("Could not keep a copy of {}: every .newer name is taken", path);
      return;
    }
    copy = path + ".newer." + std::to_string(n);
  }
  log_warning("{} was written by a newer version of the game; a copy is kept as {}", path, copy);
  if (!copy_file(path, copy)) {
    const int err = errno;
    log_warning("Could not write {}: {}", copy, err ? std::strerror(err) : "the copy failed");
  }
}

}  // namespace

StoreLoad load_store(const std::string& path, const std::vector<std::string_view>& sections,
                     ConfigFile& cfg) {
  // Cleared first, so the early returns for a missing file leave no values from an earlier load.
  cfg.clear();
  if (path.empty()) return StoreLoad::missing;
  if (!cfg.load(path)) {
    if (cfg.load_status() == ConfigLoadStatus::missing) return StoreLoad::missing;
    log_warning("Could not read {}: {}", path, cfg.last_error());
    move_store_aside(path);
    cfg.clear();
    return StoreLoad::moved_aside;
  }
  // One known section is enough; a file that parses but is empty fails this test and is moved
  // aside.
  for (std::string_view section : sections)
    if (cfg.has_section(section)) return StoreLoad::ok;
  log_warning("{} holds none of the sections this game writes there", path);
  move_store_aside(path);
  cfg.clear();
  return StoreLoad::moved_aside;
}

void move_store_aside(const std::string& path) {
  const std::string moved = move_aside_broken(path);
  if (!moved.empty()) {
    log_warning("Unreadable file {} moved to {}", path, moved);
  } else if (file_exists(path)) {
    log_warning("Could not move the unreadable file {} aside", path);
  }
}

void note_newer_store(const std::string& path) {
  // Only marks the path; the copy waits for the next write, so a session that never writes makes
  // none.
  if (!path.empty()) newer_pending().insert(path);
}

namespace {

// What every write does first: the folder, and a newer build's file kept aside.
bool begin_write(const std::string& path) {
  if (path.empty()) return false;
  if (!SavePaths::ensure_parent_directory(path)) {
    note_failure(path, "its folder could not be created");
    return false;
  }
  // Must come before the write, which replaces the content to be copied.
  keep_newer_copy(path);
  return true;
}

bool end_write(const std::string& path, bool written, int err) {
  if (!written) {
    note_failure(path, err ? std::strerror(err) : "the write failed");
    return false;
  }
  // Ends the failure streak, so a later failure is logged again.
  failing().erase(path);
  return true;
}

}  // namespace

bool write_store(const std::string& path, Value doc) {
  if (!begin_write(path)) return false;
  repair_texts(doc);
  ConfigFile cfg;
  for (auto section = doc.begin(); section != doc.end(); ++section) {
    if (!section.value().is_object()) continue;
    for (auto key = section.value().begin(); key != section.value().end(); ++key) {
      if (!cfg.set_value(section.key(), key.key(), std::move(key.value()))) {
        // Returning before the save leaves the file on disk as it was.
        note_failure(path, "a value could not be stored (" + section.key() + "/" + key.key() + ")");
        return false;
      }
    }
  }
  // Reset so that an old error is not reported as the cause of this write's failure.
  errno = 0;
  const bool written = cfg.save(path);
  return end_write(path, written, errno);
}

bool write_store_text(const std::string& path, std::string_view text) {
  if (!begin_write(path)) return false;
  errno = 0;
  const bool written = write_file_atomic(path, text);
  return end_write(path, written, errno);
}

void reset_store_notes_for_testing() {
  // Dropping a mark also drops the copy it would have caused.
  newer_pending().clear();
  failing().clear();
}

}  // namespace qv
