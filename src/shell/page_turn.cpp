/*
 * Decides whether a change of screen turns a page, and carries the turn from a picture of the old
 * page to a running animation. prepare_page_transition takes the picture, writes a pending record
 * under a new generation number and defers play_pending_page_transition, which checks the record,
 * adds the PaperPageTransition layer and clears the record. Record and layer live in Game, and
 * page_navigation_blocked reads both, so code that ends a turn early has to clear the one and free
 * the other or navigation stays blocked.
 */
#include "shell/page_turn.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/log.h"
#include "core/value.h"
#include "game/game.h"
#include "game/presentation.h"
#include "platform/animations.h"
#include "platform/image.h"
#include "platform/scene_tree.h"
#include "platform/window.h"
#include "shell/game_canvas_layout.h"
#include "shell/paper_page_transition.h"

namespace qv {

// A new screen needs an entry here unless depth 2 suits it. "map" is in no list and so lies at 2,
// above "combat" at 3.
int page_transition_depth(std::string_view screen) {
  static constexpr std::string_view depth1[] = {
      "opening_comic", "game_hub", "multiplayer_lobby", "collection_index", "character_select",
      "settings",      "ending"};
  static constexpr std::string_view depth3[] = {"deck", "combat", "rest", "shop", "event"};
  static constexpr std::string_view depth4[] = {
      "reward", "upgrade", "remove", "event_choice", "event_offer", "event_relic_choice", "event_remove"};
  if (screen == "main_menu") return 0;
  if (std::find(std::begin(depth1), std::end(depth1), screen) != std::end(depth1)) return 1;
  if (std::find(std::begin(depth3), std::end(depth3), screen) != std::end(depth3)) return 3;
  if (std::find(std::begin(depth4), std::end(depth4), screen) != std::end(depth4)) return 4;
  return 2;
}

// The hub rules come before any depth: settings to game_hub turns backward though both lie at 1.
// reward to map drops from 4 to 2 yet turns forward through the table, while combat to map, not in
// it, turns backward. Equal depths, such as shop to event, turn forward.
int page_transition_direction(std::string_view from, std::string_view to) {
  if (from.empty() || from == to) return 0;
  if (to == "game_hub") return from == "main_menu" ? 1 : -1;
  if (from == "game_hub") return to == "main_menu" ? -1 : 1;
  std::string key(from);
  key += '>';
  key += to;
  if (std::find(PAGE_FORWARD_RETURN_EDGES.begin(), PAGE_FORWARD_RETURN_EDGES.end(), key) !=
      PAGE_FORWARD_RETURN_EDGES.end())
    return 1;
  return page_transition_depth(to) < page_transition_depth(from) ? -1 : 1;
}

// Speeds below 0.5 count as 0.5, so zero or a negative speed cannot break the division and a turn
// lasts 1.12 seconds at most. Speed 2 gives 0.28.
double page_transition_duration(double animation_speed) {
  const double speed = std::isfinite(animation_speed) ? animation_speed : 1.0;
  return PAGE_TURN_DEFAULT_DURATION / std::max(0.5, speed);
}

void prepare_page_transition(Game& g) {
  const std::string previous(screen_id_name(g.shell.rendered_screen));
  const std::string next(screen_id_name(g.shell.current_screen));
  // Updated after its old value is read and before any early return: even a change without a turn
  // must count as the starting point of the next one.
  g.shell.rendered_screen = g.shell.current_screen;
  const int direction = page_transition_direction(previous, next);
  // The pulse also comes when no turn is drawn, so a joypad feels every turn of the book.
  if (direction != 0) g.presentation->controller_pulse(g, "page");
  if (direction == 0 || !g.shell.page_transitions_enabled || !animations_available()) return;

  if (Control* running = g.nodes.page_transition_layer.get(); running && !running->is_queued_for_deletion())
    running->queue_free();
  g.nodes.page_transition_layer = {};

  // The new page is not drawn yet: the last frame still shows the old one.
  const GameCanvasLayout* layout = game_canvas_layout(g);
  g.nodes.pending_page_snapshot = layout ? layout->capture_page() : nullptr;

  // Makes earlier deferred calls stale. If two changes come before the deferred calls run, the
  // first call carries, say, 5 while the counter and the record already hold 6, and it does
  // nothing.
  const int64_t generation = ++g.shell.page_transition_generation;
  g.shell.pending_page_transition = Value{{"generation", generation},
                                          {"from", previous},
                                          {"to", next},
                                          {"direction", direction},
                                          {"snapshot", g.nodes.pending_page_snapshot != nullptr}};
  Control* root = g.nodes.root.get();
  if (!root) {
    // Nothing can draw the turn; the record must not hold input.
    g.shell.pending_page_transition = Value::object();
    g.nodes.pending_page_snapshot = nullptr;
    return;
  }
  Game* game = &g;
  root->call_deferred([game, generation] { play_pending_page_transition(*game, generation); });
}

void play_pending_page_transition(Game& g, int64_t generation) {
  Value& pending = g.shell.pending_page_transition;
  if (!pending.is_object() || pending.empty() || generation != g.shell.page_transition_generation ||
      get_int(pending, "generation", -1) != generation)
    return;
  // Releases the picture and the block on navigation together. Each way out below passes through
  // here, since a record left behind would hold input.
  auto drop = [&g] {
    g.shell.pending_page_transition = Value::object();
    g.nodes.pending_page_snapshot = nullptr;
  };
  Control* root = g.nodes.root.get();
  // The screen can change again without a new record, for example when turns were switched off in
  // between; the recorded turn would then lead to the wrong page.
  if (screen_id_from_name(get_string(pending, "to", "")) != g.shell.current_screen || !root) return drop();

  Vec2 size = root->get_size();
  // page_turn_shapes draws nothing at a size of 1 or less, so the visible area's size stands in
  // for a root that has none yet.
  if (size.x <= 1 || size.y <= 1) size = Window::get().visible_rect().size;
  auto* turn = root->make_child<PaperPageTransition>();
  turn->setup(g.nodes.pending_page_snapshot, static_cast<int>(get_int(pending, "direction", 1)), size,
              page_transition_duration(g.settings.animation_speed));
  Game* game = &g;
  Ref<Control> self(turn);
  turn->transition_finished.connect(turn, "forget_layer", [game, self] {
    // A newer turn may have taken the slot by now; its layer must stay registered.
    if (game->nodes.page_transition_layer == self) game->nodes.page_transition_layer = {};
    // Scripted walks of the real program wait for this line before their next input.
    log_info("page turn finished: {}", screen_id_name(game->shell.current_screen));
  });
  // Stored before the record is dropped, so page_navigation_blocked stays true across the
  // handover.
  g.nodes.page_transition_layer = turn;
  drop();
  // One step later: until then it covers the new page with the whole old one.
  turn->call_deferred([turn] { turn->play(); });
}

bool page_navigation_blocked(const Game& g) {
  const Value& pending = g.shell.pending_page_transition;
  if (pending.is_object() && !pending.empty()) return true;
  const Control* layer = g.nodes.page_transition_layer.get();
  return layer && !layer->is_queued_for_deletion();
}

}  // namespace qv
