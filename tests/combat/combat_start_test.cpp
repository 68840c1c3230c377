/*
 * Starts whole fights through start_combat on the recording harness and checks the state they open
 * with: the encounter, the reset fields, the opening hand, energy, relic and talent effects, the
 * log and the input lock. A test changes the run, the relics or the recorded services first, then
 * starts, then reads the combat state. Two random sources matter: the game's own generator picks
 * the encounter, while the process-wide one shuffles the cards. Tests that need several
 * independent fights build a harness for each, and those that start twice on one harness also show
 * that nothing leaks from the earlier fight.
 */
#include "combat/combat_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "combat/block_heal.h"
#include "combat/enemy_party.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "core/rng.h"
#include "platform/control.h"
#include "support/game_harness.h"
#include "support/headless_driver.h"
#include "support/recording_card_queue.h"
#include "support/recording_coop_hooks.h"
#include "support/run_now.h"

namespace qv {
namespace {

using test::run_now;

// The references point into h, so h must stay declared before them: members are initialised in
// declaration order. The harness object stays put, so c still shows the current fight after a
// second start().
class CombatStartTest : public ::testing::Test {
 protected:
  test::GameHarness h;
  Game& g = h.game;
  CombatState& c = h.game.combat;

  // Gives a ninja without a starting buff, the starter deck and floor 1, which lies in the first
  // chapter. Tests override these before calling start().
  void SetUp() override {
    h.set_character("ninja");
    g.run.deck = Data::starter_deck("ninja");
    g.run.current_row = 1;
  }
  void start(std::string_view node_type = "combat") { run_now(start_combat(g, std::string(node_type))); }
  // Drops the line that announces the enemy, so index 0 is the first effect of the combat start.
  // The empty check keeps the range valid when nothing was logged.
  std::vector<std::string> log_after_first() const {
    return {c.battle_log.begin() + (c.battle_log.empty() ? 0 : 1), c.battle_log.end()};
  }
};

// Uses at(), so a chapter without a pool throws instead of reading past the end.
bool pool_holds(const std::vector<EnemyIds>& pools, size_t chapter, const std::string& id) {
  const auto& pool = pools.at(chapter);
  return std::find(pool.begin(), pool.end(), id) != pool.end();
}

TEST_F(CombatStartTest, ChapterIndexByFloor) {
  ASSERT_EQ(Data::NORMAL_ENEMY_POOLS().size(), 3u);
  // The rows sit on both sides of each boundary: 19 is the last floor of chapter 0, 20 to 38
  // belong to chapter 1, and 39 opens chapter 2. Floor 0 counts as chapter 0.
  const std::pair<int64_t, int64_t> cases[] = {{0, 0}, {1, 0}, {19, 0}, {20, 1}, {38, 1}, {39, 2}, {60, 2}};
  for (const auto& [row, chapter] : cases) {
    g.run.current_row = row;
    EXPECT_EQ(combat_chapter_index(g), chapter) << "floor " << row;
  }
  // The boss of floor 60 comes from the third chapter's pool.
  g.run.current_row = 60;
  start("boss");
  EXPECT_TRUE(pool_holds(Data::BOSS_ENEMY_POOLS(), 2, c.enemy_id)) << c.enemy_id;
  // A boss stands alone, because the group roll belongs to normal fights.
  EXPECT_EQ(c.enemy_party.size(), 1u);
  EXPECT_EQ(c.combat_context, "boss");
}

// Compares two harnesses built with the same default seed. Equal generator states afterwards mean
// that both starts also made the same number of draws, not just that they picked the same enemy.
TEST_F(CombatStartTest, SameSeedsSameEncounterHandAndRng) {
  test::GameHarness other;
  other.set_character("ninja");
  other.game.run.deck = g.run.deck;
  other.game.run.current_row = 1;
  // The shuffle source is process-wide: seed it again before each start.
  shuffle_rng().seed(99);
  start();
  // The first start has already advanced the shared source. Without this second seeding the other
  // game would shuffle from a later state and its hand would differ.
  shuffle_rng().seed(99);
  run_now(start_combat(other.game, "combat"));
  EXPECT_EQ(c.enemy_id, other.game.combat.enemy_id);
  EXPECT_EQ(c.enemy_party.size(), other.game.combat.enemy_party.size());
  EXPECT_EQ(c.hand, other.game.combat.hand);
  EXPECT_EQ(c.draw_pile, other.game.combat.draw_pile);
  EXPECT_EQ(g.shell.rng.state(), other.game.shell.rng.state());
  EXPECT_EQ(c.hand.size(), 5u);
  // Five cards in hand plus the rest on the draw pile must add up to the deck, so no card is lost
  // or dealt twice.
  EXPECT_EQ(c.hand.size() + c.draw_pile.size(), g.run.deck.size());
}

// The draws in order: pool index, then only in a single-player normal fight the group roll.
TEST_F(CombatStartTest, GroupRollOnlyInSinglePlayerNormalFights) {
  const size_t normal_size = Data::NORMAL_ENEMY_POOLS()[0].size();
  for (std::string_view mode : {"single", "multiplayer"}) {
    for (std::string_view type : {"combat", "elite", "boss"}) {
      test::GameHarness run;
      run.set_character("ninja");
      run.game.run.game_mode = std::string(mode);
      run.game.run.current_row = 1;
      // A copy of the generator, so the test can replay the draws start_combat should make without
      // advancing the game's own state.
      Rng expected = run.game.shell.rng;
      const auto& pools = type == "boss"    ? Data::BOSS_ENEMY_POOLS()
                          : type == "elite" ? Data::ELITE_ENEMY_POOLS()
                                            : Data::NORMAL_ENEMY_POOLS();
      // randi_range includes its upper bound, hence the size minus one.
      const std::string first =
          pools[0][static_cast<size_t>(expected.randi_range(0, static_cast<int64_t>(pools[0].size()) - 1))];
      std::vector<std::string> encounter = {first};
      // The order of the conditions matters: && stops early, so randf is called only for a
      // single-player normal fight. Moving it forward would consume a draw in the other five
      // combinations and break the state comparison below.
      if (mode == "single" && type == "combat" && expected.randf() < 0.48) {
        const auto& groups = Data::NORMAL_ENEMY_GROUPS()[0];
        const auto& group =
            groups[static_cast<size_t>(expected.randi_range(0, static_cast<int64_t>(groups.size()) - 1))];
        // The group replaces the enemy picked first, but that first pick has still used up its
        // draw.
        encounter.assign(group.begin(), group.end());
      }
      run_now(start_combat(run.game, std::string(type)));
      SCOPED_TRACE(std::string(mode) + " " + std::string(type));
      // Equal states catch a missing or an additional draw even where the chosen enemies happen to
      // agree.
      EXPECT_EQ(run.game.shell.rng.state(), expected.state());
      EXPECT_EQ(run.game.combat.enemy_party.size(), encounter.size());
      EXPECT_EQ(run.game.combat.enemy_id, encounter[0]);
    }
  }
  EXPECT_GT(normal_size, 0u);
}

TEST_F(CombatStartTest, SinglePlayerNormalFightsSometimesMeetAGroup) {
  std::set<size_t> sizes;
  // The seeds are fixed, so the set of sizes is the same on each run. With a group chance of 0.48,
  // forty fights are plenty to meet both a lone enemy and a group.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    test::GameHarness run(seed);
    run.set_character("ninja");
    run.game.run.current_row = 1;
    run_now(start_combat(run.game, "combat"));
    sizes.insert(run.game.combat.enemy_party.size());
    // Whatever the party size, the fight opens with member 0 active.
    EXPECT_EQ(run.game.combat.active_enemy_index, 0);
  }
  EXPECT_TRUE(sizes.count(1));
  EXPECT_TRUE(sizes.count(2) || sizes.count(3));
}

// Every field of the combat group, dirtied by a previous combat, is back at its start value.
template <class T>
void dirty(T& field) {
  // A bool is flipped rather than set, so it differs from its old value whichever that was. A type
  // without a branch is left as it is, so fields of a new type are exercised only once they get a
  // branch here.
  if constexpr (std::is_same_v<T, bool>)
    field = !field;
  else if constexpr (std::is_same_v<T, int64_t>)
    field = 77;
  else if constexpr (std::is_same_v<T, std::string>)
    field = "stale";
  else if constexpr (std::is_same_v<T, std::vector<std::string>>)
    field = {"stale"};
  else if constexpr (std::is_same_v<T, std::vector<Value>>)
    field = {Value("stale")};
  else if constexpr (std::is_same_v<T, Value>)
    field = Value{{"stale", 1}};
}

TEST_F(CombatStartTest, EveryFieldAtItsStartValue) {
  visit_fields(c, [](std::string_view, auto& field, FieldInfo) { dirty(field); });
  // Replaces the 77 written by dirty() with a number of its own, because the serial is expected to
  // carry on across fights instead of going back to its start value.
  c.enemy_party_serial = 40;
  start();

  // What the reset must give: a fresh group with the run's turn latches, for this run.
  Game expected_game;
  // The run and the services are copied because the turn latches set by reset_relic_turn_state
  // depend on them. A bare default state would differ wherever this run arms one.
  expected_game.run = g.run;
  expected_game.services = g.services;
  reset_relic_turn_state(expected_game);
  const CombatState& expected = expected_game.combat;
  // Set by the encounter and the opening draw, checked below.
  const std::set<std::string_view> from_encounter = {
      "enemy_party", "enemy_party_serial", "enemy_id", "enemy", "draw_pile", "hand", "battle_log"};
  std::set<std::string_view> party_fields;
  for (const auto& f : ENEMY_PARTY_STATE_FIELDS) party_fields.insert(f.name);

  const char* base = reinterpret_cast<const char*>(&c);
  visit_fields(c, [&](std::string_view name, auto& field, FieldInfo) {
    // The encounter and the party setup fill these fields with enemy data, so a fresh group is no
    // measure for them.
    if (from_encounter.count(name) || party_fields.count(name)) return;
    using T = std::remove_reference_t<decltype(field)>;
    // The visitor hands out the fields of one object only. The matching field of the expected
    // state is found at the same byte distance from the start of its CombatState, which works
    // because both objects have the same type.
    const auto offset = reinterpret_cast<const char*>(&field) - base;
    const T& want = *reinterpret_cast<const T*>(reinterpret_cast<const char*>(&expected) + offset);
    EXPECT_TRUE(field == want) << name;
  });

  // The serial grows by one for each party member: from 40, a party of two ends at 42.
  EXPECT_EQ(c.enemy_party_serial, 40 + static_cast<int64_t>(c.enemy_party.size()));
  EXPECT_EQ(c.player_energy, 3);
  EXPECT_EQ(c.combat_context, "combat");
  EXPECT_EQ(c.player_card_types_this_turn, empty_card_type_counts());
  EXPECT_TRUE(c.enemy_sealed_cards.empty());
  EXPECT_TRUE(c.discard_pile.empty() && c.exhaust_pile.empty());
  ASSERT_EQ(c.battle_log.size(), 1u);
  EXPECT_EQ(c.battle_log[0], active_enemy_name(g) + " 挡住了去路。");
  // The active enemy starts at full health, with its maximum read from its own record.
  EXPECT_EQ(c.enemy_hp, get_int(c.enemy, "max_hp"));
  EXPECT_TRUE(c.enemy_thresholds_triggered.empty());
  EXPECT_FALSE(c.combat_animating);
  EXPECT_EQ(g.shell.current_screen, ScreenId::combat);
}

// Starts as a witch and then as a merchant on the same harness, so the second half also shows that
// the witch's free skill and the burn from her passive don't survive into the next fight.
TEST_F(CombatStartTest, CharacterDependentStartValues) {
  h.set_character("witch");
  g.run.deck = Data::starter_deck("witch");
  start();
  EXPECT_TRUE(c.witch_free_skill_ready);
  EXPECT_EQ(c.witch_command_multiplier, 1);
  EXPECT_EQ(c.enemy_burn, 2);
  EXPECT_EQ(c.battle_log.back(), "余烬魔咒在战斗开始时施加 2 层灼烧。");

  h.set_character("merchant");
  // The run's gold becomes the merchant's money for the fight, one to one.
  g.run.gold = 55;
  start();
  EXPECT_FALSE(c.witch_free_skill_ready);
  EXPECT_EQ(c.enemy_burn, 0);
  EXPECT_EQ(c.merchant_money, 55);
}

// The finale_line value counts only against a boss: an elite fight keeps 3 energy and a boss fight
// gets 3 + 1 = 4. Difficulty 4 lowers the base to 2, so the same boss then gives 2 + 1 = 3.
TEST_F(CombatStartTest, FirstTurnEnergyDifficultyAndFinaleLine) {
  h.services.talent_values["finale_line"] = 1;
  start("elite");
  EXPECT_EQ(c.player_energy, 3);
  start("boss");
  EXPECT_EQ(c.player_energy, 4);
  g.run.selected_difficulty = 4;
  start("boss");
  EXPECT_EQ(c.player_energy, 3);
}

TEST_F(CombatStartTest, CombatStartRelicsInOrderWithTheirLines) {
  // The relics are added in exactly the reverse of the order in which their lines are expected.
  // The effects therefore follow a fixed sequence and not the order of acquisition.
  for (auto id : {"oracle_bone_die", "challenge_letter", "tortoise_shell", "whetstone_bracelet",
                  "first_snow_talisman", "ink_spring_pendant"})
    h.add_relic(id);
  start();
  const std::vector<std::string> log = log_after_first();
  ASSERT_GE(log.size(), 6u);
  EXPECT_EQ(log[0], "墨泉坠提供 1 点额外精力。");
  // The freeze writes its own line before the relic's.
  const auto talisman = std::find(log.begin(), log.end(), "初雪符给予敌人 1 层冻结。");
  ASSERT_NE(talisman, log.end());
  EXPECT_EQ(*(talisman - 1), "敌人获得 1 层冻结。");
  EXPECT_EQ(*(talisman + 1), "砺锋腕轮提供 1 点锋锐。");
  EXPECT_EQ(*(talisman + 2), "玄龟残甲提供 10 点格挡，但使精力减少 1 点。");
  EXPECT_EQ(*(talisman + 3), "封喉战帖给予敌人 2 层易伤。");
  const std::string die = *(talisman + 4);
  // rfind with position 0 matches only at the very beginning, so this checks the prefix whichever
  // face came up.
  EXPECT_EQ(die.rfind("卜骨骰：", 0), 0u) << die;
  EXPECT_EQ(c.enemy_freeze, 1);
  EXPECT_EQ(c.enemy_vulnerable, 2);
  // 3 + 1 − 1, plus the die's energy; 1 + the die's strength; 10 + the die's block.
  const int64_t die_energy = die == "卜骨骰：获得 1 点额外精力。";
  const int64_t die_strength = die == "卜骨骰：获得 2 点锋锐。" ? 2 : 0;
  EXPECT_EQ(c.player_energy, 3 + die_energy);
  EXPECT_EQ(c.player_strength, 1 + die_strength);
  // When the die gave neither energy nor strength it must have given block, so the total is the
  // shell's 10 plus the die's 10.
  EXPECT_EQ(c.player_block, die_energy == 0 && die_strength == 0 ? 20 : 10);
}

TEST_F(CombatStartTest, OracleBoneDieCoversItsThreeFaces) {
  h.add_relic("oracle_bone_die");
  std::set<std::string> faces;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    test::GameHarness run(seed);
    run.set_character("ninja");
    run.add_relic("oracle_bone_die");
    // An elite fight makes no group roll, and a ninja without a buff logs nothing after the
    // relics, so the last line is the die's.
    run_now(start_combat(run.game, "elite"));
    faces.insert(run.last_log());
  }
  // Comparing whole sets proves two things at once: each face turns up within the thirty seeds,
  // and no other line does.
  EXPECT_EQ(faces, (std::set<std::string>{"卜骨骰：获得 2 点锋锐。", "卜骨骰：获得 10 点格挡。",
                                          "卜骨骰：获得 1 点额外精力。"}));
}

