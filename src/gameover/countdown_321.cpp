#include "gameover/countdown_321.h"

#include <algorithm>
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

namespace {

const font_ref& countdown_font() {
  static const font_ref f = font("fnt_countdown");
  return f;
}

}  // namespace

countdown_321::placement countdown_321::place() const {
  // Scales are those of the 40 px game font; the digits come from an atlas baked at their peak
  // size, so they stay sharp at their biggest.
  constexpr double nominal_size = 40;
  placement p;
  p.scale = image_yscale * nominal_size / countdown_font()->size;
  draw_set_font(countdown_font());
  const double half = string_height(std::to_string(num)) * p.scale / 2;
  // Until it flies away the number stays whole on the screen, however big it pops.
  p.y = ytarget >= 0 ? std::max(y, half + 8) : y;
  p.top = p.y - half;
  p.bottom = p.y + half;
  return p;
}

void countdown_321::on_draw() {
  const placement p = place();
  draw_set_font(countdown_font());
  draw_set_halign(halign::center);
  draw_set_valign(valign::middle);
  draw_text_transformed(x, p.y, std::to_string(num), p.scale, p.scale, 0, c_white, 1);
}

}  // namespace zb
