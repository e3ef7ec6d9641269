// The low-performance draw skipper: in the game and menu rooms every other frame is drawn,
// while the game logic runs every frame.
#pragma once
#include "platform/runtime.h"

namespace zb {

class frameskip : public instance {
  ZB_KIND(frameskip, instance)
 public:
  void on_create() override { persistent = true; }
  void on_step() override;
  void trace_fields(trace_writer& out) const override {
    out.field("do_draw", do_draw);
    out.field("skip_rate", skip_rate);
  }

  int do_draw = 0;
  double skip_rate = 1;
};

}  // namespace zb
