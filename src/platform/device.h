// The device around the game: keeping a phone's screen from dimming while someone plays.
#pragma once

namespace zb {

// Switches the screen's dimming off for the rest of the run; asked for on phones only.
void device_keep_screen_on();
bool device_screen_kept_on();

}  // namespace zb
