// catalogue_check: runs the content checks over the game's own catalogue.
//
//   catalogue_check                    faults, then what is left to author, section by section
//   catalogue_check --strict <s>...    also fail on what is left in those sections ("cards", "cards.witch")
//   catalogue_check --summary          the invariant figures as JSON
//   catalogue_check --cards <owner>    every card of an owner, plain and upgraded, with its filled text
//   catalogue_check --enemies          each enemy with its chapter, max_hp and damage per cycle
//   catalogue_check --texts            character, buff and relic texts
//
// Exit status: 0 when nothing fails, 1 when a check fails, 2 for a bad command line.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "content/catalogue.h"
#include "content/validate/expectations.h"
#include "content/validate/logged_build.h"
#include "content/validate/review.h"
#include "content/validate/validator.h"

namespace {

const char* kUsage =
    "usage: catalogue_check [--strict <section>...] [--summary] [--cards <owner>] [--enemies] [--texts]\n"
    "sections: shape facts cards rework routes build characters enemies relics events joint\n"
    "          (an owner part such as cards.witch or rework.merchant names one owner)\n"
    "owners:   witch priest ninja merchant swordsman neutral\n";

int usage(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "catalogue_check: %s\n", problem.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

struct Options {
  std::vector<std::string> strict;
  bool summary = false;
  std::string cards_owner;
  bool enemies = false;
  bool texts = false;
};

// The enemy, relic and event tables of the catalogue, in the form the checks read.
void add_encounter_tables(const qv::Catalogue& cat, qv::validate::ValidationInput& input) {
  qv::validate::EnemyTables t;
  for (const auto& [id, row] : cat.enemies) t.enemies[id] = row;
  t.normal_pools = qv::Value(cat.normal_enemy_pools);
  t.normal_groups = qv::Value(cat.normal_enemy_groups);
  t.elite_pools = qv::Value(cat.elite_enemy_pools);
  t.boss_pools = qv::Value(cat.boss_enemy_pools);
  input.enemies = std::move(t);
  qv::Value relics = qv::Value::object();
  for (const auto& [id, row] : cat.relics) relics[id] = row;
  input.relics = std::move(relics);
  input.event_titles = qv::Value(cat.event_titles);
  input.event_texts = qv::Value(cat.event_texts);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qv::validate;
  Options opt;
  bool strict_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--strict") {
      strict_given = true;
      while (i + 1 < argc && std::string_view(argv[i + 1]).rfind("--", 0) != 0) {
        const std::string s = argv[++i];
        if (!is_section_name(s)) return usage("unknown section '" + s + "'");
        opt.strict.push_back(s);
      }
    } else if (arg == "--summary") {
      opt.summary = true;
    } else if (arg == "--cards") {
      if (i + 1 >= argc) return usage("--cards needs an owner");
      opt.cards_owner = argv[++i];
    } else if (arg == "--enemies") {
      opt.enemies = true;
    } else if (arg == "--texts") {
      opt.texts = true;
    } else {
      return usage("unknown argument '" + std::string(arg) + "'");
    }
  }
  if (strict_given && opt.strict.empty()) return usage("--strict needs at least one section");

  const qv::CatalogueSources& sources = qv::default_catalogue_sources();
  const LoggedBuild built = build_with_log(sources);
  ValidationInput input{built.catalogue,
                        sources,
                        built.errors,
                        std::nullopt,
                        std::nullopt,
                        std::nullopt,
                        default_expectation_problems()};
  add_encounter_tables(built.catalogue, input);

  if (!opt.cards_owner.empty()) {
    const std::string out = review_cards(input, opt.cards_owner);
    if (out.empty()) return usage("no cards for owner '" + opt.cards_owner + "'");
    std::fputs(out.c_str(), stdout);
    return 0;
  }
  if (opt.enemies || opt.texts) {
    if (opt.enemies) std::fputs(review_enemies(input).c_str(), stdout);
    if (opt.texts) std::fputs(review_texts(input).c_str(), stdout);
    return 0;
  }

  const Expectations& ex = default_expectations();
  const Report report = validate_content(input, ex);
  if (opt.summary) {
    std::puts(summary(input, ex, report).dump(2).c_str());
  } else {
    std::fputs(render_report(report, opt.strict).c_str(), stdout);
  }
  return report_fails(report, opt.strict) ? 1 : 0;
}
