#include "gameover/newhighscore_text.h"

#include <cmath>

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
  // A white outline, one line weight wide, keeps the dark letters readable where they pass over
  // the black gaps between blocks as well as over the white blocks.
  constexpr double line = 4;
  for (int k = 0; k < 16; ++k) {
    const double a = k * M_PI / 8;
    draw_text(room_width() / 2 + line * std::cos(a), y + line * std::sin(a), txt, c_white, 1);
  }
  draw_text(room_width() / 2, y, txt, state().bg_color, 1);
}

}  // namespace zb
