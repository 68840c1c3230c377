/*
 * Runs a JSON list of steps against the live game, one step at a time, from a node in the scene
 * tree. Parsing checks each step against the step table and fills in the default time limit, so
 * the step functions read their fields without testing them again. Every frame the node calls the
 * current step's function, which looks at the page, perhaps presses something, and answers
 * running, done or failed. These functions start from the top at each call, so what must last
 * between frames lies in Run, which is reset when a step begins. A failure or an expired limit
 * quits the tree with the failure exit code.
 */
#include "app/script_driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "combat_screen/card_queues.h"
#include "combat_screen/ink_card_button.h"
#include "combat_screen/multiplayer_card_queue.h"
#include "core/files.h"
#include "core/log.h"
#include "game/game.h"
#include "game/screen_id.h"
#include "online/coop_auth.h"
#include "online/coop_combat_digest.h"
#include "online/steam_multiplayer_service.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/line_edit.h"
#include "platform/input_event.h"
#include "platform/scene_tree.h"
#include "run/map_vote.h"
#include "shell/ui_probe.h"

namespace qv {

namespace {

using Progress = ScriptDriver::Progress;
using Run = ScriptDriver::Run;

// Only the earliest time for asking again: run_accept_invite also wants the lobby to be idle.
constexpr uint64_t ACCEPT_INVITE_RETRY_MSEC = 500;
// A press the page has not answered yet (a vote not registered, a card still in the hand) is made
// again after this long.
constexpr uint64_t PRESS_ANSWER_MSEC = 1000;

Progress done() {
  return {Progress::State::done, {}};
}
// The text completes "timed out after N s waiting for ...", so it names the missing thing and is
// not a whole sentence.
Progress waiting(std::string what) {
  return {Progress::State::running, std::move(what)};
}
Progress failed(std::string why) {
  return {Progress::State::failed, std::move(why)};
}

// What a step's frame can reach.
struct StepContext {
  ScriptWorld& world;
  SceneTree& tree;
  std::function<std::string(const std::string&)> resolve;
  // Dereferences without a test: process() returns before it builds a context when the world has
  // no game.
  Game& game() const { return *world.game; }
  Node* page() const;
};

Node* StepContext::page() const {
  return world.game ? world.game->nodes.root.get() : nullptr;
}

// --- The fields ------------------------------------------------------------------------------

enum class FieldType { text, path, integer, seconds, screen };

struct FieldRule {
  std::string_view name;
  FieldType type;
  // For a text field this also forbids the empty string. An optional text may be empty, so a
  // "type" step with "text": "" parses and empties the field.
  bool required = false;
};

// One row per step: its fields, a check across them ("" when fine) and one frame of its work.
struct StepRule {
  std::string_view name;
  std::vector<FieldRule> fields;
  // Called after each field has passed its own type check and the required ones are known to be
  // there, so it only has to compare fields with one another.
  std::string (*check)(const Value& fields);
  // Called once a frame until it answers done or failed, so it must not block and must keep its
  // progress in run.
  Progress (*run)(Run& run, StepContext& ctx);
};

// "" when the value fits the field's type.
std::string check_field(const FieldRule& rule, const Value& v) {
  const std::string name(rule.name);
  switch (rule.type) {
    case FieldType::text:
      if (!v.is_string()) return "\"" + name + "\" needs a text";
      if (rule.required && v.get<std::string>().empty()) return "\"" + name + "\" is empty";
      return "";
    case FieldType::path:
      if (!v.is_string() || v.get<std::string>().empty()) return "\"" + name + "\" needs a file name";
      return "";
    case FieldType::integer:
      // The type test has to come first, since reading a number out of a JSON text would throw. A
      // value written as 5.0 is a JSON float and is refused, while 0 and 255 both pass.
      if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 255)
        return "\"" + name + "\" needs a whole number from 0 to 255";
      return "";
    case FieldType::seconds:
      // Shared by "timeout" and "hold": 0 is refused, 0.5 and 3600 are accepted.
      if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() <= 0 || v.get<double>() > 3600)
        return "\"" + name + "\" needs a number of seconds above 0, at most 3600";
      return "";
    case FieldType::screen:
      if (!v.is_string() || screen_id_from_name(v.get<std::string>()) == ScreenId::none)
        return "\"" + name + "\" needs a screen name";
      return "";
  }
  return "";
}

std::string exactly_one_of(const Value& f, const char* a, const char* b) {
  // Equal answers mean both fields are present or both are absent, and either case is an error.
  if (f.contains(a) == f.contains(b))
    return std::string("needs exactly one of \"") + a + "\" and \"" + b + "\"";
  return "";
}

std::string no_check(const Value&) {
  return "";
}

