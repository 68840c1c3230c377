/*
 * Turns presentation calls into logs that a test can read back in call order. Sounds go into a
 * list of structs and the other overrides append one string each, built from the call's name and
 * chosen arguments. Calls that return a task also raise a counter and finish as done or cancelled
 * according to one flag. The combat choice overlay calls are logged and then passed on to the
 * headless base.
 */
#pragma once
// A headless presentation that also records every call the rules make, for tests. With
// `cancel_waits` every awaited call comes back cancelled, as when its node was freed mid-way.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/presentation.h"

namespace qv::test {

// The logs only grow, as no method here clears them. A test interested in one phase has to clear
// them itself or compare counts before and after it.
class RecordingPresentation : public HeadlessPresentation {
 public:
  struct Sound {
    SoundGroup group;
    std::string kind;
    double pitch;
  };

  std::vector<Sound> sounds;
  // Every other call, as "name:arg:arg" ("spawn_heal_fx:player:5", "rebuild_combat_page"); sounds go to
  // `sounds`.
  std::vector<std::string> calls;
  // Read again as each awaited call finishes, so a test may switch it between two waits.
  bool cancel_waits = false;
  // Counts the calls that return a task, cancelled ones included; plain void calls leave it alone.
  int waits = 0;

  void play_sound(Game&, SoundGroup group, std::string_view kind, double pitch) override {
    // The kind is copied into a string because a view may not outlive the call.
    sounds.push_back({group, std::string(kind), pitch});
  }
  void controller_pulse(Game&, std::string_view kind) override {
    calls.push_back("controller_pulse:" + std::string(kind));
  }
  void spawn_heal_fx(Game&, FxTarget target, int64_t value, double) override {
    calls.push_back("spawn_heal_fx:" + name(target) + ":" + std::to_string(value));
  }
  void flash_art(Game&, FxTarget target, std::string_view color, double peak) override {
    // The peak is written with six decimals, so 0.5 is logged as "0.500000" and an expected string
    // must match that.
    calls.push_back("flash_art:" + name(target) + ":" + std::string(color) + ":" + std::to_string(peak));
  }
  void animate_hp_bar(Game&, FxTarget target, int64_t value) override {
    calls.push_back("animate_hp_bar:" + name(target) + ":" + std::to_string(value));
  }
  void shake_art(Game&, FxTarget target, double intensity) override {
    // The intensity is cut to a whole number: 7.9 is logged as 7.
    calls.push_back("shake_art:" + name(target) + ":" + std::to_string(static_cast<int>(intensity)));
  }
  void spawn_damage_fx(Game&, FxTarget target, int64_t value, std::string_view type, double) override {
    calls.push_back("spawn_damage_fx:" + name(target) + ":" + std::to_string(value) + ":" +
                    std::string(type));
  }
  void lock_combat_input(Game&) override { calls.push_back("lock_combat_input"); }
  void rebuild_combat_page(Game&) override { calls.push_back("rebuild_combat_page"); }
  void show_active_enemy_portrait(Game&, int64_t index) override {
    calls.push_back("show_active_enemy_portrait:" + std::to_string(index));
  }
  Task<WaitResult> next_frame(Game&) override {
    ++waits;
    calls.push_back("next_frame");
    co_return cancel_waits ? WaitResult::cancelled : WaitResult::done;
  }
  Task<WaitResult> animate_draw_cards(Game&, int64_t count) override {
    ++waits;
    calls.push_back("animate_draw_cards:" + std::to_string(count));
    co_return cancel_waits ? WaitResult::cancelled : WaitResult::done;
  }

  void show_drag_target(Game&, bool show, std::string_view card_name, std::string_view card_target) override {
    // Name and target are added only when showing, so hiding is logged as plain
    // "show_drag_target:false".
    std::string call = std::string("show_drag_target:") + (show ? "true" : "false");
    if (show) call += ":" + std::string(card_name) + ":" + std::string(card_target);
    calls.push_back(call);
  }
  // Runs before the escape's wait completes (a test may leave the screen there).
  std::function<void(Game&)> on_escape_portrait;
  Task<WaitResult> animate_escape_portrait(Game& g) override {
    // This method is no coroutine itself, so the callback runs at the moment of the call. Whatever
    // the callback causes to be logged therefore comes before the escape's own entry.
    if (on_escape_portrait) on_escape_portrait(g);
    return wait("animate_escape_portrait");
  }
  void pulse_combat_energy(Game&) override { calls.push_back("pulse_combat_energy"); }
  Task<WaitResult> animate_card_to_target(Game&, NodeHandle, const Value& card) override {
    return wait("animate_card_to_target:" + get_string(card, "id"));
  }
  Task<WaitResult> animate_card_to_pile(Game&, NodeHandle, const Value& card) override {
    return wait("animate_card_to_pile:" + get_string(card, "id"));
  }
  Task<WaitResult> combat_fx(Game&, std::string_view kind, FxTarget from, FxTarget to, int64_t value,
                             double) override {
    return wait("combat_fx:" + std::string(kind) + ":" + name(from) + ":" + name(to) + ":" +
                std::to_string(value));
  }
  Task<WaitResult> damage_fx(Game&, FxTarget target, int64_t value, std::string_view type, double) override {
    return wait("damage_fx:" + name(target) + ":" + std::to_string(value) + ":" + std::string(type));
  }
  Task<WaitResult> animate_end_turn_discard(Game&, std::vector<int64_t> indices) override {
    // Indices follow in the order given: 0 and 2 make "animate_end_turn_discard:0:2", and an empty
    // list leaves the bare name.
    std::string c = "animate_end_turn_discard";
    for (int64_t i : indices) c += ":" + std::to_string(i);
    return wait(std::move(c));
  }
  void show_discard_pile_count(Game&, int64_t count) override {
    calls.push_back("show_discard_pile_count:" + std::to_string(count));
  }
  // Recorded, then the headless invisible overlay opens and closes as usual.
  void show_combat_choice_overlay(Game& g) override {
    calls.push_back("show_combat_choice_overlay");
    // The qualified name reaches the base version; an unqualified call would come back here
    // without end.
    HeadlessPresentation::show_combat_choice_overlay(g);
  }
  void close_combat_choice_overlay(Game& g) override {
    calls.push_back("close_combat_choice_overlay");
    HeadlessPresentation::close_combat_choice_overlay(g);
  }

  // The kinds of the game sounds played, in order.
  std::vector<std::string> game_sound_kinds() const {
    std::vector<std::string> out;
    for (const auto& s : sounds)
      if (s.group == SoundGroup::game) out.push_back(s.kind);
    return out;
  }
  // Matches only at the start of an entry: "damage_fx" does not count "spawn_damage_fx", while
  // "animate_card_to" counts both the target and the pile calls. An empty prefix counts every
  // entry.
  size_t count_calls(std::string_view prefix) const {
    size_t n = 0;
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) ++n;
    return n;
  }

 private:
  // Records the call, then completes or cancels as the test asks.
  Task<WaitResult> wait(std::string call) {
    ++waits;
    calls.push_back(std::move(call));
    co_return cancel_waits ? WaitResult::cancelled : WaitResult::done;
  }
  // Any target other than the player is logged as "enemy".
  static std::string name(FxTarget t) { return t == FxTarget::player ? "player" : "enemy"; }
};

}  // namespace qv::test
