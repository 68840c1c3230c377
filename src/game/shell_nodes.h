#pragma once
// Weak references the root object keeps to its own children and to the controls on show. The
// shell's children live for the process; `ScreenRefs` holds only what a teardown forgets.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/value.h"
#include "platform/control.h"
#include "platform/ref.h"

namespace qv {

struct Game;
class Image;
class Tween;

struct ShellNodes {
  Ref<Control> root;  // the page-covering root control
  Ref<Node> game_canvas_layout;
  Ref<Node> pause_hotkey;
  Ref<Node> studio_splash;
  Ref<Node> map_vote_controller;
  Ref<Node> controller_feedback;
  Ref<Node> editor_combat_bridge;  // only with the developer flag
  Ref<Node> background_music_player, card_sfx_root, ui_sfx_root, game_sfx_root;
  // The running page turn: it survives the teardowns of other screens while it runs.
  Ref<Control> page_transition_layer;
  // The old page of the pending turn (the record in `pending_page_transition` holds the rest).
  std::shared_ptr<const Image> pending_page_snapshot;
};

// Dropped by every teardown.
struct ScreenRefs {
  Ref<Control> pause_overlay;
  Ref<Control> tutorial_overlay;
  // Overlays the back chain closes, topmost first.
  Ref<Control> controller_binding_overlay;
  Ref<Control> new_game_confirm_overlay;
  Ref<Control> tower_choice_overlay;
  Ref<Control> combat_exhaust_choice_overlay;
  Ref<Control> upgrade_confirm_overlay;
  Ref<Control> card_action_confirm_overlay;
  Ref<Control> deck_overlay;
  Ref<Control> collection_detail_overlay;
  // Popups that follow their source control every frame.
  Ref<Control> card_keyword_popup, card_keyword_source;
  Ref<Control> upgrade_preview_card, upgrade_preview_source;
  Ref<Control> combat_deck_button, combat_settings_button;
  Ref<Control> map_deck_button, map_settings_button;
  Ref<Control> passive_icon;
  // The combat page's controls. Portraits survive an in-place refresh; the rest are built anew.
  Ref<Control> player_art_node, enemy_art_node, player_familiar_art_node;
  Ref<Control> player_hp_bar, enemy_hp_bar;
  Ref<Control> enemy_status_aura, enemy_intent_display;
  Ref<Control> drag_target_panel, drag_target_label;
  Ref<Control> combat_end_turn_button, combat_escape_button;
  Ref<Control> combat_draw_pile_button, combat_discard_pile_button, combat_exhaust_pile_button;
  Ref<Control> combat_energy_display;
  std::vector<Ref<Control>> enemy_party_art_nodes;        // the formation, in party order
  std::vector<Ref<Control>> multiplayer_party_art_nodes;  // the co-op party, in lobby order
  std::vector<Ref<Control>> hand_buttons;                 // the hand's card widgets, in hand order
  Ref<Control> run_relic_display;
  // The opening comic's page: its full-page control, picture, caption box and skip button.
  Ref<Control> opening_comic_overlay, opening_comic_art, opening_comic_copy, opening_comic_skip_button;
  // The map page's scroll area and its board height in map units.
  Ref<Control> map_scroll;
  float map_content_height = 0.0f;
  // The forge page's preview card and the node button under the pointer.
  Ref<Control> meta_talent_preview_root;
  Ref<Control> meta_talent_hovered_node_button;
};

// Screen fields that outlive a teardown (selections a page returns to).
struct ScreenFields {
  std::string character_preview_id = "witch";
  std::string collection_character_id = "witch";
  std::string collection_enemy_category = "normal";
  std::string selected_meta_talent_id = "sharp_brush";
  int64_t upgrade_pending_index = -1;
  int64_t card_action_confirm_index = -1;
  // The open card-action confirmation: its kind, the ink coins it costs, and what confirming runs
  // (it captures indices, never controls, so a rebuilt page cannot leave it pointing at freed ones).
  std::string card_action_confirm_kind;
  int64_t card_action_confirm_cost = 0;
  std::function<void(Game&)> card_action_confirm_callback;
  int64_t controller_binding_pending = -1;
  bool combat_layout_reuse_allowed = false;  // the combat page sets it once built
  std::string multiplayer_chat_draft;        // unsent co-op chat text, kept across teardowns
  // The hand-card drag: its data (empty when none) and the pointer in page units.
  Value active_drag_data = Value::object();
  Vec2 active_drag_pointer_position;
  // A combat build was asked for during a drag; the drop builds the page.
  bool combat_render_pending_after_drag = false;
  // The dragged hand widget, its grab point and its mouse mode before the drag, and the hint's pulse.
  Ref<Control> active_drag_card;
  Vec2 active_drag_pointer_offset;
  MouseFilter active_drag_original_mouse_filter = MouseFilter::stop;
  std::shared_ptr<Tween> drag_hint_tween;
  // The lobby's member ids when the combat page was last built (empty outside co-op).
  std::vector<int64_t> combat_multiplayer_member_ids;
  // The optimistic flight of the co-op play waiting for its lock.
  std::shared_ptr<Tween> multiplayer_pending_card_feedback_tween;
  // The run intro's animation and its generation; a finish carrying an older one is stale.
  std::shared_ptr<Tween> run_intro_tween;
  int64_t run_intro_generation = 0;
  // The opening comic: the page on show, its animation, and the generations that make a late
  // auto-advance or skip-button hide harmless. The revealed skip button survives page changes.
  int64_t opening_comic_page = 0;
  int64_t opening_comic_generation = 0;
  std::shared_ptr<Tween> opening_comic_tween;
  bool opening_comic_skip_revealed = false;
  int64_t opening_comic_skip_reveal_generation = 0;
  // The forge page's tree offset and whether its preview card is on show, kept across its rebuilds.
  int64_t meta_talent_tree_scroll_vertical = 0;
  bool meta_talent_preview_visible = false;
  // Co-op: the card widget of the local play in flight (the queue's preview once granted).
  Ref<Control> multiplayer_pending_card_node;
};

// The full paths of the five save files, computed once when the game starts.
struct SavePathSet {
  std::string run, settings, collection, progression, meta_progression;
};

}  // namespace qv
