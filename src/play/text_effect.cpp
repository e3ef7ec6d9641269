// The floating bonus text over a collected coin.
#include "play/text_effect.h"

#include "core/game_state.h"

namespace zb {

ZB_REGISTER_KIND(text_effect);

void text_effect::on_create() {
  txt = "WOW";
  vspd = -1;
  hspd = 0;
  alpha = 1.5;
  angle = 0;
  scale = 2;
}

void text_effect::on_step() {
  alpha -= 0.05;
  if (alpha < 0) instance_destroy(*this);
  y += vspd;
  // Moves against the score text's shake, so the two read as one trembling display.
  x = xstart + room_width() / 2 - state().scorex;
}

void text_effect::on_draw() {
  static const font_ref fnt = font("fnt_ui_ingame");
  draw_set_font(fnt);
  draw_set_halign(halign::center);
  draw_set_valign(valign::bottom);
  draw_text_transformed(x, y, txt, scale, scale, angle, c_white, alpha > 1 ? 1 : alpha);
  draw_set_halign(halign::left);
  draw_set_valign(valign::top);
}

void text_effect::trace_fields(trace_writer& out) const {
  out.field("txt", txt);
  out.field("alpha", alpha);
}

}  // namespace zb
