// The dead body: slides, rolls and floats on the water; a paid continue flies it up and, once it
// starts to fall, turns it back into a player.
#include "play/player_dead.h"

#include <algorithm>
#include <cmath>

#include "core/game_state.h"
#include "play/player.h"
#include "play/player_piece.h"
#include "play/steering.h"
#include "play/water_inback.h"

namespace zb {

ZB_REGISTER_KIND(player_dead);

namespace {

constexpr double side_margin = 32;      // half the body: it never leaves the screen

}  // namespace

void player_dead::on_create() {
  // The motion fields start at the values of the class; only the colour comes from the game.
  GameState& g = state();
  color = g.p_color;
  alarm[0] = room_speed() / 2;
  alarm[10] = room_speed() / 4;
  sprite_index = sprite("spr_player");
  mask_index = sprite("spr_player_mask");
  image_speed = 0;
  image_index = g.game_current_chr;
  g.combo = 0;  // a death breaks the coin chain
}

void player_dead::on_alarm_0() {
  y_water_target = -y_water_target;
  alarm[0] = room_speed() / 2;
}

void player_dead::on_alarm_7() {
  player& p = instance_create<player>(x, y);
  p.image_angle = image_angle;
  p.image_index = image_index;
  p.vspd = vspd;
  p.hspd = hspd;
  instance_destroy(*this);
}

void player_dead::on_alarm_10() { color = state().p_color; }

void player_dead::on_step() {
  const double base = water_line();
  const double step = 2 * acc;
  hspd = towards_zero(hspd, step);

  if (y < base + 6) {
    hspd = std::clamp(hspd, -max_hspd, max_hspd);
    vspd = std::min(vspd, max_vspd);
    vspd += grv;
  } else {
    hspd = 0;  // in the water the body no longer slides
  }
  y_water += round_even(y_water_target - y_water) * 0.1;

  // A revived body turns into a player two steps after it starts to fall.
  if (vspd > 0 && alarm[7] > 3) alarm[7] = 2;
  if (alarm[7].running()) create_player_pieces(*this, color, "jump");

  x = std::clamp(x + hspd, side_margin, room_width() - side_margin);
  y = std::min(y + vspd, base + y_water);  // it cannot sink: it floats on its own bob

  image_xscale += (1 - image_xscale) / 5;
  image_yscale += (1 - image_yscale) / 5;
  image_angle_target += hspd;
  image_angle += (image_angle_target - image_angle) * 0.1;
  image_blend = color;
}

void player_dead::on_draw() {
  draw_character(trail, *this, hspd, image_blend);
}

void player_dead::trace_fields(trace_writer& out) const {
  out.field("hspd", hspd);
  out.field("vspd", vspd);
  out.field("y_water", y_water);
  out.field("color", (color.r << 16) | (color.g << 8) | color.b);
}

}  // namespace zb
