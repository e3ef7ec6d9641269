// The main menu's controller: builds the menu over a copy of the play field, starts a game on
// Enter or on a tap in the free band above the buttons, opens settings (S) and characters (M),
// and quits on two Back presses within half a second.
#pragma once
#include "platform/runtime.h"

namespace zb {

class menu_ctrl : public instance {
  ZB_KIND(menu_ctrl, instance)
 public:
  void on_create() override;
  void on_key_press(key_code key) override;
  void on_end_step() override;
  void on_draw() override {}
  void trace_fields(trace_writer& out) const override {
    out.field("quit_window", static_cast<int>(alarm[0]));
  }

  double xtitle = 0;
  double ytitle = 0;
  double ytaptostart = 0;
  double ybutton = 0;
  double button_size = 120;
  double p = 16;  // gap between two buttons
};

}  // namespace zb
