#include "run_session.h"

#include <atomic>
#include <cstdlib>
#include <system_error>

#include <unistd.h>

#include "combat/combat_outcome.h"
#include "combat_screen/card_queues.h"
#include "combat_screen/combat_presentation.h"
#include "front_end/front_end.h"
#include "platform/audio.h"
#include "platform/control.h"
#include "profile/profile_services.h"
#include "run/run_screens.h"
#include "shell/audio.h"
#include "shell/startup.h"

namespace qv::run_sim {

namespace {

// Where session folders go: memory when the system has it and TMPDIR names no other place. The
// saves there are written whole and atomically like any save, flushes and renames included, and
// go with the session, so a run need not wait on a disk for them.
std::filesystem::path base_folder() {
  std::error_code ec;
  const char* chosen = std::getenv("TMPDIR");
  if (!(chosen && *chosen) && std::filesystem::is_directory("/dev/shm", ec) &&
      ::access("/dev/shm", W_OK | X_OK) == 0)
    return "/dev/shm";
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : base;
}

// A folder of its own per session, so parallel tests and the player's files never meet.
std::filesystem::path make_folder() {
  static std::atomic<int64_t> counter{0};
  std::error_code ec;
  const std::filesystem::path base = base_folder();
  std::filesystem::path dir =
      base / ("quorvale-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  return dir;
}

}  // namespace

RunSession::Deviceless::Deviceless() : before(audio_deviceless()) {
  audio_set_deviceless(true);
}

RunSession::Deviceless::~Deviceless() {
  audio_set_deviceless(before);
}

RunSession::RunSession() : folder_(make_folder()), game_(std::make_unique<Game>()) {
  Game& g = *game_;
  services_ = std::make_unique<ProfileServices>(g);
  g.services = services_.get();
  install_profile(g);
  const std::filesystem::path folder = folder_;
  g.hooks.prepare_save_file = [folder](std::string_view name) {
    return (folder / std::string(name)).string();
  };
  install_shell_audio(g);
  install_combat_screen(g);
  install_front_end(g);
  install_run_screens(g);
  auto save = g.hooks.save_run_game;
  g.hooks.save_run_game = [this, save](Game& game) {
    const bool written = save(game);
    if (written) saves_.emplace_back(screen_id_name(game.shell.current_screen));
    return written;
  };
  tree_ = std::make_unique<SceneTree>();
  // A control counts once, the first time it enters: one a page keeps and shows again is not made again.
  tree_->node_added.connect([this](Node* n) {
    if (!n->is_ready() && n->is_control()) ++controls_created_;
  });
  start_game(g, *tree_);
  ensure_card_queue(g);
}

RunSession::~RunSession() {
  // The tree goes first: its nodes refer to the game until they are freed.
  tree_.reset();
  set_combat_outcomes(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

void RunSession::step() {
  clock_.advance_seconds(1.0 / 60.0);
  tree_->step_frame(1.0 / 60.0);
}

bool RunSession::settle(int max_frames) {
  for (int i = 0; i < max_frames; ++i) {
    if (tree_->is_idle()) return true;
    step();
  }
  return tree_->is_idle();
}

}  // namespace qv::run_sim
