/*
 * Pins the plain state of a game: its start values, the names and saved flags its field visitors
 * report, and what a combat reset clears. The visitors hand over every field with its own type, so
 * the tests walk them with generic lambdas. The later tests cover functions that look at several
 * fields at once, above all priest faith, which is a number of its own or the player's HP
 * depending on a flag in the combat state.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/game.h"
#include "support/game_harness.h"

namespace qv {
namespace {

// Works for any state group that visit_fields accepts. The name is copied into a string, so the
// result does not depend on the visitor's views.
template <class S>
std::vector<std::pair<std::string, bool>> field_names(S& s) {
  std::vector<std::pair<std::string, bool>> out;
  visit_fields(s, [&](std::string_view name, auto&, FieldInfo info) { out.emplace_back(name, info.saved); });
  return out;
}

TEST(GameState, StartValuesOfAFreshGame) {
  Game g;
  EXPECT_EQ(g.shell.current_screen, ScreenId::main_menu);
  EXPECT_EQ(g.run.game_mode, "single");
  EXPECT_EQ(g.run.player_hp, 70);
  EXPECT_EQ(g.run.player_max_hp, 70);
  EXPECT_EQ(g.run.gold, 80);
  EXPECT_EQ(g.combat.combat_context, "combat");
  EXPECT_EQ(g.combat.player_energy, 3);
  EXPECT_EQ(g.combat.swordsman_stance, "normal");
  EXPECT_EQ(g.combat.witch_command_multiplier, 1);
  // Comparing whole objects catches a missing or additional card type as well as a nonzero count.
  const Value types{{"攻击", 0}, {"防御", 0}, {"技能", 0}};
  EXPECT_EQ(g.combat.player_card_types_this_turn, types);
  EXPECT_EQ(g.combat.player_card_types_last_turn, types);
  // These must start as objects, not null, so that keys can be looked up before any fight begins.
  EXPECT_TRUE(g.combat.enemy.is_object());
  EXPECT_TRUE(g.combat.buff_combat_flags.is_object());
  EXPECT_EQ(g.settings.language, "zh_CN");
  EXPECT_DOUBLE_EQ(g.settings.animation_speed, 1.0);
  // A bare Game comes with a presentation and services, so rule code can run without the test
  // harness.
  EXPECT_NE(g.presentation, nullptr);
  EXPECT_NE(g.services, nullptr);
}

TEST(GameState, EveryGroupNamesItsFieldsOnceAndOnlyTheLocksAreUnsaved) {
  Game g;
  std::set<std::string> unsaved;
  visit_groups(g, [&](std::string_view group, auto& state) {
    // The set is new for each group: a name may recur in another group, but not within one.
    std::set<std::string> seen;
    for (const auto& [name, saved] : field_names(state)) {
      EXPECT_TRUE(seen.insert(name).second) << group << "." << name << " named twice";
      // A combat field newly marked as unsaved has to be added to the list below.
      if (!saved && group == "combat") unsaved.insert(name);
    }
  });
  // The locks, the co-op copy and the rest record with its digest; the run save's own test pins the
  // saved keys.
  EXPECT_EQ(unsaved, (std::set<std::string>{"combat_animating", "pending_combat_choice",
                                            "witch_resolving_familiar", "multiplayer_combat_base_state",
                                            "combat_rest_record", "combat_rest_digest"}));
}

TEST(GameState, CombatFieldsCarryTheSavedFaithUnderItsSaveKey) {
  CombatState c;
  c._priest_faith = 12;
  int64_t seen = -1;
  visit_fields(c, [&](std::string_view name, auto& field, FieldInfo) {
    // The lambda is compiled for every field type, so the test must be if constexpr; the
    // assignment would not compile for fields that do not convert to an integer. A result of -1
    // would mean that no integer field has this name.
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int64_t>) {
      if (name == "priest_faith") seen = field;
    }
  });
  EXPECT_EQ(seen, 12);
}

TEST(GameState, CombatResetKeepsOnlyThePartySerial) {
  Game g;
  g.combat.enemy_party_serial = 7;
  g.combat.player_block = 9;
  g.combat.combat_context = "boss";
  g.combat.battle_log.push_back("x");
  g.run.buff_last_turn_damage_taken = 4;
  // Everything set in the combat group returns to its start value, except the serial, which keeps
  // its 7.
  reset_combat_state(g);
  EXPECT_EQ(g.combat.enemy_party_serial, 7);
  EXPECT_EQ(g.combat.player_block, 0);
  EXPECT_EQ(g.combat.combat_context, "combat");
  EXPECT_TRUE(g.combat.battle_log.empty());
  EXPECT_EQ(g.run.buff_last_turn_damage_taken, 4) << "the damage tallies belong to the run";
}

TEST(GameState, PriestFaithProperty) {
  Game g;
  g.run.player_hp = 40;
  // Negative values are raised to 0 before they are stored.
  set_priest_faith(g, -5);
  EXPECT_EQ(g.combat._priest_faith, 0);
  EXPECT_EQ(priest_faith(g), 0);
  EXPECT_EQ(g.run.player_hp, 40) << "inactive faith leaves HP alone";

  g.combat.priest_faith_active = true;
  // The stored number is still 0 here; while the flag is set, the getter ignores it.
  EXPECT_EQ(priest_faith(g), 40) << "active faith reads the HP";
  // While active, the setter writes both the HP and the stored number. The clamp at 0 comes first,
  // so -3 below leaves 0 HP.
  set_priest_faith(g, 25);
  EXPECT_EQ(g.run.player_hp, 25);
  EXPECT_EQ(g.combat._priest_faith, 25);
  set_priest_faith(g, -3);
  EXPECT_EQ(g.run.player_hp, 0);
}

TEST(GameState, RelicAndCharacterQueries) {
  Game g;
  g.run.relics = {"paper_shield", "clepsydra"};
  EXPECT_TRUE(has_relic(g, "clepsydra"));
  EXPECT_FALSE(has_relic(g, "crane_feather"));
  g.run.selected_character = "ninja";
  EXPECT_TRUE(is_character(g, "ninja"));
  EXPECT_FALSE(is_multiplayer(g));
}

}  // namespace
}  // namespace qv
