/*
 * A tween raises the button, while x is copied from the camera every end step.
 */
#include "characters/shop_button.h"

#include "characters/shop_camera.h"

namespace zb {

ZB_REGISTER_KIND(shop_button);

void shop_button::on_create() {
  static const sprite_ref spr = sprite("spr_shop_button");
  sprite_index = spr;
  image_speed = 0;
  image_index = 0;
  depth = -10;
  focus = focus_role::first;
  alarm[0] = 3;
}

void shop_button::on_alarm_0() {
  tween.play(*this, tween_prop::y, y, room_height() - 128, room_speed() / 3, ease::in_out_sine);
}

// Without a camera x keeps its value; the tween drives only y.
void shop_button::on_end_step() {
  if (const shop_camera* cam = instance_first<shop_camera>()) x = cam->x;
}

}  // namespace zb
