// The game program on its per-user data folder when the environment is odd: two games on one
// folder, a folder the game cannot write to, and no home folder at all. Each child starts in an
// empty folder of its own, which must stay empty: the game never saves relative to where it started.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSubdir = "Tovrel Game/The Quorvale";

// How one child is started: its arguments, the variables it gets beyond the test's own (nullopt
// removes one), the folder it starts in, and the account it runs as (-1: the test's own).
struct Launch {
  std::vector<std::string> args{"--headless", "--frames", "5"};
  std::map<std::string, std::optional<std::string>> env;
  fs::path cwd;
  uid_t uid = static_cast<uid_t>(-1);
};

struct Child {
  pid_t pid = -1;
  int out = -1;  // stdout and stderr together
  std::string text;

  bool read_some(int timeout_ms) {
    pollfd p{out, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(out, buf, sizeof buf);
    if (n <= 0) return false;
    text.append(buf, static_cast<size_t>(n));
    return true;
  }

  bool wait_for(const std::string& wanted, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (text.find(wanted) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !read_some(static_cast<int>(left.count()))) return false;
    }
    return true;
  }

  // The exit code, or -signal; a child still running after a minute is killed.
  int finish() {
    if (out >= 0) {
      while (read_some(30000)) {
      }
      close(out);
      out = -1;
    }
    if (pid <= 0) return -1000;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      usleep(10000);
    }
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      finish();
    }
  }
};

std::unique_ptr<Child> start(const Launch& l) {
  // Headless and silent whatever display the suite has; the rest of the test's environment passes.
  std::map<std::string, std::optional<std::string>> overrides = l.env;
  overrides.emplace("DISPLAY", std::nullopt);
  overrides.emplace("WAYLAND_DISPLAY", std::nullopt);
  overrides.emplace("SDL_AUDIODRIVER", "dummy");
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

  auto c = std::make_unique<Child>();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe for the program's output";
    return c;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    if (l.uid != static_cast<uid_t>(-1)) {
      if (setgroups(0, nullptr) != 0 || setgid(l.uid) != 0 || setuid(l.uid) != 0) _exit(125);
    }
    execve(QV_PROGRAM, argv.data(), envp.data());
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    ADD_FAILURE() << "cannot start " << QV_PROGRAM;
    close(fds[0]);
    return c;
  }
  c->pid = pid;
  c->out = fds[0];
  return c;
}

// What a folder holds: every path below it with its contents ("<dir>" for folders).
std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  if (!fs::exists(dir, ec)) return out;
  if (!fs::is_directory(dir, ec)) {
    std::ifstream in(dir, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    out["."] = s.str();
    return out;
  }
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), dir, ec).string();
    if (it->is_directory(ec)) {
      out[rel] = "<dir>";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      out[rel] = s.str();
    }
  }
  return out;
}

std::string listing(const std::map<std::string, std::string>& files) {
  std::string s;
  for (const auto& [name, text] : files) s += "  " + name + " (" + std::to_string(text.size()) + " bytes)\n";
  return s.empty() ? "  (empty)\n" : s;
}

// A scratch folder per test, removed afterwards (modes put back so removal works).
struct Scratch {
  fs::path root;
  explicit Scratch(const std::string& name)
      : root(fs::temp_directory_path() / ("quorvale_profile_" + name + "_" + std::to_string(getpid()))) {
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root);
  }
  ~Scratch() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
  }
  // A folder anyone may write to, so a child running as another account could write there.
  fs::path open_folder(const std::string& name) const {
    const fs::path p = root / name;
    fs::create_directories(p);
    fs::permissions(p, fs::perms::all);
    return p;
  }
};

// An account without a password database entry, for running the game as someone else when the
// test runs as root (file modes do not bind root).
std::optional<uid_t> account_without_entry() {
  if (geteuid() != 0) return std::nullopt;
  for (uid_t uid = 54321; uid < 54400; ++uid)
    if (!getpwuid(uid)) return uid;
  return std::nullopt;
}

