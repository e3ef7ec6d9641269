// Trigonometry, hypot and whole powers computed by the game itself. The C libraries' versions
// differ in the last bit between glibc, mingw's runtime and the browser's, and a chaotic game
// turns one bit into a different game; these give the same bits everywhere (built without
// contraction into fused multiply-adds, see CMakeLists.txt). Accurate to about one ulp.
#pragma once

namespace zb::math {

double sin(double radians);
double cos(double radians);
// Degrees, reduced exactly, so that whole multiples of 90 give exact results.
double dsin(double degrees);
double dcos(double degrees);
double atan(double x);
double atan2(double y, double x);
double hypot(double x, double y);
// base raised to a whole power, by repeated squaring.
double pow_int(double base, int exponent);

}  // namespace zb::math
