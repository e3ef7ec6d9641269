#include "gameover/newhighscore_effect_end.h"

namespace zb {

ZB_REGISTER_KIND(newhighscore_effect_end);

void newhighscore_effect_end::on_create() {
  panel_object::on_create();
  sprite_index = sprite("spr_newhighscore_effect_end");
  image_speed = 0;
}

void newhighscore_effect_end::on_draw() {
  // Unrotated: the wobble of the shrink-out only shows on objects that turn.
  draw_sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, 0, c_white, 1);
}

}  // namespace zb
