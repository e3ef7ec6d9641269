// The one seeded random generator of the game. Every random choice goes through it, so a seed,
// the saved files and an input script reproduce a run exactly. The distributions are our own
// (the standard library's are not the same on every platform).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zb {

class random_source {
 public:
  explicit random_source(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }
  // The generator's whole state as text, and back: a replay starts its game from it. set_state
  // leaves the generator as it was when the text is not a state.
  std::string state() const;
  bool set_state(std::string_view text);

  double real(double a, double b);          // uniform in [a, b)
  std::uint64_t below(std::uint64_t n);     // uniform whole number in [0, n), n > 0
  template <class T>
  T choose(std::initializer_list<T> values) {  // a value listed twice is twice as likely
    return values.begin()[below(values.size())];
  }
  template <class T>
  void shuffle(std::vector<T>& list) {      // Fisher-Yates, every order equally likely
    for (std::size_t i = list.size(); i > 1; --i) std::swap(list[i - 1], list[below(i)]);
  }

 private:
  std::uint64_t seed_ = 1;
  std::mt19937_64 engine_;
};

}  // namespace zb
