/*
 * Checks the game's enemy data as a whole: pools, groups, spawns, the steps of each cycle and the
 * keys of each row. The first tests tie pools and rows together in both directions, so a row
 * cannot be added on one side only. The step tests then read cycles through the `enemy_*` readers
 * and hold them to the shape their kind needs. The last test leaves the game's data aside and
 * sends small faulty files through loading and building, to show what is reported and what is
 * quietly dropped.
 */
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/catalogue.h"
#include "content/enemy_keys.h"
#include "content/enemy_tables.h"
#include "content/game_data.h"
#include "log_capture.h"

namespace qv {
namespace {

using Ids = std::vector<std::string>;

// `boss` is looked at first, so a row with both flags would count as a boss; the pool test below
// rejects such rows separately.
std::string category(const Value& row) {
  if (enemy_flag(row, "boss")) return "boss";
  if (enemy_flag(row, "elite")) return "elite";
  return "normal";
}

// One size per chapter, in chapter order, so a comparison also notices enemies moved between
// chapters.
std::vector<size_t> sizes(const std::vector<EnemyIds>& pools) {
  std::vector<size_t> out;
  for (const auto& p : pools) out.push_back(p.size());
  return out;
}

TEST(EnemyPools, EachRowStandsInExactlyOnePoolOfItsCategory) {
  // The pool sizes add up to this: 60 normal (22 + 19 + 19), 30 elite (12 + 9 + 9) and 15 boss (5
  // + 4 + 6) make 105.
  EXPECT_EQ(Data::ENEMIES().size(), 105u);
  EXPECT_EQ(sizes(Data::NORMAL_ENEMY_POOLS()), (std::vector<size_t>{22, 19, 19}));
  EXPECT_EQ(sizes(Data::ELITE_ENEMY_POOLS()), (std::vector<size_t>{12, 9, 9}));
  EXPECT_EQ(sizes(Data::BOSS_ENEMY_POOLS()), (std::vector<size_t>{5, 4, 6}));

  // Remembers which category's pool each id was found in; the second loop uses it to find rows
  // that no pool lists.
  std::map<std::string, std::string> pool_of;
  std::map<std::string, int> categories;
  for (const auto& [name, pools] :
       {std::pair<std::string, const std::vector<EnemyIds>*>{"normal", &Data::NORMAL_ENEMY_POOLS()},
        {"elite", &Data::ELITE_ENEMY_POOLS()},
        {"boss", &Data::BOSS_ENEMY_POOLS()}}) {
    for (const auto& pool : *pools) {
      for (const auto& id : pool) {
        // `emplace` refuses an id it already holds, so this catches a repeat within one pool as
        // well as across pools.
        EXPECT_TRUE(pool_of.emplace(id, name).second) << id << " in two pools";
        const Value* row = Data::ENEMIES().find(id);
        // A pool id without a row ends the test here, before the pointer is used.
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(category(*row), name) << id;
        EXPECT_FALSE(enemy_flag(*row, "elite") && enemy_flag(*row, "boss")) << id;
      }
    }
  }
  // The opposite direction: the loop above shows that each pool id has a row, this one that each
  // row has a pool.
  for (const auto& [id, row] : Data::ENEMIES()) {
    EXPECT_TRUE(pool_of.count(id)) << id << " stands in no pool";
    categories[category(row)]++;
  }
  EXPECT_EQ(categories, (std::map<std::string, int>{{"normal", 60}, {"elite", 30}, {"boss", 15}}));
  // The row named `boss` is an ordinary row, the first boss of chapter index 0.
  EXPECT_EQ(Data::BOSS_ENEMY_POOLS()[0][0], "boss");
  EXPECT_EQ(enemy_string(*Data::ENEMIES().find("boss"), "name"), "塔之绘主");
  EXPECT_TRUE(Data::ENEMIES().contains("dusty_scrollling"));
  EXPECT_EQ(Data::ENEMIES().find("no_such_enemy"), nullptr);
}

TEST(EnemyPools, EnemiesFollowThePoolsInOrder) {
  Ids expected;
  // Category first, then chapter, then position in the pool: all normal pools come before the
  // first elite one.
  for (const auto* pools :
       {&Data::NORMAL_ENEMY_POOLS(), &Data::ELITE_ENEMY_POOLS(), &Data::BOSS_ENEMY_POOLS()}) {
    for (const auto& pool : *pools) expected.insert(expected.end(), pool.begin(), pool.end());
  }
  // Order is compared too, so adding an enemy means placing its row to match its place in the
  // pools.
  EXPECT_EQ(Data::ENEMIES().ids(), expected);
}

TEST(EnemyPools, GroupsComeFromTheirChaptersNormalPool) {
  const auto& groups = Data::NORMAL_ENEMY_GROUPS();
  // Has to hold before the loop, which uses the same index for groups and pools.
  ASSERT_EQ(groups.size(), ENEMY_CHAPTERS);
  for (size_t ch = 0; ch < groups.size(); ++ch) {
    EXPECT_EQ(groups[ch].size(), 4u) << ch;
    const auto& pool = Data::NORMAL_ENEMY_POOLS()[ch];
    for (const auto& group : groups[ch]) {
      EXPECT_TRUE(group.size() == 2 || group.size() == 3);
      for (const auto& id : group) {
        // Only membership matters. An id may appear several times in a group, as the two groups of
        // three equal ids below show.
        EXPECT_NE(std::find(pool.begin(), pool.end(), id), pool.end()) << id << " outside chapter " << ch;
        // A spawning enemy always fights alone until it falls.
        EXPECT_TRUE(enemy_death_spawns(*Data::ENEMIES().find(id)).empty()) << id;
      }
    }
  }
  EXPECT_EQ(groups[0][1], (Ids{"ink_scribble_rat", "ink_scribble_rat", "ink_scribble_rat"}));
  EXPECT_EQ(groups[1][0], (Ids{"red_thread_mite", "red_thread_mite", "red_thread_mite"}));
}

TEST(EnemyPools, SpawnedKindsAreNormalEnemiesOfTheFirstChapter) {
  const auto& first = Data::NORMAL_ENEMY_POOLS()[0];
  // Maps the id of each spawning enemy to the id it leaves behind and how many.
  const std::map<std::string, std::pair<std::string, int64_t>> spawners = {
      {"ink_pool_parasite", {"ink_moth_larva", 2}},
      {"living_ink_brute", {"paper_mirror_fly", 2}},
      {"sealed_tomb_beast", {"lacquered_book_scarab", 1}},
  };
  int rows_that_spawn = 0;
  for (const auto& [id, row] : Data::ENEMIES()) {
    const auto spawns = enemy_death_spawns(row);
    if (spawns.empty()) continue;
    ++rows_that_spawn;
    // Ends the test on an unlisted spawner, because `at` below would throw for it.
    ASSERT_TRUE(spawners.count(id)) << id;
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].id, spawners.at(id).first);
    EXPECT_EQ(spawns[0].count, spawners.at(id).second);
    // The spawned kind must be in chapter index 0's normal pool, whichever pool the spawner itself
    // is in.
    EXPECT_NE(std::find(first.begin(), first.end(), spawns[0].id), first.end()) << spawns[0].id;
  }
  // The loop alone would only notice spawners that are not in the map; this count notices one that
  // has stopped spawning.
  EXPECT_EQ(rows_that_spawn, 3);
}

