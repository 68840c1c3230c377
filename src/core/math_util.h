#pragma once
// Rounding the way the rules count: halves go away from zero, floor and ceil give whole numbers,
// and integer division truncates toward zero. Every helper is total: NaN reads as 0, results
// outside the 64-bit range clamp to its ends, and a division by zero gives 0.

#include <cmath>
#include <cstdint>
#include <limits>

namespace qv {

namespace detail {
// A whole-valued double (or NaN/inf) to int64, clamped.
inline int64_t whole_to_int(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (x <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}
}  // namespace detail

// 2.5 -> 3, -2.5 -> -3, 2.4999 -> 2. std::round is exactly this (no x + 0.5 trick, which gets
// 0.49999999999999994 wrong).
inline int64_t round_half_away(double x) {
  return detail::whole_to_int(std::round(x));
}
inline int64_t floor_int(double x) {
  return detail::whole_to_int(std::floor(x));
}
inline int64_t ceil_int(double x) {
  return detail::whole_to_int(std::ceil(x));
}

// a / b toward zero (7 / -2 = -3). b == 0 gives 0; INT64_MIN / -1 gives INT64_MAX.
inline int64_t div_trunc(int64_t a, int64_t b) {
  if (b == 0) return 0;
  if (b == -1) return a == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -a;
  return a / b;
}

// a / b toward negative infinity (-7 / 2 = -4), with the same guards as div_trunc.
inline int64_t div_floor(int64_t a, int64_t b) {
  int64_t q = div_trunc(a, b);
  if (b != 0 && b != -1 && (a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace qv