TEST_F(CombatStartTest, PaperShieldWithTrifoldGivesNineAndArmsNothingLater) {
  h.add_relic("paper_shield");
  h.add_relic("trifold_paper_armor");
  h.add_relic("tortoise_shell");
  h.services.talent_values["page_guard"] = 4;
  start();
  // 6 + 3 from the trifold, then the shell's 10 and the guard's 4 without a second bonus.
  EXPECT_EQ(c.player_block, 9 + 10 + 4);
  const std::vector<std::string> log = log_after_first();
  ASSERT_GE(log.size(), 3u);
  // The shield's own 6 block writes no line, so the first one after the announcement is the
  // trifold's.
  EXPECT_EQ(log[0], "三折纸甲额外获得 3 点格挡。");
  EXPECT_EQ(log[1], "玄龟残甲提供 10 点格挡，但使精力减少 1 点。");
  EXPECT_EQ(log[2], "护边提供 4 点格挡。");
}

// Difficulty 4 opens with 2 energy and the shell takes 1, leaving 1. Calling the relic step again
// by hand at 0 energy reaches the lower limit, which a normal start here would not.
TEST_F(CombatStartTest, TortoiseShellNeverTakesEnergyBelowZero) {
  h.add_relic("tortoise_shell");
  g.run.selected_difficulty = 4;
  start();
  EXPECT_EQ(c.player_energy, 1);
  c.player_energy = 0;
  apply_combat_start_relics(g);
  EXPECT_EQ(c.player_energy, 0);
}