// Every step of every cycle has the shape its kind needs.
TEST(EnemySteps, EveryStepHasTheShapeOfItsKind) {
  const std::set<std::string_view> kinds(std::begin(INTENT_KINDS), std::end(INTENT_KINDS));
  int steps = 0;
  for (const auto& [id, row] : Data::ENEMIES()) {
    for (const char* cycle : {"pattern", "phase2_pattern", "phase3_pattern"}) {
      // `enemy_steps` answers with `pattern` when a phase cycle is missing. Without this skip, a
      // row without phases would have its pattern checked and counted three times.
      if (std::string_view(cycle) != "pattern" && !row.contains(cycle)) continue;
      for (const Value& s : enemy_steps(row, cycle)) {
        ++steps;
        const std::string kind = enemy_string(s, "kind");
        const std::string where = id + " " + cycle + " " + s.dump();
        EXPECT_TRUE(kinds.count(kind)) << where;
        // A step may hold descriptive, modifier and effect keys. Row and spawn keys are registered
        // as well, so the lookup alone would not reveal one that was put into a step by mistake.
        for (const auto& [key, v] : s.items()) {
          const EnemyKey* k = find_enemy_key(key);
          ASSERT_NE(k, nullptr) << where;
          EXPECT_NE(k->scope, EnemyKeyScope::row) << where;
          EXPECT_NE(k->scope, EnemyKeyScope::spawn) << where;
        }
        // Compares two conditions, so it works both ways: a special step must not have a value,
        // and a step of any other kind must have one.
        EXPECT_EQ(s.contains("value"), kind != "special") << where;
        // Reads as "if there are hits, the kind is attack"; an attack without the key is fine.
        EXPECT_TRUE(!s.contains("hits") || kind == "attack") << where;
        if (s.contains("hits")) {
          // A single hit is the key's default and is left out of the data, so a stored number
          // starts at 2.
          EXPECT_TRUE(enemy_int(s, "hits") >= 2 && enemy_int(s, "hits") <= 5) << where;
        }
        // This holds one way only: other kinds may have `block` too, like the special step of
        // rust_staple_beast with its 8.
        if (kind == "block_attack") {
          EXPECT_TRUE(s.contains("block")) << where;
        }
        if (kind == "special") {
          EXPECT_TRUE(s.contains("label")) << where;
        }
        // Label and description come as a pair; either one alone fails.
        EXPECT_EQ(s.contains("label"), s.contains("effect_desc")) << where;
        // Every step with an effect can explain itself on the intent panel.
        bool effect = false;
        // The lookup can be dereferenced here because the loop above has already ended the test
        // for any unregistered key of this step.
        for (const auto& [key, v] : s.items())
          effect = effect || find_enemy_key(key)->scope == EnemyKeyScope::effect;
        if (effect) {
          EXPECT_TRUE(s.contains("label")) << where;
        }
      }
    }
  }
  // The `pattern` cycles give 336 steps (86 × 3 + 18 × 4 + 6, from the lengths tested below). The
  // other 6 are phase steps, as many as the two cycles of three in boss_ink_sun_tower_devourer.
  EXPECT_EQ(steps, 342);
}

