// Easing curves and tweens: the Penner curves at known points, a tween's value frame by frame,
// replaying, stopping with its instance, and durations that are not whole frames.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/runtime.h"

namespace zb {
namespace {

TEST(ease, penner_curves_at_known_points) {
  struct row {
    ease curve;
    const char* name;
    double at[5];  // at t = 0, 0.25, 0.5, 0.75, 1
  };
  const row rows[] = {
      {ease::linear, "linear", {0, 0.25, 0.5, 0.75, 1}},
      {ease::in_out_sine, "in_out_sine", {0, 0.14644660940672624, 0.5, 0.8535533905932737, 1}},
      {ease::in_out_cubic, "in_out_cubic", {0, 0.0625, 0.5, 0.9375, 1}},
      // Overshoot 1.70158 * 1.525: dips below 0 on the way out, above 1 on the way in.
      {ease::in_out_back, "in_out_back", {0, -0.09968184375, 0.5, 1.09968184375, 1}},
      {ease::in_out_circ, "in_out_circ", {0, 0.0669872981077807, 0.5, 0.9330127018922193, 1}},
  };
  const double ts[5] = {0, 0.25, 0.5, 0.75, 1};
  for (const row& r : rows)
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(ease_value(r.curve, ts[i]), r.at[i], 1e-12) << r.name << " at " << ts[i];
  // Progress outside 0..1 is held at the ends.
  EXPECT_DOUBLE_EQ(ease_value(ease::in_out_back, 1.5), 1);
  EXPECT_DOUBLE_EQ(ease_value(ease::in_out_back, -0.5), 0);
}

TEST(frames, fractional_durations_round_up) {
  struct row {
    double frames;
    int whole;
  };
  const row rows[] = {{3, 3},   {2.2, 3},         {0.5, 1},  {50 * 0.3, 15}, {50.0 / 3, 17},
                      {0, 0},   {-1, -1},         {-0.5, -1}, {25.0 / 5, 5},
                      {std::nan(""), -1}, {1e300, std::numeric_limits<int>::max()}, {-1e300, -1}};
  for (const row& r : rows) EXPECT_EQ(whole_frames(r.frames), r.whole) << r.frames;
}

class rt_tweened : public instance {
  ZB_KIND(rt_tweened, instance)
 public:
  tween move, grow;
};

class tweens : public ::testing::Test {
 protected:
  tweens() : previous_(world::current_or_null()) {
    world::set_current(&w);
    w.set_rooms({room_def{"ro_tweens", 1280, 720, 50, {}}});
    w.start(0);
  }
  ~tweens() override { world::set_current(previous_); }
  // The values of a field after each of n frames.
  std::vector<double> run(int n, const double& field) {
    std::vector<double> seen;
    for (int i = 0; i < n; ++i) {
      w.run_step();
      w.end_frame();
      seen.push_back(field);
    }
    return seen;
  }
  world w;

