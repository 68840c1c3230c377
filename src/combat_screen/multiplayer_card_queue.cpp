/*
 * Holds the co-op card plays that wait for their turn and shows them as a stack of card previews.
 * A play enters through enqueue, which keeps it in local_entries and broadcasts a lock request;
 * prepare_grant matches the grant to it, execute starts the play and retire removes it. The host
 * publishes its own queue as numbered snapshots, and row_refs merges the received rows with the
 * granted play and the local ones for render_queue to draw. process runs the retries and
 * refreshes, and clears everything when the combat changes or is left. Teammates' hovered cards
 * are a separate strand, with their own maps and timeout.
 */
#include "combat_screen/multiplayer_card_queue.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "combat/card_play.h"
#include "combat/card_rules.h"
#include "combat/expansion_resources.h"
#include "combat/resources.h"
#include "combat_screen/card_flights.h"
#include "combat_screen/hand_fan.h"
#include "combat_screen/ink_card_button.h"
#include "content/game_data.h"
#include "core/text_format.h"
#include "expansion/new_character_data.h"
#include "game/coop_hooks.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"
#include "platform/animations.h"
#include "platform/clock.h"
#include "platform/controls/label.h"
#include "shell/controller_devices.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// Null for a node that is gone and also for one already queued for deletion, so callers never pick
// up a node about to be freed.
Control* live(const Ref<Control>& ref) {
  Control* c = ref.get();
  return c && !c->is_queued_for_deletion() ? c : nullptr;
}

// A full card widget costs more than anything else the stack does, and a fight plays the same few
// cards again and again: previews of finished rows wait hidden for the next row of their card.
constexpr size_t SPARE_PREVIEW_LIMIT = 12;
constexpr std::string_view PREVIEW_KEY_META = "card_queue_preview_key";
// Set by prepare_grant on the preview handed over as the played card; release_preview then frees
// that node instead of keeping it for reuse.
constexpr std::string_view PREVIEW_FLOWN_META = "card_queue_preview_flown";

// The cost is part of the key because the card face was built to show it: an upgraded card with id
// "x" at cost 2 gives "x+|2", and at cost 1 needs another widget.
std::string preview_key(const Value& entry, int64_t shown_cost) {
  return get_string(entry, "id") + (get_bool(entry, "upgraded") ? "+" : "") + "|" +
         std::to_string(shown_cost);
}

}  // namespace

// Returns 0 for an entry without a usable uid; valid ones start at 1.
int64_t card_entry_uid(const Value& entry) {
  if (!entry.is_object()) return 0;
  const Value* uid = find_field(entry, CARD_UID_KEY);
  if (!uid) return 0;
  if (uid->is_number_integer()) {
    const int64_t v = uid->get<int64_t>();
    return v >= 1 ? v : 0;
  }
  if (uid->is_number_float()) {
    const double v = uid->get<double>();
    // A whole number stored as a double is accepted: 3.0 gives 3, 3.5 gives 0. The bound stays
    // below 2^53, up to which doubles hold each integer exactly, and the finite test comes before
    // the cast.
    return std::isfinite(v) && v >= 1 && v < 9.0e15 && std::floor(v) == v ? static_cast<int64_t>(v) : 0;
  }
  return 0;
}

MultiplayerCardQueue::MultiplayerCardQueue(Game& g, std::string name)
    : CanvasLayer(std::move(name), 1), game(&g) {
  set_meta("persistent_multiplayer_ui", true);
  // The lock requests and the host's snapshot keep going out while the page is paused.
  set_process_mode(ProcessMode::always);
  set_process(true);
  // Taken now so that the first process call does not see a new combat id and reset.
  combat_id = g.multiplayer.multiplayer_combat_id;
  auto* s = make_child<Control>("CardQueueSurface");
  s->set_rect(Rect2(0, 0, 1280, 720));
  s->set_mouse_filter(MouseFilter::ignore);
  surface = s;
  queue_title = add_label(g, "", Rect2(STACK_POSITION + Vec2(-40, -40), Vec2(200, 28)), 14, Palette::MUTED,
                          HAlign::center, s);
  queue_title->set_name("CardQueueTitle");
  queue_title->set_mouse_filter(MouseFilter::ignore);
  queue_title->hide();
}

MultiplayerCardQueue::~MultiplayerCardQueue() = default;

// Writes a new uid into the entry when it has none. The uid then travels with the card, while its
// hand index shifts as other cards leave.
int64_t MultiplayerCardQueue::uid_for(Value& entry) {
  if (!entry.is_object()) return 0;
  if (const int64_t uid = card_entry_uid(entry); uid > 0) return uid;
  entry[std::string(CARD_UID_KEY)] = ++next_uid;
  return next_uid;
}

// Gives the card's present index, or -1 when it is no longer in the hand.
int64_t MultiplayerCardQueue::hand_index(int64_t uid) {
  if (uid <= 0) return -1;
  auto& hand = game->combat.hand;
  int64_t found = -1;
  for (size_t i = 0; i < hand.size(); ++i) {
    const int64_t u = uid_for(hand[i]);
    // The loop runs on after a match so that the later cards get their uids as well. If two cards
    // carried the same uid, the first would count.
    if (found < 0 && u == uid) found = static_cast<int64_t>(i);
  }
  return found;
}

