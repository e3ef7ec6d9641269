#include "core/room_change.h"

namespace zb {

ZB_REGISTER_KIND(room_transation);

void room_change(int target, double duration) {
  if (instance_exists<room_transation>()) return;
  auto& t = instance_create<room_transation>(view().x + view().width / 2, room_height() / 2);
  t.room_target = target;
  t.dur = duration;
}

void room_transation::on_create() {
  persistent = true;
  depth = -1e9;  // in front of everything, in both rooms
  room_target = room();
  dur = room_speed() / 3;
  image_xscale = 0;
  alarm[1] = 2;
}

void room_transation::on_alarm_1() {
  alarm[2] = dur;
  tween.play(*this, tween_prop::xscale, 0, scale_target, room_speed() / 3, ease::in_out_cubic);
}

void room_transation::on_alarm_2() {
  room_goto(room_target);
  alarm[3] = dur;
  tween.play(*this, tween_prop::xscale, image_xscale, 0, dur, ease::in_out_cubic);
}

void room_transation::on_alarm_3() { instance_destroy(*this); }

void room_transation::on_draw_gui() {
  // Drawn on the GUI layer so it also covers what screens draw over the room; the GUI layer is
  // the view's picture, so its centre is the centre of the current view.
  draw_sprite_ext(sprite("spr_block_mask"), 0, 640, 360, image_xscale, image_xscale, angle, color, alpha);
}

}  // namespace zb
