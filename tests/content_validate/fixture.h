#pragma once
// A small catalogue that meets a small expectation table exactly: three characters, a few cards each,
// one rebuilt priest card and two rebuilt merchant cards. Tests break one thing at a time.

#include "content/catalogue.h"
#include "content/validate/expectations.h"
#include "content/validate/logged_build.h"
#include "content/validate/validator.h"

namespace qv::validate::testing {

struct Fixture {
  CatalogueSources sources;
  Expectations ex;

  Fixture();

  Value& base_row(const std::string& owner, const std::string& id) {
    return sources.base_cards_by_owner[owner][id];
  }

  // Builds the catalogue from the sources as they are now and runs the checks.
  Report run(std::optional<EnemyTables> enemies = std::nullopt) const;
};

// The findings that name a subject.
std::vector<const Finding*> naming(const Report& r, std::string_view subject);
// A readable list of findings, for failure messages.
std::string dump(const Report& r);

}  // namespace qv::validate::testing
