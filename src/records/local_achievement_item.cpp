/*
 * Draws one row of the achievements list. Creation only starts a short alarm; when it fires, the
 * row copies its texts from the table by id, and until then it draws them blank.
 */
#include "records/local_achievement_item.h"

#include <string>

#include "records/achievements.h"

namespace zb {

ZB_REGISTER_KIND(local_achievement_item);

void local_achievement_item::on_create() {
  sprite_index = sprite("spr_local_achievement_item");
  image_speed = 0;
  // The creator sets n right after creating the entry, so the texts are read a little later.
  alarm[0] = 2;
}

void local_achievement_item::on_alarm_0() {
  const achievement& a = achievement_info(n);
  title = a.title;
  caption = a.caption;
  image_index = n;
}

sprite_ref local_achievement_item::icon() const {
  static const sprite_ref undone_icon = sprite("spr_local_achievement_item_undone");
  return done == 1 ? sprite_index : undone_icon;
}

void local_achievement_item::on_draw() {
  static const font_ref title_font = font("fnt_ui_ingame");
  static const font_ref caption_font = font("fnt_caption");
  // With x at 400 the icon starts at 228; if it is 64 wide, the text starts at 304. The width
  // comes from the achieved icon in both states, so titles line up down the list.
  const double xi = x - 172;
  const double xt = xi + (sprite_index ? sprite_index->width : 0) + 12;
  const double a = alpha();
  // The achieved sprite has a frame per id, while the other icon is always drawn from frame 0.
  draw_sprite_ext(icon(), done == 1 ? n : 0, xi, y, 1, 1, 0, c_white, a);
  draw_set_halign(halign::left);
  draw_set_valign(valign::top);
  draw_set_font(title_font);
  draw_text(xt, y, heading(), c_white, a);
  draw_set_font(caption_font);
  draw_text(xt, y + 32, caption, rgb{192, 192, 192}, a);
}

}  // namespace zb
