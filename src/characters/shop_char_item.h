// One character on the strip of the character screen. The item at the camera grows, names
// itself, and answers the play button: an unlocked one becomes the current character and starts
// a game; a locked one sends the strip back to the current character. The centred unlocked
// item also pulses (alarm 0) and swings (alarm 1).
#pragma once
#include <string>

#include "platform/runtime.h"

namespace zb {

class shop_char_item : public instance {
  ZB_KIND(shop_char_item, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;
  void on_alarm_1() override;
  void on_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override {
    out.field("my_id", my_id);
    out.field("unlocked", unlocked);
    out.field("scale_target", scale_target);
    out.field("image_angle_target", image_angle_target);
  }

  int my_id = 0;
  std::string my_name;
  double unlocked = 0;
  double scale_target = 1;
  double image_angle_target = 0;
  double my_price = 50;  // kept for the item's record; nothing is bought on this screen
};

}  // namespace zb
