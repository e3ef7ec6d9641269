// A floating text (the coin bonus): rises a pixel per step, fades out over 30 steps, and moves
// against the score text's shake.
#pragma once
#include <string>

#include "platform/runtime.h"

namespace zb {

class text_effect : public instance {
  ZB_KIND(text_effect, instance)
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override;

  std::string txt = "WOW";
  double vspd = -1;
  double hspd = 0;
  double alpha = 1.5;   // above 1 for the first steps, so it stays opaque a while
  double angle = 0;
  double scale = 2;
};

}  // namespace zb
