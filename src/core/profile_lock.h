#pragma once
// One game process per profile folder. The first process holds an advisory lock (flock) on a lock
// file in the folder for its whole life; the kernel drops it when the process ends, however it
// ends, so a crash never leaves the folder held. A second process on the same folder is turned
// away before it writes anything, its log file included.
//
//   ProfileClaim claim = claim_user_data_dir();   // before init_logging
//   if (claim.lock.status() == ProfileLock::Status::busy) { ...say so, exit 1... }
//   init_logging(claim.dir);
//   if (!claim.warning.empty()) log_warning("{}", claim.warning);

#include <string>

namespace qv {

inline constexpr const char* PROFILE_LOCK_FILE = "quorvale.lock";

class ProfileLock {
 public:
  enum class Status {
    held,      // this process owns the folder
    busy,      // another process holds it
    unusable,  // the folder or its lock file cannot be made or opened for writing
  };

  // Creates the folder when missing, then the lock file, and tries the lock without waiting.
  static ProfileLock acquire(const std::string& dir);

  ProfileLock() = default;
  ProfileLock(ProfileLock&& other) noexcept;
  ProfileLock& operator=(ProfileLock&& other) noexcept;
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;
  ~ProfileLock();

  Status status() const { return status_; }
  // Why the folder is unusable (English, for the log); "" otherwise.
  const std::string& problem() const { return problem_; }
  // Lets the folder go before the process ends.
  void release();

 private:
  int fd_ = -1;
  Status status_ = Status::unusable;
  std::string problem_ = "not acquired";
};

struct ProfileClaim {
  ProfileLock lock;
  // The folder the game uses from now on; "" when it runs without one (nothing is saved).
  std::string dir;
  // The folder that was tried (the one named when another process holds it).
  std::string wanted;
  // One line to log once logging is set up; "" when all went as usual.
  std::string warning;
};

// Chooses the per-user data folder from the environment, locks it and settles user_data_dir() on
// the outcome: the folder when held, "" when none was found or it is unusable. When another
// process holds it, nothing is settled and nothing has been written.
ProfileClaim claim_user_data_dir();

}  // namespace qv
