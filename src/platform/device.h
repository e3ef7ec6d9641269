// The device around the game: keeping a phone's screen from dimming while someone plays.
#pragma once
#include <optional>

namespace zb {

// Switches the screen's dimming off for the rest of the run; asked for on phones only.
void device_keep_screen_on();
bool device_screen_kept_on();

// Whether the device's main pointer is a finger: a phone's or a tablet's browser (the page's
// coarse pointer). Phones' own flavour and desktops answer false; a browser on a computer too.
bool device_touch_screen();
// Tests pretend the answer; nothing asks the system again until the next call with no value.
void device_pretend_touch_screen(std::optional<bool> answer);

}  // namespace zb
