// The dead body: it hops once, slides and rolls to a stop, floats on its own bob on the water,
// and on a paid continue (vspd -28, alarm 7 = room_speed) flies up and turns back into a player.
#pragma once
#include "play/draw_trail.h"
#include "platform/runtime.h"

namespace zb {

class player_dead : public instance {
  ZB_KIND(player_dead, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;
  void on_alarm_7() override;
  void on_alarm_10() override;
  void on_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override;

  double acc = 0.6;       // the sideways speed fades by 2 * acc per step
  double hspd = 0;
  double vspd = -6;       // a small hop at death
  double grv = 0.75;
  double max_hspd = 18, max_vspd = 18;
  double image_angle_target = 0;
  double y_water = 0, y_water_target = 8;  // its own bob on the water
  rgb color = c_white;    // the killer's colour for a quarter of a second
  trail_history trail;    // positions of the last draws
};

}  // namespace zb
