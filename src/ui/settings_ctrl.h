// The settings screen's controller: lays out the three switches and the two slide-up buttons,
// draws the heading and takes the Back key to the menu.
#pragma once
#include "platform/runtime.h"

namespace zb {

class settings_ctrl : public instance {
  ZB_KIND(settings_ctrl, instance)
 public:
  void on_create() override;
  void on_key_press(key_code key) override;
  void on_draw() override;
};

}  // namespace zb
