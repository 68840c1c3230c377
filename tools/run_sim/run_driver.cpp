// One whole run from run start to the ending, played by pressing the controls on show. After every
// step the driver settles the frames, checks the run's invariants and folds the screen, the press
// and the state into the run's digest.

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

#include "combat/combat_outcome.h"
#include "combat/followup.h"
#include "combat_screen/ink_card_button.h"
#include "content/game_data.h"
#include "core/config_file.h"
#include "core/rng.h"
#include "front_end/run_start.h"
#include "game/card_play_queue.h"
#include "game/services.h"
#include "game/tower_map.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "profile/meta_talent_data.h"
#include "profile/run_save.h"
#include "run/card_action_confirmation.h"
#include "run/event_actions.h"
#include "run/event_card_choice.h"
#include "run/event_offer.h"
#include "run/event_page.h"
#include "run/event_relic_trade.h"
#include "run/event_remove_page.h"
#include "run/event_table.h"
#include "run/map_diamond_button.h"
#include "run_checks.h"
#include "run_session.h"
#include "run_sim.h"
#include "shell/back_chain.h"
#include "shell/screens.h"
#include "state_copy.h"

namespace qv::run_sim {

using sim::copy_listed_fields;
using sim::copy_state;
using sim::restore_state;
using sim::StateCopy;

namespace {

// Steps of one run before it counts as stuck (a run of 95 floors takes a few thousand).
constexpr int64_t STEP_BOUND = 60000;
// Frames one step may take to settle.
constexpr int FRAME_BOUND = 2000;
// Counts attempts to act since the fight began or the turn was last ended; the 401st fails the run
// instead of letting a turn go on for good.
constexpr int64_t ACTIONS_PER_TURN_BOUND = 400;

// Deletion is marked on the node it was asked for, and the nodes below go with it, so the
// ancestors have to be asked too. A null node counts as not gone.
bool gone(const Node* n) {
  for (const Node* p = n; p; p = p->get_parent())
    if (p->is_queued_for_deletion()) return true;
  return false;
}

// Works on raw bytes, zero bytes included; finish_step passes the eight bytes of a state digest
// through it.
uint64_t fnv(uint64_t h, std::string_view text) {
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// A field's value as text, for naming the fields where a copy parted from the original.
template <class T>
std::string field_text(const T& v) {
  // The order of the branches matters. A string is also a range and would otherwise print as a
  // list of numbers, and bool is also arithmetic and would print as 1 or 0. A type that fits no
  // branch, such as the pairs of a map, prints as "?", so equal texts do not prove equal values.
  if constexpr (std::is_same_v<T, Value>) {
    return v.dump();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return v;
  } else if constexpr (std::is_same_v<T, bool>) {
    return v ? "true" : "false";
  } else if constexpr (std::is_arithmetic_v<T>) {
    return std::to_string(v);
  } else if constexpr (requires {
                         v.begin();
                         v.end();
                       }) {
    std::string out = "[";
    for (const auto& e : v) out += field_text(e) + ",";
    return out + "]";
  } else {
    return "?";
  }
}

// Run fields come first, then combat fields, in the order visit_fields gives them. play_run
// depends on that fixed order when it compares two such lists index by index.
std::vector<std::string> field_texts(const Game& g) {
  std::vector<std::string> out;
  auto each = [&out](std::string_view name, const auto& field, FieldInfo) {
    out.push_back(std::string(name) + "=" + field_text(field));
  };
  visit_fields(g.run, each);
  visit_fields(g.combat, each);
  return out;
}

// The first saved run field whose value differs between two games, or "" when none does.
std::string first_saved_difference(const RunState& a, const RunState& b) {
  // Two visits are paired by position: the first gathers the addresses of the fields of `a`, the
  // second walks `b` and casts each address back to the type of the field it is at. That holds
  // because both visits go over the same struct in the same order.
  std::vector<const void*> fields;
  visit_fields(a, [&](std::string_view, const auto& field, FieldInfo) { fields.push_back(&field); });
  size_t i = 0;
  std::string differs;
  visit_fields(b, [&](std::string_view name, const auto& field, FieldInfo info) {
    using T = std::remove_cvref_t<decltype(field)>;
    // The index moves on for unsaved fields too; advancing it only for compared ones would pair a
    // pointer with a field of another type.
    const T& other = *static_cast<const T*>(fields[i++]);
    if (info.saved && differs.empty() && !(other == field)) differs = std::string(name);
  });
  return differs;
}

// What pressing an event option (or confirming it) may do: the deck as the option's table row says,
// the purse by exactly what the action pays up front.
void expect_event_action(std::string_view action, StepExpectation& e) {
  // An action without a row leaves the expectation at its default, which allows no deck change.
  if (const EventActionRow* row = find_event_action_row(action)) {
    switch (row->deck_change) {
      case EventDeckChange::none:
      case EventDeckChange::opens_page:  // the page it opens decides
        e.deck = DeckChange::none;
        break;
      case EventDeckChange::adds_card:
        e.deck = DeckChange::add_one;
        break;
      case EventDeckChange::upgrades_up_to_2:
        e.deck = DeckChange::flags_up_to_2;
        break;
      case EventDeckChange::upgrades_basics:
        e.deck = DeckChange::flags_basics;
        break;
    }
  }
  // Under another guard the cost stays 0, and finish_step then reports any fall of the purse that
  // gold_free does not excuse.
  if (const EventActionInfo* info = event_action_info(action); info && info->guard == EventGuard::pays)
    e.gold_cost = info->gold;
}

// What the driver remembers of the run beside the game (copied with it at the copy point).
struct Memory {
  // Node types chosen so far. act_on_map prefers a type that is not in here yet, so a run sees
  // many kinds of page.
  std::set<std::string> node_types;
  bool deck_page_seen = false;
  // Confirmed purchases in the current shop, set back to 0 when a map node is chosen; `bought`
  // below is the sum over the run.
  int64_t shop_bought = 0;
  bool shop_removal_tried = false;
  // Limits cancelling to one confirmation per map node, so that a run cannot keep opening and
  // closing the same one.
  bool cancelled_once = false;
  // Tallies for the RunResult. An elite fight counts under both fights and elites.
  int64_t fights = 0, elites = 0, events = 0, shops = 0, rests = 0, bought = 0, removed = 0;
  int64_t endings = 0;
  // What the map is expected to hash to. play() sets both; after that the types hash alone may be
  // replaced, when the compass is gained.
  uint64_t links_hash = 0, types_hash = 0;
  int64_t last_row = 0;
  // The event option whose confirmation is open.
  std::string pending_event_action;
  bool returned_to_town = false;
  int64_t node_pages = 0;           // node pages entered so far
  int64_t return_at_node_page = 0;  // the one the driver leaves for the town from
};

// The pages on which the driver may leave for the town. Map, deck, reward and combat are not among
// them.
bool is_node_page(ScreenId screen) {
  switch (screen) {
    case ScreenId::rest:
    case ScreenId::upgrade:
    case ScreenId::shop:
    case ScreenId::remove:
    case ScreenId::event:
    case ScreenId::event_choice:
    case ScreenId::event_offer:
    case ScreenId::event_relic_choice:
    case ScreenId::event_remove:
      return true;
    default:
      return false;
  }
}

// All that a second driver needs to go on from a map page as the first did. Without the states of
// the two random streams its choices would part from the original at the first draw.
struct Snapshot {
  StateCopy state;
  ProfileState profile;
  Memory memory;
  uint64_t node_rng = 0, fight_rng = 0;
  bool valid = false;
};

// Plays one run by repeating a step: look at the screen, fill a StepExpectation with what the
// coming press may change, press, then let finish_step settle and compare. The act_* methods
// choose and press; they return false when there was nothing to press. Choices on pages draw from
// node_rng_ and random choices in a fight from fight_rng_, so a seed and a plan repeat the same
// run.
class Driver {
 public:
  // Both arguments are held by reference and must outlive the driver.
  Driver(const RunPlan& plan, RunSession& session) : plan_(plan), s_(session) {}

  Game& game() { return s_.game(); }

  // Enabled controls that lead somewhere (buttons and card widgets with a press), topmost overlay
  // only while one is open, in tree order.
  std::vector<Control*> enabled_controls() {
    Game& g = game();
    std::vector<Control*> out;
    Control* root = g.nodes.root.get();
    if (!root) return out;
    // An open overlay narrows the search to itself, and the first one in the list wins, so
    // controls on the page beneath cannot be picked through it.
    Control* scope = root;
    for (Control* overlay :
         {g.screen_refs.card_action_confirm_overlay.get(), g.screen_refs.upgrade_confirm_overlay.get(),
          g.screen_refs.pause_overlay.get()}) {
      if (overlay && !gone(overlay)) {
        scope = overlay;
        break;
      }
    }
    if (gone(scope) || !scope->is_inside_tree()) return out;
    // These are left out because they do not move the run forward. If they counted, a random pick
    // could land on them, and the soft-lock check in finish_step would find a control on a page
    // that leads nowhere.
    const Control* skip[] = {g.screen_refs.map_deck_button.get(), g.screen_refs.map_settings_button.get(),
                             g.screen_refs.combat_deck_button.get(),
                             g.screen_refs.combat_settings_button.get(),
                             g.screen_refs.run_relic_display.get()};
    // The walk starts below the scope's ancestors, so their visibility is folded in here once and
    // carried down from there.
    collect_enabled(scope, !scope->is_visible_in_tree(), skip, out);
    return out;
  }

  // Returns the first match in tree order, or null. The static_cast holds because collect_enabled
  // lets nothing but Buttons into the list.
  Control* find_text(std::string_view needle) {
    for (Control* c : enabled_controls())
      if (static_cast<Button*>(c)->get_text().find(needle) != std::string::npos) return c;
    return nullptr;
  }

  Control* find_tag(std::string_view key) {
    for (Control* c : enabled_controls())
      if (c->has_meta(key)) return c;
    return nullptr;
  }

  // Presses the control as a click would; false when it is not an enabled control on show.
  bool press(Control* control) {
    // A null control fails the cast and gives false, so callers can pass the result of a search
    // straight in.
    auto* b = dynamic_cast<Button*>(control);
    if (!b || gone(b) || b->is_disabled()) return false;
    // Taken before the signal goes out, because the handler may change the button or queue it for
    // deletion.
    pressed_label_ = label_of(b);
    b->pressed.emit();
    return true;
  }

  RunResult play();
  // Takes the state at a map page for the copy check.
  std::optional<Snapshot> snapshot;
  bool take_snapshot_at_map = false;
  // Counts arrivals at the map, not rows. The default -1 matches no arrival.
  int64_t snapshot_map_page = -1;
  // The digest from the snapshot on, for comparing with the copy.
  uint64_t digest_since_snapshot = FNV_START;
  // The steps from the snapshot on, to name where a copy parted from the original.
  std::vector<std::string> steps_since_snapshot;
  // Runs parallel to steps_since_snapshot: the same index holds the field texts at the end of that
  // step.
  std::vector<std::vector<std::string>> fields_since_snapshot;

  // Brings back the driver's side only. The game itself is restored separately through
  // restore_state, and both must come from the same snapshot.
  void restore(const Snapshot& snap) {
    memory_ = snap.memory;
    node_rng_.set_state(snap.node_rng);
    fight_rng_.set_state(snap.fight_rng);
  }
  // With separate streams, the number of draws a fight uses up does not shift the choices made on
  // the pages after it.
  void seed(uint64_t node, uint64_t fight) {
    node_rng_.seed(node);
    fight_rng_.seed(fight);
  }

  static constexpr uint64_t FNV_START = 14695981039346656037ULL;

 private:
  // One walk for enabled_controls, carrying down what each node's ancestors settle: a subtree
  // queued for deletion or skipped is left whole, and a hidden control hides the controls under it
  // up to the first node that is no control (as is_visible_in_tree looks).
  template <size_t N>
  static void collect_enabled(Node* n, bool hidden, const Control* const (&skip)[N],
                              std::vector<Control*>& out) {
    if (n->is_queued_for_deletion()) return;
    if (n->is_control()) {
      auto* c = static_cast<Control*>(n);
      // Returning here drops the whole subtree of a skipped control, not just the control.
      for (const Control* s : skip)
        if (s == c) return;
      hidden = hidden || !c->is_visible();
      if (!hidden && !c->is_disabled() && c->get_mouse_filter() != MouseFilter::ignore)
        if (auto* b = dynamic_cast<Button*>(c)) out.push_back(b);
    } else {
      hidden = false;
    }
    const int count = n->get_child_count();
    // Children are visited even under a hidden control, since a node further down that is no
    // control resets the flag.
    for (int i = 0; i < count; ++i) collect_enabled(n->get_child(i), hidden, skip, out);
  }

  std::string label_of(Button* b) {
    // The result goes into the digest and the log. Cards and map nodes are buttons too, so their
    // casts come before the plain button text.
    if (auto* card = dynamic_cast<InkCardButton*>(b)) return "card:" + card->card_name_text;
    if (auto* node = dynamic_cast<MapDiamondButton*>(b))
      return "node:" + node->get_meta_string("map_node_type");
    return b->get_text();
  }

  // Uses up one draw of node_rng_. Callers that write `x && chance(p)` draw only when x holds, so
  // adding, dropping or reordering such a test changes the later choices of a given seed.
  bool chance(double p) { return node_rng_.randf() < p; }
  template <class T>
  T* pick(const std::vector<T*>& items) {
    // An empty list gives null without using up a draw. The range includes both ends, hence size -
    // 1: three items draw 0 to 2.
    if (items.empty()) return nullptr;
    return items[static_cast<size_t>(node_rng_.randi_range(0, static_cast<int64_t>(items.size()) - 1))];
  }
  std::vector<Control*> tagged(std::string_view key) {
    std::vector<Control*> out;
    for (Control* c : enabled_controls())
      if (c->has_meta(key)) out.push_back(c);
    return out;
  }

  bool act_on_confirmation(StepExpectation& e);
  bool act_on_map(StepExpectation& e);
  bool act_on_page(StepExpectation& e);
  bool act_on_event(StepExpectation& e);
  bool act_on_event_pick(StepExpectation& e);
  bool act_on_event_offer(StepExpectation& e);
  bool act_on_relic_trade(StepExpectation& e);
  bool act_on_event_remove();
  bool return_to_town();
  std::vector<std::string> page_texts();
  void expect_event_pick(StepExpectation& e);
  bool act_in_fight();
  bool fight_played_action();
  void finish_step(const std::string& what, const StepExpectation& e, ScreenId before,
                   const DeckCounts& deck_before, int64_t gold_before, size_t saves_before,
                   const std::vector<std::string>& relics_before);
  // Keeps the first reason, as later ones often follow from it. The loop in play() stops once this
  // is set.
  void fail(std::string why) {
    if (failure_.empty()) failure_ = std::move(why);
  }
  // Feeds two hashes. The second starts afresh at the snapshot, so the original's tail can be
  // compared with a copy that has no earlier steps.
  void digest(std::string_view text) {
    digest_ = fnv(digest_, text);
    if (snapshot) digest_since_snapshot = fnv(digest_since_snapshot, text);
  }

  const RunPlan& plan_;
  RunSession& s_;
  Rng node_rng_, fight_rng_;
  Memory memory_;
  std::string failure_;
  std::string pressed_label_;
  uint64_t digest_ = FNV_START;
  std::vector<std::string> log_;
  int64_t presses_ = 0;
  // Steps that ended on another screen than they began on.
  int64_t pages_ = 0;
  int64_t map_pages_ = 0;
  bool save_compared_ = false;
  // Numbers of the current fight's deck cards, as text, rebuilt by finish_step after each checked
  // step of a played fight.
  std::vector<std::string> uids_;
  // Starts at 1 when a fight opens and rises with each press of the end-turn button.
  int64_t turns_ = 0;
  int64_t actions_this_turn_ = 0;
};

bool Driver::act_on_confirmation(StepExpectation& e) {
  Game& g = game();
  // An empty kind together with the upgrade overlay marks the rest site's upgrade; the other
  // confirmations are told apart by their kind or by the page beneath.
  const std::string kind = g.screens.card_action_confirm_kind;
  const bool upgrade_overlay = g.screen_refs.upgrade_confirm_overlay.is_valid() && kind.empty();
  // Either way of cancelling leaves `e` at its default, so finish_step demands that the deck and
  // the purse did not change. The label "escape" survives only for the back key, because press()
  // puts the button's own label in its place.
  if (!memory_.cancelled_once && chance(0.25)) {
    memory_.cancelled_once = true;
    pressed_label_ = "escape";
    // Now and then the back key instead of the button.
    if (chance(0.5)) {
      handle_pause_shortcut(g);
      return true;
    }
    return press(find_tag(upgrade_overlay ? "upgrade_cancel" : "card_action_cancel"));
  }
  const int64_t index = g.screens.card_action_confirm_index;
  if (upgrade_overlay) {
    e.deck = DeckChange::flag_one;
    return press(find_tag("upgrade_confirm"));
  }
  if (kind == "buy") {
    e.deck = DeckChange::add_named;
    // The card and its cost are read before the press, while the shop still shows the offer. An
    // index outside the list leaves `named` empty.
    if (index >= 0 && index < static_cast<int64_t>(g.run.shop_cards.size()))
      e.named = g.run.shop_cards[static_cast<size_t>(index)];
    e.gold_cost = g.screens.card_action_confirm_cost;
    ++memory_.bought;
    ++memory_.shop_bought;
  } else if (kind == "remove_shop") {
    e.deck = DeckChange::remove_one;
    e.gold_cost = g.screens.card_action_confirm_cost;
    ++memory_.removed;
  } else if (g.shell.current_screen == ScreenId::event) {
    // act_on_event stored the action when the option was pressed; the confirmation itself does not
    // tell which option it belongs to here.
    expect_event_action(memory_.pending_event_action, e);
  } else if (g.shell.current_screen == ScreenId::event_choice) {
    expect_event_pick(e);
  } else if (g.shell.current_screen == ScreenId::event_remove) {
    e.deck = DeckChange::remove_one;
  } else {
    // An unfamiliar confirmation gets the widest allowance, so the deck check still holds it to
    // one change an event could make.
    e.deck = DeckChange::any_event_change;
    e.gold_free = true;
    e.relics_may_drop = true;
  }
  return press(find_tag("card_action_confirm"));
}

bool Driver::act_on_map(StepExpectation& e) {
  Game& g = game();
  (void)e;
  // Visits the deck page once in a run, from row 2 on. The flag is set before the button is looked
  // up, so a missing button is not tried again. The button is taken from screen_refs because
  // enabled_controls leaves it out.
  if (!memory_.deck_page_seen && g.run.current_row >= 2) {
    memory_.deck_page_seen = true;
    if (Control* deck = g.screen_refs.map_deck_button.get()) {
      pressed_label_ = "deck";
      if (auto* b = dynamic_cast<Button*>(deck)) {
        b->pressed.emit();
        return true;
      }
    }
  }
  // `nodes` holds every node that can be pressed, `fresh` those among them whose type the run has
  // not chosen yet.
  std::vector<Control*> nodes, fresh;
  for (Control* c : enabled_controls()) {
    if (!dynamic_cast<MapDiamondButton*>(c)) continue;
    nodes.push_back(c);
    if (!memory_.node_types.contains(c->get_meta_string("map_node_type"))) fresh.push_back(c);
  }
  // A run meant to end on a floor heads for a fight there.
  std::vector<Control*> fights;
  // The node pressed now becomes the next row, hence the + 1. With lose_floor 5 the search for a
  // fight happens on row 4, and act_in_fight loses once current_row is 5.
  if (plan_.fights == FightMode::lost_at && g.run.current_row + 1 == plan_.lose_floor) {
    for (Control* c : nodes) {
      const std::string type = c->get_meta_string("map_node_type");
      if (type == "combat" || type == "elite" || type == "boss") fights.push_back(c);
    }
  }
  // A fight on the losing floor comes first, then a type not seen yet, then any node. With no
  // fight within reach of that floor the run simply goes on.
  Control* chosen = pick(!fights.empty() ? fights : fresh.empty() ? nodes : fresh);
  if (!chosen) return false;
  const std::string type = chosen->get_meta_string("map_node_type");
  memory_.node_types.insert(type);
  // Limits that hold per node start over here, at the one place where a node is entered. Fights
  // are tallied in play() instead, when the combat screen comes up.
  memory_.cancelled_once = false;
  memory_.shop_bought = 0;
  memory_.shop_removal_tried = false;
  if (type == "shop") ++memory_.shops;
  if (type == "rest") ++memory_.rests;
  if (type == "event") ++memory_.events;
  return press(chosen);
}

bool Driver::act_on_page(StepExpectation& e) {
  Game& g = game();
  const ScreenId screen = g.shell.current_screen;
  // Has to come first: an open confirmation covers the page, and the page's own controls are not
  // in enabled_controls while it is up. It also means that the trip to town starts with no
  // confirmation open.
  if (g.screen_refs.card_action_confirm_overlay.is_valid() ||
      g.screen_refs.upgrade_confirm_overlay.is_valid())
    return act_on_confirmation(e);
  if (!memory_.returned_to_town && memory_.node_pages == memory_.return_at_node_page &&
      is_node_page(screen)) {
    // Set before leaving, so the trip is made once even if it fails part of the way.
    memory_.returned_to_town = true;
    e.saves_here = true;
    return return_to_town();
  }
  switch (screen) {
    case ScreenId::map:
      return act_on_map(e);
    case ScreenId::deck:
      pressed_label_ = "escape";
      // Takes the back key or the button at even odds, so both ways out of the deck page get used.
      if (chance(0.5)) {
        handle_pause_shortcut(g);
        return true;
      }
      return press(find_text("返回塔图"));
    case ScreenId::reward: {
      // The reroll is tried in one of five visits to this choice. After that a card is taken with
      // 85% probability, and otherwise, or with no card on offer, the reward is passed over.
      if (Control* reroll = find_text("校稿刷新"); reroll && chance(0.2)) return press(reroll);
      const std::vector<Control*> cards = tagged("reward_card");
      if (!cards.empty() && chance(0.85)) {
        Control* card = pick(cards);
        e.deck = DeckChange::add_named;
        e.named = card->get_meta_string("reward_card");
        return press(card);
      }
      return press(find_text("跳过"));
    }
    case ScreenId::rest: {
      Control* heal = nullptr;
      Control* upgrade = nullptr;
      Control* leave = nullptr;
      for (Control* c : enabled_controls()) {
        const std::string action = c->get_meta_string("rest_action");
        if (action == "heal") heal = c;
        if (action == "upgrade") upgrade = c;
        if (action == "leave") leave = c;
      }
      // Heals below 60% of max HP, worked out in whole numbers: 47 of 80 gives 470 < 480 and
      // heals, 48 of 80 gives 480 and does not. Healing above that mark is the last resort, when
      // neither upgrading nor leaving is offered.
      if (heal && g.run.player_hp * 10 < g.run.player_max_hp * 6) return press(heal);
      if (upgrade) return press(upgrade);
      return press(leave ? leave : heal);
    }
    case ScreenId::upgrade: {
      const std::vector<Control*> cards = tagged("upgrade_card_index");
      // Hover a few cards first, as a player looks before choosing.
      for (int i = 0; i < 2 && !cards.empty(); ++i) {
        Control* card = pick(cards);
        card->mouse_entered.emit();
        // One frame runs between entering and leaving, so that the hover has a chance to take
        // effect before it ends.
        s_.step();
        card->mouse_exited.emit();
      }
      return press(pick(cards));
    }
    case ScreenId::shop: {
      std::vector<Control*> affordable = tagged("shop_card_index");
      // The limit of two counts confirmed purchases, as shop_bought rises in act_on_confirmation;
      // a cancelled one does not use it up.
      if (memory_.shop_bought < 2 && !affordable.empty() && chance(0.7)) return press(pick(affordable));
      if (Control* removal = find_tag("shop_remove"); removal && !memory_.shop_removal_tried && chance(0.5)) {
        // Set whether or not a card is removed in the end, so a cancelled removal is not opened
        // again in the same shop.
        memory_.shop_removal_tried = true;
        return press(removal);
      }
      return press(find_tag("shop_leave"));
    }
    case ScreenId::remove: {
      if (chance(0.1)) return press(find_tag("remove_cancel"));
      // The expectation stays at "no change" here; for a shop removal the fall of the deck and the
      // purse is expected at the confirmation that follows.
      return press(pick(tagged("remove_card_index")));
    }
    case ScreenId::event:
      return act_on_event(e);
    case ScreenId::event_choice:
      return act_on_event_pick(e);
    case ScreenId::event_offer:
      return act_on_event_offer(e);
    case ScreenId::event_relic_choice:
      return act_on_relic_trade(e);
    case ScreenId::event_remove:
      return act_on_event_remove();
    default:
      break;
  }
  // A page the driver does not know: any enabled control, any change an event could make.
  e.deck = DeckChange::any_event_change;
  e.gold_free = true;
  e.relics_may_drop = true;
  return press(pick(enabled_controls()));
}

void Driver::expect_event_pick(StepExpectation& e) {
  // Must run before the press: the mode, the payload and the number of picks remaining are read as
  // they stand for the pick about to be made.
  const RunState& run = game().run;
  const EventPickMode* mode = find_event_pick_mode(run.event_choice_mode);
  if (!mode) return;  // an unknown mode picks nothing
  switch (mode->change) {
    case EventPickChange::upgrade_one:
      e.deck = DeckChange::flag_one;
      break;
    case EventPickChange::remove_one:
      e.deck = DeckChange::remove_one;
      break;
    case EventPickChange::replace_one:
    case EventPickChange::transform_one:
      e.deck = DeckChange::replace_one;
      break;
    case EventPickChange::add_copy:
      e.deck = DeckChange::add_copy;
      break;
    case EventPickChange::add_upgraded_copy:
      e.deck = DeckChange::add_upgraded_copy;
      break;
  }
  // The first pick pays what the option deferred; the last runs the step after it.
  const Value& payload = run.event_choice_payload;
  if (get_string(payload, "deferred_effect") == "spend_gold")
    e.gold_cost = get_int(payload, "deferred_amount");
  // Counts from before the press, so 1 means that this pick is the last.
  if (run.event_choice_remaining <= 1 && get_string(payload, "after") == "rare") e.then_adds_one = true;
}

// The event page by its table: an enabled option row, now and then the reroll or the safe option.
bool Driver::act_on_event(StepExpectation& e) {
  // Options weigh 1, "own_style" and the reroll 0.15. The draw is scaled to the sum and the
  // weights are taken off in turn until it falls below 0. With two plain options and the reroll
  // the sum is 2.15; a draw of 0.95 gives about 2.04, then 1.04, then 0.04, then below 0, so the
  // reroll is chosen.
  std::vector<std::pair<Control*, double>> choices;
  for (Control* c : tagged(EVENT_OPTION_ROW))
    choices.emplace_back(c, c->get_meta_string(EVENT_OPTION_ACTION) == "own_style" ? 0.15 : 1.0);
  Control* reroll = find_tag(EVENT_REROLL);
  if (reroll) choices.emplace_back(reroll, 0.15);
  if (choices.empty()) return false;
  double sum = 0;
  for (const auto& [c, w] : choices) sum += w;
  double at = node_rng_.randf() * sum;
  // Stands in case rounding leaves `at` at 0 or above after the last weight.
  Control* chosen = choices.back().first;
  for (const auto& [c, w] : choices) {
    at -= w;
    if (at < 0) {
      chosen = c;
      break;
    }
  }
  if (chosen == reroll) return press(reroll);
  const std::string action = chosen->get_meta_string(EVENT_OPTION_ACTION);
  // An option with a subtitle opens a confirmation. Its action is kept for act_on_confirmation,
  // and this press itself is expected to change nothing.
  if (!event_upgrade_action_subtitle(action).empty()) {
    // Confirmed first: the change comes with the confirmation.
    memory_.pending_event_action = action;
  } else {
    expect_event_action(action, e);
  }
  return press(chosen);
}

bool Driver::act_on_event_pick(StepExpectation& e) {
  Control* card = pick(tagged(EVENT_CARD_CHOICE_INDEX));
  if (!card) return false;
  // "duplicate" and "transform" pick at once; the others are confirmed first.
  const CardActionRequest* request = card_pick_request(game().run.event_choice_mode);
  // An empty kind marks a pick that takes effect with this press, so its change is expected now.
  // For the others act_on_confirmation calls expect_event_pick later.
  if (request && request->kind.empty()) expect_event_pick(e);
  return press(card);
}

bool Driver::act_on_event_offer(StepExpectation& e) {
  Control* card = pick(tagged(EVENT_OFFER_INDEX));
  if (!card) return false;
  const auto& offers = game().run.event_card_offers;
  // The -1 stands in for a missing index and fails the range test below, leaving `named` empty.
  const int64_t index = card->get_meta_int(EVENT_OFFER_INDEX, -1);
  e.deck = DeckChange::add_named;
  if (index >= 0 && index < static_cast<int64_t>(offers.size())) e.named = offers[static_cast<size_t>(index)];
  return press(card);
}

bool Driver::act_on_relic_trade(StepExpectation& e) {
  Control* relic = pick(tagged(EVENT_RELIC_ID));
  if (!relic) return false;
  // Recorded before the press. finish_step then lets this one relic go and also insists that it
  // went.
  e.relic_given = relic->get_meta_string(EVENT_RELIC_ID);
  return press(relic);
}

bool Driver::act_on_event_remove() {
  // The removal is confirmed first.
  return press(pick(tagged(EVENT_REMOVE_INDEX)));
}

// Everything the page shows a player: button labels with their enabled state, and label texts.
std::vector<std::string> Driver::page_texts() {
  std::vector<std::string> out;
  Control* root = game().nodes.root.get();
  if (!root) return out;
  root->walk_pre_order([&](Node* n) {
    auto* c = dynamic_cast<Control*>(n);
    if (!c || gone(c) || !c->is_visible_in_tree()) return;
    // The sign carries the enabled state, so an option that comes back disabled counts as a
    // difference even with the same text.
    if (auto* b = dynamic_cast<Button*>(c)) out.push_back((b->is_disabled() ? "-" : "+") + label_of(b));
    if (auto* l = dynamic_cast<Label*>(c)) out.push_back(l->get_text());
  });
  return out;
}

// Leaves the run for the town through the pause menu, then continues it from the tower: the page
// must come back as it was, with the same offer, prices, pick and promised ink drops.
bool Driver::return_to_town() {
  // The whole trip, with its several presses, is one step to play(). finish_step sees the page it
  // left and the page it came back to, which should be the same, and expects one run save under
  // that page's name.
  Game& g = game();
  const ScreenId page = g.shell.current_screen;
  const std::string page_name(screen_id_name(page));
  // A full copy, since continuing the run may fill g.run again from the save. It and the page
  // texts are taken before the pause menu opens.
  const RunState before = g.run;
  const std::vector<std::string> shown = page_texts();
  // Returns true although the trip failed: a press did happen, and the reason is already recorded,
  // so the step goes on to finish_step as usual.
  auto step_fails = [&](std::string why) {
    fail(std::move(why));
    pressed_label_ = "return_to_town";
    return true;
  };
  handle_pause_shortcut(g);
  // The menu has to be up before its button can be found; each later screen change is settled for
  // the same reason.
  s_.settle(FRAME_BOUND);
  if (!press(find_text("返回墨城")))
    return step_fails("the pause menu on " + page_name + " offered no return to town");
  s_.settle(FRAME_BOUND);
  if (g.shell.current_screen != ScreenId::game_hub)
    return step_fails("returning to town from " + page_name + " did not open the town");
  Control* tower = nullptr;
  for (Control* c : enabled_controls())
    if (c->get_meta_string("hub_building") == "tower") tower = c;
  if (!press(tower)) return step_fails("the town offered no tower");
  s_.settle(FRAME_BOUND);
  Control* resume = nullptr;
  for (Control* c : enabled_controls())
    if (c->get_meta_string("tower_action") == "continue") resume = c;
  if (!press(resume)) return step_fails("the tower offered no way to continue the run left on " + page_name);
  s_.settle(FRAME_BOUND);
  // Each press on the way wrote its own label, so the step's name is set at the end.
  pressed_label_ = "return_to_town";
  // Checks run from coarse to fine: the page, then the saved run fields, then the texts on show. A
  // wrong page would make the texts differ anyway, and naming the page tells more.
  if (g.shell.current_screen != page) {
    fail("the run left on " + page_name + " reopened on " +
         std::string(screen_id_name(g.shell.current_screen)));
  } else if (std::string field = first_saved_difference(before, g.run); !field.empty()) {
    fail("returning to town from " + page_name + " changed " + field);
  } else if (page_texts() != shown) {
    fail("the " + page_name + " page reopened otherwise than it was left");
  }
  return true;
}

// Picks one legal action and sets it going without waiting for it; finish_step lets the frames run
// afterwards. False means that nothing was set going.
bool Driver::fight_played_action() {
  Game& g = game();
  const CombatState& c = g.combat;
  std::vector<sim::Action> actions = sim::legal_actions(g);
  if (actions.empty()) return false;
  sim::Action a;
  if (plan_.policy == sim::Policy::greedy) {
    a = sim::choose_greedy(g, actions);
  } else {
    // Escape is made rare so that most random fights are played out: beside four other actions it
    // has 0.005 / 4.005, about 0.12%.
    auto weight = [](const sim::Action& x) { return x.kind == sim::Action::escape ? 0.005 : 1.0; };
    double sum = 0;
    for (const auto& x : actions) sum += weight(x);
    double at = fight_rng_.randf() * sum;
    // The last action is the fallback if rounding leaves `at` at 0 or above after all weights.
    a = actions.back();
    for (const auto& x : actions) {
      at -= weight(x);
      if (at < 0) {
        a = x;
        break;
      }
    }
  }
  switch (a.kind) {
    case sim::Action::play: {
      const auto& hand = g.screen_refs.hand_buttons;
      NodeHandle widget{};
      // An index outside the hand leaves the default handle, and the card is still queued by its
      // index.
      if (a.index >= 0 && static_cast<size_t>(a.index) < hand.size())
        if (Control* w = hand[static_cast<size_t>(a.index)].get()) widget = w->handle();
      int64_t token = 0;
      // Without a target of its own the action goes by the active enemy. The queue is given that
      // enemy's party_token rather than its position; 0 stands for no such enemy.
      const int64_t member = a.target >= 0 ? a.target : c.active_enemy_index;
      if (member >= 0 && static_cast<size_t>(member) < c.enemy_party.size())
        token = get_int(c.enemy_party[static_cast<size_t>(member)], "party_token");
      pressed_label_ = "play:" + std::to_string(a.index);
      if (CardPlayQueue* queue = singleplayer_card_queue()) {
        spawn(queue->enqueue(g, a.index, widget, token));
      } else {
        return false;
      }
      break;
    }
    case sim::Action::end_turn: {
      pressed_label_ = "end_turn";
      auto* b = dynamic_cast<Button*>(g.screen_refs.combat_end_turn_button.get());
      if (!b || b->is_disabled()) return false;
      // Emitted directly, not through press(), so the label "end_turn" stays. The turn and action
      // counters move only once the button has proved usable.
      b->pressed.emit();
      ++turns_;
      actions_this_turn_ = 0;
      break;
    }
    case sim::Action::escape: {
      pressed_label_ = "escape_fight";
      auto* b = dynamic_cast<Button*>(g.screen_refs.combat_escape_button.get());
      if (!b || b->is_disabled()) return false;
      b->pressed.emit();
      break;
    }
    // The picks below call the game's own choice functions by index or name, without looking for a
    // control to press.
    case sim::Action::hand_pick:
      pressed_label_ = "hand_pick";
      spawn(exhaust_hand_card_choice(g, a.index));
      break;
    case sim::Action::familiar_pick:
      pressed_label_ = "familiar:" + a.familiar;
      spawn(choose_witch_familiar(g, a.familiar));
      break;
    case sim::Action::discard_pick:
      pressed_label_ = "discard_pick";
      spawn(choose_discard_card_to_exhaust(g, a.index));
      break;
    case sim::Action::discard_finish:
      pressed_label_ = "discard_finish";
      spawn(finish_discard_exhaust_choice(g));
      break;
  }
  return true;
}

bool Driver::act_in_fight() {
  Game& g = game();
  // Input is locked while the fight animates, except when a card choice is pending, as that choice
  // may be what the animation waits for. False with no failure set tells play() to let frames run.
  if (g.combat.combat_animating && get_string(g.combat.pending_combat_choice, "kind").empty()) return false;
  if (plan_.fights == FightMode::played) {
    if (turns_ > sim::MAX_PLAYER_TURNS) {
      fail("a fight passed the player turn bound");
      return false;
    }
    // Counted per attempt and not per success, so repeated actions that lead nowhere reach the
    // bound too.
    if (++actions_this_turn_ > ACTIONS_PER_TURN_BOUND) {
      fail("a player turn passed the action bound");
      return false;
    }
    return fight_played_action();
  }
  // In the modes that do not play fights out, the fight is settled in one step by calling its
  // ending: the loss on the chosen floor, a victory elsewhere.
  if (plan_.fights == FightMode::lost_at && g.run.current_row == plan_.lose_floor) {
    pressed_label_ = "lose";
    render_ending(g, false);
  } else {
    pressed_label_ = "win";
    combat_victory(g);
  }
  return true;
}

void Driver::finish_step(const std::string& what, const StepExpectation& e, ScreenId before,
                         const DeckCounts& deck_before, int64_t gold_before, size_t saves_before,
                         const std::vector<std::string>& relics_before) {
  Game& g = game();
  // Everything below reads the state, so the frames have to settle first. A step that does not
  // settle is still folded and checked.
  if (!s_.settle(FRAME_BOUND)) fail("a step did not settle within the frame bound: " + what);
  const ScreenId after = g.shell.current_screen;
  if (after != before) ++pages_;
  digest(screen_id_name(after));
  digest(what);
  // Card numbers are left out of the state digest, so the numbering that the card queue hands out
  // does not affect the comparison.
  const uint64_t state = sim::state_digest(g, sim::CardNumbers::ignored);
  digest(std::string_view(reinterpret_cast<const char*>(&state), sizeof state));
  if (snapshot) {
    char hex[17];
    // Sixteen hex digits and the terminator fill the 17 bytes.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(state));
    steps_since_snapshot.push_back(std::string(screen_id_name(before)) + " > " + what + " > " +
                                   std::string(screen_id_name(after)) + " " + hex);
    fields_since_snapshot.push_back(field_texts(g));
  }
  if (plan_.log)
    log_.push_back(std::to_string(g.run.current_row) + " " + std::string(screen_id_name(before)) + " > " +
                   what + " > " + std::string(screen_id_name(after)));
  // The folding is done by now, so a run gives the same digest with checks on or off as long as no
  // check fails.
  if (!plan_.check) return;

  const RunState& run = g.run;
  // True only when the step both began and ended in the fight; the steps that enter or finish one
  // do not count.
  const bool in_fight = before == ScreenId::combat && after == ScreenId::combat;
  // Gold.
  if (run.gold < 0) fail("gold below 0");
  // Entering a merchant's fight moves the purse into combat money, which the settlement pays back.
  if (!e.gold_free && before != ScreenId::combat && after != ScreenId::combat && run.gold < gold_before &&
      gold_before - run.gold != e.gold_cost)
    fail("gold fell by " + std::to_string(gold_before - run.gold) + " on " + what);
  // Deck: never inside a fight, else only as the press may change it.
  const DeckCounts deck_after = deck_counts(run.deck);
  if (before == ScreenId::combat) {
    // Stands in for `e`, so no expectation set elsewhere can excuse a deck change in a step that
    // began in combat.
    StepExpectation none;
    // A won fight's own reward adds nothing: the card comes with the press on the reward page.
    if (std::string broken = check_deck_change(deck_before, deck_after, none); !broken.empty())
      fail("the deck changed inside a fight");
  } else if (std::string broken = check_deck_change(deck_before, deck_after, e); !broken.empty()) {
    fail(broken + ": " + what);
  }
  bool all_numbered = false;
  // Holds pointers into the piles, so no pile may gain or lose entries until the numbers are put
  // back below.
  std::vector<std::pair<Value*, Value>> set_aside;
  if (in_fight && plan_.fights == FightMode::played) {
    // The card-play queue numbers the fight's cards the first time it needs their identities (and
    // a copy that came to share a number gets a new one). Once every carried card holds a number,
    // each number must sit in exactly one place and the numbered cards must be the deck.
    uids_.clear();
    all_numbered = true;
    // A card made for this fight alone may be numbered too, but is no card of the deck: its number
    // is set aside while the rules are checked.
    auto take = [&](Value& entry) {
      if (!entry.contains("_multiplayer_uid")) {
        // A temporary card without a number does not hold the check back; a deck card without one
        // does, since the numbered cards could not make up the whole deck yet.
        if (!get_bool(entry, "temporary")) all_numbered = false;
        return;
      }
      if (get_bool(entry, "temporary")) {
        set_aside.emplace_back(&entry, entry["_multiplayer_uid"]);
        entry.erase("_multiplayer_uid");
        return;
      }
      const std::string uid = std::to_string(get_int(entry, "_multiplayer_uid"));
      // A number that two cards share is listed once, which leaves the double for check_invariants
      // to find.
      if (std::find(uids_.begin(), uids_.end(), uid) == uids_.end()) uids_.push_back(uid);
    };
    for (auto* pile : {&g.combat.draw_pile, &g.combat.hand, &g.combat.discard_pile, &g.combat.exhaust_pile})
      for (Value& entry : *pile) take(entry);
    for (Value& sealed : g.combat.enemy_sealed_cards)
      if (sealed.contains("entry")) take(sealed["entry"]);
  }
  if (in_fight && plan_.fights == FightMode::played && all_numbered) {
    if (std::string broken = sim::check_invariants(g, uids_, true); !broken.empty()) {
      // Written before the set-aside numbers return, so temporary cards show up here without
      // theirs.
      std::string entries;
      for (const auto* pile :
           {&g.combat.draw_pile, &g.combat.hand, &g.combat.discard_pile, &g.combat.exhaust_pile})
        for (const Value& entry : *pile) entries += " " + entry.dump();
      for (const Value& sealed : g.combat.enemy_sealed_cards) entries += " sealed:" + sealed.dump();
      fail("in a fight: " + broken + " after " + what + ";" + entries);
    }
  }
  // Has to run whether or not the check failed: without it the temporary cards would go into the
  // next step with their numbers gone.
  for (auto& [entry, uid] : set_aside) (*entry)["_multiplayer_uid"] = uid;

  if (!in_fight && after != ScreenId::combat) {
    if (std::string broken = check_run_state(g); !broken.empty()) fail(broken + " after " + what);
  }
  // Relics only grow, except through an event's trade, which takes exactly the one given.
  for (const std::string& id : relics_before) {
    // relic_given is empty outside a trade and then matches no held relic, so each relic from
    // before must still be there.
    if (!e.relics_may_drop && id != e.relic_given &&
        std::find(run.relics.begin(), run.relics.end(), id) == run.relics.end())
      fail("a relic went missing: " + id);
  }
  if (!e.relic_given.empty() &&
      std::find(run.relics.begin(), run.relics.end(), e.relic_given) != run.relics.end())
    fail("the relic trade kept " + e.relic_given);
  // The map: links never change; types only by the compass's rewrite.
  const uint64_t links = map_links_hash(run.tower_map);
  if (links != memory_.links_hash) fail("the map's links changed");
  const uint64_t types = map_types_hash(run.tower_map);
  if (types != memory_.types_hash) {
    // The compass excuses new types only in the very step that brings it. The new hash then
    // becomes the one to hold to, and a later rewrite fails again.
    const bool compass_gained =
        std::find(run.relics.begin(), run.relics.end(), "old_compass") != run.relics.end() &&
        std::find(relics_before.begin(), relics_before.end(), "old_compass") == relics_before.end();
    if (!compass_gained) fail("the map's node types changed");
    memory_.types_hash = types;
  }
  // The row may stay or rise by one, and it may rise only in a step that began on the map, where a
  // node is chosen.
  if (run.current_row < memory_.last_row) fail("the row fell");
  if (run.current_row > memory_.last_row + 1) fail("the row grew by more than one");
  if (run.current_row == memory_.last_row + 1 && before != ScreenId::map)
    fail("the row grew off the map page");
  memory_.last_row = run.current_row;
  // Save points: one after a victory that opens the reward page and after each node's end.
  const size_t saves = s_.saves().size() - saves_before;
  size_t expected = 0;
  std::string expected_screen;
  // Later lines override earlier ones, so the trip to town has the last word. Coming back from the
  // deck page to the map ends no node and therefore expects no save.
  if (after == ScreenId::reward && before == ScreenId::combat) expected = 1, expected_screen = "reward";
  if (after == ScreenId::map && before != ScreenId::map && before != ScreenId::deck)
    expected = 1, expected_screen = "map";
  if (e.saves_here) expected = 1, expected_screen = std::string(screen_id_name(before));
  // The number of saves is checked before the name: one save under the wrong page's name is a
  // different failure from a missing or doubled one.
  if (saves != expected) {
    fail(std::to_string(saves) + " run saves after " + what + " (" + std::string(screen_id_name(before)) +
         " to " + std::string(screen_id_name(after)) + ")");
  } else if (expected == 1 && s_.saves().back() != expected_screen) {
    fail("a run save on " + s_.saves().back() + " where " + expected_screen + " was due");
  }
  // Once per run a save is read back into a fresh game: every saved run field comes back the same.
  if (saves == 1 && expected_screen == "map" && !save_compared_ && run.current_row >= 3) {
    // Waits for row 3, so that the run has some progress to compare, and is done once to keep the
    // cost down.
    save_compared_ = true;
    // Its own services, so reading the save reports nothing into this run's profile.
    Services quiet;
    // Shares the save paths with the running game, so it reads the file just written. `quiet` is
    // declared first and so outlives the game that points to it.
    Game fresh;
    fresh.save_paths = g.save_paths;
    fresh.hooks = g.hooks;
    fresh.services = &quiet;
    if (!load_run_game(fresh)) {
      fail("the run save did not load");
    } else if (std::string field = first_saved_difference(run, fresh.run); !field.empty()) {
      fail("the run save gave back another " + field);
    }
  }
  // No soft-lock: every page but the ending leads on.
  if (after != ScreenId::ending && after != ScreenId::combat && enabled_controls().empty())
    fail(std::string("no enabled control on ") + std::string(screen_id_name(after)));
  if (after == ScreenId::combat && !g.combat.combat_animating && sim::legal_actions(g).empty())
    fail("a fight took no input");
  // Outside a fight no task may be left over after settling; one that still waits could act on a
  // later page.
  if (s_.tree().scheduler().spawned_count() > 0 && after != ScreenId::combat)
    fail("a task is still waiting on " + std::string(screen_id_name(after)));
}

RunResult Driver::play() {
  Game& g = game();
  RunResult result;
  // The baselines come from the game as it stands, for the original and for a copy alike,
  // replacing what restore() brought along.
  memory_.links_hash = map_links_hash(g.run.tower_map);
  memory_.types_hash = map_types_hash(g.run.tower_map);
  memory_.last_row = g.run.current_row;
  // A copy goes on with the original's choice.
  if (memory_.return_at_node_page == 0) memory_.return_at_node_page = node_rng_.randi_range(1, 5);
  // Starting from none makes the opening map count as the first map page.
  ScreenId previous = ScreenId::none;
  // A turn of the loop in which a locked fight just ran its frames counts against STEP_BOUND as
  // well.
  for (int64_t step = 0; failure_.empty(); ++step) {
    if (step >= STEP_BOUND) {
      fail("the run passed its step bound");
      break;
    }
    const ScreenId screen = g.shell.current_screen;
    if (screen == ScreenId::ending) break;
    if (screen == ScreenId::map && previous != ScreenId::map) {
      ++map_pages_;
      // Taken before this step draws anything, so the copy's first draw on the map is the one the
      // original makes right after this.
      if (take_snapshot_at_map && map_pages_ == snapshot_map_page && !snapshot) {
        Snapshot snap;
        snap.state = copy_state(g, fight_rng_);
        copy_listed_fields(g.profile, snap.profile);
        snap.memory = memory_;
        snap.node_rng = node_rng_.state();
        snap.fight_rng = fight_rng_.state();
        snap.valid = true;
        snapshot = snap;
      }
    }
    // Counted on arrival. Moving from one such page to another, say from an event to its card
    // choice, counts again.
    if (is_node_page(screen) && previous != screen) ++memory_.node_pages;
    if (screen == ScreenId::combat && previous != ScreenId::combat) {
      // Counters left from the last fight would otherwise run into this one's bounds.
      uids_.clear();
      turns_ = 1;
      actions_this_turn_ = 0;
      ++memory_.fights;
      if (g.combat.combat_context == "elite") ++memory_.elites;
    }
    previous = screen;

    StepExpectation e;
    // What the checks compare the step's end with (unchecked, a step folds only its digest).
    const DeckCounts deck_before = plan_.check ? deck_counts(g.run.deck) : DeckCounts{};
    // Read before acting, since the press may change the state before it returns.
    const int64_t gold_before = g.run.gold;
    const size_t saves_before = s_.saves().size();
    const std::vector<std::string> relics_before = plan_.check ? g.run.relics : std::vector<std::string>{};
    pressed_label_.clear();
    bool acted;
    if (screen == ScreenId::combat) {
      acted = act_in_fight();
      e.gold_free = true;
      if (!acted && failure_.empty()) {
        // Input is locked: let the fight's frames run.
        for (int i = 0; i < FRAME_BOUND && g.combat.combat_animating; ++i) s_.step();
        // Frames alone should end the animation. If they do, the loop looks at the screen again
        // without counting a press, as the fight may have moved on to another page.
        if (g.combat.combat_animating) fail("a fight stayed locked");
        continue;
      }
    } else {
      acted = act_on_page(e);
    }
    if (!acted) {
      fail(std::string("nothing to press on ") + std::string(screen_id_name(screen)));
      break;
    }
    ++presses_;
    // Gets the screen the step began on; finish_step reads the one it ended on itself.
    finish_step(pressed_label_, e, screen, deck_before, gold_before, saves_before, relics_before);
  }

  if (g.shell.current_screen == ScreenId::ending) {
    ++memory_.endings;
    if (plan_.check) {
      if (g.run.run_active) fail("a run is still active after the ending");
      if (has_save_game(g)) fail("a run save is left after the ending");
    }
  }
  result.failure = failure_;
  // A recorded failure outranks the ending, even one noted after a victory was shown. The last
  // case covers a run that is on no ending screen.
  result.outcome = !failure_.empty()                            ? RunOutcome::failed
                   : g.run.ending_victory                       ? RunOutcome::victory
                   : g.shell.current_screen == ScreenId::ending ? RunOutcome::defeat
                                                                : RunOutcome::failed;
  result.floor = g.run.current_row;
  result.fights = memory_.fights;
  result.elites = memory_.elites;
  result.events = memory_.events;
  result.shops = memory_.shops;
  result.rests = memory_.rests;
  result.cards_bought = memory_.bought;
  result.cards_removed = memory_.removed;
  result.gold = g.run.gold;
  result.digest = digest_;
  result.log = log_;
  result.node_types = memory_.node_types;
  result.presses = presses_;
  result.pages = pages_;
  result.controls_created = s_.controls_created();
  result.saves = static_cast<int64_t>(s_.saves().size());
  result.returned_to_town = memory_.returned_to_town;
  if (Control* root = g.nodes.root.get()) {
    root->walk_pre_order([&](Node* n) {
      if (auto* l = dynamic_cast<Label*>(n); l && !gone(l) && l->has_meta("ending_subtitle"))
        result.ending_subtitle = l->get_text();
    });
  }
  return result;
}

// The permanent talents at random ranks, drawn from the set-up stream.
void random_talents(Game& g, Rng& setup) {
  // Uses one draw per talent from the set-up stream. pick_buff draws from the same stream
  // afterwards, so with random talents a seed may give another random buff than without them.
  for (const MetaTalentDefinition& t : MetaTalentData::TALENTS())
    g.profile.meta_talent_ranks[std::string(t.id)] = setup.randi_range(0, t.max_rank);
}

std::string pick_buff(const RunPlan& plan, Rng& setup) {
  if (plan.buff == "none") return "";
  if (plan.buff != "random") return plan.buff;
  const std::vector<std::string> buffs = GameData::character_buff_ids(plan.character);
  // The upper end is included on purpose: it is one value past the last buff and stands for no
  // buff. With three buffs the draw is 0 to 3, and 3 gives "".
  const int64_t at = setup.randi_range(0, static_cast<int64_t>(buffs.size()));
  return at < static_cast<int64_t>(buffs.size()) ? buffs[static_cast<size_t>(at)] : "";
}

void prepare_profile(Game& g, const RunPlan& plan) {
  // Opens every character in the catalogue, whichever one the plan names. play_run calls this for
  // the original and again for the copy's fresh game.
  for (const auto& [id, row] : GameData::CHARACTERS()) g.profile.character_unlock_overrides[id] = true;
  g.profile.highest_unlocked_difficulty = plan.difficulty;
  for (auto& [key, seen] : g.shell.tutorial_completed.items()) seen = true;
}

}  // namespace

RunResult play_run(const RunPlan& plan) {
  // One seed is split into streams for set-up, run, shuffle and policy, so more draws in one do
  // not disturb the others.
  const sim::SeedStreams streams = sim::derive_streams(plan.seed);
  Rng setup(streams.setup);
  std::optional<Snapshot> snapshot;
  uint64_t original_tail = 0;
  std::vector<std::string> original_steps;
  std::vector<std::vector<std::string>> original_fields;
  RunResult result;
  {
    RunSession session;
    Game& g = session.game();
    // The streams have to be seeded before the run starts, since starting it may already draw from
    // them.
    g.shell.rng.seed(streams.run);
    shuffle_rng().seed(streams.shuffle);
    prepare_profile(g, plan);
    if (plan.random_talents) random_talents(g, setup);
    const std::string buff = pick_buff(plan, setup);
    g.run.selected_difficulty = plan.difficulty;
    g.run.game_mode = "single";
    start_run_with_character(g, plan.character, buff);
    if (!session.settle(FRAME_BOUND) || g.shell.current_screen != ScreenId::map) {
      result.failure = "the run did not open on the map";
      return result;
    }
    Driver driver(plan, session);
    // The fight stream gets a seed derived from the policy seed, so both follow from the plan
    // without running alike.
    driver.seed(streams.policy, streams.policy ^ 0x5deece66dULL);
    if (plan.replay_copy) {
      driver.take_snapshot_at_map = true;
      // A generator of its own, so choosing the copy point takes no draw from the driver; the
      // original plays the same with or without a copy.
      Rng point(streams.policy ^ 0x2545f4914f6cdd1dULL);
      driver.snapshot_map_page = point.randi_range(2, 12);
    }
    result = driver.play();
    snapshot = driver.snapshot;
    original_tail = driver.digest_since_snapshot;
    original_steps = driver.steps_since_snapshot;
    original_fields = driver.fields_since_snapshot;
  }
  if (!plan.replay_copy || !result.failure.empty()) return result;
  if (!snapshot) return result;  // the run ended before the copy point

  // The copy: a fresh game filled only through the field lists, reopened on the map, plays the rest.
  RunSession session;
  // From here on `result` holds the original's outcome; the copy can turn it into a failure but
  // adds no figures of its own.
  Game& g = session.game();
  prepare_profile(g, plan);
  // Comes after prepare_profile, so the copied fields have the last word over the prepared ones.
  copy_listed_fields(snapshot->profile, g.profile);
  Rng unused;
  // The fight stream that comes with the state goes into a throwaway generator; the copy's driver
  // takes it from the snapshot in restore().
  restore_state(g, unused, snapshot->state);
  g.run.run_active = true;
  g.run.game_mode = "single";
  // The restored state has no page on show yet, and the driver needs the map's controls before its
  // first step.
  render_run_screen(g, ScreenId::map);
  session.settle(FRAME_BOUND);
  Driver copy(plan, session);
  copy.restore(*snapshot);
  // The copy folds its digest from its first step, as the original did from the copy point.
  copy.snapshot = snapshot;
  const RunResult copied = copy.play();
  if (!copied.failure.empty()) {
    result.outcome = RunOutcome::failed;
    result.failure = "the copy failed: " + copied.failure;
  } else if (copy.digest_since_snapshot != original_tail) {
    result.outcome = RunOutcome::failed;
    result.failure = "a copy made through the field lists played on differently";
    const auto& a = original_steps;
    const auto& b = copy.steps_since_snapshot;
    // Looks for the first step whose text differs and reports that one alone, as later steps
    // differ in its wake. A list that ended early shows "<end>".
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
      const std::string la = i < a.size() ? a[i] : "<end>";
      const std::string lb = i < b.size() ? b[i] : "<end>";
      if (la != lb) {
        result.failure += " (step " + std::to_string(i) + ": '" + la + "' vs '" + lb + "')";
        // The step index also finds the field texts, so the fields that differ at that step are
        // named, each cut to 300 characters.
        if (i < original_fields.size() && i < copy.fields_since_snapshot.size()) {
          const auto& fa = original_fields[i];
          const auto& fb = copy.fields_since_snapshot[i];
          for (size_t k = 0; k < std::min(fa.size(), fb.size()); ++k)
            if (fa[k] != fb[k])
              result.failure += "\n  " + fa[k].substr(0, 300) + "\n  " + fb[k].substr(0, 300);
        }
        break;
      }
    }
    if (a == b) result.failure += " (the same " + std::to_string(a.size()) + " steps)";
  }
  return result;
}

// Builds a command line for this one run with checks and log on. The losing floor joins the mode,
// as in "lost@12".
std::string replay_command(const RunPlan& plan) {
  std::string fights = plan.fights == FightMode::played ? "played"
                       : plan.fights == FightMode::won  ? "won"
                                                        : "lost@" + std::to_string(plan.lose_floor);
  return "quorvale-run --character " + plan.character + " --difficulty " + std::to_string(plan.difficulty) +
         " --seed " + std::to_string(plan.seed) + " --fights " + fights + " --policy " +
         (plan.policy == sim::Policy::greedy ? "greedy" : "random") + " --buff " + plan.buff + " --talents " +
         (plan.random_talents ? "random" : "none") + " --runs 1 --check --log";
}

std::string result_line(const RunPlan& plan, const RunResult& r) {
  const char* outcome = r.outcome == RunOutcome::victory  ? "victory"
                        : r.outcome == RunOutcome::defeat ? "defeat"
                                                          : "FAILED";
  // Padded with zeros to 16 digits, so two digests can be compared as text.
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(r.digest));
  return "seed " + std::to_string(plan.seed) + "  " + plan.character + "  " + outcome + " on floor " +
         std::to_string(r.floor) + "  fights " + std::to_string(r.fights) + "  elites " +
         std::to_string(r.elites) + "  events " + std::to_string(r.events) + "  shops " +
         std::to_string(r.shops) + "  rests " + std::to_string(r.rests) + "  bought " +
         std::to_string(r.cards_bought) + "  removed " + std::to_string(r.cards_removed) + "  gold " +
         std::to_string(r.gold) + "  digest " + digest;
}

}  // namespace qv::run_sim
