/*
 * Turns the player's input into a sideways speed, written through the caller's references; moving
 * the body is left to the caller. Tilt and touch exclude each other, and keys and gamepad join the
 * touch path.
 */
#include "play/steering.h"

#include <cmath>
#include <vector>

#include "core/controls.h"
#include "core/game_state.h"
#include "platform/runtime.h"

namespace zb {

double towards_zero(double v, double step) {
  // Expects v to be a whole number of steps: with step 1.2, 2.4 falls to 1.2 and then to 0.
  if (v > speed_epsilon) return v - step;
  if (v < -speed_epsilon) return v + step;
  return 0;
}

void steer(double& hspd, double& new_hspd, double acc, bool gamepad) {
  const double step = 2 * acc;
  if (!tilt_steers()) {
    const double mid = room_width() / 2;
    const touch_point& t0 = device_mouse(0);
    const touch_point& t1 = device_mouse(1);
    bool right = (t0.held && t0.x > mid) || (t1.held && t1.x > mid);
    bool left = (t0.held && t0.x < mid) || (t1.held && t1.x < mid);
    if (reads_steering_keys()) {
      left = left || keyboard_check(vk_left) ||
             (gamepad && (keyboard_check(vk_pad_dpad_left) || gamepad_axis_lh() < -0.3));
      right = right || keyboard_check(vk_right) ||
              (gamepad && (keyboard_check(vk_pad_dpad_right) || gamepad_axis_lh() > 0.3));
    }
    new_hspd = hspd;
    if (left) hspd -= step;
    if (right) hspd += step;
    // With both sides held the two changes cancel and the speed holds, as slowing needs neither.
    if (!left && !right) hspd = towards_zero(hspd, step);
  } else {
    const double tilt = device_tilt();
    // A smaller tilt keeps the last target, so new_hspd must persist between calls; 0.2 asks for
    // 15.
    if (std::abs(tilt) > 0.02) new_hspd = tilt * 75;
    // Half a step away from the target would only overshoot back and forth: stop there.
    if (std::abs(std::abs(new_hspd - hspd) - acc) < speed_epsilon)
      hspd = 0;
    else if (hspd > new_hspd)
      hspd -= step;
    else if (hspd < new_hspd)
      hspd += step;
  }
}

int random_unlocked_character() {
  const GameState& g = state();
  // Starting with 1 keeps the pool from being empty when nothing is unlocked.
  std::vector<int> pool{1};
  for (int i = 1; i < static_cast<int>(g.max_character); ++i)
    if (i < static_cast<int>(g.unlocked_character.size()) && g.unlocked_character[i] == 1) pool.push_back(i);
  shuffle(pool);
  return pool.front();
}

}  // namespace zb
