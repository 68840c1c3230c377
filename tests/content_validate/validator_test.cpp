#include "content/validate/validator.h"

#include <gtest/gtest.h>

#include "content/validate/review.h"
#include "fixture.h"

namespace qv::validate {
namespace {

using testing::dump;
using testing::Fixture;
using testing::naming;

TEST(Validator, CompleteFixturePasses) {
  const Fixture fx;
  const Report r = fx.run();
  EXPECT_TRUE(r.findings.empty()) << dump(r);
  EXPECT_FALSE(report_fails(r, {"shape", "facts", "cards", "rework", "routes", "build", "characters"}));
}

}  // namespace
}  // namespace qv::validate
