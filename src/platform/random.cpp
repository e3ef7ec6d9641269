#include "platform/random.h"

namespace zb {

void random_source::reseed(std::uint64_t seed) {
  seed_ = seed;
  engine_.seed(seed);
}

double random_source::real(double a, double b) {
  const double unit = static_cast<double>(engine_() >> 11) * 0x1.0p-53;  // [0, 1), 53 bits
  return a + (b - a) * unit;
}

std::uint64_t random_source::below(std::uint64_t n) {
  if (n <= 1) return 0;
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
  std::uint64_t v;
  do v = engine_();
  while (v >= limit);
  return v % n;
}

}  // namespace zb
