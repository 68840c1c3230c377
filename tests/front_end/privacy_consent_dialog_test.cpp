// The store build's consent gate through the real root, the real profile and achievement services
// and a data folder of the test's own: which stored files let the game start, and what accepting,
// declining and the policy link do.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/paths.h"
#include "front_end/front_end.h"
#include "front_end/privacy_consent_dialog.h"
#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "profile/achievement_service.h"
#include "profile/privacy_consent.h"
#include "profile/profile_services.h"
#include "shell/startup.h"
#include "support/headless_driver.h"

namespace qv {
namespace {

// Lists entries at every depth, folders included, as paths relative to `dir`. Iteration order is
// unspecified, so the sort is what lets two listings be compared with ==. The error_code form
// turns a folder that can't be opened into an empty list instead of an exception.
std::vector<std::string> files_in(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
    out.push_back(std::filesystem::relative(e.path(), dir).string());
  std::sort(out.begin(), out.end());
  return out;
}

// Member order matters: `services` is built from `game` and `achievements`, so both are declared
// before it. Destruction runs the other way, so the driver and the services go while the game
// still exists.
struct StoreStart {
  explicit StoreStart(bool pelmar = true) {
    // mkdtemp overwrites the XXXXXX in place, so it needs a writable string of our own. Each
    // StoreStart gets a new folder, and no case sees files left by another.
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv_consent_XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    // Set before the install calls and start_game, so that data paths asked for from here on lead
    // to the test's folder.
    set_user_data_dir_override(dir.string());
    game.distribution.PELMAR = pelmar;
    game.services = &services;
    install_profile(game);
    install_achievements(game, achievements);
    install_privacy_consent(game);
    install_front_end(game);
  }
  // The opener and the folder override outlive this object, so both are reset here. A test's
  // opener may hold references to that test's locals, which are already gone by now. The body runs
  // before the members are destroyed.
  ~StoreStart() {
    PrivacyConsent::set_opener(nullptr);
    set_user_data_dir_override("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Separate from the constructor so that a test can first put a file, or a folder, at
  // consent_path().
  void start() {
    start_game(game, driver.tree());
    driver.pump(2);
  }
  std::string consent_path() const { return (dir / "privacy_consent.cfg").string(); }
  // The temporary stream closes at the end of the statement, so the text is on disk before start()
  // runs.
  void write_consent(const std::string& body) { std::ofstream(consent_path()) << body; }
  // Finds the first live dialog in the tree, or null. One that is queued for deletion counts as
  // closed, although its node may still be in the tree.
  PrivacyConsentDialog* dialog() {
    PrivacyConsentDialog* found = nullptr;
    if (Control* root = game.nodes.root.get())
      root->walk_pre_order([&](Node* n) {
        if (!found && !n->is_queued_for_deletion())
          if (auto* d = dynamic_cast<PrivacyConsentDialog*>(n)) found = d;
      });
    return found;
  }
  // Looks only inside the live dialog and needs the exact text. Gives null when there is no dialog
  // or no such button, which press() then reports.
  Button* button(std::string_view text) {
    Button* found = nullptr;
    if (PrivacyConsentDialog* d = dialog())
      d->walk_pre_order([&](Node* n) {
        if (auto* b = n->as<Button>(); b && !found && b->get_text() == text) found = b;
      });
    return found;
  }
  // Emits the signal directly, so no pointer position or hit test is involved, then runs one step
  // before the caller checks results. A failed ASSERT leaves only this function; the test itself
  // goes on.
  void press(Button* b) {
    ASSERT_NE(b, nullptr);
    b->pressed.emit();
    driver.step();
  }

  std::filesystem::path dir;
  AchievementService achievements;
  Game game;
  ProfileServices services{game, &achievements};
  test::HeadlessDriver driver;
};

std::string consent_file(bool accepted, std::string_view version, const std::string& url) {
  return "[privacy]\naccepted = " + std::string(accepted ? "true" : "false") + "\nversion = \"" +
         std::string(version) + "\"\nurl = \"" + url + "\"\n";
}

TEST(PrivacyConsentGate, OnlyAValidStoredAcceptanceStartsWithoutTheDialog) {
  // Taken from the build, so the valid row matches whatever address is configured. Adding "/old"
  // makes a different address even if this one is empty.
  const std::string url = PrivacyConsent::policy_url();
  struct Case {
    const char* name;
    bool pelmar;
    std::string file;  // "" for none
    bool dialog;
  };
  // The second to fourth rows each change one field of the valid row, so a wrong result points to
  // that field's check.
  const Case cases[] = {
      {"valid", true, consent_file(true, "2026-10-21", url), false},
      {"another version", true, consent_file(true, "2025-01-01", url), true},
      {"another address", true, consent_file(true, "2026-10-21", url + "/old"), true},
      {"not accepted", true, consent_file(false, "2026-10-21", url), true},
      {"no section", true, "[other]\naccepted = true\n", true},
      {"no file", true, "", true},
      {"no store build", false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreStart s(c.pelmar);
    if (!c.file.empty()) s.write_consent(c.file);
    // Taken after the case's own consent file is written, so that file belongs to the expected
    // listing.
    const std::vector<std::string> before = files_in(s.dir);
    s.start();
    EXPECT_EQ(s.dialog() != nullptr, c.dialog);
    EXPECT_EQ(s.game.shell.game_initialized, !c.dialog);
    if (c.dialog) {
      EXPECT_EQ(s.game.shell.current_screen, ScreenId::privacy_consent);
      // Nothing was read into the game or written: no settings, profile or achievement file.
      EXPECT_EQ(files_in(s.dir), before);
      EXPECT_FALSE(s.achievements.tracking());
      // Accepting writes this build's acceptance and starts the game.
      s.press(s.button("同意并继续"));
      // Read back from disk, so a rejected file from the table must have been replaced by a valid
      // one.
      EXPECT_TRUE(PrivacyConsent::has_consent(s.consent_path()));
      EXPECT_TRUE(s.game.shell.game_initialized);
      EXPECT_TRUE(s.achievements.tracking());
      EXPECT_EQ(s.dialog(), nullptr);
      EXPECT_EQ(s.game.shell.current_screen, ScreenId::main_menu);
    } else {
      EXPECT_EQ(s.game.shell.current_screen, ScreenId::main_menu);
    }
  }
}

TEST(PrivacyConsentGate, DeclineQuitsAndWritesNothing) {
  StoreStart s;
  s.start();
  s.press(s.button("不同意并退出"));
  EXPECT_TRUE(s.driver.tree().quit_requested());
  EXPECT_TRUE(files_in(s.dir).empty());
  EXPECT_FALSE(s.game.shell.game_initialized);
}

TEST(PrivacyConsentGate, AFailedSaveShowsTheErrorAndALaterOneStarts) {
  StoreStart s;
  // A folder where the file should go: the rename over it fails.
  std::filesystem::create_directories(s.consent_path());
  s.start();
  int accepted = 0;
  // Counts emissions on this one dialog: none may come from the failed save, and exactly one from
  // the retry.
  s.dialog()->accepted.connect([&accepted] { ++accepted; });
  s.press(s.button("同意并继续"));
  ASSERT_NE(s.dialog(), nullptr);
  EXPECT_TRUE(s.dialog()->error_label()->is_visible());
  EXPECT_EQ(s.dialog()->error_label()->get_text(), "无法保存隐私政策同意状态，请重试。");
  EXPECT_FALSE(s.game.shell.game_initialized);
  EXPECT_EQ(accepted, 0);

  // Clears the path so the same open dialog can save. Its listener is still connected, hence a
  // count of 1 below.
  std::filesystem::remove_all(s.consent_path());
  s.press(s.button("同意并继续"));
  EXPECT_EQ(accepted, 1);
  EXPECT_TRUE(s.game.shell.game_initialized);
  EXPECT_EQ(s.dialog(), nullptr);
}

TEST(PrivacyConsentGate, AFailingLinkRepeatsOneErrorLineAndNeverCloses) {
  StoreStart s;
  s.start();
  int opened = 0;
  // The comma expression counts the call and then reports failure.
  PrivacyConsent::set_opener([&opened](const std::string&) { return ++opened, false; });
  const float height = s.dialog()->panel()->get_size().y;
  for (int i = 0; i < 2; ++i) s.press(s.button("《隐私政策》"));
  ASSERT_NE(s.dialog(), nullptr);
  // With no address configured the opener is not called at all, yet the error line must still
  // appear.
  EXPECT_EQ(opened, PrivacyConsent::policy_url().empty() ? 0 : 2);
  int lines = 0;
  s.dialog()->walk_pre_order([&lines](Node* n) {
    // A result of 0 means the text starts with these words, whatever follows them. A second
    // visible label would mean that the second press added a line instead of reusing the first.
    if (auto* l = n->as<Label>(); l && l->is_visible() && l->get_text().find("无法打开隐私政策") == 0)
      ++lines;
  });
  EXPECT_EQ(lines, 1);
  EXPECT_GT(s.dialog()->panel()->get_size().y, height);
  EXPECT_FALSE(s.game.shell.game_initialized);
  // A link that works accepts nothing and leaves the line as it was.
  PrivacyConsent::set_opener([](const std::string&) { return true; });
  s.press(s.button("《隐私政策》"));
  ASSERT_NE(s.dialog(), nullptr);
  EXPECT_TRUE(s.dialog()->error_label()->is_visible());
  EXPECT_FALSE(PrivacyConsent::has_consent(s.consent_path()));
}

}  // namespace
}  // namespace qv
