// What the drawing files share: the renderer, the frame's targets, and the helpers every draw
// call goes through. Not for the game; draw.h is its interface.
#pragma once
#include <SDL.h>

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/color.h"
#include "platform/draw.h"
#include "platform/draw_kept.h"

namespace zb::draw_detail {

// How far the room target reaches past the view on each side, in pixels: enough that a view
// turned by up to 20 degrees still shows room in its corners.
inline constexpr int room_margin = 200;

// A picture's calls with the pools they read their parts from (a strip's vertices, a many-rectangle
// call's rectangles, a text's bytes) and the drawing states they ran under.
struct call_pools {
  std::vector<draw_op> ops;
  std::vector<strip_vertex> vertices;
  std::vector<rectangle_fill> rects;
  std::vector<draw_context> contexts;
  std::string text;
};

// One step's kept calls, as blending reads them.
struct frame_calls {
  std::span<const draw_op> ops;
  std::span<const strip_vertex> vertices;
  double view_x = 0, view_y = 0, view_angle = 0;
  std::span<const rectangle_fill> rects;
  std::span<const draw_context> contexts;
};
// Past this distance in one step, a call (or the view) is taken to have jumped, not moved, and is
// drawn where it is now.
inline constexpr double jump_distance = 160;
// The picture `fraction` (0..1) of the way from `before` to `after`: each call of `after` that
// has a counterpart in `before` (same issuer, handler, n-th call and kind) has its positions,
// scales and angle blended, strips vertex by vertex and many-rectangle calls rectangle by
// rectangle when their counts agree; the others are drawn as they are. The calls come out in
// `after`'s order, strips with their vertices in `vertices`, rectangles in `rects`, texts still
// pointing into `after`'s text, with `after`'s contexts in `contexts` at the blended view.
// `order` is scratch, reused.
void blend_calls(const frame_calls& before, const frame_calls& after, double fraction, std::vector<draw_op>& ops,
                 std::vector<strip_vertex>& vertices, std::vector<rectangle_fill>& rects,
                 std::vector<draw_context>& contexts, std::vector<std::pair<std::uint64_t, std::uint32_t>>& order);
// The view between two steps' views: blended along the shorter way round, unless it jumped.
void blend_view(const frame_calls& before, const frame_calls& after, double fraction, double& x, double& y,
                double& angle);

// Where the target being drawn lies in room (or GUI) coordinates: shifted, and in a window's
// room layer also turned by the view angle about the picture's centre.
struct target_transform {
  double ox = 0, oy = 0;
  bool turned = false;
  double cos_a = 1, sin_a = 0, cx = 0, cy = 0, angle = 0;
  void place(double x, double y, double& px, double& py) const {
    px = x - ox;
    py = y - oy;
    if (!turned) return;
    const double dx = px - cx, dy = py - cy;
    px = cx + dx * cos_a + dy * sin_a;
    py = cy - dx * sin_a + dy * cos_a;
  }
  SDL_FPoint point(double x, double y) const {
    double px, py;
    place(x, y, px, py);
    return {static_cast<float>(px), static_cast<float>(py)};
  }
};

// A fill (or an opaque sprite) of a picture about to be drawn to the window, for hide_covered_fills: its call, the
// rectangle of a many-rectangle call (all ones: a call of one rectangle), where it lies, and whether it hides what
// lies under it.
struct covered_fill {
  std::uint32_t op, part;
  double x1, y1, x2, y2;
  bool opaque, shows;
  bool keeps_shape;  // never cut: a sprite (it only hides what lies under it)
};

// What SDL merges consecutive calls by (texture, blend mode, colour) as batch_calls sees it, and
// where a call lies in the picture.
struct batch_key {
  const void* asset = nullptr;  // the sprite; nullptr for fills
  bool grey = false;
  std::uint8_t blend = 0;
  std::uint32_t color = 0;  // RGBA
};
struct call_box {
  double l, t, r, b;
};
struct batched_call {
  draw_op op;
  call_box box;
  batch_key key;
  std::uint32_t next;  // the next call of its batch
  std::uint32_t pad;
};
struct call_batch {
  batch_key key;
  call_box box;  // round all of its calls
  std::uint32_t head, tail;
  bool fixed;  // a call that keeps its place: nothing moves past it
};
struct batch_scratch {
  std::vector<batched_call> calls;
  std::vector<call_batch> batches;
};
// Reorders calls about to be drawn to a window of `width` x `height` picture pixels so that calls
// SDL can merge into one draw come together, moving none past a call it overlaps: the picture
// stays the same. Many-rectangle calls come out as their rectangles, each a call of its own.
void batch_calls(std::vector<draw_op>& ops, std::span<const draw_context> contexts,
                 std::span<const rectangle_fill> rects, int width, int height, batch_scratch& scratch);

// keep_sink's fields (keeping, context_stale, deferring, deferred, deferred_contexts) are the
// kept frame's too.
struct draw_state : keep_sink {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* headless_surface = nullptr;  // what the software renderer draws on, headless
  bool video_started = false;
  bool headless = true;
  int width = 1280, height = 720;  // the composed picture
  int max_texture_width = 0;       // 0: no limit
  SDL_Texture* room = nullptr;     // the room, shifted by the view
  SDL_Texture* screen = nullptr;   // the room rotated by the view angle, GUI on top

