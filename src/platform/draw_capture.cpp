// Pictures of the screen the game reads in a window (the pause's still picture, the death
// capture): the frame was drawn straight to the window, so its composed picture does not exist.
// Rather than draw it a second time through the window's renderer and wait for it to be read
// back, the frame's kept calls are copied and drawn on the picture worker by the software
// renderer, exactly as a headless run draws them. Where the game shows that picture at once over
// the whole screen (the pause), the window draws the same calls itself until the pause ends, so no
// refresh waits for the worker.
#include <algorithm>

#include "platform/draw.h"
#include "platform/draw_internal.h"
#include "platform/log.h"

namespace zb::draw_detail {

std::shared_ptr<kept_picture> draw_kept_frame_later(int surface_w, int surface_h) {
#ifdef __EMSCRIPTEN__
  (void)surface_w, (void)surface_h;
  return nullptr;  // no threads: the picture is drawn on the frame
#else
  draw_state& s = state();
  if (!s.direct || s.worker || s.developed || s.in_frame || !s.renderer) return nullptr;
  for (const draw_op& op : s.deferred) {
    if (op.what == draw_op::kind::surface) return nullptr;
    if (op.what == draw_op::kind::text) fonts_ready_for_worker(static_cast<font_ref>(op.asset));
  }
  auto picture = std::make_shared<kept_picture>();
  picture->ops.assign(s.deferred.begin(), s.deferred.end());
  picture->vertices.assign(s.deferred_vertices.begin(), s.deferred_vertices.end());
  picture->rects.assign(s.deferred_rects.begin(), s.deferred_rects.end());
  picture->contexts.assign(s.deferred_contexts.begin(), s.deferred_contexts.end());
  picture->text = s.deferred_text;
  keep_sprites_of(*picture);
  picture->width = s.width;
  picture->height = s.height;
  picture->render_w = s.render_w;
  picture->render_h = s.render_h;
  picture->surface_w = surface_w;
  picture->surface_h = surface_h;
  return picture;
#endif
}

std::unique_ptr<window_still> window_still_of(const std::filesystem::path& file) {
  draw_state& s = state();
  if (!s.window || s.worker) return nullptr;
  std::shared_ptr<const kept_picture> picture = picture_being_saved(file);
  if (!picture || picture->surface_w > 0 || picture->width != s.width || picture->height != s.height) return nullptr;
  auto still = std::make_unique<window_still>();
  still->picture = picture;
  still->ops = picture->ops;
  still->rects = picture->rects;
  hide_covered_fills(still->ops, picture->contexts, still->rects, picture->width, picture->height, s.covered);
  return still;
}

void draw_window_still(const window_still& still) {
  draw_state& s = state();
  const kept_picture& p = *still.picture;
  // Drawn from the middle of a draw call (the sprite it stands for), maybe of a picture being
  // presented: what that call and the present had set up comes back afterwards.
  const bool presenting = s.presenting;
  const target_transform xf = s.xf;
  replay_all(still.ops, p.contexts, p.vertices, still.rects, p.text, nullptr, &draw_state::presenting);
  s.presenting = presenting;
  note_keeping(s);
  s.xf = xf;
}

void warm_worker() { draw_later(draw_kept_frame_later(0, 0)); }

void copy_screen_over_black(SDL_Texture* target) {
  draw_state& st = state();
  SDL_Texture* screen = screen_target();
  if (!target || !screen) return;
  // The screen is composed at the room's size; the game's render surface holds that whole picture
  // at its own size, which phones may make smaller.
  SDL_Rect part{0, 0, st.render_w, st.render_h};
  SDL_Texture* before = SDL_GetRenderTarget(st.renderer);
  SDL_SetRenderTarget(st.renderer, target);
  // The picture as the player saw it: over the black of the window, so every pixel is opaque
  // even where the screen kept some transparency (corners a turned view left undrawn, translucent
  // drawing over them).
  SDL_SetRenderDrawColor(st.renderer, 0, 0, 0, 255);
  SDL_RenderClear(st.renderer);
  SDL_SetTextureBlendMode(screen, SDL_BLENDMODE_BLEND);
  SDL_RenderCopy(st.renderer, screen, nullptr, &part);
  SDL_SetRenderTarget(st.renderer, before);
}

namespace {

void release_renderer(draw_state& s) {
  sprites_release();
  fonts_release();
  if (s.renderer) {
    SDL_SetRenderTarget(s.renderer, nullptr);
    SDL_DestroyRenderer(s.renderer);  // and every texture made with it
  }
  s.renderer = nullptr;
  s.room = s.screen = nullptr;
  free_blank_surface(s.headless_surface);
}

bool start_renderer(draw_state& s, int width, int height) {
  if (s.renderer && s.width == width && s.height == height) return true;
  release_renderer(s);
  s.width = width;
  s.height = height;
  s.headless_surface = make_blank_surface(width, height);
  if (s.headless_surface) s.renderer = SDL_CreateSoftwareRenderer(s.headless_surface);
  if (!s.renderer) {
    debug_log(std::string("the picture worker cannot draw: ") + SDL_GetError());
    release_renderer(s);
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(s.renderer, &info) == 0) s.max_texture_width = info.max_texture_width;
  return true;
}

}  // namespace

bool draw_on_worker(kept_picture& picture) {
  draw_state& s = state();
  if (!s.worker || !start_renderer(s, picture.width, picture.height)) return false;
  s.headless = true;
  s.direct = s.interpolate = false;
  note_keeping(s);
  s.capturing = true;
  s.render_w = picture.render_w;
  s.render_h = picture.render_h;
  // Copied, not taken: a window may be showing the same calls meanwhile (draw_window_still).
  s.deferred.assign(picture.ops.begin(), picture.ops.end());
  s.deferred_vertices.assign(picture.vertices.begin(), picture.vertices.end());
  s.deferred_rects.assign(picture.rects.begin(), picture.rects.end());
  s.deferred_contexts.assign(picture.contexts.begin(), picture.contexts.end());
  s.deferred_text = picture.text;
  draw_kept_sprites(picture, s.deferred);
  s.developed = false;
  s.in_frame = false;
  note_keeping(s);
  develop();
  bool ok = false;
  if (picture.surface_w > 0) {
    SDL_Texture* t = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       picture.surface_w, picture.surface_h);
    if (t) {
      copy_screen_over_black(t);
      ok = read_pixels(t, SDL_Rect{0, 0, picture.surface_w, picture.surface_h}, picture.pixels,
                       SDL_PIXELFORMAT_ARGB8888);
      SDL_DestroyTexture(t);
    }
  } else if (SDL_Texture* screen = screen_target()) {
    ok = read_pixels(screen, SDL_Rect{0, 0, picture.width, picture.height}, picture.pixels);
  }
  return ok;
}

void worker_finish() { release_renderer(state()); }

}  // namespace zb::draw_detail
