// The order a window's calls are drawn in. SDL merges consecutive calls of one texture, blend mode
// and colour into one GL draw, and software OpenGL pays for every draw (state checks, binning to
// its tiles) on top of its pixels; a picture whose blocks alternate a fill and a sprite, and whose
// water alternates white caps and dark columns, made a draw of each. A call moves back to join an
// earlier call it merges with when it overlaps nothing drawn in between: calls that share no pixel
// can be drawn in either order, so the picture stays the same.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/draw_internal.h"
#include "platform/portable_math.h"

namespace zb::draw_detail {
namespace {

using K = draw_op::kind;

// How a fill blends as fill_blend_mode picks it: a small opaque fill takes whatever mode the
// renderer has, so it merges with fills of either mode.
enum class blend_class : std::uint8_t { any, none, blend, add, texture_none, texture_blend, texture_add };

// Past this many batches back a call stops looking: a long scan costs more than a draw saves.
constexpr std::size_t max_scan = 48;
// Boxes are not widened: a pixel is drawn by a call whose shape holds its centre, so calls that
// only meet along an edge (a block's sprite on its column, the next column) share no pixel, and
// they are the calls worth merging. SDL's own rounding of a turned call can differ from this by
// far less than a pixel, which moves at most a pixel whose centre lies on the edge.

bool merges(const batch_key& batch, const batch_key& call) {
  if (batch.asset != call.asset || batch.grey != call.grey || batch.color != call.color) return false;
  const auto any = static_cast<std::uint8_t>(blend_class::any);
  return batch.blend == call.blend || batch.blend == any || call.blend == any;
}

bool overlaps(const call_box& a, const call_box& b) {
  return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
}

std::uint32_t rgba(rgb c, double alpha) {
  return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | alpha_byte(alpha);
}

// Where a point of the call's layer lies in the picture: the room shifted by the view and turned
// about the picture's centre as bind_target turns it; the GUI as it is.
struct picture_place {
  target_transform xf;
  picture_place(const draw_context& c, int width, int height) {
    if (c.in_gui) return;
    xf.ox = c.view_x;
    xf.oy = c.view_y;
    if (std::fmod(c.view_angle, 360.0) != 0) {
      const double a = c.view_angle * M_PI / 180.0;
      xf = {c.view_x, c.view_y, true, std::cos(a), std::sin(a), width / 2.0, height / 2.0, c.view_angle};
    }
  }
  // The box round the corners, once placed.
  call_box around(const double (*corners)[2], int n) const {
    call_box b{1e300, 1e300, -1e300, -1e300};
    for (int i = 0; i < n; ++i) {
      double px, py;
      xf.place(corners[i][0], corners[i][1], px, py);
      b.l = std::min(b.l, px), b.t = std::min(b.t, py);
      b.r = std::max(b.r, px), b.b = std::max(b.b, py);
    }
    return b;
  }
  call_box rect(double x1, double y1, double x2, double y2) const {
    const double corners[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    return around(corners, 4);
  }
};

blend_class fill_class(const draw_context& c, double alpha, double area) {
  if (c.additive) return blend_class::add;
  if (alpha_byte(alpha) != 255) return blend_class::blend;
  return area < large_fill ? blend_class::any : blend_class::none;
}

// The call's box in the picture and what SDL merges it by; false for calls that stay where they
// are and keep every call from passing them (clears, strips, texts, surfaces).
bool describe(const draw_op& op, const draw_context& c, int width, int height, call_box& box, batch_key& key) {
  const picture_place at(c, width, height);
  key = batch_key{};
  switch (op.what) {
    case K::rectangle: {
      box = at.rect(op.x, op.y, op.x2, op.y2);
      const double area = op.flag ? 0 : std::abs(op.x2 - op.x) * std::abs(op.y2 - op.y);
      key.color = rgba(op.color, op.alpha);
      key.blend = static_cast<std::uint8_t>(fill_class(c, op.alpha, area));
      return true;
    }
    case K::line: {
      const double half = op.xscale / 2;
      box = at.rect(std::min(op.x, op.x2) - half, std::min(op.y, op.y2) - half, std::max(op.x, op.x2) + half,
                    std::max(op.y, op.y2) + half);
      const double area = math::hypot(op.x2 - op.x, op.y2 - op.y) * op.xscale;
      key.color = rgba(op.color, op.alpha);
      key.blend = static_cast<std::uint8_t>(fill_class(c, op.alpha, area));
      return true;
    }
    case K::sprite: {
      const auto* spr = static_cast<sprite_ref>(op.asset);
      if (!spr) return false;
      // The frame's box, and the mask's, which a sprite without a picture is drawn as.
      const double l = std::min(0.0, spr->mask.left) - spr->xorigin, t = std::min(0.0, spr->mask.top) - spr->yorigin;
      const double r = std::max(double(spr->width), spr->mask.right) - spr->xorigin;
      const double b = std::max(double(spr->height), spr->mask.bottom) - spr->yorigin;
      const placement p(op.x, op.y, op.xscale, op.yscale, op.angle);
      double corners[4][2];
      const double local[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
      for (int i = 0; i < 4; ++i) {
        const SDL_FPoint q = p.at(local[i][0], local[i][1]);
        corners[i][0] = q.x, corners[i][1] = q.y;
      }
      box = at.around(corners, 4);
      key.asset = spr;
      key.grey = op.flag;
      key.color = rgba(op.color, op.alpha);
      // As draw_sprite_any picks it: an opaque frame drawn whole is not blended.
      blend_class mode = c.additive ? blend_class::texture_add : blend_class::texture_blend;
      if (!c.additive && alpha_byte(op.alpha) == 255 && sprite_frame_opaque(spr, op.frame)) mode = blend_class::texture_none;
      key.blend = static_cast<std::uint8_t>(mode);
      return true;
    }
    case K::compose:  // draws nothing in a window
      box = call_box{0, 0, 0, 0};
      key.asset = &op;  // merges with nothing
      return true;
    default:
      return false;
  }
}

}  // namespace

void batch_calls(std::vector<draw_op>& ops, std::span<const draw_context> contexts,
                 std::span<const rectangle_fill> rects, int width, int height, batch_scratch& scratch) {
  auto& calls = scratch.calls;
  auto& batches = scratch.batches;
  calls.clear();
  batches.clear();
  // A many-rectangle call's rectangles move one by one: each is drawn as a rectangle call would be.
  for (const draw_op& op : ops) {
    if (op.what != K::rectangles) {
      calls.push_back({op, {}, {}, 0, 0});
      continue;
    }
    for (std::uint32_t k = op.first; k < op.first + op.count; ++k) {
      const rectangle_fill& r = rects[k];
      draw_op part = op;
      part.what = K::rectangle;
      part.flag = false;
      part.x = r.x1, part.y = r.y1, part.x2 = r.x2, part.y2 = r.y2;
      part.color = r.color, part.alpha = r.alpha;
      part.count = 0;
      calls.push_back({part, {}, {}, 0, 0});
    }
  }
  constexpr std::uint32_t none = ~0u;
  for (std::uint32_t i = 0; i < calls.size(); ++i) {
    batched_call& call = calls[i];
    call.next = none;
    const bool movable = describe(call.op, contexts[call.op.context], width, height, call.box, call.key);
    std::size_t join = batches.size();
    if (movable) {
      for (std::size_t back = 0; back < batches.size() && back < max_scan; ++back) {
        const std::size_t b = batches.size() - 1 - back;
        const call_batch& batch = batches[b];
        if (batch.fixed) break;
        if (merges(batch.key, call.key)) {
          join = b;
          break;
        }
        bool blocked = false;
        if (overlaps(batch.box, call.box))
          for (std::uint32_t m = batch.head; m != none && !blocked; m = calls[m].next)
            blocked = overlaps(calls[m].box, call.box);
        if (blocked) break;
      }
    }
    if (join == batches.size()) {
      batches.push_back({call.key, call.box, i, i, !movable});
    } else {
      call_batch& batch = batches[join];
      calls[batch.tail].next = i;
      batch.tail = i;
      batch.box = {std::min(batch.box.l, call.box.l), std::min(batch.box.t, call.box.t),
                   std::max(batch.box.r, call.box.r), std::max(batch.box.b, call.box.b)};
      // A batch of small opaque fills takes the mode of the first fill that has one.
      if (batch.key.blend == static_cast<std::uint8_t>(blend_class::any)) batch.key.blend = call.key.blend;
    }
  }
  ops.clear();
  for (const call_batch& batch : batches)
    for (std::uint32_t m = batch.head; m != none; m = calls[m].next) ops.push_back(calls[m].op);
}

}  // namespace zb::draw_detail
