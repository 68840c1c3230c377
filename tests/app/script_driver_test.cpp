// Development scripts: what the parser refuses (naming the line), and the driver's steps on a small
// page, with their time-outs.
#include "app/script_driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/files.h"
#include "game/game.h"
#include "online/coop_combat_digest.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/line_edit.h"
#include "support/headless_driver.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

// Each row holds a broken script, the line its error must name and a piece of the message. Steps
// are numbered from 1, and for an error inside a step the line is the one where that step opens.
TEST(ScriptParser, RefusesBadScriptsNamingTheLine) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"[\n  {\"step\": \"quit\"},\n  {\"step\": \"quit\"\n]\n", 4, "not valid JSON"},
      {"\n{\"step\": \"quit\"}", 2, "a script is a list of steps"},
      {"[\n  {\"step\": \"quit\"},\n  7\n]", 3, "step 2 needs \"step\""},
      {"[{\"screen\": \"map\"}]", 1, "step 1 needs \"step\""},
      {"[\n\n  {\"step\": \"fly\"}]", 3, "unknown step \"fly\""},
      // Strings holding brackets and commas do not move the count.
      {"[\n  {\"step\": \"wait_text\", \"text\": \"a, [b] {c} \\\"d,\\\" ]\"},\n  {\"step\": \"click\", "
       "\"txt\": \"x\"}]",
       3, "step 2 (click): unknown field \"txt\""},
      {"[{\"step\": \"wait_screen\"}]", 1, "needs \"screen\""},
      {"[{\"step\": \"wait_screen\", \"screen\": \"nowhere\"}]", 1, "\"screen\" needs a screen name"},
      {"[{\"step\": \"wait_screen\", \"screen\": \"map\", \"timeout\": 0}]", 1, "\"timeout\" needs a number"},
      {"[{\"step\": \"wait_text\", \"text\": \"a\", \"timeout\": \"5\"}]", 1, "\"timeout\" needs a number"},
      {"[{\"step\": \"wait_text\", \"text\": \"\"}]", 1, "\"text\" is empty"},
      {"[{\"step\": \"click\", \"text\": \"a\", \"tag\": \"b\"}]", 1, "exactly one of \"text\" and \"tag\""},
      {"[{\"step\": \"click\"}]", 1, "exactly one of \"text\" and \"tag\""},
      {"[{\"step\": \"click\", \"text\": \"a\", \"nth\": -1}]", 1, "\"nth\" needs a whole number"},
      {"[{\"step\": \"type\", \"placeholder\": \"密码\"}]", 1, "exactly one of \"text\" and \"file\""},
      {"[{\"step\": \"type\", \"placeholder\": \"密码\", \"file\": \"\"}]", 1, "\"file\" needs a file name"},
      {"[{\"step\": \"dump\", \"file\": \"a.json\", \"timeout\": 3}]", 1, "unknown field \"timeout\""},
      {"[{\"step\": \"quit\", \"code\": 256}]", 1, "\"code\" needs a whole number"},
      {"[{\"step\": \"quit\", \"code\": 1.5}]", 1, "\"code\" needs a whole number"},
      {"[{\"step\": \"play_combat\", \"until\": \"victory\"}]", 1, "\"until\" is \"end\" or \"enemy_round\""},
      // Standing still and the file written belong to the stop at an enemy round.
      {"[{\"step\": \"play_combat\", \"hold\": 5}]", 1, "need \"until\": \"enemy_round\""},
      {"[{\"step\": \"play_combat\", \"until\": \"end\", \"file\": \"f\"}]", 1, "need \"until\""},
      {"[{\"step\": \"play_combat\", \"until\": \"enemy_round\", \"hold\": 0}]", 1,
       "\"hold\" needs a number of seconds"},
      {"[{\"step\": \"dump_combat\"}]", 1, "needs \"file\""},
  };
  for (const Case& c : cases) {
    // The name is only a label here: parse_script takes the text itself, so dir/s.json need not
    // exist.
    const ScriptParse p = parse_script(c.text, "dir/s.json");
    EXPECT_FALSE(p.ok()) << c.text;
    // A backward search from position 0 can match only at the start, so this is a prefix test: the
    // message must open with the name and line, not merely contain them.
    EXPECT_EQ(p.error.rfind("dir/s.json:" + std::to_string(c.line) + ": ", 0), 0u) << p.error;
    EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
  }
  // A file that cannot be read has no line to name, so only its path is required in the message.
  const ScriptParse missing = load_script("/nonexistent/qv_script.json");
  EXPECT_NE(missing.error.find("/nonexistent/qv_script.json"), std::string::npos);
}

