// The rules the enemy family shares: rise, sink, leave, trail, sound and the score-scaled counts.
#include "enemies/enemy_parent.h"

#include <cassert>

#include "core/game_state.h"

namespace zb {

ZB_REGISTER_KIND(enemy_parent);

void enemy_parent::trace_fields(trace_writer& out) const {
  out.field("can_kill", can_kill);
  out.field("xtarget", xtarget);
  out.field("ytarget", ytarget);
  out.field("image_angle", image_angle);
  out.field("image_xscale", image_xscale);
}

void enemy_parent::rise() {
  // Each frame leaves nine tenths of the gap: 100 pixels become 90, then 81. The approach slows as
  // it nears and has no arrival event.
  x += (xtarget - x) * 0.1;
  y += (ytarget - y) * 0.1;
}

void enemy_parent::leave_if_sunk() {
  // Tests the target, not y, because y lags behind a target that sink() has moved.
  if (ytarget > room_height()) instance_destroy(*this);
}

void enemy_parent::draw_own_trail(double length, double width) {
  draw_trail(trail, *this, length, width, color, nullptr, 0, 0.5);
}

void enemy_parent::draw_body() const {
  draw_sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
                  image_alpha);
}

void play_enemy_sound(const char* name) {
  if (state().sfx == 1) audio_play_sound(sound(name), 5, false);
}

int score_scaled(double points, std::initializer_list<double> thresholds, std::initializer_list<int> counts) {
  // The extra count is what the iterator lands on when the score exceeds every threshold.
  assert(counts.size() == thresholds.size() + 1);
  auto count = counts.begin();
  for (double limit : thresholds) {
    // Stops at the first limit not exceeded, so thresholds must ascend. With limits 10 and 20 and
    // counts 1, 2, 3, a score of 10 gives 1, 15 gives 2 and 21 gives 3.
    if (points <= limit) break;
    ++count;
  }
  return *count;
}

}  // namespace zb
