/*
 * Checks the rounding and integer division helpers against tables in which a row gives an input
 * and the result expected from every function of its group. Inputs with no exact int64_t answer
 * are pinned as well: NaN gives 0, and values out of range stop at INT64_MIN or INT64_MAX.
 */
#include "core/math_util.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(MathUtil, RoundingTable) {
  struct Case {
    double x;
    int64_t round, floor, ceil;
  };
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  // Halves move away from zero, so -2.5 rounds to -3, while its floor is -3 and its ceiling -2.
  for (Case c : std::vector<Case>{
           {0.0, 0, 0, 0},
           {0.5, 1, 0, 1},
           {1.5, 2, 1, 2},
           {2.5, 3, 2, 3},  // not banker's rounding
           {-0.5, -1, -1, 0},
           {-1.5, -2, -2, -1},
           {-2.5, -3, -3, -2},
           {2.4999999999999996, 2, 2, 3},
           {0.49999999999999994, 0, 0, 1},  // the x + 0.5 trick would give 1
           {-0.49999999999999994, 0, -1, 0},
           {7.0, 7, 7, 7},
           {-7.0, -7, -7, -7},
           {1.2 * 3.0, 4, 3, 4},  // 3.5999999999999996
           {12.5 * 1.5, 19, 18, 19},
           {nan, 0, 0, 0},
           {inf, INT64_MAX, INT64_MAX, INT64_MAX},
           {-inf, INT64_MIN, INT64_MIN, INT64_MIN},
           {1e300, INT64_MAX, INT64_MAX, INT64_MAX},
       }) {
    EXPECT_EQ(round_half_away(c.x), c.round) << c.x;
    EXPECT_EQ(floor_int(c.x), c.floor) << c.x;
    EXPECT_EQ(ceil_int(c.x), c.ceil) << c.x;
  }
}

TEST(MathUtil, IntegerDivisionTable) {
  struct Case {
    int64_t a, b, trunc, floor;
  };
  // The two quotients differ when the signs differ and there is a remainder: -7 / 2 is -3.5, which
  // truncates to -3 and floors to -4. Dividing by 0 gives 0, and INT64_MIN / -1 stops at INT64_MAX
  // because the true quotient is one above it.
  for (Case c : std::vector<Case>{
           {7, 2, 3, 3},
           {-7, 2, -3, -4},
           {7, -2, -3, -4},
           {-7, -2, 3, 3},
           {6, 3, 2, 2},
           {-6, 3, -2, -2},
           {0, 5, 0, 0},
           {1, 0, 0, 0},
           {INT64_MIN, -1, INT64_MAX, INT64_MAX},
           {INT64_MIN, 1, INT64_MIN, INT64_MIN},
           {INT64_MIN, 2, INT64_MIN / 2, INT64_MIN / 2},
       }) {
    EXPECT_EQ(div_trunc(c.a, c.b), c.trunc) << c.a << " / " << c.b;
    EXPECT_EQ(div_floor(c.a, c.b), c.floor) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace qv
