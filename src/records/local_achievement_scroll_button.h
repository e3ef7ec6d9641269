// The two page arrows of the achievements list: they rise into place, stay a quarter of the
// screen either side of its centre while the view slides, swell briefly when tapped, and dim
// when there is no page further in their direction.
#pragma once
#include "platform/runtime.h"

namespace zb {

class local_achievement_scroll_button : public instance {
  ZB_KIND(local_achievement_scroll_button, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;  // the rise
  void on_alarm_1() override;  // the swell is over
  void on_tap() override;
  void on_end_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override {
    out.field("dir", dir);
    out.field("scale", scale);
    out.field("scale_target", scale_target);
  }

  int dir = 1;  // 1 the right arrow (next page), -1 the left; the creator sets it
  double scale = 1;
  double scale_target = 1;
  double ytarget = 0;
  zb::tween tween;
};

}  // namespace zb
