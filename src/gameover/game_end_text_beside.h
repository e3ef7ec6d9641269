// The reply line under the message plate: it trembles for half a second, settles, and is gone
// after two seconds.
#pragma once
#include <string>

#include "platform/runtime.h"

namespace zb {

class game_end_text_beside : public instance {
  ZB_KIND(game_end_text_beside, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;
  void on_step() override;
  void on_draw() override;

  std::string txt;
};

}  // namespace zb
