// Checks the browser build's floating-point from_chars/to_chars against the standard's contract.
// web/build.sh compiles it with em++ and runs it under Node.js; it prints "N passed, N failed".
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

int passed = 0, failed = 0;

void check(bool ok, const char* what, std::string_view text) {
  ok ? ++passed : ++failed;
  if (!ok) std::printf("FAIL %s: '%.*s'\n", what, static_cast<int>(text.size()), text.data());
}

}  // namespace

int main() {
  // Every double that matters round-trips through the shortest text, sign of zero and subnormals included.
  const double values[] = {0, -0.0, 1, 0.1, 1.0 / 3, 123456789.125, 1e300, -2.5e-310, 5e-324, 1.7976931348623157e308, 50};
  for (double v : values) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, v);
    *written.ptr = '\0';
    double back = 42;
    const auto read = std::from_chars(text, written.ptr, back);
    check(read.ec == std::errc() && read.ptr == written.ptr && back == v && std::signbit(back) == std::signbit(v),
          "round trip", text);
  }
  char small[3];
  check(std::to_chars(small, small + 3, 0.125).ec == std::errc::value_too_large, "too small a buffer", "0.125");

  // Refused text leaves the value alone.
  for (const char* text : {"", " 1", "+1", "x", "-", "1e999", "1e-999"}) {
    double d = 7;
    const auto r = std::from_chars(text, text + std::strlen(text), d);
    check(r.ec != std::errc() && d == 7, "refused", text);
  }
  // Reading stops where the number ends; hexadecimal is not read in the general format.
  struct stop_case { const char* text; std::size_t stop; double value; };
  for (const stop_case& c : {stop_case{"12abc", 2, 12}, stop_case{"0x10", 1, 0}, stop_case{"-1.5e2,", 6, -150}}) {
    double d = 7;
    const auto r = std::from_chars(c.text, c.text + std::strlen(c.text), d);
    check(r.ec == std::errc() && r.ptr == c.text + c.stop && d == c.value, "stops at the end", c.text);
  }
  const std::string_view inf_text = "inf";
  double inf = 0;
  check(std::from_chars(inf_text.data(), inf_text.data() + inf_text.size(), inf).ec == std::errc() && std::isinf(inf),
        "infinity", inf_text);

  std::printf("%d passed, %d failed\n", passed, failed);
  return failed != 0;
}
