// The two arrow keys of the character screen. Held by the pointer or by the keyboard arrow of
// their side, they move the strip one slot at once, then, after a pause, one slot per frame
// until their repeat timer (alarm 1) runs out, and start again.
#pragma once
#include "platform/runtime.h"

namespace zb {

class shop_key : public instance {
  ZB_KIND(shop_key, instance)
 public:
  void on_create() override;
  void on_end_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override {
    out.field("image_xscale", image_xscale);
    out.field("repeat", static_cast<int>(alarm[1]));
  }

  // +1 for the right key, -1 for the left one, which is drawn mirrored.
  double direction() const { return image_xscale < 0 ? -1 : 1; }
};

}  // namespace zb
