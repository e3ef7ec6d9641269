// The "NEW HIGHSCORE!" banner: rises out of the water when the score first passes the best
// score, sinks again a second later and stays below the room, so it shows once per visit.
#pragma once
#include "platform/runtime.h"

namespace zb {

class newhighscore_text : public instance {
  ZB_KIND(newhighscore_text, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;
  void on_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override { out.field("ytarget", ytarget); }

  const char* txt = "NEW#HIGHSCORE!";
  double ytarget = 0;
};

}  // namespace zb
