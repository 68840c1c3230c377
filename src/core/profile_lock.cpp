#include "core/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/files.h"
#include "core/paths.h"

namespace qv {

ProfileLock ProfileLock::acquire(const std::string& dir) {
  ProfileLock lock;
  if (dir.empty()) {
    lock.problem_ = "no folder";
    return lock;
  }
  if (!make_dirs(dir)) {
    lock.problem_ = "cannot create the folder";
    return lock;
  }
  // Every save is a new file renamed into the folder, so the folder itself must take writes, even
  // where a lock file left from an earlier launch could still be opened.
  if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    lock.problem_ = std::string("the folder is not writable: ") + std::strerror(errno);
    return lock;
  }
  const std::string path = join_path(dir, PROFILE_LOCK_FILE);
  // Opened for writing although nothing is written: a folder we cannot write to is one whose saves
  // would all fail. No symlinks, so the lock never creates a file outside the folder; a directory
  // in its place fails here too.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    lock.problem_ = std::string("cannot open ") + PROFILE_LOCK_FILE + ": " + std::strerror(errno);
    return lock;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    lock.problem_ = std::string(PROFILE_LOCK_FILE) + " is not a plain file";
    return lock;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      lock.status_ = Status::busy;
      lock.problem_.clear();
    } else {
      // A file system without locks cannot keep a second writer out.
      lock.problem_ = std::string("cannot lock ") + PROFILE_LOCK_FILE + ": " + std::strerror(err);
    }
    return lock;
  }
  lock.fd_ = fd;
  lock.status_ = Status::held;
  lock.problem_.clear();
  return lock;
}

ProfileLock::ProfileLock(ProfileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      status_(std::exchange(other.status_, Status::unusable)),
      problem_(std::exchange(other.problem_, "released")) {}

ProfileLock& ProfileLock::operator=(ProfileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    status_ = std::exchange(other.status_, Status::unusable);
    problem_ = std::exchange(other.problem_, "released");
  }
  return *this;
}

ProfileLock::~ProfileLock() {
  release();
}

void ProfileLock::release() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing the only descriptor drops the flock
    fd_ = -1;
    status_ = Status::unusable;
    problem_ = "released";
  }
}

namespace {
void add_note(std::string& line, const std::string& note) {
  if (!line.empty()) line += "; ";
  line += note;
}
}  // namespace

ProfileClaim claim_user_data_dir() {
  ProfileClaim claim;
  UserDataDirChoice choice = choose_user_data_dir();
  claim.wanted = choice.dir;
  std::string notes;
  for (const std::string& note : choice.notes) add_note(notes, note);
  claim.lock = ProfileLock::acquire(choice.dir);
  switch (claim.lock.status()) {
    case ProfileLock::Status::busy:
      return claim;
    case ProfileLock::Status::held:
      claim.dir = choice.dir;
      if (!notes.empty()) add_note(notes, "using " + choice.dir);
      break;
    case ProfileLock::Status::unusable:
      if (!choice.dir.empty())
        add_note(notes, "profile folder " + choice.dir + " is unusable (" + claim.lock.problem() + ")");
      add_note(notes, "running without a per-user folder: nothing will be saved");
      break;
  }
  if (!notes.empty()) notes[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(notes[0])));
  claim.warning = notes;
  settle_user_data_dir(claim.dir);
  return claim;
}

}  // namespace qv
