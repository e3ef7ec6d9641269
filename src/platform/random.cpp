/*
 * Wraps a 64-bit Mersenne Twister whose state can be saved as text and restored, and draws reals
 * and bounded integers from it.
 */
#include "platform/random.h"

#include <sstream>

namespace zb {

void random_source::reseed(std::uint64_t seed) {
  seed_ = seed;
  engine_.seed(seed);
}

std::string random_source::state() const {
  std::ostringstream out;
  out << engine_;
  return out.str();
}

bool random_source::set_state(std::string_view text) {
  std::istringstream in{std::string(text)};
  // Parsed into a spare engine, so bad text leaves the current one untouched.
  std::mt19937_64 e;
  in >> e;
  if (in.fail()) return false;
  in >> std::ws;
  if (!in.eof()) return false;
  engine_ = e;
  return true;
}

double random_source::real(double a, double b) {
  const double unit = static_cast<double>(engine_() >> 11) * 0x1.0p-53;  // [0, 1), 53 bits
  return a + (b - a) * unit;
}

std::uint64_t random_source::below(std::uint64_t n) {
  if (n <= 1) return 0;
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
  // With n = 10, UINT64_MAX % n is 5, so the top six values are redrawn.
  std::uint64_t v;
  do v = engine_();
  while (v >= limit);
  return v % n;
}

}  // namespace zb
