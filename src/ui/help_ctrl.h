// The credits screen's controller: the maker's logo on the left, the three credit entries on the
// right, and a back button to the menu.
#pragma once
#include "platform/runtime.h"

namespace zb {

class help_ctrl : public instance {
  ZB_KIND(help_ctrl, instance)
 public:
  void on_create() override;
  void on_draw() override;

  double ypad = 128;  // between two entries
};

}  // namespace zb
