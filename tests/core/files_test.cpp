/*
 * These tests drive the file helpers on real folders made by test::TempDir, checking what is on
 * disk after each call as well as the returned value. The save and move-aside tests switch on one
 * WriteFault, run the helper, and then compare the file's bytes, the folder listing and the
 * captured log. The fault setting and spdlog's default logger both outlive a single call, so
 * FaultScope and WarningCapture put them back when they leave scope. The UTF-8 and path tests are
 * plain tables of input and expected output.
 */
#include "core/files.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "core/utf8.h"
#include "temp_dir.h"

namespace qv {
namespace {

TEST(Files, ReadWriteCopyRemove) {
  test::TempDir dir;
  std::string a = dir.file("a.txt"), b = dir.file("sub/深/b.txt");
  EXPECT_FALSE(file_exists(a));
  EXPECT_FALSE(read_file(a));
  // The explicit length of 8 (3 + 1 + 3 + 1 bytes) keeps the text after the NUL; built from the
  // bare literal, the string would end at 墨.
  std::string bytes("墨\0水\n", 8);
  ASSERT_TRUE(write_file_atomic(a, bytes));
  EXPECT_TRUE(file_exists(a));
  EXPECT_FALSE(dir_exists(a));
  EXPECT_EQ(read_file(a), bytes);
  // Eight bytes against a limit of 3 give no value at all, not the first three bytes.
  EXPECT_FALSE(read_file(a, 3));  // over the limit

  EXPECT_FALSE(copy_file(a, b));  // no folder yet
  ASSERT_TRUE(ensure_parent_dir(b));
  EXPECT_TRUE(dir_exists(dir.file("sub/深")));
  ASSERT_TRUE(copy_file(a, b));
  EXPECT_EQ(read_file(b), bytes);
  ASSERT_TRUE(write_file_atomic(b, "new"));  // replaces
  EXPECT_EQ(read_file(b), "new");

  // Bare names come back, files and folders alike, without descending: sub/深 is not listed. The
  // comparison also fixes the order.
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"a.txt", "sub"}));
  EXPECT_TRUE(list_dir(dir.file("nope")).empty());

  EXPECT_TRUE(rename_file(a, dir.file("c.txt")));
  EXPECT_FALSE(file_exists(a));
  EXPECT_TRUE(remove_file(dir.file("c.txt")));
  EXPECT_TRUE(remove_file(dir.file("c.txt")));  // already gone
  EXPECT_FALSE(remove_file(dir.file("sub")));   // never a folder
  EXPECT_TRUE(dir_exists(dir.file("sub")));
  EXPECT_TRUE(make_dirs(dir.file("sub")));  // already there
  // b.txt is a regular file, so no folder can be made beneath it.
  EXPECT_FALSE(make_dirs(dir.file("sub/深/b.txt/x")));
}

TEST(Files, BrokenFilesAreMovedAsideNeverDeleted) {
  test::TempDir dir;
  std::string p = dir.file("profile.cfg");
  EXPECT_EQ(move_aside_broken(p), "");  // nothing there
  ASSERT_TRUE(write_file_atomic(p, "first"));
  EXPECT_EQ(move_aside_broken(p), p + ".broken");
  // Each move takes the file away, so it has to be written again. A taken name is passed over, not
  // overwritten: .broken first, then numbers from .2 up.
  ASSERT_TRUE(write_file_atomic(p, "second"));
  EXPECT_EQ(move_aside_broken(p), p + ".broken.2");
  ASSERT_TRUE(write_file_atomic(p, "third"));
  EXPECT_EQ(move_aside_broken(p), p + ".broken.3");
  EXPECT_FALSE(file_exists(p));
  EXPECT_EQ(read_file(p + ".broken"), "first");
  EXPECT_EQ(read_file(p + ".broken.2"), "second");
  EXPECT_EQ(read_file(p + ".broken.3"), "third");
}

