/*
 * Builds a full set of shell callbacks that work with no other subsystem present. Most of them do
 * nothing or answer false, zero or empty, while a few keep real state consistent: screen changes,
 * overlay removal, save paths and the trimming of shop lists. Defaults that need another slot call
 * it through `g.hooks` at call time, so a slot replaced later is picked up by the defaults still
 * in place. Page changes funnel into `render_screen`, whose default records the new screen and
 * then runs `clear_screen`.
 */
#include "game/hooks.h"

#include <filesystem>
#include <system_error>

#include "content/game_data.h"
#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "game/game.h"
#include "platform/control.h"
#include "platform/node.h"
#include "platform/scene_tree.h"

namespace qv {

namespace {

// Teardown runs last, so whatever sits in the `clear_screen` slot already sees the new
// `current_screen`. Screens other than the main menu and the hub leave the pause state and its
// overlay as they are.
void blank_screen(Game& g, ScreenId id) {
  log_info("screen: {}", screen_id_name(id));
  g.shell.current_screen = id;
  if (id == ScreenId::main_menu || id == ScreenId::game_hub) {
    // A node outside the scene tree has no tree to unpause, hence the second test.
    if (Control* root = g.nodes.root.get(); root && root->get_tree()) root->get_tree()->set_paused(false);
    if (Control* pause = g.screen_refs.pause_overlay.get()) pause->queue_free();
    g.screen_refs.pause_overlay = {};
    g.shell.pause_view = "";
    // The main menu leaves `run_active` as it was; only the hub clears it here.
    if (id == ScreenId::game_hub) g.run.run_active = false;
  }
  g.hooks.clear_screen(g);
}

// The stand-in of another subsystem's overlay closer: the overlay goes and is forgotten.
std::function<void(Game&)> free_overlay(Ref<Control> ScreenRefs::*field) {
  // The closure holds just the member pointer, not a `Game`, so one closure serves whichever game
  // it is called with. Resetting the reference at once means a second call finds nothing to free,
  // even though `queue_free` is deferred.
  return [field](Game& g) {
    if (Control* c = (g.screen_refs.*field).get()) c->queue_free();
    g.screen_refs.*field = {};
  };
}

}  // namespace

// Each slot must get a callable here, even one that does nothing: callers invoke slots without
// testing them, and calling an empty `std::function` throws `std::bad_function_call`. A new field
// in `ShellHooks` therefore needs a line here too.
ShellHooks default_shell_hooks() {
  ShellHooks h;
  h.render_screen = blank_screen;
  h.clear_screen = [](Game&) {};
  // A replacement `render_screen` that forwards the reward screen back to this slot would recurse
  // without end unless `render_reward` is replaced as well.
  h.render_reward = [](Game& g) { g.hooks.render_screen(g, ScreenId::reward); };
  h.render_remove_card = [](Game& g, int64_t) { g.hooks.render_screen(g, ScreenId::remove); };
  h.clear_save_game = [](Game& g) {
    // An empty path means there is no run save to delete. The `error_code` overload below keeps a
    // failed removal from throwing, and a file that is already absent is not an error.
    if (g.save_paths.run.empty()) return;
    std::error_code ec;
    std::filesystem::remove(g.save_paths.run, ec);
  };
  h.close_controller_bindings = [](Game& g) {
    g.screens.controller_binding_pending = -1;
    free_overlay (&ScreenRefs::controller_binding_overlay)(g);
  };
  h.prepare_page_transition = [](Game& g) { g.shell.rendered_screen = g.shell.current_screen; };
  h.sync_background_music_for_screen = [](Game&) {};
  h.stop_opening_comic = [](Game&) {};
  h.restore_active_drag_card = [](Game&) {};
  h.chat_input_text = [](Game&) -> std::optional<std::string> { return std::nullopt; };
  h.fit_background = [](Game&, Control& c) {
    c.set_rect(Rect2(Vec2(0, 0), Vec2(1280, 720)));
    c.queue_redraw();
  };
  h.load_run_game = [](Game&) { return false; };
  h.save_run_game = [](Game&) { return false; };
  h.load_settings = [](Game&) { return false; };
  h.save_settings = [](Game&) { return false; };
  h.has_consent = [](const Game&) { return true; };
  // `accepted` is never called here, so a flow waiting on it would not continue. It pairs with
  // `has_consent` answering true, which gives callers no reason to ask.
  h.show_privacy_consent = [](Game&, std::function<void()>) {};
  h.prepare_save_file = [](std::string_view file_name) {
    // Without a per-user folder every save path stays empty, and every saver writes nothing.
    const std::string dir = user_data_dir();
    if (dir.empty() || !make_dirs(dir)) return std::string();
    return join_path(dir, file_name);
  };
  h.load_card_collection = [](Game&) { return false; };
  h.load_difficulty_progression = [](Game&) { return false; };
  h.load_meta_progression = [](Game&) { return false; };
  h.discovered_count_for_character = [](const Game&, std::string_view) -> int64_t { return 0; };
  h.all_collection_enemy_ids = [] {
    std::vector<std::string> ids;
    for (const auto& [id, row] : GameData::ENEMIES()) ids.push_back(id);
    return ids;
  };
  h.start_local_tracking = [] {};
  h.record_difficulty_progress = [](int64_t) {};
  h.record_collections = [](const std::map<std::string, int64_t>&, const std::map<std::string, int64_t>&,
                            int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) {};
  h.record_run_state = [](int64_t, int64_t, int64_t, int64_t, int64_t) {};
  h.is_in_lobby = [](const Game&) { return false; };
  h.leave_lobby = [](Game&) {};
  // The lobby is left first, while `game_mode` and `run_active` still hold their co-op values for
  // a replaced `leave_lobby` to read. The run is ended explicitly because a replaced
  // `render_screen` need not do it for the hub.
  h.leave_multiplayer_session = [](Game& g) {
    g.hooks.leave_lobby(g);
    g.run.game_mode = "single";
    g.run.run_active = false;
    g.hooks.render_screen(g, ScreenId::game_hub);
  };
  h.member_count = [](const Game&) -> int64_t { return 0; };
  h.sync_multiplayer_progress = [](Game&) {};
  h.multiplayer_signal_connected = [](std::string_view) { return false; };
  h.connect_multiplayer_signal = [](Game&, std::string_view) {};
  h.members = [](const Game&) { return std::vector<LobbyMember>{}; };
  h.local_steam_id = [](const Game&) -> int64_t { return 0; };
  h.has_member = [](const Game&, int64_t) { return false; };
  // This equals the default `local_steam_id`, so matching ids do not mean the local player hosts;
  // `is_host` answers that separately.
  h.lobby_owner_id = [](const Game&) -> int64_t { return 0; };
  h.is_host = [](const Game&) { return false; };
  h.all_members_at_screen = [](const Game&, std::string_view, int64_t) { return false; };
  h.set_member_data = [](Game&, std::string_view, std::string_view) { return false; };
  h.get_member_data = [](const Game&, int64_t, std::string_view) { return std::string(); };
  h.broadcast_game_message = [](Game&, const Value&) { return false; };
  h.update_progress = [](Game&, const std::string&, int64_t, int64_t, int64_t, std::string_view, int64_t,
                         bool, bool) {};
  h.latency_for_member = [](const Game&, int64_t) -> int64_t { return -1; };
  h.primary_latency_ms = [](const Game&) -> int64_t { return -1; };
  h.set_hovered_card = [](Game&, const Value&) {};
  h.hovered_card_received = [](Game&, Node&, std::function<void(int64_t, const Value&)>) {};
  h.send_chat_message = [](Game&, std::string_view) { return false; };
  h.refresh_connected_controller = [](Game&) {};
  h.on_joy_connection_changed = [](Game&, int64_t, bool) {};
  h.install_controller_hover = [](Game&, Control&) {};
  h.add_editor_combat_bridge = [](Game&) {};
  h.bind_controller_button = [](Game&, int64_t, int64_t) {};
  h.show_controller_bindings = [](Game&) {};
  // The loop is a membership test: a button listed in `CONTROLLER_ACTIONS` comes back unchanged,
  // any other gives -1.
  h.controller_action_for_button = [](const Game&, int64_t button) -> int64_t {
    for (const ControllerAction& action : CONTROLLER_ACTIONS)
      if (action.button == button) return action.button;
    return -1;
  };
  h.controller_option_popup_open = [](const Game&) { return false; };
  h.close_controller_option_popup = [](Game&) {};
  h.activate_controller_device = [](Game&, int64_t) {};
  h.handle_multiplayer_chat_key = [](Game&, const InputEvent&) { return false; };
  h.update_controller_navigation = [](Game&) {};
  h.handle_controller_motion = [](Game&, const InputEvent&) { return false; };
  h.handle_controller_shortcut = [](Game&, const InputEvent&) { return false; };
  h.advance_opening_comic = [](Game&) {};
  h.skip_opening_comic = [](Game&) {};
  h.cycle_character_preview = [](Game&, int64_t) {};
  h.update_controller_feedback = [](Game&) {};
  h.push_rich_presence = [](Game&) {};
  h.ensure_card_queue = [](Game&) {};
  h.update_active_drag_card = [](Game&) {};
  h.process_multiplayer_combat_watchdog = [](Game&, double) {};
  h.update_meta_talent_preview_pointer = [](Game&) {};
  h.ensure_controller_focus = [](Game&) {};
  // Popup and source are forgotten together, so no source stays recorded for a popup that is gone.
  h.hide_card_keyword_help = [](Game& g) {
    free_overlay (&ScreenRefs::card_keyword_popup)(g);
    g.screen_refs.card_keyword_source = {};
  };
  h.position_card_keyword_help = [](Game&, Control&) {};
  h.hide_upgrade_preview = [](Game& g) {
    free_overlay (&ScreenRefs::upgrade_preview_card)(g);
    g.screen_refs.upgrade_preview_source = {};
  };
  h.position_upgrade_preview = [](Game&, Control&) {};
  h.capture_combat_rest_record = [](Game&) {};
  // `free_overlay` runs once here and its closure is stored in the slot; the lambdas that have
  // more state to reset build the closure and call it on the spot.
  h.cancel_new_game_confirmation = free_overlay(&ScreenRefs::new_game_confirm_overlay);
  h.close_tower_choice = free_overlay(&ScreenRefs::tower_choice_overlay);
  h.finish_discard_exhaust_choice = free_overlay(&ScreenRefs::combat_exhaust_choice_overlay);
  // The index goes back to -1 along with the overlay, so no card choice stays pending after the
  // dialog closes.
  h.cancel_upgrade_confirmation = [](Game& g) {
    free_overlay (&ScreenRefs::upgrade_confirm_overlay)(g);
    g.screens.upgrade_pending_index = -1;
  };
  h.cancel_card_action_confirmation = [](Game& g) {
    free_overlay (&ScreenRefs::card_action_confirm_overlay)(g);
    g.screens.card_action_confirm_index = -1;
  };
  h.hide_combat_deck = free_overlay(&ScreenRefs::deck_overlay);
  h.hide_collection_card_detail = free_overlay(&ScreenRefs::collection_detail_overlay);
  h.render_difficulty_select = [](Game& g, const std::string&) {
    g.hooks.render_screen(g, ScreenId::difficulty_select);
  };
  h.build_settings_controls = [](Game&, Control&, std::function<void()>) {};
  h.handle_pause_shortcut = [](Game&) {};
  h.setup_background_music = [](Game&) {};
  h.setup_card_sfx = [](Game&) {};
  h.setup_ui_sfx = [](Game&) {};
  h.setup_game_sfx = [](Game&) {};
  // The caller owns the returned node, and each call makes a new one.
  h.make_map_vote_controller = [] {
    auto node = std::make_unique<Node>("MapVoteController");
    node->set_meta("persistent_multiplayer_ui", true);
    return node;
  };
  h.show_deck = [](Game&) {};
  h.show_combat_deck = [](Game&) {};
  h.add_run_relic_display = [](Game&) {};
  // Lists are only ever shortened, never padded. With 7 cards, 8 prices and 3 sold flags the
  // result is 5, 5 and 3; an empty offer stays empty.
  h.ensure_shop_inventory = [](Game& g) {
    constexpr size_t SHOP_CARD_COUNT = 5;
    RunState& r = g.run;
    if (r.shop_cards.size() > SHOP_CARD_COUNT) r.shop_cards.resize(SHOP_CARD_COUNT);
    // Cards are cut first because prices and sold flags are measured against the trimmed card
    // count.
    if (r.shop_prices.size() > r.shop_cards.size()) r.shop_prices.resize(r.shop_cards.size());
    if (r.shop_sold.size() > r.shop_cards.size()) r.shop_sold.resize(r.shop_cards.size());
  };
  h.add_passive_icon = [](Game&, float, float, float) -> Control* { return nullptr; };
  return h;
}

}  // namespace qv
