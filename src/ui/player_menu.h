// The main menu's demo character: it drops in from above the screen, bounces by itself on the
// menu's block row and on the invisible square behind the title, hops off the side walls, and
// answers the game's steering (touch halves or arrow keys, or tilt). Nothing here scores or drops
// blocks. Falling into the water turns it into a floating body for the rest of the visit.
#pragma once
#include "play/draw_trail.h"
#include "platform/runtime.h"

namespace zb {

class player_menu : public instance {
  ZB_KIND(player_menu, instance)
 public:
  void on_create() override;
  void on_begin_step() override;
  void on_alarm_5() override;
  void on_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override;

  double acc = 0.6;        // steering changes the speed by 2 * acc per step
  double hspd = 0;         // positive to the right
  double vspd = 0;         // positive downwards
  double grv = 0.75;
  double c_grv = 0.75;     // this step's gravity, taken from grv at every begin-step
  double max_hspd = 18;
  double max_vspd = 18;    // applied before gravity
  double jump_spd = 18;
  double new_hspd = 0;     // the speed tilt steering aims at
  int can_wall_jump = 1;   // a side-wall contact throws it up only below y 120
  int scale_effect = 1;    // squash phase, 1 or -1
  double image_xscale_target = 1;
  double image_yscale_target = 0.5;
  double image_angle_target = 0;
  rgb color = c_white;     // the colour of its drowning debris
  trail_history trail;     // positions of the last draws

 private:
  void steer();
  void touch_blocks();
  void touch_walls();
  void wall_contact_effect();
  void drown();
};

// Picks the frame the menu shows, and with random_character 1 a new current_character (not
// saved). Returns the frame.
int pick_menu_character();

}  // namespace zb
