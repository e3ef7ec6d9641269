// The splash: the maker's logo grows in, and two seconds later the first-run room follows.
#pragma once
#include "platform/runtime.h"

namespace zb {

class splash_ctrl : public instance {
  ZB_KIND(splash_ctrl, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;
  void on_draw() override {}
};

class krev_logo : public instance {
  ZB_KIND(krev_logo, instance)
 public:
  void on_create() override;
  void on_alarm_1() override;
  void on_step() override { image_yscale = image_xscale; }
  void on_draw() override;

  double angle = 0;
  rgb color = c_white;
  double alpha = 1;
  double scale_target = 1;
  zb::tween tween;
  // Carried with the logo, prepared in fnt_coins, white, centred; the splash shows the logo only.
  const char* text = "DRELT, A Game Made By KREV GAMES";
};

}  // namespace zb
