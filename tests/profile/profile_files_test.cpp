/*
 * Tests how the collection, progression and meta progression files are read into a game's profile
 * and written back. A test writes a document to one of the game's save paths, calls the loader,
 * and checks the fields in g->profile as well as what then lies in the folder. The discover calls
 * change the profile and save the collection at once, so they serve as the writers after a load.
 * Single bad values are repaired or dropped, while a collection file that cannot be used at all is
 * set aside under another name.
 */
#include <gtest/gtest.h>

#include <functional>

#include "content/game_data.h"
#include "profile/collection_enemies.h"
#include "profile/discovery.h"
#include "profile/meta_talent_data.h"
#include "profile/profile_files.h"
#include "profile/unlocks.h"
#include "profile_fixture.h"

namespace qv {
namespace {

using test::ProfileTest;

// Two cards of one character and one of another, as the catalogue owns them.
struct OwnedCards {
  std::string witch_a, witch_b, priest_a;
};
// Takes the first entries of the catalogue's lists, so the tests follow the card data. Both
// characters must be in the catalogue, since the result of find is dereferenced.
OwnedCards owned_cards() {
  const Value& witch = *GameData::CHARACTER_CARDS().find("witch");
  const Value& priest = *GameData::CHARACTER_CARDS().find("priest");
  return {witch[0].get<std::string>(), witch[1].get<std::string>(), priest[0].get<std::string>()};
}

TEST_F(ProfileTest, CollectionKeepsCardsUnderTheirOwnerOnceAndPrefersTalentsOverBuffs) {
  const OwnedCards c = owned_cards();
  const std::string witch_buff = GameData::character_buff_ids("witch")[0];
  const std::string priest_buff = GameData::character_buff_ids("priest")[0];
  const std::string relic = GameData::RELICS().rows()[0].first;
  // Good entries are mixed with ones the reader has to drop: the witch's list repeats a card and
  // adds the priest's card, a number and an unknown id, which leaves witch_a and witch_b in file
  // order. The buff map and the talent map name different characters, which shows which of the two
  // was read.
  write_doc(g->save_paths.collection,
            {{"collection",
              {{"version", 2},
               {"discovered_cards",
                {{"witch", {c.witch_a, c.witch_a, c.priest_a, 7, "no_such_card", c.witch_b}},
                 {"priest", {c.priest_a}},
                 {"nobody", {c.witch_a}}}},
               {"discovered_buffs", {{"witch", {witch_buff}}}},
               {"discovered_talents", {{"priest", {priest_buff, witch_buff, priest_buff}}}},
               {"discovered_relics", {relic, relic, "no_relic"}},
               {"discovered_enemies", {"no_enemy", all_collection_enemy_ids()[0]}},
               {"discovered_events", {3, 3, 80, -1, "12", 2.9}}}}});
  ASSERT_TRUE(load_card_collection(*g));
  const ProfileState& p = g->profile;
  EXPECT_EQ(p.discovered_character_cards["witch"], (Value{c.witch_a, c.witch_b}));
  EXPECT_EQ(p.discovered_character_cards["priest"], (Value{c.priest_a}));
  EXPECT_FALSE(p.discovered_character_cards.contains("nobody"));
  EXPECT_EQ(p.discovered_character_cards["musician"], Value::array()) << "a character absent from the map";
  EXPECT_EQ(p.discovered_character_buffs["priest"], (Value{priest_buff})) << "talents win, own buffs only";
  EXPECT_EQ(p.discovered_character_buffs["witch"], Value::array()) << "buffs not read beside talents";
  EXPECT_EQ(p.discovered_relics, (std::vector<std::string>{relic}));
  EXPECT_EQ(p.discovered_enemies, (std::vector<std::string>{all_collection_enemy_ids()[0]}));
  // From 3, 3, 80, -1, "12" and 2.9 come 3, 12 and 2: the repeat and the two indexes out of range
  // go, the text is read as a number, and the fraction is cut off.
  EXPECT_EQ(p.discovered_events, (std::vector<int64_t>{3, 12, 2}));
}

TEST_F(ProfileTest, CollectionWithOnlyBuffsReadsThem) {
  const std::string buff = GameData::character_buff_ids("ninja")[1];
  // The discovered_talents key is absent here, not empty, and that is the case in which the buff
  // map counts.
  write_doc(
      g->save_paths.collection,
      {{"collection", {{"discovered_cards", Value::object()}, {"discovered_buffs", {{"ninja", {buff}}}}}}});
  ASSERT_TRUE(load_card_collection(*g));
  EXPECT_EQ(g->profile.discovered_character_buffs["ninja"], (Value{buff}));
}

TEST_F(ProfileTest, CollectionWriterListsEveryCharacterAndTheBuffMapTwiceInTableOrder) {
  const OwnedCards c = owned_cards();
  ASSERT_TRUE(discover_character_card(*g, c.witch_a));
  ASSERT_TRUE(discover_event(*g, 4));
  const Value doc = read_doc(g->save_paths.collection);
  std::vector<std::string> keys;
  for (auto it = doc["collection"].begin(); it != doc["collection"].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"version", "discovered_cards", "discovered_buffs", "discovered_talents",
                                      "discovered_relics", "discovered_enemies", "discovered_events"}));
  EXPECT_EQ(doc["collection"]["version"], 2);
  // One entry for each of the 11 characters, so those with nothing discovered are in the file as
  // well.
  EXPECT_EQ(doc["collection"]["discovered_cards"].size(), 11u);
  EXPECT_EQ(doc["collection"]["discovered_buffs"], doc["collection"]["discovered_talents"]);
  EXPECT_EQ(doc["collection"]["discovered_buffs"].size(), 11u);
  EXPECT_EQ(doc["collection"]["discovered_events"], (Value{4}));
  EXPECT_EQ(doc["collection"]["discovered_cards"]["witch"], (Value{c.witch_a}));
}

