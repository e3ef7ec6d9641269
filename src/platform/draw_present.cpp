// Pictures between steps: the game steps 50 times a second, a display refreshes 60, 120 or 144
// times. Each step's draw calls are kept (with who drew them); each refresh draws the last two
// steps' calls blended at the refresh's place between them, so motion is even at any rate while
// the draw handlers still run once a step.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/draw.h"
#include "platform/draw_internal.h"
#include "platform/portable_math.h"

namespace zb {
namespace draw_detail {

namespace {

std::uint64_t match_key(const draw_op& op) {
  return (static_cast<std::uint64_t>(op.issuer) << 24) ^ (static_cast<std::uint64_t>(op.handler & 7) << 21) ^
         (op.nth & 0x1fffff);
}

bool same_call(const draw_op& a, const draw_op& b) {
  return a.issuer == b.issuer && a.handler == b.handler && a.nth == b.nth && a.what == b.what;
}

// Written from b, so that a whole step's way lands on it exactly.
double lerp(double a, double b, double f) { return b - (b - a) * (1 - f); }

// Along the shorter way round, ending exactly on b's own winding.
double lerp_angle(double a, double b, double f) {
  const double d = std::remainder(b - a, 360.0);
  return b - d * (1 - f);
}

double distance(double x1, double y1, double x2, double y2) { return math::hypot(x2 - x1, y2 - y1); }

bool moved_far(const rectangle_fill& a, const rectangle_fill& b) {
  return distance(a.x1, a.y1, b.x1, b.y1) > jump_distance || distance(a.x2, a.y2, b.x2, b.y2) > jump_distance;
}

// What a picture's calls draw from: an asset whose file changed has a higher revision (they only
// grow), and its textures are made again only as it is drawn.
std::uint64_t revisions_of(std::span<const draw_op> ops) {
  auto sum = static_cast<std::uint64_t>(sprite_sets_generation());
  for (const draw_op& op : ops) {
    if (!op.asset) continue;
    if (op.what == draw_op::kind::text) sum += static_cast<font_ref>(op.asset)->revision;
    if (op.what == draw_op::kind::sprite || op.what == draw_op::kind::strip)
      sum += static_cast<sprite_ref>(op.asset)->revision;
  }
  return sum;
}

// The window shows this picture already: the same calls, drawn from the same textures, at the
// same size. A surface's pixels change without its call changing, so a picture with one is drawn.
bool shown_already(const draw_state& s, int output_w, int output_h) {
  const draw_state::shown_picture& p = s.shown;
  if (!p.valid || p.inputs != s.pictures_changed || p.output_w != output_w || p.output_h != output_h ||
      p.revisions != revisions_of(s.blended))
    return false;
  for (const draw_op& op : s.blended)
    if (op.what == draw_op::kind::surface) return false;
  const call_pools& c = p.calls;
  return c.ops == s.blended && c.vertices == s.blended_vertices && c.rects == s.blended_rects &&
         c.contexts == s.blended_contexts && c.text == s.deferred_text;
}

bool has_position(draw_op::kind k) {
  using K = draw_op::kind;
  return k == K::rectangle || k == K::line || k == K::sprite || k == K::text || k == K::surface;
}

// A scale that changes sign is a flip (a character turning round), not a squash through zero.
double lerp_scale(double a, double b, double f) { return (a < 0) != (b < 0) ? b : lerp(a, b, f); }

// Blends a matched call's placement; false when it jumped (then it is drawn as it is).
bool blend_placement(const draw_op& a, draw_op& out, double f) {
  using K = draw_op::kind;
  const bool two_points = out.what == K::rectangle || out.what == K::line;
  if (distance(a.x, a.y, out.x, out.y) > jump_distance) return false;
  if (two_points && distance(a.x2, a.y2, out.x2, out.y2) > jump_distance) return false;
  out.x = lerp(a.x, out.x, f);
  out.y = lerp(a.y, out.y, f);
  if (two_points) {
    out.x2 = lerp(a.x2, out.x2, f);
    out.y2 = lerp(a.y2, out.y2, f);
  }
  if (out.what == K::line) {
    out.xscale = lerp(a.xscale, out.xscale, f);  // its width
  } else if (!two_points) {
    out.xscale = lerp_scale(a.xscale, out.xscale, f);
    out.yscale = lerp_scale(a.yscale, out.yscale, f);
    out.angle = lerp_angle(a.angle, out.angle, f);
  }
  return true;
}

// A call's points in a pool (a strip's vertices, a rectangles call's rectangles) copied into the
// blended pool and, when its counterpart has as many and none of them jumped, blended one by one.
template <class Point, class Jumped, class Blend>
void blend_points(std::span<const Point> now, const draw_op* match, std::span<const Point> before,
                  std::vector<Point>& out, draw_op& op, Jumped jumped, Blend blend) {
  op.first = static_cast<std::uint32_t>(out.size());
  const std::size_t start = out.size();
  out.insert(out.end(), now.begin(), now.end());
  if (!match || match->count != op.count) return;
  const auto then = before.subspan(match->first, match->count);
  for (std::size_t i = 0; i < now.size(); ++i)
    if (jumped(then[i], now[i])) return;
  for (std::size_t i = 0; i < now.size(); ++i) blend(then[i], out[start + i]);
}

}  // namespace

void blend_view(const frame_calls& before, const frame_calls& after, double fraction, double& x, double& y,
                double& angle) {
  x = after.view_x;
  y = after.view_y;
  angle = after.view_angle;
  if (distance(before.view_x, before.view_y, after.view_x, after.view_y) > jump_distance) return;
  if (std::abs(std::remainder(after.view_angle - before.view_angle, 360.0)) > 90) return;
  x = lerp(before.view_x, after.view_x, fraction);
  y = lerp(before.view_y, after.view_y, fraction);
  angle = lerp_angle(before.view_angle, after.view_angle, fraction);
}

void blend_calls(const frame_calls& before, const frame_calls& after, double fraction, std::vector<draw_op>& ops,
                 std::vector<strip_vertex>& vertices, std::vector<rectangle_fill>& rects,
                 std::vector<draw_context>& contexts, std::vector<std::pair<std::uint64_t, std::uint32_t>>& order) {
  const double f = std::clamp(fraction, 0.0, 1.0);
  order.clear();
  for (std::uint32_t i = 0; i < before.ops.size(); ++i)
    order.emplace_back(match_key(before.ops[i]), i);
  std::sort(order.begin(), order.end());
  double vx, vy, va;
  blend_view(before, after, f, vx, vy, va);
  contexts.assign(after.contexts.begin(), after.contexts.end());
  for (draw_context& c : contexts) c.view_x = vx, c.view_y = vy, c.view_angle = va;
  ops.assign(after.ops.begin(), after.ops.end());
  vertices.clear();
  rects.clear();
  for (draw_op& op : ops) {
    const draw_op* match = nullptr;
    const std::uint64_t key = match_key(op);
    for (auto it = std::lower_bound(order.begin(), order.end(), std::pair{key, std::uint32_t{0}});
         it != order.end() && it->first == key && !op.jumped; ++it)
      if (same_call(before.ops[it->second], op)) {
        match = &before.ops[it->second];
        break;
      }
    if (op.what == draw_op::kind::rectangles) {
      blend_points(after.rects.subspan(op.first, op.count), match, before.rects, rects, op, moved_far,
                   [f](const rectangle_fill& then, rectangle_fill& r) {
                     r.x1 = lerp(then.x1, r.x1, f);
                     r.y1 = lerp(then.y1, r.y1, f);
                     r.x2 = lerp(then.x2, r.x2, f);
                     r.y2 = lerp(then.y2, r.y2, f);
                   });
    } else if (op.what == draw_op::kind::strip) {
      blend_points(
          after.vertices.subspan(op.first, op.count), match, before.vertices, vertices, op,
          [](const strip_vertex& a, const strip_vertex& b) { return distance(a.x, a.y, b.x, b.y) > jump_distance; },
          [f](const strip_vertex& then, strip_vertex& v) {
            v.x = lerp(then.x, v.x, f);
            v.y = lerp(then.y, v.y, f);
            v.u = lerp(then.u, v.u, f);
            v.v = lerp(then.v, v.v, f);
          });
    } else if (match && has_position(op.what)) {
      draw_op blended = op;
      if (blend_placement(*match, blended, f)) op = blended;
    }
  }
}

void keep_previous_step(bool shown) {
  draw_state& s = state();
  if (s.kept_shown) {
    std::swap(s.previous.ops, s.deferred);
    std::swap(s.previous.vertices, s.deferred_vertices);
    std::swap(s.previous.rects, s.deferred_rects);
    std::swap(s.previous.contexts, s.deferred_contexts);
    std::swap(s.previous.text, s.deferred_text);
    std::copy(std::begin(s.kept_view), std::end(s.kept_view), s.previous_view);
    s.have_previous = true;
    s.previous_step = s.kept_step;
    s.kept_cut = s.cut_pending;
  } else {
    s.kept_cut = s.kept_cut || s.cut_pending;  // the frame it overwrites had the cut
  }
  s.cut_pending = false;
  s.kept_shown = shown;
  s.kept_step = s.steps_begun;
}

}  // namespace draw_detail

using namespace draw_detail;

draw_issuer draw_detail::issuer_now;

void draw_cut() {
  state().cut_pending = true;
  state().frames_in_room = 0;
}

void draw_jump() { issuer_now.jumped = true; }

bool draw_present(double fraction) {
  draw_state& s = state();
  if (!s.renderer || !s.interpolate || s.in_frame) return true;
  double picture = static_cast<double>(s.kept_step);
  const frame_calls after{s.deferred, s.deferred_vertices, s.kept_view[0], s.kept_view[1], s.kept_view[2],
                          s.deferred_rects, s.deferred_contexts};
  if (s.have_previous && !s.kept_cut) {
    const frame_calls before{s.previous.ops, s.previous.vertices, s.previous_view[0], s.previous_view[1],
                             s.previous_view[2], s.previous.rects, s.previous.contexts};
    blend_calls(before, after, fraction, s.blended, s.blended_vertices, s.blended_rects, s.blended_contexts,
                s.blend_order);
    fraction = std::clamp(fraction, 0.0, 1.0);
    picture = lerp(static_cast<double>(s.previous_step), picture, fraction);
  } else {
    fraction = 1;
    s.blended.assign(s.deferred.begin(), s.deferred.end());
    s.blended_vertices.assign(s.deferred_vertices.begin(), s.deferred_vertices.end());
    // Only this frame's: the pool keeps rectangles of longer frames past them.
    s.blended_rects.assign(s.deferred_rects.begin(), s.deferred_rects.begin() + std::ptrdiff_t(s.rects_used));
    s.blended_contexts.assign(s.deferred_contexts.begin(), s.deferred_contexts.end());
  }
  int output_w = 0, output_h = 0;
  if (s.window) {
    hide_covered_fills(s.blended, s.blended_contexts, s.blended_rects, s.width, s.height, s.covered);
    batch_calls(s.blended, s.blended_contexts, s.blended_rects, s.width, s.height, s.batching);
    SDL_SetRenderTarget(s.renderer, nullptr);
    SDL_GetRendererOutputSize(s.renderer, &output_w, &output_h);
    // A still screen (the pause, a menu at rest) would otherwise be drawn whole at every refresh,
    // for a picture the window shows already.
    if (shown_already(s, output_w, output_h)) {
      log_present(fraction, picture);
      return false;
    }
  }
  replay_all(s.blended, s.blended_contexts, s.blended_vertices, s.blended_rects, s.deferred_text, nullptr,
             &draw_state::presenting);
  if (s.window) {
    SDL_RenderPresent(s.renderer);
    // Counted after the drawing, which may have made the textures it drew from.
    draw_state::shown_picture& p = s.shown;
    p.calls.ops.assign(s.blended.begin(), s.blended.end());
    p.calls.vertices.assign(s.blended_vertices.begin(), s.blended_vertices.end());
    p.calls.rects.assign(s.blended_rects.begin(), s.blended_rects.end());
    p.calls.contexts.assign(s.blended_contexts.begin(), s.blended_contexts.end());
    p.calls.text.assign(s.deferred_text);
    p.output_w = output_w, p.output_h = output_h;
    p.inputs = s.pictures_changed;
    p.revisions = revisions_of(s.blended);
    p.valid = true;
  }
  log_present(fraction, picture);
  return true;
}

void draw_window_changed() { ++state().pictures_changed; }

double draw_refresh_rate() {
  if (const char* hz = std::getenv("ZB_REFRESH_HZ"); hz && std::atof(hz) > 0) return std::atof(hz);
  draw_state& s = state();
  SDL_DisplayMode mode;
  if (s.window && SDL_GetWindowDisplayMode(s.window, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

}  // namespace zb

namespace zb {

bool draw_vsync() {
  draw_detail::draw_state& s = draw_detail::state();
  SDL_RendererInfo info;
  return s.window && s.renderer && SDL_GetRendererInfo(s.renderer, &info) == 0 &&
         (info.flags & SDL_RENDERER_PRESENTVSYNC);
}

}  // namespace zb
