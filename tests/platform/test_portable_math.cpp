// The game's own trigonometry against the C library's: the same values to within two ulps, the
// same special cases, and exact results where the game relies on them (whole quarter turns).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/portable_math.h"

namespace {

using namespace zb;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Distance in representable doubles between two finite values of the same sign or zero.
std::int64_t ulps(double a, double b) {
  auto key = [](double v) {
    std::int64_t i;
    std::memcpy(&i, &v, sizeof i);
    return i < 0 ? std::numeric_limits<std::int64_t>::min() - i : i;
  };
  const std::int64_t d = key(a) - key(b);
  return d < 0 ? -d : d;
}

// Within two ulps, or within an absolute tolerance next to zero.
::testing::AssertionResult close(double ours, double libm, double arg, double near_zero = 0x1p-1070) {
  if (ulps(ours, libm) <= 2 || std::fabs(ours - libm) < near_zero) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at " << arg << ": " << ours << " vs " << libm << " ("
                                       << ulps(ours, libm) << " ulps)";
}

// A deterministic sweep of arguments from tiny to large, both signs.
template <class F>
void sweep(double lo, double hi, int n, F f) {
  for (int i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    const double mag = lo * std::pow(hi / lo, t);  // log-spaced
    f(mag), f(-mag), f(hi * t), f(-hi * t);
  }
}

TEST(PortableMath, SinCosMatchTheCLibrary) {
  sweep(1e-12, 1e5, 20000, [](double x) {
    EXPECT_TRUE(close(math::sin(x), std::sin(x), x));
    EXPECT_TRUE(close(math::cos(x), std::cos(x), x));
  });
}

TEST(PortableMath, DegreesMatchAndQuarterTurnsAreExact) {
  sweep(1e-9, 1e6, 20000, [](double d) {
    // Reduced in degrees first (exactly) and taken in long double, the reference is good to
    // far below a double's ulp, except at whole quarter turns, where ours are exactly zero.
    const long double r = std::fmod(static_cast<long double>(d), 360.0L) * (3.14159265358979323846264338L / 180);
    EXPECT_TRUE(close(math::dsin(d), static_cast<double>(std::sin(r)), d, 1e-18));
    EXPECT_TRUE(close(math::dcos(d), static_cast<double>(std::cos(r)), d, 1e-18));
  });
  const struct { double deg, sin, cos; } turns[] = {
      {0, 0, 1},     {90, 1, 0},    {180, 0, -1},  {270, -1, 0},   {360, 0, 1},
      {-90, -1, 0},  {-180, 0, -1}, {450, 1, 0},   {-720, 0, 1},   {36000090, 1, 0},
  };
  for (const auto& t : turns) {
    EXPECT_EQ(math::dsin(t.deg), t.sin) << t.deg;
    EXPECT_EQ(math::dcos(t.deg), t.cos) << t.deg;
  }
  EXPECT_NEAR(math::dsin(30), 0.5, 1e-16);
  EXPECT_NEAR(math::dcos(60), 0.5, 1e-16);
  EXPECT_EQ(math::dsin(-30), -math::dsin(30));
}

TEST(PortableMath, AtanAndAtan2MatchTheCLibrary) {
  sweep(1e-12, 1e12, 20000, [](double x) { EXPECT_TRUE(close(math::atan(x), std::atan(x), x)); });
  for (int i = 0; i < 3600; ++i) {
    const double a = i * 0.1 * M_PI / 180, len = 1 + i % 7 * 1000.5;
    const double y = len * std::sin(a), x = len * std::cos(a);
    EXPECT_TRUE(close(math::atan2(y, x), std::atan2(y, x), a));
  }
}

TEST(PortableMath, SpecialCasesAreTheCLibrarys) {
  const double specials[] = {0.0, -0.0, 1.0, -1.0, 1e-310, -1e300, inf, -inf, nan};
  for (double y : specials)
    for (double x : specials) {
      const double ours = math::atan2(y, x), libm = std::atan2(y, x);
      if (std::isnan(libm)) {
        EXPECT_TRUE(std::isnan(ours)) << y << "," << x;
        continue;
      }
      EXPECT_TRUE(close(ours, libm, y)) << "atan2(" << y << ", " << x << ")";
      EXPECT_EQ(std::signbit(ours), std::signbit(libm)) << "atan2(" << y << ", " << x << ")";
      EXPECT_EQ(math::hypot(y, x), std::hypot(y, x)) << "hypot(" << y << ", " << x << ")";
    }
  for (double v : {inf, -inf, nan}) {
    EXPECT_TRUE(std::isnan(math::sin(v)));
    EXPECT_TRUE(std::isnan(math::cos(v)));
    EXPECT_TRUE(std::isnan(math::dsin(v)));
    EXPECT_TRUE(std::isnan(math::dcos(v)));
  }
  EXPECT_TRUE(std::signbit(math::sin(-0.0)));
  EXPECT_EQ(math::hypot(inf, nan), inf);
  EXPECT_EQ(math::hypot(nan, -inf), inf);
}

TEST(PortableMath, HypotNeitherOverflowsNorUnderflows) {
  EXPECT_EQ(math::hypot(3, 4), 5);
  EXPECT_EQ(math::hypot(-3, 4), 5);
  const double pairs[][2] = {{1e300, 1e300}, {1e-300, 1e-300}, {1e308, 1}, {1, 1e-320}, {5e-324, 5e-324},
                             {1.7e308, 1.7e308 / 2}, {0x1p500, 0x1p-500}, {123.456, 0.001}};
  for (const auto& p : pairs) EXPECT_TRUE(close(math::hypot(p[0], p[1]), std::hypot(p[0], p[1]), p[0]));
  sweep(1e-6, 1e6, 5000, [](double x) { EXPECT_TRUE(close(math::hypot(x, 0.75 * x + 1), std::hypot(x, 0.75 * x + 1), x)); });
}

TEST(PortableMath, WholePowers) {
  for (int e = -1074; e <= 1023; ++e) ASSERT_EQ(math::pow_int(2.0, e), std::ldexp(1.0, e)) << e;
  EXPECT_EQ(math::pow_int(2.0, 1024), inf);
  EXPECT_EQ(math::pow_int(-3.0, 3), -27);
  EXPECT_EQ(math::pow_int(0.0, 0), 1);
  EXPECT_EQ(math::pow_int(0.0, -1), inf);
  EXPECT_EQ(math::pow_int(7.0, std::numeric_limits<int>::min()), 0);
  EXPECT_TRUE(close(math::pow_int(0.9, 10), std::pow(0.9, 10), 0.9));
}

}  // namespace