 private:
  world* previous_;
};

TEST_F(tweens, advances_once_a_frame_along_its_curve_then_stops) {
  rt_tweened& t = w.create<rt_tweened>(0, 0);
  t.move.play(t, tween_prop::x, 0, 100, 4, ease::linear);
  EXPECT_DOUBLE_EQ(t.x, 0);  // the start value at once
  EXPECT_TRUE(t.move.running());
  EXPECT_EQ(run(5, t.x), (std::vector<double>{25, 50, 75, 100, 100}));
  EXPECT_FALSE(t.move.running());
  t.x = 7;  // a finished tween writes nothing more
  run(2, t.x);
  EXPECT_DOUBLE_EQ(t.x, 7);

  t.grow.play(t, tween_prop::yscale, 0, 1, 4, ease::in_out_back);
  const auto scale = run(4, t.image_yscale);
  EXPECT_NEAR(scale[0], -0.09968184375, 1e-12);
  EXPECT_NEAR(scale[1], 0.5, 1e-12);
  EXPECT_NEAR(scale[2], 1.09968184375, 1e-12);
  EXPECT_DOUBLE_EQ(scale[3], 1);
}

TEST_F(tweens, two_tweens_of_one_instance_run_side_by_side) {
  rt_tweened& t = w.create<rt_tweened>(0, 0);
  t.move.play(t, tween_prop::y, 10, 20, 2, ease::linear);
  t.grow.play(t, tween_prop::xscale, 1, 3, 4, ease::linear);
  run(2, t.y);
  EXPECT_DOUBLE_EQ(t.y, 20);
  EXPECT_DOUBLE_EQ(t.image_xscale, 2);
  run(2, t.y);
  EXPECT_DOUBLE_EQ(t.image_xscale, 3);
}

TEST_F(tweens, a_new_play_replaces_the_running_one) {
  rt_tweened& t = w.create<rt_tweened>(0, 0);
  t.move.play(t, tween_prop::x, 0, 100, 4, ease::linear);
  run(2, t.x);
  t.move.play(t, tween_prop::x, 50, 0, 2, ease::linear);
  EXPECT_EQ(run(3, t.x), (std::vector<double>{25, 0, 0}));

  // Replayed on another property, the old one stays where it was.
  t.move.play(t, tween_prop::x, 0, 100, 4, ease::linear);
  run(1, t.x);
  t.move.play(t, tween_prop::y, 0, 10, 2, ease::linear);
  EXPECT_EQ(run(2, t.y), (std::vector<double>{5, 10}));
  EXPECT_DOUBLE_EQ(t.x, 25);

  t.move.play(t, tween_prop::x, 0, 100, 4, ease::linear);
  run(1, t.x);
  t.move.stop();
  run(2, t.x);
  EXPECT_DOUBLE_EQ(t.x, 25);
  EXPECT_FALSE(t.move.running());
}

TEST_F(tweens, stops_with_its_instance) {
  rt_tweened& t = w.create<rt_tweened>(0, 0);
  t.move.play(t, tween_prop::x, 0, 100, 10, ease::in_out_sine);
  run(1, t.x);
  instance_destroy(t);
  EXPECT_FALSE(t.move.running());
  run(3, w.room_speed);  // the instance is freed at the frame's end; nothing may touch it after
  EXPECT_EQ(w.count<rt_tweened>(), 0);
}

TEST_F(tweens, wait_while_their_instance_is_switched_off) {
  rt_tweened& t = w.create<rt_tweened>(0, 0);
  rt_tweened& other = w.create<rt_tweened>(0, 0);
  t.move.play(t, tween_prop::x, 0, 100, 4, ease::linear);
  other.move.play(other, tween_prop::x, 0, 40, 4, ease::linear);
  run(1, t.x);
  w.deactivate_all_but(&other);  // the pause
  EXPECT_EQ(run(2, t.x), (std::vector<double>{25, 25}));
  EXPECT_DOUBLE_EQ(other.x, 30);
  w.activate_all();
  EXPECT_EQ(run(4, t.x), (std::vector<double>{50, 75, 100, 100}));
  EXPECT_DOUBLE_EQ(other.x, 40);
}

TEST_F(tweens, durations_round_up_to_whole_frames) {
  struct row {
    double frames;
    int lasts;  // frames until it ends
  };
  const row rows[] = {{2.5, 3}, {0.2, 1}, {50 * 0.3, 15}, {0, 0}, {-1, 0}};
  for (const row& r : rows) {
    rt_tweened& t = w.create<rt_tweened>(0, 0);
    t.move.play(t, tween_prop::x, 0, 60, r.frames, ease::linear);
    int frames = 0;
    while (t.move.running() && frames < 100) {
      run(1, t.x);
      ++frames;
    }
    EXPECT_EQ(frames, r.lasts) << r.frames;
    EXPECT_DOUBLE_EQ(t.x, 60) << r.frames;  // a duration of nothing goes straight to the end
    instance_destroy(t);
  }
  rt_tweened& t = w.create<rt_tweened>(0, 0);
  t.move.play(t, tween_prop::x, 0, 60, 2.5, ease::linear);
  EXPECT_EQ(run(3, t.x), (std::vector<double>{20, 40, 60}));
}

}  // namespace
}  // namespace zb
