/*
 * Checks how a buff is recognised, how its once-only latches and raised caps work, and that each
 * base buff has one place where it acts. A buff counts only for the character it belongs to, and
 * the latches and caps rest on that same test. The last two tests keep the buff tables honest from
 * both sides: one matches the listed ids against the game data, the other runs the combat-start
 * rule for each base buff and looks at whether it writes a line.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "combat/buff_turns.h"
#include "combat/buffs.h"
#include "combat/resources.h"
#include "combat_fixture.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "support/run_now.h"

namespace qv {
namespace {

using Buffs = test::CombatTest;

// An empty id is never active, not even when the character has no buff and the two empty strings
// would be equal.
TEST_F(Buffs, TheBuffMustBeTheCharactersOwn) {
  h.set_character("witch", "witch_raven_pact");
  EXPECT_TRUE(active_buff_is(g, "witch_raven_pact"));
  EXPECT_FALSE(active_buff_is(g, "witch_cat_pact"));
  EXPECT_FALSE(active_buff_is(g, ""));
  h.set_character("priest", "witch_raven_pact");
  EXPECT_FALSE(active_buff_is(g, "witch_raven_pact")) << "another character's buff is no buff";
  h.set_character("witch", "");
  EXPECT_FALSE(active_buff_is(g, ""));
}

// The first call sets the latch and returns true, later calls return false. The key joins the buff
// id and the latch name with a colon, so two latches of one buff do not block each other.
TEST_F(Buffs, LatchesOncePerCombatAndPerRunUnderTheBuffsKey) {
  h.set_character("witch", "witch_fourfold_harmony");
  EXPECT_TRUE(buff_combat_once(g, "fourfold_burn"));
  EXPECT_FALSE(buff_combat_once(g, "fourfold_burn"));
  EXPECT_TRUE(buff_combat_once(g, "fourfold_stain"));
  EXPECT_TRUE(c.buff_combat_flags.contains("witch_fourfold_harmony:fourfold_burn"));
  EXPECT_TRUE(buff_run_once(g, "fourfold_burn")) << "the run map is a separate latch";
  EXPECT_FALSE(buff_run_once(g, "fourfold_burn"));
  EXPECT_TRUE(h.run().buff_run_flags.contains("witch_fourfold_harmony:fourfold_burn"));

  c.buff_combat_flags = Value::array();  // a broken restore reads as empty
  EXPECT_TRUE(buff_combat_once(g, "fourfold_burn"));
}

TEST_F(Buffs, CapsRaisedByTheirBuffs) {
  struct Case {
    std::string_view character, buff;
    int64_t traps, sword_intent, goods;
  };
  // Three buffs each raise one cap and leave the others alone: traps and sword intent go from 12
  // to 15, goods from 99 to 103. The last row gives the witch a ninja buff and must show the plain
  // caps.
  const Case cases[] = {
      {"ninja", "", 12, 12, 99},
      {"ninja", "ninja_mechanism_expansion", 15, 12, 99},
      {"swordsman", "swordsman_nameless_manual", 12, 15, 99},
      {"merchant", "merchant_warehouse_expansion", 12, 12, 103},
      {"witch", "ninja_mechanism_expansion", 12, 12, 99},
  };
  for (const Case& k : cases) {
    h.set_character(k.character, k.buff);
    EXPECT_EQ(active_trap_max(g), k.traps) << k.buff;
    EXPECT_EQ(active_sword_intent_max(g), k.sword_intent) << k.buff;
    EXPECT_EQ(active_merchant_goods_max(g), k.goods) << k.buff;
  }
}

// The hand already holds 10 cards, so the 11th shows that the limit is passed over. The unknown id
// is dropped without adding an entry.
TEST_F(Buffs, TemporaryCardsIgnoreTheHandLimitAndUnknownIds) {
  c.hand.assign(10, make_card_entry("strike"));
  add_buff_temporary_card(g, "shuriken");
  add_buff_temporary_card(g, "no_such_card");
  ASSERT_EQ(c.hand.size(), 11u);
  EXPECT_EQ(get_string(c.hand.back(), "id"), "shuriken");
  EXPECT_TRUE(card_entry_flag(c.hand.back(), "temporary"));
  EXPECT_FALSE(get_bool(c.hand.back(), "upgraded"));
}

// Where each base buff acts. The combat-start and turn-start rows are the rules' own tables; the
// others act inside the rules named here.
const std::map<std::string, std::vector<std::string>> OTHER_BUFF_PLACES = {
    {"caps", {"ninja_mechanism_expansion", "swordsman_nameless_manual", "merchant_warehouse_expansion"}},
    {"debuffs", {"witch_fourfold_harmony", "witch_frost_echo", "ninja_poison_needle"}},
    {"damage",
     {"swordsman_breaking_force", "priest_pain_compassion", "priest_saints_last_words", "swordsman_fearless",
      "ninja_shadow_clone", "swordsman_guard_the_blade", "merchant_risk_hedge", "ninja_double_smoke_escape"}},
    {"familiars", {"witch_familiar_roster", "witch_command_echo", "witch_instability_insurance"}},
    {"enemy reaction", {"witch_venom_catalyst"}},
    {"turn end",
     {"witch_ember_afterglow", "priest_healing_echo", "merchant_grace_period", "ninja_shadow_step",
      "ninja_unseen_execution"}},
    {"enemy attacks", {"ninja_tripwire_echo", "ninja_withdraw_counter", "swordsman_counter_flow"}},
    {"card play",
     {"priest_mercy_pulse", "priest_prayer_beads", "priest_afterglow_ring", "priest_sacred_rhythm",
      "priest_absolution_spark", "priest_absolution_ring", "ninja_combo_breath", "ninja_silent_toxin",
      "ninja_night_rhythm", "merchant_bootstrapped", "merchant_goods_insurance", "merchant_short_loan",
      "swordsman_sword_training", "swordsman_seamless_chain", "swordsman_sword_aura", "swordsman_wound_chase",
      "swordsman_heavenfall"}},
    {"run",
     {"merchant_opening_bonus", "merchant_low_price_purchase", "merchant_battle_share",
      "merchant_exclusive_agency"}},
};

TEST_F(Buffs, EveryBaseBuffIsPlacedExactlyOnce) {
  // Counts how often an id is listed across the two rule tables and the map above. The parts are
  // 24 combat-start ids, 4 turn-start ids and 47 in the map, which make the 75 base buffs.
  std::map<std::string, int> placed;
  for (std::string_view id : COMBAT_START_BUFFS) ++placed[std::string(id)];
  for (std::string_view id : TURN_START_BUFFS) ++placed[std::string(id)];
  for (const auto& [place, ids] : OTHER_BUFF_PLACES)
    for (const std::string& id : ids) ++placed[id];
  // The 24 are the 22 rows of the combat-start table test plus the potion case and the primal
  // cauldron. A new opening buff changes this number and needs a test of its own.
  EXPECT_EQ(COMBAT_START_BUFFS.size(), 24u);

  size_t base_buffs = 0;
  for (std::string_view character : {"witch", "priest", "ninja", "merchant", "swordsman"}) {
    const std::vector<std::string> ids = Data::character_buff_ids(character);
    EXPECT_EQ(ids.size(), 15u) << character;
    for (const std::string& id : ids) {
      // Reading a missing id through the brackets creates it with 0, so an unplaced buff fails
      // here rather than being skipped.
      EXPECT_EQ(placed[id], 1) << id;
      // Checked ids are removed, so what is left after the loop is listed somewhere but belongs to
      // no base character.
      placed.erase(id);
    }
    base_buffs += ids.size();
  }
  EXPECT_EQ(base_buffs, 75u);
  EXPECT_TRUE(placed.empty()) << "a placed id that no base character has: " << placed.begin()->first;
}

// The tables are what the rules do: at combat start exactly the listed buffs (and the turn-start
// buffs that act on turn 1) write a line, every other base buff writes none.
TEST_F(Buffs, OnlyTheTabledBuffsActAtCombatStart) {
  const std::set<std::string_view> opening(COMBAT_START_BUFFS.begin(), COMBAT_START_BUFFS.end());
  // These two are turn-start buffs whose turn 1 is run by the combat-start call, so they write a
  // line here without being in the opening table.
  const std::set<std::string_view> turn_one = {"priest_dawn_codex", "merchant_compound_ledger"};
  for (std::string_view character : {"witch", "priest", "ninja", "merchant", "swordsman"}) {
    for (const std::string& id : Data::character_buff_ids(character)) {
      // A new harness for each buff keeps latches, gold and log lines of one buff from reaching
      // the next.
      test::GameHarness fresh;
      fresh.set_character(character, id);
      initialize_enemy_party(fresh.game, {"origami_hound"});
      // Buffs that draw a card at the opening need cards to draw.
      for (int i = 0; i < 3; ++i) fresh.game.combat.draw_pile.push_back(make_card_entry("strike"));
      begin_merchant_money(fresh.game);
      fresh.game.combat.battle_log.clear();
      test::run_now(apply_combat_start_buff(fresh.game));
      const bool acts = opening.contains(id) || turn_one.contains(id);
      EXPECT_EQ(!fresh.game.combat.battle_log.empty(), acts) << id;
    }
  }
}

}  // namespace
}  // namespace qv
