// The countdown that starts every game: 3, 2, 1 pop over the top of the room, then the "1"
// flies away upward as the player drops in from above.
#pragma once
#include "platform/runtime.h"

namespace zb {

class countdown_321 : public instance {
  ZB_KIND(countdown_321, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;
  void on_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override {
    out.field("num", num);
    out.field("timer", timer);
    out.field("ytarget", ytarget);
  }

  // Where the number is drawn this frame: its centre and its box (room pixels), and the scale
  // at which the countdown's own font is drawn.
  struct placement {
    double y = 0, top = 0, bottom = 0, scale = 0;
  };
  placement place() const;

  int num = 3;
  double timer = 0;    // tick length, frames
  double ytarget = 0;  // its creation y, then -600 for the flight out
};

}  // namespace zb