TEST_F(ProfileTest, DamagedCollectionIsMovedAsideAndTheNextDiscoveryWritesBesideIt) {
  const OwnedCards c = owned_cards();
  struct Case {
    const char* name;
    std::string text;
  };
  // There are two ways to be unusable: "garbage" and "truncated" are not valid TOML, while "cards
  // a list" and "foreign" parse but lack a card map or the collection section. Both must end the
  // same way.
  const Case cases[] = {
      {"cards a list", "[collection]\nversion = 2\ndiscovered_cards = [\"x\"]\n"},
      {"garbage", "\x01\x02 not toml ]]"},
      {"truncated", "[collection]\ndiscovered_cards = { witch = [\"a\""},
      {"foreign", "[something_else]\nkey = 1\n"},
  };
  for (const Case& k : cases) {
    // An empty folder for each case, so the .broken file compared below can only be the one this
    // load made.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    test::write_text(g->save_paths.collection, k.text);
    EXPECT_FALSE(load_card_collection(*g)) << k.name;
    EXPECT_EQ(g->profile.discovered_character_cards["witch"], Value::array()) << k.name;
    EXPECT_EQ(test::read_text(g->save_paths.collection + ".broken"), k.text) << k.name;
    EXPECT_FALSE(file_exists(g->save_paths.collection)) << k.name;
    EXPECT_TRUE(discover_character_card(*g, c.witch_a)) << k.name;
    EXPECT_TRUE(file_exists(g->save_paths.collection)) << k.name;
    EXPECT_EQ(test::read_text(g->save_paths.collection + ".broken"), k.text) << k.name << ": untouched";
  }
}

TEST_F(ProfileTest, MissingFilesAreNotMovedAndLeaveDefaults) {
  EXPECT_FALSE(load_card_collection(*g));
  EXPECT_FALSE(load_difficulty_progression(*g));
  EXPECT_FALSE(load_meta_progression(*g));
  EXPECT_TRUE(list_dir(dir.string()).empty());
  EXPECT_EQ(g->profile.character_unlocks, CHARACTER_UNLOCK_DEFAULTS());
  EXPECT_EQ(g->profile.ink_drops, 0);
}

