// The player: the small square character that bounces by itself on the block row.
//
// It never jumps on command: it falls, and every landing on a block bounces it up at jump_spd.
// Steering only sets the sideways speed (touch halves, arrow keys and the gamepad on desktop, or
// the device's tilt). Landings score and run the drop schedule; one wall hop per flight scores;
// fast sideways movement scores every step. The end step tests drowning, armed enemies and coins.
#pragma once
#include "play/draw_trail.h"
#include "platform/runtime.h"

namespace zb {

class player : public instance {
  ZB_KIND(player, instance)
 public:
  void on_create() override;
  void on_alarm_5() override;
  void on_step() override;
  void on_end_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override;

  double acc = 0.6;        // steering changes the speed by 2 * acc per step
  double hspd = 0;         // positive to the right
  double vspd = 0;         // positive downwards
  double grv = 0.75;
  double max_hspd = 18;
  double max_vspd = 18;    // applied before gravity
  double jump_spd = 18;    // landing bounce; a wall hop gives 0.8 of it
  double new_hspd = 0;     // the speed the steering asks for; the view tilts with it
  int can_wall_jump = 1;   // one wall hop per flight
  int scale_effect = 1;    // squash phase, 1 or -1
  double image_xscale_target = 1;
  double image_yscale_target = 0.5;
  double image_angle_target = 0;
  int alive = 1;           // 0 once game_lose ran: a game ends only once per step
  rgb color = c_white;     // taken by its debris
  trail_history trail;    // positions of the last draws

 private:
  void steer();
  void touch_blocks();
  void touch_walls();
  void wall_hop();
};

}  // namespace zb
