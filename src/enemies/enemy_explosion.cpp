// The exploding enemy. From half a second the tick interval shrinks by a tenth per tick; once
// it is 8 frames or less the next firing bursts: eleven ticks, then the burst.
#include "enemies/enemy_explosion.h"

#include "core/game_state.h"
#include "enemies/enemy_explosion_bullet.h"
#include "play/screenshake_effect.h"

namespace zb {

ZB_REGISTER_KIND(enemy_explosion);

int explosion_bullets(double points) {
  const auto& l = state().level;
  return score_scaled(points, {l[0], l[1], l[2], l[3], l[4], l[5]}, {1, 2, 3, 3, 4, 5, 6});
}

void enemy_explosion::on_create() {
  sprite_index = sprite("spr_enemy_explosion");
  can_kill = 0;  // only its fragments kill
  timer = room_speed() / 2;
  color = state().e_color[1];
  image_blend = color;
  image_xscale = image_yscale = 0.5;
  image_angle = 45;
  alarm[0] = timer;
  bullets = explosion_bullets(state().points);
}

void enemy_explosion::on_alarm_0() {
  if (timer > 8) {
    timer -= timer * 0.1;
    play_enemy_sound("snd_enemy_explosion_tic");
  } else {
    instance_destroy(*this);
    play_enemy_sound("snd_enemy_explosion_explosion");
  }
  alarm[1] = 4;  // the swell of a tick
  alarm[0] = timer;
}

void enemy_explosion::on_step() {
  image_xscale = image_yscale = alarm[1].running() ? 0.5 : 0.2;
  image_blend = color;
  rise();
}

void enemy_explosion::on_destroy() {
  // Fragments fan out from -bullets in steps of 2.5 and start upward.
  for (int i = 0; i < bullets; ++i) {
    auto& b = instance_create<enemy_explosion_bullet>(x, y);
    b.vspd = -8;
    b.hspd = 2.5 * i - bullets;
  }
  instance_create<screenshake_effect>(x, y);
}

void enemy_explosion::trace_fields(trace_writer& out) const {
  enemy_parent::trace_fields(out);
  out.field("timer", timer);
  out.field("bullets", bullets);
}

}  // namespace zb