// Warnings go to a ring buffer while one of these lives.
class WarningCapture {
 public:
  WarningCapture()
      : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(32)), old_(spdlog::default_logger()) {
    // The old logger is already held in old_ by now, since members are initialized before the body
    // runs. A new logger starts at level info, so info lines would be counted too.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink_));
  }
  ~WarningCapture() { spdlog::set_default_logger(old_); }
  std::vector<std::string> lines() const { return sink_->last_formatted(); }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  std::shared_ptr<spdlog::logger> old_;
};

// Ends the fault even when an ASSERT returns early. It resets to none, not to the previous fault,
// so an inner scope would also end an outer one.
struct FaultScope {
  explicit FaultScope(WriteFault f) { set_write_fault_for_testing(f); }
  ~FaultScope() { set_write_fault_for_testing(WriteFault::none); }
};

// Whatever step of a save fails, the old file stays byte for byte and no temporary file is left;
// a folder that cannot be flushed after the rename still leaves the new file, with one warning.
TEST(Files, EveryFailingStepOfASaveLeavesTheOldFileWhole) {
  struct Case {
    const char* step;
    WriteFault fault;
    // Decides all three outcomes below: the returned value, which bytes are on disk, and whether
    // one warning or none is logged.
    bool written;
  };
  const Case cases[] = {
      {"create", WriteFault::open, false},          {"short write", WriteFault::short_write, false},
      {"write error", WriteFault::write, false},    {"fsync", WriteFault::sync, false},
      {"close", WriteFault::close, false},          {"rename", WriteFault::rename, false},
      {"folder fsync", WriteFault::dir_sync, true},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string p = dir.file("quorvale_run.cfg");
    const std::string old_bytes("old \0 bytes\n", 13);
    ASSERT_TRUE(write_file_atomic(p, old_bytes));
    // Starts after the first save, so only the faulty one can add to the count.
    WarningCapture log;
    bool ok;
    {
      // The inner block ends the fault before the file and folder are examined.
      FaultScope fault(c.fault);
      ok = write_file_atomic(p, "new bytes, longer than the old ones");
    }
    EXPECT_EQ(ok, c.written) << c.step;
    EXPECT_EQ(read_file(p), c.written ? std::string("new bytes, longer than the old ones") : old_bytes)
        << c.step;
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"quorvale_run.cfg"}) << c.step;
    EXPECT_EQ(log.lines().size(), c.written ? 1u : 0u) << c.step;
  }
}

TEST(Files, MovingAsideCopiesWhenTheRenameFails) {
  test::TempDir dir;
  const std::string p = dir.file("quorvale_collection.cfg");
  ASSERT_TRUE(write_file_atomic(p, "damaged"));
  {
    WarningCapture log;
    FaultScope fault(WriteFault::move_aside_rename);
    EXPECT_EQ(move_aside_broken(p), p + ".broken");
    ASSERT_EQ(log.lines().size(), 1u);
    // The warning has to name both paths. The target begins with the source path, so searching for
    // p alone would be satisfied by the target; the trailing space demands a separate mention of
    // the source.
    EXPECT_NE(log.lines()[0].find(p + ".broken"), std::string::npos);
    EXPECT_NE(log.lines()[0].find(p + " "), std::string::npos);
  }
  EXPECT_EQ(read_file(p + ".broken"), "damaged");
  EXPECT_FALSE(file_exists(p));

  ASSERT_TRUE(write_file_atomic(p, "damaged again"));
  {
    WarningCapture log;
    // Here the move fails altogether: an empty result, one warning and the file still in place.
    // The earlier .broken is still there, so the next free name is .broken.2, which must not be
    // left behind.
    FaultScope fault(WriteFault::move_aside_copy);
    EXPECT_EQ(move_aside_broken(p), "");
    EXPECT_EQ(log.lines().size(), 1u);
  }
  EXPECT_EQ(read_file(p), "damaged again");  // nothing lost when neither works
  EXPECT_FALSE(file_exists(p + ".broken.2"));
}