bool MultiplayerCardQueue::queued(int64_t uid) const {
  return uid > 0 && std::any_of(local_entries.begin(), local_entries.end(),
                                [uid](const Value& e) { return get_int(e, "uid") == uid; });
}

// Energy left after the reservations of queued plays. With 3 energy and two queued cards of cost 1
// it is 1. A play whose card has left the hand no longer reserves anything, and the result does
// not go below 0.
int64_t MultiplayerCardQueue::available_energy() {
  int64_t energy = game->combat.player_energy;
  for (const Value& e : local_entries)
    if (hand_index(get_int(e, "uid")) >= 0) energy -= get_int(e, "play_cost");
  return std::max<int64_t>(0, energy);
}

bool MultiplayerCardQueue::input_available() const {
  // Co-op: a card may be queued while another play animates; not while the combat start is being
  // synchronised, after this member ended its turn or fell, or during the enemy round.
  const Game& g = *game;
  const MultiplayerState& m = g.multiplayer;
  if (g.shell.current_screen != ScreenId::combat) return false;
  if (m.multiplayer_combat_syncing || m.multiplayer_local_turn_ready || m.multiplayer_player_defeated ||
      m.multiplayer_resolving_enemy_round)
    return false;
  // An open card choice blocks new plays until it is settled.
  if (!get_string(g.combat.pending_combat_choice, "kind").empty()) return false;
  return g.combat.enemy_hp > 0;
}

// Not const because uid_for may write a uid into the hand entry. The index is checked before the
// hand is read, so -1 from hand_index simply gives false.
bool MultiplayerCardQueue::can_submit(int64_t index) {
  if (!input_available()) return false;
  auto& hand = game->combat.hand;
  if (index < 0 || index >= static_cast<int64_t>(hand.size())) return false;
  if (local_entries.size() >= CARD_QUEUE_LIMIT) return false;
  Value& entry = hand[static_cast<size_t>(index)];
  if (queued(uid_for(entry))) return false;
  const Value card = combat_card_value(*game, entry);
  // Compared with the unreserved energy, so the queue as a whole cannot promise more than the
  // player has. execute checks against the full energy instead.
  if (card_play_cost(*game, card) > available_energy()) return false;
  return can_pay_expansion_resource_cost(*game, card) && can_pay_merchant_money_cost(*game, card);
}

// Notes where the hand card stood, so that its preview can start from there.
void MultiplayerCardQueue::remember_source(int64_t request_id, const Control* source) {
  if (!source || source->is_queued_for_deletion()) return;
  const Vec2 corner = page_corner(*source);
  // render_queue uses this as a position under the surface, so the page corner is converted into
  // the surface's own space.
  const Vec2 at = surface ? surface->get_global_transform().affine_inverse().xform(corner) : corner;
  // Only the x scale is kept, and it is later applied to both axes.
  entry_poses[request_id] = {at, source->get_scale().x, source->get_rotation()};
}

// Walks the whole subtree, since a child control of the card could otherwise still take clicks or
// focus.
void MultiplayerCardQueue::make_read_only(Node& node) {
  node.walk_pre_order([](Node* n) {
    if (auto* c = n->as<Control>()) {
      c->set_mouse_filter(MouseFilter::ignore);
      c->set_focus_mode(FocusMode::none);
      c->set_meta(CONTROLLER_FOCUS_EXCLUDED, true);
    }
  });
}

// Null for an id in neither card table, or without a surface; callers must cope with that. The
// card is built from id and upgraded alone, so other fields of a received entry do not reach the
// widget.
InkCardButton* MultiplayerCardQueue::make_preview(const Value& entry, int64_t shown_cost) {
  const std::string id = get_string(entry, "id");
  if (!GameData::CARDS().contains(id) && !NewCharacterData::CARDS().contains(id)) return nullptr;
  if (!surface) return nullptr;
  Value record = Value{{"id", id}, {"upgraded", get_bool(entry, "upgraded")}};
  auto made = make_card_button(*game, record, {}, shown_cost);
  make_read_only(*made);
  return surface->add_child(std::move(made));
}

// Each member counts its own requests, so a request id alone is not unique. Owner 7 with request 3
// gives "7:3".
std::string MultiplayerCardQueue::row_key(const Value& row) {
  return std::to_string(get_int(row, "owner_id")) + ":" + std::to_string(get_int(row, "request_id"));
}

Control* MultiplayerCardQueue::preview_for(const Value& row) const {
  auto it = queue_nodes.find(row_key(row));
  return it == queue_nodes.end() ? nullptr : live(it->second);
}

// True only for the local member's play whose action is running; render_queue leaves that card
// where it is.
bool MultiplayerCardQueue::is_executing(const Value& row) const {
  const MultiplayerState& m = game->multiplayer;
  return m.multiplayer_card_action_active && get_int(row, "owner_id") == local_id() &&
         get_int(row, "request_id") == m.multiplayer_current_action_request;
}

int64_t MultiplayerCardQueue::local_id() const {
  const Game& g = *game;
  return g.hooks.local_steam_id ? g.hooks.local_steam_id(g) : 0;
}

bool MultiplayerCardQueue::is_local_row(const Value& row) const {
  return get_int(row, "owner_id") == local_id();
}