// Parsing writes the default time-out into a waiting step that gives none, so whoever reads the
// step finds the field there. A step that does not wait must stay without one; the table above
// refuses a time-out on dump as an unknown field.
TEST(ScriptParser, FillsTheTimeOutOfEveryWaitingStep) {
  const ScriptParse p = parse_script(
      "[{\"step\": \"wait_text\", \"text\": \"a\"},\n {\"step\": \"click\", \"tag\": \"b\", \"timeout\": "
      "2.5},\n"
      " {\"step\": \"dump\", \"file\": \"r.json\"}]",
      "dir/s.json");
  ASSERT_TRUE(p.ok()) << p.error;
  ASSERT_EQ(p.script.steps.size(), 3u);
  // The folder is the directory part of the script's own name. File names inside a script are
  // relative to it, which the runs below rely on when they put code.txt there.
  EXPECT_EQ(p.script.folder, "dir");
  EXPECT_EQ(p.script.steps[0].fields["timeout"], ScriptDriver::DEFAULT_TIMEOUT_SECONDS);
  EXPECT_EQ(p.script.steps[1].fields["timeout"], 2.5);
  EXPECT_EQ(p.script.steps[1].line, 2);
  EXPECT_FALSE(p.script.steps[2].fields.contains("timeout"));
}

// The first two maps hold the same node with its keys in another order and must hash alike, which
// a hash of the raw text would not give. The third differs in the node's type alone.
TEST(ScriptRecord, TheMapDigestIgnoresKeyOrderButNotContent) {
  const Value a = Value::parse(R"([[{"type": "combat", "x": 1, "links": [0, 1]}]])");
  const Value b = Value::parse(R"([[{"links": [0, 1], "x": 1, "type": "combat"}]])");
  const Value c = Value::parse(R"([[{"type": "elite", "x": 1, "links": [0, 1]}]])");
  EXPECT_EQ(tower_map_digest(a), tower_map_digest(b));
  EXPECT_NE(tower_map_digest(a), tower_map_digest(c));
  EXPECT_EQ(tower_map_digest(a).size(), 64u);
}

// A one-page game: "出发" goes to the map; a field for the room code. Scripts lie in `folder`.
struct ScriptPage {
  explicit ScriptPage(const std::filesystem::path& folder) : folder(folder) {
    auto* page = driver.root()->make_child<Control>("page");
    page->set_rect(Rect2(0, 0, 1280, 720));
    game.nodes.root = page;
    go = page->make_child<Button>("出发");
    go->set_rect(Rect2(100, 100, 200, 50));
    // The handler captures this, so a ScriptPage must stay where it was built: a copy or a move
    // would leave the button writing to the old object. Setting current_screen is enough for a
    // wait_screen step to pass.
    go->pressed.connect([this] { game.shell.current_screen = ScreenId::map; });
    code = page->make_child<LineEdit>();
    code->set_rect(Rect2(100, 200, 300, 44));
    code->set_placeholder("房间号");
  }
  // Parses the script and puts its driver beside the page.
  ScriptDriver* start(const std::string& text) {
    // Nothing is written at this path; it supplies the prefix of error messages and the folder for
    // the steps' files.
    ScriptParse p = parse_script(text, (folder / "s.json").string());
    EXPECT_TRUE(p.ok()) << p.error;
    // Only the game is set. The rest of the world keeps its defaults, so steps that need the co-op
    // service or invitations fail on this page.
    ScriptWorld world;
    world.game = &game;
    // The tree owns the driver from here on, and the returned pointer is good only while this page
    // lives.
    return driver.root()->add_child(std::make_unique<ScriptDriver>(std::move(p.script), world));
  }
  // Frames until the script has finished, at most `seconds` of the fake clock.
  void run(ScriptDriver* d, double seconds) {
    // Time is summed from the fake clock's frame length, so a time-out of seconds needs no real
    // waiting. The loop ends silently at the limit too; callers must check the outcome themselves.
    for (double t = 0; t < seconds && !d->finished(); t += driver.delta()) driver.step();
  }

  std::filesystem::path folder;
  // Members are destroyed in reverse order, so the tree, with the script driver that points at the
  // game, goes before the game does. Keep the game declared first.
  Game game;
  test::HeadlessDriver driver;
  Button* go = nullptr;
  LineEdit* code = nullptr;
};