// "until" is "end" or "enemy_round"; "hold" and "file" belong to the stop at an enemy round.
std::string check_play_combat(const Value& f) {
  const std::string until = get_string(f, "until", "end");
  // A missing "until" counts as "end", so "hold" or "file" without it is refused by the next test.
  if (until != "end" && until != "enemy_round") return "\"until\" is \"end\" or \"enemy_round\"";
  if (until == "end" && (f.contains("hold") || f.contains("file")))
    return "\"hold\" and \"file\" need \"until\": \"enemy_round\"";
  return "";
}

// --- Helpers of the steps --------------------------------------------------------------------

SteamMultiplayerService* coop_of(StepContext& ctx) {
  // Null when the game runs without the online services. The steps that need a lobby must test it,
  // while the record functions accept null.
  return ctx.world.coop.get();
}

std::string text_field(const Run& run, const char* name) {
  return get_string(run.step->fields, name);
}
int nth_of(const Run& run) {
  // The field check has limited "nth" to 0..255, so the narrowing cast loses nothing.
  return static_cast<int>(get_int(run.step->fields, "nth", 0));
}

// The file's first line, without the line break and surrounding blanks; nullopt while it is
// missing or empty.
std::optional<std::string> first_line_of(const std::string& path) {
  std::optional<std::string> bytes = read_file(path, 4096);
  if (!bytes) return std::nullopt;
  // With no line break, find gives npos and substr takes the whole text.
  std::string line = bytes->substr(0, bytes->find('\n'));
  const size_t begin = line.find_first_not_of(" \t\r");
  // A first line of blanks counts as not written yet, even if later lines hold text. Otherwise "
  // AB12 \r\n" has begin 1 and its last character at 4, which gives the four characters "AB12".
  if (begin == std::string::npos) return std::nullopt;
  line = line.substr(begin, line.find_last_not_of(" \t\r") - begin + 1);
  return line;
}

// The folder must exist before the file can be written. Another process may be polling for this
// file with "wait_file" or "type", which go on as soon as they find it, so it is written through
// the atomic helper.
bool write_whole(const std::string& path, const std::string& bytes) {
  return ensure_parent_dir(path) && write_file_atomic(path, bytes);
}

// --- The steps -------------------------------------------------------------------------------

Progress run_wait_screen(Run& run, StepContext& ctx) {
  const std::string name = text_field(run, "screen");
  if (screen_id_name(ctx.game().shell.current_screen) == name) return done();
  return waiting("screen " + name);
}

Progress run_wait_text(Run& run, StepContext& ctx) {
  const std::string text = text_field(run, "text");
  if (ui_probe::find_text(ctx.page(), text, ui_probe::Reach::shown)) return done();
  return waiting("the text \"" + text + "\"");
}

Progress run_click(Run& run, StepContext& ctx) {
  Control* target = nullptr;
  std::string what;
  if (run.step->fields.contains("text")) {
    what = "a button \"" + text_field(run, "text") + "\"";
    target = ui_probe::find_button(ctx.page(), text_field(run, "text"), nth_of(run));
  } else {
    what = "a control tagged " + text_field(run, "tag");
    const std::string tag = text_field(run, "tag");
    target = ui_probe::find_control(
        ctx.page(), [&](Control* c) { return c->has_meta(tag) && !c->is_disabled(); }, ui_probe::Reach::shown,
        nth_of(run));
  }
  // A missing target is no failure, since the page may still be building: the search is repeated
  // each frame until the step's time limit.
  if (!target) return waiting(what + " to press");
  ui_probe::click(ctx.tree, target);
  // Done means pressed, not answered. A script that depends on the effect needs a waiting step
  // after this one.
  return done();
}

Progress run_type(Run& run, StepContext& ctx) {
  const std::string placeholder = text_field(run, "placeholder");
  std::string text;
  if (run.step->fields.contains("file")) {
    const std::string path = ctx.resolve(text_field(run, "file"));
    // The file is read anew on each call, before the field is looked for, so the step can wait for
    // another process to write it and nothing is typed until its text is known.
    std::optional<std::string> line = first_line_of(path);
    if (!line) return waiting("the file " + path);
    text = *line;
  } else {
    text = text_field(run, "text");
  }
  LineEdit* field = ui_probe::find_field(ctx.page(), placeholder, nth_of(run));
  if (!field) return waiting("a field \"" + placeholder + "\"");
  ui_probe::replace_text(ctx.tree, field, text);
  // The typed text went through focus and the field's own editing; it must have landed whole.
  if (field->get_text() != text) return failed("the field \"" + placeholder + "\" did not take the text");
  return done();
}

Progress run_export_room_code(Run& run, StepContext& ctx) {
  SteamMultiplayerService* s = coop_of(ctx);
  if (!s) return failed("there is no co-op service (run with --online)");
  // Being in a lobby is not enough, as the code may still be empty; an empty file must not be
  // exported.
  if (!s->is_in_lobby() || s->private_room_code.empty()) return waiting("a private room code");
  const std::string path = ctx.resolve(text_field(run, "file"));
  // first_line_of drops the line break again when a "type" step reads this file.
  if (!write_whole(path, s->private_room_code + "\n")) return failed("cannot write " + path);
  return done();
}

