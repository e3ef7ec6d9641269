/*
 * Each step tests for the camera by collision, and the item that meets it sets the button's frame,
 * answers its press and hands the camera its name. The step also picks target values for scale and
 * angle, which the drawn values approach by a tenth of the gap per frame. The alarms flip those
 * targets to keep the centred item moving.
 */
#include "characters/shop_char_item.h"

#include <cstddef>

#include "characters/shop_button.h"
#include "characters/shop_camera.h"
#include "characters/shop_pointer.h"
#include "core/game_state.h"
#include "core/room_change.h"
#include "core/rooms.h"
#include "records/datamap.h"

namespace zb {

ZB_REGISTER_KIND(shop_char_item);

namespace {

// An index outside the table reads as 0, which counts as locked.
double unlocked_at(int index) {
  const auto& table = state().unlocked_character;
  const auto i = static_cast<std::size_t>(index);
  return index >= 0 && i < table.size() ? table[i] : 0;
}

}  // namespace

void shop_char_item::on_create() {
  static const sprite_ref spr = sprite("spr_player");
  sprite_index = spr;
  image_speed = 0;
  scale_target = 1;
  image_angle_target = 0;
  my_price = 50;
}

// Goes on re-arming after the item leaves the centre; on_step then puts the target back to 1.
void shop_char_item::on_alarm_0() {
  scale_target = scale_target == 2 ? 1.8 : 2;
  alarm[0] = room_speed() / 2;
}

void shop_char_item::on_alarm_1() {
  if (image_angle_target == 30) image_angle_target = -30;
  else if (image_angle_target == -30) image_angle_target = 30;
  else image_angle_target = choose({30.0, -30.0});
  alarm[1] = room_speed() / 2;
}

void shop_char_item::on_step() {
  GameState& g = state();
  shop_camera* cam = place_meeting<shop_camera>(*this, x, y);
  const bool centred = cam != nullptr;
  unlocked = unlocked_at(my_id);
  shop_button* button = instance_first<shop_button>();
  if (centred && button) button->image_index = unlocked == 1 ? 0 : 1;
  // True only with both a camera and a button, so the uses of cam under it need no null test.
  const bool chosen = centred && button && pointer_pressed_on(*button);

  if (unlocked == 1) {
    image_alpha = 1;
    if (chosen) {
      g.current_character = my_id;
      change_datamap_characters();
      room_change(ro_game, room_speed() / 3);
    }
  } else {
    image_alpha = 0.2;
    g.random_character = 0;
    if (chosen) cam->xtarget = cam->slot_x(g.current_character);
  }

  if (centred) {
    // Only from 1, so the 1.8 of the pulse is left alone.
    if (scale_target == 1) scale_target = 2;
    cam->my_name = my_name;
    if (unlocked == 1) {
      if (!alarm[0].running()) alarm[0] = 2;
      if (!alarm[1].running()) alarm[1] = 1;
    }
  } else {
    scale_target = 1;
    image_angle_target = 0;
  }

  // From 1 towards 2 the scale goes 1.1, then 1.19.
  image_xscale += (scale_target - image_xscale) * 0.1;
  image_yscale += (scale_target - image_yscale) * 0.1;
  image_angle += (image_angle_target - image_angle) * 0.1;
  image_index = my_id;
}

// A locked item is drawn at 0.2 * 0.2 = 0.04 alpha.
void shop_char_item::on_draw() {
  if (unlocked == 1)
    draw_sprite_ext(sprite_index, my_id, x, y, image_xscale, image_yscale, image_angle, c_white, image_alpha);
  else
    draw_sprite_grey(sprite_index, my_id, x, y, image_xscale, image_yscale, image_angle, c_white, image_alpha * 0.2);
}

}  // namespace zb
