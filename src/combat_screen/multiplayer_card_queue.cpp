#include "combat_screen/multiplayer_card_queue.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "combat/card_rules.h"
#include "combat/expansion_resources.h"
#include "combat/resources.h"
#include "combat_screen/card_flights.h"
#include "combat_screen/hand_fan.h"
#include "combat_screen/ink_card_button.h"
#include "content/game_data.h"
#include "core/text_format.h"
#include "expansion/new_character_data.h"
#include "game/game.h"
#include "platform/animations.h"
#include "platform/controls/label.h"
#include "shell/controller_devices.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

Control* live(const Ref<Control>& ref) {
  Control* c = ref.get();
  return c && !c->is_queued_for_deletion() ? c : nullptr;
}

}  // namespace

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
    return std::isfinite(v) && v >= 1 && v < 9.0e15 && std::floor(v) == v ? static_cast<int64_t>(v) : 0;
  }
  return 0;
}

MultiplayerCardQueue::MultiplayerCardQueue(Game& g, std::string name)
    : CanvasLayer(std::move(name), 1), game(&g) {
  set_meta("persistent_multiplayer_ui", true);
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

int64_t MultiplayerCardQueue::uid_for(Value& entry) {
  if (!entry.is_object()) return 0;
  if (const int64_t uid = card_entry_uid(entry); uid > 0) return uid;
  entry[std::string(CARD_UID_KEY)] = ++next_uid;
  return next_uid;
}

int64_t MultiplayerCardQueue::hand_index(int64_t uid) {
  if (uid <= 0) return -1;
  auto& hand = game->combat.hand;
  int64_t found = -1;
  for (size_t i = 0; i < hand.size(); ++i) {
    const int64_t u = uid_for(hand[i]);
    if (found < 0 && u == uid) found = static_cast<int64_t>(i);
  }
  return found;
}

bool MultiplayerCardQueue::queued(int64_t uid) const {
  return uid > 0 && std::any_of(local_entries.begin(), local_entries.end(),
                                [uid](const Value& e) { return get_int(e, "uid") == uid; });
}

int64_t MultiplayerCardQueue::available_energy() {
  int64_t energy = game->combat.player_energy;
  for (const Value& e : local_entries)
    if (hand_index(get_int(e, "uid")) >= 0) energy -= get_int(e, "play_cost");
  return std::max<int64_t>(0, energy);
}

bool MultiplayerCardQueue::input_available() const {
  // The conditions every mode shares; the co-op lock adds its own.
  const Game& g = *game;
  if (g.shell.current_screen != ScreenId::combat || g.combat.combat_animating) return false;
  if (g.combat.enemy_hp <= 0 || g.run.player_hp <= 0) return false;
  if (!get_string(g.combat.pending_combat_choice, "kind").empty()) return false;
  return !g.screen_refs.pause_overlay.is_valid();
}

bool MultiplayerCardQueue::can_submit(int64_t index) {
  if (!input_available()) return false;
  auto& hand = game->combat.hand;
  if (index < 0 || index >= static_cast<int64_t>(hand.size())) return false;
  if (local_entries.size() >= CARD_QUEUE_LIMIT) return false;
  Value& entry = hand[static_cast<size_t>(index)];
  if (queued(uid_for(entry))) return false;
  const Value card = combat_card_value(*game, entry);
  if (card_play_cost(*game, card) > available_energy()) return false;
  return can_pay_expansion_resource_cost(*game, card) && can_pay_merchant_money_cost(*game, card);
}

void MultiplayerCardQueue::remember_source(int64_t request_id, const Control* source) {
  if (!source || source->is_queued_for_deletion()) return;
  const Vec2 corner = page_corner(*source);
  const Vec2 at = surface ? surface->get_global_transform().affine_inverse().xform(corner) : corner;
  entry_poses[request_id] = {at, source->get_scale().x, source->get_rotation()};
}

void MultiplayerCardQueue::make_read_only(Node& node) {
  node.walk_pre_order([](Node* n) {
    if (auto* c = n->as<Control>()) {
      c->set_mouse_filter(MouseFilter::ignore);
      c->set_focus_mode(FocusMode::none);
      c->set_meta(CONTROLLER_FOCUS_EXCLUDED, true);
    }
  });
}

InkCardButton* MultiplayerCardQueue::make_preview(const Value& entry, int64_t shown_cost) {
  const std::string id = get_string(entry, "id");
  if (!GameData::CARDS().contains(id) && !NewCharacterData::CARDS().contains(id)) return nullptr;
  if (!surface) return nullptr;
  Value record = Value{{"id", id}, {"upgraded", get_bool(entry, "upgraded")}};
  auto made = make_card_button(*game, record, {}, shown_cost);
  make_read_only(*made);
  return surface->add_child(std::move(made));
}

std::string MultiplayerCardQueue::row_key(const Value& row) {
  return std::to_string(get_int(row, "owner_id")) + ":" + std::to_string(get_int(row, "request_id"));
}

Control* MultiplayerCardQueue::preview_for(const Value& row) const {
  auto it = queue_nodes.find(row_key(row));
  return it == queue_nodes.end() ? nullptr : live(it->second);
}

bool MultiplayerCardQueue::is_executing(const Value&) const {
  return false;
}

void MultiplayerCardQueue::render_queue() {
  const std::vector<Value>& rows = local_entries;
  if (queue_title) {
    queue_title->set_visible(!rows.empty());
    if (!rows.empty())
      queue_title->set_text(localize_text(*game, "出牌队列") +
                            format_text(" · %d", {static_cast<int64_t>(rows.size())}));
  }
  std::set<std::string> keep;
  int i = 0;
  for (const Value& row : rows) {
    const std::string key = row_key(row);
    Control* preview = preview_for(row);
    if (!preview) {
      InkCardButton* made =
          make_preview(get_dict(row, "card_entry"), std::clamp<int64_t>(get_int(row, "play_cost"), -1, 99));
      if (!made) continue;  // an unknown card shows no row, but stays queued
      const int64_t request = get_int(row, "request_id");
      auto pose = entry_poses.find(request);
      if (pose != entry_poses.end()) {
        made->set_position(pose->second.position);
        made->set_scale({pose->second.scale, pose->second.scale});
        made->set_rotation(pose->second.rotation);
        entry_poses.erase(pose);
      } else {
        made->set_position(STACK_POSITION + Vec2(0, 48));
        made->set_scale({0.76f, 0.76f});
        made->set_rotation(-0.08f);
      }
      auto* owner =
          add_label(*game, "", Rect2(0, -22, made->get_size().x, 20), 12, Palette::INK, HAlign::center, made);
      owner->set_name("CardQueueOwner");
      owner->set_mouse_filter(MouseFilter::ignore);
      queue_nodes[key] = made;
      destinations_.erase(key);
      preview = made;
    }
    keep.insert(key);
    preview->set_z_index(CARD_QUEUE_TOP_DRAW_ORDER - i);
    if (Node* owner = preview->find_child("CardQueueOwner"))
      if (auto* label = owner->as<Control>()) label->set_visible(i == 0);
    if (!is_executing(row)) {
      const float step = static_cast<float>(std::min(i, 4));
      const Vec2 destination = STACK_POSITION + Vec2(10 * step, 12 * step);
      auto last = destinations_.find(key);
      if (last == destinations_.end() || last->second != destination) {
        destinations_[key] = destination;
        if (animations_available()) {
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
    if (Control* c = live(it->second)) c->queue_free();
    destinations_.erase(it->first);
    it = queue_nodes.erase(it);
  }
}

void MultiplayerCardQueue::shared_refresh_input() {
  Game& g = *game;
  for (const Ref<Control>& ref : g.screen_refs.hand_buttons) {
    auto* b = dynamic_cast<InkCardButton*>(live(ref));
    if (!b) continue;
    const int64_t uid = b->get_meta_int("multiplayer_card_uid");
    const int64_t index = uid > 0 ? hand_index(uid) : b->hand_index;
    b->hand_index = index;
    b->set_visible(index >= 0 && !queued(uid));
    b->set_disabled(!can_submit(index));
  }
  relayout_hand_fan(g, animations_available());
  if (Control* end_turn = live(g.screen_refs.combat_end_turn_button))
    end_turn->set_disabled(g.combat.combat_animating || !local_entries.empty());
  if (Control* display = live(g.screen_refs.combat_energy_display)) {
    if (Node* text = display->find_child("EnergyText"))
      if (auto* label = text->as<Label>())
        label->set_text(format_text("%d / %d", {available_energy(), player_energy_cap(g)}));
  }
}

void MultiplayerCardQueue::refresh_input() {
  shared_refresh_input();
}

void MultiplayerCardQueue::shared_reset() {
  entry_poses.clear();
  local_entries.clear();
  if (surface) {
    for (Node* child : surface->get_children())
      if (child != queue_title && !child->is_queued_for_deletion()) child->queue_free();
  }
  if (queue_title) queue_title->hide();
  queue_nodes.clear();
  destinations_.clear();
}

void MultiplayerCardQueue::reset() {
  shared_reset();
}

}  // namespace qv
