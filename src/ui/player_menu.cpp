// The demo character's choice of face, its steering, bounces, wall contacts and drowning.
#include "ui/player_menu.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/game_state.h"
#include "platform/device.h"
#include "play/block.h"
#include "play/player_piece.h"
#include "play/steering.h"
#include "play/water_inback.h"
#include "ui/player_menu_dead.h"

namespace zb {

ZB_REGISTER_KIND(player_menu);

namespace {

// Above this height a side-wall contact only turns the character round.
constexpr double wall_jump_min_y = 120;
// The character counts as on top of the middle square above this distance over its centre.
constexpr double square_top_offset = 240;

bool unlocked(const GameState& g, int i) {
  return i >= 0 && i < static_cast<int>(g.unlocked_character.size()) && g.unlocked_character[i] == 1;
}

void play_sfx(sound_ref snd, int priority) {
  if (state().sfx == 1) audio_play_sound(snd, priority, false);
}

sound_ref jump_sound() {
  static const sound_ref s = sound("snd_player_jump");
  return s;
}

}  // namespace

int pick_menu_character() {
  GameState& g = state();
  const int max = static_cast<int>(g.max_character);
  if (g.random_character == 1) {
    std::vector<int> pool;
    for (int i = 1; i < max; ++i)
      if (unlocked(g, i)) pool.push_back(i);
    shuffle(pool);
    // A store without any unlocked entry keeps the current choice rather than inventing one.
    if (!pool.empty()) g.current_character = pool.front();
  }
  int frame = static_cast<int>(g.current_character);
  if (g.random_character == 1 || g.current_character == 0) frame = random_unlocked_character();
  return frame;
}

void player_menu::on_create() {
  // The motion fields start at the values of the class; only the colour comes from the game.
  color = state().p_color;
  alarm[5] = room_speed() / 2;
  sprite_index = sprite("spr_player");
  mask_index = sprite("spr_player_mask");
  image_speed = 0;
  image_index = pick_menu_character();
  if (on_phone()) device_keep_screen_on();
}

void player_menu::on_begin_step() { c_grv = grv; }

void player_menu::on_alarm_5() {
  scale_effect = -scale_effect;
  alarm[5] = room_speed() / 2;
}

void player_menu::on_step() {
  // Squash: pulses between wide and tall every half second.
  image_xscale_target = scale_effect == 1 ? 1 : 0.8;
  image_yscale_target = scale_effect == 1 ? 0.8 : 1;
  image_xscale += (image_xscale_target - image_xscale) * 0.2;
  image_yscale += (image_yscale_target - image_yscale) * 0.2;

  // Spin: turns clockwise while moving right.
  image_angle_target = sign(vspd) - 9 * hspd;
  image_angle += (image_angle_target - image_angle) * 0.1;

  // Unlike the game, the menu lets the character be steered during its drop-in too.
  steer();
  touch_blocks();
  can_wall_jump = y > wall_jump_min_y ? 1 : 0;
  if (y < state().block_y) touch_walls();

  hspd = std::clamp(hspd, -max_hspd, max_hspd);
  vspd = std::min(vspd, max_vspd);
  vspd += c_grv;
  x += hspd;
  y += vspd;

  drown();
}

// The menu reads the arrow keys on desktop, but no gamepad.
void player_menu::steer() { zb::steer(hspd, new_hspd, acc, false); }

void player_menu::touch_blocks() {
  const GameState& g = state();
  if (!place_meeting<block>(*this, x, y)) return;
  if (vspd > 0 && y < g.block_y) {
    // A bounce on the menu scores nothing and leaves the row as it is.
    vspd = -jump_spd;
    play_sfx(jump_sound(), 1);
    create_player_pieces(*this, color, "jump");
    can_wall_jump = 1;
  } else if (vspd > 0 && y > g.block_y) {
    hspd = -hspd;  // against the side of a block, below the row line
  }
}

void player_menu::touch_walls() {
  // Of the tiles it touches, one that acts: a side column or the middle square. The top row
  // does nothing, so a corner contact must not hide the side wall behind it.
  const double rw = room_width();
  const bbox mine = bounds();
  const wall* w = nullptr;
  with_each<wall>([&](const wall& t) {
    if (!w && (t.x == 0 || t.x == rw || t.x == rw / 2) && world::overlaps(mine, t.bounds())) w = &t;
  });
  if (!w) return;
  if (w->x == rw / 2) {
    if (y < w->y - square_top_offset) {
      vspd = -jump_spd;  // on top of the square
    } else {
      hspd = -4 * hspd;  // against its side: thrown back and up
      vspd = -jump_spd;
    }
    wall_contact_effect();
    return;
  }
  const bool right_wall = w->x == rw && hspd > 0;
  const bool left_wall = w->x == 0 && hspd < 0;
  if (!right_wall && !left_wall) return;  // moving along or away from the wall
  hspd = -4 * hspd;
  wall_contact_effect();
  if (can_wall_jump == 1) vspd = -(jump_spd * 0.8);
}

void player_menu::wall_contact_effect() {
  // At most once per third of a second, so sliding along a wall does not rattle.
  if (alarm[7].running()) return;
  play_sfx(jump_sound(), 1);
  create_player_pieces(*this, color, "jump");
  alarm[7] = room_speed() / 3;
}

void player_menu::drown() {
  const water_inback* water = instance_first<water_inback>();
  if (!water) return;
  const double half_height = sprite_index ? sprite_index->height / 2.0 : 32;
  if (!(y > water->y_water_base + half_height)) return;
  create_player_pieces(*this, color, "die_water");
  player_menu_dead& body = instance_create<player_menu_dead>(x, y);
  body.image_index = image_index;
  instance_destroy(*this);
  static const sound_ref die = sound("snd_player_die");
  static const sound_ref music = sound("snd_music_ingame");
  play_sfx(die, 0);
  audio_stop_sound(music);
}

void player_menu::on_draw() {
  draw_character(trail, *this, hspd, c_white);
}

void player_menu::trace_fields(trace_writer& out) const {
  out.field("hspd", hspd);
  out.field("vspd", vspd);
  out.field("new_hspd", new_hspd);
  out.field("can_wall_jump", can_wall_jump);
  out.field("scale_effect", scale_effect);
  out.field("frame", image_index);
}

}  // namespace zb
