// A short shake of the view: while alarm 0 runs, the view jumps around (0, 0) by up to
// shake_amount; when it fires the view goes back to (0, 0) and the effect ends. With reduced
// motion only its first frames (alarm 1) move the view, and by a couple of pixels.
#pragma once
#include "platform/runtime.h"

namespace zb {

class screenshake_effect : public instance {
  ZB_KIND(screenshake_effect, instance)
 public:
  void on_create() override;
  void on_step() override;
  void on_alarm_0() override;
  void on_destroy() override;
  void on_draw() override {}
  void trace_fields(trace_writer& out) const override { out.field("shake_amount", shake_amount); }

  double shake_amount = 2;
};

}  // namespace zb
