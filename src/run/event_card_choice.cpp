/*
 * Runs an event's card pick from stored mode to finished node. start_event_card_choice writes the
 * mode, the count and the payload into the run, and rendering rebuilds the page from those fields
 * alone, so a saved pick reopens the same way. A press goes through request_event_card_choice to a
 * confirmation and then to event_choose_card, which pays a pending cost, changes the deck and
 * either renders again or completes. Deck indices are only good until the deck changes, so the
 * page is rebuilt between picks and eligibility is tested again on the way to each change.
 * Completion clears the stored pick before its follow-up, because that follow-up may start another
 * pick in the same fields.
 */
#include "run/event_card_choice.h"

#include <algorithm>
#include <string>

#include "combat/block_heal.h"
#include "combat_screen/ink_card_button.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "core/log.h"
#include "core/text_format.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"
#include "platform/controls/box_container.h"
#include "platform/controls/scroll_container.h"
#include "profile/achievement_glue.h"
#include "profile/discovery.h"
#include "run/card_action_confirmation.h"
#include "run/event_actions.h"
#include "run/event_table.h"
#include "run/finish_node.h"
#include "run/relic_grant.h"
#include "shell/localize_text.h"
#include "shell/run_header.h"
#include "shell/screens.h"

namespace qv {

namespace {

using enum EventPickChange;

// A mode listed here also needs a branch in event_card_is_eligible; without one no card qualifies
// and the pick completes as soon as it is rendered. Several modes share one deck change and differ
// only in which cards they accept.
constexpr EventPickMode MODES[] = {
    {"upgrade", upgrade_one, false, true},
    {"upgrade_attack", upgrade_one, false, true},
    {"upgrade_non_attack", upgrade_one, false, true},
    {"remove", remove_one, true, false},
    {"remove_skill", remove_one, true, false},
    {"remove_basic", remove_one, true, false},
    {"remove_highest", remove_one, false, false},
    {"replace_basic", replace_one, true, true},
    {"sell", remove_one, true, false},
    {"duplicate", add_copy, false, true},
    {"duplicate_upgraded", add_upgraded_copy, false, true},
    {"transform", transform_one, false, true},
};

// Must match the branches of apply_event_choice_deferred_effect: an effect missing here is dropped
// from the payload on render and so never charged.
constexpr std::string_view DEFERRED_EFFECTS[] = {"spend_gold", "lose_hp", "lose_max_hp"};

std::string card_type(const Value& entry) {
  return get_string(GameData::card_value(entry), "type");
}

int64_t effective_cost(const Value& entry) {
  return get_int(GameData::card_value(entry), "cost", 0);
}

// Starts at INT64_MIN so that the first card replaces it whatever its cost. An empty deck returns
// that start value, which no card is compared with, since eligibility rejects the index first.
int64_t highest_deck_cost(const Game& g) {
  int64_t best = INT64_MIN;
  for (const Value& entry : g.run.deck) best = std::max(best, effective_cost(entry));
  return best;
}

std::string card_rarity(std::string_view id) {
  return get_string(GameData::card_value(make_card_entry(id)), "rarity");
}

// The entry replaced by a pool card of its rarity and another id; none such leaves it and draws
// nothing, so the coins paid stay spent.
void transform_entry(Game& g, size_t index) {
  // The id is copied because the entry it comes from is overwritten below.
  const std::string id = get_string(g.run.deck[index], "id");
  const std::string rarity = card_rarity(id);
  std::vector<std::string> candidates;
  for (const std::string& other :
       GameData::card_pool(g.run.selected_character, g.run.selected_archetype_id)) {
    if (other != id && card_rarity(other) == rarity) candidates.push_back(other);
  }
  if (candidates.empty()) return;
  // randi_range includes both ends, hence the size minus one: four candidates draw 0 to 3. The
  // early return above keeps the range from becoming 0 to -1.
  const std::string picked = candidates[static_cast<size_t>(
      g.shell.rng.randi_range(0, static_cast<int64_t>(candidates.size()) - 1))];
  // The new entry is built from the id alone and takes the same deck position, so an upgraded flag
  // on the old entry does not carry over.
  g.run.deck[index] = make_card_entry(picked);
  discover_character_card(g, picked);
}

// A payload as the page may trust it: a record, with an unknown deferred cost dropped (it would
// refuse every pick forever).
void repair_payload(Game& g) {
  // A reference, so the repair changes the stored run and not a copy.
  Value& payload = g.run.event_choice_payload;
  if (!payload.is_object()) payload = Value::object();
  if (!has(payload, "deferred_effect")) return;
  const std::string effect = get_string(payload, "deferred_effect");
  if (std::find(std::begin(DEFERRED_EFFECTS), std::end(DEFERRED_EFFECTS), effect) !=
      std::end(DEFERRED_EFFECTS))
    return;
  log_warning("Unknown deferred event effect: {}", effect);
  // Only the two cost keys go; title, subtitle and the "after" step stay, so the pick carries on
  // without a cost.
  payload.erase("deferred_effect");
  payload.erase("deferred_amount");
}

// The fallback covers a missing key and a value that is not text; a stored empty text is returned
// as it is. The payload must already be an object, which repair_payload sees to before the page
// reads it.
std::string payload_text(const Value& payload, const char* key, std::string_view fallback) {
  const auto it = payload.find(key);
  return it != payload.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

}  // namespace

// The pointer refers to the static table, so it stays valid after the run's mode is cleared.
const EventPickMode* find_event_pick_mode(std::string_view mode) {
  for (const EventPickMode& row : MODES) {
    if (row.mode == mode) return &row;
  }
  return nullptr;
}

int64_t event_pick_mode_count() {
  return static_cast<int64_t>(std::size(MODES));
}

// An index out of range is clamped to the nearest row: -1 gives row 0 and 99 gives row 11.
const EventPickMode& event_pick_mode(int64_t i) {
  return MODES[std::clamp<int64_t>(i, 0, event_pick_mode_count() - 1)];
}

bool event_card_is_eligible(const Game& g, int64_t index, std::string_view mode) {
  // Comes first because a confirmed press can bring an index from before a deck change, and the
  // next line indexes the deck.
  if (index < 0 || index >= static_cast<int64_t>(g.run.deck.size())) return false;
  const Value& entry = g.run.deck[static_cast<size_t>(index)];
  const bool upgraded = get_bool(entry, "upgraded");
  if (mode == "upgrade") return !upgraded;
  if (mode == "upgrade_attack") return !upgraded && card_type(entry) == "攻击";
  if (mode == "upgrade_non_attack") {
    const std::string type = card_type(entry);
    // Names the accepted types instead of excluding attacks, so a card of any further type is not
    // eligible.
    return !upgraded && (type == "防御" || type == "技能");
  }
  if (mode == "remove_skill") return card_type(entry) == "技能";
  if (mode == "remove_basic" || mode == "replace_basic") return is_basic_card_entry(entry);
  // Ties all qualify: with costs 1, 3 and 3, both cards of cost 3 can be picked. The maximum is
  // worked out from the current deck on each call, so it follows the deck after an earlier pick.
  if (mode == "remove_highest") return effective_cost(entry) == highest_deck_cost(g);
  // These modes take any card in the deck, upgraded or not. The list ends in false for a name it
  // lacks, which leaves an unknown mode with no eligible cards.
  return mode == "remove" || mode == "sell" || mode == "duplicate" || mode == "duplicate_upgraded" ||
         mode == "transform";
}

std::vector<int64_t> eligible_event_cards(const Game& g) {
  std::vector<int64_t> out;
  for (int64_t i = 0; i < static_cast<int64_t>(g.run.deck.size()); ++i) {
    if (event_card_is_eligible(g, i, g.run.event_choice_mode)) out.push_back(i);
  }
  return out;
}

void start_event_card_choice(Game& g, std::string_view mode, std::string_view title,
                             std::string_view subtitle, int64_t remaining, const Value& payload) {
  RunState& run = g.run;
  run.event_choice_mode = std::string(mode);
  // A negative count becomes 0, which the render below treats as a finished pick.
  run.event_choice_remaining = std::max<int64_t>(0, remaining);
  run.event_choice_payload = payload.is_object() ? payload : Value::object();
  // Written after the payload is copied, so these two replace a title or subtitle the caller's
  // payload already had.
  run.event_choice_payload["title"] = std::string(title);
  run.event_choice_payload["subtitle"] = std::string(subtitle);
  // Last, because rendering can complete the pick at once and finish the node; by then the fields
  // set above are already cleared.
  render_event_card_choice(g);
}

GridContainer* add_event_card_grid(Game& g, const std::vector<int64_t>& indices, std::string_view tag,
                                   void (*on_press)(Game&, int64_t)) {
  Control* root = g.nodes.root.get();
  if (!root) return nullptr;
  auto* scroll = root->make_child<ScrollContainer>();
  scroll->set_name("EventCardScroll");
  scroll->set_rect(Rect2(64, 112, 1152, 535));
  scroll->set_horizontal_scroll_mode(ScrollMode::disabled);
  auto* grid = scroll->make_child<GridContainer>();
  grid->set_name("EventCardGrid");
  grid->set_columns(5);
  grid->add_theme_constant_override("h_separation", 15);
  grid->add_theme_constant_override("v_separation", 15);
  // The press callbacks run long after this function returns, so they hold a pointer to the game,
  // which must outlive the widgets.
  Game* game = &g;
  for (int64_t index : indices) {
    // A stale index is skipped, so the grid can hold fewer cards than indices were passed.
    if (index < 0 || index >= static_cast<int64_t>(g.run.deck.size())) continue;
    auto card = make_card_button(g, g.run.deck[static_cast<size_t>(index)],
                                 [game, index, on_press] { on_press(*game, index); });
    // The tag holds the deck index, not the position in the grid. With eligible cards 2 and 5, the
    // second widget is tagged 5.
    card->set_meta(std::string(tag), index);
    grid->add_child(std::move(card));
  }
  return grid;
}

void render_event_card_choice(Game& g) {
  RunState& run = g.run;
  log_info("screen: {}", screen_id_name(ScreenId::event_choice));
  g.shell.current_screen = ScreenId::event_choice;
  clear_screen(g);
  // Must run before the payload is read below, since payload_text looks up keys in an object.
  repair_payload(g);
  const std::vector<int64_t> eligible = eligible_event_cards(g);
  // An unknown mode also ends here through the empty list. With two picks left and no eligible
  // card, the rest is dropped but the "after" step still runs.
  if (run.event_choice_mode.empty() || run.event_choice_remaining < 1 || eligible.empty()) {
    complete_event_card_choice(g);
    return;
  }
  const Value& payload = run.event_choice_payload;
  std::string subtitle = localize_text(g, payload_text(payload, "subtitle", "选择卡牌"));
  // Counts the pick now on show: with 2 left the subtitle says 2, and with 1 left it says nothing.
  if (run.event_choice_remaining > 1)
    subtitle += format_text(localize_text(g, " · 还需选择 %d 张"), {run.event_choice_remaining});
  add_header(g, localize_text(g, payload_text(payload, "title", "选择卡牌")), subtitle);
  add_event_card_grid(g, eligible, EVENT_CARD_CHOICE_INDEX, request_event_card_choice);
}

void request_event_card_choice(Game& g, int64_t index) {
  if (g.shell.current_screen != ScreenId::event_choice) return;
  const std::string mode = g.run.event_choice_mode;
  // Tested before the overlay opens and again in event_choose_card, because the deck may differ by
  // the time the player confirms.
  if (!event_card_is_eligible(g, index, mode)) return;
  const CardActionRequest* request = card_pick_request(mode);
  if (!request) return;
  // Index and mode are captured by value, since the pick's own fields can be cleared or replaced
  // before the callback runs.
  request_card_action(g, request->requester, index, 0, [index, mode](Game& game) {
    // The pick may have moved on while the overlay was open.
    if (game.run.event_choice_mode == mode) event_choose_card(game, index);
  });
}

bool apply_event_choice_deferred_effect(Game& g) {
  Value& payload = g.run.event_choice_payload;
  // Nothing to pay counts as paid, so picks without a cost pass straight through.
  if (!payload.is_object() || !has(payload, "deferred_effect")) return true;
  const std::string effect = get_string(payload, "deferred_effect");
  // Held at 0 or above so that a negative stored amount cannot turn a cost into a gain.
  const int64_t amount = std::max<int64_t>(0, get_int(payload, "deferred_amount", 0));
  if (effect == "spend_gold") {
    // On refusal the keys stay in the payload, so the cost is still owed at the next attempt.
    if (!spend_event_gold(g, amount)) return false;
  } else if (effect == "lose_hp") {
    damage_player_outside_combat(g, amount);
  } else if (effect == "lose_max_hp") {
    adjust_event_max_hp(g, -amount);
  } else {
    return false;
  }
  // Removing the keys is what makes the cost a single one: with 2 picks and a cost of 30 gold, the
  // first pays 30 and the second finds nothing to pay.
  payload.erase("deferred_effect");
  payload.erase("deferred_amount");
  return true;
}

bool event_choose_card(Game& g, int64_t index) {
  RunState& run = g.run;
  const std::string mode = run.event_choice_mode;
  const EventPickMode* row = find_event_pick_mode(mode);
  if (!row || !event_card_is_eligible(g, index, mode)) return false;
  // Paid after the eligibility test and before the deck changes: an ineligible card costs nothing,
  // and an unpaid cost leaves the deck as it was.
  if (!apply_event_choice_deferred_effect(g)) return false;
  const auto at = static_cast<size_t>(index);
  const Value entry = run.deck[at];  // a deep copy: the pick may remove the original
  switch (row->change) {
    case upgrade_one:
      run.deck[at]["upgraded"] = true;
      play_game_sfx(g, "upgrade");
      g.services->record_card_upgrade();
      break;
    case remove_one:
      run.deck.erase(run.deck.begin() + static_cast<std::ptrdiff_t>(at));
      if (mode == "sell") {
        add_event_gold(g, 50);
        play_game_sfx(g, "coins");
      }
      break;
    case replace_one:
      run.deck.erase(run.deck.begin() + static_cast<std::ptrdiff_t>(at));
      // Drawn after the old card is gone, so the deck keeps its size.
      add_random_event_card(g, "普通");
      break;
    case add_copy:
      // The copy keeps the entry's fields, so duplicating an upgraded card gives a second upgraded
      // one.
      run.deck.push_back(entry);
      if (run.event_index == 15) g.services->record_event_outcome("caravan_duplicate");
      break;
    case add_upgraded_copy: {
      // The flag is set on a second copy, so the card in the deck stays as it was.
      Value copy = entry;
      copy["upgraded"] = true;
      run.deck.push_back(std::move(copy));
      play_game_sfx(g, "upgrade");
      g.services->record_card_upgrade();
      if (run.event_index == 23) g.services->record_event_outcome("last_page_duplicate_upgrade");
      break;
    }
    case transform_one:
      transform_entry(g, at);
      break;
  }
  if (row->removal_sound) play_game_sfx(g, "card_remove");
  // Reported once the deck has changed and before the next page or the end of the node, so it sees
  // the result of this pick.
  if (row->reports_run_state) achievement_record_run_state(g);
  // From 2, the first pick leaves 1 and shows the page again; the second leaves 0 and completes.
  run.event_choice_remaining -= 1;
  if (run.event_choice_remaining > 0) {
    render_event_card_choice(g);
  } else {
    complete_event_card_choice(g);
  }
  return true;
}

void complete_event_card_choice(Game& g) {
  RunState& run = g.run;
  // Copied out first, because the payload holding it is replaced just below.
  const std::string after =
      run.event_choice_payload.is_object() ? get_string(run.event_choice_payload, "after") : "";
  run.event_choice_mode.clear();
  run.event_choice_remaining = 0;
  run.event_choice_payload = Value::object();
  if (after == "upgrade_one") {
    // Returns without finishing the node, which is left to the second pick. That one carries no
    // "after", so the chain stops there; if no card can still be upgraded, its render completes at
    // once and finishes the node.
    start_event_card_choice(g, "upgrade", "赎回一页", "再选择 1 张牌升级");
    return;
  }
  // Any other value, the empty one included, gives nothing and just finishes the node.
  if (after == "rare") {
    add_random_event_rare(g);
  } else if (after == "heal12") {
    heal_player_outside_combat(g, 12);
  } else if (after == "relic") {
    grant_random_relic(g);
  } else if (after == "max_hp_plus8") {
    adjust_event_max_hp(g, 8, true);
  }
  finish_node(g);
}

}  // namespace qv
