#pragma once
// Easing curves for tweens: a transition (the curve's shape) and an ease (which end it bends).

namespace qv {

enum class Trans { linear, quad, cubic, quint, back };
enum class Ease { in, out, in_out };

// Overshoot of the back curve (about 10%).
inline constexpr double BACK_OVERSHOOT = 1.70158;

// The eased progress for linear progress t in [0, 1] (t is clamped); 0 at 0 and 1 at 1.
double ease_value(Trans trans, Ease ease, double t);

}  // namespace qv
