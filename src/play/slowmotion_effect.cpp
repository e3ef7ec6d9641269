// Slow motion for half a second; the game-room controller eases room_speed towards fps_target
// while one exists.
#include "play/slowmotion_effect.h"

namespace zb {

ZB_REGISTER_KIND(slowmotion_effect);

void slowmotion_effect::on_create() {
  timer = room_speed() * 0.5;
  alarm[0] = timer;
  fps_target = 25;
}

void slowmotion_effect::on_alarm_0() { instance_destroy(*this); }

}  // namespace zb
