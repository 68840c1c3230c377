/*
 * Tests that a run written to disk comes back as the same game, that incomplete or damaged records
 * are repaired or refused, and that a failed write leaves the earlier save in place. plain_run and
 * full_run fill a Game, build_run_save_record turns it into one record, and save_run_game stores
 * that under run.data; load_run_game goes the other way, usually into a second game on the same
 * folder. RunSave can also write a patched record without the saver. While a combat action is
 * running the saver uses combat_rest_record, once there is one, in place of the live fields.
 */
#include <gtest/gtest.h>

#include <functional>

#include <bit>
#include <cmath>
#include <fstream>
#include <set>

#include "combat/enemy_party.h"
#include "content/game_data.h"
#include "core/config_file.h"
#include "core/files.h"
#include "expansion/new_character_data.h"
#include "profile/profile_readers.h"
#include "profile/run_save.h"
#include "profile/save_paths.h"
#include "profile_fixture.h"

namespace qv {
namespace {

using test::ProfileTest;

// The record's keys, table by table (8, 15, 17, 16, 28, 15, 15, 41, 19, 10).
const std::vector<std::string>& record_keys() {
  // The list does not depend on the visitors or the record builder, so a key added to the record
  // or taken out of it fails the first test until it is changed here too. Order does not matter,
  // as the comparisons go through sets or look keys up by name.
  static const std::vector<std::string> keys = {
      // envelope and identity
      "version", "screen", "selected_character", "selected_buff_id", "selected_talent_id",
      "selected_archetype_id", "selected_difficulty", "rng_state",
      // player, money, cards, map
      "player_hp", "player_max_hp", "priest_faith", "priest_faith_entry_hp", "priest_faith_active", "gold",
      "deck", "relics", "current_row", "current_col", "path_taken", "battles_won", "elites_won",
      "cards_played", "tower_map",
      // enemy
      "combat_context", "enemy_id", "enemy", "enemy_party", "active_enemy_index", "enemy_party_serial",
      "enemy_hp", "enemy_block", "enemy_strength", "enemy_vulnerable", "enemy_burn", "enemy_paralyze",
      "enemy_freeze", "enemy_poison", "enemy_stain", "enemy_virulent_poison", "enemy_turn",
      // player statuses
      "player_block", "player_persistent_block", "player_persistent_block_turns", "player_energy",
      "player_strength", "player_weak", "player_vulnerable", "player_energy_delay", "player_draw_reduction",
      "player_skill_tax", "player_prayer", "player_regeneration", "prayer_each_turn",
      "overflow_healing_to_block_active", "priest_penance", "priest_penance_each_turn",
      // resources
      "ninja_combo", "ninja_venom_blade", "ninja_traps", "ninja_traps_each_turn", "merchant_profit",
      "merchant_goods", "merchant_debt", "merchant_credit_rating", "merchant_money", "merchant_turn_volume",
      "merchant_trade_chain", "merchant_last_cashflow_direction", "merchant_interest", "merchant_supply",
      "merchant_dividend_rate", "merchant_dividend_cap", "swordsman_sword_intent", "swordsman_counter",
      "swordsman_marks", "swordsman_marks_each_turn", "swordsman_stance", "expansion_resources",
      "expansion_resource_each_turn", "expansion_astrology_phase", "expansion_astrology_lock",
      "expansion_astrology_forecast", "expansion_music_notes", "expansion_scheduled_effects",
      // the enemy's effects and latches
      "enemy_thorns", "enemy_thorns_turns", "enemy_skill_thorns", "enemy_skill_thorns_turns",
      "enemy_sealed_cards", "enemy_debuff_guard_ready", "enemy_first_hit_strength_ready", "enemy_decree",
      "enemy_decree_block_ready", "enemy_book_wall_active", "enemy_word_blocks", "enemy_script_layers",
      "enemy_revive_ready", "enemy_phase_shift_ready", "enemy_thresholds_triggered",
      // debuffs, counters, piles, log
      "player_upgrade_suppressed_turns", "player_smear_tax", "player_glare", "player_dampen_block_turns",
      "player_next_turn_discard", "player_cards_played_this_turn", "player_cards_played_last_turn",
      "player_card_types_this_turn", "player_card_types_last_turn", "draw_pile", "discard_pile",
      "exhaust_pile", "hand", "battle_log", "battle_log_language",
      // latches and counters
      "first_attack_ready", "first_skill_ready", "witch_free_skill_ready", "witch_codex_count",
      "witch_fusion_active", "witch_oversaturate_active", "witch_damnation_count", "witch_familiar",
      "witch_familiar_auto_used", "witch_familiar_auto_bonus", "witch_command_multiplier",
      "witch_instability", "witch_instability_draw_each_turn", "witch_instability_draw_used",
      "witch_instability_waiver", "witch_command_on_instability_limit", "witch_command_on_instability_used",
      "witch_forbidden_page_count", "ninja_escape_available", "ninja_escape_uses_remaining",
      "buff_combat_flags", "buff_turn_flags", "buff_run_flags", "buff_current_turn_damage_taken",
      "buff_last_turn_damage_taken", "swordsman_guard_ready", "attack_cards_played_this_turn",
      "skill_cards_played_this_turn", "trifold_paper_armor_ready", "remnant_bookmark_ready",
      "reflection_mirror_ready", "ember_sealing_wax_ready", "phoenix_pendant_primed", "phoenix_pendant_used",
      "cicada_shell_ready", "reverse_writing_talisman_ready", "bottomless_inkpot_ready",
      "cracked_bronze_bell_ready", "crane_feather_pending", "relic_cards_played_this_turn",
      "ink_vein_card_count",
      // rewards, shop, events
      "reward_cards", "earned_relic", "earned_bonus_relics", "last_reward_gold", "last_reward_ink_drops",
      "last_reward_escaped", "shop_cards", "shop_prices", "shop_sold", "shop_remove_used", "event_index",
      "run_seen_events", "event_choice_mode", "event_choice_remaining", "event_choice_payload",
      "event_card_offers", "next_elite_bonus_relics", "next_combat_becomes_rest", "event_elite_bonus_reward",
      // permanent talents within the run
      "run_talent_snapshot", "event_ink_reward_pending", "talent_event_rerolls_remaining",
      "talent_reward_rerolls_remaining", "talent_extra_event_chapters_used", "talent_first_attack_ready",
      "talent_first_attack_cost_ready", "talent_break_ready", "talent_cinnabar_ready",
      "talent_fatal_guard_used"};
  return keys;
}

// Drops duplicates as well as ordering, and the first test relies on that: a key listed twice
// makes the set smaller than RUN_SAVE_KEY_COUNT.
std::set<std::string> sorted(const std::vector<std::string>& v) {
  return {v.begin(), v.end()};
}

std::vector<std::string> keys_of(const Value& rec) {
  std::vector<std::string> out;
  for (auto it = rec.begin(); it != rec.end(); ++it) out.push_back(it.key());
  return out;
}

std::string relic(size_t i) {
  return GameData::RELICS().rows()[i].first;
}
std::string card(std::string_view character, size_t i) {
  return (*GameData::CHARACTER_CARDS().find(character))[i].get<std::string>();
}

Value small_map() {
  Value node{{"type", "combat"}, {"x", 0.5}, {"links", {0}}};
  Value boss{{"type", "boss"}, {"x", 1.0}, {"links", Value::array()}};
  return Value{Value{node, node}, Value{node, node}, Value{boss}};
}

// A run on the map with the record's defaults elsewhere: the smallest save that restores.
void plain_run(Game& g) {
  // Sets just these four fields and resets nothing, so on a game already in use the other fields
  // keep their values.
  g.run.run_active = true;
  g.run.selected_character = "witch";
  g.run.tower_map = small_map();
  g.shell.current_screen = ScreenId::map;
}

// Every key at a valid value that differs from a fresh game's: a mid-combat musketeer.
void full_run(Game& g) {
  plain_run(g);
  RunState& r = g.run;
  CombatState& c = g.combat;
  // Restarts at 0 on each call and gives the whole-number fields 1 to 5 in turn, so the pass
  // leaves none of them at 0 and a repeated call gives the same numbers.
  int64_t n = 0;
  auto bulk = [&](std::string_view, auto& field, FieldInfo info) {
    using T = std::remove_cvref_t<decltype(field)>;
    // Unsaved fields keep their values. run_active is one of them, and flipping it would undo
    // plain_run and make the saver refuse the run.
    if (!info.saved) return;
    if constexpr (std::is_same_v<T, int64_t>) field = 1 + (n++ % 5);
    // Flips instead of setting true, so a flag that starts out true changes as well. A second call
    // on the same game therefore turns these flags back, unless they are set by name below.
    if constexpr (std::is_same_v<T, bool>) field = !field;
  };
  visit_fields(r, bulk);
  visit_fields(c, bulk);
  g.settings.language = "en";
  g.shell.current_screen = ScreenId::combat;
  // The top bit is set, so rng_state, which holds the same bits as a signed integer, is negative
  // in the file and must come back without losing any of them.
  g.shell.rng.set_state(0x8000000000000001ULL ^ 0x1234567890ULL);

  // From here on come the fields the bulk pass cannot fill, along with numbers and flags that need
  // a value fitting the character or lying inside a range that loading would otherwise correct.
  r.selected_character = "musketeer";
  r.selected_buff_id = GameData::character_buff_ids("musketeer")[6];
  r.selected_archetype_id = GameData::archetype_for_talent("musketeer", r.selected_buff_id);
  r.selected_difficulty = 7;
  r.gold = (int64_t(1) << 60) + 1;  // beyond what a double holds exactly
  const std::string m1 = card("musketeer", 0), m2 = card("musketeer", 40);
  r.deck = {Value{{"id", m1}, {"upgraded", false}},
            Value{{"id", m2}, {"upgraded", true}, {"temporary", true}}};
  r.relics = {relic(0), relic(1)};
  r.current_row = 2;
  r.current_col = 1;
  r.path_taken = {0, 1};
  r.tower_map = small_map();
  // A fourth row, since small_map alone would equal the map of plain_run and the tower_map key
  // would count as unchanged.
  r.tower_map.push_back(Value{Value{{"type", "rest"}, {"x", 0.25}, {"links", Value::array()}}});
  r.buff_run_flags = Value{{"首回合", true}};
  r.run_talent_snapshot = Value{{"sharp_brush", 2}, {"ink_veins", 5}};
  r.ninja_escape_uses_remaining = 1;
  r.ninja_escape_available = true;
  r.reward_cards = {m1, m2};
  r.earned_relic = relic(2);
  r.earned_bonus_relics = {relic(3)};
  r.shop_cards = {m2};
  r.shop_prices = {int64_t(1) << 55};
  r.shop_sold = {true};
  r.event_index = 12;
  r.run_seen_events = {3, 70};
  r.event_choice_mode = "upgrade";
  r.event_choice_payload = Value{{"选项", Value{{"数量", 2}}}, {"cards", {m1}}};
  r.event_card_offers = {m1};
  r.talent_extra_event_chapters_used = {0, 2};

  c.combat_context = "elite";
  c.enemy_id = GameData::ENEMIES().rows()[0].first;
  // scale is a float with a whole value: if it were written or read as the integer 1, the check on
  // its kind after loading would fail.
  c.enemy = Value{{"name", "试炼"}, {"max_hp", 90}, {"scale", 1.0}, {"start_script_layers", 9}};
  c.enemy_decree = "silence";
  c.enemy_thresholds_triggered = {"half"};
  c.enemy_sealed_cards = {Value{{"entry", Value{{"id", m1}, {"upgraded", false}}}, {"turns", 2}}};
  c.priest_faith_active = true;
  c._priest_faith = r.player_hp;
  c.player_prayer = 7;
  c.player_energy = 2;
  c.witch_command_multiplier = 3;
  c.priest_penance = 5;
  c.merchant_credit_rating = 4;
  c.merchant_last_cashflow_direction = -1;
  c.swordsman_stance = "guard";
  Value resources = Value::object();
  for (auto it = NewCharacterData::RESOURCE_CONFIGS().find("musketeer")->begin();
       it != NewCharacterData::RESOURCE_CONFIGS().find("musketeer")->end(); ++it)
    resources[it.key()] = 2;
  c.expansion_resources = resources;
  c.expansion_resource_each_turn = Value{{resources.begin().key(), 1}};
  c.expansion_astrology_phase = 2;
  c.expansion_astrology_forecast = "moon";
  c.expansion_music_notes = {"宫", "商"};
  c.expansion_scheduled_effects = {Value{{"turns", 1}, {"damage", 4}, {"block", 0}, {"draw", 1}}};
  c.player_card_types_this_turn = Value{{"攻击", 2}, {"防御", 0}, {"技能", 1}};
  c.player_card_types_last_turn = Value{{"攻击", 0}, {"防御", 3}, {"技能", 0}};
  c.draw_pile = {Value{{"id", m1}, {"upgraded", false}, {"_multiplayer_uid", 3}}};
  c.discard_pile = {Value{{"id", m2}, {"upgraded", true}}};
  c.exhaust_pile = {Value{{"id", m1}, {"upgraded", false}, {"free_play", true}}};
  // unknown_key with its nested map has to come back with the card, so cards must be kept whole
  // and not rebuilt from a list of known keys.
  c.hand = {Value{
      {"id", m2}, {"upgraded", false}, {"_multiplayer_uid", 7}, {"unknown_key", Value{{"深", {1, 2}}}}}};
  c.battle_log = {"Turn one begins.", "A line that traces to nothing 12"};
  c.witch_familiar = "owl";
  c.witch_familiar_auto_used = Value{{"owl", true}};
  c.buff_combat_flags = Value{{"a", true}};
  c.buff_turn_flags = Value{{"b", false}};
  // Two members; the second is the active enemy, written back into its slot.
  c.enemy_party = {Value{{"enemy_id", c.enemy_id}, {"enemy", c.enemy}, {"party_token", 3}, {"enemy_hp", 9}},
                   Value{{"enemy_id", c.enemy_id}, {"party_token", 4}}};
  c.active_enemy_index = 1;
  c.enemy_party_serial = 6;
  // Copies the live enemy fields into slot 1 now. Saving in combat does the same, so without this
  // the record built before a save could differ from the one the save stores.
  store_enemy_party_member(g);
}

struct RunSave : ProfileTest {
  std::string run_file() const { return g->save_paths.run; }
  Value stored() const { return read_doc(run_file())["run"]["data"]; }
  // Writes the record straight through the store, past the checks of save_run_game, so a test can
  // put a record on disk that the game itself would not write.
  void store(const Value& rec) const { write_doc(run_file(), {{"run", {{"data", rec}}}}); }
  // A restorable record of a plain run with `patch` written over it (a null removes the key).
  Value plain_record(const Value& patch = Value::object()) const {
    Game base;
    plain_run(base);
    Value rec = build_run_save_record(base);
    // The patch works on whole top-level keys: an "enemy" in it replaces the entire enemy map and
    // is not merged into it.
    for (auto it = patch.begin(); it != patch.end(); ++it) {
      if (it.value().is_null()) {
        rec.erase(it.key());
      } else {
        rec[it.key()] = it.value();
      }
    }
    return rec;
  }
};

TEST_F(RunSave, TheRecordHoldsExactlyItsKeysAndTheVisitorsNameThem) {
  EXPECT_EQ(record_keys().size(), RUN_SAVE_KEY_COUNT);
  EXPECT_EQ(sorted(record_keys()).size(), RUN_SAVE_KEY_COUNT) << "no key twice";
  const Value rec = build_run_save_record(*g);
  EXPECT_EQ(sorted(keys_of(rec)), sorted(record_keys()));
  // A saved field of either group is a key of the record, under its own name: a field added
  // without a save rule shows up here.
  std::set<std::string> saved;
  auto collect = [&](std::string_view name, const auto&, FieldInfo info) {
    if (info.saved) saved.emplace(name);
  };
  visit_fields(g->run, collect);
  visit_fields(g->combat, collect);
  // The six keys erased below have no saved field of the same name. The rest must match in both
  // directions: a field marked saved but missing from the record fails, and so does a key that no
  // field backs.
  std::set<std::string> expected = sorted(record_keys());
  for (const char* special : {"version", "screen", "selected_talent_id", "rng_state", "battle_log_language",
                              "swordsman_guard_ready"})
    expected.erase(special);
  EXPECT_EQ(saved, expected);
}

TEST_F(RunSave, AFullRecordComesBackIdentical) {
  full_run(*g);
  const Value first = build_run_save_record(*g);
  Game fresh;
  plain_run(fresh);
  // Guards the round trip itself: a key that full_run left at its default would also pass if
  // loading ignored it. Just version and swordsman_guard_ready may be the same in both records.
  std::vector<std::string> unchanged;
  const Value defaults = build_run_save_record(fresh);
  for (const std::string& key : record_keys())
    if (values_identical(first[key], defaults[key])) unchanged.push_back(key);
  EXPECT_EQ(unchanged, (std::vector<std::string>{"version", "swordsman_guard_ready"}))
      << "keys left at defaults";

  ASSERT_TRUE(save_run_game(*g));
  EXPECT_TRUE(values_identical(stored(), first)) << "saving at rest writes the live fields";
  // A second game on the same folder, so the fields of g cannot stand in for something the file
  // lacks. It gets the saving game's language before the load, so that the log and its language
  // key can be compared.
  test::ProfileGame other(dir);
  other.game.settings.language = "en";
  ASSERT_TRUE(load_run_game(other.game));
  EXPECT_EQ(other.game.shell.current_screen, ScreenId::combat);
  EXPECT_TRUE(other.game.run.run_active);
  EXPECT_EQ(other.game.shell.rng.state(), g->shell.rng.state());
  const Value second = build_run_save_record(other.game);
  for (const std::string& key : record_keys())
    EXPECT_TRUE(values_identical(first[key], second[key]))
        << key << ": " << first[key] << " vs " << second[key];
  ASSERT_TRUE(save_run_game(other.game));
  EXPECT_TRUE(values_identical(stored(), first));
  EXPECT_EQ(other.game.combat.hand[0]["_multiplayer_uid"], 7);
  EXPECT_EQ(other.game.run.gold, (int64_t(1) << 60) + 1);
  EXPECT_TRUE(other.game.combat.enemy["scale"].is_number_float());
}

TEST_F(RunSave, RefusedSavesLeaveTheFileByteForByte) {
  plain_run(*g);
  ASSERT_TRUE(save_run_game(*g));
  const std::string before = test::read_text(run_file());
  // Makes the live run differ from the file, so a save that was let through would change the text.
  g->run.gold = 5;
  struct Case {
    const char* name;
    std::function<void(Game&)> set;
  };
  std::vector<Case> cases = {
      {"co-op", [](Game& game) { game.run.game_mode = "multiplayer"; }},
      {"no run", [](Game& game) { game.run.run_active = false; }},
  };
  // Each of these screens has to refuse the save by itself, as the run stays active and in single
  // mode.
  for (ScreenId s :
       {ScreenId::main_menu, ScreenId::game_hub, ScreenId::talent_tree, ScreenId::collection_index,
        ScreenId::collection, ScreenId::talent_collection, ScreenId::enemy_collection,
        ScreenId::event_collection, ScreenId::settings, ScreenId::ending})
    cases.push_back({"screen", [s](Game& game) { game.shell.current_screen = s; }});
  for (const Case& c : cases) {
    plain_run(*g);
    // plain_run does not touch game_mode, so after the co-op case the later ones would be refused
    // for that reason and not for their own.
    g->run.game_mode = "single";
    c.set(*g);
    EXPECT_FALSE(save_run_game(*g)) << c.name << " " << g->shell.current_screen;
    EXPECT_EQ(test::read_text(run_file()), before) << c.name;
  }
}

TEST_F(RunSave, RestoreRepairsAndClampsWhatItReads) {
  const std::string sword_buff = "swordsman_nameless_manual";
  const std::string ninja_smoke = "ninja_double_smoke_escape";
  const std::string merchant_buff = GameData::character_buff_ids("merchant")[0];
  struct Case {
    const char* name;
    Value patch;
    std::function<void(const Game&)> check;
  };
  // Each row is a plain witch run on the map with a few keys replaced or, by null, removed, so a
  // check sees the effect of those keys. A missing key and a stored zero can mean different
  // things, as the two rows on merchant money show.
  const Case cases[] = {
      {"buff from the older key",
       {{"selected_character", "ninja"}, {"selected_talent_id", nullptr}, {"selected_buff_id", ninja_smoke}},
       [&](const Game& x) { EXPECT_EQ(x.run.selected_buff_id, ninja_smoke); }},
      {"talent id wins",
       {{"selected_character", "ninja"},
        {"selected_talent_id", ninja_smoke},
        {"selected_buff_id", "ninja_x"}},
       [&](const Game& x) { EXPECT_EQ(x.run.selected_buff_id, ninja_smoke); }},
      {"unknown character",
       {{"selected_character", "dragon"}},
       [](const Game& x) { EXPECT_EQ(x.run.selected_character, "witch"); }},
      {"another character's buff",
       {{"selected_character", "priest"}, {"selected_talent_id", ninja_smoke}},
       [](const Game& x) { EXPECT_EQ(x.run.selected_buff_id, ""); }},
      {"merchant route repaired",
       {{"selected_character", "merchant"},
        {"selected_talent_id", merchant_buff},
        {"selected_archetype_id", "assault"}},
       [&](const Game& x) {
         EXPECT_EQ(x.run.selected_archetype_id, GameData::archetype_for_talent("merchant", merchant_buff));
       }},
      {"clamps",
       {{"selected_difficulty", 99},
        {"player_prayer", 30},
        {"merchant_credit_rating", -3},
        {"merchant_last_cashflow_direction", 5},
        {"expansion_astrology_phase", -1},
        {"witch_command_multiplier", 0},
        {"player_weak", -4},
        {"priest_penance", 40},
        {"swordsman_marks", 50}},
       [](const Game& x) {
         // Values past either end are brought to the nearest limit: 99 to 15 here, then 30 to 10,
         // -3 to 0 and, for the cashflow direction, 5 to 1.
         EXPECT_EQ(x.run.selected_difficulty, 15);
         EXPECT_EQ(x.combat.player_prayer, 10);
         EXPECT_EQ(x.combat.merchant_credit_rating, 0);
         EXPECT_EQ(x.combat.merchant_last_cashflow_direction, 1);
         // Here -1 becomes 2 and not 0: the phase wraps round where the values beside it stop at a
         // limit.
         EXPECT_EQ(x.combat.expansion_astrology_phase, 2);
         EXPECT_EQ(x.combat.witch_command_multiplier, 1);
         EXPECT_EQ(x.combat.player_weak, 0);
         EXPECT_EQ(x.combat.priest_penance, 12);
         EXPECT_EQ(x.combat.swordsman_marks, 20);
       }},
      {"caps after the buff",
       {{"selected_character", "swordsman"},
        {"selected_talent_id", sword_buff},
        {"swordsman_sword_intent", 40},
        {"ninja_traps", 40}},
       [](const Game& x) {
         // Both counters come down, sword intent from 40 to 15 under this buff and traps from 40
         // to 12, although the character is a swordsman.
         EXPECT_EQ(x.combat.swordsman_sword_intent, 15);
         EXPECT_EQ(x.combat.ninja_traps, 12);
       }},
      {"ninja allowance",
       {{"selected_character", "ninja"},
        {"ninja_escape_uses_remaining", nullptr},
        {"ninja_escape_available", nullptr}},
       [](const Game& x) {
         // With both keys gone a ninja gets 1 use, and the escape is available because a use is
         // left. The row after this one expects 2 uses with the double smoke talent.
         EXPECT_EQ(x.run.ninja_escape_uses_remaining, 1);
         EXPECT_TRUE(x.run.ninja_escape_available);
       }},
      {"double smoke allowance",
       {{"selected_character", "ninja"},
        {"selected_talent_id", ninja_smoke},
        {"ninja_escape_uses_remaining", nullptr}},
       [](const Game& x) { EXPECT_EQ(x.run.ninja_escape_uses_remaining, 2); }},
      {"no uses, no escape",
       {{"ninja_escape_uses_remaining", 0}, {"ninja_escape_available", true}},
       [](const Game& x) { EXPECT_FALSE(x.run.ninja_escape_available); }},
      {"stance synonym",
       {{"swordsman_stance", "  OFFENSE "}},
       [](const Game& x) { EXPECT_EQ(x.combat.swordsman_stance, "assault"); }},
      {"stance unknown",
       {{"swordsman_stance", "dance"}},
       [](const Game& x) { EXPECT_EQ(x.combat.swordsman_stance, "normal"); }},
      {"merchant money from gold",
       {{"selected_character", "merchant"}, {"screen", "combat"}, {"gold", 120}, {"merchant_money", nullptr}},
       [](const Game& x) {
         // Without merchant_money in a combat save, the 120 gold is moved over and leaves 0
         // behind. The next row stores merchant_money as 0, and there the gold stays: a stored
         // zero is a value, not a gap.
         EXPECT_EQ(x.combat.merchant_money, 120);
         EXPECT_EQ(x.run.gold, 0);
       }},
      {"merchant money kept",
       {{"selected_character", "merchant"}, {"screen", "combat"}, {"gold", 120}, {"merchant_money", 0}},
       [](const Game& x) { EXPECT_EQ(x.run.gold, 120); }},
      {"party of the active enemy",
       {{"screen", "combat"},
        {"enemy_party", Value::array()},
        {"enemy_id", "e1"},
        {"enemy", {{"max_hp", 5}}},
        {"enemy_party_serial", 4},
        {"enemy_hp", 3}},
       [](const Game& x) {
         // A failed ASSERT leaves just this lambda, which is enough to keep the lines after it
         // from indexing an empty party.
         ASSERT_EQ(x.combat.enemy_party.size(), 1u);
         // The stored party was empty, so the active enemy becomes its one member and takes the
         // next token after the serial: 4 + 1 = 5.
         EXPECT_EQ(x.combat.enemy_party[0]["party_token"], 5);
         EXPECT_EQ(x.combat.enemy_party[0]["enemy_hp"], 3);
         EXPECT_EQ(x.combat.enemy_hp, 3);
       }},
      {"fresh tokens in order",
       {{"enemy_party",
         {{{"enemy_id", "a"}, {"party_token", 0}},
          {{"enemy_id", "b"}},
          {{"enemy_id", "c"}, {"party_token", 9}}}},
        {"enemy_party_serial", nullptr},
        {"active_enemy_index", 7},
        {"enemy_id", "a"}},
       [](const Game& x) {
         // With no serial stored, counting starts from the party size of 3, so token 0 and the
         // missing token become 4 and 5 in slot order, while the valid 9 stays.
         EXPECT_EQ(x.combat.enemy_party[0]["party_token"], 4) << "serial defaults to the party size";
         EXPECT_EQ(x.combat.enemy_party[1]["party_token"], 5);
         EXPECT_EQ(x.combat.enemy_party[2]["party_token"], 9);
         // Index 7 is brought back to the last slot, and the live enemy is taken from that slot:
         // enemy_id becomes "c" although the record said "a".
         EXPECT_EQ(x.combat.active_enemy_index, 2);
         EXPECT_EQ(x.combat.enemy_id, "c");
       }},
      {"enemy latches from its record",
       {{"enemy", {{"start_script_layers", 3}, {"revive_once", true}}},
        {"enemy_script_layers", nullptr},
        {"enemy_revive_ready", nullptr},
        {"enemy_phase_shift_ready", nullptr}},
       [](const Game& x) {
         // Missing latches are set from the enemy's own record: 3 layers and a revive because it
         // names them, and no phase shift because it does not.
         EXPECT_EQ(x.combat.enemy_script_layers, 3);
         EXPECT_TRUE(x.combat.enemy_revive_ready);
         EXPECT_FALSE(x.combat.enemy_phase_shift_ready);
       }},
      {"faith pool from HP",
       {{"priest_faith", nullptr}, {"player_hp", 33}},
       [](const Game& x) { EXPECT_EQ(x.combat._priest_faith, 33); }},
      {"run intro reopens the map",
       {{"screen", "run_intro"}},
       [](const Game& x) { EXPECT_EQ(x.shell.current_screen, ScreenId::run_intro); }},
      {"unknown screen",
       {{"screen", "elsewhere"}},
       [](const Game& x) { EXPECT_EQ(x.shell.current_screen, ScreenId::map); }},
      {"no snapshot",
       {{"run_talent_snapshot", nullptr}},
       [](const Game& x) { EXPECT_EQ(x.run.run_talent_snapshot, x.profile.meta_talent_ranks); }},
      {"seen events filtered",
       {{"run_seen_events", {3, 3, 75, -1, "9"}}},
       [](const Game& x) {
         EXPECT_EQ(x.run.run_seen_events, (std::vector<int64_t>{3, 9}));
       }},
      {"cards only in piles",
       {{"hand",
         {{{"id", "strike"}},
          5,
          {{"no_id", true}},
          {{"id", 3}},
          {{"id", "defend"}, {"_multiplayer_uid", 7}}}}},
       [](const Game& x) {
         // A card has to be a map whose id is a string: 5, the map without an id and the one with
         // id 3 are dropped, and the last card moves up to index 1 with its uid.
         ASSERT_EQ(x.combat.hand.size(), 2u);
         EXPECT_EQ(x.combat.hand[1]["_multiplayer_uid"], 7);
       }},
      {"wrong kinds take defaults",
       {{"player_hp", "lots"}, {"deck", "none"}, {"enemy", {1, 2}}, {"gold", 2.9}},
       [](const Game& x) {
         // A value of the wrong kind falls back to the field's own default, but a fraction is
         // still a number: the gold of 2.9 is cut to 2.
         EXPECT_EQ(x.run.player_hp, 70);
         EXPECT_TRUE(x.run.deck.empty());
         EXPECT_EQ(x.combat.enemy, Value::object());
         EXPECT_EQ(x.run.gold, 2);
       }},
      {"shop prices that are no whole number keep their places",
       {{"shop_cards", {"strike", "defend", "strike", "defend"}},
        {"shop_prices", {95, 72.5, "cheap", "48"}},
        {"shop_sold", {false, false, false, false}}},
       [](const Game& x) {
         // 72.5 and "cheap" become -1 and stay in the list. Dropping them would move 48 from the
         // fourth card to the second. Unlike the gold above, a fractional price is not cut to a
         // whole one.
         EXPECT_EQ(x.run.shop_prices, (std::vector<int64_t>{95, -1, -1, 48}));
       }},
      {"old map with entrance rows",
       {{"tower_map",
         [] {
           Value map = Value::array();
           // Two chapters of 20 rows: rows 0, 1 and 19 of each hold one node, the others two.
           for (int i = 0; i < 40; ++i) {
             Value node{{"type", i % 20 == 19 ? "boss" : "combat"}, {"x", 0.5}};
             map.push_back(i % 20 < 2 || i % 20 == 19 ? Value{node} : Value{node, node});
           }
           return map;
         }()},
        {"current_row", 22},
        {"path_taken", {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
       [](const Game& x) {
         // One single-node entrance row goes from each chapter, 40 - 2 = 38. Both lie before row
         // 22, so the position moves to row 20 and the path is left with 20 entries to match.
         EXPECT_EQ(x.run.tower_map.size(), 38u);
         EXPECT_EQ(x.run.current_row, 20);
         EXPECT_EQ(x.run.path_taken.size(), 20u);
         EXPECT_EQ(x.run.current_col, 0);
       }},
  };
  for (const Case& c : cases) {
    store(plain_record(c.patch));
    test::ProfileGame x(dir);
    // Gives the row without a talent snapshot something to fall back on that differs from an empty
    // map.
    x.game.profile.meta_talent_ranks = Value{{"page_guard", 2}};
    ASSERT_TRUE(load_run_game(x.game)) << c.name;
    c.check(x.game);
    // The checks do not know the case name, so it is added here. HasFailure stays true once a
    // check has failed, which means the first name printed is the one to look at.
    if (::testing::Test::HasFailure()) ADD_FAILURE() << "in case: " << c.name;
  }
}

TEST_F(RunSave, RecordsThatDoNotRestoreChangeNothingAndAreMovedAsideByClear) {
  struct Case {
    const char* name;
    std::string text;
  };
  const auto as_text = [&](const Value& rec) {
    ConfigFile cfg;
    cfg.set_value("run", "data", rec);
    return *cfg.to_toml();
  };
  // The first three parse and hold a record, but have another version or no map to stand on. In
  // the fourth the data is a list, and the last is not TOML at all. All five must be refused
  // alike.
  const Case cases[] = {
      {"version 2", as_text(plain_record({{"version", 2}}))},
      {"empty map", as_text(plain_record({{"tower_map", Value::array()}}))},
      {"no map", as_text(plain_record({{"tower_map", nullptr}}))},
      {"not a map", "[run]\ndata = [1, 2]\n"},
      {"garbage", "\xff\xfe[[["},
  };
  for (const Case& c : cases) {
    test::write_text(run_file(), c.text);
    g->run = RunState{};
    // A marker: had a refused record been applied to the run in part, its gold could have replaced
    // this number.
    g->run.gold = 4321;
    EXPECT_FALSE(load_run_game(*g)) << c.name;
    EXPECT_EQ(g->run.gold, 4321) << c.name << ": nothing changed";
    EXPECT_FALSE(g->run.run_active);
    // Goes through the hook installed in the game. A save that cannot be loaded is renamed and
    // kept, and the copy is removed at the end of the loop so that the next case finds that name
    // free.
    g->hooks.clear_save_game(*g);
    EXPECT_FALSE(file_exists(run_file())) << c.name;
    EXPECT_EQ(test::read_text(run_file() + ".broken"), c.text) << c.name;
    std::filesystem::remove(run_file() + ".broken");
  }
  store(plain_record());
  g->hooks.clear_save_game(*g);
  EXPECT_FALSE(file_exists(run_file()));
  EXPECT_FALSE(file_exists(run_file() + ".broken")) << "a restorable save is deleted";
}

TEST_F(RunSave, MidActionSavesWriteTheCombatAsItStoodAtRest) {
  full_run(*g);
  g->combat.enemy_party_serial = 6;
  ASSERT_TRUE(save_run_game(*g));
  const Value before_first_rest = stored();
  // Before any rest frame a mid-action save writes the live fields.
  g->combat.combat_animating = true;
  // Well outside the 1 to 5 that the bulk pass of full_run hands out, so 77 in the file can only
  // be the live value.
  g->combat.player_block = 77;
  ASSERT_TRUE(save_run_game(*g));
  EXPECT_EQ(stored()["player_block"], 77);

  g->combat.combat_animating = false;
  g->combat.player_block = 1;
  g->hooks.capture_combat_rest_record(*g);
  const Value at_rest = g->combat.combat_rest_record;
  ASSERT_EQ(at_rest["player_block"], 1);
  // A card in flight: half played, hand changed, a draw taken from the generator.
  g->combat.combat_animating = true;
  g->combat.hand.clear();
  g->combat.player_energy = 0;
  // The draw moves the generator's state, so a record of the live game would now differ in
  // rng_state as well as in the hand.
  g->shell.rng.randi_range(0, 9);
  g->hooks.capture_combat_rest_record(*g);
  EXPECT_TRUE(values_identical(g->combat.combat_rest_record, at_rest)) << "no capture mid-action";
  ASSERT_TRUE(save_run_game(*g));
  EXPECT_TRUE(values_identical(stored(), at_rest));
  // A pending follow-up choice.
  g->combat.combat_animating = false;
  // The animation flag is off again, yet an open choice also counts as mid-action. The live hand
  // is still empty, so the file can match only if the rest record is used.
  g->combat.pending_combat_choice = Value{{"kind", "exhaust_hand"}};
  ASSERT_TRUE(save_run_game(*g));
  EXPECT_TRUE(values_identical(stored(), at_rest));
  test::ProfileGame other(dir);
  other.game.settings.language = "en";
  ASSERT_TRUE(load_run_game(other.game));
  // full_run deals one card and the live hand was cleared, so a hand of 1 shows that the load took
  // the state from before the play.
  EXPECT_EQ(other.game.combat.hand.size(), 1u) << "the card is back in the hand";
  // The generator too is back before the draw, so play that continues from here draws the same
  // number again. The cast recovers the unsigned state from the signed key.
  EXPECT_EQ(other.game.shell.rng.state(), std::bit_cast<uint64_t>(get_int(at_rest, "rng_state")));
  (void)before_first_rest;
}

// Frames at rest that changed nothing keep the record they have; any change made at rest (an action
// that finished within one frame) is in the next frame's record, whatever kind of state it touched.
TEST_F(RunSave, EveryChangeAtRestReachesTheRestRecord) {
  struct Case {
    const char* name;
    std::function<void(Game&)> change;
    std::function<bool(const Game&, const Value&)> seen;
  };
  // The changes reach different kinds of state, from plain numbers to data nested inside a card or
  // a map node. Changes of the nested kind leave the size of the pile or map as it was, so
  // comparing sizes would miss them.
  const Case cases[] = {
      {"a combat number", [](Game& x) { x.combat.player_block = 41; },
       [](const Game&, const Value& r) { return r["player_block"] == 41; }},
      {"a pile",
       [](Game& x) {
         x.combat.hand.push_back(Value{{"id", "defend"}, {"upgraded", false}});
       },
       [](const Game& x, const Value& r) { return r["hand"].size() == x.combat.hand.size(); }},
      {"a card inside a pile", [](Game& x) { x.combat.hand[0]["upgraded"] = 7; },
       [](const Game&, const Value& r) { return r["hand"][0]["upgraded"] == 7; }},
      {"a run field", [](Game& x) { x.run.gold = 999; },
       [](const Game&, const Value& r) { return r["gold"] == 999; }},
      {"the battle log", [](Game& x) { x.combat.battle_log.push_back("line"); },
       [](const Game&, const Value& r) { return r["battle_log"].back() == "line"; }},
      {"the generator", [](Game& x) { x.shell.rng.randi(); },
       [](const Game& x, const Value& r) {
         return get_int(r, "rng_state") == std::bit_cast<int64_t>(x.shell.rng.state());
       }},
      {"the map", [](Game& x) { x.run.tower_map[0][0]["type"] = "shop"; },
       [](const Game&, const Value& r) { return r["tower_map"][0][0]["type"] == "shop"; }},
  };
  for (const Case& c : cases) {
    full_run(*g);
    // Drops the last case's record, so first can only come from the capture below.
    g->combat.combat_rest_record = Value::object();
    g->combat.combat_animating = false;
    g->hooks.capture_combat_rest_record(*g);
    const Value first = g->combat.combat_rest_record;
    ASSERT_FALSE(first.empty()) << c.name;
    g->hooks.capture_combat_rest_record(*g);
    EXPECT_TRUE(values_identical(g->combat.combat_rest_record, first)) << c.name;
    c.change(*g);
    g->hooks.capture_combat_rest_record(*g);
    EXPECT_FALSE(values_identical(g->combat.combat_rest_record, first)) << c.name;
    // Needed beside the comparison above: a record that differs from the first in some other place
    // would pass that one alone.
    EXPECT_TRUE(c.seen(*g, g->combat.combat_rest_record)) << c.name;
  }
}

TEST_F(RunSave, SavingInCombatPutsTheActiveEnemyBackIntoItsParty) {
  plain_run(*g);
  g->shell.current_screen = ScreenId::combat;
  g->combat.enemy_id = "lone";
  g->combat.enemy = Value{{"max_hp", 8}};
  g->combat.enemy_hp = 6;
  g->combat.enemy_party = {Value{{"enemy_id", "other"}, {"party_token", 1}}};
  g->combat.enemy_party_serial = 1;
  ASSERT_TRUE(save_run_game(*g));
  const Value party = stored()["enemy_party"];
  ASSERT_EQ(party.size(), 1u);
  EXPECT_EQ(party[0]["enemy_id"], "lone");
  // The live enemy is not the one in the slot, so it takes the slot over with a fresh token,
  // serial 1 + 1 = 2, and "other" is gone.
  EXPECT_EQ(party[0]["party_token"], 2);
  EXPECT_EQ(party[0]["enemy_hp"], 6);
}

// A save writes from the texts it kept of values that did not change: each file is still exactly the
// store's own text of the record, through changes the kept texts could miss (values equal under ==
// that write apart: 0.0 and -0.0, 2 and 2.0), a text the store must repair, the rest record and a
// second file. The game continued from the last one is the game that saved it.
TEST_F(RunSave, EachSaveWritesTheStoresTextOfTheRecordAsTheRunChanges) {
  full_run(*g);
  // Builds the expected text from the whole record with the store's own writer, using nothing kept
  // from earlier saves. The record is taken by value, since the repair changes it, and a refusal
  // turns into a marker text that makes the comparison fail.
  auto store_text = [](Value rec) {
    repair_texts(rec);
    ConfigFile cfg;
    EXPECT_TRUE(cfg.set_value("run", "data", std::move(rec)));
    return cfg.to_toml().value_or("<refused>");
  };
  struct Case {
    const char* name;
    std::function<void(Game&)> change;
    // Set when the file should match combat_rest_record, because the live record is ahead of it at
    // that point.
    bool from_rest_record = false;
  };
  // The cases run in order on one game and build on each other: 0.0 has to be saved before -0.0,
  // and 2 before 2.0, or no kept text could be reused by mistake. Moving or adding a row changes
  // the state that the later rows start from.
  const Case cases[] = {
      {"first save", [](Game&) {}},
      {"nothing changed", [](Game&) {}},
      {"gold", [](Game& game) { game.run.gold += 7; }},
      {"a map node", [](Game& game) { game.run.tower_map[0][0]["type"] = "rest"; }},
      {"a zero", [](Game& game) { game.run.tower_map[0][0]["x"] = 0.0; }},
      {"the zero's sign", [](Game& game) { game.run.tower_map[0][0]["x"] = -0.0; }},
      {"an integer", [](Game& game) { game.combat.enemy["scale"] = 2; }},
      {"the same as a float", [](Game& game) { game.combat.enemy["scale"] = 2.0; }},
      {"a card more", [](Game& game) { game.run.deck.push_back(game.run.deck.front()); }},
      {"a card upgraded", [](Game& game) { game.run.deck.back()["upgraded"] = true; }},
      {"a text that is not UTF-8", [](Game& game) { game.combat.battle_log.push_back("bad \xff byte"); }},
      {"the text mended", [](Game& game) { game.combat.battle_log.back() = "good"; }},
      {"mid-action, from the rest record",
       [](Game& game) {
         // Captured before the flag is set, as a capture mid-action does nothing. The 40 block
         // added afterwards must not reach this file, but it does reach the next one, saved at
         // rest again.
         game.hooks.capture_combat_rest_record(game);
         game.combat.combat_animating = true;
         game.combat.player_block += 40;
       },
       true},
      {"at rest again", [](Game& game) { game.combat.combat_animating = false; }},
      {"another file", [&](Game& game) { game.save_paths.run = (dir / "second_run.cfg").string(); }},
      {"after the other file", [](Game& game) { game.run.gold -= 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(*g);
    ASSERT_TRUE(save_run_game(*g));
    const Value rec = c.from_rest_record ? g->combat.combat_rest_record : build_run_save_record(*g);
    // Stops at the first mismatch, since later cases start from this one's state. run_file follows
    // save_paths.run, so after the switch it is the second file that is compared.
    ASSERT_EQ(test::read_text(run_file()), store_text(rec));
  }
  test::ProfileGame other(dir);
  // ProfileGame points at the folder's usual run file, which is out of date by now; the last saves
  // went to the second one.
  other.game.save_paths.run = run_file();
  other.game.settings.language = g->settings.language;
  ASSERT_TRUE(load_run_game(other.game));
  EXPECT_TRUE(values_identical(build_run_save_record(other.game), build_run_save_record(*g)));
}

TEST_F(RunSave, AFailedWriteKeepsTheOldFileWhole) {
  plain_run(*g);
  ASSERT_TRUE(save_run_game(*g));
  const std::string before = test::read_text(run_file());
  for (WriteFault fault : {WriteFault::open, WriteFault::write, WriteFault::sync, WriteFault::rename,
                           WriteFault::crash_after_partial_write}) {
    // Every attempt carries new gold, so an unchanged file means the old content was kept and not
    // merely written again.
    g->run.gold += 1;
    set_write_fault_for_testing(fault);
    EXPECT_FALSE(save_run_game(*g)) << static_cast<int>(fault);
    set_write_fault_for_testing(WriteFault::none);
    EXPECT_EQ(test::read_text(run_file()), before) << static_cast<int>(fault);
    const bool crashed = fault == WriteFault::crash_after_partial_write;
    EXPECT_EQ(test::temp_files(dir).size(), crashed ? 1u : 0u) << static_cast<int>(fault);
    // The next start clears what a crash left.
    prepare_save_file_in(dir.string(), "", "quorvale_run.cfg");
    EXPECT_TRUE(test::temp_files(dir).empty());
  }
  EXPECT_TRUE(save_run_game(*g)) << "the next change retries";
}

// Equal values of equal kinds all the way down (values_identical takes 5 and 5u as one).
bool same_kinds(const Value& a, const Value& b) {
  // The kind is compared at every level and not just at the top, since a list or map reports one
  // type whatever it holds, and values_identical would accept 5 for 5u inside it.
  if (a.type() != b.type() || !values_identical(a, b)) return false;
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!same_kinds(a[i], b[i])) return false;
  }
  if (a.is_object()) {
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
      if (!same_kinds(ia.value(), ib.value())) return false;
  }
  return true;
}

// Reading the save back (the tower's continue, loading, clearing at the ending) always reads the
// file, and a file holding the text this game just wrote reads exactly as a copy of it elsewhere,
// which is parsed like any file: values that load as another kind, values whose text loses bits,
// a text toml++ refuses, and files changed, cut short or left behind by a failed write.
TEST_F(RunSave, ASaveReadsBackAsTheFileHoldsIt) {
  struct Case {
    const char* name;
    std::function<void(Game&)> change;
    std::function<void(std::string&)> edit;  // the file after the save, when set
    WriteFault fault = WriteFault::none;
  };
  // Both texts are captured by copy, since the returned function runs long after this call has
  // ended. A pattern that is not found is a failure, so a change in the file's layout cannot turn
  // the edit into nothing unnoticed.
  auto replace = [](std::string from, std::string to) {
    return [from, to](std::string& text) {
      const size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    };
  };
  // A change alters the game before the second save, an edit alters the file after it. The key
  // given twice is appended to the map's underlying list, because ordinary assignment would
  // replace the first value instead of adding another.
  const Case cases[] = {
      {"as written", [](Game&) {}, nullptr},
      {"unsigned integers",
       [](Game& game) {
         game.combat.enemy["small"] = uint64_t(5);
         game.combat.enemy["large"] = (uint64_t(1) << 63) + 1;
       },
       nullptr},
      {"keys that look like tags, nulls and pairs",
       [](Game& game) {
         game.combat.enemy["@null"] = true;
         game.combat.enemy["@pair"] = Value::array({nullptr, int_pair_value(3, -4)});
       },
       nullptr},
      {"a NaN", [](Game& game) { game.combat.enemy["scale"] = -std::nan("7"); }, nullptr},
      {"a key twice",
       [](Game& game) { game.combat.enemy.get_ref<Value::object_t&>().emplace_back("scale", 3); }, nullptr},
      {"gold changed in the file", [](Game& game) { game.run.gold = 123456; },
       replace("gold = 123456", "gold = 654321")},
      {"another version in the file", [](Game&) {}, replace("version = 1", "version = 2")},
      {"cut short", [](Game&) {}, [](std::string& text) { text.resize(text.size() / 2); }},
      {"emptied", [](Game&) {}, [](std::string& text) { text.clear(); }},
      {"a failed write", [](Game& game) { game.run.gold = 999; }, nullptr, WriteFault::rename},
  };
  const std::string copy = (dir / "copy_of_the_run.cfg").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    full_run(*g);
    g->combat.combat_animating = false;
    // A good save comes first, so there is a file to read back even in the row where the second
    // save fails.
    ASSERT_TRUE(save_run_game(*g));
    c.change(*g);
    set_write_fault_for_testing(c.fault);
    EXPECT_EQ(save_run_game(*g), c.fault == WriteFault::none);
    set_write_fault_for_testing(WriteFault::none);
    if (c.edit) {
      std::string text = test::read_text(run_file());
      c.edit(text);
      test::write_text(run_file(), text);
    }
    // Copied after the edit, so both files hold the same bytes and differ just in their path.
    test::write_text(copy, test::read_text(run_file()));

    test::ProfileGame parsed(dir);
    parsed.game.save_paths.run = copy;
    test::ProfileGame read(dir);
    // The copy decides what is expected; no row states by itself whether its file can be restored.
    const bool restorable = run_save_file_restorable(parsed.game);
    EXPECT_EQ(run_save_file_restorable(read.game), restorable);
    EXPECT_EQ(load_run_game(read.game), load_run_game(parsed.game));
    EXPECT_EQ(read.game.run.run_active, restorable);
    EXPECT_TRUE(same_kinds(build_run_save_record(read.game), build_run_save_record(parsed.game)));
    // In the row with the failed write this is the gold of the first save, not 999, in both games.
    EXPECT_EQ(read.game.run.gold, parsed.game.run.gold);
    clear_run_save(read.game);
    EXPECT_FALSE(file_exists(run_file()));
    EXPECT_EQ(file_exists(run_file() + ".broken"), !restorable) << "only a save that does not load is kept";
    // Left in place, it would make the next case's check on .broken see this one's file.
    std::filesystem::remove(run_file() + ".broken");
    std::filesystem::remove(copy);
  }
}

}  // namespace
}  // namespace qv
