/*
 * Checks how a group of enemies shares one set of combat fields. The members sit as records in
 * c.enemy_party, while the active one is fought through plain fields such as c.enemy_hp;
 * store_enemy_party_member copies those fields into the record and load_enemy_party_member copies
 * a record out. Tests that edit the records by hand therefore often store first, so that live
 * changes and records agree. When the active enemy reaches 0 HP, combat_enemy_defeated works
 * through second lives, bursts, spawned members, removal and the next target, and returns true
 * once no one is left to fight. The last tests cover the priest's faith and the log of co-op card
 * actions.
 */
#include <gtest/gtest.h>

#include "combat/block_heal.h"
#include "combat/combat_page.h"
#include "combat/enemy_party.h"
#include "combat_fixture.h"
#include "content/game_data.h"

namespace qv {
namespace {

using Party = test::CombatTest;

// The unusual default keeps a missing or unusable field distinct from a real 0.
int64_t member_int(const Value& m, const char* key) {
  return get_int(m, key, -999);
}

TEST(PartyTable, StateFieldsInOrderAndScales) {
  const std::vector<std::string_view> names = {"enemy_hp",
                                               "enemy_block",
                                               "enemy_strength",
                                               "enemy_vulnerable",
                                               "enemy_burn",
                                               "enemy_paralyze",
                                               "enemy_freeze",
                                               "enemy_poison",
                                               "enemy_stain",
                                               "enemy_virulent_poison",
                                               "enemy_turn",
                                               "enemy_thorns",
                                               "enemy_thorns_turns",
                                               "enemy_skill_thorns",
                                               "enemy_skill_thorns_turns",
                                               "enemy_debuff_guard_ready",
                                               "enemy_first_hit_strength_ready",
                                               "enemy_decree",
                                               "enemy_decree_block_ready",
                                               "enemy_book_wall_active",
                                               "enemy_word_blocks",
                                               "enemy_script_layers",
                                               "enemy_revive_ready",
                                               "enemy_phase_shift_ready",
                                               "enemy_thresholds_triggered"};
  // Must stop the test on a mismatch, since the loop below indexes both lists by the same count.
  ASSERT_EQ(ENEMY_PARTY_STATE_FIELDS.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ENEMY_PARTY_STATE_FIELDS[i].name, names[i]);
  EXPECT_EQ(ENEMY_PARTY_MAX_SIZE, 3u);
  // Indexed by party size minus one: a lone enemy is unscaled, two use 0.72, three use 0.58.
  EXPECT_EQ(ENEMY_PARTY_SCALES, (std::array<double, 3>{1.0, 0.72, 0.58}));
}

TEST_F(Party, ScaledHpBySizeGiven) {
  start({"origami_hound", "origami_hound"});
  ASSERT_EQ(c.enemy_party.size(), 2u);
  // 44 × 0.72 = 31.68, rounded to 32, in the live field as well as in the enemy record.
  EXPECT_EQ(c.enemy_hp, 32);
  EXPECT_EQ(c.enemy["max_hp"], 32);
  EXPECT_DOUBLE_EQ(c.enemy["party_power_scale"].get<double>(), 0.72);
  // Two members with the same id can be told apart only by their token.
  EXPECT_NE(c.enemy_party[0]["party_token"], c.enemy_party[1]["party_token"]);

  test::GameHarness trio;
  trio.set_character("witch");
  initialize_enemy_party(trio.game,
                         {"ink_scribble_rat", "ink_scribble_rat", "ink_scribble_rat", "ink_scribble_rat"});
  EXPECT_EQ(trio.combat().enemy_party.size(), 3u) << "four ids make three members";
  EXPECT_EQ(trio.combat().enemy_hp, 31);

  test::GameHarness unknown;
  // Two ids are given and one is unknown, so a single hound remains but still has 32 HP from the
  // two-member scale, not its full 44.
  initialize_enemy_party(unknown.game, {"no_such_enemy", "origami_hound"});
  ASSERT_EQ(unknown.combat().enemy_party.size(), 1u);
  EXPECT_EQ(unknown.combat().enemy_hp, 32) << "the scale comes from the ids given";

  EXPECT_EQ(make_enemy_party_member(g, "no_such_enemy"), Value::object());
  // Read after the failed lookup above, so the token check holds whether or not that call used up
  // a number.
  const int64_t serial = c.enemy_party_serial;
  // The first factor scales HP, the second becomes the party_power_scale that intents are
  // multiplied by.
  Value larva = make_enemy_party_member(g, "ink_moth_larva", 0.42, 0.52);
  EXPECT_EQ(larva["enemy"]["max_hp"], 17);
  EXPECT_EQ(larva["enemy_hp"], 17);
  EXPECT_EQ(larva["party_token"], serial + 1);

  // The start block scales with HP but skips the difficulty raise.
  test::GameHarness hard;
  hard.run().selected_difficulty = 8;
  Value member = make_enemy_party_member(hard.game, "origami_hound", 0.5);
  EXPECT_EQ(member["enemy"]["max_hp"], 28);  // ceil(44 × 1.25) = 55, × 0.5 = 27.5 → 28
}

TEST_F(Party, AFreshMemberLayout) {
  start({"missing_page_patrol"});
  const Value& m = c.enemy_party[0];
  std::vector<std::string> keys;
  for (const auto& [k, v] : m.items()) keys.push_back(k);
  // Three identity keys plus the 25 state fields. The order is checked too, and the indexes below
  // rely on this size.
  ASSERT_EQ(keys.size(), 28u);
  EXPECT_EQ(keys[0], "enemy_id");
  EXPECT_EQ(keys[1], "enemy");
  EXPECT_EQ(keys[2], "party_token");
  EXPECT_EQ(keys[3], "enemy_hp");
  EXPECT_EQ(keys[27], "enemy_thresholds_triggered");
  EXPECT_EQ(m["enemy_decree"], "");
  EXPECT_EQ(m["enemy_thresholds_triggered"], Value::array());
  // This enemy comes with a revive and no phase shift, so the two flags show that each is set from
  // the enemy's own data.
  EXPECT_EQ(m["enemy_revive_ready"], true);
  EXPECT_EQ(m["enemy_phase_shift_ready"], false);
  EXPECT_TRUE(c.enemy_revive_ready);
}

TEST_F(Party, CopiesAreDeepAndLoadsTakeOnlyWellTypedNames) {
  start({"origami_hound", "ink_scribble_rat"});
  c.enemy_thresholds_triggered = {"70"};
  c.enemy["pattern"][0]["value"] = 99;
  store_enemy_party_member(g);
  // Changed after the store: if the list or the nested pattern were shared, these edits would show
  // up in the record.
  c.enemy_thresholds_triggered.push_back("40");
  c.enemy["pattern"][0]["value"] = 1;
  EXPECT_EQ(c.enemy_party[0]["enemy_thresholds_triggered"], (Value{"70"}));
  EXPECT_EQ(c.enemy_party[0]["enemy"]["pattern"][0]["value"], 99);

  // A record built from the live fields has no token, hence 27 keys and not 28; the store has to
  // carry the old token over itself.
  Value out = enemy_party_member_from_active(g);
  EXPECT_FALSE(out.contains("party_token"));
  EXPECT_EQ(out.size(), 27u);

  // A member with a missing, a wrongly typed and a real-valued field.
  Value& other = c.enemy_party[1];
  other.erase("enemy_block");
  other["enemy_strength"] = "strong";
  // A real number is accepted for an integer field and arrives as 4, while the text and the number
  // in the wrong places are refused.
  other["enemy_poison"] = 4.0;
  other["enemy_decree"] = 7;
  // These live values belong to the previous enemy. A field that is missing or refused leaves them
  // as they are, so the checks expect 11, 3 and the old decree after the load.
  c.enemy_block = 11;
  c.enemy_strength = 3;
  c.enemy_decree = "攻击";
  load_enemy_party_member(g, 1);
  EXPECT_EQ(c.enemy_id, "ink_scribble_rat");
  EXPECT_EQ(c.enemy_block, 11);
  EXPECT_EQ(c.enemy_strength, 3);
  EXPECT_EQ(c.enemy_decree, "攻击");
  EXPECT_EQ(c.enemy_poison, 4);
  EXPECT_EQ(c.active_enemy_index, 1);
  EXPECT_EQ(h.presentation.count_calls("show_active_enemy_portrait:1"), 1u);

  const int64_t token = member_int(c.enemy_party[1], "party_token");
  store_enemy_party_member(g);
  EXPECT_EQ(member_int(c.enemy_party[1], "party_token"), token) << "the token survives a store";
  // The store writes all state fields, so the block erased above is back in the record with the
  // value that was left over.
  EXPECT_EQ(c.enemy_party[1]["enemy_block"], 11);

  // An index outside the party is ignored and the active member stays.
  load_enemy_party_member(g, 5);
  load_enemy_party_member(g, -1);
  EXPECT_EQ(c.active_enemy_index, 1);
}

TEST_F(Party, StoreAndResetFollowTheMatch) {
  start({"origami_hound"});
  c.enemy_id = "ink_scribble_rat";  // replaced from outside
  // The live id no longer equals the id in the active record, and storing now would write one
  // enemy's state into another's record.
  EXPECT_FALSE(enemy_party_matches_active(g));
  c.enemy_hp = 5;
  store_enemy_party_member(g);
  EXPECT_EQ(c.enemy_party[0]["enemy_id"], "origami_hound") << "no store without a match";

  const int64_t serial = c.enemy_party_serial;
  // Drawing notices the mismatch and rebuilds the party from the live fields: one member, the
  // current HP of 5 and a fresh token.
  render_combat(g);
  ASSERT_EQ(c.enemy_party.size(), 1u);
  EXPECT_EQ(c.enemy_party[0]["enemy_id"], "ink_scribble_rat");
  EXPECT_EQ(c.enemy_party[0]["party_token"], serial + 1);
  EXPECT_EQ(c.enemy_party[0]["enemy_hp"], 5);
  EXPECT_EQ(g.shell.current_screen, ScreenId::combat);
  EXPECT_EQ(h.presentation.count_calls("rebuild_combat_page"), 1u);

  // With no active enemy a reset has nothing to build a member from, so the party ends up empty.
  c.enemy_id.clear();
  reset_enemy_party_to_active(g);
  EXPECT_TRUE(c.enemy_party.empty());
  EXPECT_EQ(c.active_enemy_index, 0);
}

TEST_F(Party, SecondLives) {
  struct Case {
    const char* enemy;
    int64_t hp_after;
    const char* line;
  };
  const Case cases[] = {{"red_margin_wisp", 23, "朱边残影换相后回复了 23 点生命，并获得 8 点格挡。"},
                        {"missing_page_patrol", 22, "缺页巡卒借还魂回复了 22 点生命。"}};
  for (const Case& k : cases) {
    test::GameHarness fresh;
    fresh.set_character("witch");
    initialize_enemy_party(fresh.game, {k.enemy});
    CombatState& s = fresh.combat();
    // Two states that survive the second life and two that must be cleared are set together, so
    // that a blanket reset or a missing one would both fail.
    s.enemy_vulnerable = 2;
    s.enemy_strength = 3;
    s.enemy_poison = 4;
    s.enemy_freeze = 1;
    s.enemy_block = 5;
    s.enemy_hp = 0;
    EXPECT_FALSE(combat_enemy_defeated(fresh.game)) << k.enemy;
    EXPECT_EQ(s.enemy_hp, k.hp_after) << k.enemy;
    EXPECT_EQ(s.enemy_vulnerable, 2);
    EXPECT_EQ(s.enemy_strength, 3);
    EXPECT_EQ(s.enemy_poison, 0);
    EXPECT_EQ(s.enemy_freeze, 0);
    EXPECT_EQ(fresh.last_log(), k.line);
    // The revived HP must reach the record too, or a later load would bring back the fallen state.
    EXPECT_EQ(s.enemy_party[0]["enemy_hp"], k.hp_after) << "stored";
    EXPECT_FALSE(combat_enemy_defeated(fresh.game)) << "a second call changes nothing";
    EXPECT_EQ(s.enemy_hp, k.hp_after);
    // The second life is spent, so the same fall now removes the member and ends the fight.
    s.enemy_hp = 0;
    EXPECT_TRUE(combat_enemy_defeated(fresh.game)) << "the next fall removes it";
    EXPECT_TRUE(s.enemy_party.empty());
  }
}

TEST_F(Party, BellCancelsThePhaseShiftBlockButTheLineStillNamesEight) {
  h.add_relic("cracked_bronze_bell");
  start({"red_margin_wisp"});
  // A ready bell breaks the 8 block as it is gained, leaving 0. The summary line is written
  // afterwards and still names the 8.
  c.cracked_bronze_bell_ready = true;
  c.enemy_hp = 0;
  combat_enemy_defeated(g);
  EXPECT_EQ(c.enemy_block, 0);
  EXPECT_TRUE(logged("裂纹铜铃震碎了敌人的格挡。"));
  EXPECT_EQ(h.last_log(), "朱边残影换相后回复了 23 点生命，并获得 8 点格挡。");

  test::GameHarness plain;
  initialize_enemy_party(plain.game, {"red_margin_wisp"});
  // Old block is dropped before the gain; were it kept, the result would be 11.
  plain.combat().enemy_block = 3;
  plain.combat().enemy_hp = 0;
  combat_enemy_defeated(plain.game);
  EXPECT_EQ(plain.combat().enemy_block, 8) << "block is set to 0, then 8 is gained";
}

TEST_F(Party, ParasiteSplitsIntoLarvaeInItsOwnRound) {
  start({"ink_pool_parasite"});
  // The true argument marks a death in the enemy's own round. The larvae then start at 2 + 1 = 3,
  // so they do not repeat the step of that turn.
  c.enemy_turn = 2;
  c.enemy_hp = 0;
  EXPECT_FALSE(combat_enemy_defeated(g, true));
  ASSERT_EQ(c.enemy_party.size(), 2u);
  for (const Value& m : c.enemy_party) {
    EXPECT_EQ(m["enemy_id"], "ink_moth_larva");
    EXPECT_EQ(m["enemy_hp"], 17);
    EXPECT_EQ(m["enemy_turn"], 3);
    EXPECT_DOUBLE_EQ(m["enemy"]["party_power_scale"].get<double>(), 0.52);
  }
  EXPECT_EQ(c.active_enemy_index, 0);
  EXPECT_EQ(c.enemy_id, "ink_moth_larva");
  EXPECT_EQ(c.enemy_turn, 3);
  EXPECT_EQ(h.last_log(), "墨池寄生体倒下后裂解为：墨蠹幼虫、墨蠹幼虫。");

  test::GameHarness en;
  // The language changes the separator between the spawned names as well, from the Chinese list
  // mark to a slash.
  en.game.settings.language = "en";
  initialize_enemy_party(en.game, {"ink_pool_parasite"});
  en.combat().enemy_hp = 0;
  combat_enemy_defeated(en.game);
  EXPECT_EQ(en.combat().enemy_turn, 0) << "outside its own round the counter is inherited as is";
  EXPECT_NE(en.last_log().find(" / "), std::string::npos) << en.last_log();
}

TEST_F(Party, SpawnsCountTheSurvivorsAgainstTheCap) {
  start({"ink_pool_parasite", "origami_hound", "origami_hound"});
  c.enemy_hp = 0;
  combat_enemy_defeated(g);
  // Two survivors leave one free place under the cap of three, so only one larva appears, and it
  // takes the fallen member's position at the front.
  ASSERT_EQ(c.enemy_party.size(), 3u);
  EXPECT_EQ(c.enemy_party[0]["enemy_id"], "ink_moth_larva");
  EXPECT_EQ(c.enemy_party[1]["enemy_id"], "origami_hound");
  EXPECT_EQ(h.last_log(), "墨池寄生体倒下后裂解为：墨蠹幼虫。");
}

TEST_F(Party, TheNextTargetWrapsAndBurstsDoNotStopTheResolution) {
  start({"ink_scribble_rat", "ink_scribble_rat", "ink_scribble_rat"});
  // Saves the live state of member 0 before another one is loaded over it.
  store_enemy_party_member(g);
  c.enemy_party[1]["enemy_hp"] = 0;
  load_enemy_party_member(g, 2);
  h.run().player_hp = 50;
  c.player_block = 20;
  // Member 2 falls with member 1 already at 0. The search runs past the end to member 0, and only
  // the active member is removed, so the fallen record of member 1 is one of the two left.
  c.enemy_hp = 0;
  EXPECT_FALSE(combat_enemy_defeated(g));
  EXPECT_EQ(h.run().player_hp, 42) << "the burst ignores block";
  EXPECT_EQ(c.enemy_party.size(), 2u);
  EXPECT_EQ(c.active_enemy_index, 0) << "from the last index forward, past the end, to the first living";
  EXPECT_EQ(h.last_log(), "爆墨使你失去 8 点生命。");

  test::GameHarness low;
  initialize_enemy_party(low.game, {"ink_scribble_rat", "origami_hound"});
  low.combat().enemy_hp = 0;
  // The burst of 8 exceeds the 5 HP left, which stops at 0. The player's death must not cut the
  // resolution short, or the fallen rat would stay the active target.
  low.run().player_hp = 5;
  EXPECT_FALSE(combat_enemy_defeated(low.game));
  EXPECT_EQ(low.run().player_hp, 0);
  EXPECT_EQ(low.combat().enemy_party.size(), 1u) << "the removal completes";
  EXPECT_EQ(low.combat().enemy_id, "origami_hound") << "and the next target is loaded";
  EXPECT_EQ(low.combat().enemy_hp, 32);
}

TEST_F(Party, TheWholePartyFalls) {
  start({"origami_hound", "origami_hound"});
  store_enemy_party_member(g);
  c.enemy_party[1]["enemy_hp"] = 0;
  c.enemy_hp = 0;
  EXPECT_TRUE(combat_enemy_defeated(g));
  // Only the active member is taken out; the other record stays with 0 HP. An ended fight is thus
  // shown by the living count, not by an empty party.
  EXPECT_EQ(c.enemy_party.size(), 1u);
  EXPECT_EQ(enemy_party_living_count(g), 0);

  test::GameHarness outside;
  outside.combat().enemy_hp = 0;
  EXPECT_TRUE(combat_enemy_defeated(outside.game)) << "no party: just the HP";
}

TEST_F(Party, DeathDrawLockAndBurstSources) {
  start({"origami_hound"});
  Value source{{"name", "涂墨鼠"}, {"death_draw_lock", 2}};
  // The return value is the burst damage alone, so a source that just locks draws gives 0.
  EXPECT_EQ(apply_enemy_death_burst(g, &source), 0);
  EXPECT_EQ(c.player_draw_reduction, 2);
  EXPECT_EQ(h.last_log(), "涂墨鼠倒下时锁住了下回合的 2 张抽牌。");
  // Without a name in the source, the line falls back to the active enemy's.
  Value unnamed{{"death_draw_lock", 1}, {"death_burst", 4}};
  EXPECT_EQ(apply_enemy_death_burst(g, &unnamed), 4);
  EXPECT_TRUE(logged("折纸猎犬倒下时锁住了下回合的 1 张抽牌。"));
  h.set_character("swordsman");
  c.swordsman_stance = "guard";
  EXPECT_EQ(apply_enemy_death_burst(g, &unnamed), 3) << "scaled by the stance";
}

TEST_F(Party, TargetSelection) {
  start({"origami_hound", "ink_scribble_rat"});
  // Changed in the live field only, so the record can show 20 only if the switch stores before it
  // loads.
  c.enemy_hp = 20;
  select_enemy_target(g, 1);
  EXPECT_EQ(c.active_enemy_index, 1);
  EXPECT_EQ(c.enemy_party[0]["enemy_hp"], 20) << "the old target was stored first";
  EXPECT_EQ(h.last_log(), "目标切换为 涂墨鼠。");
  EXPECT_EQ(h.presentation.count_calls("rebuild_combat_page"), 1u);

  // Refusing a fallen member has to be silent, with no log line and no change of target.
  c.enemy_party[0]["enemy_hp"] = 0;
  const size_t lines = c.battle_log.size();
  select_enemy_target(g, 0);
  EXPECT_EQ(c.active_enemy_index, 1) << "a fallen member is refused";
  EXPECT_EQ(c.battle_log.size(), lines);

  c.enemy_party[0]["enemy_hp"] = 9;
  c.combat_animating = true;
  select_enemy_target(g, 0);
  EXPECT_EQ(c.active_enemy_index, 1) << "refused while input is locked";
  c.combat_animating = false;
  // Index 7 does nothing, and neither did the two refusals before it, so the second redraw comes
  // from picking the active member again.
  select_enemy_target(g, 7);
  select_enemy_target(g, 1);
  EXPECT_EQ(h.presentation.count_calls("rebuild_combat_page"), 2u) << "the active member reloads and redraws";
}

TEST_F(Party, PriestFaithRoundTrip) {
  start({"origami_hound"}, "priest");
  h.run().player_hp = 30;
  begin_priest_faith(g);
  EXPECT_TRUE(c.priest_faith_active);
  EXPECT_EQ(c.priest_faith_entry_hp, 30);
  EXPECT_EQ(h.last_log(), "入场生命转化为 30 点信仰。");
  // While faith is active, healing leaves the HP at the entry value. When faith turns back into HP
  // the result is held to that value, so the player cannot leave with more than the 30 brought in.
  heal_player(g, 40);
  EXPECT_EQ(h.run().player_hp, 30);
  resolve_priest_faith_after_combat(g);
  EXPECT_EQ(h.run().player_hp, 30);
  EXPECT_FALSE(c.priest_faith_active);
  EXPECT_EQ(h.last_log(), "战斗结束：30 点信仰转回生命，入场生命上限为 30。");

  h.set_character("ninja");
  // A leftover amount from earlier must be cleared for other characters, and resolving without
  // active faith writes no line.
  c._priest_faith = 9;
  begin_priest_faith(g);
  EXPECT_EQ(c._priest_faith, 0);
  EXPECT_FALSE(c.priest_faith_active);
  const size_t lines = c.battle_log.size();
  resolve_priest_faith_after_combat(g);
  EXPECT_EQ(c.battle_log.size(), lines);
}

TEST_F(Party, CoopCardActionsLogOncePerTransaction) {
  start();
  // This id is too large for a double to hold exactly, which is why the payload carries it as
  // text.
  h.services.sender_names[76561198000000001] = "阿墨";
  Value payload{
      {"owner_id", "76561198000000001"}, {"request_id", 3.0}, {"card_id", "strike"}, {"card_upgraded", true}};
  record_multiplayer_card_action(g, payload);
  // The same owner and request make the same key, so a message that arrives twice is logged once.
  // The real 3.0 becomes the integer 3 in that key.
  record_multiplayer_card_action(g, payload);
  const std::string strike = get_string(*Data::CARDS().find("strike"), "name");
  EXPECT_EQ(h.last_log(), "阿墨 打出了「" + strike + "+」。");
  EXPECT_EQ(std::count(c.battle_log.begin(), c.battle_log.end(), h.last_log()), 1);
  EXPECT_TRUE(g.multiplayer.multiplayer_logged_card_actions.contains("76561198000000001:3"));

  const size_t lines = c.battle_log.size();
  // An owner of 0, an unreadable request and a negative owner are each dropped without a line.
  record_multiplayer_card_action(g, Value{{"owner_id", 0}, {"request_id", 1}});
  record_multiplayer_card_action(g, Value{{"owner_id", 5}, {"request_id", "x"}});
  record_multiplayer_card_action(g, Value{{"owner_id", -5}, {"request_id", 1}});
  EXPECT_EQ(c.battle_log.size(), lines);

  EXPECT_EQ(multiplayer_card_display_name(g, "no_such_card", "", true), "卡牌+");
  // A plus sign in the supplied name is not trusted: the upgrade flag alone decides, and an
  // upgraded name gets one plus, not two.
  EXPECT_EQ(multiplayer_card_display_name(g, "no_such_card", "墨刃+", false), "墨刃");
  EXPECT_EQ(multiplayer_card_display_name(g, "no_such_card", "墨刃+", true), "墨刃+");
  EXPECT_EQ(multiplayer_card_transaction_key(12, 7), "12:7");
  // This is 2^53 + 1, the first integer a double cannot hold, so the text must be parsed as an
  // integer. Spaces around it are accepted, but trailing letters or a boolean give the default.
  EXPECT_EQ(get_int_lenient(Value{{"id", " 9007199254740993 "}}, "id"), 9007199254740993);
  EXPECT_EQ(get_int_lenient(Value{{"id", "12a"}}, "id", -1), -1);
  EXPECT_EQ(get_int_lenient(Value{{"id", true}}, "id", -1), -1);
}

}  // namespace
}  // namespace qv