// Only two talents have a rank here, so their latches are armed, while the attack cost latch and
// the cinnabar latch must stay down.
TEST_F(CombatStartTest, RelicAndTalentLatches) {
  for (auto id : {"reflection_mirror", "ember_sealing_wax", "cracked_bronze_bell", "sharp_nib", "calm_stone"})
    h.add_relic(id);
  h.services.talent_ranks["sharp_brush"] = 1;
  h.services.talent_ranks["ink_break"] = 2;
  start();
  EXPECT_TRUE(c.reflection_mirror_ready && c.ember_sealing_wax_ready && c.cracked_bronze_bell_ready);
  EXPECT_TRUE(c.first_attack_ready && c.first_skill_ready);
  EXPECT_TRUE(c.talent_first_attack_ready);
  EXPECT_FALSE(c.talent_first_attack_cost_ready);
  EXPECT_TRUE(c.talent_break_ready);
  EXPECT_FALSE(c.talent_cinnabar_ready);
}

TEST_F(CombatStartTest, OpeningDrawCount) {
  struct Case {
    const char* relic;
    int64_t difficulty;
    int64_t quick_read;
    size_t hand;
  };
  // The base hand is 5 cards. The inkstone adds one, difficulty 11 takes one away, and quick_read
  // adds its value, so 2 gives 7.
  const Case cases[] = {{"", 0, 0, 5}, {"returning_inkstone", 0, 0, 6}, {"", 11, 0, 4}, {"", 0, 2, 7}};
  for (const Case& k : cases) {
    test::GameHarness run;
    run.set_character("ninja");
    run.game.run.deck = Data::starter_deck("ninja");
    if (*k.relic) run.add_relic(k.relic);
    run.game.run.selected_difficulty = k.difficulty;
    run.services.talent_values["quick_read"] = k.quick_read;
    run_now(start_combat(run.game, "elite"));
    EXPECT_EQ(run.game.combat.hand.size(), k.hand) << k.relic << " " << k.difficulty << " " << k.quick_read;
  }
}