// Both finished and cancelled plays count as ended. A late snapshot that still lists one must not
// bring it back to the stack.
bool MultiplayerCardQueue::transaction_ended(const Value& row) const {
  const MultiplayerState& m = game->multiplayer;
  const std::string key = row_key(row);
  if (m.multiplayer_logged_card_actions.contains(key)) return true;
  return m.multiplayer_cancelled_card_actions.is_object() &&
         m.multiplayer_cancelled_card_actions.contains(key);
}

// The granted play comes first, then the host's order, then the local plays the host has not
// listed yet. The pointers lead into the member lists, so they must not be kept past a change to
// those lists.
std::vector<const Value*> MultiplayerCardQueue::row_refs() const {
  std::vector<const Value*> rows;
  std::set<std::string> keys;
  auto add = [&](const Value& row) {
    // The first row with a key wins, so a local play that the host already lists appears once, at
    // the host's place.
    if (keys.insert(row_key(row)).second) rows.push_back(&row);
  };
  if (observed_active.is_object() && !observed_active.empty()) add(observed_active);
  for (const Value& row : shared_entries)
    if (!transaction_ended(row)) add(row);
  for (const Value& e : local_entries) add(e);
  return rows;
}

// Copies the rows, so unlike those of row_refs they outlast later changes to the queue.
std::vector<Value> MultiplayerCardQueue::queue_rows() const {
  std::vector<Value> rows;
  for (const Value* row : row_refs()) rows.push_back(*row);
  return rows;
}

// Hands out a spare preview of the same card and cost if there is one, else builds a new one. Each
// spare looked at leaves the pool, whether it can be used or not.
InkCardButton* MultiplayerCardQueue::take_preview(const Value& entry, int64_t shown_cost) {
  const std::string key = preview_key(entry, shown_cost);
  for (auto [it, end] = spare_previews_.equal_range(key); it != end;) {
    Control* c = live(it->second);
    it = spare_previews_.erase(it);
    if (!c || c->get_parent() != surface) continue;
    // Undoes the dimming that a row below the top was given before its preview was put away.
    c->set_modulate(Color(1, 1, 1, 1));
    c->show();
    return dynamic_cast<InkCardButton*>(c);
  }
  InkCardButton* made = make_preview(entry, shown_cost);
  // Without this key release_preview would free the node rather than pool it.
  if (made) made->set_meta(PREVIEW_KEY_META, MetaValue(key));
  return made;
}

void MultiplayerCardQueue::release_preview(Control& preview) {
  // A preview that flew as the played card, or still moves, is not the picture it was.
  const bool reusable = surface && preview.get_parent() == surface && preview.has_meta(PREVIEW_KEY_META) &&
                        !preview.get_meta_bool(PREVIEW_FLOWN_META) && !running_card_flight(preview) &&
                        &preview != game->screens.multiplayer_pending_card_node.get();
  if (!reusable) {
    preview.queue_free();
    return;
  }
  // Dead entries go first, so they do not count against the limit.
  std::erase_if(spare_previews_, [](const auto& kv) { return !live(kv.second); });
  if (spare_previews_.size() >= SPARE_PREVIEW_LIMIT) {
    if (Control* oldest = live(spare_previews_.begin()->second)) oldest->queue_free();
    spare_previews_.erase(spare_previews_.begin());
  }
  preview.hide();
  spare_previews_.emplace(preview.get_meta_string(PREVIEW_KEY_META), Ref<Control>(&preview));
}

