// The shooter's bullet: aimed at the player when there is one, anywhere at random when not.
#include "enemies/enemy_shooter_bullet.h"

#include "core/game_state.h"
#include "play/block.h"
#include "play/player.h"
#include "play/player_piece.h"
#include "play/water_inback.h"

namespace zb {

ZB_REGISTER_KIND(enemy_shooter_bullet);

bool bullet_reached_water(enemy_parent& bullet) {
  const water_inback* water = instance_first<water_inback>();
  // Without water or a sprite there is no line to test, so the bullet flies on.
  if (!water || !bullet.sprite_index) return false;
  // y grows downward: with the water base at 600 and a sprite 40 high, the bullet ends only once y
  // exceeds 620.
  if (bullet.y <= water->y_water_base + bullet.sprite_index->height / 2.0) return false;
  // The debris takes its place and colour from the bullet, so it is made before the bullet is
  // destroyed.
  create_player_pieces(bullet, bullet.color, "die_water");
  instance_destroy(bullet);
  return true;
}

void enemy_shooter_bullet::on_create() {
  sprite_index = sprite("spr_enemy_shooter_bullet");
  can_kill = 1;
  color = state().e_color[0];
  image_blend = color;
  image_xscale = 0.2;
  image_yscale = 0.1;
  spd = 22;
  const player* p = instance_first<player>();
  // The aim is taken once, at creation; the bullet doesn't follow a player who moves afterwards.
  dir = p ? point_direction(x, y, p->x, p->y) : random_range(0, 360);
  image_angle = dir;
  collides_with = {&block::kind()};
  play_enemy_sound("snd_enemy_shooter_shoot");
}

void enemy_shooter_bullet::on_step() {
  // The gain compounds and comes before the move, so the first step covers 22.22 pixels, the
  // second about 22.44.
  spd += spd * 0.01;
  x += lengthdir_x(spd, dir);
  y += lengthdir_y(spd, dir);
  if (bullet_reached_water(*this)) return;
  image_blend = color;
}

void enemy_shooter_bullet::on_collision(instance&) {
  create_player_pieces(*this, color, "bullet_block");
  instance_destroy(*this);
}

void enemy_shooter_bullet::on_draw() {
  draw_own_trail(2, 6);
  draw_body();
}

void enemy_shooter_bullet::on_destroy() { play_enemy_sound("snd_piece_hit"); }

void enemy_shooter_bullet::trace_fields(trace_writer& out) const {
  enemy_parent::trace_fields(out);
  out.field("spd", spd);
  out.field("dir", dir);
}

}  // namespace zb