TEST_F(CombatStartTest, InputLockAndTheDeferredDrawAnimation) {
  test::HeadlessDriver driver(true);
  auto* root = driver.root()->make_child<Control>();
  // With a root node the opening draw is animated, and input stays locked until that animation has
  // ended.
  g.nodes.root = root;

  g.run.deck.clear();  // nothing to draw: input free at once
  start();
  EXPECT_FALSE(c.combat_animating);
  EXPECT_EQ(driver.tree().pending_deferred_count(), 0u);

  g.run.deck = Data::starter_deck("ninja");
  start();
  EXPECT_TRUE(c.combat_animating);
  // The single queued call is what ends the lock. Pumping the driver runs it, after which
  // combat_animating is false.
  EXPECT_EQ(driver.tree().pending_deferred_count(), 1u);
  EXPECT_TRUE(driver.pump_until_idle());
  EXPECT_FALSE(c.combat_animating);

  // In multiplayer the lock is set but nothing is queued to release it, because that is left to
  // the combat sync.
  g.run.game_mode = "multiplayer";
  start();
  EXPECT_TRUE(c.combat_animating);
  EXPECT_EQ(driver.tree().pending_deferred_count(), 0u);
}

// The fixture sets no root node, so there is no animation to wait for: five cards are drawn and
// the lock is already off when start() returns.
TEST_F(CombatStartTest, WithoutAnimationsInputIsFree) {
  start();
  EXPECT_FALSE(c.combat_animating);
  EXPECT_EQ(c.hand.size(), 5u);
}