  bool capturing = true;  // the last draw_begin_frame's flag; draws between frames follow it
  bool developed = true;    // the kept frame has been drawn (or there is none)
  // (The picture worker copies all of the kept frame's pools: draw_kept_frame_later.)
  std::vector<strip_vertex> deferred_vertices;
  // Kept from frame to frame, past what this frame's calls use (rects_used): a call writes over
  // the rectangles it is given, and readers reach them only through their calls.
  std::vector<rectangle_fill> deferred_rects;
  std::size_t rects_used = 0;
  std::string deferred_text;
  // A window drawn straight to keeps each frame's calls too; reading the screen replays them into
  // the composed picture ("developing"), which draws through the targets as headless frames do.
  bool direct = false;
  bool in_frame = false;    // between draw_begin_frame and draw_end_frame
  bool developing = false;
  target_transform xf;      // of the target bind_target chose last
  bool in_gui = false;
  double view_x = 0, view_y = 0, view_angle = 0;
  bool additive = false;
  std::vector<int> surface_stack;  // surface_set_target nests, as in the game's engine

  // Pictures between steps (a window on vsync): every step's calls are kept and not drawn; each
  // refresh draws the last two shown steps blended (draw_present).
  bool interpolate = false;
  // The window's renderer rasterises from float vertices (OpenGL, Direct3D, WebGL), not SDL's
  // software one, which rounds every rectangle to whole pixels.
  bool edges_in_floats = false;
  bool presenting = false;     // draw_present is replaying blended calls to the window
  bool kept_shown = false;     // the kept frame is a shown step (not one a fast replay skips)
  bool kept_cut = false;       // the kept frame does not blend with the one before (a new room)
  bool cut_pending = false;
  bool have_previous = false;
  call_pools previous;
  double kept_view[3] = {0, 0, 0}, previous_view[3] = {0, 0, 0};
  std::vector<draw_op> blended;
  std::vector<strip_vertex> blended_vertices;
  std::vector<rectangle_fill> blended_rects;
  std::vector<draw_context> blended_contexts;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> blend_order;
  std::vector<covered_fill> covered;  // scratch of hide_covered_fills
  // The picture the window shows, as the calls it was drawn from (after hiding and batching),
  // and what those calls drew from then: pictures_changed counts every new texture (a sprite, a
  // font's glyphs, a surface's pixels, a still) and every touch of the window by the system.
  struct shown_picture {
    bool valid = false;
    call_pools calls;
    int output_w = 0, output_h = 0;
    std::uint64_t inputs = 0, revisions = 0;
  } shown;
  std::uint64_t pictures_changed = 0;
  batch_scratch batching;
  std::int64_t kept_step = 0, previous_step = 0;  // the steps_begun of each
  bool drawing_parts = false;  // a many-rectangle call draws its parts, which are not kept again
  double refresh_hz = 0;  // 0: ask the display

