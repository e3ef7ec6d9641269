// The spike: marks the player with a closing diamond, and at each strike dashes to where the
// player stood at that moment. Harmless until its first strike is due, then lethal; it sinks
// away after its last strike.
#pragma once
#include "enemies/enemy_parent.h"

namespace zb {

class enemy_spike_touch : public enemy_parent {
  ZB_KIND(enemy_spike_touch, enemy_parent)
 public:
  void on_create() override;
  void on_alarm_1() override;  // strike timer
  void on_step() override;
  void on_outside_room() override { leave_if_sunk(); }
  void on_draw() override;
  void trace_fields(trace_writer& out) const override;

  int moves = 0;       // strikes left; -1 once the last strike timer has run out
  double alpha = 0;    // opacity of the target marker
};

// Strikes for a spike raised at this score.
int spike_strikes(double points);

}  // namespace zb
