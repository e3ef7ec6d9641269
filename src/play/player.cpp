// The player's steering, landings, wall hops, speed points and the end-step tests.
#include "play/player.h"

#include <algorithm>
#include <cmath>

#include "core/game_state.h"
#include "platform/device.h"
#include "enemies/enemy_parent.h"
#include "play/block.h"
#include "play/change_blocks.h"
#include "play/coin.h"
#include "play/draw_trail.h"
#include "play/game_lose.h"
#include "play/player_piece.h"
#include "play/steering.h"
#include "play/water_inback.h"
#include "records/local_data.h"

namespace zb {

ZB_REGISTER_KIND(player);

void player::on_create() {
  // The motion fields start at the values of the class; only the colour comes from the game.
  color = state().p_color;
  alarm[5] = room_speed() / 2;
  sprite_index = sprite("spr_player");
  mask_index = sprite("spr_player_mask");
  image_index = state().game_current_chr;
  image_speed = 0;
  if (on_phone()) device_keep_screen_on();
}

void player::on_alarm_5() {
  scale_effect = -scale_effect;
  alarm[5] = room_speed() / 2;
}

void player::on_step() {
  // Squash: pulses between wide and tall every half second.
  image_xscale_target = scale_effect == 1 ? 1 : 0.8;
  image_yscale_target = scale_effect == 1 ? 0.8 : 1;
  image_xscale += (image_xscale_target - image_xscale) * 0.2;
  image_yscale += (image_yscale_target - image_yscale) * 0.2;

  // Spin: turns clockwise while moving right.
  image_angle_target = sign(vspd) - hspd * 9;
  image_angle += (image_angle_target - image_angle) * 0.1;

  // Above the room (the drop-in) the steering has no say yet.
  if (y > 0) steer();
  touch_blocks();
  touch_walls();

  hspd = std::clamp(hspd, -max_hspd, max_hspd);
  vspd = std::min(vspd, max_vspd);
  vspd += grv;
  // Speed points: 0 up to 5 (a half rounds to even), 1 up to 15, 2 from 15.
  state().points += round_even(std::abs(hspd) / 10);
  x += hspd;
  y += vspd;
}

void player::steer() { zb::steer(hspd, new_hspd, acc, true); }

void player::touch_blocks() {
  GameState& g = state();
  if (!place_meeting<block>(*this, x, y)) return;
  if (vspd > 0 && y < g.block_y) {
    vspd = -jump_spd;
    if (g.sfx == 1) {
      static const sound_ref jump = sound("snd_player_jump");
      audio_play_sound(jump, 1, false);
    }
    create_player_pieces(*this, color, "jump");
    g.points += 1;
    g.hits += 1;
    change_blocks(*this);
    // The game's music starts at its first landing and is never restarted while it plays; a
    // track left paused by the pause screen starts over.
    g.current_music = environment_music(static_cast<int>(g.game_env));
    if (audio_is_paused(g.current_music)) audio_stop_sound(g.current_music);
    if (!audio_is_playing(g.current_music) && g.music == 1) audio_play_sound(g.current_music, 0, true);
    can_wall_jump = 1;
  } else if (vspd > 0 && y > g.block_y) {
    // Fell into a gap against the side of a neighbouring block.
    hspd = -hspd;
  }
}

void player::touch_walls() {
  const GameState& g = state();
  const wall* w = place_meeting<wall>(*this, x, y);
  if (!w || !(y < g.block_y)) return;
  const bool right_wall = w->x == room_width() && hspd > 0;
  const bool left_wall = w->x == 0 && hspd < 0;
  if (!right_wall && !left_wall) return;  // the top row, or moving along or away from a wall
  hspd = -hspd;
  if (can_wall_jump != 1) return;
  wall_hop();
  // Only hops off the left wall grant these; a total reached on the right waits for the next.
  if (left_wall) {
    if (state().total_wall_jump >= 100) new_achievement(16);
    if (state().total_wall_jump >= 1000) new_achievement(17);
  }
  can_wall_jump = 0;
}

void player::wall_hop() {
  GameState& g = state();
  vspd = -(jump_spd * 0.8);
  if (g.sfx == 1) {
    static const sound_ref jump = sound("snd_player_jump");
    audio_play_sound(jump, 1, false);
  }
  create_player_pieces(*this, color, "jump");
  g.points += 1;
  g.total_wall_jump += 1;
}

void player::on_end_step() {
  GameState& g = state();
  // Every test runs even after an earlier one ended the game; alive keeps it to one ending.
  if (const water_inback* water = instance_first<water_inback>(); water && y > water->y_water_base) {
    create_player_pieces(*this, color, "die_water");
    g.total_die_water += 1;
    if (alive == 1) game_lose(*this);
  }
  // Any armed enemy under the mask kills: a harmless one overlapping at the same moment (a
  // spike still marking, a shaker not yet armed) must not shield the player from a bullet.
  const enemy_parent* killer = nullptr;
  const bbox mine = bounds();
  with_each<enemy_parent>([&](const enemy_parent& e) {
    if (!killer && e.can_kill == 1 && world::overlaps(mine, e.bounds())) killer = &e;
  });
  if (killer) {
    if (alive == 1) create_player_pieces(*this, color, "die_enemy");
    g.total_die_enemy += 1;
    if (alive == 1) game_lose(*this);
  }
  if (coin* c = place_meeting<coin>(*this, x, y)) collect_coin(*c);
  if (g.points >= 50000) new_achievement(19);
  if (g.points >= 100000) new_achievement(20);
  if (g.points >= 500000) new_achievement(21);
}

void player::on_draw() {
  draw_character(trail, *this, hspd, c_white);
}

void player::trace_fields(trace_writer& out) const {
  out.field("hspd", hspd);
  out.field("vspd", vspd);
  out.field("new_hspd", new_hspd);
  out.field("can_wall_jump", can_wall_jump);
  out.field("alive", alive);
  out.field("scale_effect", scale_effect);
}

}  // namespace zb
