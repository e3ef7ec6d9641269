// The spike. Alarm 0 only arms it (it is read as a timer, two seconds, the same as the first
// strike); alarm 1 is the strike. A strike due while no player exists is skipped but counted.
#include "enemies/enemy_spike_touch.h"

#include <cmath>

#include "core/game_state.h"
#include "play/player.h"

namespace zb {

ZB_REGISTER_KIND(enemy_spike_touch);

int spike_strikes(double points) {
  const auto& l = state().level;
  return score_scaled(points, {l[2], l[5]}, {1, 2, 3});
}

void enemy_spike_touch::on_create() {
  sprite_index = sprite("spr_enemy_spike_touch");
  can_kill = 0;
  color = state().e_color[3];
  image_blend = color;
  image_xscale = image_yscale = 0.4;
  image_angle = 45;
  alpha = 0;
  alarm[1] = room_speed() * 2;
  alarm[0] = room_speed() * 2;
  moves = spike_strikes(state().points);
}

void enemy_spike_touch::on_alarm_1() {
  if (const player* p = instance_first<player>(); p && moves > 0) {
    xtarget = p->x;
    ytarget = p->y;
    play_enemy_sound("snd_enemy_spike_touch");
  }
  moves -= 1;
  if (moves >= 0) {
    alarm[1] = room_speed() * 2;
    alpha = 0;
  }
}

void enemy_spike_touch::on_step() {
  if (moves == -1) sink();
  if (!alarm[0].running()) can_kill = 1;
  alpha += (1 - alpha) * 0.1;
  rise();  // after a strike, this is the dash to the marked spot
  image_angle += (xtarget - x) * 0.1;
}

void enemy_spike_touch::on_draw() {
  const player* p = instance_first<player>();
  if (moves > 0 && p) {
    // The marker closes in on the player as the strike nears.
    static const sprite_ref mask = sprite("spr_enemy_mask");
    const double b = 0.4 + std::abs(alarm[1] * 0.025) + p->image_xscale / 2;
    draw_sprite_ext(mask, 0, p->x, p->y, b, b, 45, color, alpha);
    draw_sprite_ext(mask, 0, p->x, p->y, b - 0.1, b - 0.1, 45, state().bg_color, alpha);
  }
  draw_own_trail(3, 16);
  draw_body();
}

void enemy_spike_touch::trace_fields(trace_writer& out) const {
  enemy_parent::trace_fields(out);
  out.field("moves", moves);
  out.field("alpha", alpha);
}

}  // namespace zb