TEST(ProfileFolder, ASecondGameOnTheSameFolderIsTurnedAwayUntilTheFirstDies) {
  Scratch s("two");
  const fs::path home = s.open_folder("home");
  const fs::path folder = home / ".local/share" / kSubdir;
  fs::create_directories(folder);
  std::ofstream(folder / "quorvale_settings.cfg") << "[audio]\nmusic_volume = 0.5\n";
  Launch first;
  first.args = {"--headless"};  // runs until it is stopped
  first.env["QUORVALE_USER_DIR"] = std::nullopt;
  first.env["HOME"] = home.string();
  // Ignored with a warning, which reaches the log file at once: the first game's log is not empty,
  // so a second game that opened it would rotate it away.
  first.env["XDG_DATA_HOME"] = "rel";
  first.cwd = s.open_folder("cwd");
  auto a = start(first);
  ASSERT_TRUE(a->wait_for("screen: main_menu", std::chrono::seconds(60))) << a->text;
  const auto before = contents(folder);
  ASSERT_TRUE(before.count("quorvale.log")) << listing(before);
  ASSERT_NE(before.at("quorvale.log").find("XDG_DATA_HOME"), std::string::npos) << before.at("quorvale.log");
  ASSERT_TRUE(before.count("quorvale.lock")) << listing(before);

  Launch second = first;
  second.args = {"--headless", "--frames", "5"};
  auto b = start(second);
  EXPECT_EQ(b->finish(), 1) << b->text;
  EXPECT_EQ(b->text, "quorvale: another game is already using " + folder.string() + "\n");

  // The first game's files are as it left them: the second neither rotated nor wrote the log.
  // (The idle first game keeps its info lines buffered, so its log does not grow meanwhile.)
  const auto after = contents(folder);
  EXPECT_EQ(after, before) << listing(after);
  EXPECT_TRUE(contents(first.cwd).empty()) << listing(contents(first.cwd));

  // A crash leaves nothing held: the kernel drops the lock with the process.
  kill(a->pid, SIGKILL);
  EXPECT_EQ(a->finish(), -SIGKILL);
  auto c = start(second);
  EXPECT_EQ(c->finish(), 0) << c->text;
  EXPECT_EQ(c->text.find("running without a per-user folder"), std::string::npos) << c->text;
  const auto taken = contents(folder);
  ASSERT_TRUE(taken.count("quorvale.log")) << listing(taken);
  EXPECT_NE(taken.at("quorvale.log").find("screen: main_menu"), std::string::npos)
      << "the new game logs there";
  EXPECT_EQ(taken.at("quorvale_settings.cfg"), before.at("quorvale_settings.cfg"));
}

