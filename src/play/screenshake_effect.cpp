// A short shake of the view around its rest position (0, 0).
#include "play/screenshake_effect.h"

#include <algorithm>

#include "core/game_state.h"

namespace zb {

ZB_REGISTER_KIND(screenshake_effect);

namespace {

// With reduced motion a shake is a nudge: a few pixels at most, for its first few frames.
constexpr double nudge_pixels = 2;
constexpr int nudge_frames = 4;

}  // namespace

void screenshake_effect::on_create() {
  shake_amount = 2;
  alarm[0] = room_speed() / 2;
  alarm[1] = nudge_frames;
}

void screenshake_effect::on_step() {
  if (!alarm[0].running()) return;
  const double a = shake_amount;
  // Drawn whether or not they are shown, so the game's random picks stay the same.
  double dx = choose({-a, -a / 2, a, a / 2});
  double dy = choose({-a, -a / 2, a, a / 2});
  if (state().reduce_motion == 1) {
    const bool nudging = alarm[1].running();
    dx = nudging ? std::clamp(dx, -nudge_pixels, nudge_pixels) : 0;
    dy = nudging ? std::clamp(dy, -nudge_pixels, nudge_pixels) : 0;
  }
  view().x = dx;
  view().y = dy;
}

void screenshake_effect::on_alarm_0() { instance_destroy(*this); }

void screenshake_effect::on_destroy() {
  // However it ends (its own timer, or cut short by the screenshake enemy), the view always
  // comes to rest at (0, 0).
  view().x = 0;
  view().y = 0;
}

}  // namespace zb
