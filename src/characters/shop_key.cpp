#include "characters/shop_key.h"

#include "characters/shop_camera.h"
#include "characters/shop_pointer.h"

namespace zb {

ZB_REGISTER_KIND(shop_key);

namespace {

constexpr double key_offset = 480;  // from the camera, in room pixels

}  // namespace

void shop_key::on_create() {
  static const sprite_ref spr = sprite("spr_shop_key");
  sprite_index = spr;
  image_speed = 0;
  depth = -10;
}

void shop_key::on_end_step() {
  shop_camera* cam = instance_first<shop_camera>();
  // Placed first, so the pointer is tested against where the key is drawn this frame.
  if (cam) x = cam->x + key_offset * direction();
  const key_code arrow = direction() > 0 ? vk_right : vk_left;
  const bool held = keyboard_check(arrow) || pointer_held_on(*this);
  if (held) {
    if (cam && (!alarm[1].running() || alarm[1] < room_speed() / 2)) cam->xtarget += cam->snap * direction();
    if (!alarm[1].running()) alarm[1] = room_speed();
  } else {
    alarm[1] = -1;
  }
}

void shop_key::on_draw() {
  static const sprite_ref gradient = sprite("spr_shop_key_gradient");
  draw_sprite_ext(gradient, 0, x, y, image_xscale, image_yscale, 0, c_white, 1);
  draw_self();
}

}  // namespace zb
