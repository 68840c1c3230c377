/*
 * Runs the choice a resolved card leaves to the player, from opening the overlay to unlocking the
 * page. begin_card_followup_choice turns the card's keys into pending_combat_choice; the pick
 * functions read that value back, apply the effect and end in finish_combat_choice. Its "kind"
 * tells each pick whether the choice is its own, and is read again after some awaits because the
 * choice may have ended meanwhile. Council and discard picks can loop, reopening the overlay with
 * one pick less remaining.
 */
#include "combat/followup.h"

#include <algorithm>
#include <string>

#include "combat/block_heal.h"
#include "combat/combat_outcome.h"
#include "combat/combat_page.h"
#include "combat/enemy_party.h"
#include "combat/expansion_turns.h"
#include "combat/familiars.h"
#include "combat/piles.h"
#include "content/card_entry.h"
#include "content/card_keys.h"
#include "content/game_data.h"
#include "game/battle_log.h"
#include "game/coop_hooks.h"
#include "game/game.h"
#include "game/presentation.h"
#include "platform/control.h"

namespace qv {

namespace {

std::string choice_kind(const Game& g) {
  return get_string(g.combat.pending_combat_choice, "kind");
}

bool is_hand_choice(std::string_view kind) {
  return kind == "hand_exhaust" || kind == "hand_retain" || kind == "hand_discard";
}

// Serves as the lock against double picks: hand and familiar picks close the overlay before their
// effects, so a second one is refused while the first still resolves.
bool overlay_open(const Game& g) {
  return g.screen_refs.combat_exhaust_choice_overlay.is_valid();
}

bool on_combat_screen(const Game& g) {
  return g.shell.current_screen == ScreenId::combat;
}

std::string entry_name(const Game& g, const CardEntry& entry) {
  return localized(g, get_string(GameData::card_value(entry), "name"));
}

// The frame every kind shares: input locked, the overlay on show (the presentation builds it from
// the pending choice and keeps it in `combat_exhaust_choice_overlay`).
void open_choice_overlay(Game& g) {
  // Stays set until finish_combat_choice, also between the picks of a looping choice, when the
  // overlay is closed for a while.
  g.combat.combat_animating = true;
  g.presentation->lock_combat_input(g);
  // The cancel key of the back chain reaches the discard choice through this slot.
  g.hooks.finish_discard_exhaust_choice = [](Game& game) { spawn(finish_discard_exhaust_choice(game)); };
  g.presentation->show_combat_choice_overlay(g);
}

void close_choice_overlay(Game& g) {
  g.presentation->close_combat_choice_overlay(g);
  if (Control* overlay = g.screen_refs.combat_exhaust_choice_overlay.get()) overlay->queue_free();
  // Reset right away, so overlay_open turns false without waiting for the queued free. The pending
  // choice is left alone, since the pick that closed the overlay still reads it.
  g.screen_refs.combat_exhaust_choice_overlay = {};
}

// The end of every choice: unlock, then report to the host (co-op) or check for victory.
void finish_combat_choice(Game& g) {
  // Cleared before the host, the victory or the render is reached, so none of them finds a choice
  // still pending.
  g.combat.pending_combat_choice = Value::object();
  g.combat.combat_animating = false;
  if (is_multiplayer(g)) {
    coop_card_hooks().finish_multiplayer_card_action(g);
    return;
  }
  if (combat_enemy_defeated(g)) {
    combat_victory(g);
  } else {
    render_combat(g);
  }
}

// Opens the hand choice; off the combat page there is nothing to pick from, so no choice stays
// open (a pending choice nobody can answer would hold the card-play queue for good).
void show_combat_exhaust_choice(Game& g) {
  if (!on_combat_screen(g) || g.combat.hand.empty()) {
    g.combat.pending_combat_choice = Value::object();
    return;
  }
  open_choice_overlay(g);
}

// Opens (or, after a council pick, reopens) the familiar choice.
void show_familiar_choice(Game& g, bool reopening) {
  CombatState& c = g.combat;
  if (!on_combat_screen(g)) {
    // A reopened choice has already locked the input and must go through the full finish to
    // release it. A first opening has locked nothing yet, so dropping the pending value is enough.
    if (reopening) {
      finish_combat_choice(g);
    } else {
      c.pending_combat_choice = Value::object();
    }
    return;
  }
  Value& choice = c.pending_combat_choice;
  // A relay has to change the familiar, so the current one is barred from the pick: with the raven
  // out, the other three remain.
  if (get_string(choice, "mode") == "relay" && !c.witch_familiar.empty()) {
    Value& excluded = choice["excluded"];
    if (!excluded.is_array()) excluded = Value::array();
    if (std::find(excluded.begin(), excluded.end(), Value(c.witch_familiar)) == excluded.end())
      excluded.push_back(c.witch_familiar);
  }
  open_choice_overlay(g);
}

Task<void> show_discard_exhaust_choice(Game& g) {
  if (!on_combat_screen(g) || g.combat.discard_pile.empty()) {
    // Goes through the finish rather than just dropping the choice, so the promised draw is still
    // paid.
    co_await finish_discard_exhaust_choice(g);
    co_return;
  }
  open_choice_overlay(g);
}

bool familiar_excluded(const Value& choice, std::string_view id) {
  for (const std::string& e : card_id_list(choice, "excluded"))
    if (e == id) return true;
  return false;
}

}  // namespace

// The keys are tested in a fixed order and each opened choice returns, so a card with several keys
// gets the first that applies. With an empty hand the plain exhaust and discard keys fall through
// to the later tests, while the choose_hand keys are settled on the spot.
Task<void> begin_card_followup_choice(Game& g, Value card) {
  CombatState& c = g.combat;
  c.pending_combat_choice = Value::object();
  // A reference into the combat state: the assignments below write the pending choice itself, and
  // must come before the overlay opens because it is built from that value.
  Value& choice = c.pending_combat_choice;

  if (card_int(card, "exhaust_hand_card") > 0 && !c.hand.empty()) {
    // This source is not "catalyst", so the pick exhausts the card without the extra draw and
    // command.
    choice = {{"kind", "hand_exhaust"}, {"source", "incinerate"}};
    show_combat_exhaust_choice(g);
    co_return;
  }
  if (has_key(card, "choose_hand_exhaust")) {
    // With no card to pick, the command is carried out at once. No overlay opens and no finish
    // will follow, so the page is rendered here.
    if (c.hand.empty()) {
      co_await command_witch_familiar(g, card_int(card, "command_familiar"));
      render_combat(g);
      co_return;
    }
    choice = {{"kind", "hand_exhaust"},
              {"source", card_string(card, "choose_hand_exhaust")},
              {"draw", card_int(card, "choice_draw")},
              {"command", card_int(card, "command_familiar")}};
    show_combat_exhaust_choice(g);
    co_return;
  }
  if (card_flag(card, "choose_hand_retain")) {
    if (c.hand.empty()) {
      co_await command_witch_familiar(g, card_int(card, "command_familiar"));
      render_combat(g);
      co_return;
    }
    choice = {{"kind", "hand_retain"}, {"command", card_int(card, "command_familiar")}};
    show_combat_exhaust_choice(g);
    co_return;
  }
  if (card_int(card, "discard_hand") > 0 && !c.hand.empty()) {
    choice = {{"kind", "hand_discard"}, {"remaining", card_int(card, "discard_hand")}};
    show_combat_exhaust_choice(g);
    co_return;
  }
  if (has_key(card, "choose_familiar")) {
    // "remaining" matters to the council mode only, and "command_after" to the modes other than
    // council and relay.
    choice = {{"kind", "familiar"},
              {"mode", card_string(card, "choose_familiar")},
              {"remaining", card_int(card, "familiar_choice_count")},
              {"excluded", Value::array()},
              {"command_after", card_int(card, "command_after_summon")}};
    show_familiar_choice(g, false);
    co_return;
  }
  if (card_int(card, "choose_discard_exhaust") > 0) {
    if (c.discard_pile.empty()) {
      const int64_t draw = card_int(card, "choice_draw");
      if (draw > 0) draw_cards(g, draw);
      render_combat(g);
      co_return;
    }
    // "block_each" is paid per exhausted card, "draw" once at the end. With 3 remaining, 4 block
    // and 1 draw, three picks ask for 4 block three times and then draw 1.
    choice = {{"kind", "discard_exhaust"},
              {"remaining", card_int(card, "choose_discard_exhaust")},
              {"block_each", card_int(card, "block_per_discard_exhausted")},
              {"draw", card_int(card, "choice_draw")},
              {"chosen", 0}};
    co_await show_discard_exhaust_choice(g);
  }
}

Task<void> exhaust_hand_card_choice(Game& g, int64_t hand_index) {
  CombatState& c = g.combat;
  if (!overlay_open(g) || !is_hand_choice(choice_kind(g))) co_return;
  if (hand_index < 0 || hand_index >= static_cast<int64_t>(c.hand.size())) co_return;

  // A copy, because the awaits below let other code run that may replace the pending choice before
  // "draw" and "command" are read.
  const Value choice = c.pending_combat_choice;
  const std::string kind = get_string(choice, "kind");
  CardEntry entry = c.hand[static_cast<size_t>(hand_index)];
  c.hand.erase(c.hand.begin() + hand_index);
  close_choice_overlay(g);

  if (kind == "hand_retain") {
    set_card_entry_flag(entry, "retain_once", true);
    const std::string name = entry_name(g, entry);
    // Put back where it was. The hand is one shorter after the erase, so the last of 3 cards,
    // index 2, goes back in at the end of the remaining 2.
    c.hand.insert(c.hand.begin() + std::min<int64_t>(hand_index, static_cast<int64_t>(c.hand.size())),
                  std::move(entry));
    add_battle_log(g, "%s将在本回合保留。", {name});
    co_await command_witch_familiar(g, get_int(choice, "command", 0));
  } else if (kind == "hand_discard") {
    add_battle_log(g, "弃置了%s。", {entry_name(g, entry)});
    c.discard_pile.push_back(std::move(entry));
  } else {
    // The name is read before the entry is moved away on the next line.
    add_battle_log(g, "消耗了%s。", {entry_name(g, entry)});
    // The card reaches the exhaust pile before the relic and the familiar react, so both act on
    // the finished state.
    c.exhaust_pile.push_back(std::move(entry));
    trigger_card_exhausted_relic(g);
    co_await trigger_witch_familiar_auto(g, "exhaust");
    if (get_string(choice, "source") == "catalyst") {
      const int64_t draw = get_int(choice, "draw", 0);
      if (draw > 0) draw_cards(g, draw);
      co_await command_witch_familiar(g, get_int(choice, "command", 0));
    }
  }
  finish_combat_choice(g);
}

Task<void> choose_witch_familiar(Game& g, std::string familiar_id) {
  CombatState& c = g.combat;
  if (!overlay_open(g) || choice_kind(g) != "familiar") co_return;
  // Only an enabled button can pick: one of the four, not yet excluded.
  if (std::find(std::begin(WITCH_FAMILIARS), std::end(WITCH_FAMILIARS), familiar_id) ==
      std::end(WITCH_FAMILIARS))
    co_return;
  if (familiar_excluded(c.pending_combat_choice, familiar_id)) co_return;

  std::string mode = get_string(c.pending_combat_choice, "mode", "summon");
  close_choice_overlay(g);

  if (mode == "council") {
    // Activates the chosen familiar without summoning it; the current one stays in place.
    co_await activate_witch_familiar_once(g, familiar_id);
    // A finish elsewhere while the familiar acted ends this choice.
    if (choice_kind(g) != "familiar") co_return;
    // Taken anew after the await, as the pending value may have been assigned in the meantime.
    Value& choice = c.pending_combat_choice;
    if (!choice["excluded"].is_array()) choice["excluded"] = Value::array();
    choice["excluded"].push_back(familiar_id);
    // Starting from 2, the first pick leaves 1 and reopens the choice, the second leaves 0 and
    // falls through to the finish.
    const int64_t remaining = get_int(choice, "remaining", 0) - 1;
    choice["remaining"] = remaining;
    if (remaining > 0 && !combat_enemy_defeated(g)) {
      show_familiar_choice(g, true);
      co_return;
    }
  } else {
    const int64_t command_after = get_int(c.pending_combat_choice, "command_after", 0);
    // Summoned first, so the command goes to the new familiar. A relay commands exactly once; in
    // the other case a command_after of 0 commands nothing.
    summon_witch_familiar(g, familiar_id);
    co_await command_witch_familiar(g, mode == "relay" ? 1 : command_after);
  }
  finish_combat_choice(g);
}

Task<void> choose_discard_card_to_exhaust(Game& g, int64_t discard_index) {
  CombatState& c = g.combat;
  if (choice_kind(g) != "discard_exhaust") co_return;
  if (discard_index < 0 || discard_index >= static_cast<int64_t>(c.discard_pile.size())) co_return;
  // Closed first: no other pick and no cancel key reach the choice while this one resolves.
  close_choice_overlay(g);

  CardEntry entry = c.discard_pile[static_cast<size_t>(discard_index)];
  c.discard_pile.erase(c.discard_pile.begin() + discard_index);
  add_battle_log(g, "从弃牌堆消耗了%s。", {entry_name(g, entry)});
  c.exhaust_pile.push_back(std::move(entry));

  const int64_t block_each = get_int(c.pending_combat_choice, "block_each", 0);
  if (block_each > 0) {
    const int64_t gained = gain_player_block(g, block_each);
    if (gained > 0) add_battle_log(g, "废稿使你获得 %d 点格挡。", {gained});
  }
  trigger_card_exhausted_relic(g);
  co_await trigger_witch_familiar_auto(g, "exhaust");
  // If the choice was finished while the familiar acted, counting on would write "chosen" and
  // "remaining" into a cleared value.
  if (choice_kind(g) != "discard_exhaust") co_return;

  Value& choice = c.pending_combat_choice;
  choice["chosen"] = get_int(choice, "chosen", 0) + 1;
  const int64_t remaining = get_int(choice, "remaining", 0) - 1;
  choice["remaining"] = remaining;
  // A defeated party ends the loop early, and the finish then leads on to the victory.
  if (remaining <= 0 || c.discard_pile.empty() || combat_enemy_defeated(g)) {
    co_await finish_discard_exhaust_choice(g);
  } else {
    co_await show_discard_exhaust_choice(g);
  }
}

Task<void> finish_discard_exhaust_choice(Game& g) {
  // Also makes a repeated call harmless: the first finish clears the pending choice, so a later
  // one finds no matching kind and cannot draw again.
  if (choice_kind(g) != "discard_exhaust") co_return;
  close_choice_overlay(g);
  // Read before finish_combat_choice clears the value. The draw is paid however many cards were
  // picked, none included.
  const int64_t draw = get_int(g.combat.pending_combat_choice, "draw", 0);
  if (draw > 0) draw_cards(g, draw);
  finish_combat_choice(g);
}

}  // namespace qv
