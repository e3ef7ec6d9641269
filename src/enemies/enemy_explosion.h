// The exploding enemy: rises out of a dropped block and ticks faster and faster until it bursts
// into falling fragments. Its body never kills and it never sinks; however it is destroyed (its
// own burst or the continue's clean-up), the fragments fly.
#pragma once
#include "enemies/enemy_parent.h"

namespace zb {

class enemy_explosion : public enemy_parent {
  ZB_KIND(enemy_explosion, enemy_parent)
 public:
  void on_create() override;
  void on_alarm_0() override;  // tick timer
  void on_step() override;
  void on_draw() override { draw_body(); }
  void on_destroy() override;
  void trace_fields(trace_writer& out) const override;

  double timer = 0;  // the current tick interval in frames, shrinking by a tenth per tick
  int bullets = 0;   // fragments of the burst
};

// Fragments per burst for an explosion raised at this score.
int explosion_bullets(double points);

}  // namespace zb
