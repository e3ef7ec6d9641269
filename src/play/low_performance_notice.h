// A short line at the foot of the screen saying that the game switched to low-performance drawing
// by itself, and where to switch it back, so the change never goes unnoticed.
#pragma once
#include <string>

#include "platform/runtime.h"

namespace zb {

class low_performance_notice : public instance {
  ZB_KIND(low_performance_notice, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;  // its time is up
  void on_step() override;
  void on_draw_gui() override;
  void on_draw() override {}
  void trace_fields(trace_writer& out) const override { out.field("alpha", alpha); }

  std::string txt = "Low performance mode on: the game ran slowly. Change it in Settings.";
  double alpha = 0;
};

}  // namespace zb