Progress run_accept_invite(Run& run, StepContext& ctx) {
  if (!ctx.world.accept_invite)
    return failed("this backend keeps no invitations (run with --online lan:...)");
  SteamMultiplayerService* s = coop_of(ctx);
  if (!s) return failed("there is no co-op service (run with --online)");
  // From phase 1 on, being in a lobby means success. This first test keeps a room joined earlier
  // from being taken for the accepted invitation.
  if (run.phase == 0) {
    if (s->is_in_lobby()) return failed("already in a room");
    run.phase = 1;
  }
  if (s->is_in_lobby()) return done();
  // The local network takes the acceptance without saying whether one was pending: it is asked
  // again now and then until a join starts, never while one is under way.
  const uint64_t now = ticks_msec();
  // An asked_msec of 0 means not asked yet, so the first request goes out at once. After a request
  // at 10000 ms the next is made from 10500 ms on, and only if the lobby is idle again.
  if (s->lobby_state == "idle" && (run.asked_msec == 0 || now >= run.asked_msec + ACCEPT_INVITE_RETRY_MSEC)) {
    ctx.world.accept_invite();
    run.asked_msec = now;
  }
  return waiting("an invitation to accept and its room");
}

Progress run_chat(Run& run, StepContext& ctx) {
  SteamMultiplayerService* s = coop_of(ctx);
  if (!s) return failed("there is no co-op service (run with --online)");
  Game& g = ctx.game();
  // Phase 0 opens the input, phase 1 types and sends, phase 2 waits for the echo. Each phase is
  // passed once, so the line is typed and sent a single time however many frames the echo takes.
  if (run.phase == 0) {
    // Opened as a player does, with a click on the strip; the field takes focus a frame later.
    if (!g.multiplayer.multiplayer_chat_input_active) {
      Node* strip = ui_probe::find_tag(ctx.page(), "multiplayer_chat_strip", ui_probe::Reach::shown);
      if (!strip) return waiting("the chat strip");
      ui_probe::click(ctx.tree, strip->as<Control>());
    }
    run.phase = 1;
    return waiting("the chat field");
  }
  if (run.phase == 1) {
    Node* node = ui_probe::find_tag(ctx.page(), "multiplayer_chat_input", ui_probe::Reach::shown);
    auto* field = node ? node->as<LineEdit>() : nullptr;
    // Typing waits for the focus because the text and the Enter key are sent as input, not set on
    // the field directly.
    if (!field || !field->has_focus()) return waiting("the chat field");
    const std::string text = text_field(run, "text");
    ui_probe::replace_text(ctx.tree, field, text);
    ui_probe::key(ctx.tree, key::enter);
    // The history is compared with the sanitized form: if cleaning changes the text, the raw text
    // would never match.
    run.wanted = SteamMultiplayerService::sanitize_chat_text(text);
    run.phase = 2;
  }
  // Sent once the backend's echo is in the history.
  const Value& history = g.multiplayer.multiplayer_chat_messages;
  if (history.is_array()) {
    for (const Value& entry : history) {
      // The sender is compared as well, so the same words from another member do not finish the
      // step.
      if (get_int_lenient(entry, "sender_id", 0) == static_cast<int64_t>(s->local_steam_id()) &&
          get_string(entry, "text") == run.wanted)
        return done();
    }
  }
  return waiting("the chat line to come back from the lobby");
}

Progress run_wait_file(Run& run, StepContext& ctx) {
  const std::string path = ctx.resolve(text_field(run, "file"));
  if (file_exists(path)) return done();
  return waiting("the file " + path);
}

Progress run_dump(Run& run, StepContext& ctx) {
  const std::string path = ctx.resolve(text_field(run, "file"));
  const Value record = script_record(ctx.game(), coop_of(ctx));
  // The record is indented by two spaces and ends in a line break. An existing file does not stop
  // the step, which writes without asking.
  if (!write_whole(path, record.dump(2) + "\n")) return failed("cannot write " + path);
  return done();
}

Progress run_quit(Run& run, StepContext& ctx) {
  // The code is 0 when the field is missing, and the parser has kept it within 0..255.
  ctx.tree.quit(static_cast<int>(get_int(run.step->fields, "code", 0)));
  return done();
}

// --- Map and combat --------------------------------------------------------------------------

// The control when the player can press it now: enabled and not covered everywhere.
Control* pressable(StepContext& ctx, Control* c) {
  // Passes null through, so a search result can be handed in directly. A control that is shown but
  // covered everywhere gives null as well.
  return c && !c->is_disabled() && ui_probe::press_point(ctx.tree, c) ? c : nullptr;
}

