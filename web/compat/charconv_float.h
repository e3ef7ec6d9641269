// Floating-point std::from_chars and std::to_chars for the browser build only: the libc++ that
// ships with Debian's emscripten has just the integer ones, and the game reads and writes its
// numbers through them. CMake force-includes this header into every C++ file of that build.
//
// Both keep the contract the game relies on: from_chars takes no leading blanks or '+' and leaves
// the value alone on failure; to_chars writes the shortest text that reads back to the same double.
#pragma once
#if defined(__EMSCRIPTEN__) && defined(__cplusplus)
#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '\r' || *first == '\f' ||
      *first == '\v' || *first == '+')
    return {first, errc::invalid_argument};
  const std::string text(first, last);  // strtod needs the end marked
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  // strtod also reads hexadecimal, which from_chars in general format does not.
  const char* digits = first + (*first == '-' ? 1 : 0);
  if (stop - digits > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    value = *first == '-' ? -0.0 : 0.0;  // from_chars reads the "0" and stops at the 'x'
    return {digits + 1, errc()};
  }
  // ERANGE also comes with subnormal results, which from_chars takes; only overflow to infinity
  // and underflow to zero are out of range.
  if (errno == ERANGE && (parsed == 0 || parsed == HUGE_VAL || parsed == -HUGE_VAL))
    return {stop, errc::result_out_of_range};
  value = parsed;
  return {stop, errc()};
}

inline to_chars_result to_chars(char* first, char* last, double value) {
  char buffer[40];
  int length = 0;
  for (int precision = 1; precision <= 17; ++precision) {
    length = std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    if (std::strtod(buffer, nullptr) == value || value != value) break;
  }
  if (length < 0 || length > last - first) return {last, errc::value_too_large};
  std::memcpy(first, buffer, static_cast<size_t>(length));
  return {first + length, errc()};
}

}  // namespace std
#endif
