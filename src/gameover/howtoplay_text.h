// The tutorial line shown after the countdown: how to steer on this device with the chosen
// controls, with a small animated picture. It fades in when the countdown is gone and out four
// seconds after the game started, then stays, invisible, until the room is left.
#pragma once
#include "platform/runtime.h"

namespace zb {

class howtoplay_text : public instance {
  ZB_KIND(howtoplay_text, instance)
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override {
    out.field("txt", std::string_view(txt));
    out.field("alpha", alpha);
    out.field("alpha_target", alpha_target);
  }

  const char* txt = "How to play";
  double alpha = 0;
  double alpha_target = 0;
};

}  // namespace zb
