// The coin and the pickup rule with its combo bonus.
#include "play/coin.h"

#include <algorithm>
#include <cmath>

#include "core/game_state.h"
#include "core/number_to_text.h"
#include "platform/portable_math.h"
#include "play/text_effect.h"
#include "records/local_data.h"

namespace zb {

ZB_REGISTER_KIND(coin);

namespace {

constexpr double bonus_cap = 25000;

}  // namespace

void coin::on_create() {
  sprite_index = sprite("spr_coin");
  xtarget = 0;
  ytarget = 0;
  timer = room_speed();
  color = state().p_color;
  image_xscale = 0.4;
  image_xscale_target = -0.4;
  image_yscale = 0.4;
  alpha = 0.2;
  angle = 0;
  alarm[0] = timer * 1.5;
  alarm[1] = room_speed() * 0.75;
}

void coin::on_alarm_1() {
  image_xscale_target = -image_xscale_target;
  alarm[1] = room_speed() * 0.75;
}

void coin::on_step() {
  x += (xtarget - x) * 0.1;
  y += (ytarget - y) * 0.1;
  angle += 2;
  // Hover time over: the target sinks 32 pixels a step and the coin falls after it.
  if (alarm[0] < 0) ytarget += 32;
  image_xscale += (image_xscale_target - image_xscale) * 0.1;
}

void coin::on_outside_room() {
  // A coin still rising from below has its target inside the room; only a falling one is missed.
  if (ytarget > room_height()) {
    state().combo = 0;
    instance_destroy(*this);
  }
}

void coin::on_draw() {
  static const sprite_ref ring = sprite("spr_enemy_mask");
  const double b = 0.8 + image_xscale * 0.25;
  draw_sprite_ext(ring, 0, x, y, b, b, angle, color, alpha);
  draw_sprite_ext(ring, 0, x, y, b - 0.1, b - 0.1, angle, state().bg_color, alpha);
  draw_sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, 0, c_white, 1);
}

void coin::trace_fields(trace_writer& out) const {
  out.field("xtarget", xtarget);
  out.field("ytarget", ytarget);
  out.field("image_xscale", image_xscale);
}

double combo_bonus(double combo) {
  if (!(combo > 0)) return 0;
  // The chain is a whole count, and the cap is reached long before 64.
  return std::min(100 * math::pow_int(2.0, static_cast<int>(std::min(combo, 64.0))), bonus_cap);
}

void collect_coin(coin& c) {
  GameState& g = state();
  g.coins += 1;
  g.coins_gift += 1;
  if (g.sfx == 1) {
    // Each coin of a chain sounds higher than the one before.
    static const sound_ref snd = sound("snd_coin_get");
    audio_sound_pitch(snd, 1 + g.combo * 0.2);
    audio_play_sound(snd, 4, false);
  }
  if (g.coins >= 5) new_achievement(6);
  if (g.coins >= 10) new_achievement(7);
  if (g.coins >= 20) new_achievement(8);
  if (g.combo > 0) {
    const double bonus = combo_bonus(g.combo);
    instance_create<text_effect>(c.x, c.y).txt = "+ " + number_to_text(bonus);
    if (bonus == bonus_cap) new_achievement(18);
    g.points += bonus;
  }
  g.combo += 1;
  instance_destroy(c);
}

}  // namespace zb
