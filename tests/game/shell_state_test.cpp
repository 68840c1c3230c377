// The shell's part of the root object: start values, the build switches, the screen names and the
// run's generator surviving a run reset.
#include <gtest/gtest.h>

#include "game/game.h"
#include "game/screen_id.h"

#include <string_view>
#include <type_traits>

namespace qv {
namespace {

// The reset is a plain assignment to g.run, so what outlives a run is decided by which group a
// field sits in: the generator belongs to g.shell and keeps its place in the sequence.
TEST(RootState, FreshShellAndRngSurvivesARunReset) {
  Game g;
  EXPECT_FALSE(g.shell.game_initialized);
  EXPECT_EQ(g.shell.rendered_screen, ScreenId::none);
  EXPECT_TRUE(g.shell.page_transitions_enabled);
  EXPECT_DOUBLE_EQ(g.shell.steam_presence_elapsed, 0.5);
  EXPECT_EQ(g.shell.controller_device_id, -1);
  EXPECT_EQ(g.shell.controller_family, "xbox");
  // An ASSERT, because the loop below would pass without checking anything if the object were
  // empty.
  ASSERT_EQ(g.shell.tutorial_completed.size(), 7u);
  for (const auto& [k, v] : g.shell.tutorial_completed.items()) EXPECT_EQ(v, false) << k;
  EXPECT_TRUE(g.distribution.PELMAR);
  EXPECT_FALSE(g.distribution.STEAM_ENABLED);
  EXPECT_FALSE(g.distribution.MULTIPLAYER_ENABLED);

  g.shell.rng.seed(7);
  (void)g.shell.rng.randi();
  // Taken after one draw, so a reset that put the generator back to its freshly seeded start would
  // show as a difference.
  const uint64_t state = g.shell.rng.state();
  g.run = RunState{};
  EXPECT_EQ(g.shell.rng.state(), state);
}

// Reads a field by name through its group's visitor, so the test sees what the save sees.
template <class S>
Value read_field(S& s, std::string_view want) {
  // Stays null when no field has the wanted name, so a misspelled row fails its comparison instead
  // of passing unseen.
  Value out;
  visit_fields(s, [&](std::string_view name, auto& field, FieldInfo) {
    // The visitor hands over fields of many types, and this lambda is compiled for each of them.
    // Those a Value cannot be built from are dropped at compile time, as the assignment would not
    // compile for them.
    if constexpr (std::is_constructible_v<Value, decltype(field)>) {
      if (name == want) out = Value(field);
    }
  });
  return out;
}

TEST(RootState, StartValuesThroughTheVisitors) {
  Game g;
  // The wanted value is a Value so that one table can hold texts, numbers and booleans. Screens
  // appear as their text, so an empty rendered_screen means ScreenId::none.
  struct Row {
    const char* group;
    const char* field;
    Value want;
  };
  const Row rows[] = {
      {"shell", "current_screen", "main_menu"},
      {"shell", "rendered_screen", ""},
      {"shell", "steam_presence_elapsed", 0.5},
      {"shell", "page_transitions_enabled", true},
      {"shell", "controller_device_id", -1},
      {"shell", "controller_family", "xbox"},
      {"run", "game_mode", "single"},
      {"run", "player_hp", 70},
      {"run", "player_max_hp", 70},
      {"run", "gold", 80},
      {"run", "current_col", -1},
      {"run", "pending_buff_refreshes_remaining", 2},
      {"combat", "combat_context", "combat"},
      {"combat", "player_energy", 3},
      {"combat", "swordsman_stance", "normal"},
      {"combat", "witch_command_multiplier", 1},
      {"settings", "screen_shake_enabled", true},
      {"settings", "vsync_enabled", true},
      {"settings", "controller_vibration_enabled", true},
      {"settings", "controller_light_enabled", true},
      {"settings", "animation_speed", 1.0},
      {"settings", "music_volume", 0.7},
      {"settings", "sfx_volume", 0.8},
      {"settings", "window_width", 1280},
      {"settings", "window_height", 720},
      {"settings", "language", "zh_CN"},
      {"multiplayer", "multiplayer_pending_card_index", -1},
      {"multiplayer", "multiplayer_round_number", -1},
      {"multiplayer", "multiplayer_enemy_phase_started_round", -1},
  };
  for (const Row& r : rows) {
    // Starts null for each row, so a group name that matches nothing fails as well and cannot
    // inherit the previous row's value.
    Value got;
    visit_groups(g, [&](std::string_view group, auto& state) {
      if (group == r.group) got = read_field(state, r.field);
    });
    EXPECT_EQ(got, r.want) << r.group << "." << r.field;
  }
  EXPECT_EQ(g.combat.player_card_types_this_turn, (Value{{"攻击", 0}, {"防御", 0}, {"技能", 0}}));
  EXPECT_EQ(g.screens.character_preview_id, "witch");
  EXPECT_EQ(g.screens.collection_character_id, "witch");
  EXPECT_EQ(g.screens.collection_enemy_category, "normal");
  EXPECT_EQ(g.screens.selected_meta_talent_id, "sharp_brush");
  EXPECT_EQ(g.screens.upgrade_pending_index, -1);
  EXPECT_EQ(g.screens.card_action_confirm_index, -1);
  EXPECT_EQ(g.screens.controller_binding_pending, -1);
}

TEST(RootState, ScreenIdsConvertAtTheBoundary) {
  int count = 0;
  // Ids run from 1 up to and including SCREEN_ID_COUNT. Two screens sharing a name would fail
  // here, since a name can lead back to only one of them.
  for (int i = 1; i <= SCREEN_ID_COUNT; ++i) {
    const auto id = static_cast<ScreenId>(i);
    EXPECT_EQ(screen_id_from_name(screen_id_name(id)), id);
    ++count;
  }
  // Pins the number of screens, so adding or removing one means changing this line too.
  EXPECT_EQ(count, 31);
  EXPECT_EQ(screen_id_from_name("no_such_screen"), ScreenId::none);
  EXPECT_EQ(screen_id_from_name(""), ScreenId::none);
  EXPECT_EQ(screen_id_name(ScreenId::none), "");

  // As a record value the screen is its text; anything but a known text reads as none.
  EXPECT_EQ(Value(ScreenId::event_relic_choice), "event_relic_choice");
  EXPECT_EQ(Value(ScreenId::none), "");
  struct Row {
    Value stored;
    ScreenId read;
  };
  // Only a text is looked up. The number 3 does not select the screen with that id, and the array
  // is not opened although it holds a known name. Null reads as none too, without an exception.
  const Row rows[] = {{"shop", ScreenId::shop},  {"nowhere", ScreenId::none},
                      {"", ScreenId::none},      {3, ScreenId::none},
                      {Value(), ScreenId::none}, {Value::array({"map"}), ScreenId::none}};
  for (const Row& r : rows) EXPECT_EQ(r.stored.get<ScreenId>(), r.read) << r.stored.dump();
}

}  // namespace
}  // namespace qv