TEST(EnemySteps, CyclesHaveThreeFourOrSixSteps) {
  std::map<size_t, int> lengths;
  for (const auto& [id, row] : Data::ENEMIES()) {
    const size_t n = enemy_steps(row).size();
    lengths[n]++;
    if (n == 6) {
      EXPECT_EQ(id, "boss_cinnabar_judge");
    }
  }
  // The counts add up to the 105 rows. A row whose `pattern` is missing or not a list would appear
  // here under length 0.
  EXPECT_EQ(lengths, (std::map<size_t, int>{{3, 86}, {4, 18}, {6, 1}}));
}

TEST(EnemyRows, RowKeysAreRegisteredRowKeys) {
  for (const auto& [id, row] : Data::ENEMIES()) {
    for (const auto& [key, v] : row.items()) {
      const EnemyKey* k = find_enemy_key(key);
      // Ends the test at the first unregistered key, before its scope is read.
      ASSERT_NE(k, nullptr) << id << " " << key;
      // Catches a registered key at the wrong level, such as a step's `kind` written directly in
      // the row.
      EXPECT_EQ(k->scope, EnemyKeyScope::row) << id << " " << key;
    }
    const std::string art = enemy_string(row, "art");
    EXPECT_NE(std::find(std::begin(ENEMY_ARTS), std::end(ENEMY_ARTS), art), std::end(ENEMY_ARTS)) << id;
  }
}

// Three given rows read back whole: passives, steps with their texts, and the phase cycles.
TEST(EnemyRows, GivenRowsReadBack) {
  const struct {
    const char* id;
    const char* json;
  } cases[] = {
      {"missing_page_patrol",
       R"({"name": "缺页巡卒", "max_hp": 54, "art": "guard", "revive_once": true, "revive_hp_percent": 40,
           "pattern": [{"kind": "block_attack", "value": 6, "block": 8}, {"kind": "attack", "value": 11},
                       {"kind": "buff", "value": 2}]})"},
      {"rust_staple_beast",
       R"({"name": "锈钉装订兽", "max_hp": 58, "art": "armor",
           "pattern": [{"kind": "special", "block": 8, "label": "锈蚀",
                        "effect_desc": "获得 8 格挡，移除玩家至多 10 格挡；每移除 4 格挡获得 1 锋锐。",
                        "corrode_player_block": 10, "corrode_strength_step": 4},
                       {"kind": "attack", "value": 6, "hits": 3},
                       {"kind": "block_attack", "value": 8, "block": 7}]})"},
      {"boss_ink_sun_tower_devourer",
       R"({"name": "墨日吞塔者", "max_hp": 360, "art": "boss", "boss": true, "boss_mode": "ink_sun",
           "pattern": [{"kind": "attack", "value": 18}, {"kind": "block_attack", "value": 14, "block": 26},
                       {"kind": "buff", "value": 2}, {"kind": "attack", "value": 10, "hits": 3}],
           "phase2_pattern": [{"kind": "attack", "value": 18, "label": "墨污",
                               "effect_desc": "攻击后将 1 张墨污洗入弃牌堆。", "ink_stain": 1},
                              {"kind": "special", "label": "迟滞墨潮",
                               "effect_desc": "塞入 2 张墨污，并使玩家下回合少 1 精力。", "delay": 1, "ink_stain": 2},
                              {"kind": "attack", "value": 12, "hits": 3}],
           "phase3_pattern": [{"kind": "buff", "value": 2}, {"kind": "attack", "value": 14, "hits": 3},
                              {"kind": "attack", "value": 24}]})"},
  };
  for (const auto& c : cases) {
    const Value* row = Data::ENEMIES().find(c.id);
    ASSERT_NE(row, nullptr) << c.id;
    // Whole records are compared, so an extra key in the row fails just as a changed value does.
    EXPECT_EQ(*row, Value::parse(c.json)) << c.id;
  }
  const Value& patrol = *Data::ENEMIES().find("missing_page_patrol");
  EXPECT_TRUE(enemy_flag(patrol, "revive_once"));
  EXPECT_EQ(enemy_int(patrol, "revive_hp_percent"), 40);
  // The row does not store this key, so 45 is the registered default, whereas the 40 above comes
  // from the row.
  EXPECT_EQ(enemy_int(patrol, "phase_shift_hp_percent"), 45);
  const Value& sun = *Data::ENEMIES().find("boss_ink_sun_tower_devourer");
  EXPECT_EQ(enemy_steps(sun, "phase2_pattern").size(), 3u);
  // Index 1 of the phase 3 cycle is the attack for 14. Its 3 hits also show that the phase's own
  // cycle was read: index 1 of `pattern` is a block attack without hits, which would give 1.
  EXPECT_EQ(enemy_int(enemy_steps(sun, "phase3_pattern")[1], "hits"), 3);
  EXPECT_EQ(enemy_int(enemy_steps(*Data::ENEMIES().find("rust_staple_beast"))[1], "hits"), 3);
}

