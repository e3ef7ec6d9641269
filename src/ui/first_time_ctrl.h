// The first-run screen: until a first game has been counted it asks for touch or tilt steering;
// afterwards it steps aside at once and the main menu follows, under the splash's diamond.
#pragma once
#include "platform/runtime.h"

namespace zb {

class first_time_ctrl : public instance {
  ZB_KIND(first_time_ctrl, instance)
 public:
  void on_create() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override { out.field("skipping", skipping); }

  bool skipping = false;  // a returning player: nothing of this screen is shown
};

}  // namespace zb
