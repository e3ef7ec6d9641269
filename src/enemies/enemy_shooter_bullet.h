// The shooter's bullet: a fast aimed shot that speeds up by 1 % a frame and ends on a block,
// in the water or outside the room, throwing the matching debris.
#pragma once
#include "enemies/enemy_parent.h"

namespace zb {

class enemy_shooter_bullet : public enemy_parent {
  ZB_KIND(enemy_shooter_bullet, enemy_parent)
 public:
  void on_create() override;
  void on_step() override;
  void on_collision(instance& other) override;  // a block
  void on_outside_room() override { instance_destroy(*this); }
  void on_draw() override;
  void on_destroy() override;
  void trace_fields(trace_writer& out) const override;

  double spd = 22;  // pixels a frame
  double dir = 0;   // degrees, counter-clockwise
};

// The water ending both kinds of bullet share: below the water line by half the bullet
// sprite's unscaled height, the bullet turns into water debris. Returns whether it ended.
bool bullet_reached_water(enemy_parent& bullet);

}  // namespace zb
