#include "gameover/newhighscore_text.h"

#include "core/game_state.h"
#include "play/water_inback.h"

namespace zb {

ZB_REGISTER_KIND(newhighscore_text);

void newhighscore_text::on_create() {
  depth = -50;
  y = room_height();
  ytarget = water_line() - 64;
  alarm[0] = room_speed();
}

void newhighscore_text::on_alarm_0() { ytarget = room_height() + 32; }

void newhighscore_text::on_step() { y += (ytarget - y) * 0.1; }

void newhighscore_text::on_draw() {
  static const font_ref big = font("fnt_ui_ingame_big");
  draw_set_font(big);
  draw_set_halign(halign::center);
  draw_set_valign(valign::top);
  draw_text(room_width() / 2, y, txt, state().bg_color, 1);
}

}  // namespace zb
