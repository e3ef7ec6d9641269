// Drawing over SDL_Renderer: the window and headless backends, the frame's two targets, and the
// plain shapes. Sprites, text and surfaces live in draw_sprite.cpp, draw_font.cpp and
// draw_surface.cpp.
//
// A frame draws the room into the room target (shifted by the view), then composes it onto the
// screen target turned by the view angle; GUI draws go straight onto the screen target, and the
// window shows the screen target letterboxed. The screen target always holds the last composed
// picture, so screenshots and surface_copy_screen read it at any time.
#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>

#include "platform/draw_internal.h"
#include "platform/log.h"
#include "platform/safe_file.h"
#include "platform/portable_math.h"
#include "platform/window_gone.h"
#include "platform/window_icon.h"

namespace zb {
namespace draw_detail {

draw_state the_state{};
thread_local constinit draw_state* current_state = &the_state;
thread_local constinit keep_sink* current_keep = &the_state;

void bind_target(double& offset_x, double& offset_y) {
  draw_state& s = state();
  SDL_Texture* target = nullptr;
  s.xf = target_transform{};
  if (!s.surface_stack.empty()) {
    target = surface_target_texture(s.surface_stack.back());
  } else if (to_window()) {
    target = nullptr;
    if (!s.in_gui) {
      s.xf.ox = s.view_x;
      s.xf.oy = s.view_y;
      const double turn = std::fmod(s.view_angle, 360.0);
      if (turn != 0) {
        // The room turns counter-clockwise about the picture's centre, as a camera would.
        const double a = s.view_angle * M_PI / 180.0;
        s.xf = {s.view_x, s.view_y, true, std::cos(a), std::sin(a), s.width / 2.0, s.height / 2.0, s.view_angle};
      }
    }
  } else if (s.in_gui) {
    target = screen_target();
  } else {
    target = room_target();
    // The room target reaches past the view on every side by the margin.
    s.xf.ox = s.view_x - room_margin;
    s.xf.oy = s.view_y - room_margin;
  }
  offset_x = s.xf.ox;
  offset_y = s.xf.oy;
  if (SDL_GetRenderTarget(s.renderer) != target) SDL_SetRenderTarget(s.renderer, target);
}

void keep_context() {
  draw_state& s = state();
  s.deferred_contexts.push_back({s.view_x, s.view_y, s.view_angle, s.in_gui, s.additive});
  s.context_now = static_cast<std::uint32_t>(s.deferred_contexts.size() - 1);
  s.context_stale = false;
}

void compose();

void draw_rectangle_parts(std::span<const rectangle_fill> rects);

void replay(const draw_op& op, std::span<const strip_vertex> vertices, std::span<const rectangle_fill> rects,
            std::string_view text) {
  using k = draw_op::kind;
  switch (op.what) {
    case k::clear:
      draw_clear(op.color);
      break;
    case k::rectangle:
      draw_rectangle(op.x, op.y, op.x2, op.y2, op.color, op.alpha, op.flag);
      break;
    case k::rectangles:
      draw_rectangle_parts(rects.subspan(op.first, op.count));
      break;
    case k::line:
      draw_line_width(op.x, op.y, op.x2, op.y2, op.xscale, op.color, op.alpha);
      break;
    case k::strip:
      draw_triangle_strip(vertices.subspan(op.first, op.count),
                          static_cast<sprite_ref>(op.asset));
      break;
    case k::sprite:
      (op.flag ? draw_sprite_grey : draw_sprite_ext)(static_cast<sprite_ref>(op.asset), op.frame, op.x, op.y,
                                                     op.xscale, op.yscale, op.angle, op.color, op.alpha);
      break;
    case k::text:
      set_text_style({static_cast<font_ref>(op.asset), op.h, op.v});
      draw_text_transformed(op.x, op.y, text.substr(op.first, op.count), op.xscale,
                            op.yscale, op.angle, op.color, op.alpha);
      break;
    case k::surface:
      draw_surface_ext(op.surface, op.x, op.y, op.xscale, op.yscale, op.angle, op.color, op.alpha);
      break;
    case k::compose:
      compose();
      break;
  }
}

void develop() {
  draw_state& s = state();
  if (s.developed || !s.renderer) return;
  if (s.in_frame) {
    // Read in the middle of a kept frame: the screen still shows the frame before, as in a window.
    debug_log_once("develop-mid-frame", "the screen was read while a frame was being drawn");
    return;
  }
  s.developed = true;
  replay_all(s.deferred, s.deferred_contexts, s.deferred_vertices, s.deferred_rects, s.deferred_text,
             room_target(), &draw_state::developing);
}

void replay_all(std::span<const draw_op> ops, std::span<const draw_context> contexts,
                std::span<const strip_vertex> vertices, std::span<const rectangle_fill> rects, std::string_view text,
                SDL_Texture* target, bool draw_state::*mode) {
  draw_state& s = state();
  struct {
    bool capturing, in_gui, additive;
    double view_x, view_y, view_angle;
  } const before{s.capturing, s.in_gui, s.additive, s.view_x, s.view_y, s.view_angle};
  const text_style style = current_text_style();
  s.capturing = true;
  s.*mode = true;
  note_keeping(s);
  SDL_SetRenderTarget(s.renderer, target);
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  for (const draw_op& op : ops) {
    const draw_context& c = contexts[op.context];
    s.view_x = c.view_x;
    s.view_y = c.view_y;
    s.view_angle = c.view_angle;
    s.in_gui = c.in_gui;
    s.additive = c.additive;
    replay(op, vertices, rects, text);
  }
  s.*mode = false;
  note_keeping(s);
  s.capturing = before.capturing;
  s.view_x = before.view_x;
  s.view_y = before.view_y;
  s.view_angle = before.view_angle;
  s.in_gui = before.in_gui;
  s.additive = before.additive;
  s.context_stale = true;
  set_text_style(style);
}

SDL_BlendMode blend_mode() { return state().additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

bool window_is_target() {
  const draw_state& s = state();
  return s.window && to_window() && s.surface_stack.empty();
}

bool picture_fills_window() {
  const draw_state& s = state();
  int ow = 0, oh = 0;
  if (!s.window || SDL_GetRendererOutputSize(s.renderer, &ow, &oh) != 0) return false;
  // The same shape: SDL's logical size then spreads the picture over the whole output.
  return static_cast<long long>(ow) * s.height == static_cast<long long>(oh) * s.width;
}

bool fill_is_clear(const SDL_FPoint corners[4], SDL_Color color) {
  const draw_state& s = state();
  if (color.a != 255 || s.additive || !window_is_target()) return false;
  // Every corner of the picture on the inner side of every edge, for either winding.
  const double picture[4][2] = {{0, 0}, {double(s.width), 0}, {double(s.width), double(s.height)},
                                {0, double(s.height)}};
  int sign = 0;
  for (int e = 0; e < 4; ++e) {
    const SDL_FPoint a = corners[e], b = corners[(e + 1) % 4];
    for (const auto& p : picture) {
      const double cross = (double(b.x) - a.x) * (p[1] - a.y) - (double(b.y) - a.y) * (p[0] - a.x);
      const int side = cross > 0 ? 1 : cross < 0 ? -1 : 0;
      if (side == 0) continue;  // on the edge: still covered
      if (sign == 0) sign = side;
      if (side != sign) return false;
    }
  }
  return sign != 0 && picture_fills_window();
}

SDL_BlendMode fill_blend_mode(std::uint8_t alpha, double area) {
  const draw_state& s = state();
  if (alpha != 255 || s.additive) return blend_mode();
  if (window_is_target() && area < large_fill) {
    SDL_BlendMode now = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(s.renderer, &now);
    return now == SDL_BLENDMODE_NONE ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  }
  return s.presenting || window_is_target() ? SDL_BLENDMODE_NONE : blend_mode();
}

placement::placement(double x_, double y_, double xs, double ys, double angle_degrees)
    : x(x_), y(y_), xscale(xs), yscale(ys) {
  cos_a = math::dcos(angle_degrees);
  sin_a = math::dsin(angle_degrees);
}

SDL_FPoint placement::at(double local_x, double local_y) const {
  double dx = local_x * xscale, dy = local_y * yscale;
  return SDL_FPoint{static_cast<float>(x + dx * cos_a + dy * sin_a),
                    static_cast<float>(y - dx * sin_a + dy * cos_a)};
}

void fill_quad(const SDL_FPoint corners[4], SDL_Color color) {
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{corners[i], color, SDL_FPoint{0, 0}};
  static const int indices[6] = {0, 1, 2, 0, 2, 3};
  double area = 0;  // the shoelace formula
  for (int i = 0; i < 4; ++i) {
    const SDL_FPoint a = corners[i], b = corners[(i + 1) % 4];
    area += double(a.x) * b.y - double(b.x) * a.y;
  }
  SDL_SetRenderDrawBlendMode(state().renderer, fill_blend_mode(color.a, std::abs(area) / 2));
  SDL_RenderGeometry(state().renderer, nullptr, v, 4, indices, 6);
}

bool read_pixels(SDL_Texture* texture, const SDL_Rect& rect, std::vector<std::uint8_t>& rgba, Uint32 format) {
  SDL_Renderer* r = state().renderer;
  if (!r || !texture || rect.w <= 0 || rect.h <= 0) return false;
  SDL_Texture* before = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, texture);
  rgba.assign(static_cast<std::size_t>(rect.w) * rect.h * 4, 0);
  bool ok = SDL_RenderReadPixels(r, &rect, format, rgba.data(), rect.w * 4) == 0;
  SDL_SetRenderTarget(r, before);
  if (!ok) debug_log(std::string("reading pixels back failed: ") + SDL_GetError());
  return ok;
}

SDL_Surface* make_blank_surface(int width, int height) {
  const int pitch = width * 4;
  void* pixels = std::calloc(static_cast<std::size_t>(pitch) * height, 1);
  if (!pixels) {
    SDL_OutOfMemory();
    return nullptr;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) std::free(pixels);
  return surface;
}

void free_blank_surface(SDL_Surface*& surface) {
  if (!surface) return;
  void* pixels = surface->pixels;  // the surface was made over them and does not own them
  SDL_FreeSurface(surface);
  std::free(pixels);
  surface = nullptr;
}

}  // namespace draw_detail

using namespace draw_detail;

namespace {

// The log names the drivers picked, for bug reports.
void log_video_drivers(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  const char* video = SDL_GetCurrentVideoDriver();
  const char* drawing = SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "unknown";
  debug_log(std::string("video: driver ") + (video ? video : "unknown") + ", renderer " + drawing);
}

SDL_Texture* make_target(SDL_Renderer* r, int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!t) return nullptr;
  SDL_SetRenderTarget(r, t);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_SetRenderTarget(r, nullptr);
  return t;
}

// A first window larger than the screen's free area (a small laptop's) would open cut off: it
// opens smaller, with the picture's shape, exactly where a whole multiple allows (16 x 9 steps
// for 1280 x 720): then no letterbox bar of a pixel shows, and a fill of the whole picture is a
// clear of the whole window.
void fit_to_display(int& w, int& h) {
#ifdef __EMSCRIPTEN__
  (void)w, (void)h;  // the page scales the canvas to the browser's window itself
#else
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  // Room for the window manager's frame and title bar.
  const int room_w = usable.w - 16, room_h = usable.h - 48;
  if (w <= room_w && h <= room_h) return;
  const int unit = std::gcd(w, h), unit_w = w / unit, unit_h = h / unit;
  if (const int n = std::min(room_w / unit_w, room_h / unit_h); n * unit_w >= 160 && n * unit_h >= 90) {
    w = n * unit_w;
    h = n * unit_h;
    return;
  }
  const letterbox box = letterbox_of(w, h, std::max(room_w, 160), std::max(room_h, 90));
  w = static_cast<int>(w * box.scale);
  h = static_cast<int>(h * box.scale);
#endif
}

SDL_Texture* target_of(SDL_Texture*& target, int w, int h, SDL_ScaleMode mode) {
  draw_state& s = state();
  if (target || !s.renderer) return target;
  SDL_Texture* before = SDL_GetRenderTarget(s.renderer);
  target = make_target(s.renderer, w, h);
  SDL_SetRenderTarget(s.renderer, before);
  if (!target) {
    debug_log_once("render-targets", std::string("cannot make the render targets: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureScaleMode(target, mode);
  return target;
}

bool fail(std::string* error, const std::string& message) {
  debug_log(message);
  if (error) *error = message;
  draw_shutdown();
  return false;
}

}  // namespace

SDL_Texture* draw_detail::room_target() {
  draw_state& s = state();
  return target_of(s.room, s.width + 2 * room_margin, s.height + 2 * room_margin,
                   s.headless ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

SDL_Texture* draw_detail::screen_target() {
  draw_state& s = state();
  return target_of(s.screen, s.width, s.height, SDL_ScaleModeLinear);
}

void draw_detail::log_present(double fraction, double picture) {
  draw_state& s = state();
  if (!s.present_log) return;
  const double us = double(SDL_GetPerformanceCounter() - s.present_epoch) * 1e6 / double(SDL_GetPerformanceFrequency());
  std::fprintf(s.present_log, "%.0f %lld %.3f %.3f\n", us, static_cast<long long>(s.steps_begun), fraction, picture);
}

// Puts the room picture onto the screen target, turned about its centre.
void draw_detail::compose() {
  draw_state& s = state();
  if (to_window()) return;  // the room is on the window already
  SDL_Texture* room = room_target();
  SDL_SetRenderTarget(s.renderer, screen_target());
  double turn = std::fmod(s.view_angle, 360.0);
  const SDL_Rect view{room_margin, room_margin, s.width, s.height};
  if (turn == 0) {
    SDL_SetTextureBlendMode(room, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(s.renderer, room, &view, nullptr);
  } else {
    // Turned, the corners of the screen show the room around the view, as a camera would.
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    SDL_SetTextureBlendMode(room, SDL_BLENDMODE_BLEND);
    const SDL_Rect all{-room_margin, -room_margin, s.width + 2 * room_margin, s.height + 2 * room_margin};
    SDL_RenderCopyEx(s.renderer, room, nullptr, &all, -s.view_angle, nullptr, SDL_FLIP_NONE);
  }
}


bool draw_init(const draw_config& config, std::string* error) {
  draw_shutdown();
  draw_state& s = state();
  if (config.width <= 0 || config.height <= 0) return fail(error, "the picture size must be positive");
  s.width = config.width;
  s.height = config.height;
  s.headless = config.headless;
  s.direct = config.direct;
  s.interpolate = config.direct && config.interpolate;
  s.in_frame = s.developing = s.presenting = false;
  note_keeping(s);
  s.kept_shown = s.kept_cut = s.cut_pending = s.have_previous = false;
  if (config.headless) {
    s.headless_surface = make_blank_surface(s.width, s.height);
    if (!s.headless_surface)
      return fail(error, std::string("cannot make the drawing surface: ") + SDL_GetError());
    s.renderer = SDL_CreateSoftwareRenderer(s.headless_surface);
    if (!s.renderer) return fail(error, std::string("cannot make the software renderer: ") + SDL_GetError());
  } else {
    // Windows stretches the picture of a program that is not DPI aware on a scaled display, which
    // blurs it; with this its window is sized in points and drawn in the display's own pixels, as
    // SDL_WINDOW_ALLOW_HIGHDPI does elsewhere. Other systems ignore it.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      return fail(error, std::string("cannot start SDL video: ") + SDL_GetError());
    s.video_started = true;
    int window_w = s.width, window_h = s.height;
    fit_to_display(window_w, window_h);
    s.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window_w,
                                window_h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) return fail(error, std::string("cannot open the window: ") + SDL_GetError());
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (config.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    s.renderer = SDL_CreateRenderer(s.window, -1, flags);
    if (!s.renderer) {
      debug_log(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
      s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!s.renderer) return fail(error, std::string("cannot make a renderer: ") + SDL_GetError());
    SDL_RendererInfo info;
    s.edges_in_floats = SDL_GetRendererInfo(s.renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
    window_gone_watch(s.window);  // the renderer may have made the window anew (for OpenGL)
    log_video_drivers(s.renderer);
    // Letterboxing, and mouse events arrive in picture pixels.
    SDL_RenderSetLogicalSize(s.renderer, s.width, s.height);
  }
  if (const char* log = std::getenv("ZB_PRESENT_LOG"); log && *log && s.window) {
    s.present_log = std::fopen(log, "w");
    if (!s.present_log) debug_log(std::string("cannot write the present log ") + log);
  }
  s.present_epoch = SDL_GetPerformanceCounter();
  s.steps_begun = -1;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(s.renderer, &info) == 0) s.max_texture_width = info.max_texture_width;
  s.capturing = true;
  s.in_gui = false;
  s.render_w = s.width;
  s.render_h = s.height;
  return true;
}

// Decoding the icon's picture is a few milliseconds the first picture does not wait for.
void draw_set_window_icon() {
  if (state().window) set_window_icon(state().window);
}

void draw_hide_window() {
  // A window already destroyed is no longer shown; SDL would wait for it to be unmapped.
  if (state().window && !window_gone()) SDL_HideWindow(state().window);
}

void draw_shutdown() {
  draw_state& s = state();
  pictures_finish();  // the files the game saved are whole before the program ends
  sprites_release();
  fonts_release();
  surfaces_release();
  s.surface_stack.clear();
  note_keeping(s);
  // Destroying the renderer destroys every texture made with it. The software renderer leaks its
  // view of a texture that is still the target, so the window (or surface) goes back first.
  if (s.renderer) {
    SDL_SetRenderTarget(s.renderer, nullptr);
    SDL_DestroyRenderer(s.renderer);
  }
  s.renderer = nullptr;
  s.room = s.screen = nullptr;
  if (s.present_log) std::fclose(s.present_log);
  s.present_log = nullptr;
  free_blank_surface(s.headless_surface);
  window_gone_destroy(s.window);
  s.window = nullptr;
  if (s.video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  s.video_started = false;
}

void draw_begin_frame(bool capture) {
  draw_state& s = state();
  s.capturing = capture;
  s.in_gui = false;
  ++s.steps_begun;
  if (!s.surface_stack.empty()) {
    debug_log_once("draw-target-left-set", "a surface was still the drawing target at the start of a frame");
    s.surface_stack.clear();
    note_keeping(s);
  }
  if (s.interpolate) keep_previous_step(capture);
  issuer_now = {};
  // A new frame replaces the kept one, drawn or not; the buffers keep their room.
  s.deferred.clear();
  s.deferred_vertices.clear();
  s.rects_used = 0;
  s.deferred_contexts.clear();
  s.context_stale = true;
  s.deferred_text.clear();
  s.developed = true;
  s.deferring = s.renderer && ((!capture && !s.direct) || s.interpolate);
  s.in_frame = true;
  note_keeping(s);
  if (s.deferring || s.direct) s.developed = false;
  if (s.deferring || !live()) return;
  SDL_SetRenderTarget(s.renderer, to_window() ? nullptr : room_target());
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
}

void draw_set_view(double x, double y, double angle) {
  draw_state& s = state();
  s.view_x = x;
  s.view_y = y;
  s.view_angle = angle;
  s.context_stale = true;
  if (s.in_frame && !s.in_gui) s.kept_view[0] = x, s.kept_view[1] = y, s.kept_view[2] = angle;
}

void draw_begin_gui() {
  draw_state& s = state();
  if (s.in_gui) return;
  keep(draw_op::kind::compose);
  if (draws_now() && live()) compose();
  s.in_gui = true;
  s.context_stale = true;
}

void draw_end_frame() {
  draw_state& s = state();
  if (!s.in_gui) {
    keep(draw_op::kind::compose);
    if (draws_now() && live()) compose();
  }
  s.in_gui = false;
  s.deferring = false;
  s.in_frame = false;
  note_keeping(s);
  if (s.direct && ++s.frames_in_room == worker_warm_frame) warm_worker();
  if (!s.surface_stack.empty()) {
    debug_log_once("draw-target-left-set-end",
                   "a surface was still the drawing target at the end of a frame");
    s.surface_stack.clear();
    note_keeping(s);
  }
  // The window shows the last composed picture also in frames that drew nothing; a frame only
  // kept (a fast replay's frames between the shown ones) is not presented.
  if (s.window && s.renderer && s.capturing && !s.interpolate) {
    SDL_SetRenderTarget(s.renderer, nullptr);
    if (!s.direct) {
      SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
      SDL_RenderClear(s.renderer);
      SDL_SetTextureBlendMode(screen_target(), SDL_BLENDMODE_NONE);
      SDL_RenderCopy(s.renderer, screen_target(), nullptr, nullptr);
    }
    SDL_RenderPresent(s.renderer);
    log_present(0, static_cast<double>(s.steps_begun));
  }
}

bool draw_save_screenshot(const std::filesystem::path& file) {
  draw_state& s = state();
  if (!s.renderer) {
    debug_log("cannot save the screenshot " + file.string() + ": drawing is not running");
    return false;
  }
  if (auto picture = draw_kept_frame_later(0, 0))
    return write_png_of(file, std::move(picture), SDL_Rect{0, 0, s.width, s.height}, true);
  develop();
  std::vector<std::uint8_t> rgba;
  if (!read_pixels(screen_target(), SDL_Rect{0, 0, s.width, s.height}, rgba)) return false;
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  // Encoded and written off the frame loop, like every picture the game saves: the pause's
  // backdrop reads the pixels from memory meanwhile, and readers of the file wait for it.
  return write_png(file, s.width, s.height, rgba.data());
}

void draw_toggle_fullscreen() {
  draw_state& s = state();
  if (!s.window) return;
  bool full = SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(s.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    debug_log(std::string("cannot switch full screen: ") + SDL_GetError());
}

void draw_display_size(int& width, int& height) {
  draw_state& s = state();
  width = 1280;
  height = 720;
  if (s.display_override) {
    width = s.display_w;
    height = s.display_h;
    return;
  }
  if (!s.window) return;
  SDL_DisplayMode mode;
  int index = SDL_GetWindowDisplayIndex(s.window);
  if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) == 0) {
    width = mode.w;
    height = mode.h;
  }
}

void draw_set_display_size(int width, int height) {
  draw_state& s = state();
  s.display_override = width > 0 && height > 0;
  s.display_w = width;
  s.display_h = height;
}

// The picture is always composed at the room's size and scaled to the window; the size asked for
// is kept for the game to read back.
void draw_resize_render_surface(int width, int height) {
  if (width <= 0 || height <= 0) {
    debug_log("draw_resize_render_surface: ignoring the size " + std::to_string(width) + " x " +
              std::to_string(height));
    return;
  }
  state().render_w = width;
  state().render_h = height;
}

int render_surface_width() { return state().render_w; }
int render_surface_height() { return state().render_h; }

void gpu_set_blendmode_add(bool additive) {
  state().additive = additive;
  state().context_stale = true;
}

void draw_clear(rgb color) {
  if (draw_op* op = keep(draw_op::kind::clear)) {
    op->color = color;
    if (only_kept()) return;
  }
  if (!live()) return;
  double ox, oy;
  bind_target(ox, oy);
  SDL_Renderer* r = state().renderer;
  SDL_SetRenderDrawColor(r, color.r, color.g, color.b, 255);
  if (to_window() && state().surface_stack.empty() && !picture_fills_window()) {
    // The picture's area only: the letterbox bars stay black.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(r, nullptr);
  } else {
    SDL_RenderClear(r);
  }
}

namespace {
void draw_rectangle_now(double x1, double y1, double x2, double y2, rgb color, double alpha, bool outline);
}  // namespace

void draw_detail::draw_rectangle_call(double x1, double y1, double x2, double y2, rgb color, double alpha,
                                      bool outline) {
  if (draw_op* op = keep(draw_op::kind::rectangle)) {
    op->x = x1, op->y = y1, op->x2 = x2, op->y2 = y2;
    op->color = color, op->alpha = alpha, op->flag = outline;
    if (only_kept()) return;
  }
  draw_rectangle_now(x1, y1, x2, y2, color, alpha, outline);
}

namespace {
// Out of line, so that a call only kept runs none of this function's setting up.
[[gnu::noinline]] void draw_rectangle_now(double x1, double y1, double x2, double y2, rgb color, double alpha,
                                          bool outline) {
  if (!live()) return;
  double ox, oy;
  bind_target(ox, oy);
  SDL_Renderer* r = state().renderer;
  SDL_Color c = to_sdl(color, alpha);
  const target_transform& xf = state().xf;
  double l = std::min(x1, x2), t = std::min(y1, y2), rt = std::max(x1, x2), b = std::max(y1, y2);
  // Software OpenGL breaks the tie of an edge through a pixel's centre one way for a plain quad and
  // another for a textured one: a column meeting a block's sprite exactly there (a window 0.925 the
  // picture's size puts every fifth seam there) left a line of pixels to neither, the background
  // showing through. An opaque fill reaches a little past its edges, over what it meets.
  if (!outline && c.a == 255 && !state().additive && state().edges_in_floats && window_is_target()) {
    constexpr double overlap = 1.0 / 64;
    l -= overlap, t -= overlap, rt += overlap, b += overlap;
  }
  float left = static_cast<float>(l - ox), top = static_cast<float>(t - oy);
  float w = static_cast<float>(rt - l), h = static_cast<float>(b - t);
  if (!outline && c.a == 255 && window_is_target()) {
    const SDL_FPoint corners[4] = {xf.point(l, t), xf.point(rt, t), xf.point(rt, b), xf.point(l, b)};
    if (fill_is_clear(corners, c)) {
      SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
      SDL_RenderClear(r);
      return;
    }
  }
  SDL_SetRenderDrawBlendMode(r, fill_blend_mode(c.a, outline ? 0.0 : double(w) * h));
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  if (xf.turned) {
    // Turned with the view: each filled part becomes a quadrangle.
    auto part = [&](double pl, double pt, double pr, double pb) {
      const SDL_FPoint corners[4] = {xf.point(pl, pt), xf.point(pr, pt), xf.point(pr, pb), xf.point(pl, pb)};
      fill_quad(corners, c);
    };
    if (!outline || w <= 2 || h <= 2) {
      part(l, t, rt, b);
    } else {
      part(l, t, rt, t + 1);
      part(l, b - 1, rt, b);
      part(l, t + 1, l + 1, b - 1);
      part(rt - 1, t + 1, rt, b - 1);
    }
    return;
  }
  if (!outline || w <= 2 || h <= 2) {
    SDL_FRect rect{left, top, w, h};
    SDL_RenderFillRectF(r, &rect);
    return;
  }
  // One-pixel edges inside the rectangle that do not overlap, so a translucent outline is even.
  SDL_FRect edges[4] = {{left, top, w, 1},
                        {left, top + h - 1, w, 1},
                        {left, top + 1, 1, h - 2},
                        {left + w - 1, top + 1, 1, h - 2}};
  SDL_RenderFillRectsF(r, edges, 4);
}
}  // namespace

// Each part as draw_rectangle draws it, none of them kept: the call that carries them is.
void draw_detail::draw_rectangle_parts(std::span<const rectangle_fill> rects) {
  draw_state& s = state();
  s.drawing_parts = true;
  note_keeping(s);
  for (const rectangle_fill& r : rects) draw_rectangle(r.x1, r.y1, r.x2, r.y2, r.color, r.alpha);
  s.drawing_parts = false;
  note_keeping(s);
}

namespace {
// Where an unkept call's rectangles are made, and whether the call under way is kept.
std::vector<rectangle_fill> unkept_rects;
bool rects_kept = false;
}  // namespace

std::span<rectangle_fill> draw_rectangles_begin(std::size_t count) {
  rects_kept = false;
  if (count == 0) return {};
  if (draw_op* op = keep(draw_op::kind::rectangles)) {
    draw_state& s = state();
    std::vector<rectangle_fill>& pool = s.deferred_rects;
    op->first = static_cast<std::uint32_t>(s.rects_used);
    op->count = static_cast<std::uint32_t>(count);
    s.rects_used += count;
    if (pool.size() < s.rects_used) pool.resize(s.rects_used);
    rects_kept = true;
    return {pool.data() + op->first, count};
  }
  unkept_rects.resize(count);
  return unkept_rects;
}

void draw_rectangles_end(std::span<const rectangle_fill> rects) {
  if (rects.empty()) return;
  if (rects_kept && !draws_now()) return;
  if (!live()) return;
  draw_rectangle_parts(rects);
}

void draw_rectangles(std::span<const rectangle_fill> rects) {
  draw_rectangles_made(rects.size(), [&](std::span<rectangle_fill> room) {
    std::copy(rects.begin(), rects.end(), room.begin());
  });
}

void draw_line_width(double x1, double y1, double x2, double y2, double width, rgb color, double alpha) {
  if (draw_op* op = keep(draw_op::kind::line)) {
    op->x = x1, op->y = y1, op->x2 = x2, op->y2 = y2, op->xscale = width;
    op->color = color, op->alpha = alpha;
    if (only_kept()) return;
  }
  if (!live()) return;
  double dx = x2 - x1, dy = y2 - y1, length = math::hypot(dx, dy);
  if (length == 0 || width <= 0) return;
  double ox, oy;
  bind_target(ox, oy);
  double nx = -dy / length * width / 2, ny = dx / length * width / 2;
  auto p = [&](double x, double y) { return state().xf.point(x, y); };
  SDL_FPoint corners[4] = {p(x1 + nx, y1 + ny), p(x2 + nx, y2 + ny), p(x2 - nx, y2 - ny),
                           p(x1 - nx, y1 - ny)};
  fill_quad(corners, to_sdl(color, alpha));
}

void draw_triangle_strip(std::span<const strip_vertex> vertices, sprite_ref texture) {
  if (vertices.size() < 3) return;
  if (draw_op* op = keep(draw_op::kind::strip)) {
    std::vector<strip_vertex>& pool = state().deferred_vertices;
    op->first = static_cast<std::uint32_t>(pool.size());
    op->count = static_cast<std::uint32_t>(vertices.size());
    op->asset = texture;
    pool.insert(pool.end(), vertices.begin(), vertices.end());
    if (only_kept()) return;
  }
  if (!live()) return;
  double ox, oy;
  bind_target(ox, oy);
  sprite_frame frame;
  bool textured = texture && sprite_frame_of(texture, 0, false, frame);
  // Texture coordinates cover the first frame only; clamping keeps them off the next frame.
  auto clamp01 = [](double t) { return t < 0 ? 0.0 : t > 1 ? 1.0 : t; };
  thread_local std::vector<SDL_Vertex> v;  // reused: drawing allocates nothing in a steady frame
  v.clear();
  for (const strip_vertex& s : vertices) {
    SDL_FPoint uv{0, 0};
    if (textured) {
      uv.x = float((frame.source.x + clamp01(s.u) * frame.source.w) / frame.texture_w);
      uv.y = float((frame.source.y + clamp01(s.v) * frame.source.h) / frame.texture_h);
    }
    v.push_back(SDL_Vertex{state().xf.point(s.x, s.y), to_sdl(s.color, s.alpha), uv});
  }
  thread_local std::vector<int> indices;
  indices.clear();
  for (int i = 0; i + 2 < static_cast<int>(vertices.size()); ++i) {
    indices.insert(indices.end(), {i, i + 1, i + 2});
  }
  SDL_Renderer* r = state().renderer;
  if (textured) {
    SDL_SetTextureColorMod(frame.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(frame.texture, 255);
    SDL_SetTextureBlendMode(frame.texture, blend_mode());
  } else {
    SDL_SetRenderDrawBlendMode(r, blend_mode());
  }
  SDL_RenderGeometry(r, textured ? frame.texture : nullptr, v.data(), static_cast<int>(v.size()),
                     indices.data(), static_cast<int>(indices.size()));
}

}  // namespace zb

namespace zb {

letterbox letterbox_of(int picture_w, int picture_h, int out_w, int out_h) {
  if (picture_w <= 0 || picture_h <= 0 || out_w <= 0 || out_h <= 0) return {1, 0, 0};
  // As SDL's logical size places it (mouse events go through SDL's mapping, touches through this
  // one): the full width or height, the other side rounded down to whole pixels and centred.
  const double fit_w = static_cast<double>(out_w) / picture_w, fit_h = static_cast<double>(out_h) / picture_h;
  if (fit_w <= fit_h) {
    const int shown_h = static_cast<int>(std::floor(picture_h * fit_w));
    return {fit_w, 0, static_cast<double>((out_h - shown_h) / 2)};
  }
  const int shown_w = static_cast<int>(std::floor(picture_w * fit_h));
  return {fit_h, static_cast<double>((out_w - shown_w) / 2), 0};
}

double draw_detail::window_scale() {
  draw_detail::draw_state& s = draw_detail::state();
  int ow = 0, oh = 0;
  if (!s.renderer || !s.window || SDL_GetRendererOutputSize(s.renderer, &ow, &oh) != 0) return 1;
  return letterbox_of(s.width, s.height, ow, oh).scale;
}

void draw_window_to_picture(double nx, double ny, double& px, double& py) {
  draw_detail::draw_state& s = draw_detail::state();
  // In drawable pixels, which a high-DPI display has more of than the window has points.
  int ow = s.width, oh = s.height;
  if (s.renderer && s.window) SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
  const letterbox box = letterbox_of(s.width, s.height, ow, oh);
  px = (nx * ow - box.left) / box.scale;
  py = (ny * oh - box.top) / box.scale;
}
}  // namespace zb
