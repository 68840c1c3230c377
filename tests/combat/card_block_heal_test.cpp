/*
 * Calls the block, healing and life-loss steps of a card play directly on a hand-made play, then
 * compares the combat state, the battle log and the recorded presentation calls. A fight is staged
 * first, a small card record is wrapped in a CardPlay, and the test fills in what earlier stages
 * would have left there: the met condition's effects, relic latches, values held before the play
 * and amounts spent. The steps write into that play and into the shared combat state, so a test
 * reads both afterwards. One test goes through play_card instead, because a fight lost by paying
 * life is settled at the end of the play.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/block_heal.h"
#include "combat/card_block_heal.h"
#include "combat/card_play.h"
#include "combat/card_play_context.h"
#include "combat/enemy_party.h"
#include "combat_fixture.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "support/game_harness.h"
#include "support/run_now.h"

namespace qv {
namespace {

// One fight and a card play filled by hand.
struct Fight : test::StageFight {
  // Faith is set up after the base has staged the fight it acts on. The log is cleared last, so
  // lines written during setup can't enter the tests that compare the whole log or expect it
  // empty.
  explicit Fight(std::string_view character = "witch", std::string_view buff = "")
      : StageFight(character, buff) {
    if (character == "priest") begin_priest_faith(g);
    c.battle_log.clear();
  }
  // Overwrites any name or type already in the record, so a case picks its type through the second
  // argument. The type is copied into the card before it is moved into the play; swapping those
  // lines would leave the card with a moved-from string. No snapshot is taken here: a case that
  // depends on values held before the play must fill p.before itself.
  CardPlay play_of(Value card, std::string type = "防御") {
    CardPlay p;
    card["name"] = "测试";
    card["type"] = type;
    p.card = std::move(card);
    p.type = std::move(type);
    return p;
  }
};

// Each row checks one term of the same formula: the card's own terms are summed, the stance scales
// and rounds that sum, and the relic extras are added last.
TEST(CardBlock, TheSumTheStanceAndTheRelicsMakeOneGain) {
  struct Case {
    const char* name;
    std::string character;
    std::string type;
    Value card;
    std::function<void(Fight&, CardPlay&)> setup;
    // The block expected from a fight that starts with none. It also decides whether a shield
    // drawing and a log line are expected.
    int64_t block;
  };
  const auto none = [](Fight&, CardPlay&) {};
  const std::vector<Case> cases = {
      {"plain", "witch", "防御", {{"block", 5}}, none, 5},
      {"guard stance: round(7.5) = 8",
       "swordsman",
       "防御",
       {{"block", 5}},
       [](Fight& f, CardPlay&) { f.c.swordsman_stance = "guard"; },
       8},
      {"assault stance: round(2.5) = 3",
       "swordsman",
       "防御",
       {{"block", 5}},
       [](Fight& f, CardPlay&) { f.c.swordsman_stance = "assault"; },
       3},
      {"cicada and calm stone on a 0-cost skill: 5 + 4 + 3",
       "witch",
       "技能",
       {{"block", 5}},
       [](Fight& f, CardPlay& p) {
         p.latches.cicada_shell = true;
         f.c.first_skill_ready = true;
       },
       12},
      {"the cicada without any block on the card",
       "witch",
       "技能",
       {{"draw", 1}},
       [](Fight&, CardPlay& p) { p.latches.cicada_shell = true; },
       4},
      {"the stance scales the card's sum, not the relic extras",
       "swordsman",
       "技能",
       {{"block", 5}},
       [](Fight& f, CardPlay& p) {
         // The card's 5 is halved to 2.5 and rounds to 3, then the cicada adds its full 4, giving
         // 7. Halving the whole 9 would give 4.5 and round to 5, so the order of the two steps
         // shows in the result.
         f.c.swordsman_stance = "assault";
         p.latches.cicada_shell = true;
       },
       7},
      {"the calm stone gives skills only",
       "witch",
       "防御",
       {{"block", 5}},
       [](Fight& f, CardPlay&) { f.c.first_skill_ready = true; },
       5},
      {"condition block and condition persistent block add",
       "witch",
       "防御",
       {{"block", 2}},
       [](Fight&, CardPlay& p) {
         // Persistent block from the condition counts in the immediate gain too: 2 + 3 + 4 = 9.
         p.cond = {{"block", 3}, {"persistent_block", 4}};
       },
       9},
      {"combo block is the ninja's",
       "ninja",
       "防御",
       {{"block", 2}, {"combo_block_bonus", 3}},
       [](Fight&, CardPlay& p) { p.combo_active = true; },
       5},
      {"no combo block without the combo",
       "ninja",
       "防御",
       {{"block", 2}, {"combo_block_bonus", 3}},
       none,
       2},
      {"inverse instability: max(2, 12 - 5 x 3)",
       "witch",
       "防御",
       {{"inverse_instability_block", 12}, {"minimum_block", 2}, {"block_lost_per_instability", 3}},
       [](Fight& f, CardPlay&) { f.c.witch_instability = 5; },
       2},
      {"per element present on the enemy",
       "witch",
       "防御",
       {{"block_per_enemy_element", 3}},
       [](Fight& f, CardPlay&) {
         // Presence counts, not stacks: burn and stain make two elements, so 2 x 3 = 6. Counting
         // the stacks would give 9.
         f.c.enemy_burn = 2;
         f.c.enemy_stain = 1;
         f.c.enemy_poison = 4;  // poison is no element
       },
       6},
      {"per instability spent",
       "witch",
       "防御",
       {{"block_per_instability_spent", 2}},
       [](Fight&, CardPlay& p) { p.instability_spent = 3; },
       6},
      {"per resource held before, held to the cap, then per resource spent",
       "witch",
       "防御",
       {{"block_per_resource", {{"pawn", 2}}}, {"resource_scaling_cap", 5}, {"block_per_resource_spent", 1}},
       [](Fight&, CardPlay& p) {
         // The cap bounds the product and not the pawn count: 4 x 2 = 8 is held to 5. The 2 spent
         // are added outside the cap, which makes 7.
         p.before.expansion_resources = {{"pawn", 4}};
         p.resource_spent = 2;
       },
       7},
      {"formation per pawn held before; dark bonus with no torch before",
       "witch",
       "防御",
       {{"formation_block_per_pawn", 2}, {"dark_bonus_block", 3}},
       [](Fight&, CardPlay& p) {
         // Two pawns give 4 and the torch at 0 gives 3. The torch key has to be present with the
         // value 0; the next case has no such key and gets no bonus.
         p.before.expansion_resources = {{"pawn", 2}, {"torch", 0}};
       },
       7},
      {"no dark bonus for a character without a torch", "witch", "防御", {{"dark_bonus_block", 3}}, none, 0},
  };
  for (const Case& k : cases) {
    Fight f(k.character);
    CardPlay p = f.play_of(k.card, k.type);
    // Runs after the play is built, since a setup may change the fight, the play or both.
    k.setup(f, p);
    test::run_now(resolve_card_block(f.g, p));
    EXPECT_EQ(f.c.player_block, k.block) << k.name;
    // One gain, one log line, one drawing; nothing at all without block.
    EXPECT_EQ(f.h.presentation.count_calls("combat_fx:shield:player:player"), k.block > 0 ? 1u : 0u)
        << k.name;
    if (k.block > 0) {
      EXPECT_TRUE(f.logged("获得 " + std::to_string(k.block) + " 点格挡。")) << k.name;
    }
  }
}

// The extras are part of one total, 5 + 4 + 3 = 12, so the cicada's line comes first and the gain
// line reports the full sum. Resolving the block also uses up the calm stone's readiness.
TEST(CardBlock, RelicExtrasAndTheirLogs) {
  Fight f;
  CardPlay p = f.play_of({{"block", 5}}, "技能");
  p.latches.cicada_shell = true;
  f.c.first_skill_ready = true;
  test::run_now(resolve_card_block(f.g, p));
  EXPECT_FALSE(f.c.first_skill_ready);
  EXPECT_EQ(f.c.battle_log, (std::vector<std::string>{"空蝉壳额外提供 4 点格挡。", "获得 12 点格挡。"}))
      << "the calm stone writes no line";
}

TEST(CardBlock, PersistentBlock) {
  {
    Fight f;
    // One turn is already running and the card brings 2. The result is 2, the longer of the two,
    // and not their sum of 3.
    f.c.player_persistent_block_turns = 1;
    CardPlay p = f.play_of({{"block", 8}, {"persistent_block", 2}});
    test::run_now(resolve_card_block(f.g, p));
    EXPECT_EQ(f.c.player_block, 8);
    // The persistent amount marks a share of the block just gained; it is not added on top, so
    // player_block stays at 8.
    EXPECT_EQ(f.c.player_persistent_block, 8);
    EXPECT_EQ(f.c.player_persistent_block_turns, 2);
  }
  {
    // The persistent share is the card's block under the stance.
    Fight f("swordsman");
    f.c.swordsman_stance = "guard";
    CardPlay p = f.play_of({{"block", 5}, {"persistent_block", 1}});
    test::run_now(resolve_card_block(f.g, p));
    EXPECT_EQ(f.c.player_persistent_block, 8);
    EXPECT_EQ(f.c.player_persistent_block_turns, 1);
  }
  {
    // The condition's variant lasts 2 turns; a longer count already running is kept.
    Fight f;
    CardPlay p = f.play_of({{"block", 1}});
    p.cond = {{"persistent_block", 3}};
    test::run_now(resolve_card_block(f.g, p));
    // All 4 points are gained as block, but just the condition's 3 are persistent. With
    // persistent_block on the card itself, as above, the value is a number of turns and the card's
    // whole block persists.
    EXPECT_EQ(f.c.player_block, 4);
    EXPECT_EQ(f.c.player_persistent_block, 3);
    EXPECT_EQ(f.c.player_persistent_block_turns, 2);
    f.c.player_persistent_block_turns = 5;
    test::run_now(resolve_card_block(f.g, p));
    EXPECT_EQ(f.c.player_persistent_block_turns, 5);
  }
}

TEST(CardHealing, RowsInOrder) {
  {
    // Full HP with draw_if_full: a draw instead of the heal.
    Fight f;
    CardPlay p = f.play_of({{"heal", 5}, {"draw_if_full", 2}}, "技能");
    test::run_now(resolve_card_healing(f.g, p));
    // Healing just adds to the play's count of draws; no card is drawn in this step.
    EXPECT_EQ(p.conditional_draw, 2);
    EXPECT_TRUE(f.h.services.healing.empty()) << "no healing at all";
    EXPECT_EQ(f.h.last_log(), "生命已满，改为抽取 2 张牌。");
  }
  {
    // Full HP without draw_if_full heals 0 and logs it.
    Fight f;
    CardPlay p = f.play_of({{"heal", 5}}, "技能");
    test::run_now(resolve_card_healing(f.g, p));
    EXPECT_EQ(f.h.last_log(), "回复 0 点生命。");
  }
  {
    Fight f;
    // Below full life the heal happens, so draw_if_full gives nothing and draw_if_healed gives its
    // 1. The 5 points healed at a rate of 2 become 10 block, shown as a single shield.
    f.h.run().player_hp = 60;
    CardPlay p =
        f.play_of({{"heal", 5}, {"draw_if_full", 2}, {"draw_if_healed", 1}, {"block_per_healed", 2}}, "技能");
    test::run_now(resolve_card_healing(f.g, p));
    EXPECT_EQ(f.h.run().player_hp, 65);
    EXPECT_EQ(p.conditional_draw, 1);
    EXPECT_EQ(f.c.player_block, 10);
    EXPECT_EQ(f.c.battle_log, (std::vector<std::string>{"回复 5 点生命。", "实际治疗转化为 10 点格挡。"}));
    EXPECT_EQ(f.h.presentation.count_calls("combat_fx:shield:player:player:10"), 1u);
  }
  {
    // Only what was actually healed feeds the riders.
    Fight f;
    // One point below the full 70, so a heal of 5 restores 1 and yields 1 x 2 = 2 block instead of
    // 10.
    f.h.run().player_hp = 69;
    CardPlay p = f.play_of({{"heal", 5}, {"block_per_healed", 2}}, "技能");
    test::run_now(resolve_card_healing(f.g, p));
    EXPECT_EQ(f.c.player_block, 2);
  }
  {
    Fight f;
    // 30 counts as low life, while the 50 used in the next block does not. The card's rows run
    // before the condition's: 30 + 4 + 3 = 37 life and 2 + 1 = 3 regeneration, with the log in
    // that same order.
    f.h.run().player_hp = 30;
    CardPlay p =
        f.play_of({{"low_hp_heal", 4}, {"regeneration", 2}, {"overflow_healing_to_block", true}}, "技能");
    p.cond = {{"heal", 3}, {"regeneration", 1}};
    test::run_now(resolve_card_healing(f.g, p));
    EXPECT_EQ(f.h.run().player_hp, 37);
    EXPECT_EQ(f.c.player_regeneration, 3);
    EXPECT_TRUE(f.c.overflow_healing_to_block_active);
    EXPECT_EQ(f.c.battle_log,
              (std::vector<std::string>{"回复 4 点生命。", "获得 2 层再生。", "回复 3 点生命。",
                                        "获得 1 层再生。", "余愈护环使过量治疗转化为格挡。"}));
  }
  {
    // Not low: no low-life heal. Resource healing is spent x rate.
    Fight f;
    f.h.run().player_hp = 50;
    CardPlay p = f.play_of({{"low_hp_heal", 4}, {"heal_per_resource_spent", 3}}, "技能");
    p.resource_spent = 2;
    // 2 spent x 3 = 6, logged with its own wording instead of the usual healing line.
    test::run_now(resolve_card_healing(f.g, p));
    EXPECT_EQ(f.h.run().player_hp, 56);
    EXPECT_EQ(f.c.battle_log, (std::vector<std::string>{"资源转化回复 6 点生命。"}));
  }
}

TEST(CardLifeCosts, LoseHp) {
  struct Case {
    const char* name;
    std::string character;
    int64_t hp;
    int64_t value;
    // What is really taken after the floor is applied. The witch at 2 asked for 3 loses 1, the
    // priest loses 2. The log, the service record and the damage drawing must all show this amount
    // and not the one asked for.
    int64_t lost;
  };
  const Case cases[] = {
      {"others keep 1", "witch", 2, 3, 1},
      {"the priest may pay her last faith", "priest", 2, 3, 2},
      {"others at 1 pay nothing", "ninja", 1, 3, 0},
      {"within the life left", "merchant", 20, 3, 3},
  };
  for (const Case& k : cases) {
    Fight f(k.character);
    f.h.run().player_hp = k.hp;
    // The reserve page does not shield a card's own cost.
    f.h.services.talent_values["reserve_page"] = 5;
    CardPlay p = f.play_of({{"lose_hp", k.value}}, "技能");
    test::run_now(apply_card_lose_hp(f.g, p));
    EXPECT_EQ(f.h.run().player_hp, k.hp - k.lost) << k.name;
    EXPECT_EQ(f.h.services.hp_lost, std::vector<int64_t>{k.lost}) << k.name;
    // The priest's life is called faith in the log; the amount follows the same field, player_hp.
    const std::string resource = k.character == "priest" ? "信仰" : "生命";
    EXPECT_EQ(f.h.last_log(), "失去 " + std::to_string(k.lost) + " 点" + resource + "。") << k.name;
    EXPECT_EQ(f.h.presentation.count_calls("damage_fx:player:" + std::to_string(k.lost) + ":direct"), 1u)
        << k.name;
  }
  // A card without lose_hp must not write even a line about losing 0.
  Fight none;
  CardPlay p = none.play_of({{"block", 1}});
  test::run_now(apply_card_lose_hp(none.g, p));
  EXPECT_TRUE(none.c.battle_log.empty());
}

TEST(CardLifeCosts, ThePriestWhoPaysHerLastFaithLosesAtTheEndOfThePlay) {
  const Value offering = GameData::card_value(make_card_entry("offering"));
  // The test rests on the real card costing more than the 2 life set below, so a change to its
  // content stops the test here with a clear cause.
  ASSERT_EQ(get_int(offering, "lose_hp", 0), 3);
  for (const char* character : {"priest", "witch"}) {
    Fight f(character);
    f.h.run().player_hp = 2;
    f.c.player_energy = 3;
    f.c.hand = {make_card_entry("offering"), make_card_entry("defend")};
    test::run_now(play_card(f.g, 0, {}, true));
    const bool priest = std::string_view(character) == "priest";
    // The same card at the same life parts the two characters: the priest goes to 0 and reaches
    // the ending screen, the witch is held at 1 and stays in combat. The animating flag has to be
    // released on both paths.
    EXPECT_EQ(f.h.run().player_hp, priest ? 0 : 1) << character;
    EXPECT_EQ(f.g.shell.current_screen, priest ? ScreenId::ending : ScreenId::combat) << character;
    EXPECT_FALSE(f.c.combat_animating) << character;
  }
}

TEST(CardLifeCosts, FaithLossIsThePriestsThroughDirectLifeLoss) {
  Fight priest("priest");
  priest.h.run().player_hp = 30;
  CardPlay p = priest.play_of({{"faith_loss", 4}}, "技能");
  test::run_now(apply_card_faith_loss(priest.g, p));
  EXPECT_EQ(priest.h.run().player_hp, 26);
  // The direct life loss writes its own line before the card step adds the second one.
  EXPECT_EQ(priest.c.battle_log,
            (std::vector<std::string>{"信仰献祭使你失去 4 点信仰。", "献祭 4 点信仰。"}));

  Fight witch;
  CardPlay w = witch.play_of({{"faith_loss", 4}}, "技能");
  test::run_now(apply_card_faith_loss(witch.g, w));
  // For another character the key is ignored: life stays at its full 70 and nothing is logged.
  EXPECT_EQ(witch.h.run().player_hp, 70);
  EXPECT_TRUE(witch.c.battle_log.empty());
}

}  // namespace
}  // namespace qv