TEST_F(ProfileTest, NewerCollectionIsReadCopiedAsideOnceThenRewritten) {
  const OwnedCards c = owned_cards();
  const std::string newer =
      "[collection]\nversion = 3\nfuture_key = 1\n[collection.discovered_cards]\nwitch = [\"" + c.witch_a +
      "\"]\n";
  test::write_text(g->save_paths.collection, newer);
  ASSERT_TRUE(load_card_collection(*g));
  EXPECT_EQ(g->profile.discovered_character_cards["witch"], (Value{c.witch_a}));
  // Occupies the first name for the copy, so the save has to go on to .newer.2. It also shows that
  // the copy is made by the next write and not by the load, which is already over.
  test::write_text(g->save_paths.collection + ".newer", "an earlier copy");
  ASSERT_TRUE(discover_character_card(*g, c.witch_b));
  EXPECT_EQ(test::read_text(g->save_paths.collection + ".newer"), "an earlier copy") << "never overwritten";
  EXPECT_EQ(test::read_text(g->save_paths.collection + ".newer.2"), newer);
  EXPECT_EQ(read_doc(g->save_paths.collection)["collection"]["version"], 2);
  EXPECT_EQ(read_doc(g->save_paths.collection)["collection"]["discovered_cards"]["witch"],
            (Value{c.witch_a, c.witch_b}));
  // By now the file on disk is the version 2 one written above, and a further save must not add a
  // third copy.
  ASSERT_TRUE(discover_character_card(*g, c.priest_a));
  EXPECT_FALSE(file_exists(g->save_paths.collection + ".newer.3")) << "copied once";
}

TEST_F(ProfileTest, ProgressionReadsClampsAndReEvaluatesWithoutWriting) {
  struct Case {
    const char* name;
    Value characters;
    int64_t highest;
    std::function<void(const ProfileState&)> check;
  };
  const Case cases[] = {
      {"difficulty clamped", Value::object(), 40,
       [](const ProfileState& p) { EXPECT_EQ(p.highest_unlocked_difficulty, 15); }},
      {"expansion override dropped",
       {{"overrides", {{"musketeer", false}, {"priest", true}}}},
       0,
       [](const ProfileState& p) {
         EXPECT_EQ(p.character_unlock_overrides, (Value{{"priest", true}}));
       }},
      {"negative progress",
       {{"progress", {{"elite_defeats", -4}, {"gold_earned", "700"}, {"final_boss_defeated", "true"}}}},
       0,
       [](const ProfileState& p) {
         EXPECT_EQ(p.character_unlock_progress["elite_defeats"], 0);
         // Text is converted where a number or a flag is expected, while the negative count beside
         // it becomes 0 and keeps its key.
         EXPECT_EQ(p.character_unlock_progress["gold_earned"], 700);
         EXPECT_EQ(p.character_unlock_progress["final_boss_defeated"], true);
         EXPECT_EQ(p.character_unlocks["swordsman"], true) << "a met rule unlocks at load";
       }},
      {"rule met at load",
       {{"unlocked", {{"ninja", false}, {"witch", false}}}, {"progress", {{"elite_defeats", 3}}}},
       0,
       [](const ProfileState& p) {
         // The file says false for the ninja, but 3 elite defeats meet the rule, and the progress
         // wins over the stored flag.
         EXPECT_EQ(p.character_unlocks["ninja"], true);
         EXPECT_EQ(p.character_unlocks["witch"], true) << "the witch is forced";
       }},
  };
  for (const Case& k : cases) {
    // write_doc stores key by key, so an empty characters map would leave no section at all. A
    // lone version takes its place and the file keeps both sections.
    write_doc(g->save_paths.progression,
              {{"difficulty", {{"version", 1}, {"highest_unlocked", k.highest}}},
               {"characters", k.characters.empty() ? Value{{"version", 1}} : k.characters}});
    const std::string before = test::read_text(g->save_paths.progression);
    ASSERT_TRUE(load_difficulty_progression(*g)) << k.name;
    k.check(g->profile);
    EXPECT_EQ(test::read_text(g->save_paths.progression), before) << k.name << ": loading writes nothing";
  }
}

TEST_F(ProfileTest, ProgressionWriterStoresTheWholeUnlockState) {
  // Out of range and incomplete: the writer has to bring 99 down to 15 and fill the one-entry
  // unlock map up to 11 characters, with the witch unlocked among them.
  g->profile.highest_unlocked_difficulty = 99;
  g->profile.character_unlocks = Value{{"priest", true}};
  ASSERT_TRUE(save_difficulty_progression(*g));
  const Value doc = read_doc(g->save_paths.progression);
  EXPECT_EQ(doc["difficulty"], (Value{{"version", 1}, {"highest_unlocked", 15}}));
  EXPECT_EQ(doc["characters"]["unlocked"].size(), 11u);
  EXPECT_EQ(doc["characters"]["unlocked"]["priest"], true);
  EXPECT_EQ(doc["characters"]["unlocked"]["witch"], true);
  EXPECT_EQ(doc["characters"]["progress"].size(), 5u);
}

