/*
 * Wraps POSIX calls and std::filesystem so that failures come back as return values. Writing
 * centres on write_file_atomic, which copy_file reuses, and through it move_aside_broken when a
 * rename fails. The temporary names it builds from the process id and a shared counter are the
 * ones remove_stale_temp_files later parses to decide which leftovers may go. A process-wide fault
 * setting, read once at the start of an atomic write or a move aside, lets one chosen step fail.
 */
#include "core/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/log.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

std::atomic<WriteFault> g_fault{WriteFault::none};
std::atomic<unsigned> g_temp_counter{0};

// write() may take fewer bytes than offered, so the loop advances past what was taken: of 10 bytes
// with 4 taken, 6 are offered next. A signal before any byte moved (EINTR) only means trying
// again. Size 0 succeeds without a call.
bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

// A device or file system that has nothing to flush (a pipe, some network and FUSE mounts) answers
// EINVAL or ENOTSUP: the data went as far as it can, so that counts as flushed.
bool flushed(int fd) {
  if (::fsync(fd) == 0) return true;
  return errno == EINVAL || errno == ENOTSUP;
}

// Makes the rename itself durable. The write has already happened, so a folder that cannot be
// opened or flushed only leaves a power cut able to undo it: that is worth a warning, not a failure.
void sync_dir(const std::string& dir, bool fail) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool ok = fd >= 0 && !fail && flushed(fd);
  // Saved before close(), which may overwrite errno. A simulated failure sets no errno, so EIO
  // stands in.
  const int err = fail ? EIO : errno;
  if (fd >= 0) ::close(fd);
  if (!ok) log_warning("Could not flush the folder {} after a save: {}", dir, std::strerror(err));
}

bool process_runs(long pid) {
  // kill() treats zero and negative ids as process groups, so they must not reach it.
  if (pid <= 0) return false;
  if (pid == static_cast<long>(::getpid())) return false;  // our own temps are never in flight here
  // Signal 0 delivers nothing and only checks that the target exists. EPERM means it exists but
  // belongs to another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

void set_write_fault_for_testing(WriteFault fault) {
  g_fault = fault;
}

bool file_exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(fs::path(path), ec);
}

bool dir_exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(fs::path(path), ec);
}

std::optional<std::string> read_file(const std::string& path, size_t max_bytes) {
  // Checked before opening because open() on a named pipe would wait for a writer.
  if (!file_exists(path)) return std::nullopt;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    // Tested before appending, so the result never outgrows the limit; a file of exactly max_bytes
    // still passes.
    if (out.size() + size_t(n) > max_bytes) {
      ::close(fd);
      return std::nullopt;
    }
    out.append(buf, size_t(n));
  }
  ::close(fd);
  return out;
}

