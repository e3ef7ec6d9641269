// The character screen's scroll position: it eases towards its target slot, carries the view with
// it, and shows the name of the centred character above the strip.
#pragma once
#include <string>

#include "platform/runtime.h"

namespace zb {

class shop_camera : public instance {
  ZB_KIND(shop_camera, instance)
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override {
    out.field("xtarget", xtarget);
    out.field("my_name", my_name);
  }

  // The slot whose item lies at the home position plus i slots.
  double slot_x(double i) const { return xstart + snap * i; }

  double xtarget = 0;
  double snap = 96;  // room pixels between two slots
  std::string my_name;
};

}  // namespace zb
