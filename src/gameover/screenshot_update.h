// The death screenshot: at the moment a game is lost, the last picture of play is copied into
// a surface of its own, from which the screenshot card later cuts its square.
#pragma once

namespace zb {

// Replaces the previous capture (GameState.screenshot_surface). When no surface can be made it
// tries again, eleven times in all, and then goes without a capture.
void screenshot_update();

}  // namespace zb
