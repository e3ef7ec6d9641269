// One of the four parts of the burst gift box: thrown up and sideways, it falls under gravity
// and goes once it is past the bottom of the room.
#pragma once
#include "platform/runtime.h"

namespace zb {

class gift_piece : public instance {
  ZB_KIND(gift_piece, instance)
 public:
  void on_create() override;
  void on_step() override;
  void trace_fields(trace_writer& out) const override {
    out.field("hspd", hspd);
    out.field("vspd", vspd);
  }

  double hspd = 0, vspd = 0;  // pixels per frame
  double grv = 0.8;           // added to vspd every frame
};

}  // namespace zb
