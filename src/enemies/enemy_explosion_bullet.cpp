// A burst fragment: plain ballistic flight with the shooter bullet's endings.
#include "enemies/enemy_explosion_bullet.h"

#include "core/game_state.h"
#include "enemies/enemy_shooter_bullet.h"
#include "play/block.h"
#include "play/player_piece.h"

namespace zb {

ZB_REGISTER_KIND(enemy_explosion_bullet);

void enemy_explosion_bullet::on_create() {
  sprite_index = sprite("spr_enemy_explosion_bullet");
  can_kill = 1;
  color = state().e_color[1];
  image_blend = color;
  image_xscale = image_yscale = 0.1;
  image_angle = 45;
  hspd = vspd = 0;
  grv = 0.5;
  // Blocks are the only kind listed, so on_collision need not ask what it hit.
  collides_with = {&block::kind()};
}

void enemy_explosion_bullet::on_step() {
  // Gravity is added before the move, so a fragment launched at -8 rises 7.5 pixels in its first
  // frame and peaks 60 pixels up, where vspd reaches 0 in the sixteenth.
  vspd += grv;
  x += hspd;
  y += vspd;
  // On true the fragment has already been destroyed, so the step must end here.
  if (bullet_reached_water(*this)) return;
  image_blend = color;
}

void enemy_explosion_bullet::on_collision(instance&) {
  create_player_pieces(*this, color, "bullet_block");
  instance_destroy(*this);
}

void enemy_explosion_bullet::on_draw() {
  draw_own_trail(4, 6);
  draw_body();
}

void enemy_explosion_bullet::on_destroy() { play_enemy_sound("snd_piece_hit"); }

void enemy_explosion_bullet::trace_fields(trace_writer& out) const {
  enemy_parent::trace_fields(out);
  out.field("hspd", hspd);
  out.field("vspd", vspd);
}

}  // namespace zb
