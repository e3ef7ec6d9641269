#include "gameover/howtoplay_text.h"

#include "core/controls.h"
#include "core/game_state.h"
#include "gameover/countdown_321.h"

namespace zb {

ZB_REGISTER_KIND(howtoplay_text);

void howtoplay_text::on_create() {
  depth = -50;
  txt = "How to play";
  alpha = 0;
  alpha_target = 0;
  sprite_index = sprite("spr_howtoplay_default");
  // Name what steers on this device: tilt only where there is a tilt to read, the screen's
  // halves where a finger is the way (a phone, or a browser on one), else the keys and the pad.
  if (tilt_steers()) {
    sprite_index = sprite("spr_howtoplay_tilt");
    txt = "Tilt the device to move";
  } else if (touch_is_the_way()) {
    sprite_index = sprite("spr_howtoplay_touch");
    txt = "Touch the screen to move";
  } else if (on_desktop() || on_browser()) {
    sprite_index = sprite("spr_howtoplay_keys");
    txt = "Use keyboard arrows or a gamepad to move";
  }
  image_speed = 0.05;
  alarm[0] = room_speed() * 4;
}

void howtoplay_text::on_step() {
  y = 128;
  alpha += (alpha_target - alpha) * 0.15;
  if (!instance_exists<countdown_321>()) alpha_target = 1;
  if (!alarm[0].running()) alpha_target = 0;
}

void howtoplay_text::on_draw() {
  static const font_ref f = font("fnt_ui_ingame");
  draw_sprite_ext(sprite_index, image_index, x, y + 64, 1, 1, 0, c_white, alpha);
  draw_set_font(f);
  draw_set_halign(halign::center);
  draw_set_valign(valign::middle);
  draw_text(x, y, txt, c_white, alpha);
}

}  // namespace zb
