// The laser. The line's ends are (x ± L·cos dir, y ± L·sin dir) in room pixels, for the beam's
// kill test as for drawing. A shot due while no player exists is skipped but counted, and a
// laser whose last shot was skipped never turns its body lethal.
#include "enemies/enemy_laser.h"

#include <cmath>

#include "core/game_state.h"
#include "play/game_lose.h"
#include "play/player.h"
#include "play/player_piece.h"

namespace zb {

ZB_REGISTER_KIND(enemy_laser);

int laser_shots(double points) {
  const auto& l = state().level;
  return score_scaled(points, {l[2], l[5]}, {1, 2, 3});
}

void enemy_laser::on_create() {
  sprite_index = sprite("spr_enemy_laser");
  can_laser = 0;
  can_kill = 0;
  color = state().e_color[5];
  image_blend = color;
  image_xscale = image_yscale = 0.3;
  dir_ac = random_range(0, 360);
  // Never flatter than 30 degrees from the horizontal.
  dir = random_range(30, 150) + choose({0, 180});
  image_angle = 45;  // from its first step on, the sprite follows the aiming line
  laser_length = 0;
  laser_length_target = 100;
  ididit = 0;
  alpha = 0;
  alarm[1] = room_speed() * 1.5;
  moves = laser_shots(state().points);
}

void enemy_laser::on_alarm_1() {
  if (instance_exists<player>() && moves > 0) {
    can_laser = 1;
    play_enemy_sound("snd_enemy_laser");
    alarm[2] = 30;
  }
  moves -= 1;
  if (moves >= 0) {
    alarm[1] = room_speed() * 1.5;
    alpha = 0;
  }
}

void enemy_laser::on_alarm_2() {
  can_laser = 0;
  if (moves > 0) {
    dir = -dir;  // the next beam mirrors this one across the horizontal
  } else {
    laser_length_target = 0;
    can_kill = 1;
  }
}

void enemy_laser::test_beam() {
  const double dx = beam_reach * dcos(dir), dy = beam_reach * dsin(dir);
  player* p = collision_line<player>(x + dx, y + dy, x - dx, y - dy);
  // A player already ended this frame (by another beam) is not ended again.
  if (!p || p->alive != 1) return;
  ididit = 1;
  create_player_pieces(*p, p->color, "die_enemy");
  state().total_die_enemy += 1;
  game_lose(*p);
}

void enemy_laser::on_step() {
  if (moves == -1) sink();
  alpha += (1 - alpha) * 0.1;
  rise();
  image_angle = dir_ac;
  laser_length += (laser_length_target - laser_length) * 0.1;
  if (can_laser == 0 && moves > 0) laser_length_target += 15;
  if (can_laser == 1) test_beam();
  dir_ac += (dir - dir_ac) * 0.2;
}

void enemy_laser::on_draw() {
  const player* p = instance_first<player>();
  if (moves > 0 && p) {
    // The charge ring closes in on the laser as the shot nears.
    static const sprite_ref mask = sprite("spr_enemy_mask");
    const double b = 0.3 + std::abs(alarm[1] * 0.025) + p->image_xscale / 4;
    draw_sprite_ext(mask, 0, x, y, b, b, 45, color, alpha);
    draw_sprite_ext(mask, 0, x, y, b - 0.1, b - 0.1, 45, state().bg_color, alpha);
  }
  const double a = can_laser == 1 ? dir : dir_ac;
  const double dx = laser_length * dcos(a), dy = laser_length * dsin(a);
  draw_line_width(x + dx, y + dy, x - dx, y - dy, 4, color, can_laser == 1 ? 1 : 0.3);
  draw_own_trail(3, 16);
  draw_body();
}

void enemy_laser::trace_fields(trace_writer& out) const {
  enemy_parent::trace_fields(out);
  out.field("moves", moves);
  out.field("can_laser", can_laser);
  out.field("dir", dir);
  out.field("dir_ac", dir_ac);
  out.field("laser_length", laser_length);
  out.field("ididit", ididit);
}

}  // namespace zb
