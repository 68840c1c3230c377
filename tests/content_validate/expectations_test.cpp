// The compiled-in expectation data agrees with itself and with the game's route tables, so a typing
// slip in it shows here instead of as a wrong "to author" figure.

#include "content/validate/expectations.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "content/catalogue.h"
#include "content/validate/checks.h"

namespace qv::validate {
namespace {

TEST(Expectations, ParseCleanly) {
  EXPECT_TRUE(default_expectation_problems().empty());
  std::vector<std::string> problems;
  // Three texts, two problems: "{" is not complete JSON, "[]" parses but is no object, and "{}" is
  // accepted. Parsing still returns, with counts as an empty object.
  const Expectations bad = parse_expectations("{", "[]", "{}", problems);
  EXPECT_EQ(problems.size(), 2u);
  EXPECT_TRUE(bad.counts.is_object() && bad.counts.empty());
}

// Recounts the skeleton entry by entry, then compares the tallies with the figures written in the
// rework table, per owner and in total. The maps start a missing name at zero, so an owner without
// conditioned entries is compared as 0.
TEST(Expectations, SkeletonMatchesTheReworkCountTables) {
  const Expectations& ex = default_expectations();
  const Value& rw = ex.counts["rework"];
  const auto entries = skeleton_entries(ex);
  std::set<std::string> ids;
  std::map<std::string, int64_t> rows, conditioned, exhausting, kinds, stances, cost_upgrades;
  for (const auto& e : entries) {
    // One set serves the tables together, so an id may not appear twice even under two owners.
    EXPECT_TRUE(ids.insert(e.id).second) << e.id;
    rows[e.table]++;
    if (!e.condition.empty()) {
      conditioned[e.table]++;
      kinds[e.condition]++;
      const Value& kind = rw["condition_kinds"][e.condition];
      EXPECT_EQ(get_string(kind, "owner"), e.table) << e.id;
      const Value& values = kind["values"];
      // A kind with a values array takes a threshold from that list; a kind whose values are null
      // takes none, so the entry's value must be null too.
      if (values.is_array()) {
        EXPECT_NE(std::find(values.begin(), values.end(), e.value), values.end()) << e.id;
      } else {
        EXPECT_TRUE(e.value.is_null()) << e.id;
      }
    }
    exhausting[e.table] += e.exhaust ? 1 : 0;
    if (!e.stance.empty()) stances[e.stance]++;
    if (e.upgrade == "cost") cost_upgrades[e.table]++;
    // Merchant entries name no upgrade; the others name one of two kinds.
    if (e.table == "merchant") {
      EXPECT_TRUE(e.upgrade.empty()) << e.id;
    } else {
      EXPECT_TRUE(e.upgrade == "cost" || e.upgrade == "raise") << e.id;
    }
    // Every exhausting patch row upgrades its cost.
    if (e.table != "merchant" && e.exhaust) {
      EXPECT_EQ(e.upgrade, "cost") << e.id;
    }
  }
  EXPECT_EQ(static_cast<int64_t>(entries.size()), get_int(rw, "rows"));
  int64_t cond_total = 0, exh_total = 0, cost_total = 0;
  for (const auto& [table, def] : rw["owners"].items()) {
    EXPECT_EQ(rows[table], get_int(def, "rows")) << table;
    EXPECT_EQ(conditioned[table], get_int(def, "conditioned")) << table;
    EXPECT_EQ(exhausting[table], get_int(def, "exhausting")) << table;
    int64_t types = 0;
    // The skeleton gives no card type, so the type figures are held to the owner's row count
    // instead.
    for (const auto& [t, n] : def["types"].items()) types += n.get<int64_t>();
    EXPECT_EQ(types, get_int(def, "rows")) << table;
    cond_total += conditioned[table];
    exh_total += exhausting[table];
    cost_total += cost_upgrades[table];
  }
  EXPECT_EQ(cond_total, get_int(rw, "conditioned"));
  EXPECT_EQ(exh_total, get_int(rw, "exhausting"));
  EXPECT_EQ(cost_total, get_int(rw["patch_upgrades"], "cost"));
  for (const auto& [kind, def] : rw["condition_kinds"].items())
    EXPECT_EQ(kinds[kind], get_int(def, "rows")) << kind;
  for (const auto& [stance, n] : rw["stances"].items())
    EXPECT_EQ(stances[stance], n.get<int64_t>()) << stance;
  const Value& pu = rw["patch_upgrades"];
  EXPECT_EQ(get_int(pu, "damage") + get_int(pu, "block") + get_int(pu, "heal") + get_int(pu, "draw"),
            get_int(pu, "raises"));
  // Raises and cost upgrades share out the rows of the three tables that carry upgrades; the
  // merchant rows stay outside this sum.
  EXPECT_EQ(get_int(pu, "raises") + get_int(pu, "cost"), rows["priest"] + rows["ninja"] + rows["swordsman"]);
}

TEST(Expectations, CardCountTablesAddUp) {
  const Value& cards = default_expectations().counts["cards"];
  const Value& total = cards["total"];
  std::map<std::string, int64_t> types, rarities;
  int64_t rows = 0, written = 0, rebuilt = 0;
  // The index is the cost, 0 to 4.
  std::vector<int64_t> costs(5, 0);
  for (const auto& [owner, def] : cards["owners"].items()) {
    int64_t own_types = 0, own_rarities = 0, own_costs = 0;
    for (const auto& [t, n] : def["types"].items())
      types[t] += n.get<int64_t>(), own_types += n.get<int64_t>();
    for (const auto& [t, n] : def["rarities"].items())
      rarities[t] += n.get<int64_t>(), own_rarities += n.get<int64_t>();
    for (size_t i = 0; i < 5; ++i)
      costs[i] += get_int(def["costs"], i), own_costs += get_int(def["costs"], i);
    EXPECT_EQ(own_types, get_int(def, "rows")) << owner;
    EXPECT_EQ(own_rarities, get_int(def, "rows")) << owner;
    EXPECT_EQ(own_costs, get_int(def, "rows")) << owner;
    EXPECT_EQ(get_int(def, "as_written") + get_int(def, "rebuilt"), get_int(def, "rows")) << owner;
    rows += get_int(def, "rows");
    written += get_int(def, "as_written");
    rebuilt += get_int(def, "rebuilt");
  }
  EXPECT_EQ(rows, get_int(total, "rows"));
  EXPECT_EQ(written, get_int(total, "as_written"));
  // Held against the rework table instead of the card total, which ties the two tables together: a
  // card counted as rebuilt needs a rework row.
  EXPECT_EQ(rebuilt, get_int(default_expectations().counts["rework"], "rows"));
  for (const auto& [t, n] : total["types"].items()) EXPECT_EQ(types[t], n.get<int64_t>()) << t;
  for (const auto& [t, n] : total["rarities"].items()) EXPECT_EQ(rarities[t], n.get<int64_t>()) << t;
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(costs[i], get_int(total["costs"], i)) << i;
  const Value& rt = cards["route_tags"];
  EXPECT_EQ(get_int(rt, "as_written") + get_int(rt, "rebuilt"), get_int(rt, "rows"));
  // Priest effect keys are counted over rows as written, so the tags of rebuilt rows are left out
  // of this figure.
  EXPECT_EQ(get_int(cards["owners"]["priest"]["effect_keys"], "route_tags"), get_int(rt, "as_written"));
}

TEST(Expectations, MerchantSkeletonFollowsTheRouteLists) {
  // The merchant table runs in route-list order: the shared cards, then each route's own, in route order.
  const CatalogueSources& src = default_catalogue_sources();
  std::vector<std::string> want;
  std::map<std::string, std::string> route_of;
  for (const auto& [route, def] : src.merchant_archetypes.items()) {
    for (const auto& id : string_list(def["cards"])) {
      // A second sighting turns the route into "shared" and does not list the id again. With lists
      // x, y and y, z, want is x, y, z and the final order below is y, x, z.
      if (route_of.count(id)) {
        route_of[id] = "shared";
      } else {
        route_of[id] = route;
        want.push_back(id);
      }
    }
  }
  std::vector<std::string> shared, rest, got;
  // The conditional picks the vector to append to, so both halves keep the order of first sight.
  for (const auto& id : want) (route_of[id] == "shared" ? shared : rest).push_back(id);
  shared.insert(shared.end(), rest.begin(), rest.end());
  for (const auto& e : skeleton_entries(default_expectations())) {
    if (e.table != "merchant") continue;
    got.push_back(e.id);
    EXPECT_EQ(e.route, route_of[e.id]) << e.id;
  }
  EXPECT_EQ(got, shared);
}

TEST(Helpers, TextMeasures) {
  // Numbers match whole: 1 is not found in 12, nor 12 in 120.
  struct Case {
    const char* text;
    int64_t number;
    bool has_number;
  } cases[] = {{"抽 1 张牌", 1, true}, {"额外造成 12 点", 1, false}, {"额外造成 12 点", 12, true},
               {"120 点", 12, false},  {"至少为 2 时", 2, true},     {"", 0, false}};
  for (const auto& c : cases)
    EXPECT_EQ(text_has_number(c.text, c.number), c.has_number) << c.text << " " << c.number;

  // An opening brace that is never closed comes back as an empty name instead of being dropped.
  EXPECT_EQ(placeholders("造成 {d} 点伤害，共 {hits} 次。{"), (std::vector<std::string>{"d", "hits", ""}));
  EXPECT_TRUE(placeholders("无效果。消耗。").empty());
  // Characters count, not bytes: two for 牧师, one space, three for 60% and one full stop make 7.
  EXPECT_EQ(text_length("牧师 60%。"), 7u);
  EXPECT_EQ(sentence_count("一。二！三？"), 3u);
  // A text without an end mark has zero sentences, so a one-sentence rule rejects it.
  EXPECT_EQ(sentence_count("没有句号"), 0u);
}

TEST(Helpers, SectionSelectors) {
  EXPECT_TRUE(section_matches("cards.witch", "cards"));
  EXPECT_TRUE(section_matches("cards", "cards"));
  // The section comes first, the selector second; a selector covers itself and what follows it
  // after a dot, never its parent.
  EXPECT_FALSE(section_matches("cards", "cards.witch"));
  EXPECT_FALSE(section_matches("cardsx", "cards"));
  EXPECT_TRUE(is_section_name("rework.merchant"));
  EXPECT_TRUE(is_section_name("joint"));
  EXPECT_FALSE(is_section_name("enemy"));
}

}  // namespace
}  // namespace qv::validate
