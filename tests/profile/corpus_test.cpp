// The fuzz targets' inputs kept as files (seeds and every finding) run through the same entry.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../../fuzz/profile_fuzz.h"
#include "profile_fixture.h"

namespace qv {
namespace {

std::filesystem::path corpus_dir() {
  const char* data = std::getenv("QV_TEST_DATA");
  return std::filesystem::path(data ? data : QV_SOURCE_DIR "/tests/data") / "profile";
}

TEST(ProfileCorpus, EveryKeptInputHoldsTheLoadersPromises) {
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus_dir())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string bytes = test::read_text(entry.path().string());
    reset_store_notes_for_testing();
    EXPECT_EQ(fuzz::run_save_input(bytes), "") << entry.path().filename();
    EXPECT_EQ(fuzz::profile_files_input(bytes), "") << entry.path().filename();
  }
  EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace qv