// A hand card's uid as text (what a press remembers).
std::string card_uid(const InkCardButton& card) {
  return std::to_string(card.get_meta_int("multiplayer_card_uid"));
}

// The hand's shown cards, in hand order.
std::vector<InkCardButton*> hand_cards(StepContext& ctx) {
  std::vector<InkCardButton*> cards;
  // Both tests are needed: the index marks a card as part of a hand, and the parent's name keeps
  // out cards shown elsewhere on the page.
  for (Control* c : ui_probe::find_controls(
           ctx.page(),
           [](Control* c) {
             auto* card = c->as<InkCardButton>();
             return card && card->hand_index >= 0 && c->get_parent() &&
                    c->get_parent()->get_name() == "HandLayer";
           },
           ui_probe::Reach::shown))
    cards.push_back(c->as<InkCardButton>());
  // Cards with equal indices keep the order in which the page search found them, so the choice of
  // the next card does not vary between frames.
  std::stable_sort(cards.begin(), cards.end(), [](const InkCardButton* a, const InkCardButton* b) {
    return a->hand_index < b->hand_index;
  });
  return cards;
}

// The hand card with this uid when it can be pressed now.
Control* hand_card(StepContext& ctx, const std::string& uid) {
  // The card is looked up by uid on each call. A remembered pointer could dangle once the hand is
  // rebuilt between frames.
  for (InkCardButton* card : hand_cards(ctx))
    if (card_uid(*card) == uid) return pressable(ctx, card);
  return nullptr;
}

// The end-turn button when it can be pressed now.
Control* end_turn_button(StepContext& ctx) {
  return pressable(ctx, ui_probe::find_control(
                            ctx.page(), [](Control* c) { return c->get_name() == "CombatEndTurnButton"; },
                            ui_probe::Reach::shown));
}

// The voter's key in the node vote: the member's id in co-op, 0 alone.
int64_t local_voter(StepContext& ctx) {
  Game& g = ctx.game();
  return g.run.game_mode == "multiplayer" ? g.hooks.local_steam_id(g) : 0;
}

Progress run_vote_node(Run& run, StepContext& ctx) {
  Game& g = ctx.game();
  // The phase test matters: without it a step started on another screen would be done before any
  // vote was cast.
  if (run.phase == 1 && g.shell.current_screen != ScreenId::map) return done();  // alone: entered at once
  if (g.shell.current_screen != ScreenId::map) return waiting("the map");
  MapVoteController* vote = map_vote(g);
  // Looked at only after this step's own press, so a vote already registered when the step begins
  // does not finish it.
  if (run.phase == 1 && vote && vote->votes.count(local_voter(ctx))) return done();
  const uint64_t now = ticks_msec();
  // After a press at 4000 ms no other is made before 5000 ms, which gives the vote time to arrive.
  // From then on the search below runs again and may press once more.
  if (run.phase == 1 && now < run.asked_msec + PRESS_ANSWER_MSEC) return waiting("the vote to register");
  // The first reachable node in the board's order (row by row, left to right).
  Control* node = ui_probe::find_control(
      ctx.page(),
      [&](Control* c) {
        return c->has_meta("map_node_type") && !c->is_disabled() && ui_probe::press_point(ctx.tree, c);
      },
      ui_probe::Reach::shown);
  if (!node) return waiting("a reachable map node to vote for");
  ui_probe::click(ctx.tree, node);
  run.phase = 1;
  run.asked_msec = now;
  return waiting("the vote to register");
}

// The member's enemy round is under way: an enemy phase accepted (the host's own included) and its
// round not yet committed.
bool enemy_round_under_way(const Game& g) {
  // A value that is not an object and an empty object both mean that no enemy phase is open.
  const Value& phase = g.multiplayer.multiplayer_enemy_phase_payload;
  return phase.is_object() && !phase.empty();
}

// The player's hand and end-turn button wait for nothing: no animation, no own play queued or
// under way.
bool combat_input_free(Game& g) {
  if (g.combat.combat_animating || g.multiplayer.multiplayer_card_action_active) return false;
  const MultiplayerCardQueue* queue = present_card_queue(g);
  // Without a queue there is nothing to wait for, so its absence counts as free. Only the local
  // entries are looked at, so another member's plays do not hold this one back.
  return !queue || queue->local_entries.empty();
}

