/*
 * One two-second alarm drives the reply line: its end destroys the line, and its remaining frames
 * tell the step whether to jitter around `xstart` or ease back to it.
 */
#include "gameover/game_end_text_beside.h"

#include "gameover/panel_object.h"

namespace zb {

ZB_REGISTER_KIND(game_end_text_beside);

void game_end_text_beside::on_create() {
  depth = panel_depth;
  alarm[0] = room_speed() * 2;
}

void game_end_text_beside::on_alarm_0() { instance_destroy(*this); }

void game_end_text_beside::on_step() {
  if (alarm[0] > room_speed() * 1.5)
    x = xstart + random_range(-3, 3);
  else
    x += (xstart - x) * 0.1;
}

void game_end_text_beside::on_draw() {
  static const font_ref coins_font = font("fnt_coins");
  draw_set_font(coins_font);
  draw_set_halign(halign::center);
  draw_set_valign(valign::middle);
  draw_text(x, y, txt, c_white, 1);
}

}  // namespace zb
