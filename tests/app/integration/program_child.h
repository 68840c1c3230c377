#pragma once
// The game program started as a child process for the program tests: stdout and stderr read
// together through a pipe, with the environment, starting folder and account each test asks for.
// Every wait is bounded, only the test's own child is ever reaped, and a child still running when
// the test is done with it (or when the test process dies) is killed.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace qv::test {

// How one child is started. `env` holds what differs from the test's own environment (nullopt
// removes a variable); over the defaults below. An empty `cwd` keeps the test's folder; `uid` other
// than -1 runs the child as that account (the test must be root for it).
struct Launch {
  std::vector<std::string> args;
  std::map<std::string, std::optional<std::string>> env;
  std::filesystem::path cwd;
  uid_t uid = static_cast<uid_t>(-1);
};

class ProgramChild {
 public:
  // finish()'s answer for a child that never started or could not be reaped (exit codes are
  // 0..255, signals -1..-64).
  static constexpr int kNotStarted = -1000;

  ProgramChild() = default;
  ProgramChild(const ProgramChild&) = delete;
  ProgramChild& operator=(const ProgramChild&) = delete;
  ProgramChild(ProgramChild&& o) noexcept : text(std::move(o.text)), pid_(o.pid_), out_(o.out_) {
    o.pid_ = -1;
    o.out_ = -1;
  }
  ProgramChild& operator=(ProgramChild&&) = delete;
  ~ProgramChild() {
    send(SIGKILL);
    finish();
  }

  // What the child wrote so far, stdout and stderr together.
  std::string text;

  pid_t pid() const { return pid_; }

  // Sends `sig` while the child is still ours (before finish() reaped it, its pid cannot be reused).
  void send(int sig) const {
    if (pid_ > 0) kill(pid_, sig);
  }

  // Reads what the child writes until `wanted` shows up, the output ends or the time is over.
  bool wait_for(const std::string& wanted, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (text.find(wanted) == std::string::npos) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || read_some(static_cast<int>(left.count())) < 0) return false;
    }
    return true;
  }

  // Waits for the child to end and reads the rest of its output; the exit code, or -signal when a
  // signal ended it. One still running after `limit` is killed (-SIGKILL). Output is read until
  // the pipe closes or, once the child is gone, until nothing more is waiting, so a process the
  // child left behind holding the pipe cannot stall the test.
  int finish(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    if (pid_ <= 0) {
      close_output();
      return kNotStarted;
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    pid_t done = 0;
    while (done == 0) {
      if (out_ < 0)
        usleep(20000);
      else if (read_some(20) < 0)
        close_output();
      done = waitpid(pid_, &status, WNOHANG);
      if (done < 0 && errno == EINTR) done = 0;
      if (done == 0 && std::chrono::steady_clock::now() > end) {
        kill(pid_, SIGKILL);
        do done = waitpid(pid_, &status, 0);
        while (done < 0 && errno == EINTR);
      }
    }
    pid_ = -1;
    while (out_ >= 0 && std::chrono::steady_clock::now() < end + std::chrono::seconds(1) &&
           read_some(0) > 0) {
    }
    close_output();
    if (done < 0) return kNotStarted;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

 private:
  friend ProgramChild start_program(const Launch& l);

  // Bytes read (> 0), 0 when nothing came within the time, < 0 at the end of the output.
  int read_some(int timeout_ms) {
    if (out_ < 0) return -1;
    pollfd p{out_, POLLIN, 0};
    const int ready = poll(&p, 1, timeout_ms);
    if (ready < 0) return errno == EINTR ? 0 : -1;
    if (ready == 0) return 0;
    char buf[4096];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n < 0) return errno == EINTR || errno == EAGAIN ? 0 : -1;
    if (n == 0) return -1;
    text.append(buf, static_cast<size_t>(n));
    return static_cast<int>(n);
  }

  void close_output() {
    if (out_ >= 0) close(out_);
    out_ = -1;
  }

  pid_t pid_ = -1;
  int out_ = -1;
};

// Starts the game (QV_PROGRAM). Unless the launch says otherwise the child gets the silent sound
// driver and, where the test's environment names none, the GPU renderer.
inline ProgramChild start_program(const Launch& l) {
  std::map<std::string, std::optional<std::string>> overrides = l.env;
  overrides.emplace("SDL_AUDIODRIVER", "dummy");
  if (!std::getenv("SDL_RENDER_DRIVER")) overrides.emplace("SDL_RENDER_DRIVER", "opengl");
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string var(*e);
    if (!overrides.count(var.substr(0, var.find('=')))) env.push_back(var);
  }
  for (const auto& [name, value] : overrides)
    if (value) env.push_back(name + "=" + *value);
  std::vector<std::string> all{QV_PROGRAM};
  all.insert(all.end(), l.args.begin(), l.args.end());
  std::vector<char*> argv, envp;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string cwd = l.cwd.string();
  const uid_t uid = l.uid;
  const pid_t parent = getpid();

  ProgramChild c;
  int fds[2];
  // Close-on-exec, so no other child (a second game, the X server) holds this pipe open.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe for the program's output";
    return c;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    if (uid != static_cast<uid_t>(-1) && (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0))
      _exit(125);
    // After the change of account, which clears it: the game goes with a test that crashed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(124);
    execve(QV_PROGRAM, argv.data(), envp.data());
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    ADD_FAILURE() << "cannot start " << QV_PROGRAM;
    close(fds[0]);
    return c;
  }
  c.pid_ = pid;
  c.out_ = fds[0];
  return c;
}

// A scratch folder of the test's own below the temporary folder, removed afterwards (with its
// modes put back first, so a folder a test made read-only goes too).
struct ScratchFolder {
  std::filesystem::path root;
  explicit ScratchFolder(const std::string& name)
      : root(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::create_directories(root);
  }
  ~ScratchFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // A folder below it anyone may write to, so a child running as another account can write there.
  std::filesystem::path open_folder(const std::string& name) const {
    const std::filesystem::path p = root / name;
    std::filesystem::create_directories(p);
    std::filesystem::permissions(p, std::filesystem::perms::all);
    return p;
  }
};

}  // namespace qv::test
