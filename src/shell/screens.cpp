/*
 * Tears down one page and lays the base of the next, and reopens or clears the saved run. A
 * renderer sets current_screen and calls clear_screen before building, because the teardown reads
 * that value to set up the background and to decide on the ink drift. Controls that outlive their
 * page pass through a KeptControls node: marked while on show, taken off the tree by the next
 * teardown, and claimed by a later build.
 */
#include "shell/screens.h"

#include <map>

#include "content/game_data.h"
#include "core/files.h"
#include "core/log.h"
#include "core/value.h"
#include "game/game.h"
#include "platform/animations.h"
#include "platform/scene_tree.h"
#include "profile/run_save.h"
#include "render/ink_canvas.h"
#include "shell/difficulty_scaling.h"
#include "shell/pause_menu.h"

namespace qv {

namespace {

// The root's child that holds the controls pages keep through their teardowns: the ones to take
// off the tree at the next teardown, and the ones taken off, waiting for their page.
class KeptControls : public Node {
 public:
  KeptControls() : Node("KeptControls") {}
  // References only: a marked control still belongs to its parent and may be gone by the time of
  // the teardown.
  std::map<std::string, Ref<Control>, std::less<>> to_keep;
  // Owned here while off the tree, so a control nobody claims is freed with this node.
  std::map<std::string, std::unique_ptr<Control>, std::less<>> kept;
};

// Found by type among the root's children. Only marking passes `make`, so a lookup or a teardown
// never adds the node.
KeptControls* kept_controls(Game& g, bool make) {
  Control* root = g.nodes.root.get();
  if (!root) return nullptr;
  for (int i = 0; i < root->get_child_count(); ++i) {
    if (auto* k = dynamic_cast<KeptControls*>(root->get_child(i))) return k;
  }
  return make ? root->make_child<KeptControls>() : nullptr;
}

// Takes the controls marked for keeping off the page before it is freed.
void take_kept_controls_off_page(Game& g) {
  KeptControls* keeper = kept_controls(g, false);
  if (!keeper) return;
  // The marks are used up here: each holds for one teardown, and a page that wants its control
  // kept again must mark it again.
  auto marked = std::move(keeper->to_keep);
  keeper->to_keep.clear();
  for (auto& [key, ref] : marked) {
    Control* c = ref.get();
    // A skipped mark leaves `kept` alone, so a control stored earlier under the same key stays
    // there.
    if (!c || !c->is_inside_tree() || c->is_queued_for_deletion()) continue;
    Node* parent = c->get_parent();
    // Fetched while the control is still attached, because its waits are ended after the removal.
    SceneTree* tree = c->get_tree();
    std::unique_ptr<Node> owned = parent ? parent->remove_child(c) : nullptr;
    if (!owned) continue;
    if (tree) tree->end_waits_of(owned.get());
    // The cast is valid because the removed node is `c` itself. The reset frees an older control
    // still stored under this key.
    keeper->kept[key].reset(static_cast<Control*>(owned.release()));
  }
}

// The root's children that outlive every page.
bool survives_teardown(const Node* n, const Game& g) {
  if (n->get_meta_bool("persistent_multiplayer_ui")) return true;
  if (dynamic_cast<const KeptControls*>(n)) return true;
  const Node* keep[] = {
      g.nodes.game_canvas_layout.get(),   g.nodes.pause_hotkey.get(), g.nodes.background_music_player.get(),
      g.nodes.card_sfx_root.get(),        g.nodes.ui_sfx_root.get(),  g.nodes.game_sfx_root.get(),
      g.nodes.page_transition_layer.get()};
  for (const Node* k : keep)
    if (k && n == k) return true;
  return false;
}

}  // namespace

void clear_screen(Game& g) {
  g.hooks.close_controller_bindings(g);
  // Before anything is freed or added, so the capture sees the old page whole.
  g.hooks.prepare_page_transition(g);
  g.hooks.sync_background_music_for_screen(g);
  g.screens.combat_layout_reuse_allowed = false;
  g.hooks.stop_opening_comic(g);
  g.hooks.restore_active_drag_card(g);
  g.screens.active_drag_data = Value::object();

  // Forget every control of the old page and every overlay. The pause overlay is freed with the
  // page, so the pause goes with it: a paused game with no overlay would refuse every card play.
  if (std::optional<std::string> draft = g.hooks.chat_input_text(g))
    g.screens.multiplayer_chat_draft = *draft;
  if (g.screen_refs.pause_overlay.get()) {
    if (Control* root = g.nodes.root.get(); root && root->get_tree()) root->get_tree()->set_paused(false);
    g.shell.pause_view = "";
  }
  // Has to follow the pause check above, which reads the old overlay reference.
  g.screen_refs = ScreenRefs{};
  g.screens.upgrade_pending_index = -1;
  g.screens.card_action_confirm_index = -1;
  g.screens.card_action_confirm_kind.clear();
  g.screens.card_action_confirm_cost = 0;
  g.screens.card_action_confirm_callback = nullptr;

  // Without a root the state above has still been reset; only the work on nodes is skipped.
  Control* root = g.nodes.root.get();
  if (!root) return;
  // Must run before the loop below, or the kept controls would be freed along with their page.
  take_kept_controls_off_page(g);
  for (Node* child : root->get_children()) {
    if (!survives_teardown(child, g) && !child->is_queued_for_deletion()) child->queue_free();
  }
  g.nodes.studio_splash = {};

  auto* bg = root->make_child<InkCanvas>();
  bg->set_name("background");
  bg->setup("background", screen_id_name(g.shell.current_screen));
  bg->set_meta("viewport_background", true);
  bg->set_mouse_filter(MouseFilter::ignore);
  g.hooks.fit_background(g, *bg);

  if (g.shell.current_screen != ScreenId::game_hub) add_ink_drift_layer(g);
}

void keep_through_teardown(Game& g, std::string_view key, Control& control) {
  if (KeptControls* keeper = kept_controls(g, true)) keeper->to_keep[std::string(key)] = &control;
}

std::unique_ptr<Control> take_kept_control(Game& g, std::string_view key) {
  KeptControls* keeper = kept_controls(g, false);
  if (!keeper) return nullptr;
  auto it = keeper->kept.find(key);
  if (it == keeper->kept.end()) return nullptr;
  // Ownership passes to the caller and the entry is erased, so a second call with the same key
  // returns null.
  std::unique_ptr<Control> taken = std::move(it->second);
  keeper->kept.erase(it);
  return taken;
}

void add_ink_drift_layer(Game& g) {
  Control* root = g.nodes.root.get();
  if (!root || !animations_available()) return;
  auto* drift = root->make_child<InkCanvas>();
  drift->set_name("InkDrift");
  drift->setup("ink_drift");
  drift->set_rect(Rect2(Vec2(0, 0), root->get_size()));
  drift->set_mouse_filter(MouseFilter::ignore);
  drift->set_meta("ink_drift_layer", true);
}

bool has_save_game(const Game& g) {
  return run_save_file_restorable(g);
}

void clear_save_game(Game& g) {
  g.hooks.clear_save_game(g);
}

std::string move_run_save_aside(Game& g) {
  if (g.save_paths.run.empty()) return "";
  const std::string moved = move_aside_broken(g.save_paths.run);
  if (!moved.empty()) log_warning("Unreadable run save moved to {}", moved);
  return moved;
}

// Anything not listed falls to the map, so a saved game_hub, for example, opens the map and not a
// page outside the run.
ScreenId run_screen_to_open(ScreenId saved) {
  switch (saved) {
    case ScreenId::combat:
    case ScreenId::reward:
    case ScreenId::rest:
    case ScreenId::shop:
    case ScreenId::event:
    case ScreenId::event_choice:
    case ScreenId::event_offer:
    case ScreenId::event_relic_choice:
    case ScreenId::deck:
    case ScreenId::upgrade:
    case ScreenId::remove:
    case ScreenId::event_remove:
      return saved;
    default:
      return ScreenId::map;
  }
}

void render_run_screen(Game& g, ScreenId screen) {
  const ScreenId open = run_screen_to_open(screen);
  if (open == ScreenId::reward) return g.hooks.render_reward(g);
  // The removal page needs a price, so it is worked out again here from the base of 60.
  if (open == ScreenId::remove) return g.hooks.render_remove_card(g, shop_price_with_discount(g, 60));
  g.hooks.render_screen(g, open);
}

void continue_saved_game(Game& g) {
  // Done before loading, so that both the loaded run and the fallback hub open without the pause.
  set_game_paused(g, false);
  remove_pause_overlay(g);

  g.run.game_mode = "single";
  if (g.hooks.is_in_lobby(g)) g.hooks.leave_lobby(g);

  if (!g.hooks.load_run_game(g)) {
    move_run_save_aside(g);
    g.hooks.render_screen(g, ScreenId::game_hub);
    return;
  }
  // Reads current_screen only after the load has succeeded, then lets run_screen_to_open narrow
  // it.
  render_run_screen(g, g.shell.current_screen);
}

}  // namespace qv
