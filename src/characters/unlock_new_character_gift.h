// The rays behind the gift box: a decoration with no behaviour that stays until the room changes.
// The gift screen draws it between its dark backdrop and the box, so it is not drawn by itself.
#pragma once
#include "platform/runtime.h"

namespace zb {

class unlock_new_character_gift : public instance {
  ZB_KIND(unlock_new_character_gift, instance)
 public:
  void on_create() override;
};

}  // namespace zb
