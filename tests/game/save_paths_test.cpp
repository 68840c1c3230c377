// Where the default save-file slot puts the five save files, with and without a per-user folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/paths.h"
#include "game/hooks.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(SavePaths, FilesGoInTheSettledFolderAndNowhereWithoutOne) {
  std::string tmpl = (fs::temp_directory_path() / "qv_save_paths_XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path root = tmpl;
  const ShellHooks h = default_shell_hooks();

  settle_user_data_dir((root / "profile").string());
  EXPECT_EQ(h.prepare_save_file("quorvale_run.cfg"), (root / "profile/quorvale_run.cfg").string());
  EXPECT_TRUE(fs::is_directory(root / "profile")) << "the folder is made for the saver";

  // No per-user folder: an empty path, which every saver and loader treats as "nothing here",
  // rather than a file named from the root or the current folder.
  settle_user_data_dir("");
  EXPECT_EQ(h.prepare_save_file("quorvale_run.cfg"), "");

  // A folder that cannot be made is no folder either.
  std::FILE* f = std::fopen((root / "file").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  settle_user_data_dir((root / "file/sub").string());
  EXPECT_EQ(h.prepare_save_file("quorvale_run.cfg"), "");

  settle_user_data_dir(std::nullopt);
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace qv
