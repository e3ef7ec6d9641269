// The white "TAP TO START" bar on the main menu: it grows in after half a second and trembles
// by a pixel while the demo character is alive.
#pragma once
#include <string>

#include "platform/runtime.h"

namespace zb {

class menu_taptostart : public instance {
  ZB_KIND(menu_taptostart, instance)
 public:
  void on_create() override;
  void on_alarm_1() override;
  void on_step() override;
  void on_draw() override;
  bbox focus_bounds() const override;
  void trace_fields(trace_writer& out) const override { out.field("image_xscale", image_xscale); }

  std::string txt = "TAP TO START";
  double width = 516;  // at scale 1; the bar is width / 8 tall
  rgb color = c_white;
  double alpha = 1;
  double scale_target = 1;
  zb::tween tween;
};

}  // namespace zb
