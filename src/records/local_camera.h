// The records screens' camera: which page of the achievements list is shown, the slide from page
// to page, the view that follows it, and the screen's title.
#pragma once
#include "platform/runtime.h"

namespace zb {

class local_camera : public instance {
  ZB_KIND(local_camera, instance)
 public:
  void on_alarm_0() override;  // the slide to the asked-for page
  void on_key_press(key_code key) override;
  void on_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override { out.field("xtarget", xtarget); }

  // Page requests; at either end of the five pages they do nothing.
  void next_page();
  void previous_page();
  double last_page_x() const { return 4 * room_width(); }

  double xtarget = 0;  // the left edge of the page being shown
  zb::tween tween;
};

}  // namespace zb