// Brings the nodes in line with row_refs: makes a preview for each new row, moves those whose
// place changed, and releases the ones whose row is gone. It can be called after any change, and
// unchanged rows stay put.
void MultiplayerCardQueue::render_queue() {
  const std::vector<const Value*> rows = row_refs();
  if (queue_title) {
    queue_title->set_visible(!rows.empty());
    if (!rows.empty())
      queue_title->set_text(localize_text(*game, "出牌队列") +
                            format_text(" · %d", {static_cast<int64_t>(rows.size())}));
  }
  std::set<std::string> keep;
  int i = 0;
  for (const Value* row_ref : rows) {
    const Value& row = *row_ref;
    const std::string key = row_key(row);
    Control* preview = preview_for(row);
    if (!preview) {
      // The cost can come from another member's message, so it is held within -1 to 99 before it
      // reaches the card and the pool key.
      InkCardButton* made =
          take_preview(get_dict(row, "card_entry"), std::clamp<int64_t>(get_int(row, "play_cost"), -1, 99));
      if (!made) continue;  // an unknown card shows no row, but stays queued
      const int64_t request = get_int(row, "request_id");
      // entry_poses is keyed by request id alone, which a teammate's row could share, so only
      // local rows may look there.
      auto pose = is_local_row(row) ? entry_poses.find(request) : entry_poses.end();
      if (pose != entry_poses.end()) {
        made->set_position(pose->second.position);
        made->set_scale({pose->second.scale, pose->second.scale});
        made->set_rotation(pose->second.rotation);
        entry_poses.erase(pose);
      } else {
        // Rows without a remembered pose start 48 below the stack, a little smaller and tilted,
        // and move into place from there.
        made->set_position(STACK_POSITION + Vec2(0, 48));
        made->set_scale({0.76f, 0.76f});
        made->set_rotation(-0.08f);
      }
      // A preview from the pool may still have its owner label from the last use.
      if (!made->find_child("CardQueueOwner")) {
        auto* owner = add_label(*game, "", Rect2(0, -22, made->get_size().x, 20), 12, Palette::INK,
                                HAlign::center, made);
        owner->set_name("CardQueueOwner");
        owner->set_mouse_filter(MouseFilter::ignore);
      }
      queue_nodes[key] = made;
      // A new node has not moved yet; a destination left over from an earlier node would make the
      // test below skip its motion.
      destinations_.erase(key);
      preview = made;
    }
    keep.insert(key);
    // The front row is drawn on top and each later one a step lower.
    preview->set_z_index(CARD_QUEUE_TOP_DRAW_ORDER - i);
    if (Node* owner = preview->find_child("CardQueueOwner"))
      if (auto* label = owner->as<Label>()) {
        label->set_visible(i == 0);
        if (i == 0 && is_multiplayer(*game))
          label->set_text(game->services->multiplayer_chat_sender_name(*game, get_int(row, "owner_id")));
      }
    // The running play's card is moved by its own animation, so place and tint are left alone. Its
    // key is already in keep, so it is not released either.
    if (!is_executing(row)) {
      // Rows spread down and right and stop at the fifth: row 2 is offset by (20, 24), row 4 and
      // all later ones by (40, 48).
      const float step = static_cast<float>(std::min(i, 4));
      const Vec2 destination = STACK_POSITION + Vec2(10 * step, 12 * step);
      auto last = destinations_.find(key);
      // Moves only when the place changes; otherwise each render would start the motion anew.
      if (last == destinations_.end() || last->second != destination) {
        destinations_[key] = destination;
        if (animations_available()) {
          // The tween takes page coordinates, hence the transform; the branch without animation
          // sets the position in the surface's own space.
          tween_card_motion(*game, *preview, surface->get_global_transform().xform(destination), 0.84f, 0,
                            0.28, 30);
        } else {
          preview->set_position(destination);
          preview->set_scale({0.84f, 0.84f});
          preview->set_rotation(0);
        }
      }
      preview->set_modulate(i == 0 ? Color(1, 1, 1, 1) : Color(0.88f, 0.88f, 0.88f, 0.96f));
    }
    ++i;
  }
  for (auto it = queue_nodes.begin(); it != queue_nodes.end();) {
    if (keep.contains(it->first)) {
      ++it;
      continue;
    }
    if (Control* c = live(it->second)) release_preview(*c);
    destinations_.erase(it->first);
    // erase gives back the next iterator, so the loop must not also advance on this path.
    it = queue_nodes.erase(it);
  }
}

void MultiplayerCardQueue::shared_refresh_input() {
  Game& g = *game;
  for (const Ref<Control>& ref : g.screen_refs.hand_buttons) {
    auto* b = dynamic_cast<InkCardButton*>(live(ref));
    if (!b) continue;
    const int64_t uid = b->get_meta_int("multiplayer_card_uid");
    // The hand may have shifted since the button was made, so its index is looked up again by uid.
    // A button without a uid keeps the index it has.
    const int64_t index = uid > 0 ? hand_index(uid) : b->hand_index;
    b->hand_index = index;
    // A queued card stays in the hand data until it is played, so its button is hidden here, not
    // removed.
    b->set_visible(index >= 0 && !queued(uid));
    b->set_disabled(!can_submit(index));
  }
  // Runs after the visibility changes so that the fan is laid out for the buttons now showing.
  relayout_hand_fan(g, animations_available());
  if (Control* end_turn = live(g.screen_refs.combat_end_turn_button))
    end_turn->set_disabled(g.combat.combat_animating || !local_entries.empty());
  if (Control* display = live(g.screen_refs.combat_energy_display)) {
    // Shows the energy left after queued plays, so the number drops as soon as a card is queued.
    if (Node* text = display->find_child("EnergyText"))
      if (auto* label = text->as<Label>())
        label->set_text(format_text("%d / %d", {available_energy(), player_energy_cap(g)}));
  }
}

void MultiplayerCardQueue::refresh_input() {
  shared_refresh_input();
  // Co-op: the turn ends only with nothing of this member queued and no lock held by anyone.
  const Game& g = *game;
  const MultiplayerState& m = g.multiplayer;
  const bool busy_now = g.combat.combat_animating || !local_entries.empty() ||
                        m.multiplayer_host_action_owner != 0 || m.multiplayer_local_turn_ready ||
                        m.multiplayer_player_defeated;
  // Replaces the simpler state that shared_refresh_input has just set, so it has to come after
  // that call.
  if (Control* end_turn = live(g.screen_refs.combat_end_turn_button)) end_turn->set_disabled(busy_now);
}

void MultiplayerCardQueue::shared_reset() {
  entry_poses.clear();
  local_entries.clear();
  if (surface) {
    // The title is built once in the constructor, so it is the one child that survives a reset.
    for (Node* child : surface->get_children())
      if (child != queue_title && !child->is_queued_for_deletion()) child->queue_free();
  }
  if (queue_title) queue_title->hide();
  queue_nodes.clear();
  spare_previews_.clear();  // freed with the surface's children
  destinations_.clear();
}

