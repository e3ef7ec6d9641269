// The shaker. The shake strength falls off by 1 for every 100 pixels between its box and the
// player's; at 1000 pixels and beyond there is none. The loop's volume follows it.
#include "enemies/enemy_screenshake.h"

#include <algorithm>
#include <cmath>

#include "core/game_state.h"
#include "play/player.h"
#include "play/screenshake_effect.h"

namespace zb {

ZB_REGISTER_KIND(enemy_screenshake);

void enemy_screenshake::on_create() {
  sprite_index = sprite("spr_enemy_screenshake");
  can_kill = 0;
  timer = room_speed() * 3;
  color = state().e_color[2];
  image_blend = color;
  image_xscale = image_yscale = 0.4;
  image_angle = 45;
  alarm[0] = timer;  // the sink timer
  shake_amount = 0;
  my_sound = sound("snd_enemy_screenshake");
  if (state().sfx == 1) my_voice = audio_play_sound(my_sound, 5, true);
}

void enemy_screenshake::drive_shakes() {
  const player* p = instance_first<player>();
  if (!p) {
    // Also takes away the shake that the end of the game starts; each puts the view back at rest.
    audio_stop_sound(my_voice);
    instance_destroy_all<screenshake_effect>();
    return;
  }
  if (!instance_exists<screenshake_effect>()) {
    instance_create<screenshake_effect>(x, y);
    return;
  }
  shake_amount = std::max(10 - world::bbox_distance(bounds(), p->bounds()) * 0.01, 0.0);
  const double amount = shake_amount;
  with_each<screenshake_effect>([amount](screenshake_effect& e) {
    e.shake_amount = amount;
    e.alarm[0] = 6;
  });
}

void enemy_screenshake::on_step() {
  drive_shakes();
  if (!alarm[0].running()) {
    sink();
    can_kill = 1;
  }
  rise();
  image_angle += shake_amount * 4;
  image_xscale = image_yscale = std::max(0.5, shake_amount * 0.05);
  if (audio_is_playing(my_voice)) audio_sound_gain(my_voice, std::abs(shake_amount * 0.1));
}

void enemy_screenshake::on_draw() {
  draw_own_trail(3, 16);
  draw_body();
  // A dark ring inside the body with a core in its colour that grows as the player comes near.
  static const sprite_ref mask = sprite("spr_enemy_mask");
  const double s = image_xscale;
  draw_sprite_ext(mask, 0, x, y, s - 0.1, s - 0.1, image_angle, state().bg_color, 1);
  const double core = std::min(s - 0.2, shake_amount * 0.05);
  if (core > 0) draw_sprite_ext(mask, 0, x, y, core, core, image_angle, color, 1);
}

void enemy_screenshake::on_destroy() { audio_stop_sound(my_voice); }

void enemy_screenshake::trace_fields(trace_writer& out) const {
  enemy_parent::trace_fields(out);
  out.field("shake_amount", shake_amount);
}

}  // namespace zb
