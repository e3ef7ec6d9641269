// The pop-up of a new achievement: it drops in under the score, shows the icon, title and
// description for two seconds and slides back up.
#pragma once
#include <string>

#include "platform/runtime.h"

namespace zb {

class new_achievement_effect : public instance {
  ZB_KIND(new_achievement_effect, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;  // takes the texts, 2 frames in
  void on_alarm_1() override;  // starts to leave
  void on_alarm_2() override;  // removal
  void on_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override {
    out.field("n", n);
    out.field("die", die);
    out.field("ytarget", ytarget);
  }

  // Where the band, the icon and the texts go this frame, in room pixels.
  struct layout {
    double xi = 0, xt = 0;  // the icon's centre and the texts' left end
    double y = 0;           // added to the pop-up's y
    double band_left = 0, band_right = 0, top = 0, bottom = 0;
  };
  layout place() const;

  int n = 0;
  std::string title, caption;
  int die = 0;
  double ytarget = 0;
};

}  // namespace zb
