#include "gameover/howtoplay_text.h"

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
  const bool tilt = state().control_method == 1;
  if (on_phone()) {
    sprite_index = sprite(tilt ? "spr_howtoplay_tilt" : "spr_howtoplay_touch");
    txt = tilt ? "Tilt the device to move" : "Touch the screen to move";
  } else if (on_desktop() || on_browser()) {
    // Tilt steering on a computer is played with the gamepad's stick.
    sprite_index = sprite("spr_howtoplay_keys");
    txt = tilt ? "Use gamepad arrows to move" : "Use keyboard arrows to move";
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