bool write_file_atomic(const std::string& path, std::string_view bytes) {
  if (path.empty() || dir_exists(path)) return false;
  const WriteFault fault = g_fault.load();
  // Unique per process and call, so two game processes saving the same file never share one.
  std::string temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(g_temp_counter++);
  int fd =
      fault == WriteFault::open ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Only for steps where fd is still open. Once close() has been called, the later steps unlink
  // the temporary file themselves.
  auto fail = [&] {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  if (fault == WriteFault::crash_after_partial_write) {
    write_all(fd, bytes.data(), bytes.size() / 2);
    ::close(fd);
    return false;  // the process "died" here: the temporary file stays, the old file is whole
  }
  if (fault == WriteFault::short_write) {
    write_all(fd, bytes.data(), bytes.size() / 2);
    errno = ENOSPC;
    return fail();
  }
  if (fault == WriteFault::write || !write_all(fd, bytes.data(), bytes.size())) return fail();
  // The flush must precede the rename; otherwise a power cut could leave the new name pointing at
  // data that never reached the disk.
  if (fault == WriteFault::sync || !flushed(fd)) return fail();
  // close() can report a delayed write error. It stands first in the condition so that the
  // descriptor is released even when the fault is simulated.
  if (::close(fd) != 0 || fault == WriteFault::close) {
    ::unlink(temp.c_str());
    return false;
  }
  if (fault == WriteFault::rename || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  sync_dir(parent_dir(path), fault == WriteFault::dir_sync);
  return true;
}

bool make_dirs(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(fs::path(path), ec);
  // Judged by the result rather than by ec, so a folder that already existed counts as success.
  return dir_exists(path);
}

bool ensure_parent_dir(const std::string& path) {
  return make_dirs(parent_dir(path));
}

bool copy_file(const std::string& from, const std::string& to) {
  auto bytes = read_file(from, size_t(1) << 32);
  return bytes && write_file_atomic(to, *bytes);
}

bool remove_file(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::path p = fs::path(path);
  // Looks at the link itself, not its target: a dangling link is still found, and unlink removes
  // the link alone.
  auto st = fs::symlink_status(p, ec);
  if (ec || !fs::exists(st)) return true;
  if (fs::is_directory(st)) return false;
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool rename_file(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

std::vector<std::string> list_dir(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(fs::path(path), ec), end;
  for (; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
  // Directory order is unspecified. build_tables relies on the sorting, since a later table's
  // translation replaces an earlier one for the same source.
  std::sort(names.begin(), names.end());
  return names;
}

std::string move_aside_broken(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !fs::exists(fs::symlink_status(fs::path(path), ec))) return "";
  std::string target = path + ".broken";
  // With x.broken and x.broken.2 taken, the loop tries both and stops at x.broken.3.
  for (int n = 2; n <= 99 && fs::exists(fs::symlink_status(fs::path(target), ec)); ++n)
    target = path + ".broken." + std::to_string(n);
  const WriteFault fault = g_fault.load();
  // The copy is reached only after a failed rename, so its fault must fail the rename too.
  const bool rename_fails = fault == WriteFault::move_aside_rename || fault == WriteFault::move_aside_copy;
  if (!rename_fails && rename_file(path, target)) return target;
  // The folder may refuse renames but not new files: keep the bytes aside all the same.
  const bool copied = fault != WriteFault::move_aside_copy && copy_file(path, target);
  if (!copied) {
    log_warning("Could not move {} aside to {}: neither the rename nor a copy worked", path, target);
    return "";
  }
  log_warning("Could not rename {} to {}; copied it there instead", path, target);
  remove_file(path);
  return target;
}

void remove_stale_temp_files(const std::string& folder, std::string_view name) {
  const std::string prefix = std::string(name) + ".tmp.";
  for (const std::string& entry : list_dir(folder)) {
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) continue;
    // <name>.tmp.<pid>.<n>
    const std::string_view rest = std::string_view(entry).substr(prefix.size());
    long pid = 0;
    const auto [end, err] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    // For "a.cfg.tmp.4711.3" the rest is "4711.3": pid becomes 4711 and end points at the dot.
    // Names without digits there, with a number too large for long, or without the dot are left
    // alone.
    if (err != std::errc() || end == rest.data() || end == rest.data() + rest.size() || *end != '.') continue;
    // If an unrelated process has since been given the same id, the file stays until a later call.
    if (process_runs(pid)) continue;
    const std::string path = join_path(folder, entry);
    if (!file_exists(path)) continue;
    if (remove_file(path)) log_info("Removed the temporary file {} of an interrupted save", path);
  }
}

std::string join_path(std::string_view a, std::string_view b) {
  if (a.empty() || (!b.empty() && b.front() == '/')) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string out(a);
  // The early return for an empty `a` guarantees that back() has a character to read.
  if (out.back() != '/') out += '/';
  out += b;
  return out;
}

// Trailing slashes are dropped first, so "a/b/" gives "a". "/x" needs its own case because the
// text before its slash is empty.
std::string parent_dir(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

}  // namespace qv
