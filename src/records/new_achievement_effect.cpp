#include "records/new_achievement_effect.h"

#include "core/game_state.h"
#include "records/achievements.h"

namespace zb {

ZB_REGISTER_KIND(new_achievement_effect);

void new_achievement_effect::on_create() {
  sprite_index = sprite("spr_new_achievement_effect");
  image_speed = 0.25;
  depth = -10000;  // over the play field and the panel
  y = -96;
  ytarget = state().scorey + 16;
  alarm[0] = 2;
  alarm[1] = room_speed() * 2;
}

void new_achievement_effect::on_alarm_0() {
  const achievement& a = achievement_info(n);
  title = a.title;
  caption = a.caption;
}

void new_achievement_effect::on_alarm_1() {
  die = 1;
  alarm[2] = room_speed() * 2;
}

void new_achievement_effect::on_alarm_2() { instance_destroy(*this); }

void new_achievement_effect::on_step() {
  x = state().scorex;
  y += (ytarget - y) * 0.1;
  ytarget = die == 0 ? state().scorey + 16 : -192;
}

void new_achievement_effect::on_draw() {
  const double xi = x - 172;
  const double xt = xi + sprite_index->width + 12;
  draw_rectangle(xi - room_width() / 3, y - 120, xt + room_width() / 3, y + 70, c_black, 1);
  draw_sprite_ext(sprite_index, image_index, xi, y, 1, 1, 0, c_white, 1);
  draw_set_halign(halign::left);
  draw_set_valign(valign::top);
  draw_set_font(font("fnt_ui_ingame"));
  draw_text(xt, y, title, c_white, 1);
  draw_set_font(font("fnt_caption"));
  draw_text(xt, y + 32, caption, rgb{192, 192, 192}, 1);
}

}  // namespace zb
