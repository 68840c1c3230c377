/*
 * Brings the game up, from platform services and the root control to the first page, and holds the
 * operations that begin a run or quit. start_game creates the root and installs the hooks, then
 * either waits for consent or goes straight to initialize_game. Initialization runs once and in a
 * fixed order: save paths before loaders, settings before audio players, and the node_added
 * handler before the first page. After that, pages change through the render_screen hook.
 */
#include "shell/startup.h"

#include "shell/audio.h"

#include <memory>

#include "core/log.h"
#include "game/game.h"
#include "game/run_constants.h"
#include "platform/animations.h"
#include "platform/audio.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/range.h"
#include "platform/controls/scroll_container.h"
#include "platform/controls/tooltip.h"
#include "platform/joypad.h"
#include "platform/scene_tree.h"
#include "platform/text.h"
#include "profile/achievement_glue.h"
#include "shell/audio.h"
#include "shell/back_chain.h"
#include "shell/controller_hover.h"
#include "shell/frame_loop.h"
#include "shell/game_canvas_layout.h"
#include "shell/input_routing.h"
#include "shell/page_turn.h"
#include "shell/pause_hotkey.h"
#include "shell/screens.h"
#include "shell/studio_splash.h"

namespace qv {

namespace {
constexpr Vec2 kPage{1280.0f, 720.0f};
}

// A headless start still opens audio, passing the flag on, but leaves the joypads uninitialized.
void start_platform_services(SceneTree& tree, bool headless) {
  warm_up_text();
  install_tooltip_panel(&tree);
  audio_open(headless);
  if (!headless) Joypads::get().init();
}

Control* start_game(Game& g, SceneTree& tree) {
  auto root_owned = std::make_unique<Control>();
  root_owned->set_name("Main");
  root_owned->set_rect(Rect2(Vec2(0, 0), kPage));
  root_owned->set_mouse_filter(MouseFilter::ignore);
  // The root and everything under it keep running while the game is paused.
  root_owned->set_process_mode(ProcessMode::always);
  // The tree takes ownership here; Game keeps only a reference, which is why other functions check
  // it for null.
  Control* root = tree.root()->add_child(std::move(root_owned));
  g.nodes.root = root;

  // The page layout node comes first; every teardown spares it.
  g.nodes.game_canvas_layout = root->add_child(std::make_unique<GameCanvasLayout>());
  // The hooks go in ahead of both branches below, since each of them leads to a page being shown.
  install_shell_renderers(g);
  install_input_routing(g);
  install_frame_loop(g);

  // While consent is missing, the rest of the startup waits: local tracking, save paths and
  // settings are untouched until the callback runs initialize_game.
  if (g.distribution.PELMAR && !g.hooks.has_consent(g)) {
    g.shell.current_screen = ScreenId::privacy_consent;
    log_info("screen: privacy_consent");
    Game* game = &g;
    g.hooks.show_privacy_consent(g, [game] { initialize_game(*game); });
    return root;
  }
  initialize_game(g);
  return root;
}

void install_shell_renderers(Game& g) {
  ShellHooks& h = g.hooks;
  h.clear_screen = [](Game& game) { clear_screen(game); };
  h.prepare_page_transition = [](Game& game) { prepare_page_transition(game); };
  h.fit_background = [](Game& game, Control& c) {
    if (GameCanvasLayout* layout = game_canvas_layout(game)) {
      layout->fit_background(c);
    } else {
      // Without a layout node the background simply covers the 1280 x 720 page.
      c.set_rect(Rect2(Vec2(0, 0), kPage));
      c.queue_redraw();
    }
  };
  h.handle_pause_shortcut = [](Game& game) { handle_pause_shortcut(game); };
}

// Has to run before the loaders. The run path is also read later by move_run_save_aside, which
// does nothing while it is empty.
void prepare_save_storage(Game& g) {
  g.save_paths.run = g.hooks.prepare_save_file(RUN_SAVE_FILE);
  g.save_paths.settings = g.hooks.prepare_save_file(SETTINGS_SAVE_FILE);
  g.save_paths.collection = g.hooks.prepare_save_file(COLLECTION_SAVE_FILE);
  g.save_paths.progression = g.hooks.prepare_save_file(PROGRESSION_SAVE_FILE);
  g.save_paths.meta_progression = g.hooks.prepare_save_file(META_PROGRESSION_SAVE_FILE);
}

void bind_multiplayer_signals(Game& g) {
  if (!g.distribution.MULTIPLAYER_ENABLED) return;
  for (std::string_view signal : MULTIPLAYER_SIGNALS) {
    // Asked first, so that a repeated call does not connect the same signal twice.
    if (!g.hooks.multiplayer_signal_connected(signal)) g.hooks.connect_multiplayer_signal(g, signal);
  }
}

void initialize_game(Game& g) {
  // 1
  if (g.shell.game_initialized) return;
  // Set before any of the work, so a call that comes back in from one of the hooks below returns
  // at once.
  g.shell.game_initialized = true;
  Control* root = g.nodes.root.get();
  Game* game = &g;
  // 2
  g.hooks.start_local_tracking();
  // 3
  g.shell.rng.randomize();
  // 4
  prepare_save_storage(g);
  // 5-8: a failing loader leaves its defaults
  g.hooks.load_settings(g);
  g.hooks.load_card_collection(g);
  g.hooks.load_difficulty_progression(g);
  g.hooks.load_meta_progression(g);
  // 9-10
  g.hooks.record_difficulty_progress(g.profile.highest_unlocked_difficulty);
  achievement_sync_collections(g);
  // 11
  if (root) {
    auto& pads = Joypads::get().joy_connection_changed;
    // The connection is filed under the root and a name, and this check keeps it from being made
    // twice.
    if (!pads.is_connected(root, "_on_joy_connection_changed")) {
      pads.connect(root, "_on_joy_connection_changed", [game](int device, bool connected) {
        game->hooks.on_joy_connection_changed(*game, device, connected);
      });
    }
  }
  // 12-13
  bind_multiplayer_signals(g);
  g.hooks.refresh_connected_controller(g);
  // 14: the cancel key's node
  if (root) {
    // The callback looks the hook up at the moment of the press, so a handler installed later is
    // the one that runs.
    g.nodes.pause_hotkey = root->add_child(
        std::make_unique<PauseHotkey>(g, [game] { game->hooks.handle_pause_shortcut(*game); }));
  }
  // 15: after the settings, so the players take the stored volumes
  g.hooks.setup_background_music(g);
  g.hooks.setup_card_sfx(g);
  g.hooks.setup_ui_sfx(g);
  g.hooks.setup_game_sfx(g);
  // 16
  if (root && root->get_tree()) {
    // Connected before step 17 builds the first page, so that page's controls pass through the
    // handler too. Nodes added in earlier steps do not.
    auto& added = root->get_tree()->node_added;
    if (!added.is_connected(root, "_on_ui_node_added")) {
      added.connect(root, "_on_ui_node_added", [game](Node* node) {
        Control* r = game->nodes.root.get();
        // Only controls of the page take a hover or a sound.
        if (!node->is_control() || !r || !r->is_ancestor_of(node)) return;
        // Every control of a page passes here, so each kind is asked once.
        auto* button = node->as<BaseButton>();
        if (!button) {
          if (auto* scroll = node->as<ScrollContainer>()) scroll->set_follow_focus(false);
        }
        // A control back on the page (one a page kept) has its hover already.
        if ((button || node->as<HSlider>()) && !node->has_meta(CONTROLLER_HOVER_INSTALLED)) {
          // The is_control test above makes this cast valid.
          auto* control = static_cast<Control*>(node);
          // Deferred because the node is only just being added, and the code building the page may
          // still be setting it up.
          control->call_deferred([game, control] { game->hooks.install_controller_hover(*game, *control); });
        }
        if (button) register_ui_button_sfx(*game, *button);
      });
    }
  }
  // 17
  if (animations_available() && root) {
    // The splash leads to the main menu when it finishes; without animations or a root the menu is
    // rendered directly.
    show_studio_splash(g);
  } else {
    render_main_menu(g);
  }
  // 18
  g.hooks.add_editor_combat_bridge(g);
}

void show_studio_splash(Game& g) {
  Control* root = g.nodes.root.get();
  if (!root) return;
  g.shell.current_screen = ScreenId::studio_splash;
  log_info("screen: studio_splash");
  auto* splash = root->add_child(std::make_unique<StudioSplash>());
  g.nodes.studio_splash = splash;
  Game* game = &g;
  splash->finished.connect([game] {
    // Another page may have taken over before the splash reports its end; the check keeps the menu
    // from replacing that page.
    if (game->shell.current_screen == ScreenId::studio_splash) render_main_menu(*game);
  });
}

void render_main_menu(Game& g) {
  g.hooks.render_screen(g, ScreenId::main_menu);
}

// Resets what an earlier run left behind and opens the character choice. The run stays inactive
// here, so the pause menu, which needs run_active, does not open during the selection.
void new_run(Game& g) {
  g.run.game_mode = "single";
  g.multiplayer.multiplayer_map_seed = 0;
  // game_mode is already "single" at this point, so the lobby is asked about directly.
  if (g.hooks.is_in_lobby(g)) g.hooks.leave_lobby(g);
  // The old save goes before a character is chosen, so backing out of the selection does not bring
  // the earlier run back.
  g.hooks.clear_save_game(g);
  RunState& r = g.run;
  r.run_active = false;
  r.selected_character.clear();
  r.selected_buff_id.clear();
  r.selected_archetype_id.clear();
  g.combat._priest_faith = 0;
  g.combat.priest_faith_entry_hp = 0;
  g.combat.priest_faith_active = false;
  r.ninja_escape_uses_remaining = 0;
  r.ninja_escape_available = false;
  r.pending_buff_character.clear();
  r.pending_buff_difficulty = 0;
  r.pending_buff_candidates.clear();
  // Unlike the counters around it, this one starts full, at the number of refreshes allowed.
  r.pending_buff_refreshes_remaining = STARTING_BUFF_REFRESH_LIMIT;
  r.buff_current_turn_damage_taken = 0;
  r.buff_last_turn_damage_taken = 0;
  g.screens.character_preview_id = "witch";
  r.selected_difficulty = MIN_DIFFICULTY;
  g.profile.newly_unlocked_difficulty = 0;
  g.hooks.render_screen(g, ScreenId::character_select);
}

void quit_game(Game& g) {
  Control* root = g.nodes.root.get();
  if (root && root->get_tree()) root->get_tree()->quit(0);
}

Node* ensure_map_vote(Game& g) {
  // A controller queued for deletion counts as gone: a new one is made and the reference moves to
  // it. Otherwise repeated calls return the same node.
  if (Node* live = g.nodes.map_vote_controller.get(); live && !live->is_queued_for_deletion()) return live;
  Control* root = g.nodes.root.get();
  // Callers get null when there is no root to hold the controller.
  if (!root) return nullptr;
  Node* made = root->add_child(g.hooks.make_map_vote_controller());
  g.nodes.map_vote_controller = made;
  return made;
}

}  // namespace qv
