// The mover: shows up in a side column just above the block row, flashes its path, then slides
// ever faster to the other side; extra passes send it back. Harmless until its first slide,
// then lethal; it sinks away after its last pass.
#pragma once
#include "enemies/enemy_parent.h"

namespace zb {

class enemy_mover : public enemy_parent {
  ZB_KIND(enemy_mover, enemy_parent)
 public:
  void on_create() override;
  void on_alarm_0() override;  // start timer: the slide begins
  void on_alarm_1() override;  // turn timer: the next pass, if any
  void on_step() override;
  void on_outside_room() override { leave_if_sunk(); }
  void on_draw() override;
  void trace_fields(trace_writer& out) const override;

  double my_x = 0;        // the side column the current pass starts from
  double my_other_x = 0;  // and the one it slides to
  double spd = 0;         // slide acceleration factor of the current pass
  int moves = 0;          // extra passes left
  double timer = 0;       // one pass's time in frames, room_speed * 1.8 at creation
};

// Extra passes for a mover raised at this score.
int mover_passes(double points);

}  // namespace zb
