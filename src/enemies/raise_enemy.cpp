// The enemy table of the drop schedule. A uniform pick among six rows; the rows for the
// screenshake and the mover keep their kind to one at a time and otherwise raise nothing, the
// explosion and spike rows raise a substitute instead (which may be a second shaker, spike or
// explosion). Every enemy rises from below the room at the block's x to the row's height.
#include "enemies/raise_enemy.h"

#include <array>
#include <vector>

#include "core/game_state.h"
#include "enemies/enemy_explosion.h"
#include "enemies/enemy_laser.h"
#include "enemies/enemy_mover.h"
#include "enemies/enemy_screenshake.h"
#include "enemies/enemy_shooter.h"
#include "enemies/enemy_spike_touch.h"
#include "platform/runtime.h"

namespace zb {

namespace {

using maker = enemy_parent& (*)(double x, double y);
template <class T>
enemy_parent& make(double x, double y) { return instance_create<T>(x, y); }
template <class T>
bool present() { return instance_exists<T>(); }

// Target heights, room pixels from the top.
double high_550_600() { return room_height() - random_range(550, 600); }
double high_500_600() { return room_height() - random_range(500, 600); }
double high_600() { return room_height() - 600; }
double mover_line() { return room_height() / 2 + 54; }  // just above the block row

double at_block(double block_x) { return block_x; }
// The mover picks its own column; its target x only feeds the table's pick.
double side_column(double) { return choose({64.0, room_width() - 64}); }

struct raise_row {
  maker kind;
  double (*ytarget)();
  double (*xtarget)(double block_x);
  bool (*taken)();                 // null: the row always raises its kind
  std::vector<maker> substitutes;  // raised instead while taken; none: nothing rises
  double (*substitute_ytarget)();
};

const std::array<raise_row, 6>& raise_table() {
  static const std::array<raise_row, 6> rows{{
      {make<enemy_explosion>, high_550_600, at_block, present<enemy_explosion>,
       {make<enemy_shooter>, make<enemy_spike_touch>, make<enemy_laser>, make<enemy_screenshake>}, high_550_600},
      {make<enemy_screenshake>, high_600, at_block, present<enemy_screenshake>, {}, nullptr},
      {make<enemy_shooter>, high_500_600, at_block, nullptr, {}, nullptr},
      {make<enemy_mover>, mover_line, side_column, present<enemy_mover>, {}, nullptr},
      {make<enemy_spike_touch>, high_500_600, at_block, present<enemy_spike_touch>,
       {make<enemy_shooter>, make<enemy_explosion>, make<enemy_laser>, make<enemy_screenshake>}, high_550_600},
      {make<enemy_laser>, high_500_600, at_block, nullptr, {}, nullptr},
  }};
  return rows;
}

}  // namespace

void raise_enemy(double block_x) {
  const raise_row& row = raise_table()[static_cast<std::size_t>(choose({0, 1, 2, 3, 4, 5}))];
  maker kind = row.kind;
  double (*ytarget)() = row.ytarget;
  if (row.taken && row.taken()) {
    if (row.substitutes.empty()) {
      state().hits = 5;  // at least hit_to_enemy, so the next landing tries again
      return;
    }
    kind = row.substitutes[static_cast<std::size_t>(choose({0, 1, 2, 3}))];
    ytarget = row.substitute_ytarget;
  }
  enemy_parent& e = kind(block_x, state().block_floor_y);
  e.ytarget = ytarget();
  e.xtarget = row.xtarget(block_x);
  state().hits = 0;
}

}  // namespace zb
