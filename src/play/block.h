// The play field's row of blocks and its invisible walls.
//
// A block is up at block_y, or dropped to block_floor_y below the room; the drop schedule and
// game over move it with its own tween. It draws as a column from its top tile down past the
// bottom of the room, in the look of the current environment. Walls are never drawn: they only
// stop the player (side walls at x = 0 and x = room_width, and a row along the top).
#pragma once
#include "platform/runtime.h"

namespace zb {

class block : public instance {
  ZB_KIND(block, instance)
 public:
  void on_create() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override { out.field("n", n); }

  int n = 0;  // position in the row, 0 to 16
  rgb color = c_white;
  zb::tween tween;
};

class wall : public instance {
  ZB_KIND(wall, instance)
 public:
  static constexpr bool stays_put = true;  // placed (and scaled) as its room is built, then never moved
  void on_create() override;
  void on_draw() override {}
};

// Places block_max blocks along block_y, 72 pixels apart, the first centred at x = 64.
void create_block_line();

}  // namespace zb
