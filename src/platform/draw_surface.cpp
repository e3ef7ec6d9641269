// Render surfaces: pictures the game draws into and keeps (the death screenshot and its small
// card). Ids are slots that are reused after surface_free, as in the game's engine.
//
// A surface exists with its size even when nothing renders (headless logic tests); its texture is
// made, cleared to transparent, when a renderer first needs it.
#include <algorithm>
#include <cmath>

#include "platform/draw.h"
#include "platform/draw_internal.h"
#include "platform/log.h"

namespace zb {
namespace draw_detail {
namespace {

struct surface_slot {
  bool used = false;
  int width = 0, height = 0;
  SDL_Texture* texture = nullptr;
  // The screen copied in a window: drawn on the picture worker, put into the texture when the
  // renderer first needs it, and saved from as long as nothing is drawn into the surface.
  std::shared_ptr<kept_picture> picture;
  bool uploaded = false;
};

std::vector<surface_slot> slots;

surface_slot* slot_of(int surface) {
  if (surface < 0 || surface >= static_cast<int>(slots.size()) || !slots[surface].used) return nullptr;
  return &slots[surface];
}

// A surface that holds the screen's picture and is drawn into no longer holds only that picture:
// its texture takes the picture, and saves read the texture from then on.
void drawn_over(int surface) {
  surface_slot* s = slot_of(surface);
  if (!s || !s->picture) return;
  surface_texture(surface);
  s->picture.reset();
}

// A picture of the screen drawn unchanged, at a whole pixel, into a surface nothing was drawn into
// yet (the share card's square cut from the death's picture) is cut from its pixels: drawing it
// through the renderer and reading the result back cost that frame a refresh.
bool cut_into_fresh_target(int surface, double x, double y, double xscale, double yscale, double angle,
                           rgb blend, double alpha) {
  const auto& stack = state().surface_stack;
  if (stack.empty()) return false;
  surface_slot* from = slot_of(surface);
  surface_slot* to = slot_of(stack.back());
  if (!from || !to || !from->picture || to->texture || to->picture) return false;
  if (xscale != 1 || yscale != 1 || angle != 0 || alpha != 1 || blend != c_white || state().additive) return false;
  if (std::floor(x) != x || std::floor(y) != y || std::abs(x) > 8192 || std::abs(y) > 8192) return false;
  if (!picture_drawn(*from->picture) || !from->picture->argb()) return false;
  const kept_picture& src = *from->picture;
  auto cut = std::make_shared<kept_picture>();
  cut->width = cut->surface_w = to->width;
  cut->height = cut->surface_h = to->height;
  cut->pixels.assign(std::size_t(to->width) * to->height * 4, 0);
  // Blended by SDL's own blitter, as the software renderer draws it: the cut is the picture a
  // headless run draws, whatever renderer the window has.
  SDL_Surface* in = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(src.pixels.data()), src.pixels_w(),
                                                       src.pixels_h(), 32, src.pixels_w() * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(cut->pixels.data(), to->width, to->height, 32, to->width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
  SDL_Rect place{static_cast<int>(x), static_cast<int>(y), src.pixels_w(), src.pixels_h()};
  const bool blitted = in && out && SDL_SetSurfaceBlendMode(in, SDL_BLENDMODE_BLEND) == 0 &&
                       SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_NONE) == 0 && SDL_BlitSurface(in, nullptr, out, &place) == 0;
  SDL_FreeSurface(in);
  SDL_FreeSurface(out);
  if (!blitted) return false;
  cut->ready = cut->ok = true;
  to->picture = std::move(cut);
  to->uploaded = false;
  return true;
}

}  // namespace

SDL_Texture* surface_target_texture(int surface) {
  drawn_over(surface);
  return surface_texture(surface);
}

SDL_Texture* surface_texture(int surface) {
  surface_slot* s = slot_of(surface);
  SDL_Renderer* r = state().renderer;
  if (!s || !r) return nullptr;
  if (!s->texture) {
    s->texture =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, s->width, s->height);
    if (!s->texture) {
      debug_log_once("surface-texture:" + std::to_string(surface),
                     std::string("cannot make a surface texture: ") + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureScaleMode(s->texture, SDL_ScaleModeLinear);
    SDL_Texture* before = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, s->texture);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetRenderTarget(r, before);
  }
  if (s->picture && !s->uploaded) {
    s->uploaded = true;
    // A picture that could not be drawn leaves the surface as it was made: transparent.
    if (picture_drawn(*s->picture)) SDL_UpdateTexture(s->texture, nullptr, s->picture->pixels.data(), s->width * 4);
  }
  return s->texture;
}

void surfaces_release() {
  for (surface_slot& s : slots) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    s.texture = nullptr;
    s.uploaded = false;
  }
}

}  // namespace draw_detail

using namespace draw_detail;

