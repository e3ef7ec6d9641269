// The menu character's floating body: a hop out of the water, then a bob on the water line.
#include "ui/player_menu_dead.h"

#include <algorithm>

#include "core/game_state.h"
#include "play/water_inback.h"

namespace zb {

ZB_REGISTER_KIND(player_menu_dead);

namespace {

constexpr double side_margin = 32;  // half the body: it never leaves the screen

}  // namespace

void player_menu_dead::on_create() {
  GameState& g = state();
  vspd = -6;
  grv = 0.75;
  max_vspd = 18;
  y_water = 0;
  y_water_target = 8;
  color = g.p_color;
  alarm[0] = room_speed() / 2;
  sprite_index = sprite("spr_player");
  mask_index = sprite("spr_player_mask");
  image_speed = 0;
  g.combo = 0;  // a death breaks the coin chain
}

void player_menu_dead::on_alarm_0() {
  y_water_target = -y_water_target;
  alarm[0] = room_speed() / 2;
}

void player_menu_dead::on_step() {
  const double base = water_line();
  // No gravity once it is in the water: the cap below holds it on the line.
  if (y < base + 6) {
    vspd = std::min(vspd, max_vspd);
    vspd += grv;
  }
  y_water += round_even(y_water_target - y_water) * 0.1;
  x = std::clamp(x, side_margin, room_width() - side_margin);
  y = std::min(y + vspd, base + y_water);  // it cannot sink: it floats on its own bob
  image_xscale += (1 - image_xscale) * 0.2;
  image_yscale += (1 - image_yscale) * 0.2;
}

void player_menu_dead::on_draw() {
  draw_trail(trail, *this, 4, 16, c_white, nullptr, 0, 0.5);
  draw_sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, color, 1);
}

void player_menu_dead::trace_fields(trace_writer& out) const {
  out.field("vspd", vspd);
  out.field("y_water", y_water);
  out.field("y_water_target", y_water_target);
}

}  // namespace zb
