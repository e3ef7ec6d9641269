/*
 * Derives the bar, its text and its focus area from image_xscale alone, so all three grow together
 * once alarm 1 starts the tween.
 */
#include "ui/menu_taptostart.h"

#include "ui/player_menu.h"

namespace zb {

ZB_REGISTER_KIND(menu_taptostart);

void menu_taptostart::on_create() {
  image_xscale = 0;
  focus = focus_role::first;  // Enter starts a game, as a tap on the bar does
  alarm[1] = room_speed() / 2;
}

void menu_taptostart::on_alarm_1() {
  tween.play(*this, tween_prop::xscale, 0, scale_target, room_speed() / 3, ease::in_out_back);
}

void menu_taptostart::on_step() {
  // Measured from xstart, so the trembling cannot add up to a drift.
  x = instance_exists<player_menu>() ? xstart + choose({-1.0, 1.0}) : xstart;
}

bbox menu_taptostart::focus_bounds() const {
  // Half sizes: at scale 1, 258 across and 32.25 down.
  const double half_w = width / 2 * image_xscale, half_h = width / 16 * image_xscale;
  return {x - half_w, y - half_h, x + half_w, y + half_h};
}

void menu_taptostart::on_draw() {
  const double s = image_xscale;
  // The easing dips below zero at its start, which would draw the bar mirrored.
  if (s <= 0) return;
  const double half_w = width / 2 * s, half_h = width / 16 * s;
  draw_rectangle(x - half_w, y - half_h, x + half_w, y + half_h, color, alpha);
  static const font_ref f = font("fnt_ui_ingame");
  draw_set_font(f);
  draw_set_halign(halign::center);
  draw_set_valign(valign::middle);
  draw_text_transformed(x, y, txt, s, s, 0, c_black, alpha);
}

}  // namespace zb
