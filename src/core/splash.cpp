/*
 * Runs the splash: the room's builder creates a controller, which centres the logo and arms the
 * alarm that later changes the room.
 */
#include "core/splash.h"

#include "core/room_change.h"
#include "core/room_contents.h"
#include "core/rooms.h"

namespace zb {

ZB_REGISTER_KIND(splash_ctrl);
ZB_REGISTER_KIND(krev_logo);

void build_ro_splash() { instance_create<splash_ctrl>(0, 0); }

void splash_ctrl::on_create() {
  instance_create<krev_logo>(room_width() / 2, room_height() / 2);
  alarm[0] = room_speed() * 2;
}

void splash_ctrl::on_alarm_0() { room_change(ro_first_time, room_speed() / 3); }

void krev_logo::on_create() {
  sprite_index = sprite("spr_krev_logo");
  image_xscale = 0;
  image_yscale = 0;
  alarm[1] = 2;
}

// Only the horizontal scale is tweened; on_step copies it to the vertical one, so the logo grows
// evenly.
void krev_logo::on_alarm_1() {
  tween.play(*this, tween_prop::xscale, 0, scale_target, room_speed() / 3, ease::in_out_back);
}

void krev_logo::on_draw() {
  draw_sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, angle, color, alpha);
}

}  // namespace zb
