// What the game could have written into its files. A value outside these rules (not finite, a
// fraction where only whole numbers are written, outside the range the game uses) did not come
// from the game: it is taken as missing and gets its default, so a damaged or edited file can
// never put the game into a state it cannot reach by playing.
#pragma once
#include <cmath>
#include <limits>

namespace zb {

struct value_rule {
  double min = 0;
  double max = std::numeric_limits<double>::max();
  bool whole = true;
};

inline constexpr value_rule any_count{};              // counts, scores and totals: whole, >= 0
inline constexpr value_rule a_flag{0, 1, true};       // switches and flags: 0 or 1
inline constexpr value_rule a_price{1, std::numeric_limits<double>::max(), true};  // a gift costs at least 1

inline bool follows(double v, const value_rule& r) {
  return std::isfinite(v) && v >= r.min && v <= r.max && (!r.whole || v == std::floor(v));
}

// The stored value when the store has one that follows the rule, else the default.
template <class Store>
double stored_number(const Store& store, const char* key, double fallback, const value_rule& rule) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double v = store(key, nan);
  return follows(v, rule) ? v : fallback;
}

}  // namespace zb