// Temporaries of a process that has ended go; those of a running process, other names and other
// shapes stay.
TEST(Files, StaleTemporaryFilesOfEndedProcessesAreRemoved) {
  test::TempDir dir;
  const pid_t ended = fork();
  // _exit skips the exit handlers and stdio flushing, so the child does not repeat output buffered
  // by the test process.
  if (ended == 0) _exit(0);
  ASSERT_GT(ended, 0);
  // Until it is reaped, an ended child still holds its pid.
  waitpid(ended, nullptr, 0);
  const std::string parent = std::to_string(getppid());
  const std::string gone = std::to_string(ended);
  const std::string self = std::to_string(getpid());
  const std::vector<std::string> names = {
      "quorvale_run.cfg",
      "quorvale_run.cfg.tmp." + gone + ".0",
      "quorvale_run.cfg.tmp." + self + ".3",
      "quorvale_run.cfg.tmp." + parent + ".1",
      "quorvale_run.cfg.tmp.x.1",
      "quorvale_settings.cfg.tmp." + gone + ".0",
  };
  for (const std::string& n : names) ASSERT_TRUE(write_file_atomic(dir.file(n), "x"));
  remove_stale_temp_files(dir.path(), "quorvale_run.cfg");
  // The temporary carrying this process's own pid is missing here, so it is expected to go along
  // with the ended child's; the parent's pid stands for another process still running.
  std::vector<std::string> kept = {"quorvale_run.cfg", "quorvale_run.cfg.tmp." + parent + ".1",
                                   "quorvale_run.cfg.tmp.x.1", "quorvale_settings.cfg.tmp." + gone + ".0"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(list_dir(dir.path()), kept);
}

TEST(Utf8, RepairReplacesEachBadByte) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string in, out;
  };
  // One U+FFFD stands for each bad byte, not for each bad sequence: the three bytes of a surrogate
  // give three. Reading resumes right after a bad byte, so 墨 survives behind a cut sequence. The
  // stray byte literal is split because \xffb would be read as a single hex escape.
  const Case cases[] = {
      {"valid text", "墨水 ok", "墨水 ok"},
      {"NUL is valid", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"stray byte",
       "a\xff"
       "b",
       "a" + fffd + "b"},
      {"sequence cut short", "\xE5\xA2", fffd + fffd},
      {"cut before a valid one", "\xE5\xA2墨", fffd + fffd + "墨"},
      {"overlong", "\xC0\xAF", fffd + fffd},
      {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"lone continuation", "\x80\x80", fffd + fffd},
  };
  for (const Case& c : cases) {
    const std::string repaired = utf8_repair(c.in);
    EXPECT_EQ(repaired, c.out) << c.name;
    EXPECT_TRUE(utf8_valid(repaired)) << c.name;
  }
}

TEST(Files, PathPieces) {
  struct Case {
    const char *a, *b, *joined;
  };
  // An empty side adds no slash, an existing slash is not doubled, and an absolute second path
  // replaces the first.
  for (Case c : std::vector<Case>{{"a/b", "c", "a/b/c"},
                                  {"a/b/", "c", "a/b/c"},
                                  {"", "c", "c"},
                                  {"a", "", "a"},
                                  {"a", "/abs", "/abs"}}) {
    EXPECT_EQ(join_path(c.a, c.b), c.joined);
  }
  struct Parent {
    const char *path, *parent;
  };
  // A trailing slash is ignored, so /x/y/ gives /x, but only one separator is cut: a//b gives a/.
  // A bare name gives "." and a file in the root gives "/".
  for (Parent c : std::vector<Parent>{
           {"a/b/c.cfg", "a/b"}, {"c.cfg", "."}, {"/c.cfg", "/"}, {"/x/y/", "/x"}, {"a//b", "a/"}}) {
    EXPECT_EQ(parent_dir(c.path), c.parent) << c.path;
  }
}

}  // namespace
}  // namespace qv
