/*
 * Maps a progress value to an eased one, keeping no state: the input is clamped first, then one
 * formula per curve applies, with cubic, back and circ split at t = 0.5.
 */
#include "platform/ease.h"

#include "platform/portable_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zb {

double ease_value(ease curve, double t) {
  // Without this, t = -1 would have in_out_circ take the square root of 1 - 4.
  t = std::clamp(t, 0.0, 1.0);
  switch (curve) {
    case ease::linear:
      return t;
    case ease::in_out_sine:
      return -(math::cos(std::numbers::pi * t) - 1) / 2;
    case ease::in_out_cubic:
      return t < 0.5 ? 4 * t * t * t : 1 - math::pow_int(-2 * t + 2, 3) / 2;
    case ease::in_out_back: {
      constexpr double s = 1.70158 * 1.525;  // Penner's overshoot, scaled for the in-out form
      // At t = 0.25 this is 0.25 * (1.797 - 2.595) / 2, about -0.1, so callers must accept results
      // outside [0, 1].
      return t < 0.5 ? (math::pow_int(2 * t, 2) * ((s + 1) * 2 * t - s)) / 2
                     : (math::pow_int(2 * t - 2, 2) * ((s + 1) * (t * 2 - 2) + s) + 2) / 2;
    }
    case ease::in_out_circ:
      return t < 0.5 ? (1 - std::sqrt(1 - math::pow_int(2 * t, 2))) / 2
                     : (std::sqrt(1 - math::pow_int(-2 * t + 2, 2)) + 1) / 2;
  }
  // Reached only by a value outside the enumerators, which then eases linearly.
  return t;
}

}  // namespace zb
