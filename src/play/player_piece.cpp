// Debris pieces and the table of debris kinds.
#include "play/player_piece.h"

#include <string>

#include "core/game_state.h"
#include "platform/log.h"

namespace zb {

ZB_REGISTER_KIND(player_piece);

namespace {

constexpr rgb red{255, 0, 0};

struct debris_kind {
  std::string_view name;
  int pieces;
  double y_offset;          // below the caller
  // Negative speeds point up. Thrown at -16 with a gravity of 0.8, a piece rises for 20 steps and
  // about 152 pixels before it falls.
  double vspd_min, vspd_max;
  double scale;
};

constexpr debris_kind debris_kinds[] = {
    {"jump", 10, 32, -16, -10, 0.1},
    {"die_water", 20, 0, -16, -10, 0.1},
    {"bullet_block", 4, 8, -12, -8, 0.1},
    {"die_enemy", 10, 0, -16, -10, 0.2},
};

// Landing debris takes the colours of the environment's ground.
rgb jump_color(int env) {
  switch (env) {
    // Picked anew for each piece, so one landing mixes colours; e_color needs at least six
    // entries.
    case 0: return state().e_color[static_cast<std::size_t>(choose({0, 1, 2, 3, 4, 5}))];
    case 1: return red;
    case 2: return rgb{140, 200, 0};
    case 3: return rgb{240, 210, 175};
    default: return c_white;
  }
}

}  // namespace

void player_piece::on_create() {
  // These are only starting values: create_player_pieces overwrites the speeds, colour and scale
  // right after creation.
  sprite_index = sprite("spr_player_mask");
  image_xscale = 0.1;
  image_yscale = 0.1;
  grv = 0.8;
  vspd = 0;
  hspd = 0;
  color = c_white;
}

void player_piece::on_step() {
  // Gravity comes before the move, so a piece thrown at -10 first moves by -9.2.
  vspd += grv;
  image_blend = color;
  x += hspd;
  y += vspd;
}

void player_piece::on_outside_room() {
  // Pieces thrown over the top edge come back down; only the bottom edge ends them.
  if (y > room_height()) instance_destroy(*this);
}

void player_piece::on_draw() {
  draw_sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, color, image_alpha);
}

void player_piece::trace_fields(trace_writer& out) const {
  out.field("hspd", hspd);
  out.field("vspd", vspd);
  out.field("image_xscale", image_xscale);
  // Packs the colour into one number, red in the top byte: pure red gives 16711680.
  out.field("color", (color.r << 16) | (color.g << 8) | color.b);
}

void create_player_pieces(double x, double y, rgb caller_color, std::string_view kind) {
  const debris_kind* k = nullptr;
  for (const debris_kind& d : debris_kinds)
    if (d.name == kind) k = &d;
  if (!k) {
    debug_log("create_player_pieces: unknown debris kind \"" + std::string(kind) + "\"");
    return;
  }
  // Read once, so all pieces of a throw follow the same environment.
  const int env = static_cast<int>(state().game_env);
  for (int i = 0; i < k->pieces; ++i) {
    player_piece& p = instance_create<player_piece>(x, y + k->y_offset);
    // Must follow instance_create, since on_create zeroes both speeds. Each piece gets its own
    // random pair, which spreads the burst.
    p.hspd = random_range(-3, 3);
    p.vspd = random_range(k->vspd_min, k->vspd_max);
    if (k->name == "jump")
      p.color = jump_color(env);
    else if (k->name == "die_water" && env == 1)
      p.color = red;  // the red water of environment 1 splashes red
    else
      p.color = caller_color;
    p.image_xscale = k->scale;
    p.image_yscale = k->scale;
  }
}

}  // namespace zb
