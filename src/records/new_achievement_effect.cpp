/*
 * Runs one achievement pop-up from entry to removal on three alarms: the first fetches the texts,
 * the second sets die, the third destroys it. Each step eases y towards a target that die switches
 * from the score's height to above the room. Drawing asks place() for a layout built from y, the
 * measured texts and the score's own layout, so the two do not overlap.
 */
#include "records/new_achievement_effect.h"

#include <algorithm>

#include "core/game_state.h"
#include "play/game_ctrl.h"
#include "records/achievements.h"

namespace zb {

ZB_REGISTER_KIND(new_achievement_effect);

void new_achievement_effect::on_create() {
  sprite_index = sprite("spr_new_achievement_effect");
  image_speed = 0.25;
  depth = -10000;  // over the play field and the panel
  y = -96;
  ytarget = state().scorey + 16;
  // The creator assigns n only after instance_create returns; fetching the texts here would read
  // entry 0.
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
  // A newer achievement may already have set die, but the removal countdown still starts here.
  alarm[2] = room_speed() * 2;
}

void new_achievement_effect::on_alarm_2() { instance_destroy(*this); }

void new_achievement_effect::on_step() {
  x = state().scorex;
  y += (ytarget - y) * 0.1;
  ytarget = die == 0 ? state().scorey + 16 : -192;
}

new_achievement_effect::layout new_achievement_effect::place() const {
  static const font_ref title_font = font("fnt_ui_ingame");
  static const font_ref caption_font = font("fnt_caption");
  constexpr double score_gap = 24;  // clear room between the pop-up and the score
  layout l;
  const double icon = sprite_index ? sprite_index->width : 0;
  draw_set_font(title_font);
  double text_w = string_width(title);
  draw_set_font(caption_font);
  text_w = std::max(text_w, string_width(caption));
  l.xi = x - 172;
  l.xt = l.xi + icon + 12;
  l.top = y - 120;
  l.bottom = y + 70;
  l.band_left = l.xi - room_width() / 3;
  l.band_right = l.xt + room_width() / 3;
  if (!score_display_shown()) return l;

  // Over the play field and the panel the score stays readable: the pop-up keeps to the left of
  // it, and below it when a wide score leaves no room there.
  const score_layout s = score_display_layout(state());
  // The icon position that ends the wider text 24 short of the score. With score_left 600, text
  // 200 and icon 64 it is 300: the text starts at 376 and ends at 576.
  const double beside = s.score_left - score_gap - text_w - 12 - icon;
  if (beside - icon / 2 >= 8) {
    l.xi = std::min(l.xi, beside);
    l.xt = l.xi + icon + 12;
    l.band_left = l.xi - room_width() / 3;
    l.band_right = std::min(l.xt + room_width() / 3, s.score_left - score_gap / 2);
  } else {
    // Moves the band's top to 12 below the score if it is higher. With score_bottom 80, y 60 and
    // icon 64, the top would be 20, so drop is 72.
    const double drop = std::max(0.0, s.score_bottom + score_gap / 2 - (y - icon / 2 - 8));
    l.top = y - icon / 2 - 8 + drop;
    l.bottom = y + 70 + drop;
    l.y = drop;
  }
  return l;
}

void new_achievement_effect::on_draw() {
  const layout l = place();
  const double yy = y + l.y;
  draw_rectangle(l.band_left, l.top, l.band_right, l.bottom, c_black, 1);
  draw_sprite_ext(sprite_index, image_index, l.xi, yy, 1, 1, 0, c_white, 1);
  draw_set_halign(halign::left);
  draw_set_valign(valign::top);
  // place() changes the current font while measuring, so both fonts are selected again here.
  draw_set_font(font("fnt_ui_ingame"));
  draw_text(l.xt, yy, title, c_white, 1);
  draw_set_font(font("fnt_caption"));
  draw_text(l.xt, yy + 32, caption, rgb{192, 192, 192}, 1);
}

}  // namespace zb