  // ZB_PRESENT_LOG names a file that gets a line per window present (the benchmarks read it):
  // microseconds since the first, the step shown, how far past it the picture is, and the
  // picture's place in steps (between two steps' numbers when blended).
  std::FILE* present_log = nullptr;
  std::uint64_t present_epoch = 0;
  std::int64_t steps_begun = -1;

  // The picture worker's state: it makes textures of its own and only reads what the frame
  // loop's sprites and fonts have cached.
  bool worker = false;
  int frames_in_room = 0;  // frames drawn straight to the window since the last draw_cut

  bool display_override = false;
  int display_w = 1280, display_h = 720;
  int render_w = 1280, render_h = 720;
};

// The frame loop's drawing state; a plain global so that the many calls a frame makes reach it
// without a function call or a guard check. Not constinit: its strings and vectors are not
// constant-initialisable in every standard library we build with (libc++ 14, clang with
// libstdc++ 12); nothing draws before main.
extern draw_state the_state;
// The state the calls of this thread draw with: the frame loop's, or on the picture worker its
// own (a software renderer drawing a kept frame the game reads). A constant-initialised pointer,
// so reaching it is one load, as a global's.
extern thread_local constinit draw_state* current_state;
inline draw_state& state() { return *current_state; }

// A black picture-sized surface for the software renderer, and its release. Its pixels come
// from calloc, whose fresh pages are zero already: SDL's own surface clears them all, which
// is most of a headless run's start when nothing is ever drawn.
SDL_Surface* make_blank_surface(int width, int height);
void free_blank_surface(SDL_Surface*& surface);

// The room and screen targets, made (black) the first time they are drawn to or read: a headless
// run that never reads the screen, and a window's first picture, do without clearing them.
// nullptr when the renderer cannot make them.
SDL_Texture* room_target();
SDL_Texture* screen_target();

// True when a draw call should do any work: a renderer exists and this frame is captured, or
// the call draws into a surface, a picture the game keeps and reads later.
inline bool live() { return state().renderer && (state().capturing || !state().surface_stack.empty()); }

// Keeps the drawing state a run of kept calls runs under; out of keep's way, as it changes a few
// times a frame and calls are kept a hundred times.
void keep_context();
// Draw calls are kept in a frame that keeps them (headless, or a window drawn straight to), but
// not while kept calls are being drawn, nor the parts of a many-rectangle call, nor draws into a
// surface, which happen at once.
inline bool keeping_now(const draw_state& s) {
  return (s.deferring || (s.direct && s.in_frame)) && !s.developing && !s.presenting && !s.drawing_parts &&
         s.surface_stack.empty();
}
inline void note_keeping(draw_state& s) { s.keeping = keeping_now(s); }
// A new kept draw call of this frame with the current state filled in, for the caller to fill;
// nullptr when the frame keeps nothing (draws into surfaces are never kept: they happen at once).
// Inline: a headless frame keeps every call it makes, and its draw calls do little else.
inline draw_op* keep(draw_op::kind what) {
  draw_state& s = state();
  assert(s.keeping == keeping_now(s) && "a change of the drawing state went without note_keeping");
  if (!s.keeping) return nullptr;
  // Copied from a blank rather than value-initialised: clearing in place costs more than the copy.
  static constexpr draw_op blank{};
  if (s.context_stale) keep_context();
  draw_op& op = s.deferred.emplace_back(blank);
  op.what = what;
  op.context = static_cast<std::uint32_t>(s.deferred_contexts.size() - 1);
  op.issuer = issuer_now.id;
  op.handler = issuer_now.handler;
  op.nth = issuer_now.calls++;
  op.jumped = issuer_now.jumped;
  return &op;
}
// Whether a call is drawn now: not in a kept headless frame, which is drawn only when read.
inline bool draws_now() { return !state().deferring || !state().surface_stack.empty(); }
// The same for a call keep() has just kept, which it does with no surface as the target: a
// headless frame's calls are only kept, a window drawn straight to draws them too.
inline bool only_kept() { return state().deferring; }
// True when the room and GUI go straight to the window now.
inline bool to_window() { return state().direct && !state().developing; }
// Draws the kept frame onto the screen picture, once, before anything reads the screen.
void develop();
// At the start of a step's frame, with interpolate: the kept frame becomes the previous one if it
// was shown; a frame a fast replay only ran is overwritten.
void keep_previous_step(bool shown);
// A line of the present log: the step shown, how far past it, and the picture's place in steps.
void log_present(double fraction, double picture);
// Draws one kept call through the same function that would have drawn it at once; strips,
// many-rectangle calls and texts read their parts from the pools given.
void replay(const draw_op& op, std::span<const strip_vertex> vertices, std::span<const rectangle_fill> rects,
            std::string_view text);
// Draws kept calls into the target (nullptr: the window) cleared to black, each with the drawing
// state it was kept with and `mode` set meanwhile; the caller's state comes back afterwards.
void replay_all(std::span<const draw_op> ops, std::span<const draw_context> contexts,
                std::span<const strip_vertex> vertices, std::span<const rectangle_fill> rects, std::string_view text,
                SDL_Texture* target, bool draw_state::*mode);

// The text drawing state, which kept text calls restore when they are drawn.
struct text_style {
  font_ref font;
  halign h;
  valign v;
};
text_style current_text_style();
void set_text_style(const text_style& style);

// Points the renderer at the target draws go to now (the top surface, the window, the GUI picture
// or the room) and gives the offset to subtract from coordinates (the view, for the room only);
// state().xf holds the whole transform, turned in a window's room layer.
void bind_target(double& offset_x, double& offset_y);

SDL_BlendMode blend_mode();  // the game's blend mode: normal or additive

// The window itself is the target now: not a surface, not the composed picture.
bool window_is_target();
// The window shows the picture over all of its output, with no letterbox bars beside it.
bool picture_fills_window();
// Whether a fill of these corners (in target coordinates) hides the whole picture in the window,
// opaque: it is then drawn as a clear, which the rasteriser does without shading each pixel.
bool fill_is_clear(const SDL_FPoint corners[4], SDL_Color color);
// The blend mode of a fill covering `area` pixels. An opaque fill comes out the same blended or
// not: drawn to the window, a large one is not blended, so its pixels are written without reading
// what lies under them; a small one keeps the renderer's mode, so SDL draws it in one batch with
// the fills around it (it merges consecutive calls of one texture and blend mode).
SDL_BlendMode fill_blend_mode(std::uint8_t alpha, double area);
// Leaves out of the calls each fill that a later opaque fill in the same place covers, and cuts
// back one covered across a whole side; and each translucent fill that changes no pixel of the
// `width` x `height` picture: the picture stays the same with fewer pixels shaded.
// `fills` is scratch, reused.
void hide_covered_fills(std::vector<draw_op>& ops, std::span<const draw_context> contexts,
                        std::vector<rectangle_fill>& rects, int width, int height, std::vector<covered_fill>& fills);
// Pixels from which an opaque fill in the window is worth not blending: a rasteriser's tile.
inline constexpr double large_fill = 64 * 64;

// Window pixels per picture pixel in the window's letterbox now; 1 with no window. Asked with the
// window bound: the software renderer gives the bound target's size as its output size.
double window_scale();
// The scale text is rasterised at for a window at window_scale: rounded up to a step (1, 1.5, 2,
// 3, 4 at most), so a resize by a few pixels keeps the glyphs made and a small window keeps 1.
double text_atlas_step(double window_scale);

inline SDL_Color to_sdl(rgb c, double alpha) {
  double a = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
  return SDL_Color{c.r, c.g, c.b, static_cast<std::uint8_t>(a * 255 + 0.5)};
}

inline std::uint8_t alpha_byte(double alpha) { return to_sdl(c_white, alpha).a; }

// A point of a picture placed at (x, y), scaled, then turned by angle degrees counter-clockwise
// about (x, y); y grows down, so counter-clockwise on screen.
struct placement {
  double x, y, xscale, yscale, cos_a, sin_a;
  placement(double x_, double y_, double xs, double ys, double angle_degrees);
  SDL_FPoint at(double local_x, double local_y) const;
};

// A filled quadrangle of one colour (corners in order round the edge), in target coordinates.
void fill_quad(const SDL_FPoint corners[4], SDL_Color color);

// RGBA bytes (or another format's) of a rectangle of a target texture.
bool read_pixels(SDL_Texture* texture, const SDL_Rect& rect, std::vector<std::uint8_t>& rgba,
                 Uint32 format = SDL_PIXELFORMAT_RGBA32);
// Queues RGBA bytes to be written as a PNG off the frame loop (draw_png.cpp); false only for an
// empty picture. A failed write is logged, and picture_wait answers it.
bool write_png(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba);
// The pixels of a picture still being written, copied; false when none is pending.
bool pending_picture(const std::filesystem::path& file, int& width, int& height, std::vector<std::uint8_t>* rgba);
void pictures_finish();  // waits for every queued picture

// The composed picture of a kept frame, drawn again on the picture worker with the software
// renderer as a headless run draws it: a window's frame loop, which draws straight to the
// window, neither draws the picture the game reads a second time nor waits to read it back.
// Its calls are the frame's, copied; nothing changes them once queued, so the frame loop may draw
// them too.
struct kept_picture : call_pools {
  // The sprites its calls draw, copied as they were (the live one of each, then its copy): the
  // worker draws the copies, as the frame loop may rewrite a live sprite meanwhile
  // (sprite_add_png of a file saved again).
  std::map<const sprite_asset*, sprite_asset> sprites;
  int width = 0, height = 0;        // the composed picture
  int render_w = 0, render_h = 0;   // where the screen lies on a surface (surface_copy_screen)
  int surface_w = 0, surface_h = 0; // 0: the screen picture itself; else laid over black on a surface of this size
  // The pixels once drawn: read them only after picture_drawn, or through the writer. A surface's
  // picture is in its texture's format (ARGB8888), so putting it there is a plain copy; the
  // screen's is RGBA, as PNG files hold it.
  bool ready = false, ok = false;   // guarded by the picture writer
  std::vector<std::uint8_t> pixels;
  bool argb() const { return surface_w > 0; }
  int pixels_w() const { return surface_w > 0 ? surface_w : width; }
  int pixels_h() const { return surface_w > 0 ? surface_h : height; }
};
// The kept frame's picture, queued to the worker, when this frame was drawn straight to the window
// (or its headless stand-in) and has not been composed; nullptr where the picture is drawn on the
// frame as before: no threads (the browser), a frame that draws surfaces, which live on the frame
// loop's renderer.
std::shared_ptr<kept_picture> draw_kept_frame_later(int surface_w, int surface_h);
// Queues it to be drawn (a surface's picture), and waits until the worker has drawn it (false when
// that failed).
void draw_later(std::shared_ptr<kept_picture> picture);
bool picture_drawn(kept_picture& picture);
// Without waiting: the picture a pending write of the file is made from (drawn by now or not);
// nullptr when none is pending or its pixels were given as they are.
std::shared_ptr<const kept_picture> picture_being_saved(const std::filesystem::path& file);
// A picture of the screen that the game saves and shows at once (the pause's still picture): a
// window shows it by drawing the calls it is made of, as it drew them the refresh before, and
// never waits for the worker's pixels; those go to the file. The fills a later opaque fill hides
// are left out, as in every picture drawn to the window.
struct window_still {
  std::shared_ptr<const kept_picture> picture;
  std::vector<draw_op> ops;
  std::vector<rectangle_fill> rects;
};
// The still of the file while it is being saved from a picture of this window's screen; nullptr
// otherwise (no window, a surface's picture, the file already written).
std::unique_ptr<window_still> window_still_of(const std::filesystem::path& file);
// Draws it over the whole window, which it hides.
void draw_window_still(const window_still& still);
// For tests: while held (at most 5 s), the worker draws nothing more; at shutdown it finishes all.
void hold_picture_worker(bool held);
// Queues a PNG of part of a picture the worker draws, like write_png.
bool write_png_of(const std::filesystem::path& file, std::shared_ptr<kept_picture> picture, const SDL_Rect& part,
                  bool opaque);
// Half a second into a room drawn straight to the window, the worker draws its frame once, for
// nothing but to read the sprites and fonts it draws: the game's first capture there then waits
// for none of them (the pause shows its picture on the very next refresh).
inline constexpr int worker_warm_frame = 25;
void warm_worker();
// On the worker: draws the picture; and, as the worker ends, frees what it made.
bool draw_on_worker(kept_picture& picture);
void worker_finish();
// Lays the screen picture over black on a target texture, as the render surface holds it.
void copy_screen_over_black(SDL_Texture* target);
// The picture worker uses a font's glyphs only once the frame loop has made them.
void fonts_ready_for_worker(font_ref font);
// On the frame loop, as a picture is kept: copies the sprites its calls draw into it. On the worker:
// points the calls (its own copy of them) at those copies, whose textures are the worker's own of
// each live sprite.
void keep_sprites_of(kept_picture& picture);
void draw_kept_sprites(const kept_picture& picture, std::vector<draw_op>& ops);

// The texture and source rectangle of a sprite's frame (frame index wraps), loaded on first use.
// False for placeholders and pictures that failed to load.
// Straight onto a window shown above 1x, the frame comes from the sprite's 2x set: source and
// texture sizes are then in its pixels, `scale` of them per sprite pixel.
struct sprite_frame {
  SDL_Texture* texture = nullptr;
  SDL_Rect source{};
  int texture_w = 0, texture_h = 0;
  int scale = 1;
  bool opaque = false;  // every pixel of the frame is fully opaque
};
bool sprite_frame_of(sprite_ref sprite, double frame, bool grey, sprite_frame& out);
// The box a sprite drawn at (x, y) and not turned by its own angle covers, in its layer's
// coordinates: (x1, y1) shows the frame's first pixel, (x2, y2) its far corner, swapped by a
// negative scale. The drawing and hide_covered_fills both take it from here, so a fill cut back to
// a sprite's edge has that edge's very coordinates.
struct sprite_box {
  double x1, y1, x2, y2;
};
inline sprite_box sprite_box_of(sprite_ref spr, double x, double y, double xscale, double yscale) {
  const double x1 = x - spr->xorigin * xscale, y1 = y - spr->yorigin * yscale;
  return {x1, y1, x1 + spr->width * xscale, y1 + spr->height * yscale};
}
// Whether the frame is fully opaque in every set the window may draw it from; false for a sprite
// not drawn yet, which it does not load.
bool sprite_frame_opaque(sprite_ref sprite, double frame);
// The sprite set (1 or 2) a window at window_scale draws: 2 from the first text step above 1.
int sprite_set_for(double window_scale);

SDL_Texture* surface_texture(int surface);  // nullptr when the surface does not exist
// The texture to draw into it: a picture of the screen it held is in the texture from then on.
SDL_Texture* surface_target_texture(int surface);
void surfaces_release();                    // at shutdown; the surfaces keep their ids and sizes
void sprites_release();
void fonts_release();

}  // namespace zb::draw_detail
