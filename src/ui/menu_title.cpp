#include "ui/menu_title.h"

#include "ui/player_menu.h"

namespace zb {

ZB_REGISTER_KIND(menu_title);

void menu_title::on_create() {
  // A mask the size of the drawn title, hanging from its top centre like the text.
  mask_index = sprite("spr_menu_title");
  image_xscale = 0;
  image_yscale = 0;
  alpha = 1;
  scale_target = 1;
  alarm[1] = room_speed() / 2;
}

void menu_title::on_alarm_1() {
  tween.play(*this, tween_prop::xscale, 0, scale_target, room_speed() / 3, ease::in_out_back);
}

void menu_title::on_step() {
  // While it is still growing in, the character cannot make it swell.
  if (image_xscale > 0.5) {
    const double target = place_meeting<player_menu>(*this, x, y) ? 1.2 : 1.0;
    image_xscale += (target - image_xscale) * 0.1;
  }
  image_yscale = image_xscale;
}

void menu_title::on_draw() {
  static const font_ref f = font("fnt_logo");
  draw_set_font(f);
  draw_set_halign(halign::center);
  draw_set_valign(valign::top);
  draw_text_transformed(x, y, txt, image_xscale, image_yscale, 0, c_white, alpha);
}

}  // namespace zb
