// The enemy family: every enemy kind and both kinds of bullet derive from enemy_parent, so
// "every enemy_parent" in a query takes in the whole family (the player's touch test, the
// colouring of the dead body, the continue's clean-up).
//
// The parent has no behaviour of its own. It carries the fields every member shares and the
// rules the kinds share: the rise toward (xtarget, ytarget), the sink, the leave test, the trail
// and the sound rule.
#pragma once
#include <initializer_list>

#include "platform/runtime.h"
#include "play/draw_trail.h"

namespace zb {

class enemy_parent : public instance {
  ZB_KIND(enemy_parent, instance)
 public:
  // Behind the blocks and the player, in front of the water: an enemy shows as it rises out of a
  // dropped block's gap, and the spike's marker never hides the player it marks.
  enemy_parent() { depth = 1; }
  void trace_fields(trace_writer& out) const override;

  int can_kill = 0;  // 1 while touching it ends the game; never returns to 0
  rgb color = c_white;
  double xtarget = 0, ytarget = 0;  // where it eases toward; set by its creator

 protected:
  // A tenth of the way to the target on each axis, every frame.
  void rise();
  void rise_y() { y += (ytarget - y) * 0.1; }
  // Drags the target down by 32 pixels a frame; the rise easing pulls the enemy after it.
  void sink() { ytarget += 32; }
  // For kinds with a sinking phase, from their outside-the-room notice: an enemy freshly raised
  // below the room still has its target inside it, so only a sunk one leaves.
  void leave_if_sunk();
  // The trail every member but the explosion draws, in its own colour at alpha 0.5.
  void draw_own_trail(double length, double width);
  // Sprite with its tint and angle; the tint is the enemy's colour unless it set another.
  void draw_body() const;

  trail_history trail;
};

// Every enemy sound: only with sound effects on, once, at priority 5.
void play_enemy_sound(const char* name);

// Counts that grow with the score, read once at creation: the first entry of `counts` applies up
// to and including the first threshold, each next one strictly above the previous threshold.
// `thresholds` and `counts` give the table's rows; counts has one entry more than thresholds.
int score_scaled(double points, std::initializer_list<double> thresholds, std::initializer_list<int> counts);

}  // namespace zb
