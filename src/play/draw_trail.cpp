// The trail band: a history of drawn positions turned into a triangle strip whose alpha falls
// from the newest point to the oldest.
#include "play/draw_trail.h"

#include "core/game_state.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zb {

std::span<const strip_vertex> draw_trail(trail_history& rows, const instance& self, double length,
                                     double width, rgb color, sprite_ref texture, double slim,
                                     double alpha) {
  // Row 0 is the newest point; the previous call's shift left a copy of its point here.
  if (rows.empty()) rows.emplace_back();
  rows[0].x = self.x;
  rows[0].y = self.y;
  rows[0].d = rows.size() >= 2
                  ? point_distance(rows[0].x, rows[0].y, rows[1].x, rows[1].y) + rows[1].d
                  : 0;

  const std::size_t len = length > 0 ? static_cast<std::size_t>(length) : 0;
  const std::size_t m = std::min(rows.size() - 1, len);
  // Reused from call to call: a steady frame draws its trails without allocating.
  thread_local std::vector<strip_vertex> strip;
  strip.clear();
  // Where two points are the same, the band keeps the direction of the newer pair (at first 0).
  static const double first_cos = dcos(90), first_sin = dsin(90);
  double side_cos = first_cos, side_sin = first_sin;
  for (std::size_t i = 0; i < m; ++i) {
    trail_point& p = rows[i];
    const trail_point& q = rows[i + 1];
    if (p.x != q.x || p.y != q.y) {
      if (!p.side_known || p.from_x != p.x || p.from_y != p.y || p.to_x != q.x || p.to_y != q.y) {
        const double dir = point_direction(p.x, p.y, q.x, q.y);
        p.side_cos = dcos(dir + 90);
        p.side_sin = dsin(dir + 90);
        p.from_x = p.x, p.from_y = p.y, p.to_x = q.x, p.to_y = q.y;
        p.side_known = true;
      }
      side_cos = p.side_cos;
      side_sin = p.side_sin;
    }
    const double md = static_cast<double>(m);
    const double h = width / 2 - (static_cast<double>(i) + 1) / md * width / 2 * slim;
    const double ox = h * side_cos;
    const double oy = -h * side_sin;
    const double a = std::min(1.0, (md - static_cast<double>(i)) / (md / 2) * alpha);
    const double u = p.d / width;
    strip.push_back({p.x + ox, p.y + oy, color, a, u, 0});
    strip.push_back({p.x - ox, p.y - oy, color, a, u, 1});
  }
  // Two vertices (the second call) make no triangle; the strip only shows from the third call.
  if (strip.size() >= 4) draw_triangle_strip(strip, texture);

  // Shift the history one row back, growing it up to length + 1 rows.
  const std::size_t top = std::min(rows.size(), len);
  if (top >= rows.size()) rows.resize(top + 1);
  for (std::size_t i = top; i >= 1; --i) rows[i] = rows[i - 1];
  return strip;
}

void draw_character(trail_history& history, const instance& self, double hspd, rgb blend) {
  const double len = state().fps_skip == 1 ? 3 : 4;
  draw_trail(history, self, len, 16 + std::abs(hspd), c_white, nullptr, 0, 0.2);
  draw_sprite_ext(self.sprite_index, self.image_index, self.x, self.y, self.image_xscale,
                  self.image_yscale, self.image_angle, blend, 1);
}

}  // namespace zb