// Returns the queue to its starting state for a new combat. next_uid is left running, so uids
// handed out before are not given to other cards.
void MultiplayerCardQueue::reset() {
  shared_reset();
  shared_entries.clear();
  remote_hovers.clear();
  hover_nodes.clear();  // freed with the surface's children
  hover_shown_.clear();
  last_host_queue.clear();
  observed_active = Value::object();
  last_local_hover = Value::object();
  revision = 0;
  // Below any real revision, so a first snapshot numbered 0 is still accepted.
  received_revision = -1;
  elapsed = snapshot_elapsed = input_elapsed = 0;
  Game& g = *game;
  if (is_multiplayer(g) && g.hooks.set_hovered_card) g.hooks.set_hovered_card(g, Value::object());
}

void MultiplayerCardQueue::set_combat_id(int64_t id) {
  reset();
  combat_id = id;
}

// --- Co-op plays ---------------------------------------------------------------------------------

namespace {

// The pointer leads into the vector and goes stale as soon as an entry is added or erased.
const Value* find_local(const std::vector<Value>& entries, int64_t request_id) {
  for (const Value& e : entries)
    if (get_int(e, "request_id") == request_id) return &e;
  return nullptr;
}

}  // namespace

// Reserves the card, but plays nothing yet: the card stays in the hand and the play waits for its
// grant. Returns false without any change to the queue when can_submit refuses.
bool MultiplayerCardQueue::enqueue(int64_t index, NodeHandle source) {
  Game& g = *game;
  if (!can_submit(index)) return false;
  MultiplayerState& m = g.multiplayer;
  Value& hand_entry = g.combat.hand[static_cast<size_t>(index)];
  const int64_t uid = uid_for(hand_entry);
  const Value card = combat_card_value(g, hand_entry);
  const int64_t request = ++m.multiplayer_action_request_counter;
  Value entry = Value::object();
  entry["request_id"] = request;
  // Names the play queued just before this one, or 0 if there is none, so that the order of a
  // member's plays travels with the requests.
  entry["after_request"] = local_entries.empty() ? 0 : get_int(local_entries.back(), "request_id");
  entry["owner_id"] = local_id();
  entry["uid"] = uid;
  entry["hand_index"] = index;
  entry["target_token"] = 0;
  entry["card_entry"] =
      Value{{"id", get_string(hand_entry, "id")}, {"upgraded", get_bool(hand_entry, "upgraded")}};
  entry["card_name"] = get_string(card, "name");
  // The cost is fixed at the moment of queueing; reservations, requests and the preview use this
  // number, while execute works it out again.
  entry["play_cost"] = card_play_cost(g, card);
  local_entries.push_back(entry);
  Control* widget = dynamic_cast<Control*>(node_registry::resolve(source));
  remember_source(request, widget);
  // Must come before the feedback test below, which asks whether this play has just become the
  // current one.
  select_head_if_idle();
  g.combat.combat_animating = true;
  // Only a play that went straight to the head gets the full feedback; one that lines up behind
  // another just makes the sound.
  if (m.multiplayer_current_action_request == request && !m.multiplayer_card_action_active) {
    coop_card_hooks().begin_multiplayer_card_feedback(g, source, card, get_int(entry, "play_cost"));
  } else {
    play_card_sfx(g, "play");
  }
  if (widget && !widget->is_queued_for_deletion()) widget->hide();
  refresh_input();
  render_queue();
  // Sent last, when the entry is stored and the screen already shows it. If the message is lost,
  // resend_requests repeats it.
  if (g.hooks.broadcast_game_message) g.hooks.broadcast_game_message(g, request_payload(entry));
  return true;
}

Value MultiplayerCardQueue::request_payload(const Value& entry) {
  // A resend may come after other cards have left: a card queued at index 4 may now be at 2. The
  // index from queueing is used only when the card is not found.
  const int64_t index = hand_index(get_int(entry, "uid"));
  // Only a predecessor still queued here is named: the host could never see a retired one end.
  int64_t after = get_int(entry, "after_request");
  if (after != 0 && !find_local(local_entries, after)) after = 0;
  Value p = Value::object();
  p["kind"] = "card_lock_request";
  p["combat_id"] = game->multiplayer.multiplayer_combat_id;
  p["request_id"] = get_int(entry, "request_id");
  p["hand_index"] = index >= 0 ? index : get_int(entry, "hand_index");
  p["after_request"] = after;
  p["card_entry"] = get_dict(entry, "card_entry");
  p["play_cost"] = get_int(entry, "play_cost");
  return p;
}

// A current request other than 0 means a play is still under way, so the next one waits. The front
// entry is the oldest.
void MultiplayerCardQueue::select_head_if_idle() {
  if (game->multiplayer.multiplayer_current_action_request != 0 || local_entries.empty()) return;
  select_entry(local_entries.front());
}

// Copies the play into the shared multiplayer state as the current one; it neither sends anything
// nor changes the queue.
void MultiplayerCardQueue::select_entry(const Value& entry) {
  MultiplayerState& m = game->multiplayer;
  m.multiplayer_current_action_request = get_int(entry, "request_id");
  const int64_t index = hand_index(get_int(entry, "uid"));
  m.multiplayer_pending_card_index = index >= 0 ? index : get_int(entry, "hand_index");
  const Value card_entry = get_dict(entry, "card_entry");
  m.multiplayer_pending_card_record = Value{{"card_id", get_string(card_entry, "id")},
                                            {"card_name", get_string(entry, "card_name")},
                                            {"card_upgraded", get_bool(card_entry, "upgraded")}};
}

