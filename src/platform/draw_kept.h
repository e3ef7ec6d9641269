// What a kept draw call is, and the part of the drawing state that keeping one reads: the game's
// most frequent draw calls (sprites and filled rectangles) keep themselves at the caller, inline,
// when the frame only keeps its calls (headless), with no call into the drawing module. No SDL here:
// the game includes this through draw.h.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/color.h"

namespace zb {

enum class halign { left, center, right };
enum class valign { top, middle, bottom };

namespace draw_detail {

// The drawing state a run of kept calls ran under, kept once each time it changes (a few times a
// frame) rather than in every call: the view, the layer and the blend mode.
struct draw_context {
  double view_x = 0, view_y = 0, view_angle = 0;
  bool in_gui = false, additive = false;
  friend bool operator==(const draw_context&, const draw_context&) = default;
};

// A draw call of a headless frame that nobody has looked at yet, as plain data. Frames keep them
// in reused buffers, so a steady frame allocates nothing.
struct draw_op {
  enum class kind : std::uint8_t { clear, rectangle, rectangles, line, strip, sprite, text, surface, compose };
  // The small fields packed ahead of the numbers, so a call is two cache lines: a headless frame
  // writes a hundred and more of them.
  kind what = kind::clear;
  bool flag = false;    // a rectangle's outline, a sprite's grey
  bool jumped = false;  // its issuer said it jumped this step: never blended with the step before
  // Who drew it: the instance (0: none), which of its handlers, and its n-th call in that handler;
  // what matches a call with its counterpart of the step before when pictures are drawn between steps.
  std::uint8_t handler = 0;
  rgb color{};
  halign h = halign::left;
  valign v = valign::top;
  std::uint32_t context = 0;  // its drawing state, in the frame's contexts
  std::uint32_t nth = 0;
  std::int64_t issuer = 0;
  // Rectangles and lines: (x, y) to (x2, y2), width in xscale. Sprites, texts and surfaces: at
  // (x, y), scaled and turned.
  double x = 0, y = 0, x2 = 0, y2 = 0, xscale = 1, yscale = 1, angle = 0, frame = 0, alpha = 1;
  const void* asset = nullptr;  // the sprite (sprites, textured strips) or the font (texts)
  int surface = -1;
  // A strip's vertices, a many-rectangle call's rectangles or a text's bytes in the frame's pools.
  std::uint32_t first = 0, count = 0;
  friend bool operator==(const draw_op&, const draw_op&) = default;

  draw_op() = default;
  // Every field given, each written once: how a call kept at the caller is made in place.
  draw_op(kind what_, bool flag_, rgb color_, halign h_, valign v_, double x_, double y_, double x2_, double y2_,
          double xscale_, double yscale_, double angle_, double frame_, double alpha_, const void* asset_,
          int surface_, std::uint32_t first_, std::uint32_t count_, std::uint32_t context_, std::int64_t issuer_,
          std::uint8_t handler_, std::uint32_t nth_, bool jumped_) noexcept
      : what(what_), flag(flag_), jumped(jumped_), handler(handler_), color(color_), h(h_), v(v_),
        context(context_), nth(nth_), issuer(issuer_), x(x_), y(y_), x2(x2_), y2(y2_), xscale(xscale_),
        yscale(yscale_), angle(angle_), frame(frame_), alpha(alpha_), asset(asset_), surface(surface_),
        first(first_), count(count_) {}
};
static_assert(sizeof(draw_op) <= 128, "a kept call fits in two cache lines");

// Who draws now, which each kept call is tagged with: the frame loop's alone (the picture worker
// keeps no calls). Inline, as the world names one before every draw handler it runs.
struct draw_issuer {
  std::int64_t id = 0;
  std::uint32_t calls = 0;  // kept since it was named
  std::uint8_t handler = 0;
  bool jumped = false;      // draw_jump since it was named
};
extern draw_issuer issuer_now;

// The drawing state's part that says whether and where calls are kept (see draw_state).
struct keep_sink {
  // Whether a draw call is kept now (keeping_now), noted by note_keeping whenever one of the
  // states it follows changes, so that each of a frame's calls reads one flag.
  bool keeping = false;
  // Headless frames are kept as their list of draw calls and drawn only when the game reads the
  // screen (the death capture, the pause's still picture) or a screenshot is saved.
  bool deferring = false;   // between draw_begin_frame(false) and draw_end_frame
  bool context_stale = true;  // the drawing state changed since the last kept context
  std::uint32_t context_now = 0;  // the last kept context's place in deferred_contexts
  std::vector<draw_op> deferred;
  std::vector<draw_context> deferred_contexts;
};
// The sink of this thread's drawing state (current_state's).
extern thread_local constinit keep_sink* current_keep;

// A call is kept at the caller when the frame only keeps its calls, its drawing state is kept
// already and the frame's list has room; any other call goes through the drawing module, which
// keeps the very same call.
[[gnu::always_inline]] inline keep_sink* quick_keep() {
  keep_sink* k = current_keep;
  // Bitwise, not short-circuit: the three flags are read together, with no branch for each.
  const unsigned ready = unsigned{k->keeping} & unsigned{k->deferring} & unsigned{!k->context_stale};
  return ready && k->deferred.size() < k->deferred.capacity() ? k : nullptr;
}
template <class... Fields>
[[gnu::always_inline]] inline void keep_quickly(keep_sink& k, Fields... fields) {
  // quick_keep said there is room: the call is made in place from the values as passed, with no
  // copies of them kept aside for a growing list.
  if (k.deferred.size() == k.deferred.capacity()) __builtin_unreachable();
  k.deferred.emplace_back(fields..., k.context_now, issuer_now.id, issuer_now.handler, issuer_now.calls,
                          issuer_now.jumped);
  ++issuer_now.calls;
}

}  // namespace draw_detail
}  // namespace zb
