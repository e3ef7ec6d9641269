// The sideways steering that the game's player and the menu's character share, and the pick of a
// random unlocked character that the game and the menu both make.
#pragma once

namespace zb {

// Speeds are sums of 1.2 steps; a leftover of float rounding is no speed at all.
inline constexpr double speed_epsilon = 1e-9;

// Moves v by step towards zero, the way the steering and the bodies slow down.
double towards_zero(double v, double step);

// One step of steering with acceleration acc: by tilt where tilt is chosen and the device has a
// tilt to read, else by touch halves (and, off phones, the arrow keys and, when asked, the
// gamepad's d-pad and stick). new_hspd becomes the speed before this step's change (touch) or
// the speed the tilt asks for.
void steer(double& hspd, double& new_hspd, double acc, bool gamepad);

// A random unlocked character from 1 on, character 1 listed twice (it comes up twice as often).
int random_unlocked_character();

}  // namespace zb