// Has three results: the grant unchanged when it matches no local play, an empty object when the
// card has left the hand, otherwise a copy with the card's present hand index.
Value MultiplayerCardQueue::prepare_grant(const Value& grant) {
  Game& g = *game;
  MultiplayerState& m = g.multiplayer;
  const int64_t request = get_int(grant, "request_id");
  const Value* found =
      get_int(grant, "owner_id") == local_id() ? find_local(local_entries, request) : nullptr;
  if (!found) return grant;
  // Copied, because the pointer from find_local would not survive a change to local_entries
  // further down.
  const Value entry = *found;
  const int64_t index = hand_index(get_int(entry, "uid"));
  if (index < 0) {
    cancel(request);
    return Value::object();
  }
  // The host granted the next play before this member saw the commit of the one before: the grant's
  // previous action is that commit.
  const Value previous = get_dict(grant, "previous_action");
  if (request != m.multiplayer_current_action_request && m.multiplayer_last_card_result_payload.is_object() &&
      !m.multiplayer_last_card_result_payload.empty() && get_int(previous, "owner_id") == local_id() &&
      get_int(previous, "request_id") == m.multiplayer_current_action_request &&
      m.multiplayer_current_action_request != 0) {
    Value commit = previous;
    commit["enemy_state"] = get_dict(grant, "enemy_state");
    coop_card_hooks().accept_multiplayer_card_commit(g, commit);
  }
  // Cleared only now, because the test above needs to see whether a result was still waiting.
  m.multiplayer_last_card_result_payload = Value::object();
  select_entry(entry);
  m.multiplayer_pending_card_feedback = true;
  m.multiplayer_pending_card_feedback_request = request;
  Control* flying = preview_for(entry);
  // Marks the preview as the flying card, so that it is freed and not pooled when its row ends.
  if (flying) flying->set_meta(PREVIEW_FLOWN_META, true);
  g.screens.multiplayer_pending_card_node = flying;
  Value out = grant;
  // Looked up again, as the commit above may come between the first lookup and here.
  out["hand_index"] = hand_index(get_int(entry, "uid"));
  return out;
}

// Does nothing unless this request is the current one and its action is active, so a late or
// repeated call cannot start another play.
void MultiplayerCardQueue::execute(int64_t request_id) {
  Game& g = *game;
  MultiplayerState& m = g.multiplayer;
  if (!m.multiplayer_card_action_active || m.multiplayer_current_action_request != request_id) return;
  const Value* entry = find_local(local_entries, request_id);
  const int64_t index = entry ? hand_index(get_int(*entry, "uid")) : m.multiplayer_pending_card_index;
  CombatState& c = g.combat;
  if (index < 0 || index >= static_cast<int64_t>(c.hand.size())) {
    cancel(request_id);
    return;
  }
  // Checked against the whole energy: this play's own reservation is no longer in the way.
  const Value card = combat_card_value(g, c.hand[static_cast<size_t>(index)]);
  if (card_play_cost(g, card) > c.player_energy || !can_pay_expansion_resource_cost(g, card) ||
      !can_pay_merchant_money_cost(g, card)) {
    cancel(request_id);
    return;
  }
  // enqueue raised this flag while the play waited; it is lowered before play_card takes over.
  c.combat_animating = false;
  spawn(play_card(g, index, handle_of(g.screens.multiplayer_pending_card_node.get()), true));
}

// Only sends the request to cancel. The local entry stays queued and keeps its energy reserved
// until retire removes it.
void MultiplayerCardQueue::cancel(int64_t request_id) {
  Game& g = *game;
  if (!g.hooks.broadcast_game_message) return;
  g.hooks.broadcast_game_message(g, Value{{"kind", "card_lock_cancel"},
                                          {"combat_id", g.multiplayer.multiplayer_combat_id},
                                          {"request_id", request_id}});
}

// Removes a play from each list that may hold it, then redraws. A second call for the same play
// finds nothing and only redraws.
void MultiplayerCardQueue::retire(int64_t owner_id, int64_t request_id) {
  auto same = [&](const Value& row) {
    return get_int(row, "owner_id") == owner_id && get_int(row, "request_id") == request_id;
  };
  if (observed_active.is_object() && !observed_active.empty() && same(observed_active))
    observed_active = Value::object();
  // Local entries are matched by request id alone, so the owner has to be checked first.
  if (owner_id == local_id())
    std::erase_if(local_entries, [&](const Value& e) { return get_int(e, "request_id") == request_id; });
  std::erase_if(shared_entries, same);
  const std::string key = row_key(Value{{"owner_id", owner_id}, {"request_id", request_id}});
  if (auto it = queue_nodes.find(key); it != queue_nodes.end()) {
    if (Control* c = live(it->second)) release_preview(*c);
    queue_nodes.erase(it);
    destinations_.erase(key);
  }
  render_queue();
}

// Anything but an object clears the granted row.
void MultiplayerCardQueue::observe_grant(const Value& grant) {
  observed_active = grant.is_object() ? grant : Value::object();
  render_queue();
}

