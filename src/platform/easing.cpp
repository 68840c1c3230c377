#include "platform/easing.h"

#include <cmath>

namespace qv {

namespace {

// The "in" form of each curve; out and in-out are built from it.
double ease_in(Trans trans, double t) {
  switch (trans) {
    case Trans::linear:
      return t;
    case Trans::quad:
      return t * t;
    case Trans::cubic:
      return t * t * t;
    case Trans::quint:
      return t * t * t * t * t;
    case Trans::back:
      return t * t * ((BACK_OVERSHOOT + 1.0) * t - BACK_OVERSHOOT);
  }
  return t;
}

}  // namespace

double ease_value(Trans trans, Ease ease, double t) {
  if (!(t > 0.0)) return 0.0;  // also catches NaN
  if (t >= 1.0) return 1.0;
  switch (ease) {
    case Ease::in:
      return ease_in(trans, t);
    case Ease::out:
      return 1.0 - ease_in(trans, 1.0 - t);
    case Ease::in_out:
      return t < 0.5 ? 0.5 * ease_in(trans, 2.0 * t) : 1.0 - 0.5 * ease_in(trans, 2.0 - 2.0 * t);
  }
  return t;
}

}  // namespace qv
