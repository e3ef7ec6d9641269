// The shooter and its burst. A shot kicks the shooter that fired it back along the line of
// fire; the rise easing then pulls it home, so only that shooter moves.
#include "enemies/enemy_shooter.h"

#include <algorithm>

#include "core/game_state.h"
#include "enemies/enemy_shooter_bullet.h"
#include "play/screenshake_effect.h"

namespace zb {

ZB_REGISTER_KIND(enemy_shooter);

int shooter_bullets(double points) {
  const auto& l = state().level;
  return score_scaled(points, {l[0], l[1], l[2], l[3], l[4], l[5]}, {1, 1, 2, 2, 3, 4, 5});
}

void enemy_shooter::on_create() {
  sprite_index = sprite("spr_enemy_shooter");
  can_kill = 0;
  timer = room_speed();
  color = state().e_color[0];
  image_blend = color;
  image_xscale = image_yscale = 0.4;
  image_angle = 45;
  alarm[0] = timer * 4 / 2;
  alarm[1] = timer * 3;
  bullets = shooter_bullets(state().points);
}

void enemy_shooter::on_alarm_0() {
  if (bullets <= 0) return;
  auto& shot = instance_create<enemy_shooter_bullet>(x, y);
  // The recoil: twice the bullet's speed, opposite to its flight.
  x -= lengthdir_x(2 * shot.spd, shot.dir);
  y -= lengthdir_y(2 * shot.spd, shot.dir);
  bullets -= 1;
  instance_create<screenshake_effect>(x, y).shake_amount = 2;
  color = c_white;
  alarm[2] = 4;
  alarm[0] = bullets > 0 ? 2 : room_speed() * 2;
}

void enemy_shooter::on_alarm_1() {
  sink();
  can_kill = 1;
  alarm[1] = 1;
}

void enemy_shooter::on_step() {
  color = alarm[2].running() ? c_white : state().e_color[0];
  image_blend = color;
  rise();
  // Spins at 15 degrees a frame, slows down just before a shot, and turns back by a degree a
  // frame once the shot timer is off (an off timer reads -1).
  image_angle += std::min(static_cast<int>(alarm[0]), 15);
}

void enemy_shooter::on_draw() {
  draw_own_trail(3, 16);
  draw_body();
}

void enemy_shooter::trace_fields(trace_writer& out) const {
  enemy_parent::trace_fields(out);
  out.field("bullets", bullets);
}

}  // namespace zb