// Replaces the shared rows with the host's list. After revision 5, another 5 or a late 4 is
// ignored; a message without a revision reads as -1 and is refused too.
bool MultiplayerCardQueue::accept_snapshot(const Value& message) {
  if (!message.is_object()) return false;
  const int64_t rev = get_int(message, "revision", -1);
  if (rev <= received_revision) return false;
  received_revision = rev;
  shared_entries.clear();
  const Value* entries = find_field(message, "entries");
  if (entries && entries->is_array()) {
    for (const Value& row : *entries) {
      if (shared_entries.size() >= CARD_QUEUE_SNAPSHOT_LIMIT) break;
      if (!row.is_object()) continue;
      const Value* card_entry = find_field(row, "card_entry");
      // Malformed rows are skipped one by one, so they do not cost the rest of the list. Ended
      // plays are left out because the snapshot may be older than their end.
      if (!card_entry || !card_entry->is_object() || transaction_ended(row)) continue;
      shared_entries.push_back(row);
    }
  }
  render_queue();
  return true;
}

void MultiplayerCardQueue::publish_snapshot() {
  Game& g = *game;
  if (!g.hooks.is_host || !g.hooks.is_host(g)) return;
  const MultiplayerState& m = g.multiplayer;
  // Compared in place: the host runs this every frame, and the queue seldom changes.
  std::vector<const Value*> rows;
  // The play that holds the lock goes first, ahead of those waiting.
  if (m.multiplayer_host_action_owner != 0) rows.push_back(&m.multiplayer_host_action_grant_payload);
  if (m.multiplayer_host_action_queue.is_array())
    for (const Value& row : m.multiplayer_host_action_queue) rows.push_back(&row);
  // With both ends given, equal also compares the lengths, so a row added or removed counts as a
  // change.
  const bool changed = !std::equal(rows.begin(), rows.end(), last_host_queue.begin(), last_host_queue.end(),
                                   [](const Value* a, const Value& b) { return *a == b; });
  if (changed) {
    last_host_queue.clear();
    for (const Value* row : rows) last_host_queue.push_back(*row);
    // Rises only when the content changes. A repeat keeps its number, so members who already have
    // it ignore it and those who missed it catch up.
    ++revision;
  }
  // A change goes out at once; an unchanged queue is repeated only after the retry interval.
  if (!changed && snapshot_elapsed < SNAPSHOT_RETRY_INTERVAL) return;
  snapshot_elapsed = 0;
  if (!g.hooks.broadcast_game_message) return;
  Value message = Value::object();
  message["kind"] = "card_queue";
  message["combat_id"] = m.multiplayer_combat_id;
  message["revision"] = revision;
  message["entries"] = Value::array();
  for (const Value& row : last_host_queue) message["entries"].push_back(row);
  g.hooks.broadcast_game_message(g, message);
}

// Repeats the request of each queued play, in case an earlier message did not arrive.
void MultiplayerCardQueue::resend_requests() {
  Game& g = *game;
  const MultiplayerState& m = g.multiplayer;
  if (!g.hooks.broadcast_game_message) return;
  const int64_t me = local_id();
  // Walks a copy, so the loop holds even if local_entries changes during a broadcast.
  for (const Value& e : std::vector<Value>(local_entries)) {
    // The request whose lock this member holds is settled by its result, not by asking again.
    if (m.multiplayer_host_action_owner == me &&
        m.multiplayer_host_action_request == get_int(e, "request_id"))
      continue;
    g.hooks.broadcast_game_message(g, request_payload(e));
  }
}

// --- Hover previews ------------------------------------------------------------------------------

void MultiplayerCardQueue::receive_hover(int64_t peer, const Value& entry) {
  Game& g = *game;
  // An empty entry means the teammate hovers nothing now. One from another combat, or without a
  // combat id, is treated the same way.
  if (!entry.is_object() || entry.empty() ||
      get_int(entry, "combat_id", -1) != g.multiplayer.multiplayer_combat_id) {
    remote_hovers.erase(peer);
  } else {
    // The local receipt time is stored, so the timeout does not depend on the sender's clock.
    remote_hovers[peer] = {entry, static_cast<int64_t>(ticks_msec())};
  }
  if (is_multiplayer(g) && g.shell.current_screen == ScreenId::combat) refresh_hover();
}

// Takes the first visible hand button that is hovered or being dragged; a dragged card counts even
// when the pointer is not over it. An empty object means none.
Value MultiplayerCardQueue::current_local_hover() {
  Game& g = *game;
  const Control* dragged = live(g.screens.active_drag_card);
  for (const Ref<Control>& ref : g.screen_refs.hand_buttons) {
    auto* b = dynamic_cast<InkCardButton*>(live(ref));
    if (!b || !b->is_visible_in_tree()) continue;
    if (!b->pointer_hovered && b != dragged) continue;
    const int64_t uid = b->get_meta_int("multiplayer_card_uid");
    const int64_t index = uid > 0 ? hand_index(uid) : b->hand_index;
    if (index < 0 || index >= static_cast<int64_t>(g.combat.hand.size())) continue;
    const Value& entry = g.combat.hand[static_cast<size_t>(index)];
    return Value{{"id", get_string(entry, "id")},
                 {"upgraded", get_bool(entry, "upgraded")},
                 {"combat_id", g.multiplayer.multiplayer_combat_id},
                 {"cost", card_play_cost(g, combat_card_value(g, entry))}};
  }
  return Value::object();
}

