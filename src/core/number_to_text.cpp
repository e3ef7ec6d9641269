#include "core/number_to_text.h"

#include <cmath>
#include <cstdio>

namespace zb {

std::string number_to_text(double value) {
  // Scores are whole and non-negative; anything else is shown by its whole part, sign kept.
  const bool negative = value < 0;
  // Printed from the double itself: a saved best score may lie beyond any integer type.
  char buffer[400];
  const double whole = std::isfinite(value) ? std::floor(std::fabs(value)) : 0;
  std::snprintf(buffer, sizeof buffer, "%.0f", whole);
  const std::string digits = buffer;
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return negative ? "-" + out : out;
}

}  // namespace zb
