// Slow motion: while one exists the game-room controller eases room_speed towards fps_target;
// it ends itself after half a second (at the rate of its creation).
#pragma once
#include "platform/runtime.h"

namespace zb {

class slowmotion_effect : public instance {
  ZB_KIND(slowmotion_effect, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;
  void on_draw() override {}
  void trace_fields(trace_writer& out) const override { out.field("fps_target", fps_target); }

  double timer = 0;
  double fps_target = 25;
};

}  // namespace zb