class ScriptRun : public ::testing::Test {
 protected:
  // Files left by a run that died before TearDown would mislead a test: an old code.txt would let
  // the type step pass before the test writes the file.
  void SetUp() override {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  // The process id keeps test processes that run at the same time out of each other's files.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qv_script_" + std::to_string(getpid()));
};

TEST_F(ScriptRun, StepsRunOneAFrameAndTypeFromAFileOnceItIsThere) {
  ScriptPage p(folder);
  ScriptDriver* d = p.start(R"([
    {"step": "click", "text": "出发"},
    {"step": "wait_screen", "screen": "map"},
    {"step": "type", "placeholder": "房间号", "file": "code.txt", "timeout": 5},
    {"step": "dump", "file": "out/record.json"},
    {"step": "quit", "code": 7}])");
  // The first frame runs the click alone. current_step counts from 0, so 1 means wait_screen is
  // still to come although its condition already holds.
  p.driver.step();
  EXPECT_EQ(p.game.shell.current_screen, ScreenId::map);
  EXPECT_EQ(d->current_step(), 1u) << "one step a frame";
  // In these frames wait_screen passes and the type step, index 2, begins to wait. They must last
  // less than its 5 s time-out, or it would fail before the file appears.
  p.driver.pump(30);
  EXPECT_EQ(d->current_step(), 2u) << "waits for the file";
  // The code has spaces and a newline around it, and the field must receive it trimmed.
  ASSERT_TRUE(write_file_atomic((folder / "code.txt").string(), "  QV7K2M \n"));
  p.run(d, 1);
  EXPECT_TRUE(d->failure().empty()) << d->failure();
  EXPECT_EQ(p.code->get_text(), "QV7K2M");
  EXPECT_TRUE(p.driver.tree().quit_requested());
  // A failed step requests a quit as well, so it is the 7 that shows the script's own quit ran.
  EXPECT_EQ(p.driver.tree().exit_code(), 7);
  // The test never makes the out folder; the dump step has to create it.
  const std::optional<std::string> record = read_file((folder / "out/record.json").string());
  ASSERT_TRUE(record.has_value());
  const Value r = Value::parse(*record);
  EXPECT_EQ(r["screen"], "map");
  // With no members and no map the record still carries both fields, as an empty list and the
  // digest of an empty map.
  EXPECT_EQ(r["member_ids"], Value::array());
  EXPECT_EQ(r["tower_map_sha256"], tower_map_digest(Value::array()));
}

TEST_F(ScriptRun, AFailedStepEndsTheProgramNamingTheStepAndLine) {
  struct Case {
    const char* script;
    double seconds;  // fake time it may take to fail
    const char* says;
  };
  // The allowed time runs a little past each time-out, 2.5 s for 2 s and 1.5 s for 1 s, while
  // steps that must fail without waiting get 0.1 s. nth counts from 0, so 1 asks for a second
  // button with that label.
  const Case cases[] = {
      {"[{\"step\": \"click\", \"text\": \"出发\"},\n {\"step\": \"wait_screen\", \"screen\": \"ending\", "
       "\"timeout\": 2}]",
       2.5, "s.json:2: step 2 (wait_screen) failed: timed out after 2 s waiting for screen ending"},
      // There is one such button, not two.
      {"[{\"step\": \"click\", \"text\": \"出发\", \"nth\": 1, \"timeout\": 1}]", 1.5,
       "s.json:1: step 1 (click) failed: timed out after 1 s waiting for a button \"出发\""},
      {"[{\"step\": \"wait_file\", \"file\": \"never.txt\", \"timeout\": 1}]", 1.5, "waiting for the file"},
      // Steps that need the online services fail at once without them.
      {"[{\"step\": \"export_room_code\", \"file\": \"code.txt\"}]", 0.1, "no co-op service"},
      {"[{\"step\": \"accept_invite\"}]", 0.1, "keeps no invitations"},
      {"[{\"step\": \"chat\", \"text\": \"hi\"}]", 0.1, "no co-op service"},
      // The one-page game has no map and no fight.
      {"[{\"step\": \"vote_node\", \"timeout\": 1}]", 1.5,
       "step 1 (vote_node) failed: timed out after 1 s waiting for the map"},
      {"[{\"step\": \"play_combat\", \"timeout\": 1}]", 1.5, "waiting for the combat screen"},
  };
  for (const Case& c : cases) {
    // Each row needs a new page, since the first one leaves current_screen on the map.
    ScriptPage p(folder);
    ScriptDriver* d = p.start(c.script);
    p.run(d, c.seconds);
    EXPECT_NE(d->failure().find(c.says), std::string::npos) << c.script << "\n" << d->failure();
    EXPECT_TRUE(p.driver.tree().quit_requested()) << c.script;
    EXPECT_EQ(p.driver.tree().exit_code(), ScriptDriver::FAILED_EXIT_CODE);
  }
}

