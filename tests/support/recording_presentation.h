#pragma once
// A headless presentation that also records every call the rules make, for tests. With
// `cancel_waits` every awaited call comes back cancelled, as when its node was freed mid-way.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/presentation.h"

namespace qv::test {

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
  bool cancel_waits = false;
  int waits = 0;

  void play_sound(Game&, SoundGroup group, std::string_view kind, double pitch) override {
    sounds.push_back({group, std::string(kind), pitch});
  }
  void controller_pulse(Game&, std::string_view kind) override {
    calls.push_back("controller_pulse:" + std::string(kind));
  }
  void spawn_heal_fx(Game&, FxTarget target, int64_t value, double) override {
    calls.push_back("spawn_heal_fx:" + name(target) + ":" + std::to_string(value));
  }
  void flash_art(Game&, FxTarget target, std::string_view color, double peak) override {
    calls.push_back("flash_art:" + name(target) + ":" + std::string(color) + ":" + std::to_string(peak));
  }
  void animate_hp_bar(Game&, FxTarget target, int64_t value) override {
    calls.push_back("animate_hp_bar:" + name(target) + ":" + std::to_string(value));
  }
  void shake_art(Game&, FxTarget target) override { calls.push_back("shake_art:" + name(target)); }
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

  // The kinds of the game sounds played, in order.
  std::vector<std::string> game_sound_kinds() const {
    std::vector<std::string> out;
    for (const auto& s : sounds)
      if (s.group == SoundGroup::game) out.push_back(s.kind);
    return out;
  }
  size_t count_calls(std::string_view prefix) const {
    size_t n = 0;
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) ++n;
    return n;
  }

 private:
  static std::string name(FxTarget t) { return t == FxTarget::player ? "player" : "enemy"; }
};

}  // namespace qv::test