// One press of the combat page, as a player with no plan makes it: the follow-up choice's first
// option, else the first card that can be played, else the end of the turn. "" when nothing could
// be pressed; otherwise what was pressed, remembered in `run.wanted`.
std::string press_in_combat(Run& run, StepContext& ctx) {
  Game& g = ctx.game();
  const uint64_t now = ticks_msec();
  // The last press has not been answered yet while the same control is still there to press; a
  // card that stays in the hand after that was refused by the rules, and is passed over this turn.
  if (!run.wanted.empty()) {
    const bool end_turn = run.wanted == "end_turn";
    // "Still there" means still pressable. A card that has left the hand, or an end-turn button
    // that has become disabled or covered, counts as an answer.
    const bool still_there =
        end_turn ? end_turn_button(ctx) != nullptr : hand_card(ctx, run.wanted) != nullptr;
    if (still_there) {
      // With a card pressed at 2000 ms, frames before 3000 ms press nothing. If it can still be
      // pressed after that, its uid joins passed_over and the next card gets its turn. The
      // end-turn button is never passed over, so it can be pressed again.
      if (now < run.asked_msec + PRESS_ANSWER_MSEC) return "";
      if (!end_turn) run.passed_over.push_back(run.wanted);
    }
    run.wanted.clear();
  }
  if (Control* overlay = g.screen_refs.combat_exhaust_choice_overlay.get();
      overlay && overlay->is_visible_in_tree()) {
    // The open choice is handled before combat_input_free is asked, so it is answered even while
    // an animation or a queued play is still counted as running.
    Control* option = ui_probe::find_control(
        overlay,
        [&](Control* c) {
          return c->as<Button>() && !c->is_disabled() && ui_probe::press_point(ctx.tree, c);
        },
        ui_probe::Reach::shown);
    // Leaves without trying the hand: while the choice is open, no card or end-turn button is
    // pressed.
    if (!option) return "";
    ui_probe::click(ctx.tree, option);
    // This matches no card uid, as those are digits, so the next call finds nothing still there
    // and clears it without the one-second wait.
    run.wanted = "choice";
    run.asked_msec = now;
    return "a choice";
  }
  if (!combat_input_free(g)) return "";
  for (InkCardButton* card : hand_cards(ctx)) {
    // A card the player cannot pay for is skipped at once, which saves waiting a second for a
    // refusal.
    if (!pressable(ctx, card) || card->insufficient_energy) continue;
    const std::string uid = card_uid(*card);
    if (std::find(run.passed_over.begin(), run.passed_over.end(), uid) != run.passed_over.end()) continue;
    ui_probe::click(ctx.tree, card);
    run.wanted = uid;
    run.asked_msec = now;
    return "a card";
  }
  if (Control* end_turn = end_turn_button(ctx)) {
    ui_probe::click(ctx.tree, end_turn);
    run.wanted = "end_turn";
    run.asked_msec = now;
    // A card refused in this turn may be playable in the next, so the list lasts for one turn
    // only.
    run.passed_over.clear();
    return "the end of the turn";
  }
  return "";
}

// Where a member stands in its combat or how it ended, the shared digest, and the status lines.
Value combat_record(const Game& g, const SteamMultiplayerService* coop) {
  Value r = Value::object();
  r["screen"] = std::string(screen_id_name(g.shell.current_screen));
  r["outcome"] = coop_combat_outcome(g);
  r["coop_combat_digest"] = coop_combat_digest(g);
  r["combat_id"] = g.multiplayer.multiplayer_combat_id;
  r["enemy_turn"] = g.combat.enemy_turn;
  r["enemy_hp"] = g.combat.enemy_hp;
  r["player_hp"] = g.run.player_hp;
  // Without a co-op service the id is 0 and both flags below are false, so the record has the same
  // keys for a game played alone.
  r["local_id"] = coop ? static_cast<int64_t>(coop->local_steam_id()) : 0;
  r["is_host"] = coop && coop->is_host();
  r["in_lobby"] = coop && coop->is_in_lobby();
  r["sync_status"] = g.multiplayer.multiplayer_sync_status;
  r["status_message"] = g.multiplayer.multiplayer_status_message;
  return r;
}

