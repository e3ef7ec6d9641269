/*
 * Shows a caption near the foot of the screen, then removes itself. One alarm serves as both the
 * lifetime and the fade-out clock, because each step reads the time left on it.
 */
#include "play/low_performance_notice.h"

namespace zb {

ZB_REGISTER_KIND(low_performance_notice);

void low_performance_notice::on_create() {
  depth = -10000;
  alpha = 0;
  alarm[0] = room_speed() * 4;
}

void low_performance_notice::on_alarm_0() { instance_destroy(*this); }

void low_performance_notice::on_step() {
  // Fades in over a few steps and out over the last second.
  const double left = alarm[0];
  // At a room_speed of 60, 30 steps left give a target of 0.5.
  const double target = left < room_speed() ? left / room_speed() : 1;
  alpha += (target - alpha) * 0.3;
}

void low_performance_notice::on_draw_gui() {
  static const font_ref caption = font("fnt_caption");
  draw_set_font(caption);
  draw_set_halign(halign::center);
  draw_set_valign(valign::middle);
  const double w = string_width(txt) + 32, h = string_height(txt) + 12;
  const double cx = room_width() / 2, cy = room_height() - 40;
  draw_rectangle(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, c_black, 0.8 * alpha);
  draw_text(cx, cy, txt, c_white, alpha);
  // Alignment is shared drawing state, so it is put back for later draws.
  draw_set_halign(halign::left);
  draw_set_valign(valign::top);
}

}  // namespace zb