TEST_F(CombatStartTest, ResetsTheQueueOpensTheTallyAndDiscoversTheEncounter) {
  test::RecordingCardQueue queue;
  // These three are set to the opposite of what a start must leave, so a skipped reset shows up
  // below.
  g.shell.combat_intro_pending = false;
  g.shell.combat_status_amounts = Value{{"enemy:burn", 3}};
  g.run.last_reward_escaped = true;
  start("elite");
  EXPECT_EQ(queue.resets, 1);
  EXPECT_EQ(h.services.combat_contexts, std::vector<std::string>{"elite"});
  std::vector<std::string> party;
  // The ids are collected in party order, so the discovery calls must name each member once and in
  // that same order.
  for (const Value& member : c.enemy_party) party.push_back(get_string(member, "enemy_id"));
  EXPECT_EQ(h.services.discovered_enemies, party);
  EXPECT_TRUE(g.shell.combat_intro_pending);
  EXPECT_TRUE(g.shell.combat_status_amounts.empty());
  EXPECT_FALSE(g.run.last_reward_escaped);
}

// The host merges against the enemy as it was before this member's combat-start effects.
class CapturingCoopHooks : public test::RecordingCoopHooks {
 public:
  // Calls the base class to keep the call recorded, then returns the burn and freeze of this very
  // moment, which dates the capture relative to the combat-start effects.
  Value capture_shared_enemy_state(const Game& g) override {
    RecordingCoopHooks::capture_shared_enemy_state(g);
    return Value{{"enemy_burn", g.combat.enemy_burn}, {"enemy_freeze", g.combat.enemy_freeze}};
  }
};