Progress run_play_combat(Run& run, StepContext& ctx) {
  Game& g = ctx.game();
  const bool to_enemy_round = get_string(run.step->fields, "until", "end") == "enemy_round";
  // Any screen other than combat is later read as the end of the fight, so the step must first
  // have seen the combat screen. Otherwise it would finish before the fight began.
  if (run.phase == 0) {
    if (g.shell.current_screen != ScreenId::combat) return waiting("the combat screen");
    run.phase = 1;
  }
  // Checked again after a press: the host's own end of turn may start the enemy's half inside it.
  auto stop_here = [&]() -> std::optional<Progress> {
    if (g.shell.current_screen != ScreenId::combat) {
      // Leaving combat is the goal for "end" but a failure for "enemy_round", because the awaited
      // round can no longer come. The outcome in the message tells how the fight ended.
      if (to_enemy_round)
        return failed("the combat ended (" + coop_combat_outcome(g) + ") before an enemy round");
      return done();
    }
    if (!to_enemy_round || !enemy_round_under_way(g)) return std::nullopt;
    // Written before the hold, so another process can read the record while this one stands still.
    if (run.step->fields.contains("file")) {
      const std::string path = ctx.resolve(text_field(run, "file"));
      if (!write_whole(path, combat_record(g, coop_of(ctx)).dump(2) + "\n"))
        return failed("cannot write " + path);
    }
    // Standing still within this frame: nothing of the round after the enemy phase is taken in,
    // as when the game hangs there (a test ends it by its id meanwhile).
    if (const double hold = get_float(run.step->fields, "hold", 0); hold > 0) {
      log_info("script: holding for {} s in the enemy round", hold);
      // This blocks the thread that runs the frames, so input, drawing and the other nodes stop
      // too. The time limit does not cut it short: the step answers done right afterwards, and
      // process() handles done before it looks at the limit.
      std::this_thread::sleep_for(std::chrono::duration<double>(hold));
    }
    return done();
  };
  // Checked before pressing as well, so nothing more is pressed once the fight is over or the
  // enemy round has begun.
  if (auto stop = stop_here()) return *stop;
  const std::string pressed = press_in_combat(run, ctx);
  // An empty result is normal while animations run or a press awaits its answer. The step tries
  // again next frame, and the message tells a later timeout apart from one after a press.
  if (pressed.empty())
    return waiting(to_enemy_round ? "an enemy round" : "the end of the combat (nothing to press now)");
  if (auto stop = stop_here()) return *stop;
  return waiting(to_enemy_round ? "an enemy round" : "the end of the combat (pressed " + pressed + ")");
}

Progress run_dump_combat(Run& run, StepContext& ctx) {
  const std::string path = ctx.resolve(text_field(run, "file"));
  // Works on any screen, so it can also record how a fight ended after the combat page has gone.
  const Value record = combat_record(ctx.game(), coop_of(ctx));
  if (!write_whole(path, record.dump(2) + "\n")) return failed("cannot write " + path);
  return done();
}

constexpr FieldRule kTimeout{"timeout", FieldType::seconds};
constexpr FieldRule kNth{"nth", FieldType::integer};

// The steps. A new step is a row here: its fields, its check and its frame function.
const std::vector<StepRule>& step_table() {
  // Built once, at the first call, and never changed, so the row pointers handed out by find_step
  // stay valid. Rows without kTimeout belong to steps that answer done or failed in their first
  // frame.
  static const std::vector<StepRule> rows = {
      {"wait_screen", {{"screen", FieldType::screen, true}, kTimeout}, no_check, run_wait_screen},
      {"wait_text", {{"text", FieldType::text, true}, kTimeout}, no_check, run_wait_text},
      {"click",
       {{"text", FieldType::text}, {"tag", FieldType::text}, kNth, kTimeout},
       [](const Value& f) { return exactly_one_of(f, "text", "tag"); },
       run_click},
      {"type",
       {{"placeholder", FieldType::text, true},
        {"text", FieldType::text},
        {"file", FieldType::path},
        kNth,
        kTimeout},
       [](const Value& f) { return exactly_one_of(f, "text", "file"); },
       run_type},
      {"export_room_code", {{"file", FieldType::path, true}, kTimeout}, no_check, run_export_room_code},
      {"accept_invite", {kTimeout}, no_check, run_accept_invite},
      {"chat", {{"text", FieldType::text, true}, kTimeout}, no_check, run_chat},
      {"wait_file", {{"file", FieldType::path, true}, kTimeout}, no_check, run_wait_file},
      {"dump", {{"file", FieldType::path, true}}, no_check, run_dump},
      {"quit", {{"code", FieldType::integer}}, no_check, run_quit},
      {"vote_node", {kTimeout}, no_check, run_vote_node},
      {"play_combat",
       {{"until", FieldType::text}, {"hold", FieldType::seconds}, {"file", FieldType::path}, kTimeout},
       check_play_combat,
       run_play_combat},
      {"dump_combat", {{"file", FieldType::path, true}}, no_check, run_dump_combat},
  };
  return rows;
}

const StepRule* find_step(std::string_view name) {
  for (const StepRule& s : step_table())
    if (s.name == name) return &s;
  return nullptr;
}

bool has_timeout(const StepRule& rule) {
  // Decides whether the parser adds the default limit; a step without the field is given none.
  return std::any_of(rule.fields.begin(), rule.fields.end(),
                     [](const FieldRule& f) { return f.name == kTimeout.name; });
}

// --- Parsing ---------------------------------------------------------------------------------

int line_at(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  return 1 +
         static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Where each element of the top-level list begins (the text has parsed as a list).
std::vector<size_t> element_offsets(std::string_view text) {
  // A small scanner is needed because the parsed values do not carry their place in the text. For
  // [ {"a":[1,2]}, {} ] it gives 2 and 15: the comma at 9 lies at depth 3 and is ignored, while
  // the one at 13 lies at depth 1 and announces the next element.
  std::vector<size_t> starts;
  int depth = 0;
  bool in_string = false, escaped = false, expect = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Inside a string, brackets and commas are plain text. A backslash covers the next character,
    // so an escaped quote does not end the string.
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    // Runs before the depth is changed below, so an element's own opening bracket is still seen at
    // depth 1. The ']' test keeps an empty list from yielding an element.
    if (depth == 1 && expect && c != ']') {
      starts.push_back(i);
      expect = false;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (depth == 0) expect = true;
      ++depth;
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == ',' && depth == 1) {
      expect = true;
    }
  }
  return starts;
}