int surface_create(int width, int height) {
  if (width < 1 || height < 1 || width > 8192 || height > 8192) {
    debug_log("surface_create: no surface of " + std::to_string(width) + " x " + std::to_string(height));
    return -1;
  }
  std::size_t id = 0;
  while (id < slots.size() && slots[id].used) ++id;
  if (id == slots.size()) slots.emplace_back();
  slots[id] = surface_slot{true, width, height, nullptr, nullptr, false};
  return static_cast<int>(id);
}

void surface_free(int surface) {
  surface_slot* s = slot_of(surface);
  if (!s) return;
  auto& stack = state().surface_stack;
  std::erase(stack, surface);
  note_keeping(state());
  if (s->texture) SDL_DestroyTexture(s->texture);
  *s = surface_slot{};
}

bool surface_exists(int surface) { return slot_of(surface) != nullptr; }
int surface_get_width(int surface) { return slot_of(surface) ? slot_of(surface)->width : 0; }
int surface_get_height(int surface) { return slot_of(surface) ? slot_of(surface)->height : 0; }

void surface_set_target(int surface) {
  surface_slot* s = slot_of(surface);
  if (!s) {
    debug_log_once("surface-target-missing", "surface_set_target: surface " + std::to_string(surface) +
                                                 " does not exist; drawing stays where it was");
    return;
  }
  drawn_over(surface);
  state().surface_stack.push_back(surface);
  note_keeping(state());
}

void surface_reset_target() {
  auto& stack = state().surface_stack;
  if (!stack.empty()) stack.pop_back();
  note_keeping(state());
}

void surface_copy_screen(int surface) {
  if (surface_slot* s = slot_of(surface)) {
    s->picture = draw_kept_frame_later(s->width, s->height);
    s->uploaded = false;
    if (s->picture) {
      draw_later(s->picture);
      return;
    }
  }
  develop();
  copy_screen_over_black(surface_texture(surface));
}

bool surface_save_png(int surface, const std::filesystem::path& file, int x, int y, int width, int height,
                      bool opaque) {
  surface_slot* s = slot_of(surface);
  if (!s) {
    debug_log("surface_save_png: surface " + std::to_string(surface) + " does not exist");
    return false;
  }
  SDL_Rect want{x, y, width, height}, all{0, 0, s->width, s->height}, part;
  if (!SDL_IntersectRect(&want, &all, &part)) {
    debug_log("surface_save_png: the rectangle lies outside the surface");
    return false;
  }
  if (s->picture) return write_png_of(file, s->picture, part, opaque);
  SDL_Texture* t = surface_texture(surface);
  if (!t) {
    debug_log("surface_save_png: nothing renders, so " + file.string() + " is not written");
    return false;
  }
  std::vector<std::uint8_t> rgba;
  if (!read_pixels(t, part, rgba)) return false;
  if (opaque)
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return write_png(file, part.w, part.h, rgba.data());
}

void draw_surface_ext(int surface, double x, double y, double xscale, double yscale, double angle, rgb blend,
                      double alpha) {
  if (xscale == 0 || yscale == 0 || alpha <= 0) return;
  if (draw_op* op = keep(draw_op::kind::surface)) {
    op->surface = surface, op->x = x, op->y = y;
    op->xscale = xscale, op->yscale = yscale, op->angle = angle;
    op->color = blend, op->alpha = alpha;
    if (only_kept()) return;
  }
  if (!live()) return;
  auto& stack = state().surface_stack;
  if (!stack.empty() && stack.back() == surface) {
    debug_log_once("surface-onto-itself", "draw_surface_ext: a surface cannot be drawn onto itself");
    return;
  }
  if (cut_into_fresh_target(surface, x, y, xscale, yscale, angle, blend, alpha)) return;
  SDL_Texture* t = surface_texture(surface);
  if (!t) return;
  surface_slot& s = *slot_of(surface);
  double ox, oy;
  bind_target(ox, oy);
  double w = s.width * std::abs(xscale), h = s.height * std::abs(yscale);
  // The surface's top-left corner stays at (x, y), also when mirrored or turned.
  double cx = xscale > 0 ? 0 : w, cy = yscale > 0 ? 0 : h;
  double px = x - ox, py = y - oy, turn = angle;
  if (state().xf.turned) {
    state().xf.place(x, y, px, py);
    turn += state().xf.angle;
  }
  SDL_FRect dst{float(px - cx), float(py - cy), float(w), float(h)};
  SDL_FPoint centre{float(cx), float(cy)};
  int flip = (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0);
  SDL_SetTextureColorMod(t, blend.r, blend.g, blend.b);
  SDL_SetTextureAlphaMod(t, alpha_byte(alpha));
  SDL_SetTextureBlendMode(t, blend_mode());
  SDL_RenderCopyExF(state().renderer, t, nullptr, &dst, -turn, &centre, static_cast<SDL_RendererFlip>(flip));
}

}  // namespace zb
