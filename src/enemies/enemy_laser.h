// The laser: swings an aiming line toward its beam angle, then fires a 30-frame beam across the
// whole room, mirrored across the horizontal at each further shot. The beam ends the game
// itself; the body turns lethal after the last beam, and it sinks away after its last shot.
#pragma once
#include "enemies/enemy_parent.h"

namespace zb {

class enemy_laser : public enemy_parent {
  ZB_KIND(enemy_laser, enemy_parent)
 public:
  void on_create() override;
  void on_alarm_1() override;  // fire timer
  void on_alarm_2() override;  // beam timer
  void on_step() override;
  void on_outside_room() override { leave_if_sunk(); }
  void on_draw() override;
  void trace_fields(trace_writer& out) const override;

  int moves = 0;                 // shots left; -1 once the last fire timer has run out
  int can_laser = 0;             // 1 while the beam is on
  double dir = 0;                // beam angle, degrees
  double dir_ac = 0;             // aiming line's angle, easing toward dir; also the sprite's
  double laser_length = 0;       // drawn half-length of the line, pixels
  double laser_length_target = 100;
  int ididit = 0;                // 1 once its beam hit the player; game_lose reads it
  double alpha = 0;              // opacity of the charge ring

  // How far the beam's kill test reaches each way, whatever length is drawn.
  static constexpr double beam_reach = 1000;

 private:
  void test_beam();
};

// Shots for a laser raised at this score.
int laser_shots(double points);

}  // namespace zb