std::string located(const std::string& file, int line, const std::string& what) {
  return file + ":" + std::to_string(line) + ": " + what;
}

}  // namespace

ScriptParse parse_script(std::string_view text, const std::string& file) {
  ScriptParse out;
  out.script.file = file;
  // Relative files of the steps are found from here: "tests/join.json" gives "tests", while a bare
  // "join.json" gives an empty folder.
  out.script.folder = std::filesystem::path(file).parent_path().string();
  Value doc;
  try {
    doc = Value::parse(text);
  } catch (const Value::parse_error& e) {
    // The parser counts bytes from 1, with 0 for an unknown place, so one is taken off to get an
    // offset into the text.
    out.error = located(file, line_at(text, e.byte > 0 ? e.byte - 1 : 0), "not valid JSON");
    return out;
  }
  if (!doc.is_array()) {
    out.error = located(file, line_at(text, text.find_first_not_of(" \t\r\n\xEF\xBB\xBF")),
                        "a script is a list of steps");
    return out;
  }
  const std::vector<size_t> starts = element_offsets(text);
  for (size_t i = 0; i < doc.size(); ++i) {
    const Value& entry = doc[i];
    // The offsets run parallel to the list: starts[i] is where doc[i] begins. The size test is a
    // fallback to the first line.
    const int line = line_at(text, i < starts.size() ? starts[i] : 0);
    const std::string where = "step " + std::to_string(i + 1);
    if (!entry.is_object() || !entry.contains("step") || !entry["step"].is_string()) {
      out.error = located(file, line, where + " needs \"step\" with the step's name");
      return out;
    }
    const std::string kind = entry["step"].get<std::string>();
    // The step name is settled first, since the row found here decides which fields are allowed
    // below.
    const StepRule* rule = find_step(kind);
    if (!rule) {
      std::string known;
      for (const StepRule& row : step_table()) known += (known.empty() ? "" : ", ") + std::string(row.name);
      out.error = located(file, line, where + ": unknown step \"" + kind + "\" (the steps: " + known + ")");
      return out;
    }
    ScriptStep step;
    step.kind = kind;
    step.line = line;
    step.number = static_cast<int>(i + 1);
    step.fields = Value::object();
    for (const auto& [key, value] : entry.items()) {
      if (key == "step") continue;
      // Unknown fields are errors, so a misspelt "timeuot" is reported with the list of valid
      // names and does not quietly leave the default in force.
      auto f = std::find_if(rule->fields.begin(), rule->fields.end(),
                            [&](const FieldRule& s) { return s.name == key; });
      if (f == rule->fields.end()) {
        std::string known;
        for (const FieldRule& k : rule->fields) known += ", " + std::string(k.name);
        out.error =
            located(file, line,
                    where + " (" + kind + "): unknown field \"" + key + "\" (the fields: step" + known + ")");
        return out;
      }
      if (std::string bad = check_field(*f, value); !bad.empty()) {
        out.error = located(file, line, where + " (" + kind + "): " + bad);
        return out;
      }
      step.fields[key] = value;
    }
    // Needs its own pass, because the loop above sees only the fields that are present.
    for (const FieldRule& f : rule->fields) {
      if (f.required && !step.fields.contains(f.name)) {
        out.error = located(file, line, where + " (" + kind + "): needs \"" + std::string(f.name) + "\"");
        return out;
      }
    }
    if (std::string bad = rule->check(step.fields); !bad.empty()) {
      out.error = located(file, line, where + " (" + kind + "): " + bad);
      return out;
    }
    // Filled in after the checks, so the stored step holds its limit explicitly.
    if (has_timeout(*rule) && !step.fields.contains("timeout"))
      step.fields["timeout"] = ScriptDriver::DEFAULT_TIMEOUT_SECONDS;
    out.script.steps.push_back(std::move(step));
  }
  return out;
}

ScriptParse load_script(const std::string& path) {
  std::optional<std::string> text = read_file(path, size_t(1) << 20);
  if (!text) {
    ScriptParse out;
    out.error = path + ": cannot read the script";
    return out;
  }
  // The path serves twice: it opens the error messages and gives the folder for the steps'
  // relative files.
  return parse_script(*text, path);
}

// Two maps with the same content give the same digest whatever order their keys were added in:
// {"b":1,"a":2} and {"a":2,"b":1} both become {"a":2,"b":1} before hashing. Lists keep their
// order, so a reordered list changes the digest.
std::string tower_map_digest(const Value& map) {
  // nlohmann::json keeps object keys sorted, which is the canonical order.
  const nlohmann::json canonical = nlohmann::json::parse(map.dump());
  return sha256_hex(canonical.dump());
}

