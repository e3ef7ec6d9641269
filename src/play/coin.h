// The coin: rises out of a dropped block, hovers above the row for a second and a half, then
// falls away. Collected coins in a row build the combo; a coin that falls out of the room
// breaks it. The pickup rule (collect_coin) is what the player runs on a coin it touches.
#pragma once
#include "platform/runtime.h"

namespace zb {

class coin : public instance {
  ZB_KIND(coin, instance)
 public:
  void on_create() override;
  void on_alarm_1() override;
  void on_step() override;
  void on_outside_room() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override;

  double xtarget = 0, ytarget = 0;  // the point it eases towards; the creator sets them
  double timer = 0;                 // base of the hover time (room_speed at creation)
  rgb color = c_white;              // the ring's colour
  double image_xscale_target = -0.4;
  double alpha = 0.2;               // the ring's alpha
  double angle = 0;                 // the ring's rotation
};

// The bonus of a coin collected with this combo before it: 0 for the first coin of a chain,
// then 100 * 2^combo up to 25000.
double combo_bonus(double combo);

// Counts the coin, plays its sound, pays the combo bonus with its floating text, and ends it.
void collect_coin(coin& c);

}  // namespace zb
