// Fills a window's picture hides. Software OpenGL spends most of a picture shading pixels, and the
// water behind the blocks is many of them: a fill that a later opaque fill or opaque sprite of the
// same layer and view covers is left out, and one it covers across a whole side is cut back to what
// shows. The cut edge is the cover's own edge, so the two still meet without a gap or an overlap.
// A fill that changes no pixel is left out too: an opaque one over its own colour, a translucent
// black one over nothing but black (the plain theme's water over its background), or one seen
// through whole; and so is any call seen through. In the game most pictures have the view turned,
// and the water and background then were 1.0 million of the 1.4 million pixels shaded. A turned
// edge's pixels are rounded its own way, so there a fill is only cut back to a cover's whole edge,
// corner to corner, as a block's column is to the block's sprite on top of it: the two then share
// that edge's vertices exactly, and no pixel between them is left to neither.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/draw_internal.h"

namespace zb::draw_detail {
namespace {

constexpr std::uint32_t whole_call = std::numeric_limits<std::uint32_t>::max();

struct box {
  double l, t, r, b;
};

box box_of(double x1, double y1, double x2, double y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Drawn in the same coordinates: the same layer, and in the room the same view.
bool same_place(const draw_context& a, const draw_context& b) {
  if (a.in_gui != b.in_gui) return false;
  return a.in_gui || (a.view_x == b.view_x && a.view_y == b.view_y && a.view_angle == b.view_angle);
}

bool level(const draw_context& c) { return c.in_gui || std::fmod(c.view_angle, 360.0) == 0; }

bool overlap(const box& a, const box& b) { return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b; }

// What lies under the calls so far, as far as they tell: one colour over the whole picture (the
// window's black, a clear, an opaque fill over all of it) with the fills since then on top.
struct ground {
  bool known = true;
  rgb color{0, 0, 0};
  std::size_t since = 0;  // the fills drawn over it: fills[since..]
};

// An opaque fill writes its colour exactly, black blended over black is black in any renderer's
// arithmetic (another colour over itself may come back a shade off), and a fill of alpha 0 adds
// nothing in either blend mode: such a fill leaves every pixel as it was. Fills that only meet
// along an edge are apart: in a turned view the rasteriser may give a pixel right on that edge to
// both (measured in the game: one pixel in about one turned picture of twenty).
bool changes_nothing(const ground& under, const std::vector<covered_fill>& fills, std::span<const draw_op> ops,
                     std::span<const draw_context> contexts, const draw_context& c, const box& at, rgb color,
                     double alpha) {
  const std::uint8_t a = alpha_byte(alpha);
  if (a == 0) return true;
  if (c.additive || !under.known) return false;
  if (a == 255 ? color != under.color : color != c_black || under.color != c_black) return false;
  for (std::size_t j = under.since; j < fills.size(); ++j) {
    const covered_fill& f = fills[j];
    if (!f.shows) continue;
    if (!same_place(c, contexts[ops[f.op].context]) || overlap(at, box_of(f.x1, f.y1, f.x2, f.y2))) return false;
  }
  return true;
}

// An opaque fill over the whole `width` x `height` picture: what lies under everything after it.
bool covers_picture(const draw_context& c, const box& at, double alpha, int width, int height) {
  if (c.additive || alpha_byte(alpha) != 255) return false;
  const double ox = c.in_gui ? 0 : c.view_x, oy = c.in_gui ? 0 : c.view_y;
  return at.l - ox <= 0 && at.t - oy <= 0 && at.r - ox >= width && at.b - oy >= height;
}

// Cuts `f` by a cover drawn after it; false when nothing of it shows. Turned, only a cover whose
// edge runs exactly along the fill's cuts it, and never away whole.
bool cut(box& f, const box& c, bool turned) {
  if (c.l >= f.r || c.r <= f.l || c.t >= f.b || c.b <= f.t) return true;  // apart
  bool spans_x = c.l <= f.l && c.r >= f.r, spans_y = c.t <= f.t && c.b >= f.b;
  if (turned) {
    if (spans_x && spans_y) return true;
    spans_x = spans_x && c.l == f.l && c.r == f.r;
    spans_y = spans_y && c.t == f.t && c.b == f.b;
  }
  if (spans_x && spans_y) return false;
  // Across a whole side only: a cover in the middle would leave two pieces.
  if (spans_y) {
    if (c.l <= f.l) f.l = c.r;
    else if (c.r >= f.r) f.r = c.l;
  } else if (spans_x) {
    if (c.t <= f.t) f.t = c.b;
    else if (c.b >= f.b) f.b = c.t;
  }
  return true;
}

}  // namespace

void hide_covered_fills(std::vector<draw_op>& ops, std::span<const draw_context> contexts,
                        std::vector<rectangle_fill>& rects, int width, int height, std::vector<covered_fill>& fills) {
  using K = draw_op::kind;
  // A call whose alpha rounds to nothing (a text or picture faded out, which the game's fades reach
  // only in the limit) blends nothing into any pixel, in either blend mode.
  std::erase_if(ops, [](const draw_op& op) {
    return (op.what == K::rectangle || op.what == K::line || op.what == K::sprite || op.what == K::text ||
            op.what == K::surface) &&
           alpha_byte(op.alpha) == 0;
  });
  fills.clear();
  ground under;
  // A fill, after the fills before it: it may change nothing, or lay a new ground.
  const auto add_fill = [&](std::uint32_t i, std::uint32_t part, const draw_context& c, double x1, double y1,
                            double x2, double y2, rgb color, double alpha) {
    const box at = box_of(x1, y1, x2, y2);
    const bool shows = !changes_nothing(under, fills, ops, contexts, c, at, color, alpha);
    // A cover hides what it is drawn over; one left out hides nothing.
    const bool opaque = shows && !c.additive && alpha_byte(alpha) == 255;
    fills.push_back({i, part, x1, y1, x2, y2, opaque, shows, false});
    if (level(c) && covers_picture(c, at, alpha, width, height)) under = {true, color, fills.size()};
  };
  for (std::uint32_t i = 0; i < ops.size(); ++i) {
    const draw_op& op = ops[i];
    const draw_context& c = contexts[op.context];
    if (op.what == K::clear) {
      under = {true, op.color, fills.size()};
      continue;
    }
    const bool fill = (op.what == K::rectangle && !op.flag) || op.what == K::rectangles;
    if (!fill) under.known = false;  // whatever it draws, the ground is no longer known
    if (op.what == K::sprite) {
      // A sprite not turned by its own angle whose frame is opaque hides its box: it only covers,
      // it is never cut.
      const auto* spr = static_cast<sprite_ref>(op.asset);
      if (std::fmod(op.angle, 360.0) != 0 || c.additive || alpha_byte(op.alpha) != 255 || !spr ||
          !sprite_frame_opaque(spr, op.frame))
        continue;
      const sprite_box b = sprite_box_of(spr, op.x, op.y, op.xscale, op.yscale);
      fills.push_back({i, whole_call, b.x1, b.y1, b.x2, b.y2, true, true, true});
    } else if (op.what == K::rectangle && !op.flag) {
      add_fill(i, whole_call, c, op.x, op.y, op.x2, op.y2, op.color, op.alpha);
    } else if (op.what == K::rectangles) {
      for (std::uint32_t k = op.first; k < op.first + op.count; ++k) {
        const rectangle_fill& r = rects[k];
        add_fill(i, k, c, r.x1, r.y1, r.x2, r.y2, r.color, r.alpha);
      }
    }
  }
  bool any_hidden = false;
  for (std::size_t i = 0; i < fills.size(); ++i) {
    covered_fill& f = fills[i];
    if (!f.shows) any_hidden = true;
    if (f.keeps_shape) continue;
    box at = box_of(f.x1, f.y1, f.x2, f.y2);
    const draw_context& place = contexts[ops[f.op].context];
    bool cut_here = false;
    for (std::size_t j = i + 1; j < fills.size() && f.shows; ++j) {
      const covered_fill& cover = fills[j];
      if (!cover.opaque || !same_place(place, contexts[ops[cover.op].context])) continue;
      const box before = at;
      f.shows = cut(at, box_of(cover.x1, cover.y1, cover.x2, cover.y2), !level(place));
      cut_here = cut_here || before.l != at.l || before.t != at.t || before.r != at.r || before.b != at.b;
    }
    if (!f.shows) {
      any_hidden = true;
      continue;
    }
    if (!cut_here) continue;
    if (f.part == whole_call) {
      draw_op& op = ops[f.op];
      op.x = at.l, op.y = at.t, op.x2 = at.r, op.y2 = at.b;
    } else {
      rectangle_fill& r = rects[f.part];
      r.x1 = at.l, r.y1 = at.t, r.x2 = at.r, r.y2 = at.b;
    }
  }
  if (!any_hidden) return;
  // Hidden parts leave their call's run of rectangles, and calls with nothing left leave the
  // list; `fills` is in the calls' order, parts in order within each.
  std::size_t n = 0, kept_ops = 0;
  for (std::uint32_t i = 0; i < ops.size(); ++i) {
    draw_op& op = ops[i];
    bool shows = true;
    if (n < fills.size() && fills[n].op == i) {
      if (op.what == K::rectangles) {
        std::uint32_t kept = op.first;
        for (; n < fills.size() && fills[n].op == i; ++n)
          if (fills[n].shows) rects[kept++] = rects[fills[n].part];
        op.count = kept - op.first;
        shows = op.count > 0;
      } else {
        shows = fills[n++].shows;
      }
    }
    if (shows) ops[kept_ops++] = op;
  }
  ops.resize(kept_ops);
}

}  // namespace zb::draw_detail
