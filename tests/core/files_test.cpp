#include "core/files.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace qv {
namespace {

TEST(Files, ReadWriteCopyRemove) {
  test::TempDir dir;
  std::string a = dir.file("a.txt"), b = dir.file("sub/深/b.txt");
  EXPECT_FALSE(file_exists(a));
  EXPECT_FALSE(read_file(a));
  std::string bytes("墨\0水\n", 8);
  ASSERT_TRUE(write_file_atomic(a, bytes));
  EXPECT_TRUE(file_exists(a));
  EXPECT_FALSE(dir_exists(a));
  EXPECT_EQ(read_file(a), bytes);
  EXPECT_FALSE(read_file(a, 3));  // over the limit

  EXPECT_FALSE(copy_file(a, b));  // no folder yet
  ASSERT_TRUE(ensure_parent_dir(b));
  EXPECT_TRUE(dir_exists(dir.file("sub/深")));
  ASSERT_TRUE(copy_file(a, b));
  EXPECT_EQ(read_file(b), bytes);
  ASSERT_TRUE(write_file_atomic(b, "new"));  // replaces
  EXPECT_EQ(read_file(b), "new");

  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"a.txt", "sub"}));
  EXPECT_TRUE(list_dir(dir.file("nope")).empty());

  EXPECT_TRUE(rename_file(a, dir.file("c.txt")));
  EXPECT_FALSE(file_exists(a));
  EXPECT_TRUE(remove_file(dir.file("c.txt")));
  EXPECT_TRUE(remove_file(dir.file("c.txt")));  // already gone
  EXPECT_FALSE(remove_file(dir.file("sub")));   // never a folder
  EXPECT_TRUE(dir_exists(dir.file("sub")));
  EXPECT_TRUE(make_dirs(dir.file("sub")));  // already there
  EXPECT_FALSE(make_dirs(dir.file("sub/深/b.txt/x")));
}

TEST(Files, BrokenFilesAreMovedAsideNeverDeleted) {
  test::TempDir dir;
  std::string p = dir.file("profile.cfg");
  EXPECT_EQ(move_aside_broken(p), "");  // nothing there
  ASSERT_TRUE(write_file_atomic(p, "first"));
  EXPECT_EQ(move_aside_broken(p), p + ".broken");
  ASSERT_TRUE(write_file_atomic(p, "second"));
  EXPECT_EQ(move_aside_broken(p), p + ".broken.2");
  ASSERT_TRUE(write_file_atomic(p, "third"));
  EXPECT_EQ(move_aside_broken(p), p + ".broken.3");
  EXPECT_FALSE(file_exists(p));
  EXPECT_EQ(read_file(p + ".broken"), "first");
  EXPECT_EQ(read_file(p + ".broken.2"), "second");
  EXPECT_EQ(read_file(p + ".broken.3"), "third");
}

TEST(Files, PathPieces) {
  struct Case {
    const char *a, *b, *joined;
  };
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
  for (Parent c : std::vector<Parent>{
           {"a/b/c.cfg", "a/b"}, {"c.cfg", "."}, {"/c.cfg", "/"}, {"/x/y/", "/x"}, {"a//b", "a/"}}) {
    EXPECT_EQ(parent_dir(c.path), c.parent) << c.path;
  }
}

}  // namespace
}  // namespace qv
