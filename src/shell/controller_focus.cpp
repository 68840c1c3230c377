/*
 * Decides which control holds the joypad focus and restores it when it is lost. The search root is
 * the first open overlay in the table, or else the page root; ensure_controller_focus collects the
 * usable controls under it and tries the remembered entry, the default priority, a pick for the
 * screen and last the reading order. The memory sits in g.shell.controller_focus_memory, one entry
 * per scope, and holds a key and a position instead of a pointer, so it can outlast a rebuilt
 * page. The cycle functions move the focus around a ring instead.
 */
#include "shell/controller_focus.h"

#include <limits>

#include "game/game.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/range.h"
#include "platform/controls/scroll_container.h"
#include "shell/controller_devices.h"
#include "shell/reading_order.h"

namespace qv {

namespace {

// The overlay is named by a pointer to member, so one constant table serves whichever Game is
// passed in.
struct FocusRootRow {
  Ref<Control> ScreenRefs::*field;
  std::string_view scope_key;
};
// Row order is precedence: with the binding and pause overlays both open, the focus stays in the
// bindings. Each scope_key must be unique, or two overlays would overwrite each other's remembered
// focus.
constexpr FocusRootRow kFocusRoots[] = {
    {&ScreenRefs::controller_binding_overlay, "bindings"},
    {&ScreenRefs::pause_overlay, "pause"},
    {&ScreenRefs::tutorial_overlay, "tutorial"},
    {&ScreenRefs::new_game_confirm_overlay, "new_game"},
    {&ScreenRefs::tower_choice_overlay, "tower"},
    {&ScreenRefs::combat_exhaust_choice_overlay, "exhaust"},
    {&ScreenRefs::upgrade_confirm_overlay, "upgrade"},
    {&ScreenRefs::card_action_confirm_overlay, "card_action"},
    {&ScreenRefs::collection_detail_overlay, "detail"},
    {&ScreenRefs::deck_overlay, "deck"},
};

const FocusRootRow* open_focus_root(const Game& g) {
  for (const FocusRootRow& row : kFocusRoots)
    if (controller_overlay_open((g.screen_refs.*row.field).get())) return &row;
  return nullptr;
}

// Gives a tag of any listed type as text, so that it can be compared or made part of a key: the
// integer 3 becomes "3". Any other type gives an empty string.
std::string meta_text(const Node& n, std::string_view key) {
  const MetaValue v = n.get_meta(key);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (const auto* d = std::get_if<double>(&v)) return std::to_string(*d);
  if (const auto* rec = std::get_if<Value>(&v)) return rec->dump();
  return {};
}

bool contains(const std::vector<Control*>& list, const Control* c) {
  for (const Control* x : list)
    if (x == c) return true;
  return false;
}

// A button with this key under `root` that would take the focus but for being disabled.
bool locked_control_with_key(Node* root, const std::string& key) {
  bool found = false;
  if (root)
    root->walk_pre_order([&](Node* n) {
      auto* button = n->as<BaseButton>();
      // The walk goes on after a hit, so found turns the remaining visits into quick returns. A
      // button whose mode is none is passed over, since unlocking it would not let it take the
      // focus.
      if (found || !button || !button->is_disabled() || button->get_focus_mode() == FocusMode::none) return;
      if (button->is_visible_in_tree() && !button->is_queued_for_deletion() &&
          !is_controller_focus_excluded(*button) && controller_focus_key(*button) == key)
        found = true;
    });
  return found;
}

void take_focus(Control* c) {
  if (c && !c->has_focus()) c->grab_focus();
}

}  // namespace

bool is_controller_hand_card(const Game& g, const Control* c) {
  for (const Ref<Control>& ref : g.screen_refs.hand_buttons)
    if (c && ref.get() == c) return true;
  return false;
}

// An overlay queued for deletion still exists but already counts as closed, so the focus can
// return to what lies beneath without waiting for it to be destroyed.
bool controller_overlay_open(const Control* overlay) {
  return overlay && !overlay->is_queued_for_deletion();
}

Rect2 controller_page_rect(const Control& c) {
  return c.get_global_rect();
}

Control* controller_focus_root(const Game& g) {
  if (const FocusRootRow* row = open_focus_root(g)) return (g.screen_refs.*row->field).get();
  return g.nodes.root.get();
}

// The screen name alone for a page, with "/deck" added while the deck overlay has the focus. The
// pause overlay adds its view as well, as in "/pause/settings", so each view remembers its own
// focus.
std::string controller_focus_scope(const Game& g) {
  std::string scope(screen_id_name(g.shell.current_screen));
  const FocusRootRow* row = open_focus_root(g);
  if (!row) return scope;
  scope += "/";
  scope += row->scope_key;
  if (row->field == &ScreenRefs::pause_overlay) scope += "/" + g.shell.pause_view;
  return scope;
}

void collect_controller_focusables(Node* root, std::vector<Control*>& result) {
  // Returning here drops the whole subtree, so children of a node on its way out are not offered
  // either.
  if (!root || root->is_queued_for_deletion()) return;
  // Nothing is added or removed during the walk, so no snapshot of the children is needed.
  const int count = root->get_child_count();
  for (int i = 0; i < count; ++i) collect_controller_focusables(root->get_child(i), result);
  // The cheap tests first: this runs over the whole page every frame in joypad mode, and most
  // controls (labels, panels, pictures) never take focus at all.
  auto* c = root->as<Control>();
  if (!c || c->get_focus_mode() == FocusMode::none) return;
  const bool button = c->as<BaseButton>() != nullptr;
  if (!button && !c->as<HSlider>()) return;
  if (!c->is_visible_in_tree() || is_controller_focus_excluded(*c)) return;
  // Being disabled rules out a button only; a slider is taken whatever its disabled state.
  if (button && c->is_disabled()) return;
  result.push_back(c);
}

// Must agree with collect_controller_focusables on every condition. If it were laxer, the focus
// could rest on a control the collection leaves out; if stricter, ensure_controller_focus would
// search again on each run. Change the two together.
bool controller_focusable_under(const Node* root, const Control& c) {
  if (c.get_focus_mode() == FocusMode::none) return false;
  const bool button = c.as<BaseButton>() != nullptr;
  if (!button && !c.as<HSlider>()) return false;
  if (!c.is_visible_in_tree() || is_controller_focus_excluded(c)) return false;
  if (button && c.is_disabled()) return false;
  // The climb repeats the collection's subtree rule, as one queued ancestor is enough to refuse.
  // Running out of parents means the control lies outside root, such as a page button behind an
  // open overlay.
  for (const Node* n = &c; n; n = n->get_parent()) {
    if (n->is_queued_for_deletion()) return false;
    if (n == root) return true;
  }
  return false;
}

std::vector<Control*> controller_focusables(const Game& g) {
  std::vector<Control*> result;
  collect_controller_focusables(controller_focus_root(g), result);
  return result;
}

std::string controller_focus_key(const Control& c) {
  // The first tag in list order decides. Such a key does not depend on the control's place, so it
  // still matches after its siblings are rearranged.
  for (std::string_view tag : CONTROLLER_FOCUS_KEY_TAGS)
    if (c.has_meta(tag)) return std::string(tag) + ":" + meta_text(c, tag);
  std::string key = std::string(c.kind_name()) + ":";
  if (const auto* button = c.as<BaseButton>()) {
    std::string label = c.get_meta_string("collection_accessible_text");
    if (label.empty())
      if (const auto* text = button->as<Button>()) label = text->get_text();
    // Tooltip and then index are the last resorts for a button without text. The index shifts when
    // siblings before it come or go, so such a key may then point to another button.
    if (label.empty()) label = c.get_tooltip(Vec2());
    if (label.empty()) label = std::to_string(c.get_index());
    return key + label;
  }
  return key + std::to_string(c.get_index());
}

int64_t controller_default_priority(const Game& g, const Control& c) {
  struct Row {
    std::string_view tag;
    std::string_view value;
    int64_t priority;
  };
  constexpr Row fixed[] = {
      {"main_menu_action", "start_game", 100}, {"hub_building", "tower", 100},
      {"tower_action", "continue", 100},       {"tower_action", "new_game", 90},
      {"new_game_action", "confirm", 100},
  };
  // The first row that matches wins, so its priority stands even if the control carries further
  // tags.
  for (const Row& row : fixed)
    if (c.has_meta(row.tag) && meta_text(c, row.tag) == row.value) return row.priority;
  // The selected character scores 100 and the others 60, so the selected one is preferred, while
  // any of them still beats an untagged control at 0.
  if (c.has_meta("character_selector_id"))
    return meta_text(c, "character_selector_id") == g.run.selected_character ? 100 : 60;
  if (c.has_meta("difficulty_level"))
    return c.get_meta_int("difficulty_level", -1) == g.run.selected_difficulty ? 100 : 60;
  if (c.has_meta("collection_card_slot") || c.has_meta("collection_enemy_slot")) return 60;
  return 0;
}

void remember_controller_focus(Game& g, Control& c) {
  if (c.is_queued_for_deletion() || !c.is_inside_tree()) return;
  const Vec2 centre = controller_page_rect(c).center();
  std::string key = controller_focus_key(c);
  Value& memory = g.shell.controller_focus_memory;
  if (!memory.is_object()) memory = Value::object();
  // Every frame in joypad mode lands here: leave an unchanged entry untouched.
  Value& entry = memory[controller_focus_scope(g)];
  // A "waited" mark forces a rewrite although nothing else changed. The new entry lacks the mark,
  // so the next loss of focus gets its one frame of waiting again.
  if (entry.is_object() && get_string(entry, "key") == key && get_float(entry, "x") == centre.x &&
      get_float(entry, "y") == centre.y && !entry.contains("waited"))
    return;
  entry = Value{{"key", std::move(key)}, {"x", centre.x}, {"y", centre.y}};
}

void controller_focus_entered(Game& g, Control& c) {
  remember_controller_focus(g, c);
  Control* target = &c;
  // The focus may have moved on by the time the deferred call runs, which is why
  // reveal_controller_focus checks has_focus again before it scrolls.
  c.call_deferred([target] { reveal_controller_focus(*target); });
}

void reveal_controller_focus(Control& c) {
  if (c.is_queued_for_deletion() || !c.has_focus()) return;
  // Does not stop at the first container found: with nested ones, each has to scroll for the
  // control to come into view.
  for (Node* n = c.get_parent(); n; n = n->get_parent())
    if (auto* scroll = n->as<ScrollContainer>()) scroll->ensure_control_visible(&c);
}

// Returns true only when it reaches the point of giving a control the focus. False covers no pad,
// an owner that is already good, a wait and a page with nothing to focus.
bool ensure_controller_focus(Game& g) {
  // 1
  if (!g.shell.controller_connected) return false;
  // 2. Asked of the owner alone: this runs every frame, and a page walk would cost far more.
  Control* const root = controller_focus_root(g);
  Control* owner = Control::get_focus_owner();
  if (owner && controller_focusable_under(root, *owner)) {
    // Written even when the focus has not moved, so the remembered position follows a control that
    // shifts on the page.
    remember_controller_focus(g, *owner);
    return false;
  }
  // While combat input is locked (the opening deal, a card in play, the enemy's turn) the hand is
  // disabled for the moment, not gone: a focus moved off it now would stay on the piles once the
  // lock lifts. The page's focus waits for the lock to end.
  if (g.shell.current_screen == ScreenId::combat && g.combat.combat_animating && root == g.nodes.root.get())
    return false;
  std::vector<Control*> focusables;
  collect_controller_focusables(root, focusables);
  // 3
  if (focusables.empty()) return false;
  // 4
  Value& memory = g.shell.controller_focus_memory;
  const std::string scope = controller_focus_scope(g);
  if (memory.is_object() && memory.contains(scope) && memory[scope].is_object()) {
    Value& entry = memory[scope];
    const std::string key = get_string(entry, "key", "");
    for (Control* c : focusables) {
      // The key alone decides here, so a control that has moved is still found. If two share a
      // key, the one collected first gets the focus.
      if (controller_focus_key(*c) == key) return take_focus(c), true;
    }
    // A page unlocks its controls in its own frame step, so in the frame an overlay closes in the
    // control it left may still be locked (the hand, as the pause menu closes). It gets that one
    // frame before the focus falls back to its neighbour.
    if (!get_bool(entry, "waited", false) && locked_control_with_key(controller_focus_root(g), key)) {
      // The mark limits this to a single wait: if the control is still locked on the next run, the
      // search goes on to the nearest one.
      entry["waited"] = true;
      return false;
    }
    const Vec2 at(static_cast<float>(get_float(entry, "x", 0.0)),
                  static_cast<float>(get_float(entry, "y", 0.0)));
    Control* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (Control* c : focusables) {
      const Vec2 d = controller_page_rect(*c).center() - at;
      // Squared distances rank the same as real ones. From (100, 100) a centre at (130, 140)
      // scores 900 + 1600 = 2500 and one at (100, 160) scores 3600, so the first wins.
      const float dist = d.x * d.x + d.y * d.y;
      // The test for a null nearest accepts the first control at any distance, so there is always
      // one to focus afterwards.
      if (!nearest || dist < best) nearest = c, best = dist;
    }
    return take_focus(nearest), true;
  }
  // 5
  Control* preferred = nullptr;
  int64_t best_priority = 0;
  for (Control* c : focusables) {
    const int64_t p = controller_default_priority(g, *c);
    // Starting from 0 with a strict comparison leaves out controls without a priority. On a tie
    // the one collected first stays.
    if (p > best_priority) preferred = c, best_priority = p;
  }
  if (preferred) return take_focus(preferred), true;
  // 6
  if (controller_focus_root(g) == g.nodes.root.get()) {
    // Hand cards are tried in hand order, and only if they are also among the focusables. When
    // none qualifies, the reading order below decides.
    if (g.shell.current_screen == ScreenId::combat) {
      for (const Ref<Control>& ref : g.screen_refs.hand_buttons) {
        Control* card = ref.get();
        if (card && !card->is_disabled() && contains(focusables, card)) return take_focus(card), true;
      }
    } else if (g.shell.current_screen == ScreenId::map) {
      for (Control* c : focusables)
        if (c->has_meta("map_node_type")) return take_focus(c), true;
    }
  }
  // 7
  std::vector<ReadingPoint> corners;
  corners.reserve(focusables.size());
  for (Control* c : focusables) {
    const Rect2 r = controller_page_rect(*c);
    corners.push_back({r.position.x, r.position.y});
  }
  // The order holds indices into corners, which match focusables because both were filled in the
  // same sequence. The early return on an empty list guarantees at least one corner here.
  take_focus(focusables[default_focus_order(corners).front()]);
  return true;
}

bool cycle_controller_focus(Game& g, int direction) {
  const std::vector<Control*> focusables = controller_focusables(g);
  if (focusables.empty()) return false;
  std::vector<ReadingPoint> centres;
  centres.reserve(focusables.size());
  for (Control* c : focusables) {
    const Vec2 m = controller_page_rect(*c).center();
    centres.push_back({m.x, m.y});
  }
  const std::vector<size_t> order = reading_order(centres);
  const int n = static_cast<int>(order.size());
  int at = -1;
  Control* owner = Control::get_focus_owner();
  for (int i = 0; i < n; ++i)
    if (focusables[order[static_cast<size_t>(i)]] == owner) at = i;
  // In C++ the remainder of a negative number is not positive, hence the added n: with n = 5,
  // stepping -1 from 0 gives (-1 + 5) % 5 = 4. If the owner is not in the list, at stays -1 and a
  // step of +1 starts at 0.
  const int next = (((at + direction) % n) + n) % n;
  take_focus(focusables[order[static_cast<size_t>(next)]]);
  return true;
}

bool cycle_combat_hand_focus(Game& g, int direction) {
  if (g.shell.current_screen != ScreenId::combat || g.combat.combat_animating) return false;
  // The hand belongs to the page beneath these two overlays, so without this test cycling would
  // pull the focus out of them.
  if (controller_overlay_open(g.screen_refs.combat_exhaust_choice_overlay.get()) ||
      controller_overlay_open(g.screen_refs.deck_overlay.get()))
    return false;
  // Cards keep the order of hand_buttons and are not sorted by position, unlike in
  // cycle_controller_focus. Locked, hidden and departing cards are left out, so a step passes over
  // them.
  std::vector<Control*> cards;
  for (const Ref<Control>& ref : g.screen_refs.hand_buttons) {
    Control* c = ref.get();
    if (c && !c->is_queued_for_deletion() && c->is_visible_in_tree() && !c->is_disabled()) cards.push_back(c);
  }
  if (cards.empty()) return false;
  const int n = static_cast<int>(cards.size());
  int at = -1;
  Control* owner = Control::get_focus_owner();
  for (int i = 0; i < n; ++i)
    if (cards[static_cast<size_t>(i)] == owner) at = i;
  // With no card focused, forward starts at the first card and backward at the last. The wrap
  // alone would not do that: for 5 cards, -1 - 1 = -2 wraps to 3, not 4.
  const int next = at < 0 ? (direction > 0 ? 0 : n - 1) : (((at + direction) % n) + n) % n;
  take_focus(cards[static_cast<size_t>(next)]);
  return true;
}

}  // namespace qv