TEST_F(ProfileTest, MetaFileMigratesRetiredTalentsOnceAndClampsRanks) {
  struct Case {
    const char* name;
    Value doc;
    int64_t ink;
    bool rewritten;
  };
  // The first document has no meta section and is handled as schema 1: the refund of 300 + 520
  // joins the stored 10 to make 830, and the file is rewritten without ink_press. The same
  // ink_press entry under version 2 gives nothing back, so a file already migrated is not refunded
  // again on the next load.
  const Case cases[] = {
      {"schema 1 refunds both retired costs",
       {{"currency", {{"ink_drops", 10}}}, {"talents", {{"ranks", {{"ink_press", 5}, {"sharp_brush", 1}}}}}},
       10 + 300 + 520,
       true},
      {"schema 2 ignores retired ids",
       {{"meta", {{"version", 2}}},
        {"currency", {{"ink_drops", 10}}},
        {"talents", {{"ranks", {{"ink_press", 5}}}}}},
       10,
       false},
      {"negative ink", {{"meta", {{"version", 2}}}, {"currency", {{"ink_drops", -50}}}}, 0, false},
  };
  for (const Case& k : cases) {
    write_doc(g->save_paths.meta_progression, k.doc);
    const std::string before = test::read_text(g->save_paths.meta_progression);
    EXPECT_TRUE(load_meta_progression(*g)) << k.name;
    EXPECT_EQ(g->profile.ink_drops, k.ink) << k.name;
    // A rewrite is noticed by the text alone. The documents above are shorter than what the saver
    // writes, so a rewrite that should not happen would show.
    EXPECT_EQ(test::read_text(g->save_paths.meta_progression) != before, k.rewritten) << k.name;
    if (k.rewritten) {
      const Value doc = read_doc(g->save_paths.meta_progression);
      EXPECT_EQ(doc["meta"]["version"], 2) << k.name;
      EXPECT_EQ(doc["talents"]["ranks"], (Value{{"sharp_brush", 1}})) << k.name << ": retired id gone";
    }
  }
  // With no currency section the ink starts at 0, so a refund for the 8 ranks above the limit of 1
  // would show in the check on ink_drops.
  write_doc(g->save_paths.meta_progression,
            {{"meta", {{"version", 2}}}, {"talents", {{"ranks", {{"first_strike", 9}, {"nope", 3}}}}}});
  ASSERT_TRUE(load_meta_progression(*g));
  EXPECT_EQ(g->profile.meta_talent_ranks["first_strike"], 1) << "clamped, the excess not refunded";
  EXPECT_EQ(g->profile.ink_drops, 0);
  EXPECT_FALSE(g->profile.meta_talent_ranks.contains("nope"));
  EXPECT_EQ(g->profile.meta_talent_ranks.size(), MetaTalentData::TALENTS().size())
      << "every talent, zeros too";
}

TEST_F(ProfileTest, WithoutASaveDirectoryNothingIsWrittenAndSaversSayFalse) {
  // Clears all five paths at once. The folder itself still exists, so its staying empty shows that
  // no saver falls back to a file there.
  g->save_paths = {};
  EXPECT_FALSE(save_card_collection(*g));
  EXPECT_FALSE(save_difficulty_progression(*g));
  EXPECT_FALSE(save_meta_progression(*g));
  EXPECT_FALSE(load_card_collection(*g));
  EXPECT_TRUE(discover_event(*g, 1)) << "memory still changes";
  EXPECT_TRUE(list_dir(dir.string()).empty());
}

TEST_F(ProfileTest, AnUncreatableFolderFailsTheSaverAndKeepsMemory) {
  test::write_text(path("blocker"), "a file where a folder should be");
  g->save_paths.meta_progression = path("blocker") + "/sub/quorvale_meta_progression.cfg";
  g->profile.ink_drops = 5;
  EXPECT_FALSE(save_meta_progression(*g));
  EXPECT_EQ(g->profile.ink_drops, 5);
}

}  // namespace
}  // namespace qv
