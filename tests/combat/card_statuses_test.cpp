/*
 * Runs hand-built card plays through three resolver stages (resolve_card_enemy_statuses,
 * resolve_card_after_card and resolve_card_summon) and checks the combat state, the battle log and
 * the recorded effect drawings that result. A test first puts the enemy or the player into a
 * state, then builds a CardPlay with play_of, which freezes the "before" values, and finally runs
 * the stage to its end with run_now. That order matters: a change made before play_of belongs to
 * the past, while one made after it counts as the card's own doing. Table tests reuse one combat
 * for their rows, so each row has to reset whatever it goes on to check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/card_play_context.h"
#include "combat/card_statuses.h"
#include "combat/familiars.h"
#include "combat/statuses.h"
#include "combat_fixture.h"
#include "content/card_entry.h"
#include "core/value.h"
#include "support/run_now.h"

namespace qv {
namespace {

using test::run_now;

// The active enemy's seven debuffs and its block.
struct Debuffs {
  // Everything defaults to 0 so that a table row names just the values that matter to it. The
  // declaration order is relied on twice: designated initializers must follow it, and enemy()
  // fills the struct by position.
  int64_t vulnerable = 0, burn = 0, paralyze = 0, freeze = 0, stain = 0, poison = 0, virulent = 0, block = 0;
  // Compares all eight values, so a row also fails when a status it does not mention has changed.
  bool operator==(const Debuffs&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the same namespace as Debuffs. Without it a mismatch would be printed as raw bytes.
void PrintTo(const Debuffs& d, std::ostream* os) {
  *os << "{vul " << d.vulnerable << " burn " << d.burn << " par " << d.paralyze << " frz " << d.freeze
      << " stain " << d.stain << " poi " << d.poison << " vir " << d.virulent << " block " << d.block << "}";
}

// Each test starts from a freshly started combat. The tests reach the combat state as c, the game
// as g and the harness with its recorder as h.
class CardStatuses : public test::CombatTest {
 protected:
  void SetUp() override { start(); }

  // Writes straight into the state, so nothing is logged, drawn or raised by a talent. All eight
  // fields are overwritten, which means set_enemy({}) wipes them; HP is left alone and must be set
  // separately.
  void set_enemy(const Debuffs& d) {
    c.enemy_vulnerable = d.vulnerable;
    c.enemy_burn = d.burn;
    c.enemy_paralyze = d.paralyze;
    c.enemy_freeze = d.freeze;
    c.enemy_stain = d.stain;
    c.enemy_poison = d.poison;
    c.enemy_virulent_poison = d.virulent;
    c.enemy_block = d.block;
  }
  // The values are matched to Debuffs by position, so a field added or moved there has to be moved
  // here as well.
  Debuffs enemy() const {
    return {c.enemy_vulnerable, c.enemy_burn,   c.enemy_paralyze,        c.enemy_freeze,
            c.enemy_stain,      c.enemy_poison, c.enemy_virulent_poison, c.enemy_block};
  }

  // A play of `card` (a skill unless it names its type) with the "before" values taken now, as the
  // pipeline takes them before anything changes.
  CardPlay play_of(Value card, Value cond = Value::object()) {
    // The card and the condition are taken by value, so filling in the type and moving them into
    // the play leave the caller's objects as they were. A test can therefore build several plays
    // from one const card.
    CardPlay p;
    if (!card.contains("type")) card["type"] = "技能";
    p.type = card["type"].get<std::string>();
    p.card = std::move(card);
    // The condition counts as met exactly when it carries some effect. This has to be read before
    // the next line moves cond away.
    p.condition_met = !cond.empty();
    p.cond = std::move(cond);
    // These three values are copies. Later changes to c do not reach them, and several tests
    // change the enemy after this point to tell the snapshot from the live state.
    p.before.enemy_hp = c.enemy_hp;
    p.before.enemy_poison = c.enemy_poison;
    p.before.enemy_debuff_total = enemy_debuff_total(g);
    return p;
  }

  // The effect drawings, in order.
  std::vector<std::string> drawings() const {
    // Keeps just the calls that start with one of the two prefixes, in recorded order. Other
    // presentation calls, such as shake_art, are dropped here and have to be counted on their own.
    std::vector<std::string> out;
    for (const auto& call : h.presentation.calls)
      if (call.rfind("combat_fx:", 0) == 0 || call.rfind("damage_fx:", 0) == 0) out.push_back(call);
    return out;
  }
};

// One row of the enemy-status stage each: what the enemy holds before and after, the line it writes and
// its drawings. The doubles at 0 and the rows gated on a state do nothing at all.
TEST_F(CardStatuses, EnemyStatusRows) {
  // Describes one play: the card's own rows, the rows of its met condition, and the exact state
  // expected afterwards. The drawings are compared as a whole list, so their order and number
  // count too.
  struct Case {
    const char* name;
    Value card;
    Value cond;
    Debuffs before, after;
    // One line is looked for among those logged, not the full log. The row with both a card and a
    // condition vulnerable, for example, names just the second line.
    const char* line;  // "" when the row writes none
    std::vector<std::string> fx;
  };
  const Value none = Value::object();
  // Some rows worth tracing: catalyzing 2 of 3 stain leaves 1 and lifts burn from 1 to 3, while
  // paralyze and freeze stay at 0 because they were not present. Converting burn 1, paralyze 2 and
  // stain 1 gives 4 stain, so the stain already there is part of the 4 that is logged and drawn.
  // Doubling burn from 3 draws the new total 6, but doubling stain from 3 draws the 3 that were
  // added. Repeated stain is drawn once per application.
  const std::vector<Case> cases = {
      {"vulnerable",
       {{"vulnerable", 2}},
       none,
       {},
       {.vulnerable = 2},
       "敌人获得 2 层易伤。",
       {"combat_fx:vulnerable:player:enemy:2"}},
      {"cond vulnerable",
       none,
       {{"vulnerable", 1}},
       {},
       {.vulnerable = 1},
       "敌人获得 1 层易伤。",
       {"combat_fx:vulnerable:player:enemy:1"}},
      {"card and cond vulnerable",
       {{"vulnerable", 1}},
       {{"vulnerable", 2}},
       {},
       {.vulnerable = 3},
       "敌人获得 2 层易伤。",
       {"combat_fx:vulnerable:player:enemy:1", "combat_fx:vulnerable:player:enemy:2"}},
      {"clear block, burn present",
       {{"clear_enemy_block", true}, {"burn_if_present", 2}},
       none,
       {.burn = 1, .block = 5},
       {.burn = 3},
       "捕风瓶清除 5 点格挡。",
       {"combat_fx:burn:player:enemy:2"}},
      {"clear block, no burn",
       {{"clear_enemy_block", true}, {"burn_if_present", 2}},
       none,
       {.block = 5},
       {},
       "捕风瓶清除 5 点格挡。",
       {}},
      {"burn",
       {{"burn", 3}},
       none,
       {},
       {.burn = 3},
       "敌人获得 3 层灼烧。",
       {"combat_fx:burn:player:enemy:3"}},
      {"double burn",
       {{"double_burn", true}},
       none,
       {.burn = 3},
       {.burn = 6},
       "敌人的灼烧翻倍至 6 层。",
       {"combat_fx:burn:player:enemy:6"}},
      {"double burn at 0", {{"double_burn", true}}, none, {}, {}, "", {}},
      {"burn then double",
       {{"burn", 2}, {"double_burn", true}},
       none,
       {},
       {.burn = 4},
       "敌人的灼烧翻倍至 4 层。",
       {"combat_fx:burn:player:enemy:2", "combat_fx:burn:player:enemy:4"}},
      {"paralyze",
       {{"paralyze", 2}},
       none,
       {},
       {.paralyze = 2},
       "敌人获得 2 层麻痹。",
       {"combat_fx:paralyze:player:enemy:2"}},
      {"cond paralyze",
       none,
       {{"paralyze", 1}},
       {},
       {.paralyze = 1},
       "敌人获得 1 层麻痹。",
       {"combat_fx:paralyze:player:enemy:1"}},
      {"freeze",
       {{"freeze", 1}},
       none,
       {},
       {.freeze = 1},
       "敌人获得 1 层冻结。",
       {"combat_fx:freeze:player:enemy:1"}},
      {"poison",
       {{"poison", 3}},
       none,
       {},
       {.poison = 3},
       "敌人获得 3 层毒素。",
       {"combat_fx:poison:player:enemy:3"}},
      {"stain repeated",
       {{"stain", 2}, {"stain_repeats", 3}},
       none,
       {},
       {.stain = 6},
       "敌人获得 2 层药渍。",
       {"combat_fx:stain:player:enemy:2", "combat_fx:stain:player:enemy:2",
        "combat_fx:stain:player:enemy:2"}},
      {"stain repeats 0 is once",
       {{"stain", 2}, {"stain_repeats", 0}},
       none,
       {},
       {.stain = 2},
       "敌人获得 2 层药渍。",
       {"combat_fx:stain:player:enemy:2"}},
      {"double stain",
       {{"double_stain", true}},
       none,
       {.stain = 3},
       {.stain = 6},
       "敌人的药渍从 3 层增加至 6 层。",
       {"combat_fx:stain:player:enemy:3"}},
      {"double stain at 0", {{"double_stain", true}}, none, {}, {}, "", {}},
      {"catalyze",
       {{"catalyze_stain", 2}},
       none,
       {.burn = 1, .stain = 3},
       {.burn = 3, .stain = 1},
       "催化 2 层药渍，已有的灼烧、麻痹与冻结各强化 2 层。",
       {"combat_fx:stain:player:enemy:2"}},
      {"catalyze without stain", {{"catalyze_stain", 2}}, none, {.burn = 1}, {.burn = 1}, "", {}},
      {"convert to stain",
       {{"convert_debuffs_to_stain", true}},
       none,
       {.burn = 1, .paralyze = 2, .stain = 1},
       {.stain = 4},
       "合剂咒将 4 层四相效果合为药渍。",
       {"combat_fx:stain:player:enemy:4"}},
      {"convert nothing",
       {{"convert_debuffs_to_stain", true}},
       none,
       {.poison = 2},
       {.poison = 2},
       "合剂咒将 0 层四相效果合为药渍。",
       {}},
      {"cond poison",
       none,
       {{"poison", 2}},
       {},
       {.poison = 2},
       "敌人获得 2 层毒素。",
       {"combat_fx:poison:player:enemy:2"}},
      {"poison if poisoned",
       {{"poison_if_enemy_poisoned", 3}},
       none,
       {.poison = 1},
       {.poison = 4},
       "敌人获得 3 层毒素。",
       {"combat_fx:poison:player:enemy:3"}},
      {"poison if poisoned, clean", {{"poison_if_enemy_poisoned", 3}}, none, {}, {}, "", {}},
      {"double poison",
       {{"double_poison", true}},
       none,
       {.poison = 4},
       {.poison = 8},
       "敌人的毒素从 4 层增加至 8 层。",
       {"combat_fx:poison:player:enemy:4"}},
      {"double poison at 0", {{"double_poison", true}}, none, {}, {}, "", {}},
      {"distill",
       {{"distill_poison_max", 2}},
       none,
       {.poison = 3},
       {.poison = 1, .virulent = 2},
       "毒雾瓶将 2 层毒素蒸馏为剧毒。",
       {"combat_fx:virulent_poison:enemy:enemy:2"}},
      {"fourfold burst",
       {{"fourfold_potion_burst", 1}},
       none,
       {},
       {.burn = 1, .paralyze = 1, .freeze = 1, .stain = 1},
       "敌人获得 1 层药渍。",
       {"combat_fx:burn:enemy:enemy:1", "combat_fx:paralyze:enemy:enemy:1", "combat_fx:freeze:enemy:enemy:1",
        "combat_fx:stain:enemy:enemy:1"}},
      {"mirror",
       {{"mirror_strongest_element", 2}},
       none,
       {.freeze = 3, .stain = 1},
       {.freeze = 5, .stain = 1},
       "敌人获得 2 层冻结。",
       {"combat_fx:freeze:enemy:enemy:2"}},
      {"cond trigger poison",
       none,
       {{"trigger_poison", true}},
       {.poison = 3, .block = 9},
       {.poison = 2, .block = 9},
       "毒素无视格挡造成 3 点伤害，剩余 2 层。",
       {"combat_fx:poison:enemy:enemy:3", "damage_fx:enemy:3:poison"}},
      {"cond trigger poison, clean", none, {{"trigger_poison", true}}, {}, {}, "", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Must come before play_of. Otherwise the snapshot would hold the poison left by the previous
    // row, and the rows that ask whether the enemy was poisoned would decide on the wrong value.
    set_enemy(k.before);
    // A line left from an earlier row could satisfy this row's check, or break the check that
    // nothing was logged.
    c.battle_log.clear();
    h.presentation.calls.clear();
    CardPlay p = play_of(k.card, k.cond);
    run_now(resolve_card_enemy_statuses(g, p));
    EXPECT_EQ(enemy(), k.after);
    // Tests the first character, which is the terminator for "", so such a row demands an empty
    // log.
    if (*k.line) {
      // The streamed message is evaluated just on failure, and the log may well be empty then, so
      // back() needs the guard.
      EXPECT_TRUE(logged(k.line)) << (c.battle_log.empty() ? "" : c.battle_log.back());
    } else {
      // The message is built only when the log is not empty, so front() has an element to read.
      EXPECT_TRUE(c.battle_log.empty()) << c.battle_log.front();
    }
    EXPECT_EQ(drawings(), k.fx);
  }
}

// Burn 4 x 3, raised by half while vulnerable: 18, drawn before it lands, then dealt through block.
TEST_F(CardStatuses, DetonateDealsTheBurnTimesTheMultiplier) {
  // damage is the blast after the vulnerable bonus and before block; dealt is the part that
  // reaches HP.
  struct Case {
    const char* name;
    Debuffs before;
    int64_t damage, dealt;
    std::vector<std::string> fx;
  };
  // Through block, 4 x 3 = 12 rises to 18, block takes 5 and 13 land; the first drawing still
  // shows 18 while the damage drawing shows 13. When block takes everything, the damage drawing
  // remains with value 0 and its kind turns from burn to physical. Without burn the attack is
  // drawn with 0 and no damage drawing follows.
  const std::vector<Case> cases = {
      {"vulnerable",
       {.vulnerable = 1, .burn = 4},
       18,
       18,
       {"combat_fx:attack:player:enemy:18", "damage_fx:enemy:18:burn"}},
      {"plain", {.burn = 4}, 12, 12, {"combat_fx:attack:player:enemy:12", "damage_fx:enemy:12:burn"}},
      {"through block",
       {.vulnerable = 1, .burn = 4, .block = 5},
       18,
       13,
       {"combat_fx:attack:player:enemy:18", "damage_fx:enemy:13:burn"}},
      {"all blocked",
       {.burn = 4, .block = 20},
       12,
       0,
       {"combat_fx:attack:player:enemy:12", "damage_fx:enemy:0:physical"}},
      {"no burn", {}, 0, 0, {"combat_fx:attack:player:enemy:0"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // HP carries over between rows, so it is put back to 40 for the subtraction below to hold.
    c.enemy_hp = 40;
    set_enemy(k.before);
    h.presentation.calls.clear();
    c.player_strength = 3;  // plays no part
    CardPlay p = play_of({{"detonate_burn_multiplier", 3}});
    run_now(resolve_card_enemy_statuses(g, p));
    EXPECT_EQ(c.enemy_burn, 0);
    EXPECT_EQ(c.enemy_hp, 40 - k.dealt);
    // Block absorbs up to its own size: 20 against 12 leaves 8, and 5 against 18 leaves 0, not
    // -13.
    EXPECT_EQ(c.enemy_block, std::max<int64_t>(0, k.before.block - k.damage));
    EXPECT_EQ(drawings(), k.fx);
    EXPECT_EQ(h.last_log(), "火爆清除 " + std::to_string(k.before.burn) + " 层灼烧，造成 " +
                                std::to_string(k.dealt) + " 点伤害。");
    // The enemy's art shakes once when HP is lost and not at all when the blast is fully blocked
    // or has no burn behind it.
    EXPECT_EQ(h.presentation.count_calls("shake_art:enemy"), k.dealt > 0 ? 1u : 0u);
  }
}

// The blast's drawing is shown while the enemy still has its HP; the damage lands after it.
TEST_F(CardStatuses, DetonateIsDrawnBeforeItLands) {
  // Notes the enemy's HP at the moment each effect is drawn, then forwards to the recording base
  // class so that the call still completes as usual.
  struct Watching : test::RecordingPresentation {
    const CombatState* c = nullptr;
    std::vector<int64_t> hp_at_fx;
    Task<WaitResult> combat_fx(Game& g, std::string_view kind, FxTarget from, FxTarget to, int64_t value,
                               double d) override {
      hp_at_fx.push_back(c->enemy_hp);
      return RecordingPresentation::combat_fx(g, kind, from, to, value, d);
    }
  } watching;
  watching.c = &c;
  // The game now points at an object that lives on this test's stack.
  g.presentation = &watching;
  c.enemy_hp = 40;
  c.enemy_burn = 4;
  CardPlay p = play_of({{"detonate_burn_multiplier", 3}});
  run_now(resolve_card_enemy_statuses(g, p));
  // One entry of 40 shows both that there was a single drawing and that the 12 damage had not been
  // taken off yet.
  EXPECT_EQ(watching.hp_at_fx, std::vector<int64_t>{40});
  EXPECT_EQ(c.enemy_hp, 28);
  // Puts the harness's recorder back before watching goes out of scope; the game would otherwise
  // keep a dangling pointer into teardown.
  g.presentation = &h.presentation;
}

// The test reads the poison before the play: this card's own poison does not make the enemy poisoned.
TEST_F(CardStatuses, PoisonIfPoisonedReadsThePoisonBeforeThePlay) {
  const Value card = {{"poison", 2}, {"poison_if_enemy_poisoned", 3}};
  CardPlay clean = play_of(card);
  run_now(resolve_card_enemy_statuses(g, clean));
  EXPECT_EQ(c.enemy_poison, 2);

  // This second play takes its snapshot with the 2 poison from the first one in place, so both
  // rows apply: 2 held, 2 from the card and 3 from the gated row.
  CardPlay poisoned = play_of(card);
  run_now(resolve_card_enemy_statuses(g, poisoned));
  EXPECT_EQ(c.enemy_poison, 2 + 2 + 3);

  // Cured between the snapshot and the row: the snapshot still decides.
  CardPlay cured = play_of({{"poison_if_enemy_poisoned", 3}});
  c.enemy_poison = 0;
  run_now(resolve_card_enemy_statuses(g, cured));
  EXPECT_EQ(c.enemy_poison, 3);
}

// The ninja's attack cards carry the coating, this card's own venom included; other cards and
// characters don't.
TEST_F(CardStatuses, VenomCoatingOnTheNinjasAttacks) {
  // poison is what the enemy should end up with, starting from 0; the coating itself should end at
  // venom_before + card_venom in each row.
  struct Case {
    const char* character;
    const char* type;
    int64_t venom_before, card_venom, poison;
  };
  // The first row adds 2 to a coating of 1 and poisons for 3, so the card's venom is in place
  // before the coating is applied. The ninja's skill raises the coating to 3 just the same but
  // gives no poison.
  const Case cases[] = {{"ninja", "攻击", 1, 2, 3},
                        {"ninja", "攻击", 2, 0, 2},
                        {"ninja", "攻击", 0, 0, 0},
                        {"ninja", "技能", 1, 2, 0},
                        {"witch", "攻击", 2, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.character) + " " + k.type);
    h.set_character(k.character);
    c.ninja_venom_blade = k.venom_before;
    c.enemy_poison = 0;
    h.presentation.calls.clear();
    Value card = {{"type", k.type}};
    // The key is left out at 0, so those rows play a card without any venom entry.
    if (k.card_venom > 0) card["venom_blade"] = k.card_venom;
    CardPlay p = play_of(card);
    run_now(resolve_card_enemy_statuses(g, p));
    EXPECT_EQ(c.ninja_venom_blade, k.venom_before + k.card_venom);
    EXPECT_EQ(c.enemy_poison, k.poison);
    if (k.card_venom > 0) {
      EXPECT_TRUE(logged("淬毒提升至 " + std::to_string(k.venom_before + k.card_venom) + " 层。"));
      // The buff comes first and the poison last in the list, which fixes the order of the two
      // steps when a row has both.
      EXPECT_EQ(drawings().front(), "combat_fx:buff:player:player:" + std::to_string(k.card_venom));
    }
    if (k.poison > 0) {
      EXPECT_EQ(drawings().back(), "combat_fx:poison:player:enemy:" + std::to_string(k.poison));
    }
  }
}

// Under fusion burn lands as virulent poison, and the drawing names what was applied.
TEST_F(CardStatuses, DrawingsNameTheStatusActuallyApplied) {
  c.witch_fusion_active = true;
  set_enemy({.burn = 1});
  CardPlay p = play_of({{"burn", 3}, {"clear_enemy_block", true}, {"burn_if_present", 1}});
  p.ember_trigger = true;
  run_now(resolve_card_enemy_statuses(g, p));
  EXPECT_EQ(c.enemy_burn, 1);
  // The parts are 1 from burn_if_present, 3 from burn and 2 from the ember trigger, in the order
  // the drawings show. The burn the enemy already had stays at 1 and is not converted.
  EXPECT_EQ(c.enemy_virulent_poison, 1 + 3 + 2);
  const std::vector<std::string> fx = {"combat_fx:virulent_poison:player:enemy:1",
                                       "combat_fx:virulent_poison:player:enemy:3",
                                       "combat_fx:virulent_poison:player:enemy:2"};
  EXPECT_EQ(drawings(), fx);
}

// The card's paralyze line names the card's value; the enemy takes the first-paralysis bonus too.
TEST_F(CardStatuses, ParalyzeLogsTheCardsValueUnderFourfoldHarmony) {
  h.set_character("witch", "witch_fourfold_harmony");
  CardPlay p = play_of({{"paralyze", 1}});
  run_now(resolve_card_enemy_statuses(g, p));
  // The card gives 1 and the talent adds 1, yet the log and the drawing below both stay at 1.
  EXPECT_EQ(c.enemy_paralyze, 2);
  EXPECT_EQ(h.last_log(), "敌人获得 1 层麻痹。");
  EXPECT_EQ(drawings(), std::vector<std::string>{"combat_fx:paralyze:player:enemy:1"});
}

// Rows that scale with what the spends took, the relic triggers of the early steps, and the rows that write
// witch and ninja fields rather than the enemy's.
TEST_F(CardStatuses, SpentAmountsTriggersAndWitchRows) {
  CardPlay p = play_of({{"paralyze_per_sword_mark_spent", 2},
                        {"burn_per_instability_spent", 1},
                        {"stain_per_instability_spent", 2},
                        {"paralyze_each_turn", 1},
                        {"witch_oversaturate", true}});
  // The spent amounts belong to the play, not to the card, so they are filled in here by hand. The
  // rows multiply by them: 2 x 3 marks is 6 paralyze, 2 x 2 instability is 4 stain.
  p.sword_marks_spent = 3;
  p.instability_spent = 2;
  p.ember_trigger = true;
  c.witch_damnation_count = 1;
  run_now(resolve_card_enemy_statuses(g, p));
  EXPECT_EQ(c.enemy_paralyze, 6);
  EXPECT_EQ(c.enemy_burn, 2 + 2);  // the ember's 2, then 2 x 1
  EXPECT_EQ(c.enemy_stain, 4);
  // The each-turn row just raises this counter from 1 to 2. The 6 paralyze above comes entirely
  // from the sword marks, so nothing of this row lands during the play itself.
  EXPECT_EQ(c.witch_damnation_count, 2);
  EXPECT_TRUE(c.witch_oversaturate_active);
  EXPECT_TRUE(logged("剑痕给予敌人 6 层麻痹。"));
  EXPECT_TRUE(logged("天谴将在每回合开始时给予敌人 2 层麻痹。"));
  EXPECT_TRUE(logged("过饱和使药渍催化时额外再催化 1 层。"));
  const std::vector<std::string> fx = {"combat_fx:burn:player:enemy:2", "combat_fx:paralyze:player:enemy:6",
                                       "combat_fx:burn:player:enemy:2", "combat_fx:stain:player:enemy:4"};
  EXPECT_EQ(drawings(), fx);

  // Nothing spent: the scaled rows stay quiet.
  set_enemy({});
  c.battle_log.clear();
  // A new CardPlay, so the amounts spent by the previous play do not carry over.
  CardPlay idle = play_of({{"paralyze_per_sword_mark_spent", 2}, {"burn_per_instability_spent", 1}});
  run_now(resolve_card_enemy_statuses(g, idle));
  EXPECT_EQ(enemy(), Debuffs{});
  EXPECT_TRUE(c.battle_log.empty());
}

// Besides changing the enemy, the stage leaves results on the CardPlay itself: how many layers
// were converted and whether the poison ticked.
TEST_F(CardStatuses, ConversionAndPoisonTickAreRecordedOnThePlay) {
  set_enemy({.burn = 2, .freeze = 1, .poison = 2});
  CardPlay p = play_of({{"convert_debuffs_to_stain", true}}, {{"trigger_poison", true}});
  run_now(resolve_card_enemy_statuses(g, p));
  // Burn 2 and freeze 1 make 3; the 2 poison are not among the converted effects.
  EXPECT_EQ(p.converted_debuffs, 3);
  EXPECT_TRUE(p.poison_triggered);

  set_enemy({});
  CardPlay clean = play_of({{"convert_debuffs_to_stain", true}}, {{"trigger_poison", true}});
  run_now(resolve_card_enemy_statuses(g, clean));
  EXPECT_EQ(clean.converted_debuffs, 0);
  // The condition asked for a tick, but with no poison there was none, so the flag reports what
  // happened and not what was requested.
  EXPECT_FALSE(clean.poison_triggered);
}

// The static rune's draws join the conditional draws of the end of the play.
TEST_F(CardStatuses, StaticRuneAddsToTheConditionalDraws) {
  const Value card = {{"static_rune_cycle", true}, {"static_rune_paralyze", 2}, {"static_rune_draw", 2}};
  // The first play lays the rune: the enemy gets 2 paralyze and the play gains no draws.
  CardPlay lay = play_of(card);
  lay.conditional_draw = 1;
  run_now(resolve_card_enemy_statuses(g, lay));
  EXPECT_EQ(c.enemy_paralyze, 2);
  EXPECT_EQ(lay.conditional_draw, 1);

  // The same card played again takes the other branch. The plays are separate objects, so the
  // phase is carried by the combat state: paralyze falls from 2 to 1, and the 2 rune draws are
  // added to the 1 already on the play.
  CardPlay draw = play_of(card);
  draw.conditional_draw = 1;
  run_now(resolve_card_enemy_statuses(g, draw));
  EXPECT_EQ(c.enemy_paralyze, 1);
  EXPECT_EQ(draw.conditional_draw, 3);
}

// These rows come from the condition alone, with an empty card, and write ninja and merchant
// fields.
TEST_F(CardStatuses, ConditionTrapsComboAndTradeResets) {
  h.set_character("ninja");
  c.ninja_traps = 4;
  c.enemy_hp = 40;
  c.enemy_block = 2;
  c.ninja_combo = 1;
  c.merchant_trade_chain = 3;
  c.merchant_last_cashflow_direction = 1;
  c.merchant_turn_volume = 50;
  CardPlay p = play_of(Value::object(), {{"trigger_traps_max", 3},
                                         {"clear_traps", true},
                                         {"set_combo_min", 3},
                                         {"reset_trade_chain", true},
                                         {"reset_turn_volume", true}});
  p.traps_spent = 1;
  run_now(resolve_card_enemy_statuses(g, p));
  EXPECT_EQ(c.ninja_traps, 0);
  // One trap was already counted on the play, three of the four held are triggered, and the last
  // is cleared. Cleared traps count as spent but do not add to the three named in the log.
  EXPECT_EQ(p.traps_spent, 1 + 3 + 1);
  EXPECT_EQ(c.enemy_hp, 40 - 7);
  EXPECT_TRUE(logged("提前起爆 3 层伏击，造成 7 点伤害。"));
  EXPECT_EQ(drawings(),
            (std::vector<std::string>{"combat_fx:attack:player:enemy:7", "damage_fx:enemy:7:physical"}));
  EXPECT_EQ(c.ninja_combo, 3);
  EXPECT_EQ(c.merchant_trade_chain, 0);
  EXPECT_EQ(c.merchant_last_cashflow_direction, 0);
  EXPECT_EQ(c.merchant_turn_volume, 0);

  // A higher combo stays; the reset comes after the minimum.
  c.ninja_combo = 5;
  CardPlay keep = play_of(Value::object(), {{"set_combo_min", 3}});
  run_now(resolve_card_enemy_statuses(g, keep));
  EXPECT_EQ(c.ninja_combo, 5);
  // With a combo of 5 the minimum changes nothing and the reset then gives 0. In the opposite
  // order the combo would end at 3.
  CardPlay reset = play_of(Value::object(), {{"set_combo_min", 3}, {"reset_combo", true}});
  run_now(resolve_card_enemy_statuses(g, reset));
  EXPECT_EQ(c.ninja_combo, 0);
  EXPECT_EQ(h.last_log(), "连击收招，计数归零。");

  // No traps held: nothing is triggered, drawn or logged.
  c.battle_log.clear();
  h.presentation.calls.clear();
  // The traps are already at 0 from the first play of this test, which is what makes this the
  // empty case.
  CardPlay none = play_of(Value::object(), {{"trigger_traps_max", 3}});
  run_now(resolve_card_enemy_statuses(g, none));
  EXPECT_TRUE(c.battle_log.empty());
  EXPECT_TRUE(drawings().empty());
}

// Cancelled drawings change nothing the rules decide.
TEST_F(CardStatuses, CancelledDrawingsGiveTheSameState) {
  // Mixes rows that draw many effects with random_negative, so a skipped or repeated step would
  // show up in the state or in the random generator.
  const Value card = {{"vulnerable", 1}, {"detonate_burn_multiplier", 2},
                      {"burn", 2},       {"double_burn", true},
                      {"stain", 1},      {"stain_repeats", 2},
                      {"poison", 1},     {"double_poison", true},
                      {"freeze", 1},     {"fourfold_potion_burst", 1},
                      {"paralyze", 1},   {"random_negative", 2}};
  // Starts a new combat each time, so both runs begin alike; the enemy is set before play_of for
  // the snapshot's sake.
  auto run = [&](bool cancel) {
    test::CombatTest::start();
    set_enemy({.burn = 3});
    c.enemy_hp = 40;
    h.presentation.cancel_waits = cancel;
    CardPlay p = play_of(card);
    run_now(resolve_card_enemy_statuses(g, p));
    return std::pair(enemy(), c.enemy_hp);
  };
  const uint64_t seed = 77;
  g.shell.rng.seed(seed);
  const auto done = run(false);
  const auto rng_done = g.shell.rng.state();
  // Seeding again gives the second run the same random sequence as the first.
  g.shell.rng.seed(seed);
  const auto cancelled = run(true);
  EXPECT_EQ(cancelled, done);
  // Equal generator states mean that both runs also used up the same random numbers, so whatever
  // is rolled next agrees too.
  EXPECT_EQ(g.shell.rng.state(), rng_done);
}

// --- the after-card stage -------------------------------------------------------------------------

// The enemy's guard reads the total before the card: everything this card added comes off again.
// The toad then sees no rise and stays quiet.
TEST_F(CardStatuses, AfterCardPassesTheDebuffTotalBeforeThePlay) {
  summon_witch_familiar(g, "toad");
  c.enemy_debuff_guard_ready = true;
  c.enemy_burn = 1;
  CardPlay p = play_of(Value::object());
  // Set after the snapshot, which holds just the burn of 1. The guard therefore takes off the 2
  // vulnerable, keeps the burn, gives 3 block and is used up.
  c.enemy_vulnerable = 2;  // what the card gave
  c.enemy_block = 0;
  run_now(resolve_card_after_card(g, p));
  EXPECT_EQ(c.enemy_vulnerable, 0);
  EXPECT_EQ(c.enemy_burn, 1);
  EXPECT_EQ(c.enemy_block, 3);
  EXPECT_FALSE(c.enemy_debuff_guard_ready);
  EXPECT_EQ(c.enemy_stain, 0);
}

// The toad answers a card that raised the debuff total, after the enemy's rules.
TEST_F(CardStatuses, TheDebuffEventFiresOnlyWhenTheTotalRose) {
  summon_witch_familiar(g, "toad");
  CardPlay quiet = play_of(Value::object());
  run_now(resolve_card_after_card(g, quiet));
  EXPECT_EQ(c.enemy_stain, 0);

  CardPlay p = play_of(Value::object());
  // The rise from 0 to 1 happens after the snapshot, which is what wakes the toad; the quiet play
  // above had no difference to answer.
  c.enemy_burn = 1;
  run_now(resolve_card_after_card(g, p));
  EXPECT_EQ(c.enemy_stain, 2);
}

// The familiar commands of the card, with their draws, and the command that waits for a hand choice.
TEST_F(CardStatuses, CommandsAndTheirDraws) {
  struct Case {
    const char* name;
    Value card;
    const char* familiar;
    int64_t drawn;
  };
  // With the black cat each command draws one card, so command 2 draws 2. A pending hand choice
  // holds the command back whether its entry is true or a string, but an explicit false does not:
  // the value is read, not the mere presence of the key.
  const std::vector<Case> cases = {
      {"command", {{"command_familiar", 2}}, "black_cat", 2},
      {"command waits for the retain pick",
       {{"command_familiar", 2}, {"choose_hand_retain", true}},
       "black_cat",
       0},
      {"command waits for the exhaust pick",
       {{"command_familiar", 1}, {"choose_hand_exhaust", "catalyst"}},
       "black_cat",
       0},
      {"retain false commands now", {{"command_familiar", 1}, {"choose_hand_retain", false}}, "black_cat", 1},
      {"command if present", {{"command_if_familiar", 1}}, "black_cat", 1},
      {"command if absent", {{"command_if_familiar", 1}}, "", 0},
      {"tutor falls back to a draw", {{"familiar_command_tutor", 1}}, "", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c.hand.clear();
    c.draw_pile.clear();
    fill_draw_pile(5);
    c.witch_familiar = k.familiar;
    CardPlay p = play_of(k.card);
    // Starts at 1 so that the check below can tell adding to the count from overwriting it.
    p.drawn = 1;
    run_now(resolve_card_after_card(g, p));
    EXPECT_EQ(p.drawn, 1 + k.drawn);
    EXPECT_EQ(static_cast<int64_t>(c.hand.size()), k.drawn);
  }
}

TEST_F(CardStatuses, InstabilityRefreshAndDismiss) {
  summon_witch_familiar(g, "raven");
  c.witch_familiar_auto_used["raven"] = true;
  CardPlay p =
      play_of({{"gain_instability", 2}, {"refresh_familiar_auto", true}, {"dismiss_familiar", true}});
  run_now(resolve_card_after_card(g, p));
  EXPECT_EQ(c.witch_instability, 2);
  // The refresh removes the entry altogether; it does not set it to false.
  EXPECT_FALSE(c.witch_familiar_auto_used.contains("raven"));
  EXPECT_EQ(c.witch_familiar, "");
  EXPECT_TRUE(logged("遣散了乌鸦。"));
}

TEST_F(CardStatuses, VerdigrisPoisonsAfterTheFamiliarRows) {
  CardPlay p = play_of(Value::object());
  // The trigger is read from the play, so an empty card still gives 2 poison.
  p.verdigris_trigger = true;
  run_now(resolve_card_after_card(g, p));
  EXPECT_EQ(c.enemy_poison, 2);
  EXPECT_EQ(drawings(), std::vector<std::string>{"combat_fx:poison:player:enemy:2"});
}

// The resource family's rows run at the end of the stage.
TEST_F(CardStatuses, EnergyRowsCloseTheStage) {
  c.player_energy = 0;
  CardPlay p = play_of({{"energy", 1}});
  run_now(resolve_card_after_card(g, p));
  EXPECT_EQ(c.player_energy, 1);
}

// A choir whose raven fells the target moves on to the next member; the toad, the stoat and the
// rest of the play act on that one.
TEST_F(CardStatuses, ChoirThatFellsTheTargetSwitchesTheActiveEnemy) {
  start({"origami_hound", "origami_hound"});
  fill_draw_pile(3);
  // Members are told apart by token, because the index of the survivor changes once the fallen one
  // is removed.
  const int64_t second = get_int(c.enemy_party[1], "party_token", 0);
  c.enemy_hp = 3;
  CardPlay p = play_of({{"familiar_choir_repeats", 1}});
  p.verdigris_trigger = true;
  run_now(resolve_card_after_card(g, p));
  // The fallen member leaves the party; the other one is now active.
  ASSERT_EQ(c.enemy_party.size(), 1u);
  // The token proves that the survivor is the former second member, now at index 0.
  EXPECT_EQ(get_int(c.enemy_party[0], "party_token", 0), second);
  EXPECT_EQ(c.active_enemy_index, 0);
  EXPECT_GT(c.enemy_hp, 0);
  EXPECT_EQ(c.enemy_stain, 2);
  EXPECT_EQ(c.enemy_poison, 2);
  EXPECT_EQ(c.player_block, 4);
  EXPECT_EQ(p.drawn, 1);
}

// A choir against the last enemy stops as soon as it falls.
TEST_F(CardStatuses, ChoirStopsWhenThePartyIsDown) {
  fill_draw_pile(3);
  c.enemy_hp = 3;
  CardPlay p = play_of({{"familiar_choir_repeats", 2}});
  run_now(resolve_card_after_card(g, p));
  EXPECT_EQ(c.enemy_hp, 0);
  EXPECT_EQ(c.enemy_stain, 0);
  EXPECT_EQ(c.player_block, 0);
  // The draw comes before the killing blow and is kept. The toad's stain and the block come after
  // it and are missing, and the second repeat does not start, or there would be a second card.
  EXPECT_EQ(p.drawn, 1);
}

// --- after the pile move ----------------------------------------------------------------------------

TEST_F(CardStatuses, SummonTakesOnlyTheFourFamiliars) {
  CardPlay p = play_of({{"summon_familiar", "toad"}});
  run_now(resolve_card_summon(g, p));
  EXPECT_EQ(c.witch_familiar, "toad");
  // An id outside the accepted ones is ignored and does not clear the familiar already there; a
  // card without the key, below, leaves it in place as well.
  CardPlay other = play_of({{"summon_familiar", "owl"}});
  run_now(resolve_card_summon(g, other));
  EXPECT_EQ(c.witch_familiar, "toad");
  CardPlay none = play_of(Value::object());
  run_now(resolve_card_summon(g, none));
  EXPECT_EQ(c.witch_familiar, "toad");
}

}  // namespace
}  // namespace qv
