// The base of the settings screen's switches: one row with a label on the left and a sliding
// knob on the right. A release of the pointer anywhere at the row's height flips it; every
// begin-step it reads its setting back, so it always shows the current value.
#pragma once
#include <string>

#include "platform/runtime.h"

namespace zb {

class settings_switch_parent : public instance {
  ZB_KIND(settings_switch_parent, instance)
 public:
  void on_create() override { focus = focus_role::control; }
  void on_begin_step() override;
  void on_step() override;
  void on_draw() override;
  bbox focus_bounds() const override;
  void trace_fields(trace_writer& out) const override {
    out.field("active", active);
    out.field("s", s);
    out.field("starget", starget);
  }

  std::string txt;
  int active = 1;
  double s = 0;        // knob offset from the left end of the track
  double starget = 0;  // 32 when on, 0 when off
  double w = 480;      // the label starts at x - w/2, the track at x + w/2
  double h = 12;       // half the track's height

 protected:
  // What each kind stands for: its label, whether its setting is on, and the two flips.
  virtual const char* label() const = 0;
  virtual bool setting_on() const = 0;
  virtual void turn_on() = 0;
  virtual void turn_off() = 0;

  // Turning a switch off is answered with a small shake at its row.
  void shake() const;
};

}  // namespace zb
