#include "core/number_to_text.h"

#include <cmath>
#include <cstdint>

namespace zb {

std::string number_to_text(double value) {
  // Scores are whole and non-negative; anything else is shown by its whole part, sign kept.
  const bool negative = value < 0;
  const auto whole = static_cast<std::uint64_t>(std::floor(std::fabs(value)));
  std::string digits = std::to_string(whole);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return negative ? "-" + out : out;
}

}  // namespace zb
