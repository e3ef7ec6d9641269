// A short shake of the view around its rest position (0, 0).
#include "play/screenshake_effect.h"

namespace zb {

ZB_REGISTER_KIND(screenshake_effect);

void screenshake_effect::on_create() {
  shake_amount = 2;
  alarm[0] = room_speed() / 2;
}

void screenshake_effect::on_step() {
  if (!alarm[0].running()) return;
  const double a = shake_amount;
  view().x = choose({-a, -a / 2, a, a / 2});
  view().y = choose({-a, -a / 2, a, a / 2});
}

void screenshake_effect::on_alarm_0() { instance_destroy(*this); }

void screenshake_effect::on_destroy() {
  // However it ends (its own timer, or cut short by the screenshake enemy), the view always
  // comes to rest at (0, 0).
  view().x = 0;
  view().y = 0;
}

}  // namespace zb
