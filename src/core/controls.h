// What steers, pauses and goes back on the device in the player's hands, asked the same way by
// every screen: so that no screen names an input the device does not have, and every input the
// device has does what the screen says.
#pragma once
#include "platform/input.h"

namespace zb {

// Desktop and the browser read the arrow keys, the gamepad's d-pad and (where asked) its stick.
bool reads_steering_keys();
// Phones have a tilt sensor; elsewhere one counts once it has reported (a browser on a phone
// sends its device orientation, a computer sends nothing).
bool has_tilt_sensor();
// Tilt steering is chosen and there is a tilt to steer with; otherwise tilt steering works like
// touch steering, so that no choice leaves the player unable to steer.
bool tilt_steers();
// A finger is the way to steer: a phone, or a browser on a phone or tablet (a touch screen, or a
// tilt sensor that has reported); the keys and the pad are named only where a keyboard is likely.
bool touch_is_the_way();

// Back: Backspace (the phone's back button), the gamepad's B, and Escape on desktop (in the
// browser Escape leaves fullscreen, and keeps that meaning).
bool is_back_key(key_code key);
bool back_pressed();
// Pausing a game: Back or the gamepad's Start.
bool pause_pressed();
// Resuming a pause or confirming a panel by key: Enter, Space or the gamepad's A.
bool is_confirm_key(key_code key);
bool confirm_pressed();

}  // namespace zb