// A fight played by script on the real pages, alone: the vote presses the first reachable node of
// the map, the play presses cards and the end-turn button until the fight is over, and the record
// says how it ended with the digest of where it ended.
TEST_F(ScriptRun, AScriptVotesItsWayIntoAFightAndPlaysItToTheEnd) {
  test::RunFixture f;
  test::begin_test_run(f.game, "witch");
  f.step();
  const int64_t hp_before = f.game.run.player_hp;
  ScriptParse p = parse_script(R"([
    {"step": "vote_node", "timeout": 5},
    {"step": "play_combat", "timeout": 600},
    {"step": "dump_combat", "file": "combat.json"}])",
                               (folder / "s.json").string());
  ASSERT_TRUE(p.ok()) << p.error;
  ScriptWorld world;
  world.game = &f.game;
  auto* d = f.driver.root()->add_child(std::make_unique<ScriptDriver>(std::move(p.script), world));
  bool fought = false;
  // 36,000 frames are 600 s at 60 frames a second, the play step's own time-out, so a stuck script
  // cannot hang the test. The combat screen is looked for in every frame because the script
  // finishes on the reward screen.
  for (int frame = 0; frame < 60 * 600 && !d->finished(); ++frame) {
    f.step();
    fought = fought || f.game.shell.current_screen == ScreenId::combat;
  }
  // This check comes first because an empty failure also describes a script that is still running.
  ASSERT_TRUE(d->finished());
  ASSERT_TRUE(d->failure().empty()) << d->failure();
  EXPECT_TRUE(fought);
  EXPECT_EQ(f.game.run.path_taken.size(), 1u) << "one node voted";
  const std::optional<std::string> text = read_file((folder / "combat.json").string());
  ASSERT_TRUE(text.has_value());
  const Value r = Value::parse(*text);
  // The witch's first fight at difficulty 0 is won (the enemy fell to the cards pressed).
  EXPECT_EQ(r["outcome"], "victory");
  EXPECT_EQ(r["screen"], "reward");
  // The live game can stand beside the record only because no frame runs once the script has
  // finished; another one could change what the digest covers.
  EXPECT_EQ(r["coop_combat_digest"], coop_combat_digest(f.game));
  // The fallback of -1 makes a missing field fail instead of passing for a beaten enemy.
  EXPECT_EQ(get_int(r, "enemy_hp", -1), 0);
  EXPECT_LE(get_int(r, "player_hp", 0), hp_before);
}

// Alone there is no enemy phase to wait for: a script stopping at the enemy round fails once the
// fight is over, naming the step, and writes nothing.
TEST_F(ScriptRun, StoppingAtAnEnemyRoundFailsWhenTheFightEndsWithoutOne) {
  test::RunFixture f;
  test::begin_test_run(f.game, "witch");
  f.step();
  ScriptParse p = parse_script(R"([
    {"step": "vote_node", "timeout": 5},
    {"step": "play_combat", "until": "enemy_round", "file": "round.json", "hold": 1, "timeout": 600}])",
                               (folder / "s.json").string());
  ASSERT_TRUE(p.ok()) << p.error;
  ScriptWorld world;
  world.game = &f.game;
  auto* d = f.driver.root()->add_child(std::make_unique<ScriptDriver>(std::move(p.script), world));
  for (int frame = 0; frame < 60 * 600 && !d->finished(); ++frame) f.step();
  // The reason must be the end of the fight; running out the 600 s would give a time-out message
  // instead.
  EXPECT_NE(d->failure().find("s.json:3: step 2 (play_combat) failed: the combat ended (victory) before an "
                              "enemy round"),
            std::string::npos)
      << d->failure();
  EXPECT_EQ(f.driver.tree().exit_code(), ScriptDriver::FAILED_EXIT_CODE);
  EXPECT_FALSE(std::filesystem::exists(folder / "round.json"));
}

}  // namespace
}  // namespace qv
