#pragma once
// A started game on the combat page with the combat screen installed: a fight is set up directly
// (party, character, piles, statuses, HP), then the page is built by render_combat as the rules
// build it, and can be rendered to a PNG at a chosen aura time.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "combat/combat_page.h"
#include "combat/enemy_party.h"
#include "combat_screen/combat_page.h"
#include "combat_screen/combat_presentation.h"
#include "combat_screen/status_aura.h"
#include "content/card_entry.h"
#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "shell/startup.h"
#include "support/headless_driver.h"
#include "support/image_compare.h"
#include "support/recording_services.h"

namespace qv::test {

struct CombatPage {
  // `animations`: whether flights and effects take their time (as with a display).
  explicit CombatPage(std::string_view character = "witch",
                      const std::vector<std::string>& enemies = {"origami_hound"}, bool animations = false)
      : driver(animations) {
    game.services = &services;
    install_combat_screen(game);
    start_game(game, driver.tree());
    game.run.run_active = true;
    game.run.selected_character = std::string(character);
    // Past the first fight, so the first-combat tour stays away unless a test asks for it.
    game.run.battles_won = 1;
    game.run.current_row = 2;
    initialize_enemy_party(game, enemies);
    game.shell.current_screen = ScreenId::combat;
  }
  Control* root() { return game.nodes.root.get(); }
  void hand_of(const std::vector<std::string>& ids) {
    game.combat.hand.clear();
    for (const auto& id : ids) game.combat.hand.push_back(make_card_entry(id));
  }
  static std::vector<Value> cards(const std::vector<std::string>& ids) {
    std::vector<Value> out;
    for (const auto& id : ids) out.push_back(make_card_entry(id));
    return out;
  }
  // The rules' render_combat, then one frame so the old page's controls are gone.
  void render() {
    render_combat(game);
    step();
  }
  void step() {
    driver.step();
    flush_container_layouts();
  }
  // Controls under the root, in tree order, not queued for deletion.
  template <class T>
  std::vector<T*> all(std::string_view name = "") {
    std::vector<T*> out;
    if (!root()) return out;
    root()->walk_pre_order([&](Node* n) {
      if (n->is_queued_for_deletion()) return;
      if (auto* t = n->as<T>(); t && (name.empty() || n->get_name() == name)) out.push_back(t);
    });
    return out;
  }
  template <class T = Control>
  T* first(std::string_view name) {
    auto found = all<T>(name);
    return found.empty() ? nullptr : found.front();
  }
  Label* label_with(std::string_view text) {
    for (Label* l : all<Label>())
      if (l->get_text() == text) return l;
    return nullptr;
  }
  void click_at(Vec2 at) {
    Input* input = Input::of(&driver.tree());
    input->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, at));
    input->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, at));
    step();
  }
  void hover_at(Vec2 at) {
    Input::of(&driver.tree())->dispatch(InputEvent::make_mouse_motion(at));
    step();
  }
  void click(Control* c) { click_at(c->get_global_transform().xform(c->get_size() * 0.5f)); }
  // Writes render_out/combat_screen/<name>.png with the aura at `aura_time` seconds.
  Image png(const std::string& name, double aura_time = 0.7) {
    if (auto* aura = dynamic_cast<StatusAura*>(game.screen_refs.enemy_status_aura.get())) {
      aura->elapsed = aura_time;
      aura->queue_redraw();
    }
    std::filesystem::create_directories(std::filesystem::path(render_out_dir()) / "combat_screen");
    return render_png(root(), {1280, 720}, "combat_screen/" + name);
  }

  RecordingServices services;
  Game game;
  HeadlessDriver driver;
};

}  // namespace qv::test
