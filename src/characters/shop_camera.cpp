#include "characters/shop_camera.h"

#include <algorithm>

#include "core/game_state.h"

namespace zb {

ZB_REGISTER_KIND(shop_camera);

namespace {

// A small square: at rest it overlaps only the item standing at the camera's position, even
// when that item is grown to twice its size (its neighbours' edges are 64 pixels away).
const sprite_asset camera_mask = [] {
  sprite_asset s;
  s.name = "shop_camera_mask";
  s.width = s.height = 8;
  s.xorigin = s.yorigin = 4;
  s.mask = {0, 0, 8, 8};
  return s;
}();

}  // namespace

void shop_camera::on_create() {
  mask_index = &camera_mask;
  xtarget = room_width() / 2;
  snap = 96;
  my_name.clear();
}

void shop_camera::on_step() {
  // The ends of the strip are clamped before easing too, so a press past either end does not
  // nudge the view out and back for a frame.
  const double last = slot_x(state().max_character - 1);
  xtarget = std::clamp(xtarget, xstart, std::max(xstart, last));
  x += (xtarget - x) * 0.2;
  view().x = x - view().width / 2;
  xtarget = std::clamp(xtarget, xstart, std::max(xstart, last));
}

void shop_camera::on_draw() {
  static const font_ref big = font("fnt_ui_ingame_big");
  draw_set_font(big);
  draw_set_halign(halign::center);
  draw_set_valign(valign::middle);
  draw_text(x, y - 192, my_name, c_white, 1);
}

}  // namespace zb
