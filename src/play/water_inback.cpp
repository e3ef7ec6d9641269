#include "play/water_inback.h"

#include <array>
#include <cstdint>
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
  // Each column a white cap over its water, all in one call. The surface's height at column i is
  // y_water_base + (i % 3) * y_water, where C++ keeps the sign of i: five heights in all, worked
  // out once, and each column's i % 3 read from a table.
  constexpr int first = -10, last = 43, columns = last - first + 1;
  static constexpr std::array<std::uint8_t, columns> height_of = [] {
    std::array<std::uint8_t, columns> t{};
    for (int i = first; i <= last; ++i) t[i - first] = static_cast<std::uint8_t>(i % 3 + 2);
    return t;
  }();
  double heights[5];
  for (int m = -2; m <= 2; ++m) heights[m + 2] = y_water_base + m * y_water;
  draw_rectangles_made(2 * columns, [&](std::span<rectangle_fill> parts) {
    rectangle_fill* part = parts.data();
    // Whole numbers of pixels, so stepping by 32 lands exactly where x_start + 32 * i does.
    double left = x_start + 32.0 * first;
    for (const std::uint8_t h : height_of) {
      const double y1 = heights[h];
      *part++ = {left, y1 - 3, left + 32, y1, c_white, 1};
      *part++ = {left + 1, y1, left + 32, y2, look.color, look.alpha};
      left += 32;
    }
  });
}

}  // namespace zb
