/*
 * Checks logging through the files it leaves on disk: a test points init_logging at a folder under
 * a temporary directory, writes messages, flushes, then looks at the result. The log target is
 * shared by the whole process, so both tests end by switching it with init_logging("") while their
 * TempDir still exists.
 */
#include "core/log.h"

#include <gtest/gtest.h>

#include "core/files.h"
#include "temp_dir.h"

namespace qv {
namespace {

TEST(Log, WritesToAFileInTheGivenFolder) {
  test::TempDir dir;
  std::string folder = dir.file("logs/nested");
  init_logging(folder);
  log_info("Starting {}", "The Quorvale");
  log_warning("Missing sound file: {}", "res://sfx/hit.ogg");
  log_error("Steam API init failed");
  // The text is read back from disk below, so pending messages have to be written out first.
  flush_log();
  auto text = read_file(join_path(folder, "quorvale.log"));
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("[info] Starting The Quorvale"), std::string::npos) << *text;
  EXPECT_NE(text->find("[warning] Missing sound file: res://sfx/hit.ogg"), std::string::npos) << *text;
  EXPECT_NE(text->find("[error] Steam API init failed"), std::string::npos) << *text;

  // A second start keeps the previous launch's file beside the new one.
  init_logging(folder);
  log_warning("second launch");
  flush_log();
  EXPECT_TRUE(file_exists(join_path(folder, "quorvale.1.log")));
  // The first launch's warning must be absent, which shows that the file was started anew and not
  // appended to.
  EXPECT_EQ(read_file(join_path(folder, "quorvale.log"))->find("Missing sound file"), std::string::npos);
  init_logging("");
}

TEST(Log, AFolderThatCannotBeMadeLeavesStderrOnly) {
  test::TempDir dir;
  ASSERT_TRUE(write_file_atomic(dir.file("plain_file"), "x"));
  init_logging(dir.file("plain_file/logs"));  // a file where the folder should be
  log_warning("still logging");
  flush_log();
  EXPECT_FALSE(file_exists(dir.file("plain_file/logs/quorvale.log")));
  init_logging("");
  log_info("stderr only");
}

}  // namespace
}  // namespace qv
