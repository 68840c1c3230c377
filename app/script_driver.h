#pragma once
// Development scripts (`--script FILE`): a JSON list of steps that drives the game the way a
// player does, one step per frame, headless or windowed. Waits, clicks and typing go through the
// page and the input chain; the few steps a test of several processes needs besides (the private
// room code passed on by file, a record of the state written to a file) read the co-op service.
//
//   [{"step": "wait_screen", "screen": "main_menu", "timeout": 30},
//    {"step": "click", "text": "开始游戏"},
//    {"step": "type", "placeholder": "房间号", "file": "code.txt"},
//    {"step": "dump", "file": "record.json"},
//    {"step": "quit"}]
//
// Between fights and in them a script plays as a player with no plan: "vote_node" presses the first
// reachable node of the map, "play_combat" presses, whenever its input is free, the first card it
// can play (else the end-turn button) until the combat is over, and "dump_combat" writes where the
// combat ended and its co-op digest. "play_combat" with "until": "enemy_round" stops instead once
// an enemy round is under way, writing "file" and standing still for "hold" seconds first, within
// that frame: a game hung there, for a test to end by its id.
//
// Every waiting step has a time-out (seconds, 30 when not given). A step that fails or times out
// ends the program with FAILED_EXIT_CODE, naming the step and its line; a script that runs out of
// steps without "quit" leaves the game running. Relative file names are taken from the script's
// folder. A new step is one row of the step table in script_driver.cpp.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "platform/node.h"
#include "platform/ref.h"

namespace qv {

struct Game;
class SceneTree;
class SteamMultiplayerService;

struct ScriptStep {
  std::string kind;
  int line = 0;    // where the step starts in the file
  int number = 0;  // 1-based position in the list
  Value fields;    // checked, with the defaults filled in
};

struct Script {
  std::string file;    // as given, for messages
  std::string folder;  // relative file names start here
  std::vector<ScriptStep> steps;
};

struct ScriptParse {
  Script script;
  std::string error;  // "FILE:LINE: what is wrong", empty on success
  bool ok() const { return error.empty(); }
};

// Parses and checks a script's text; `file` names it in messages and gives the folder.
ScriptParse parse_script(std::string_view text, const std::string& file);
// Reads and parses the file.
ScriptParse load_script(const std::string& path);

// What the steps can reach. The co-op service and the invitation hook are absent offline.
struct ScriptWorld {
  Game* game = nullptr;
  Ref<SteamMultiplayerService> coop;
  // Asks to accept the oldest pending invitation (the local network does not say whether there
  // was one; the step waits for the room). Empty: no backend that keeps invitations pending.
  std::function<bool()> accept_invite;
};

// Lowercase hex SHA-256 of the tower map as canonical JSON (keys sorted, no blanks), so equal maps
// give equal digests whatever order their records were built in.
std::string tower_map_digest(const Value& map);
// The record a "dump" step writes: screen, local and member ids, member names, chat history, the
// tower map's digest and the co-op map seed.
Value script_record(const Game& g, const SteamMultiplayerService* coop);

// Runs a script beside the game's root, in every frame, paused or not. A step runs its first frame
// after the frame that finished the one before it, so the page can settle between steps.
class ScriptDriver : public Node {
 public:
  static constexpr int FAILED_EXIT_CODE = 3;
  static constexpr double DEFAULT_TIMEOUT_SECONDS = 30;

  ScriptDriver(Script script, ScriptWorld world);

  void process(double delta) override;

  bool finished() const { return next_ >= script_.steps.size() || !failure_.empty(); }
  // "" unless a step failed; else the message printed on failure.
  const std::string& failure() const { return failure_; }
  // The 0-based index of the step running (the count of steps when done).
  size_t current_step() const { return next_; }

  // One frame's answer of a step.
  struct Progress {
    enum class State { running, done, failed } state = State::running;
    std::string message;  // failed: why; running: what it waits for
  };
  // A step's own state across its frames.
  struct Run {
    const ScriptStep* step = nullptr;
    uint64_t started_msec = 0;
    int phase = 0;
    std::string wanted;                    // what a step remembered between frames
    uint64_t asked_msec = 0;               // when a step last asked for something it may ask again
    std::vector<std::string> passed_over;  // what a step stopped trying, for now
  };

 private:
  void fail(const std::string& message);
  std::string resolve(const std::string& file) const;

  Script script_;
  ScriptWorld world_;
  size_t next_ = 0;
  bool started_ = false;
  Run run_;
  std::string failure_;
};

}  // namespace qv
