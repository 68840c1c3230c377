#pragma once
// A started game with the combat and run screens installed, and `begin_test_run`, which leaves a
// run as run start leaves it for the map and reward pages. The save slot records the screen of
// every save; the recording services record the climb's reports.
//
//   test::RunFixture f;
//   test::begin_test_run(f.game, "witch");
//   f.click(f.node_button(0, 0));

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include <unistd.h>

#include "combat/combat_outcome.h"
#include "combat/difficulty.h"
#include "combat_screen/combat_presentation.h"
#include "combat_screen/ink_card_button.h"
#include "content/game_data.h"
#include "core/paths.h"
#include "core/rng.h"
#include "game/game.h"
#include "game/tower_map.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "run/map_diamond_button.h"
#include "run/map_page.h"
#include "run/map_vote.h"
#include "run/run_screens.h"
#include "shell/startup.h"
#include "shell/ui_probe.h"
#include "support/headless_driver.h"
#include "support/image_compare.h"
#include "support/recording_services.h"

namespace qv::test {

// What run start (character, buff, difficulty) leaves for the map: selection and route, the talent
// snapshot, HP, gold, the starter deck, progress and flags reset, rerolls, the map from `rng`, the
// vote reset, and the map page.
inline void begin_test_run(Game& g, std::string_view character, std::string_view buff = "",
                           int64_t difficulty = 0) {
  RunState& run = g.run;
  run.selected_character = std::string(character);
  run.selected_buff_id = std::string(buff);
  run.selected_archetype_id = GameData::archetype_for_talent(character, buff);
  run.selected_difficulty = difficulty;
  run.game_mode = g.multiplayer.multiplayer_map_seed != 0 ? "multiplayer" : "single";
  run.run_active = true;
  run.run_talent_snapshot = g.profile.meta_talent_ranks;
  run.player_max_hp = difficulty_starting_max_hp(g);
  run.player_hp = run.player_max_hp;
  run.gold = 80;
  run.deck = GameData::starter_deck(character, run.selected_archetype_id);
  run.relics.clear();
  run.current_row = 0;
  run.current_col = -1;
  run.path_taken.clear();
  run.battles_won = 0;
  run.elites_won = 0;
  run.earned_bonus_relics.clear();
  run.last_reward_ink_drops = 0;
  run.last_reward_escaped = false;
  run.next_elite_bonus_relics = 0;
  run.event_elite_bonus_reward = false;
  run.event_ink_reward_pending = 0;
  run.talent_extra_event_chapters_used.clear();
  run.next_combat_becomes_rest = false;
  run.talent_reward_rerolls_remaining = meta_talent_value(g, "proofread");
  run.tower_map = generate_tower_map(g, g.multiplayer.multiplayer_map_seed);
  if (MapVoteController* vote = map_vote(g)) vote->reset();
  render_map(g);
}

// A profile folder of the fixture's own, so no test reads or writes the player's real profile
// (ranks, unlocks and ink drops left there by another run would change what a fight pays).
struct FixtureProfileFolder {
  FixtureProfileFolder() {
    static int counter = 0;
    path = std::filesystem::temp_directory_path() /
           ("qv_run_fixture_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    set_user_data_dir_override(path.string());
  }
  ~FixtureProfileFolder() {
    set_user_data_dir_override("");
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

struct RunFixture {
  explicit RunFixture(bool animations = false, uint64_t seed = 20240601) : driver(animations) {
    game.services = &services;
    game.shell.rng.seed(seed);
    shuffle_rng().seed(seed ^ 0x9e3779b97f4a7c15ULL);
    install_combat_screen(game);
    install_run_screens(game);
    game.hooks.save_run_game = [this](Game& g) {
      saves.push_back(std::string(screen_id_name(g.shell.current_screen)));
      return true;
    };
    start_game(game, driver.tree());
    // Start-up draws the run's generator a fresh seed, as a player's game does; a test replays one.
    game.shell.rng.seed(seed);
    // Past the first fight's tour, so no overlay covers the pages under test.
    for (auto& [key, seen] : game.shell.tutorial_completed.items()) seen = true;
  }
  ~RunFixture() { set_combat_outcomes(nullptr); }

  Control* root() { return game.nodes.root.get(); }
  void step() {
    driver.step();
    flush_container_layouts();
  }
  // Every control of the kind on the page, hidden ones included, none on its way out.
  template <class T>
  std::vector<T*> all() {
    static_assert(std::is_base_of_v<Control, T>, "the page's lookups find controls");
    std::vector<T*> out;
    for (Control* c : ui_probe::find_controls(
             root(), [](Control* c) { return dynamic_cast<T*>(c) != nullptr; }, ui_probe::Reach::live))
      out.push_back(dynamic_cast<T*>(c));
    return out;
  }
  // The node buttons of the page, by row and column (the board holds them row by row).
  MapDiamondButton* node_button(int64_t row, int64_t col) {
    const TowerMapView view(game.run.tower_map);
    int64_t index = 0;
    for (int64_t r = 0; r < row; ++r) index += view.node_count(r);
    auto buttons = all<MapDiamondButton>();
    const size_t at = static_cast<size_t>(index + col);
    return at < buttons.size() ? buttons[at] : nullptr;
  }
  // The first label or button whose text contains `needle`, hidden ones included.
  Control* find_text(std::string_view needle) {
    return ui_probe::find_text(root(), needle, ui_probe::Reach::live);
  }
  Vec2 centre_of(Control* c) { return c->get_global_transform().xform(c->get_size() * 0.5f); }
  // A press and release at a page point, through the input chain (no frame in between).
  void press_at(Vec2 at) {
    Input* input = Input::of(&driver.tree());
    input->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, at));
    input->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, at));
  }
  // A click on a settled page: the frame that lays it out and scrolls the map first.
  void click(Control* c) {
    step();
    press_at(centre_of(c));
    step();
  }
  Image png(const std::string& name) {
    std::filesystem::create_directories(std::filesystem::path(render_out_dir()) / "run");
    return render_png(root(), {1280, 720}, "run/" + name);
  }

  FixtureProfileFolder profile_folder;
  RecordingServices services;
  Game game;
  HeadlessDriver driver;
  std::vector<std::string> saves;
};

}  // namespace qv::test
