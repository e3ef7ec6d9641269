#include "core/number_to_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace zb {

namespace {

std::string format(double value) {
  // Scores are whole and non-negative; anything else is shown by its whole part, sign kept.
  const bool negative = value < 0;
  const double whole = std::isfinite(value) ? std::floor(std::fabs(value)) : 0;
  // Printed from the double itself: a saved best score may lie beyond any integer type. Below
  // 2^64 the whole number converts exactly, and printing it as an integer is far cheaper than
  // printf's exact decimal expansion (the score is drawn every frame).
  char buffer[400];
  std::size_t length = 0;
  if (whole < 18446744073709551616.0) {
    length = static_cast<std::size_t>(
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(whole)).ptr - buffer);
  } else {
    length = static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, "%.0f", whole));
  }
  std::string out;
  out.reserve(length + length / 3 + 2);
  if (negative) out.push_back('-');
  for (std::size_t i = 0; i < length; ++i) {
    if (i > 0 && (length - i) % 3 == 0) out.push_back(',');
    out.push_back(buffer[i]);
  }
  return out;
}

}  // namespace

std::string number_to_text(double value) {
  // The score is shown every step and changes now and then: its text is kept until it does.
  thread_local double last = 0;
  thread_local std::string text = format(0);
  if (std::memcmp(&value, &last, sizeof value) != 0) {
    last = value;
    text = format(value);
  }
  return text;
}

}  // namespace zb
