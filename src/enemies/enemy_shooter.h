// The shooter: rises out of a dropped block, fires a burst of aimed bullets two seconds in,
// kicking back at every shot, and sinks away after three seconds. Its body is harmless while
// it rises and fires and lethal while it sinks.
#pragma once
#include "enemies/enemy_parent.h"

namespace zb {

class enemy_shooter : public enemy_parent {
  ZB_KIND(enemy_shooter, enemy_parent)
 public:
  void on_create() override;
  void on_alarm_0() override;  // shot timer
  void on_alarm_1() override;  // sink timer, re-arming itself every frame once it fired
  void on_step() override;
  void on_outside_room() override { leave_if_sunk(); }
  void on_draw() override;
  void trace_fields(trace_writer& out) const override;

  double timer = 0;  // base duration, room_speed at creation
  int bullets = 0;   // shots left in the burst
};

// Shots per burst for a shooter raised at this score.
int shooter_bullets(double points);

}  // namespace zb
