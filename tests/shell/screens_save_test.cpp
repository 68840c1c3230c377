/*
 * Checks how a saved run is recognised, deleted, set aside and reopened, and how the card
 * collection is reset. The file tests share a fixture that points the game's save path into a
 * temporary directory, so they write real files, sound or damaged, and then call the screen
 * functions on them. Loading and rendering are replaced by hooks, which lets the continue test
 * choose whether a load succeeds and record which screen opens. The remaining tests need no files
 * and work on plain game state or on screen ids.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/game_data.h"
#include "core/config_file.h"
#include "game/game.h"
#include "profile/discovery.h"
#include "shell/difficulty_scaling.h"
#include "shell/screens.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Each test gets a directory named after itself, so tests running side by side don't touch each
// other's saves.
struct SaveDir : ::testing::Test {
  fs::path dir;
  Game g;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("qv_screens_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left; a leftover .broken file would shift
    // the numbered names that the tests expect. Removing a missing directory is no error.
    fs::remove_all(dir);
    fs::create_directories(dir);
    g.save_paths.run = (dir / "quorvale_run.cfg").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next call reads it. Earlier content is replaced.
  void write_text(const std::string& text) const { std::ofstream(g.save_paths.run) << text; }
  void write_data(const Value& data) const {
    ConfigFile cfg;
    cfg.set_value("run", "data", data);
    // ASSERT_TRUE leaves only this helper, not the calling test, and compiles here because the
    // function returns void.
    ASSERT_TRUE(cfg.save(g.save_paths.run));
  }
};

TEST_F(SaveDir, HasSaveGameOnlyForVersionOneWithATowerMap) {
  EXPECT_FALSE(has_save_game(g)) << "missing file";
  struct Case {
    const char* name;
    Value data;
    bool expected;
  };
  // Each rejected case breaks one condition of the valid one. The type counts as well as the
  // value: the text "1" is not version 1. A map with a single empty row is enough, while a map
  // with no rows is not.
  const Case cases[] = {
      {"valid", {{"version", 1}, {"tower_map", Value::array({Value::array()})}}, true},
      {"other version", {{"version", 2}, {"tower_map", Value::array({1})}}, false},
      {"version as text", {{"version", "1"}, {"tower_map", Value::array({1})}}, false},
      {"empty map", {{"version", 1}, {"tower_map", Value::array()}}, false},
      {"map not a list", {{"version", 1}, {"tower_map", Value::object()}}, false},
      {"no map", {{"version", 1}}, false},
      {"data not a dictionary", Value::array({1}), false},
  };
  for (const Case& c : cases) {
    write_data(c.data);
    EXPECT_EQ(has_save_game(g), c.expected) << c.name;
  }
  // Empty, blank, unparsable, and well formed with a number where the dictionary belongs: each
  // must give a plain false.
  for (const char* text : {"", "   \n", "not = [toml", "[run]\ndata = 3\n"}) {
    write_text(text);
    EXPECT_FALSE(has_save_game(g)) << "text: " << text;
  }
}

TEST_F(SaveDir, ClearDeletesAndMoveAsideKeepsEveryBrokenCopy) {
  clear_save_game(g);  // nothing there: no error
  // An empty path tells the caller that there was nothing to move.
  EXPECT_EQ(move_run_save_aside(g), "");

  write_text("a");
  EXPECT_EQ(move_run_save_aside(g), g.save_paths.run + ".broken");
  write_text("b");
  // The first copy has no number and the second gets 2, so there is never a .broken.1.
  EXPECT_EQ(move_run_save_aside(g), g.save_paths.run + ".broken.2");
  write_text("c");
  EXPECT_EQ(move_run_save_aside(g), g.save_paths.run + ".broken.3");
  EXPECT_FALSE(fs::exists(g.save_paths.run));
  std::ifstream first(g.save_paths.run + ".broken");
  std::string text;
  first >> text;
  // The first copy still holds its own text, so the later moves took new names instead of
  // overwriting it.
  EXPECT_EQ(text, "a");

  write_text("d");
  clear_save_game(g);
  EXPECT_FALSE(fs::exists(g.save_paths.run));
  // Clearing deletes the current save only; copies set aside survive it.
  EXPECT_TRUE(fs::exists(g.save_paths.run + ".broken"));
}

TEST(Screens, ResetCardCollectionGivesEveryCharacterEmptyLists) {
  Game g;
  // An id that no character has shows that the table is rebuilt, not merely emptied entry by
  // entry.
  g.profile.discovered_character_cards = Value{{"gone", Value::array({"x"})}};
  g.profile.discovered_relics = {"r"};
  g.profile.discovered_enemies = {"e"};
  g.profile.discovered_events = {3};
  reset_card_collection(g);
  EXPECT_FALSE(g.profile.discovered_character_cards.contains("gone"));
  EXPECT_EQ(g.profile.discovered_character_cards.size(), GameData::CHARACTERS().size());
  for (const auto& [id, row] : GameData::CHARACTERS()) {
    EXPECT_EQ(g.profile.discovered_character_cards[id], Value::array()) << id;
    EXPECT_EQ(g.profile.discovered_character_buffs[id], Value::array()) << id;
  }
  EXPECT_TRUE(g.profile.discovered_relics.empty());
  EXPECT_TRUE(g.profile.discovered_enemies.empty());
  EXPECT_TRUE(g.profile.discovered_events.empty());
}

TEST(Screens, SavedRunReopensOnItsRunScreenOrTheMap) {
  for (int i = 0; i <= SCREEN_ID_COUNT; ++i) {
    const ScreenId id = static_cast<ScreenId>(i);
    // These screens reopen as themselves. For the rest, such as settings, a continued run lands on
    // the map.
    const bool own = id == ScreenId::combat || id == ScreenId::reward || id == ScreenId::rest ||
                     id == ScreenId::shop || id == ScreenId::event || id == ScreenId::event_choice ||
                     id == ScreenId::event_offer || id == ScreenId::event_relic_choice ||
                     id == ScreenId::deck || id == ScreenId::upgrade || id == ScreenId::remove ||
                     id == ScreenId::event_remove;
    EXPECT_EQ(run_screen_to_open(id), own ? id : ScreenId::map) << screen_id_name(id);
  }
}

TEST_F(SaveDir, ContinueOpensTheSavedScreenOrMovesAnUnloadableSaveAside) {
  struct Case {
    const char* name;
    bool loads;
    std::string saved_screen;
    ScreenId opened;
  };
  const Case cases[] = {
      {"remove", true, "remove", ScreenId::remove},          {"reward", true, "reward", ScreenId::reward},
      {"not a run screen", true, "settings", ScreenId::map}, {"unknown name", true, "nowhere", ScreenId::map},
      {"does not load", false, "shop", ScreenId::game_hub},
  };
  for (const Case& c : cases) {
    // The content hardly matters, since the load hook below decides the outcome; the file has to
    // exist so that a failed load has something to move aside.
    write_text("[run]\ndata = 1\n");
    g.run.game_mode = "multiplayer";
    int left = 0;
    std::vector<ScreenId> rendered;
    // These hooks capture the locals of this pass by reference, so every pass installs them anew
    // before continuing the run.
    g.hooks.is_in_lobby = [](const Game&) { return true; };
    g.hooks.leave_lobby = [&](Game&) { ++left; };
    g.hooks.load_run_game = [&](Game& game) {
      // The screen is set even when the load fails. The last case saves "shop" and must still open
      // the hub.
      game.shell.current_screen = screen_id_from_name(c.saved_screen);  // as the run save reads it
      return c.loads;
    };
    int64_t removal_price = 0;
    g.hooks.render_screen = [&](Game&, ScreenId id) { rendered.push_back(id); };
    // The remove screen needs a price and so has its own hook. Both hooks append to one list, so
    // the check below also catches a screen rendered twice.
    g.hooks.render_remove_card = [&](Game&, int64_t price) {
      removal_price = price;
      rendered.push_back(ScreenId::remove);
    };
    continue_saved_game(g);
    EXPECT_EQ(g.run.game_mode, "single") << c.name;
    EXPECT_EQ(left, 1) << c.name;
    EXPECT_EQ(rendered, std::vector<ScreenId>{c.opened}) << c.name;
    if (c.opened == ScreenId::remove) {
      EXPECT_EQ(removal_price, shop_price_with_discount(g, 60));
    }
    // A failed load keeps the file, moved aside; a good one leaves it where it is.
    EXPECT_EQ(fs::exists(g.save_paths.run), c.loads) << c.name;
    // Drops the save that a good load left behind; after a failed load there is nothing here to
    // remove, which is no error.
    fs::remove(g.save_paths.run);
  }
  EXPECT_TRUE(fs::exists(g.save_paths.run + ".broken"));
  EXPECT_FALSE(has_save_game(g));
}

}  // namespace
}  // namespace qv
