#include "characters/unlock_new_character_gift.h"

namespace zb {

ZB_REGISTER_KIND(unlock_new_character_gift);

void unlock_new_character_gift::on_create() {
  static const sprite_ref spr = sprite("spr_unlock_new_character_gift");
  sprite_index = spr;
  image_speed = 0;
  image_xscale = image_yscale = 1.5;
  visible = false;
}

}  // namespace zb
