#include "gameover/countdown_321.h"

#include <cmath>
#include <string>

#include "core/game_init.h"

namespace zb {

ZB_REGISTER_KIND(countdown_321);

void countdown_321::on_create() {
  depth = -100;
  num = 3;
  timer = room_speed() / 2;
  image_xscale = 0;
  image_yscale = 0;
  alarm[0] = timer;
  ytarget = y;
}

void countdown_321::on_alarm_0() {
  if (num > 1) {
    --num;
  } else {
    ytarget = -600;
    create_player();
  }
  alarm[0] = timer;
}

void countdown_321::on_step() {
  // Each tick pops the number big and lets it settle as the next tick nears.
  const double scale_target = 1 + std::abs(static_cast<int>(alarm[0])) / 5.0;
  image_xscale += (scale_target - image_xscale) * 0.1;
  image_yscale = image_xscale;
  y += (ytarget - y) * 0.1;
  if (y < -500) instance_destroy(*this);
}

void countdown_321::on_draw() {
  static const font_ref f = font("fnt_ui_ingame");
  draw_set_font(f);
  draw_set_halign(halign::center);
  draw_set_valign(valign::middle);
  draw_text_transformed(x, y, std::to_string(num), image_xscale, image_yscale, 0, c_white, 1);
}

}  // namespace zb