void MultiplayerCardQueue::refresh_hover() {
  Game& g = *game;
  const Value local = current_local_hover();
  // Passed on only when it differs from the last one, since this runs at every input refresh.
  if (local != last_local_hover) {
    last_local_hover = local;
    if (g.hooks.set_hovered_card) g.hooks.set_hovered_card(g, local);
  }
  const std::vector<LobbyMember> members = g.hooks.members ? g.hooks.members(g) : std::vector<LobbyMember>{};
  auto member_index = [&](int64_t peer) -> int64_t {
    for (size_t j = 0; j < members.size(); ++j)
      if (members[j].steam_id == peer) return static_cast<int64_t>(j);
    return -1;
  };
  const auto now = static_cast<int64_t>(ticks_msec());
  // Removes the node and the record of what it showed, but not the hover itself; that is left to
  // the caller.
  auto drop_preview = [&](int64_t peer) {
    if (auto it = hover_nodes.find(peer); it != hover_nodes.end()) {
      if (Control* c = live(it->second)) c->queue_free();
      hover_nodes.erase(it);
    }
    hover_shown_.erase(peer);
  };
  for (auto it = remote_hovers.begin(); it != remote_hovers.end();) {
    // A hover ends when its member has left the lobby or has sent nothing within the timeout.
    if (member_index(it->first) < 0 || now - it->second.updated > REMOTE_HOVER_TIMEOUT_MSEC) {
      drop_preview(it->first);
      it = remote_hovers.erase(it);
    } else {
      ++it;
    }
  }
  // Previews of peers without a hover now.
  for (auto it = hover_nodes.begin(); it != hover_nodes.end();) {
    const int64_t peer = it->first;
    // Advanced before drop_preview, which erases the element the iterator stood on.
    ++it;
    if (!remote_hovers.contains(peer)) drop_preview(peer);
  }
  for (const auto& [peer, hover] : remote_hovers) {
    auto shown = hover_shown_.find(peer);
    // A changed card or cost needs a new widget, so the old one goes and the code below builds
    // another.
    if (shown != hover_shown_.end() && shown->second != hover.entry) drop_preview(peer);
    if (auto it = hover_nodes.find(peer); it != hover_nodes.end() && live(it->second)) continue;
    hover_shown_[peer] = hover.entry;
    InkCardButton* preview =
        make_preview(hover.entry, std::clamp<int64_t>(get_int(hover.entry, "cost", -1), -1, 99));
    if (!preview) continue;  // a card no table names shows nothing
    preview->set_name("TeammateHoverPreview");
    // Scaled about its corner, so the card's corner is the place given (the stack title sits just
    // right of the third place).
    preview->set_pivot_offset({0, 0});
    preview->set_scale({REMOTE_HOVER_SCALE, REMOTE_HOVER_SCALE});
    preview->set_z_index(REMOTE_HOVER_DRAW_ORDER);
    // Each teammate has a fixed place by lobby index, index 2 being two steps to the right. The
    // index cannot be -1 here, because hovers of absent members were dropped above.
    preview->set_position(REMOTE_HOVER_POSITION +
                          Vec2(REMOTE_HOVER_STEP * static_cast<float>(member_index(peer)), 0));
    hover_nodes[peer] = preview;
  }
}

// --- Per frame -----------------------------------------------------------------------------------

void MultiplayerCardQueue::enter_tree() {
  Game& g = *game;
  if (!g.hooks.hovered_card_received) return;
  // The callback holds a Ref, not a bare pointer, so a hover that arrives after this node is gone
  // is ignored.
  Ref<Node> self(this);
  g.hooks.hovered_card_received(g, *this, [self](int64_t sender, const Value& card) {
    if (auto* q = dynamic_cast<MultiplayerCardQueue*>(self.get())) q->receive_hover(sender, card);
  });
}

void MultiplayerCardQueue::process(double delta) {
  Game& g = *game;
  const bool in_lobby = g.hooks.is_in_lobby && g.hooks.is_in_lobby(g);
  if (!is_multiplayer(g) || g.shell.current_screen != ScreenId::combat || !in_lobby) {
    // The -1 marks the queue as already cleared, so the reset runs once and not on each frame
    // outside combat.
    if (combat_id != -1) {
      reset();
      combat_id = -1;
    }
    if (surface) surface->hide();
    return;
  }
  const MultiplayerState& m = g.multiplayer;
  // Comes before the timers and the head selection, so plays from the last combat are never picked
  // or resent in the new one.
  if (combat_id != m.multiplayer_combat_id) set_combat_id(m.multiplayer_combat_id);
  // The stack is hidden under the pause overlay and during a card choice, but the requests and
  // snapshots below keep running.
  if (surface)
    surface->set_visible(!g.screen_refs.pause_overlay.is_valid() &&
                         get_string(g.combat.pending_combat_choice, "kind").empty());
  // A negative or non-finite step would spoil the timers for good, as they add it up; it counts as
  // no time.
  if (!std::isfinite(delta) || delta < 0) delta = 0;
  elapsed += delta;
  snapshot_elapsed += delta;
  input_elapsed += delta;
  // Asked on each frame, so the next play becomes current soon after the last one clears its
  // request.
  select_head_if_idle();
  if (input_elapsed >= INPUT_REFRESH_INTERVAL) {
    input_elapsed = 0;
    refresh_input();
    refresh_hover();
  }
  if (elapsed >= REQUEST_RETRY_INTERVAL) {
    elapsed = 0;
    resend_requests();
  }
  publish_snapshot();
}

}  // namespace qv
