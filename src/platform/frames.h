// Durations are frame counts that the game often computes as fractions of room_speed
// (room_speed / 3 at 50 frames a second is 16.67). A fractional count is made whole by rounding
// up: the alarm or tween ends on the first frame at which the whole duration has passed, so a
// positive duration never collapses to zero frames. Negative counts mean "off".
#pragma once
#include <cmath>
#include <limits>

namespace zb {

inline int whole_frames(double frames) {
  // Not a number (a division by a zero rate, say) is off; a count beyond an int is the longest
  // one, which never runs out in practice. Casting either to int would be undefined.
  if (!(frames >= 0)) return -1;
  if (frames >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  // The small tolerance keeps 50 * 0.3 (= 15.000000000000002) at 15.
  return static_cast<int>(std::ceil(frames - 1e-9));
}

}  // namespace zb
