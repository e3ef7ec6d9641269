#include "play/water_inback.h"

#include <span>

#include "core/game_state.h"

namespace zb {

ZB_REGISTER_KIND(water_inback);

namespace {

struct water_look {
  rgb color;
  double alpha;
};

water_look look_of(int env) {
  const rgb bg = state().bg_color;
  switch (env) {
    case 1: return {rgb{255, 0, 0}, 0.33};
    case 2: return {rgb{0, 255, 255}, 0.55};
    case 3: return {rgb{112, 146, 190}, 0.33};
    default: return {bg, 0.33};
  }
}

}  // namespace

double water_line() {
  if (const water_inback* w = instance_first<water_inback>()) return w->y_water_base;
  return room_height() / 2 + 200;
}

void water_inback::on_create() {
  // Behind the blocks: the water shows only in the gaps of the row.
  depth = 10;
  y_water_base = room_height() / 2 + 200;
  y_water = 0;
  y_water_target = 8;
  x_start = 0;
  alarm[0] = room_speed() / 2;
}

void water_inback::on_alarm_0() {
  y_water_target = -y_water_target;
  alarm[0] = room_speed() / 2;
}

void water_inback::on_step() {
  // Rounding the distance makes the offset stop within half a pixel of its target.
  y_water += round_even(y_water_target - y_water) * 0.1;
  x_start = x_start < 96 ? x_start + 1 : 0;
}

void water_inback::on_draw() {
  const water_look look = look_of(static_cast<int>(state().game_env));
  const double y2 = y_water_base + room_height();
  // Back at 0 the pattern looks as it did at 96: between the two steps it stands still rather
  // than sliding all the way back.
  if (x_start == 0) draw_jump();
  // Each column a white cap over its water, all in one call.
  constexpr int first = -10, last = 43;
  // The surface's height at column i is y_water_base + (i % 3) * y_water, where C++ keeps the
  // sign of i: five heights in all, worked out once rather than for each column.
  double heights[5];
  for (int m = -2; m <= 2; ++m) heights[m + 2] = y_water_base + m * y_water;
  draw_rectangles_made(2 * (last - first + 1), [&](std::span<rectangle_fill> parts) {
    rectangle_fill* part = parts.data();
    int m = first % 3;
    for (int i = first; i <= last; ++i) {
      const double y1 = heights[m + 2];
      const double left = x_start + 32.0 * i;
      *part++ = {left, y1 - 3, left + 32, y1, c_white, 1};
      *part++ = {left + 1, y1, left + 32, y2, look.color, look.alpha};
      // The next column's i % 3: counting up, it wraps from 0 to -2 below zero and from 2 to 0 above.
      m = i < 0 ? (m == 0 ? -2 : m + 1) : (m == 2 ? 0 : m + 1);
    }
  });
}

}  // namespace zb
