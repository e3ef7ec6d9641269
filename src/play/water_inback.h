// The water under the block row: a stepped surface that bobs up and down and slides to the
// right, tinted by the environment. Its line y_water_base is where the player drowns.
#pragma once
#include "platform/runtime.h"

namespace zb {

class water_inback : public instance {
  ZB_KIND(water_inback, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;
  void on_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override {
    out.field("y_water_base", y_water_base);
    out.field("y_water", y_water);
    out.field("y_water_target", y_water_target);
    out.field("x_start", x_start);
  }

  double y_water_base = 0;
  double y_water = 0;         // bob offset of the surface, pixels
  double y_water_target = 8;  // flips between 8 and -8 every half second
  int x_start = 0;            // scroll of the surface pattern, 0 to 96
};

// The water line of the room's water, or where it would stand in a room without one.
double water_line();

}  // namespace zb
