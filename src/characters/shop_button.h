// The play button under the centred character: it slides up from below the screen, follows the
// camera, and shows frame 0 while the centred character is unlocked, frame 1 while it is locked.
// The items read presses on it, because only the centred item knows what a press means.
#pragma once
#include "platform/runtime.h"

namespace zb {

class shop_button : public instance {
  ZB_KIND(shop_button, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;
  void on_end_step() override;
  void trace_fields(trace_writer& out) const override { out.field("image_index", image_index); }

  zb::tween tween;
};

}  // namespace zb
