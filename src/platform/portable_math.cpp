#include "platform/portable_math.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

// The polynomial kernels and reduction constants are the classic fdlibm ones (Sun's freely
// distributable libm), which only use additions, multiplications and divisions, and so round
// the same on every IEEE-754 machine.

namespace zb::math {

namespace {

constexpr double pi = 3.14159265358979311600e+00;
constexpr double pi_lo = 1.2246467991473531772e-16;  // pi - the double pi
constexpr double pio2_hi = 1.57079632679489655800e+00;
constexpr double pio4 = 7.85398163397448278999e-01;

// sin and cos on [-pi/4, pi/4].
double sin_kernel(double x) {
  constexpr double s1 = -1.66666666666666324348e-01, s2 = 8.33333333332248946124e-03,
                   s3 = -1.98412698298579493134e-04, s4 = 2.75573137070700676789e-06,
                   s5 = -2.50507602534068634195e-08, s6 = 1.58969099521155010221e-10;
  if (std::fabs(x) < 0x1p-27) return x;  // sin x = x to the last bit; keeps -0 as -0
  const double z = x * x;
  const double r = s2 + z * (s3 + z * (s4 + z * (s5 + z * s6)));
  return x + z * x * (s1 + z * r);
}

double cos_kernel(double x) {
  constexpr double c1 = 4.16666666666666019037e-02, c2 = -1.38888888888741095749e-03,
                   c3 = 2.48015872894767294178e-05, c4 = -2.75573143513906633035e-07,
                   c5 = 2.08757232129817482790e-09, c6 = -1.13596475577881948265e-11;
  const double z = x * x, w = z * z;
  const double r = z * (c1 + z * (c2 + z * c3)) + w * w * (c4 + z * (c5 + z * c6));
  const double hz = 0.5 * z;
  const double a = 1.0 - hz;
  // (1 - a) - hz recovers what 1 - hz lost to rounding.
  return a + (((1.0 - a) - hz) + z * r);
}

// r is the argument reduced to [-pi/4, pi/4], quadrant the number of quarter turns taken off.
double sin_of(double r, int quadrant) {
  switch (quadrant & 3) {
    case 0: return sin_kernel(r);
    case 1: return cos_kernel(r);
    case 2: return -sin_kernel(r);
    default: return -cos_kernel(r);
  }
}

double cos_of(double r, int quadrant) { return sin_of(r, quadrant + 1); }

// Cody-Waite reduction by pi/2 in three pieces; the first two have 33 significant bits, so
// their products with n are exact for |n| < 2^20 (|x| below about 1.6e6).
double reduce(double x, int& quadrant) {
  constexpr double two_over_pi = 6.36619772367581382433e-01;
  constexpr double p1 = 1.57079632673412561417e+00, p2 = 6.07710050630396597660e-11,
                   p3 = 2.02226624879595063154e-21;
  const double n = std::nearbyint(x * two_over_pi);
  quadrant = static_cast<int>(std::fmod(n, 4.0));
  if (quadrant < 0) quadrant += 4;
  return ((x - n * p1) - n * p2) - n * p3;
}

// Degrees to a remainder in [-45, 45] plus quarter turns. Every step is exact: fmod is, and
// each subtraction of a multiple of 90 is between numbers within a factor of two.
double reduce_degrees(double degrees, int& quadrant) {
  const double a = std::fmod(degrees, 360.0);  // keeps the sign of degrees
  const double n = std::nearbyint(a / 90.0);
  quadrant = static_cast<int>(n);
  if (quadrant < 0) quadrant += 4;
  return (a - 90.0 * n) * (pi / 180.0);
}

}  // namespace

double sin(double x) {
  if (!std::isfinite(x)) return x - x;  // NaN, as the C library gives
  if (std::fabs(x) <= pio4) return sin_kernel(x);
  int q;
  const double r = reduce(x, q);
  return sin_of(r, q);
}

double cos(double x) {
  if (!std::isfinite(x)) return x - x;
  if (std::fabs(x) <= pio4) return cos_kernel(x);
  int q;
  const double r = reduce(x, q);
  return cos_of(r, q);
}

double dsin(double degrees) {
  if (!std::isfinite(degrees)) return degrees - degrees;
  int q;
  const double r = reduce_degrees(degrees, q);
  return sin_of(r, q);
}

double dcos(double degrees) {
  if (!std::isfinite(degrees)) return degrees - degrees;
  int q;
  const double r = reduce_degrees(degrees, q);
  return cos_of(r, q);
}

double atan(double x) {
  constexpr double hi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                           9.82793723247329054082e-01, 1.57079632679489655800e+00};
  constexpr double lo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                           1.39033110312309984516e-17, 6.12323399573676603587e-17};
  constexpr double t[] = {3.33333333333329318027e-01,  -1.99999999998764832476e-01,
                          1.42857142725034663711e-01,  -1.11111104054623557880e-01,
                          9.09088713343650656196e-02,  -7.69187620504482999495e-02,
                          6.66107313738753120669e-02,  -5.83357013379057348645e-02,
                          4.97687799461593236017e-02,  -3.65315727442169155270e-02,
                          1.62858201153657823623e-02};
  if (std::isnan(x)) return x;
  const bool negative = std::signbit(x);
  double a = std::fabs(x);
  if (a >= 0x1p66) return negative ? -(hi[3] + lo[3]) : hi[3] + lo[3];
  int id;
  if (a < 0.4375) {
    if (a < 0x1p-27) return x;
    id = -1;
  } else if (a < 0.6875) {
    id = 0, a = (2.0 * a - 1.0) / (2.0 + a);
  } else if (a < 1.1875) {
    id = 1, a = (a - 1.0) / (a + 1.0);
  } else if (a < 2.4375) {
    id = 2, a = (a - 1.5) / (1.0 + 1.5 * a);
  } else {
    id = 3, a = -1.0 / a;
  }
  const double z = a * a, w = z * z;
  const double s1 = z * (t[0] + w * (t[2] + w * (t[4] + w * (t[6] + w * (t[8] + w * t[10])))));
  const double s2 = w * (t[1] + w * (t[3] + w * (t[5] + w * (t[7] + w * t[9]))));
  if (id < 0) return x - x * (s1 + s2);
  const double r = hi[id] - ((a * (s1 + s2) - lo[id]) - a);
  return negative ? -r : r;
}

double atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const bool y_neg = std::signbit(y), x_neg = std::signbit(x);
  const int m = (x_neg ? 2 : 0) + (y_neg ? 1 : 0);
  if (y == 0) {
    switch (m) {
      case 0:
      case 1: return y;  // atan2(+-0, +anything) = +-0
      case 2: return pi + pi_lo;
      default: return -pi - pi_lo;
    }
  }
  if (x == 0) return y_neg ? -pio2_hi : pio2_hi;
  if (std::isinf(x)) {
    if (std::isinf(y)) {
      const double r[] = {pio4, -pio4, 3.0 * pio4, -3.0 * pio4};
      return r[m];
    }
    const double r[] = {0.0, -0.0, pi + pi_lo, -pi - pi_lo};
    return r[m];
  }
  if (std::isinf(y)) return y_neg ? -pio2_hi : pio2_hi;
  const int k = std::ilogb(y) - std::ilogb(x);
  double z;
  if (k > 60) z = pio2_hi + 0.5 * pi_lo;  // |y/x| beyond 2^60
  else if (x_neg && k < -60) z = 0.0;     // |y/x| below 2^-60, x negative
  else z = atan(std::fabs(y / x));
  switch (m) {
    case 0: return z;
    case 1: return -z;
    case 2: return pi - (z - pi_lo);
    default: return (z - pi_lo) - pi;
  }
}

double hypot(double x, double y) {
  x = std::fabs(x), y = std::fabs(y);
  if (std::isinf(x) || std::isinf(y)) return std::numeric_limits<double>::infinity();
  if (std::isnan(x) || std::isnan(y)) return x + y;
  if (x < y) std::swap(x, y);
  if (y == 0) return x;
  // Powers of two keep the squares away from overflow and underflow without rounding.
  double scale = 1.0;
  // A y too small to matter next to x may underflow to zero; that is harmless.
  if (x > 0x1p500) x *= 0x1p-600, y *= 0x1p-600, scale = 0x1p600;
  else if (x < 0x1p-500) x *= 0x1p600, y *= 0x1p600, scale = 0x1p-600;
  return std::sqrt(x * x + y * y) * scale;
}

double pow_int(double base, int exponent) {
  const unsigned n = exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
  auto power = [n](double b) {
    double result = 1.0;
    for (unsigned k = n; k; k >>= 1, b *= b)
      if (k & 1) result *= b;
    return result;
  };
  const double p = power(base);
  if (exponent >= 0) return p;
  // Inverting at the end rounds once; only when the positive power overflows or underflows
  // does the inverse's power stand in (2^-1074 is reachable that way, not the other).
  if (std::isfinite(p) && p != 0) return 1.0 / p;
  return power(1.0 / base);
}

}  // namespace zb::math
