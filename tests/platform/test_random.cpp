// The game's one random generator: a seed fixes every choice, the distributions are fair, and
// the game's free functions draw from the world's generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

#include "platform/runtime.h"

namespace zb {
namespace {

// A mixed run of every kind of draw, as a game would make them.
std::vector<double> draws(random_source& r) {
  std::vector<double> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(r.real(-3, 7));
    out.push_back(static_cast<double>(r.below(17)));
    out.push_back(r.choose({1.5, 2.5, 2.5}));
    std::vector<int> v = {1, 2, 3, 4, 5};
    r.shuffle(v);
    // The shuffled order is packed into one number, one digit a place, so 3, 1, 5, 2, 4 is
    // recorded as 31524 and two different orders never compare equal.
    out.push_back(v[0] * 10000 + v[1] * 1000 + v[2] * 100 + v[3] * 10 + v[4]);
  }
  return out;
}

TEST(random, same_seed_same_sequence) {
  random_source a(42), b(42), c(43);
  const auto first = draws(a);
  EXPECT_EQ(first, draws(b));
  EXPECT_NE(first, draws(c));
  // By now a has given 200 values, so matching first again shows that reseeding drops the old
  // position in the stream.
  a.reseed(42);
  EXPECT_EQ(draws(a), first);
  EXPECT_EQ(a.seed(), 42u);
}

TEST(random, reals_are_uniform_in_the_half_open_range) {
  random_source r(7);
  double lo = 1e9, hi = -1e9, sum = 0;
  constexpr int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double v = r.real(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
  }
  // The lowest 0.01 of a range 5 wide should catch about 20000 * 0.01 / 5 = 40 draws, and the
  // highest as many, so a fair generator practically cannot miss either end.
  EXPECT_LT(lo, -1.99);
  EXPECT_GT(hi, 2.99);
  EXPECT_NEAR(sum / n, 0.5, 0.05);
  EXPECT_DOUBLE_EQ(r.real(4, 4), 4);
}

TEST(random, whole_numbers_cover_the_range_and_no_more) {
  random_source r(3);
  EXPECT_EQ(r.below(1), 0u);
  EXPECT_EQ(r.below(0), 0u);
  std::map<std::uint64_t, int> seen;
  for (int i = 0; i < 7000; ++i) ++seen[r.below(7)];
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen.rbegin()->first, 6u);
  // 7000 draws over 7 values give about 1000 each with a standard deviation near 29, so 150 leaves
  // about five deviations of room.
  for (auto [value, count] : seen) EXPECT_NEAR(count, 1000, 150) << value;
  const std::uint64_t huge = (std::uint64_t{1} << 63) + 1;  // most of the 64-bit range is rejected
  for (int i = 0; i < 100; ++i) EXPECT_LT(r.below(huge), huge);
}

TEST(random, a_value_listed_twice_is_twice_as_likely) {
  random_source r(11);
  constexpr int n = 30000;
  int a = 0, b = 0;
  // The conditional yields the counter itself, not a copy, so the increment lands in a or b.
  for (int i = 0; i < n; ++i) (r.choose({'a', 'a', 'b'}) == 'a' ? a : b)++;
  EXPECT_NEAR(static_cast<double>(a) / n, 2.0 / 3, 0.02);
  EXPECT_EQ(a + b, n);
  EXPECT_EQ(r.choose({5}), 5);
}

TEST(random, shuffle_is_a_fair_permutation) {
  random_source r(5);
  std::vector<int> v(50);
  std::iota(v.begin(), v.end(), 0);
  auto shuffled = v;
  r.shuffle(shuffled);
  EXPECT_NE(shuffled, v);
  std::vector<int> sorted = shuffled;
  std::sort(sorted.begin(), sorted.end());
  // Sorting back to 0..49 shows that no value was lost or doubled.
  EXPECT_EQ(sorted, v);

  std::vector<int> empty, one = {9};
  r.shuffle(empty);
  r.shuffle(one);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(one, std::vector<int>{9});

  std::map<std::vector<int>, int> orders;
  for (int i = 0; i < 6000; ++i) {
    std::vector<int> three = {1, 2, 3};
    r.shuffle(three);
    ++orders[three];
  }
  ASSERT_EQ(orders.size(), 6u);
  for (const auto& [order, count] : orders) EXPECT_NEAR(count, 1000, 150);
}

TEST(random, the_game_draws_from_the_worlds_seeded_generator) {
  world* previous = world::current_or_null();
  auto run = [](std::uint64_t seed) {
    world w;
    world::set_current(&w);
    w.random.reseed(seed);
    std::vector<double> out;
    for (int i = 0; i < 20; ++i) {
      out.push_back(random_range(0, 100));
      out.push_back(choose({1, 2, 3}));
      std::vector<int> v = {1, 2, 3, 4};
      shuffle(v);
      out.push_back(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3]);
    }
    // w dies when run returns, so the current world must be cleared first or it would point at a
    // destroyed object.
    world::set_current(nullptr);
    return out;
  };
  const auto one = run(9);
  EXPECT_EQ(run(9), one);
  EXPECT_NE(run(10), one);
  random_source plain(9);
  // This holds only while random_range makes the first draw after reseeding and gives what a
  // single real call gives; another draw before it would shift the stream.
  EXPECT_DOUBLE_EQ(one[0], plain.real(0, 100));
  world::set_current(previous);
}

}  // namespace
}  // namespace zb
