// The mover. It picks its own column at x = 64 or room_width - 64 whatever block it rose from,
// and only its height eases toward the target; x follows the slide alone.
#include "enemies/enemy_mover.h"

#include <algorithm>
#include <utility>

#include "core/game_state.h"

namespace zb {

ZB_REGISTER_KIND(enemy_mover);

int mover_passes(double points) {
  const auto& l = state().level;
  return score_scaled(points, {l[2], l[5]}, {0, 1, 2});
}

void enemy_mover::on_create() {
  sprite_index = sprite("spr_enemy_mover");
  can_kill = 0;
  timer = room_speed() * 1.8;
  color = state().e_color[4];
  image_blend = color;
  image_xscale = image_yscale = 0.3;
  image_angle = 45;
  my_x = choose({64.0, room_width() - 64});
  x = my_x;
  my_other_x = my_x > room_width() / 2 ? 64 : room_width() - 64;
  spd = 0;
  alarm[0] = timer;
  moves = mover_passes(state().points);
  alarm[1] = timer * 2;
}

void enemy_mover::on_alarm_0() { play_enemy_sound("snd_enemy_mover_move"); }

void enemy_mover::on_alarm_1() {
  if (moves <= 0) return;  // the turn timer stays off and the mover sinks
  moves -= 1;
  spd = 0;
  std::swap(my_x, my_other_x);
  alarm[0] = 1;
  alarm[1] = timer;
}

void enemy_mover::on_step() {
  if (alarm[1] < 0 && moves == 0) sink();
  rise_y();
  image_angle += std::max(3.0, alarm[0] * 0.5);
  if (!alarm[0].running()) {
    spd += 0.025;
    can_kill = 1;
    x += (my_other_x - x) * 0.1 * spd;
  }
}

void enemy_mover::on_draw() {
  static const sprite_ref mask = sprite("spr_enemy_mask");
  if (alarm[0].running()) {
    // Invisible until the last 15 frames before the slide, then fading in.
    const double a = 0.3 - alarm[0] / room_speed();
    if (a > 0) draw_line_width(my_x, y, my_other_x, y, 6, color, a);
  }
  const double s = image_xscale;
  for (double column : {my_other_x, my_x}) {
    draw_sprite_ext(mask, 0, column, y, s, s, image_angle, color, 0.5);
    draw_sprite_ext(mask, 0, column, y, s - 0.1, s - 0.1, image_angle, c_black, 0.5);
  }
  draw_own_trail(3, 16);
  draw_body();
}

void enemy_mover::trace_fields(trace_writer& out) const {
  enemy_parent::trace_fields(out);
  out.field("my_x", my_x);
  out.field("my_other_x", my_other_x);
  out.field("spd", spd);
  out.field("moves", moves);
}

}  // namespace zb
