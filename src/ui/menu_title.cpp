#include "ui/menu_title.h"

#include "ui/player_menu.h"

namespace zb {

ZB_REGISTER_KIND(menu_title);

void menu_title::on_create() {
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
    const double target = touched_by_character() ? 1.2 : 1.0;
    image_xscale += (target - image_xscale) * 0.1;
  }
  image_yscale = image_xscale;
}

bbox menu_title::drawn_bounds() const {
  // The text as on_draw puts it: centred on x, hanging from y, at the title's scale.
  static const font_ref f = font("fnt_logo");
  draw_set_font(f);
  const double w = string_width(txt) * image_xscale, h = string_height(txt) * image_yscale;
  return {x - w / 2, y, x + w / 2, y + h};
}

bool menu_title::touched_by_character() const {
  const player_menu* p = instance_first<player_menu>();
  if (!p) return false;
  const bbox t = drawn_bounds(), c = p->bounds();
  return !t.empty() && !c.empty() && c.left < t.right && t.left < c.right && c.top < t.bottom && t.top < c.bottom;
}

void menu_title::on_draw() {
  static const font_ref f = font("fnt_logo");
  draw_set_font(f);
  draw_set_halign(halign::center);
  draw_set_valign(valign::top);
  draw_text_transformed(x, y, txt, image_xscale, image_yscale, 0, c_white, alpha);
}

}  // namespace zb
