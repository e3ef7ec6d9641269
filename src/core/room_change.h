// Every move between rooms made by a button or key goes through room_change: a white diamond
// grows over the screen, the room changes under it, and it shrinks away over the new room.
#pragma once
#include "platform/runtime.h"

namespace zb {

// Drops the request while a transition is running.
void room_change(int room_target, double duration);

class room_transation : public instance {
  ZB_KIND(room_transation, instance)
 public:
  void on_create() override;
  void on_alarm_1() override;
  void on_alarm_2() override;
  void on_alarm_3() override;
  void on_draw() override {}
  void on_draw_gui() override;
  void trace_fields(trace_writer& out) const override {
    out.field("room_target", room_target);
    out.field("dur", dur);
    out.field("image_xscale", image_xscale);
  }

  int room_target = 0;
  double dur = 0;
  double scale_target = 22;
  double angle = 45;
  rgb color = c_white;
  double alpha = 1;
  zb::tween tween;
};

}  // namespace zb
