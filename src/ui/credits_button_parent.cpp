/*
 * Creates, animates and draws the entries of the credits screen. The texts are filled in only
 * after the instance exists, so on_create must not rely on them.
 */
#include "ui/credits_button_parent.h"

namespace zb {

ZB_REGISTER_KIND(credits_button_parent);

credits_button_parent& credits_button_create(double x, double y, std::string_view caption,
                                             std::string_view label, std::string_view link) {
  auto& e = instance_create<credits_button_parent>(x, y);
  e.up_txt = caption;
  e.txt = label;
  e.link = link;
  return e;
}

void credits_button_parent::on_create() {
  sprite_index = sprite("spr_credits_button_parent");
  focus = focus_role::control;
}

void credits_button_parent::on_step() {
  const touch_point& m = mouse();
  const bbox b = bounds();
  const bool pressed_on =
      m.held && !b.empty() && m.x >= b.left && m.x < b.right && m.y >= b.top && m.y < b.bottom;
  // Covers a fifth of the remaining gap each step: under a finger 1.0 becomes 1.04, then 1.072,
  // nearing 1.2.
  image_xscale += ((pressed_on ? 1.2 : 1.0) - image_xscale) * 0.2;
  image_yscale = image_xscale;
}

double credits_button_parent::caption_y() const {
  // Clear of the entry swollen under a finger (1.2 times its size), instead of 48 pixels up
  // where a pressed entry covered the caption's lower half.
  static const font_ref f = font("fnt_credits");
  draw_set_font(f);
  // 0.6 is half of the 1.2 swell. With a plate 100 high and text 20 high, the centre lies 60 + 4 +
  // 10 = 74 above y.
  return sprite_index ? y - sprite_index->height * 0.6 - 4 - string_height(up_txt) / 2 : y - 48;
}

void credits_button_parent::on_draw() {
  // Comes first because it also selects the font for both texts below.
  const double cy = caption_y();
  draw_set_halign(halign::center);
  draw_set_valign(valign::middle);
  draw_text(x, cy, up_txt, c_white, 1);
  draw_sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, 0, c_white, 1);
  draw_text(x, y, txt, c_white, 1);
}

}  // namespace zb
