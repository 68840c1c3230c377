/*
 * Tests the validator by starting from a Fixture that passes, changing a little and looking for
 * the finding that names it. Findings have two forms, and the tests keep them apart: full for
 * content still to be written, which fails a report when its section is named as strict, and
 * partial for content that is there but wrong, which fails it with no section named. Later tests
 * cover section states, enemy tables, summary figures, the card listing and event texts. The tests
 * build a Fixture each, so they share no state.
 */
#include "content/validate/validator.h"

#include <functional>

#include <gtest/gtest.h>

#include "content/validate/review.h"
#include "fixture.h"

namespace qv::validate {
namespace {

using testing::dump;
using testing::Fixture;
using testing::naming;

// The baseline for the break cases: they prove something because the unchanged fixture has no
// findings.
TEST(Validator, CompleteFixturePasses) {
  const Fixture fx;
  const Report r = fx.run();
  EXPECT_TRUE(r.findings.empty()) << dump(r);
  EXPECT_FALSE(report_fails(r, {"shape", "facts", "cards", "rework", "routes", "build", "characters"}));
}

TEST(Validator, MissingRowIsOneFullFindingNamingIt) {
  Fixture fx;
  // The row goes, but the witch's card list still names it and her counts of damage and
  // ignore_block drop. These follow-ups are not reported on top, so the one finding stands for the
  // gap.
  fx.sources.base_cards_by_owner["witch"].erase("staff_strike");
  const Report r = fx.run();
  ASSERT_EQ(r.findings.size(), 1u) << dump(r);
  const Finding& f = r.findings[0];
  EXPECT_EQ(f.form, Form::full);
  EXPECT_EQ(f.section, "cards.witch");
  EXPECT_EQ(f.subject, "staff_strike");

  // A partial catalogue passes a strict shape run; only the sections holding the gap fail when strict.
  EXPECT_FALSE(report_fails(r, {}));
  EXPECT_FALSE(report_fails(r, {"shape", "facts", "rework", "cards.priest"}));
  // cards covers cards.witch, so the wider name is enough to make the gap count.
  EXPECT_TRUE(report_fails(r, {"cards"}));
  EXPECT_TRUE(report_fails(r, {"cards.witch"}));

  // The printed form names what is left, with the remaining budget.
  const std::string text = render_report(r, {});
  EXPECT_NE(text.find("cards.witch: to author"), std::string::npos) << text;
  // as_written for the witch is 3 in the fixture and two rows remain, which leaves 1.
  EXPECT_NE(text.find("rows as written: 1 left (3 expected, 2 present)"), std::string::npos) << text;
  EXPECT_NE(text.find("staff_strike"), std::string::npos) << text;
}

TEST(Validator, MissingRebuiltRowsWaitInTheFullForm) {
  Fixture fx;
  // The base row stays and its effects go. That is work still to do, so the finding belongs to
  // rework.priest in the full form and the bare base row is no fault.
  fx.sources.card_patches_by_owner["priest"].erase("psalmic_bolt");
  const Report r = fx.run();
  EXPECT_EQ(r.count(Form::partial), 0u) << dump(r);
  const auto named = naming(r, "psalmic_bolt");
  ASSERT_EQ(named.size(), 1u) << dump(r);
  EXPECT_EQ(named[0]->section, "rework.priest");
  EXPECT_EQ(named[0]->form, Form::full);
}

TEST(Validator, LogLineNameWaitsWhileRowsAreMissing) {
  Fixture fx;
  // Renamed away while another row is still to come: the name may yet land there.
  fx.base_row("witch", "energy_potion")["name"] = "药水";
  fx.sources.base_cards_by_owner["priest"].erase("healing_prayer");
  const Report r = fx.run();
  std::vector<const Finding*> facts;
  // The log-line entry for energy names no card, so its key is the subject.
  for (const Finding* f : naming(r, "energy")) {
    if (f->section == "facts") facts.push_back(f);
  }
  ASSERT_EQ(facts.size(), 1u) << dump(r);
  // With the rows complete the same renaming gives a partial finding; kBreaks holds that case.
  EXPECT_EQ(facts[0]->form, Form::full);
  EXPECT_EQ(facts[0]->check, "log line of energy names a card");
}

// One change to the fixture and where it must be reported. section and subject are compared whole,
// check as a substring, so the wording around it may change.
struct BreakCase {
  const char* name;
  std::function<void(Fixture&)> mutate;
  const char* section;
  const char* subject;
  const char* check;  // part of the check's text
};

class ValidatorFinds : public ::testing::TestWithParam<BreakCase> {};

// One matching finding is enough, whatever else is reported, since a change can break more than
// one rule. Setting exhaust on psalmic_bolt appears in two cases: once against the skeleton, once
// against the ending of the text.
TEST_P(ValidatorFinds, OnePartialFinding) {
  const BreakCase& c = GetParam();
  Fixture fx;
  c.mutate(fx);
  const Report r = fx.run();
  bool found = false;
  for (const Finding* f : naming(r, c.subject)) {
    found = found || (f->form == Form::partial && f->section == c.section &&
                      f->check.find(c.check) != std::string::npos);
  }
  EXPECT_TRUE(found) << c.name << "\n" << dump(r);
  // No section is strict here: a partial finding fails the report by itself.
  EXPECT_TRUE(report_fails(r, {}));
}

// Returns a reference into the fixture's priest patches, so assigning to the result changes what
// run() builds. An id that is not there yet is created by [].
Value& patch(Fixture& fx, const char* id) {
  return fx.sources.card_patches_by_owner["priest"][id];
}
Value& merchant(Fixture& fx, const char* id) {
  return fx.sources.merchant_card_rules[id];
}

// Each case gets a fresh fixture, so the cases do not depend on one another or on their order.
// Where a text or a second key has to follow for the rest of the row to hold together, the lambda
// changes that too. The count cases work on sums: staff_strike with burn gives the witch 2 where 1
// is expected, and trap stands at 1 where her table has no such key.
const BreakCase kBreaks[] = {
    {"wrong type", [](Fixture& fx) { fx.base_row("witch", "flame_staff")["cost"] = "1"; }, "shape",
     "flame_staff", "value kind"},
    {"stray placeholder",
     [](Fixture& fx) { fx.base_row("witch", "staff_strike")["desc"] = "无视格挡，造成 {d} 点伤害{oops}。"; },
     "shape", "staff_strike", "placeholder name"},
    {"placeholder of a key the card lacks",
     [](Fixture& fx) { fx.base_row("witch", "staff_strike")["desc"] = "造成 {d} 点伤害，抽 {draw} 张牌。"; },
     "shape", "staff_strike", "placeholder names a key of the card"},
    {"key on the wrong owner",
     [](Fixture& fx) { fx.base_row("witch", "flame_staff")["route_tags"] = {"sanctuary"}; }, "shape",
     "flame_staff", "route_tags only on priest rows"},
    {"row in another owner's file",
     [](Fixture& fx) {
       // Copy first, erase second: after the erase, base_row would create an empty witch row and
       // copy that.
       fx.sources.base_cards_by_owner["priest"]["staff_strike"] = fx.base_row("witch", "staff_strike");
       fx.sources.base_cards_by_owner["witch"].erase("staff_strike");
     },
     "shape", "staff_strike", "row in its owner's file"},
    {"count exceeded by one", [](Fixture& fx) { fx.base_row("witch", "staff_strike")["burn"] = 1; },
     "cards.witch", "key burn", "count not exceeded"},
    {"key the owner never holds", [](Fixture& fx) { fx.base_row("witch", "staff_strike")["trap"] = 1; },
     "cards.witch", "key trap", "count not exceeded"},
    {"unknown key", [](Fixture& fx) { fx.base_row("witch", "flame_staff")["dammage"] = 3; }, "shape",
     "flame_staff", "key in the registry"},
    {"expansion-only key", [](Fixture& fx) { fx.base_row("witch", "flame_staff")["shared"] = true; }, "shape",
     "flame_staff", "no expansion-only key"},
    {"upgrade renames",
     [](Fixture& fx) { fx.base_row("witch", "flame_staff")["upgrade"]["name"] = "火焰杖二"; }, "shape",
     "flame_staff", "upgrade holds no name"},
    {"upgrade key outside the upgrade keys",
     [](Fixture& fx) { fx.base_row("witch", "flame_staff")["upgrade"]["ignore_block"] = true; }, "shape",
     "flame_staff", "upgrade key among the upgrade keys"},
    {"cost out of range", [](Fixture& fx) { fx.base_row("witch", "flame_staff")["cost"] = 5; }, "shape",
     "flame_staff", "cost within 0-4"},
    {"dependent key alone", [](Fixture& fx) { fx.base_row("witch", "flame_staff")["draw_if_full"] = 1; },
     "shape", "flame_staff", "dependent key draw_if_full"},
    {"rebuilt base row with an effect",
     [](Fixture& fx) { fx.base_row("priest", "psalmic_bolt")["damage"] = 3; }, "shape", "psalmic_bolt",
     "holds only its base fields"},
    {"unlisted base row",
     [](Fixture& fx) { fx.base_row("witch", "stray_card") = fx.base_row("witch", "staff_strike"); }, "shape",
     "stray_card", "stands in a card list"},
    {"condition value off the skeleton",
     [](Fixture& fx) { patch(fx, "psalmic_bolt")["condition_value"] = 3; }, "shape", "psalmic_bolt",
     "condition_value as the skeleton gives"},
    {"condition on the wrong owner",
     [](Fixture& fx) {
       // 1 is a legal threshold for prayer_at_least, so the named check is about the owner: the
       // kind belongs to the priest.
       merchant(fx, "abacus_strike")["condition"] = "prayer_at_least";
       merchant(fx, "abacus_strike")["condition_value"] = 1;
     },
     "shape", "abacus_strike", "condition on its kind's owner"},
    {"unknown condition kind", [](Fixture& fx) { merchant(fx, "cargo_guard")["condition"] = "goods_plenty"; },
     "shape", "cargo_guard", "one of the condition kinds"},
    {"condition effect the stages do not resolve",
     [](Fixture& fx) { merchant(fx, "cargo_guard")["condition_effects"]["heal_on_damage"] = 2; }, "shape",
     "cargo_guard", "condition effect key the effect stages resolve"},
    {"{b} without block",
     [](Fixture& fx) {
       // The row has damage and no block. The threshold 2 and the draw of 1 stay in the text, so
       // the checks on those still hold.
       patch(fx, "psalmic_bolt")["desc"] = "造成 {d} 点伤害并获得 {b} 点格挡；若至少有 2 层祈祷，抽 1 张牌。";
     },
     "shape", "psalmic_bolt", "{b} exactly when the row has block"},
    {"damage without {d}",
     [](Fixture& fx) { patch(fx, "psalmic_bolt")["desc"] = "造成伤害；若至少有 2 层祈祷，抽 1 张牌。"; },
     "shape", "psalmic_bolt", "{d} exactly when the row has damage"},
    {"threshold not in the text",
     [](Fixture& fx) { patch(fx, "psalmic_bolt")["desc"] = "造成 {d} 点伤害；若有祈祷，抽 1 张牌。"; },
     "shape", "psalmic_bolt", "threshold written out"},
    {"extra effect not in the text",
     [](Fixture& fx) { patch(fx, "psalmic_bolt")["condition_effects"]["draw"] = 3; }, "shape", "psalmic_bolt",
     "condition effect draw written out"},
    {"conditional hits without own damage",
     [](Fixture& fx) { merchant(fx, "cargo_guard")["condition_effects"]["hits"] = 1; }, "shape",
     "cargo_guard", "needs damage of its own"},
    {"exhaust off the skeleton", [](Fixture& fx) { patch(fx, "psalmic_bolt")["exhaust"] = true; }, "shape",
     "psalmic_bolt", "exhaust as the skeleton gives"},
    {"exhausting text without the ending", [](Fixture& fx) { patch(fx, "psalmic_bolt")["exhaust"] = true; },
     "shape", "psalmic_bolt", "ends 消耗。"},
    {"raise out of range", [](Fixture& fx) { patch(fx, "psalmic_bolt")["upgrade"]["damage"] = 20; }, "shape",
     "psalmic_bolt", "raise of damage within its range"},
    {"patch upgrade of two keys", [](Fixture& fx) { patch(fx, "psalmic_bolt")["upgrade"]["draw"] = 2; },
     "shape", "psalmic_bolt", "upgrade names 1 key"},
    {"preserved key in a rework row", [](Fixture& fx) { patch(fx, "psalmic_bolt")["name"] = "光矢"; },
     "shape", "psalmic_bolt", "holds no preserved key"},
    {"merchant row with an upgrade",
     [](Fixture& fx) {
       merchant(fx, "abacus_strike")["upgrade"] = {{"damage", 9}};
     },
     "shape", "abacus_strike", "merchant rows carry no upgrade"},
    {"rework row of a card not rebuilt",
     [](Fixture& fx) {
       // confession is complete in its base row. The copied patch is in order by itself; it stands
       // under a card that must not have one.
       fx.sources.card_patches_by_owner["priest"]["confession"] = patch(fx, "psalmic_bolt");
     },
     "shape", "confession", "rework row of a rebuilt card"},
    {"stated fact broken", [](Fixture& fx) { fx.base_row("neutral", "strike")["damage"] = 5; }, "facts",
     "strike", "upgraded damage"},
    {"filled text off the fact",
     [](Fixture& fx) {
       // The filled text has the same two sentences in the other order, which is enough to differ:
       // texts are compared whole.
       fx.base_row("witch", "energy_potion")["upgrade"]["desc"] = "恢复 {energy} 点精力。保留。";
     },
     "facts", "energy_potion", "upgraded text"},
    {"query off the fact",
     [](Fixture& fx) { fx.sources.priest_archetypes["martyr"]["starter"][0] = "healing_prayer"; }, "facts",
     "starter_signature_cards(priest, martyr)", "query result"},
    {"cheap card above its cost", [](Fixture& fx) { fx.base_row("witch", "energy_potion")["cost"] = 2; },
     "facts", "energy_potion", "cost at most 1"},
    {"log-line card renamed", [](Fixture& fx) { fx.base_row("witch", "flame_staff")["name"] = "炎杖"; },
     "facts", "flame_staff", "log line of burn names the card"},
    {"log-line name off its prefix",
     [](Fixture& fx) { fx.base_row("priest", "confession")["name"] = "告解"; }, "facts", "confession",
     "log line of penance names the card"},
    {"log-line card without its key",
     [](Fixture& fx) {
       // Key and placeholder go together, or the text would name a key the row lacks. The upgrade
       // still sets burn to 2, but the check asks for it on the plain card.
       fx.base_row("witch", "flame_staff").erase("burn");
       fx.base_row("witch", "flame_staff")["desc"] = "造成 {d} 点伤害。";
     },
     "facts", "flame_staff", "card the log line names holds burn"},
    {"log-line card with another value",
     [](Fixture& fx) { fx.base_row("priest", "confession")["penance"] = 2; }, "facts", "confession",
     "card the log line names holds penance"},
    {"log-line key of a rebuilt card dropped from its rework row",
     [](Fixture& fx) {
       // For a rebuilt card the key is looked up in the rework row, as its base row has no
       // effects.
       merchant(fx, "abacus_strike").erase("merchant_money_gain");
       merchant(fx, "abacus_strike")["desc"] = "造成 {d} 点伤害；若完成现金流反转，抽 1 张牌。";
     },
     "facts", "abacus_strike", "card the log line names holds merchant_money_gain"},
    {"log-line name on a row without the key",
     [](Fixture& fx) {
       // The name moves from the card with energy to one without it. The first line keeps it from
       // standing on two rows.
       fx.base_row("witch", "energy_potion")["name"] = "药水";
       fx.base_row("witch", "staff_strike")["name"] = "精力药水";
     },
     "facts", "energy", "a card named as the log line of energy holds it"},
    {"log-line name on no row once every row is there",
     [](Fixture& fx) { fx.base_row("witch", "energy_potion")["name"] = "药水"; }, "facts", "energy",
     "log line of energy names a card"},
    {"two base cards of one name",
     [](Fixture& fx) { fx.base_row("witch", "staff_strike")["name"] = "火焰杖"; }, "facts", "staff_strike",
     "card name unique among the base cards"},
    {"rebuilt card sharing an as-written card's name",
     [](Fixture& fx) { fx.base_row("merchant", "favorable_trade")["name"] = "治愈祷言"; }, "facts",
     "favorable_trade", "card name unique among the base cards"},
    {"card owned twice",
     [](Fixture& fx) { fx.sources.base_character_cards["priest"].push_back("flame_staff"); }, "build",
     "flame_staff", "card owned once"},
    {"signature card outside its list",
     [](Fixture& fx) { fx.sources.base_character_starter_cards["witch"][0] = "confession"; }, "build",
     "confession", "signature card in its own list"},
    {"route card outside its owner's list",
     [](Fixture& fx) { fx.sources.priest_archetypes["sanctuary"]["cards"].push_back("flame_staff"); },
     "routes", "flame_staff", "route card in its owner's list"},
    {"secondary trait off the witch",
     [](Fixture& fx) { fx.sources.base_characters["priest"]["secondary_passive_name"] = "第二"; },
     "characters", "priest", "secondary_passive_name on witch only"},
    {"buff desc of two sentences",
     [](Fixture& fx) { fx.sources.base_character_buffs["witch"][0]["desc"] = "召唤蟾蜍。然后指使。"; },
     "characters", "witch_toad_pact", "one sentence"},
    {"buff id without its character",
     [](Fixture& fx) { fx.sources.base_character_buffs["priest"][0]["id"] = "morning_bell"; }, "characters",
     "morning_bell", "begins with its character"},
    {"story too short", [](Fixture& fx) { fx.sources.base_characters["merchant"]["story"] = "短。短。"; },
     "characters", "merchant", "story length"},
};

// Names the tests after their cases: "wrong type" runs as wrong_type. The framework wants letters,
// digits and underscores, and no name twice, so two cases must differ in more than their
// punctuation.
INSTANTIATE_TEST_SUITE_P(Breaks, ValidatorFinds, ::testing::ValuesIn(kBreaks), [](const auto& info) {
  std::string n;
  // isalnum takes values of unsigned char; passing it a negative char would be undefined.
  for (char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

TEST(Validator, BuildErrorsAreFaults) {
  Fixture fx;
  // A rework row whose card has no base row: the pass logs it and goes on.
  fx.sources.merchant_card_rules["ghost_card"] = merchant(fx, "cargo_guard");
  const Report r = fx.run();
  bool logged = false;
  for (const Finding* f : naming(r, "log")) {
    // Build errors come back under the subject log, with the message in actual. It is compared
    // whole, so a changed wording in the build must be changed here too.
    logged = logged || (f->section == "build" && f->actual == "Missing merchant redesign card: ghost_card");
  }
  EXPECT_TRUE(logged) << dump(r);
}

TEST(Validator, SectionsWithoutTablesReportAbsentOrSkipped) {
  const Fixture fx;
  const Report r = fx.run();
  std::map<std::string, SectionState> state;
  for (const auto& s : r.sections) state[s.name] = s.state;
  EXPECT_EQ(state["enemies"], SectionState::absent);
  EXPECT_EQ(state["relics"], SectionState::absent);
  EXPECT_EQ(state["events"], SectionState::absent);
  // absent means that no table was passed in; skipped means that the section has nothing to work
  // on, here for want of expansion rows.
  EXPECT_EQ(state["joint"], SectionState::skipped);
  EXPECT_EQ(state["cards.witch"], SectionState::checked);
  const std::string text = render_report(r, {});
  EXPECT_NE(text.find("joint: skipped: no expansion rows"), std::string::npos) << text;
  EXPECT_NE(text.find("enemies: absent"), std::string::npos) << text;
}

// Two enemies that meet the enemies part of kCounts: two patterns of 3 steps, 6 in all, with 3
// attacks, 2 blocks and 1 special. The drifter's 38 max_hp is the lowest a normal enemy may have.
EnemyTables fixture_enemies() {
  EnemyTables t;
  t.enemies = Value::parse(R"({
    "drifter": {"name": "失墨游魂", "max_hp": 38, "art": "wraith",
                "pattern": [{"kind": "attack", "value": 7}, {"kind": "block", "value": 6}, {"kind": "attack", "value": 10}]},
    "boss": {"name": "塔之绘主", "max_hp": 168, "art": "boss", "boss": true,
             "pattern": [{"kind": "attack", "value": 12}, {"kind": "block", "value": 9},
                         {"kind": "special", "label": "墨污", "effect_desc": "将 1 张墨污洗入弃牌堆。", "ink_stain": 1}]}
  })");
  t.normal_pools = Value::parse(R"([["drifter"]])");
  // One level deeper than the pools: chapter, group, then ids. The one group holds the drifter
  // twice, since a group needs 2 or 3 members and may repeat one.
  t.normal_groups = Value::parse(R"([[["drifter", "drifter"]]])");
  t.boss_pools = Value::parse(R"([["boss"]])");
  return t;
}

TEST(Validator, EnemyTablesOnceThere) {
  const Fixture fx;
  const Report ok = fx.run(fixture_enemies());
  EXPECT_TRUE(ok.findings.empty()) << dump(ok);

  EnemyTables broken = fixture_enemies();
  broken.enemies["boss"]["pattern"][2]["value"] = 3;  // a special step has no value
  broken.enemies["drifter"]["max_hp"] = 500;
  // One change, three findings: the drifter now stands in two pools, one of them of the wrong
  // category, and the boss in none.
  broken.boss_pools = Value::parse(R"([["drifter"]])");
  const Report r = fx.run(broken);
  auto has = [&](const char* subject, const char* check) {
    for (const Finding* f : naming(r, subject)) {
      if (f->section == "enemies" && f->form == Form::partial && f->check.find(check) != std::string::npos)
        return true;
    }
    return false;
  };
  EXPECT_TRUE(has("boss", "special step has no value")) << dump(r);
  EXPECT_TRUE(has("drifter", "max_hp in range")) << dump(r);
  EXPECT_TRUE(has("drifter", "in one pool")) << dump(r);
  EXPECT_TRUE(has("drifter", "pool of its category")) << dump(r);
  EXPECT_TRUE(has("boss", "row stands in a pool")) << dump(r);
}

TEST(Validator, SummaryFigures) {
  const Fixture fx;
  const LoggedBuild built = build_with_log(fx.sources);
  // Put together here instead of through run(), since summary needs the input as well as the
  // report.
  ValidationInput input{built.catalogue, fx.sources, built.errors, std::nullopt, std::nullopt,
                        std::nullopt,    {}};
  const Report r = validate_content(input, fx.ex);
  const Value s = summary(input, fx.ex, r);
  EXPECT_EQ(s["characters"], Value::parse(R"(["witch", "priest", "merchant"])"));
  EXPECT_EQ(s["buffs"], 3);
  // Three cards for each of three characters; strike and defend are on no list and do not count.
  EXPECT_EQ(s["listed_card_ids"], 9);
  EXPECT_EQ(s["cards_owned_twice"], 0);
  EXPECT_EQ(s["skeleton"]["entries"], 4);
  EXPECT_EQ(s["skeleton"]["conditioned"], 4);
  EXPECT_EQ(s["rework_rows"], 4);
  EXPECT_EQ(s["pools"]["merchant"]["warehouse"], 3);
  EXPECT_EQ(s["missing_card_errors"], 0);
  EXPECT_EQ(s["faults"], 0);
}

TEST(Validator, ReviewListsCardsPlainAndUpgraded) {
  const Fixture fx;
  const LoggedBuild built = build_with_log(fx.sources);
  ValidationInput input{built.catalogue, fx.sources, built.errors, std::nullopt, std::nullopt,
                        std::nullopt,    {}};
  const std::string out = review_cards(input, "witch");
  // The + form takes cost 0 and its text from the upgrade, and {energy} is filled with 2 from the
  // base row.
  EXPECT_NE(out.find("energy_potion+ 精力药水+ | 技能 稀有 cost 0 | 保留。恢复 2 点精力。"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("staff_strike 法杖攻击 | 攻击 普通 cost 1 | 无视格挡，造成 5 点伤害。"),
            std::string::npos)
      << out;
  // strike has no upgrade in its source row, but is listed upgraded too.
  EXPECT_NE(review_cards(input, "neutral").find("strike+ 挥斩+"), std::string::npos);
  EXPECT_TRUE(review_cards(input, "nobody").empty());
}

}  // namespace
}  // namespace qv::validate

namespace qv::validate {
namespace {

using testing::Fixture;

// Three titled events against an expectation of three: the texts alone are broken, one way each.
TEST(Validator, EventTextsAreOneSentenceThatFitsThePanel) {
  Fixture fx;
  // kCounts has no events part, so the test adds one to its own fixture: 3 titles, 3 texts, at
  // most 20 characters each.
  fx.ex.counts["events"] = Value::parse(R"({"titles": 3, "first": "镜中的落款", "last": "纸茶摊",
                                            "texts": 3, "text_length": 20})");
  const LoggedBuild built = build_with_log(fx.sources);
  auto run = [&](const Value& texts) {
    ValidationInput input{built.catalogue,
                          fx.sources,
                          built.errors,
                          std::nullopt,
                          std::nullopt,
                          Value::parse(R"(["镜中的落款", "墨池", "纸茶摊"])"),
                          {}};
    input.event_texts = texts;
    return validate_content(input, fx.ex);
  };
  // The comma in the second text does not end a sentence, so it counts as one.
  const Report ok = run(Value::parse(R"(["镜中有名。", "墨池很深，池水冰冷。", "茶香混着墨味。"])"));
  EXPECT_TRUE(ok.findings.empty()) << dump(ok);

  // Each text breaks a rule of its own: no end mark, which counts as 0 sentences; two sentences;
  // 27 characters where 20 are allowed; and a %d. The fourth text is also one more than the 3
  // expected.
  const Report r = run(Value::parse(
      R"(["镜中有名", "墨池很深。池水冰冷。", "茶香里混着一股淡淡的墨味，像是有人在楼梯转角煮着旧稿。", "多出 %d 一句。"])"));
  auto has = [&](const char* subject, const char* check) {
    for (const Finding* f : testing::naming(r, subject)) {
      if (f->section == "events" && f->check.find(check) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("text 0", "one sentence")) << dump(r);
  EXPECT_TRUE(has("text 1", "one sentence")) << dump(r);
  EXPECT_TRUE(has("text 2", "length")) << dump(r);
  EXPECT_TRUE(has("text 3", "placeholders")) << dump(r);
  EXPECT_FALSE(has("text 3", "one sentence")) << dump(r);
  bool counted = false;
  // The surplus is reported under texts, apart from the findings on single texts, which are
  // numbered from 0.
  for (const auto& f : r.findings) counted = counted || (f.section == "events" && f.subject == "texts");
  EXPECT_TRUE(counted) << dump(r);
}

}  // namespace
}  // namespace qv::validate