// The captured base shows 0 burn and 0 freeze although the witch's passive leaves 2 burn and the
// talisman adds freeze. Capturing any later would put this member's own effects into the base.
TEST_F(CombatStartTest, CoopCapturesTheBaseFirstAndHandsOverToTheSync) {
  CapturingCoopHooks coop;
  h.set_character("witch");
  h.add_relic("first_snow_talisman");
  g.run.game_mode = "multiplayer";
  start();
  EXPECT_EQ(coop.calls,
            (std::vector<std::string>{"capture_shared_enemy_state", "begin_multiplayer_combat_sync"}));
  EXPECT_EQ(c.multiplayer_combat_base_state, (Value{{"enemy_burn", 0}, {"enemy_freeze", 0}}));
  EXPECT_EQ(c.enemy_burn, 2);
  EXPECT_TRUE(c.combat_animating);  // the sync frees it

  coop.calls.clear();
  // The hooks are still in place for this second start, so the empty call list shows that the game
  // mode alone decides. The base from the multiplayer fight must be gone too.
  g.run.game_mode = "single";
  start();
  EXPECT_TRUE(coop.calls.empty());
  EXPECT_TRUE(c.multiplayer_combat_base_state.empty());
}

TEST_F(CombatStartTest, TheStartingBuffActsAfterTheOpeningDrawAndBeforeThePassive) {
  h.set_character("witch", "witch_potion_case");
  g.run.deck = Data::starter_deck("witch");
  start();
  // Five drawn cards plus the potion. The assertion also guards the back() call that follows.
  ASSERT_EQ(c.hand.size(), 6u);
  EXPECT_TRUE(card_entry_flag(c.hand.back(), "temporary"));  // put in after the five drawn
  const auto potion = std::find(c.battle_log.begin(), c.battle_log.end(), "药箱备忘置入一张随机药水牌。");
  ASSERT_NE(potion, c.battle_log.end());
  // The passive's line directly follows the potion's, which fixes the order: draw, starting buff,
  // passive.
  EXPECT_EQ(*(potion + 1), "余烬魔咒在战斗开始时施加 2 层灼烧。");
}

}  // namespace
}  // namespace qv
