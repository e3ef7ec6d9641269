// The character screen's controller: lays out one item per character on a horizontal strip,
// the camera that scrolls it, the play button and the two arrow keys, and goes back to the menu
// on Backspace.
#pragma once
#include "platform/runtime.h"

namespace zb {

class shop_char_ctrl : public instance {
  ZB_KIND(shop_char_ctrl, instance)
 public:
  void on_create() override;
  void on_key_press(key_code key) override;
  void on_draw() override {}
};

}  // namespace zb
