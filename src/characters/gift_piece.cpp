/*
 * Each step adds gravity to the speed before moving the piece, and destroys it once 96 pixels
 * below the room.
 */
#include "characters/gift_piece.h"

namespace zb {

ZB_REGISTER_KIND(gift_piece);

void gift_piece::on_create() {
  static const sprite_ref spr = sprite("spr_gift_piece");
  sprite_index = spr;
  image_speed = 0;
  grv = 0.8;
  depth = -55000;  // over the gift screen
}

void gift_piece::on_step() {
  if (y > room_height() + 96) {
    instance_destroy(*this);
    return;
  }
  vspd += grv;
  x += hspd;
  y += vspd;
}

}  // namespace zb
