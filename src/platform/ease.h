// The Penner easing curves the game names. Each maps progress t in [0, 1] to [0, 1]
// (in-out back overshoots a little on both ends).
#pragma once

namespace zb {

enum class ease { linear, in_out_sine, in_out_cubic, in_out_back, in_out_circ };

double ease_value(ease curve, double t);

}  // namespace zb
