// The menu character's floating body: it pops up out of the water where the character drowned,
// falls back and then bobs on the water line until the menu is left. It never moves sideways.
#pragma once
#include "play/draw_trail.h"
#include "platform/runtime.h"

namespace zb {

class player_menu_dead : public instance {
  ZB_KIND(player_menu_dead, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;
  void on_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override;

  double vspd = -6;        // the small hop out of the water
  double grv = 0.75;
  double max_vspd = 18;
  double y_water = 0;      // its own bob on the water
  double y_water_target = 8;
  rgb color = c_white;
  trail_history trail;     // positions of the last draws
};

}  // namespace zb