TEST(ProfileFolder, AFolderTheGameCannotUseMeansItRunsAndWritesNothing) {
  const std::optional<uid_t> other = account_without_entry();
  struct Case {
    const char* name;
    bool needs_other_account;
    // Prepares the folder (or file) that QUORVALE_USER_DIR names; returns it.
    fs::path (*arrange)(const fs::path& root);
    const char* says;
  };
  const Case cases[] = {
      {"a folder where the lock file should be", false,
       [](const fs::path& root) {
         fs::create_directories(root / "profile/quorvale.lock");
         return root / "profile";
       },
       "quorvale.lock"},
      {"a file where the folder should be", false,
       [](const fs::path& root) {
         std::ofstream(root / "profile") << "not a folder";
         return root / "profile";
       },
       "cannot create the folder"},
      {"a read-only folder", true,
       [](const fs::path& root) {
         fs::create_directories(root / "profile");
         std::ofstream(root / "profile/quorvale_settings.cfg") << "[audio]\n";
         fs::permissions(root / "profile", fs::perms::owner_read | fs::perms::owner_exec |
                                               fs::perms::group_read | fs::perms::group_exec |
                                               fs::perms::others_read | fs::perms::others_exec);
         return root / "profile";
       },
       "not writable"},
      {"a read-only folder with a lock file from an earlier launch", true,
       [](const fs::path& root) {
         fs::create_directories(root / "profile");
         std::ofstream(root / "profile/quorvale.lock").flush();
         fs::permissions(root / "profile/quorvale.lock", fs::perms::all);
         fs::permissions(root / "profile", fs::perms::owner_read | fs::perms::owner_exec |
                                               fs::perms::group_read | fs::perms::group_exec |
                                               fs::perms::others_read | fs::perms::others_exec);
         return root / "profile";
       },
       "not writable"},
      {"a lock file its player cannot open", true,
       [](const fs::path& root) {
         fs::create_directories(root / "profile");
         fs::permissions(root / "profile", fs::perms::all);
         std::ofstream(root / "profile/quorvale.lock").flush();
         fs::permissions(root / "profile/quorvale.lock", fs::perms::none);
         return root / "profile";
       },
       "quorvale.lock"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.needs_other_account && geteuid() == 0 && !other) {
      ADD_FAILURE() << "running as root with no spare account id";
      continue;
    }
    Scratch s("unusable");
    const fs::path target = k.arrange(s.root);
    const auto before = contents(target);
    Launch l;
    l.env["QUORVALE_USER_DIR"] = target.string();
    l.cwd = s.open_folder("cwd");
    if (k.needs_other_account && other) l.uid = *other;
    auto c = start(l);
    EXPECT_EQ(c->finish(), 0) << c->text;
    EXPECT_NE(c->text.find("screen: main_menu"), std::string::npos) << c->text;
    EXPECT_NE(c->text.find("running without a per-user folder"), std::string::npos) << c->text;
    EXPECT_NE(c->text.find(k.says), std::string::npos) << c->text;
    const auto after = contents(target);
    EXPECT_EQ(after, before) << listing(after);
    EXPECT_TRUE(contents(l.cwd).empty()) << listing(contents(l.cwd));
  }
}

TEST(ProfileFolder, WithNoHomeFolderAtAllNothingIsWrittenAnywhere) {
  const std::optional<uid_t> other = account_without_entry();
  if (!other) GTEST_SKIP() << "needs root, to run the game as an account without a password entry";
  Scratch s("nohome");
  Launch l;
  l.env["HOME"] = std::nullopt;
  l.env["XDG_DATA_HOME"] = std::nullopt;
  l.env["QUORVALE_USER_DIR"] = std::nullopt;
  l.cwd = s.open_folder("cwd");
  l.uid = *other;
  auto c = start(l);
  EXPECT_EQ(c->finish(), 0) << c->text;
  EXPECT_NE(c->text.find("screen: main_menu"), std::string::npos) << c->text;
  EXPECT_NE(c->text.find("No home folder"), std::string::npos) << c->text;
  EXPECT_TRUE(contents(l.cwd).empty()) << listing(contents(l.cwd));
}

TEST(ProfileFolder, ARelativeDataHomeIsPassedOverForTheHomeFolder) {
  Scratch s("relxdg");
  const fs::path home = s.open_folder("home");
  Launch l;
  l.env["HOME"] = home.string();
  l.env["XDG_DATA_HOME"] = "rel";
  l.env["QUORVALE_USER_DIR"] = std::nullopt;
  l.cwd = s.open_folder("cwd");
  auto c = start(l);
  EXPECT_EQ(c->finish(), 0) << c->text;
  EXPECT_NE(c->text.find("XDG_DATA_HOME is not an absolute path"), std::string::npos) << c->text;
  EXPECT_TRUE(fs::exists(home / ".local/share" / kSubdir / "quorvale.log")) << listing(contents(home));
  EXPECT_TRUE(contents(l.cwd).empty()) << listing(contents(l.cwd));
}

}  // namespace
}  // namespace qv