// The reverse-page step says only what the rule does: the piles change places, the hand stays.
TEST(EnemyRows, ReversePageTextLeavesTheHandAlone) {
  const Value& step = enemy_steps(*Data::ENEMIES().find("boss_reverse_page_celestial"))[2];
  EXPECT_TRUE(enemy_flag(step, "reverse_piles"));
  // The text is compared in full, so any added wording fails, including a mention of the hand.
  EXPECT_EQ(enemy_string(step, "effect_desc"), "交换玩家的抽牌堆与弃牌堆。");
}

TEST(EnemyFiles, ProblemsAreReportedAndTheRestStands) {
  testing::LogCapture log;
  // The input has several faults: `drifter` stands in two files, the elite pools are an object
  // instead of a list, a pool contains a number and an id without a row, and one chapter's groups
  // are a text.
  const CatalogueSources s = load_catalogue_sources({
      {"enemies_normal_0.json", R"({"drifter": {"name": "失墨游魂", "max_hp": 38}})"},
      {"enemies_elite_0.json",
       R"({"drifter": {"name": "重复", "max_hp": 1}, "elite_armor": {"elite": true}})"},
      {"enemy_pools.json", R"({"NORMAL_ENEMY_POOLS": [["drifter", 3, "ghost"]], "ELITE_ENEMY_POOLS": {"x": 1},
                               "NORMAL_ENEMY_GROUPS": [[["drifter", "drifter"]], "bad"]})"},
  });
  // Only the repeated id and the elite table are reported. The number in the pool, the unknown id
  // and the text among the groups are handled without a problem entry.
  ASSERT_EQ(s.problems.size(), 2u);
  EXPECT_EQ(s.problems[0].file, "enemies_elite_0.json");
  EXPECT_NE(s.problems[0].message.find("drifter"), std::string::npos);
  EXPECT_EQ(s.problems[1].file, "enemy_pools.json");
  EXPECT_NE(s.problems[1].message.find("ELITE_ENEMY_POOLS"), std::string::npos);

  const Catalogue cat = build_catalogue(s);
  // The repeated id keeps the place where it first appeared, though its content comes from the
  // later file, as the name on the next line shows.
  EXPECT_EQ(cat.enemies.ids(), (Ids{"drifter", "elite_armor"}));
  EXPECT_EQ(enemy_string(*cat.enemies.find("drifter"), "name"), "重复");
  ASSERT_EQ(cat.normal_enemy_pools.size(), 1u);
  // The number 3 is dropped, but "ghost" stays: building does not compare pool ids with the rows,
  // so code that looks up a pool id must be ready for no row.
  EXPECT_EQ(cat.normal_enemy_pools[0], (Ids{"drifter", "ghost"}));
  EXPECT_TRUE(cat.elite_enemy_pools.empty());
  // No boss pools were given at all, which leaves the table empty and is not a problem.
  EXPECT_TRUE(cat.boss_enemy_pools.empty());
  ASSERT_EQ(cat.normal_enemy_groups.size(), 2u);
  EXPECT_EQ(cat.normal_enemy_groups[0], (std::vector<EnemyIds>{{"drifter", "drifter"}}));
  // The unreadable chapter keeps its slot as an empty list; dropping it would shift the later
  // chapters to the wrong index.
  EXPECT_TRUE(cat.normal_enemy_groups[1].empty());
  // An id no row holds is simply "no row".
  EXPECT_EQ(cat.enemies.find("ghost"), nullptr);
}

}  // namespace
}  // namespace qv
