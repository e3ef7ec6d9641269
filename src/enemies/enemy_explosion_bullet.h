// A fragment of a burst: thrown up, falling back under gravity, ending on a block, in the
// water or outside the room.
#pragma once
#include "enemies/enemy_parent.h"

namespace zb {

class enemy_explosion_bullet : public enemy_parent {
  ZB_KIND(enemy_explosion_bullet, enemy_parent)
 public:
  void on_create() override;
  void on_step() override;
  void on_collision(instance& other) override;  // a block
  void on_outside_room() override { instance_destroy(*this); }
  void on_draw() override;
  void on_destroy() override;
  void trace_fields(trace_writer& out) const override;

  double hspd = 0, vspd = 0;  // set by the bursting enemy
  double grv = 0.5;
};

}  // namespace zb