Value script_record(const Game& g, const SteamMultiplayerService* coop) {
  Value r = Value::object();
  r["screen"] = std::string(screen_id_name(g.shell.current_screen));
  std::vector<std::pair<int64_t, std::string>> members;
  if (coop) {
    for (const LobbyMember& m : coop->members) members.emplace_back(m.steam_id, m.name);
  }
  // Sorted by id, then name, so the dumps of two members can be compared even if their lobbies
  // list the members in different orders.
  std::sort(members.begin(), members.end());
  r["local_id"] = coop ? static_cast<int64_t>(coop->local_steam_id()) : 0;
  r["member_ids"] = Value::array();
  r["member_names"] = Value::array();
  // The two lists run parallel: the name at a position belongs to the id at the same position.
  for (const auto& [id, name] : members) {
    r["member_ids"].push_back(id);
    r["member_names"].push_back(name);
  }
  r["chat"] = Value::array();
  if (g.multiplayer.multiplayer_chat_messages.is_array()) {
    for (const Value& entry : g.multiplayer.multiplayer_chat_messages) {
      Value line = Value::object();
      // Only the sender and the text are copied from each message, in the order of the history.
      line["sender_id"] = get_int_lenient(entry, "sender_id", 0);
      line["text"] = get_string(entry, "text");
      r["chat"].push_back(line);
    }
  }
  r["tower_map_sha256"] = tower_map_digest(g.run.tower_map);
  r["multiplayer_map_seed"] = g.multiplayer.multiplayer_map_seed;
  return r;
}

ScriptDriver::ScriptDriver(Script script, ScriptWorld world)
    : Node("ScriptDriver"), script_(std::move(script)), world_(std::move(world)) {
  // A pause (or a menu that pauses) never stalls the script.
  set_process_mode(ProcessMode::always);
  set_process(true);
}

std::string ScriptDriver::resolve(const std::string& file) const {
  const std::filesystem::path p(file);
  // An absolute name is taken as it is. Otherwise "out.json" in a script from "tests" becomes
  // "tests/out.json", whatever the working directory is.
  if (p.is_absolute() || script_.folder.empty()) return p.string();
  return (std::filesystem::path(script_.folder) / p).string();
}

void ScriptDriver::fail(const std::string& message) {
  // Reads the current step, so it must be called before next_ moves on.
  const ScriptStep& step = script_.steps[next_];
  failure_ = located(script_.file, step.line,
                     "step " + std::to_string(step.number) + " (" + step.kind + ") failed: " + message);
  log_error("script: {}", failure_);
  std::fprintf(stderr, "quorvale: %s\n", failure_.c_str());
  if (SceneTree* tree = get_tree()) tree->quit(FAILED_EXIT_CODE);
}

void ScriptDriver::process(double) {
  SceneTree* tree = get_tree();
  // The finished() test must precede the indexing below, since after the last step next_ is past
  // the end of the list.
  if (finished() || !tree || !world_.game) return;
  const ScriptStep& step = script_.steps[next_];
  if (!started_) {
    // A fresh Run clears the phase, the last press and the passed-over cards of the step before.
    // Its step pointer refers into script_.steps, so that list must not change while the script
    // runs.
    run_ = Run{};
    run_.step = &step;
    run_.started_msec = ticks_msec();
    started_ = true;
    log_info("script: step {} ({}) at line {}", step.number, step.kind, step.line);
  }
  StepContext ctx{world_, *tree, [this](const std::string& f) { return resolve(f); }};
  // The lookup succeeds for a parsed script, because parse_script refuses any step name that is
  // not in the table.
  const Progress p = find_step(step.kind)->run(run_, ctx);
  if (p.state == Progress::State::failed) return fail(p.message);
  if (p.state == Progress::State::done) {
    // The next step starts in the next frame, so the game gets to process this step's input before
    // the page is searched again.
    ++next_;
    started_ = false;
    return;
  }
  // Reached only while the step is still running, so a step that succeeds in the very frame its
  // time runs out still counts as done.
  const double limit = get_float(step.fields, "timeout", DEFAULT_TIMEOUT_SECONDS);
  // Real time since the step's first frame: started at 2000 ms and now at 7500 ms gives 5.5, which
  // fails a limit of 5 but not one of 6.
  const double waited = static_cast<double>(ticks_msec() - run_.started_msec) / 1000.0;
  if (waited > limit) {
    char seconds[32];
    // With %g a limit of 30 reads "30" and 2.5 reads "2.5", without trailing zeros.
    std::snprintf(seconds, sizeof seconds, "%g", limit);
    fail(std::string("timed out after ") + seconds + " s waiting for " + p.message);
  }
}

}  // namespace qv
