// Drawing: one interface for the game, two backends behind it.
//
// The window backend draws with SDL_Renderer (GPU where present); the headless backend draws the
// same calls with SDL's software renderer on a surface, with no window or display, so screenshots
// work in CI. The composed picture: the room is drawn into a room target shifted by view 0's
// position, composed onto the 1280 x 720 screen picture rotated by the view angle, and the GUI
// layer goes on top unrotated. A window is drawn straight to instead, letterboxed, with the view's
// shift and turn applied to the geometry; its frames keep their calls, and the composed picture is
// drawn from them only when the game reads the screen.
//
// Coordinates are room pixels (GUI: screen pixels of the 1280 x 720 picture), y down;
// angles are degrees counter-clockwise.
#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/assets.h"
#include "platform/color.h"
#include "platform/draw_kept.h"

namespace zb {

struct draw_config {
  bool headless = false;     // no window: the software renderer on a surface
  int width = 1280, height = 720;
  std::string title = "Zog Bim";
  bool vsync = true;
  // Draw frames straight to the window (headless: the drawing surface) rather than through the
  // composed picture, which is then drawn only when read.
  bool direct = false;
  // With direct: steps only keep their calls, and draw_present draws each refresh's picture
  // between the last two steps.
  bool interpolate = false;
};

bool draw_init(const draw_config& config, std::string* error = nullptr);
void draw_shutdown();
void draw_set_window_icon();  // the window's icon (none headless)
void draw_hide_window();      // takes the window off the screen before the slower parts of quitting

// Frame bracket, called by the main loop. With capture false (headless frames nobody looks at
// yet) the frame's draw calls are only kept, and drawn if the game reads the screen before the
// next frame (surface_copy_screen, draw_save_screenshot); draws into surfaces always happen.
void draw_begin_frame(bool capture);
// The view's top-left corner in the room and its angle: the room picture is turned that many
// degrees counter-clockwise about the picture's centre.
void draw_set_view(double x, double y, double angle);
void draw_begin_gui();
void draw_end_frame();
// Names the instance whose handler draws next (0: none) and which of its handlers (pre-draw,
// draw, GUI draw...): what matches a step's calls with the step before's.
inline void draw_set_issuer(std::int64_t id, int handler) {
  draw_detail::issuer_now = {id, 0, static_cast<std::uint8_t>(handler), false};
}
// The next frame starts afresh (a new room): no picture blends it with the frame before.
void draw_cut();
// What the running handler draws from now on moved by a jump this step, not by motion (a
// pattern that wrapped round to where it started): pictures between steps show it where it is.
void draw_jump();
// With interpolate: draws the window's picture `fraction` (0..1) of the way from the step before
// the last shown one to the last, and presents it. Steps' own pictures (screenshots, the
// screen the game reads) stay as the steps drew them. False when the window already shows
// that very picture (a still screen: the pause, a menu at rest), which is then neither drawn
// nor presented again: the caller waits for the refresh itself.
bool draw_present(double fraction);
// The window was exposed, resized, shown or otherwise touched by the system: its next picture is
// drawn whole even if its calls are the last one's.
void draw_window_changed();
// The display's refresh rate in Hz (ZB_REFRESH_HZ overrides it; 60 when the display does not say).
double draw_refresh_rate();
// Whether a window's presents wait for the display's refresh (the renderer says it keeps vsync).
bool draw_vsync();
// The last composed picture as a PNG, queued to the picture writer like surface_save_png: wait
// for it (picture_wait) before reading the file. False when there is no picture to save.
bool draw_save_screenshot(const std::filesystem::path& file);
void draw_toggle_fullscreen();
void draw_display_size(int& width, int& height);  // the display (phones: the screen), in pixels
// Pretends the display has this size (tests, and simulated phones); 0 x 0 asks the system again.
void draw_set_display_size(int width, int height);
void draw_resize_render_surface(int width, int height);  // phones' surface sizing
// Where the picture lies in a window's drawable area of out_w x out_h pixels: scaled to fit whole
// with its shape kept, centred between black bars.
struct letterbox {
  double scale, left, top;
};
letterbox letterbox_of(int picture_w, int picture_h, int out_w, int out_h);
// Maps a point given as a fraction of the window (touch events) to picture pixels, through the
// letterbox.
void draw_window_to_picture(double nx, double ny, double& px, double& py);


void draw_clear(rgb color);
namespace draw_detail {
void draw_sprite_call(sprite_ref spr, double frame, double x, double y, double xscale, double yscale, double angle,
                      rgb blend, double alpha, bool grey);
void draw_rectangle_call(double x1, double y1, double x2, double y2, rgb color, double alpha, bool outline);
// A sprite call, kept here when it can be (quick_keep), else drawn or kept by the drawing module.
[[gnu::always_inline]] inline void draw_sprite_any(sprite_ref spr, double frame, double x, double y, double xscale,
                                                   double yscale, double angle, rgb blend, double alpha, bool grey) {
  if (keep_sink* k = quick_keep(); k && spr && xscale != 0 && yscale != 0 && alpha > 0)
    keep_quickly(*k, draw_op::kind::sprite, grey, blend, halign::left, valign::top, x, y, 0.0, 0.0, xscale, yscale,
                 angle, frame, alpha, static_cast<const void*>(spr), -1, 0u, 0u);
  else
    draw_sprite_call(spr, frame, x, y, xscale, yscale, angle, blend, alpha, grey);
}
}  // namespace draw_detail
[[gnu::always_inline]] inline void draw_sprite(sprite_ref spr, double frame, double x, double y) {
  draw_detail::draw_sprite_any(spr, frame, x, y, 1, 1, 0, c_white, 1, false);
}
[[gnu::always_inline]] inline void draw_sprite_ext(sprite_ref spr, double frame, double x, double y, double xscale, double yscale,
                            double angle, rgb blend, double alpha) {
  draw_detail::draw_sprite_any(spr, frame, x, y, xscale, yscale, angle, blend, alpha, false);
}
// The same, with the colours turned to grey first (locked characters in the shop).
[[gnu::always_inline]] inline void draw_sprite_grey(sprite_ref spr, double frame, double x, double y, double xscale, double yscale,
                             double angle, rgb blend, double alpha) {
  draw_detail::draw_sprite_any(spr, frame, x, y, xscale, yscale, angle, blend, alpha, true);
}
// The corners may come in any order; the right and bottom edges are exclusive.
[[gnu::always_inline]] inline void draw_rectangle(double x1, double y1, double x2, double y2, rgb color, double alpha, bool outline = false) {
  using namespace draw_detail;
  if (keep_sink* k = quick_keep())
    keep_quickly(*k, draw_op::kind::rectangle, outline, color, halign::left, valign::top, x1, y1, x2, y2, 1.0, 1.0,
                 0.0, 0.0, alpha, static_cast<const void*>(nullptr), -1, 0u, 0u);
  else
    draw_rectangle_call(x1, y1, x2, y2, color, alpha, outline);
}
void draw_line_width(double x1, double y1, double x2, double y2, double width, rgb color, double alpha);
// Many filled rectangles drawn in order, each as draw_rectangle draws it: the same picture, kept
// as one call (a pattern of columns, drawn every step).
struct rectangle_fill {
  // Left unset when made empty: a frame's pool grows by a call's count of them just before the
  // call writes them all, every step.
  rectangle_fill() noexcept {}
  constexpr rectangle_fill(double x1_, double y1_, double x2_, double y2_, rgb color_, double alpha_) noexcept
      : x1(x1_), y1(y1_), x2(x2_), y2(y2_), color(color_), alpha(alpha_) {}
  double x1, y1, x2, y2;
  rgb color;
  double alpha;
  friend bool operator==(const rectangle_fill&, const rectangle_fill&) = default;
};
void draw_rectangles(std::span<const rectangle_fill> rects);
// The same call with its rectangles made where the frame keeps them rather than built aside and
// copied in: `fill` gets room for `count` of them, must fill it all and draw nothing meanwhile.
std::span<rectangle_fill> draw_rectangles_begin(std::size_t count);
void draw_rectangles_end(std::span<const rectangle_fill> rects);
template <class F>
void draw_rectangles_made(std::size_t count, F&& fill) {
  const std::span<rectangle_fill> room = draw_rectangles_begin(count);
  fill(room);
  draw_rectangles_end(room);
}

struct strip_vertex {
  double x, y;
  rgb color;
  double alpha;
  double u = 0, v = 0;  // over the texture sprite's first frame, 0..1; clamped, not repeated
  friend bool operator==(const strip_vertex&, const strip_vertex&) = default;
};
void draw_triangle_strip(std::span<const strip_vertex> vertices, sprite_ref texture = nullptr);

// Text is UTF-8; fonts carry ASCII and the typographic apostrophe (others show as '?'). '#' breaks
// a line ("\\#" is a '#' itself). The font and alignment are drawing state; each call gives its
// colour and alpha and may override scale and angle.
void draw_set_font(font_ref font);
void draw_set_halign(halign h);
void draw_set_valign(valign v);
void draw_text(double x, double y, std::string_view text, rgb color, double alpha);
void draw_text_transformed(double x, double y, std::string_view text, double xscale, double yscale,
                           double angle, rgb color, double alpha);
double string_width(std::string_view text);   // in the current font, unscaled; widest line
double string_height(std::string_view text);

// Blend mode: normal, or additive (source alpha, one).
void gpu_set_blendmode_add(bool additive);

// Render surfaces. Ids are small integers; -1 is none.
int surface_create(int width, int height);
void surface_free(int surface);
bool surface_exists(int surface);
int surface_get_width(int surface);
int surface_get_height(int surface);
void surface_set_target(int surface);   // draws go into the surface until reset
void surface_reset_target();
// Copies the last composed screen picture into it from its top-left corner, as the render
// surface holds it: the whole picture at render_surface_width() x render_surface_height().
void surface_copy_screen(int surface);
// Saves the part of the rectangle that lies on the surface; false (logged) when none does.
// With `opaque`, every pixel is written at full opacity: pictures of the screen, which the software
// renderer's rounded blending can leave a step short of opaque where translucent drawing met.
bool surface_save_png(int surface, const std::filesystem::path& file, int x, int y, int width, int height,
                      bool opaque = false);
void draw_surface_ext(int surface, double x, double y, double xscale, double yscale, double angle, rgb blend,
                      double alpha);
// Pictures of surfaces (surface_save_png) are written on a worker thread. Before reading such a
// file, wait for it: true when it was written (or no write of it was asked for).
bool picture_wait(const std::filesystem::path& file);
// The size of a picture that is still being written; false when none is pending.
bool picture_size(const std::filesystem::path& file, int& width, int& height);

int render_surface_width();   // the surface the game is drawn into (1280 x 720 unless resized)
int render_surface_height();

}  // namespace zb
