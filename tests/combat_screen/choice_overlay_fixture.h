/*
 * Stands up a witch's fight on a 1280 by 720 page, opens a follow-up choice there, and gives tests
 * the means to find and click the controls it builds. A test first fills the hand or discard pile,
 * then calls begin, which starts the choice and runs one frame so that rects can be read. Lookups
 * go through the overlay held in the game's screen refs, while clicks enter at the tree's Input,
 * so whatever lies on top gets them first.
 */
#pragma once
// A started game on the combat page whose presentation builds the real follow-up overlay, with a
// frame driver for the spawned picks and clicks through the input chain.

#include <string>
#include <string_view>
#include <vector>

#include "combat/enemy_party.h"
#include "combat/familiars.h"
#include "combat/followup.h"
#include "combat_screen/combat_choice_overlay.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "game/game.h"
#include "game/palette.h"
#include "game/presentation.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/scroll_container.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "shell/startup.h"
#include "support/headless_driver.h"
#include "support/run_now.h"

namespace qv::test {

struct OverlayPresentation : HeadlessPresentation {
  void show_combat_choice_overlay(Game& g) override { build_combat_choice_overlay(g); }
  void close_combat_choice_overlay(Game& g) override { free_combat_choice_overlay(g); }
};

struct ChoicePage {
  ChoicePage() {
    // The game keeps a pointer to this object's own member, so a page must stay where it was built
    // and not be copied or moved.
    game.presentation = &presentation;
    start_game(game, driver.tree());
    auto* paper = root()->make_child<ColorRect>(Palette::PAPER);
    paper->set_rect(Rect2(Vec2(0, 0), Vec2(1280, 720)));
    // The paper spans the whole page, so it must ignore the mouse or it could take clicks itself.
    paper->set_mouse_filter(MouseFilter::ignore);
    game.run.run_active = true;
    game.run.selected_character = "witch";
    initialize_enemy_party(game, {"origami_hound"});
    game.shell.current_screen = ScreenId::combat;
  }
  Control* root() { return game.nodes.root.get(); }
  // One frame, then the container layout a drawn frame would make.
  void step() {
    driver.step();
    flush_container_layouts();
  }
  // Null when no choice is shown, which is how tests tell that the overlay is gone.
  Control* overlay() { return game.screen_refs.combat_exhaust_choice_overlay.get(); }
  void hand_of(const std::vector<std::string>& ids) {
    game.combat.hand.clear();
    for (const auto& id : ids) game.combat.hand.push_back(make_card_entry(id));
  }
  void discard_of(const std::vector<std::string>& ids) {
    game.combat.discard_pile.clear();
    for (const auto& id : ids) game.combat.discard_pile.push_back(make_card_entry(id));
  }
  void begin(std::string_view id, bool upgraded = false) {
    run_now(begin_card_followup_choice(game, GameData::card_value(make_card_entry(id, upgraded))));
    step();
  }
  // Controls under the overlay, in tree order.
  template <class T>
  std::vector<T*> all(std::string_view name = "") {
    // With no overlay the list is empty rather than an error, and an empty name matches every
    // control of type T.
    std::vector<T*> out;
    if (!overlay()) return out;
    overlay()->walk_pre_order([&](Node* n) {
      if (auto* t = n->as<T>(); t && (name.empty() || n->get_name() == name)) out.push_back(t);
    });
    return out;
  }
  Label* label_with(std::string_view text) {
    // The whole text must match. The first hit in tree order wins, and null means there is none.
    for (Label* l : all<Label>())
      if (l->get_text() == text) return l;
    return nullptr;
  }
  void click_at(Vec2 at) {
    Input* input = Input::of(&driver.tree());
    // Press and release are both sent before the frame runs, at the same point, so a button gets a
    // complete click.
    input->dispatch(InputEvent::make_mouse_button(MouseButton::left, true, at));
    input->dispatch(InputEvent::make_mouse_button(MouseButton::left, false, at));
    step();
  }
  // The centre is taken in the control's own space and then transformed, so it also holds inside
  // offset or scrolled parents. A 120 by 172 card gives (60, 86) before the transform.
  void click(Control* c) { click_at(c->get_global_transform().xform(c->get_size() * 0.5f)); }

  // Members are destroyed in reverse order: driver, then game, and last the presentation the game
  // points to.
  OverlayPresentation presentation;
  Game game;
  HeadlessDriver driver;
};

}  // namespace qv::test
