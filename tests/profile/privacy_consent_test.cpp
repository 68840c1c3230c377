// The stored acceptance of the privacy policy: which files count as consent, and the file written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/config_file.h"
#include "profile/privacy_consent.h"
#include "profile_fixture.h"

namespace qv {
namespace {

// Gives each test an empty folder and a path inside it where no file exists yet, so a test has to
// write the consent file itself. The store's notes are reset first, so nothing noted during an
// earlier test carries over.
class ConsentFile : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_store_notes_for_testing();
    dir = test::fresh_test_dir("consent");
    path = (dir / "privacy_consent.cfg").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  std::string path;
};

TEST_F(ConsentFile, OnlyAnAcceptanceOfThisVersionAndAddressCounts) {
  const std::string url = PrivacyConsent::policy_url();
  const std::string version(PrivacyConsent::POLICY_VERSION);
  struct Row {
    const char* name;
    std::string text;  // "" leaves no file
    bool consent;
  };
  auto file = [](const std::string& body) { return "[privacy]\n" + body; };
  // The first row is the baseline, and the other rows built with file() each change or drop one
  // key of it. The number 1 is not taken for true, and an address that merely starts with the
  // right one fails.
  const Row rows[] = {
      {"valid", file("accepted = true\nversion = \"" + version + "\"\nurl = \"" + url + "\"\n"), true},
      {"no file", "", false},
      {"another version", file("accepted = true\nversion = \"2025-01-01\"\nurl = \"" + url + "\"\n"), false},
      {"another address", file("accepted = true\nversion = \"" + version + "\"\nurl = \"" + url + "/x\"\n"),
       false},
      {"not accepted", file("accepted = false\nversion = \"" + version + "\"\nurl = \"" + url + "\"\n"),
       false},
      {"accepted as a number", file("accepted = 1\nversion = \"" + version + "\"\nurl = \"" + url + "\"\n"),
       false},
      {"accepted missing", file("version = \"" + version + "\"\nurl = \"" + url + "\"\n"), false},
      {"version missing", file("accepted = true\nurl = \"" + url + "\"\n"), false},
      {"no section", "[other]\naccepted = true\n", false},
      {"damaged", "[privacy\naccepted = tr", false},
  };
  for (const Row& row : rows) {
    // A file without consent is left on disk by the check, and so is the valid one. Without this
    // line the row that writes no file would find the one of the row before it.
    std::filesystem::remove(path);
    if (!row.text.empty()) test::write_text(path, row.text);
    EXPECT_EQ(PrivacyConsent::has_consent(path), row.consent) << row.name;
    // A file that gives no consent stays where it is: accepting rewrites it whole.
    EXPECT_EQ(std::filesystem::exists(path), !row.text.empty()) << row.name;
  }
  EXPECT_FALSE(PrivacyConsent::has_consent(""));
}

TEST_F(ConsentFile, SavingWritesTheThreeKeysAndReadsBackAsConsent) {
  // Starting from a damaged file shows that saving replaces the content and does not need to parse
  // it first.
  test::write_text(path, "[privacy\ngarbage");
  ASSERT_TRUE(PrivacyConsent::save_consent(path));
  EXPECT_TRUE(PrivacyConsent::has_consent(path));
  ConfigFile cfg;
  ASSERT_TRUE(cfg.load(path));
  EXPECT_EQ(cfg.get_section_keys("privacy"), (std::vector<std::string>{"accepted", "version", "url"}));
  // A literal and not POLICY_VERSION, so changing the constant fails here until this text is
  // changed with it.
  EXPECT_EQ(cfg.get_value("privacy", "version"), Value("2026-10-21"));
  EXPECT_TRUE(test::temp_files(dir).empty());
}

TEST_F(ConsentFile, AnUnwritableFolderFailsTheSave) {
  // A plain file where the folder should be.
  const std::string blocker = (dir / "blocked").string();
  test::write_text(blocker, "x");
  EXPECT_FALSE(PrivacyConsent::save_consent(blocker + "/privacy_consent.cfg"));
  EXPECT_FALSE(PrivacyConsent::save_consent(""));
}

}  // namespace
}  // namespace qv
