// The easier start after a continue: for five seconds the drops are smaller. Its `hits` divides
// the number of blocks a landing drops, counting down from 5 to 1, one a second.
#pragma once
#include "platform/runtime.h"

namespace zb {

class continue_game_rythm_slower : public instance {
  ZB_KIND(continue_game_rythm_slower, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;
  void on_draw() override {}
  void trace_fields(trace_writer& out) const override { out.field("hits", hits); }

  double hits = 5;
};

}  // namespace zb
