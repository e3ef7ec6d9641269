/*
 * A self-rearming one-second alarm takes `hits` from 5 down to 0, where the instance destroys
 * itself.
 */
#include "gameover/continue_game_rythm_slower.h"

namespace zb {

ZB_REGISTER_KIND(continue_game_rythm_slower);

void continue_game_rythm_slower::on_create() {
  hits = 5;
  alarm[0] = room_speed();
}

void continue_game_rythm_slower::on_alarm_0() {
  hits -= 1;
  if (hits <= 0)
    instance_destroy(*this);
  else
    alarm[0] = room_speed();
}

}  // namespace zb
