// Sprites: their pictures are read and uploaded the first time a frame draws them, and again when
// the asset store says the file changed. The grey copy (locked characters) is made the same way,
// only when asked for.
//
// A strip wider than the renderer allows is uploaded as rows of frames.
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/draw.h"
#include "platform/draw_internal.h"
#include "platform/log.h"

namespace zb {
namespace draw_detail {
namespace {

constexpr int frame_border = 1;  // pixels of each frame's own edge around it in the texture

struct sprite_pixels {
  sprite_asset* owner = nullptr;
  int revision = -1;
  bool failed = false;
  SDL_Texture* texture = nullptr;
  SDL_Texture* grey = nullptr;
  bool grey_failed = false;
  int frames_loaded = 0;  // frames the file really holds
  int per_row = 1;
  int texture_w = 0, texture_h = 0;
};

std::vector<std::unique_ptr<sprite_pixels>> attached;

std::filesystem::path file_of(const sprite_asset& s) { return assets_folder() / s.file; }

void drop_textures(sprite_pixels& p) {
  if (p.texture) SDL_DestroyTexture(p.texture);
  if (p.grey) SDL_DestroyTexture(p.grey);
  p.texture = p.grey = nullptr;
  p.grey_failed = false;
}

// Reads the strip and uploads it, optionally turned grey first.
SDL_Texture* upload(sprite_pixels& p, bool grey) {
  const sprite_asset& s = *p.owner;
  int w = 0, h = 0, channels = 0;
  std::string path = file_of(s).string();
  // A picture the game has just saved may still be on its way to the file.
  std::vector<std::uint8_t> saved;
  unsigned char* pixels = pending_picture(path, w, h, &saved) ? saved.data() : stbi_load(path.c_str(), &w, &h, &channels, 4);
  auto release = [&] {
    if (pixels != saved.data()) stbi_image_free(pixels);
  };
  if (!pixels) {
    debug_log_once("sprite-unreadable:" + path, "sprite '" + s.name + "': cannot read " + path + " (" +
                                                    stbi_failure_reason() + "); drawing a placeholder");
    return nullptr;
  }
  int frames = std::min(s.frames, w / s.width);
  if (h < s.height || frames < 1) {
    debug_log_once("sprite-too-small:" + path,
                   "sprite '" + s.name + "': " + path + " is smaller than one frame");
    release();
    return nullptr;
  }
  if (frames < s.frames)
    debug_log_once("sprite-few-frames:" + path, "sprite '" + s.name + "': " + path + " holds " +
                                                    std::to_string(frames) + " of " +
                                                    std::to_string(s.frames) + " frames");
  if (grey) {
    for (std::size_t i = 0, n = std::size_t(w) * h * 4; i < n; i += 4) {
      auto y =
          static_cast<unsigned char>(0.299 * pixels[i] + 0.587 * pixels[i + 1] + 0.114 * pixels[i + 2] + 0.5);
      pixels[i] = pixels[i + 1] = pixels[i + 2] = y;
    }
  }
  // Each frame sits in a cell with a border of its own edge pixels: scaled with linear filtering
  // (a resized or fullscreen window), a frame's edge then blends with itself, not with the next
  // frame of the strip, which showed as coloured seams between blocks.
  const int cell_w = s.width + 2 * frame_border, cell_h = s.height + 2 * frame_border;
  int max_w = state().max_texture_width;
  int per_row = max_w > 0 ? std::max(1, std::min(frames, max_w / cell_w)) : frames;
  int rows = (frames + per_row - 1) / per_row;
  int tw = per_row * cell_w, th = rows * cell_h;
  SDL_Texture* t =
      SDL_CreateTexture(state().renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tw, th);
  if (t) {
    std::vector<std::uint32_t> cells(std::size_t(tw) * th, 0);
    for (int i = 0; i < frames; ++i) {
      const int cx = (i % per_row) * cell_w, cy = (i / per_row) * cell_h;
      for (int y = 0; y < cell_h; ++y) {
        const int sy = std::clamp(y - frame_border, 0, s.height - 1);
        const unsigned char* src_row = pixels + (std::size_t(sy) * w + std::size_t(i) * s.width) * 4;
        std::uint32_t* dst_row = &cells[std::size_t(cy + y) * tw + cx];
        for (int x = 0; x < cell_w; ++x) {
          const int sx = std::clamp(x - frame_border, 0, s.width - 1);
          std::memcpy(&dst_row[x], src_row + std::size_t(sx) * 4, 4);
        }
      }
    }
    SDL_UpdateTexture(t, nullptr, cells.data(), tw * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  } else {
    debug_log_once("sprite-texture:" + path,
                   "sprite '" + s.name + "': cannot make a texture: " + SDL_GetError());
  }
  release();
  p.frames_loaded = frames;
  p.per_row = per_row;
  p.texture_w = tw;
  p.texture_h = th;
  return t;
}

sprite_pixels* pixels_of(sprite_ref spr) {
  auto* s = const_cast<sprite_asset*>(spr);  // the texture slot belongs to this module
  auto* p = static_cast<sprite_pixels*>(s->texture);
  if (!p) {
    attached.push_back(std::make_unique<sprite_pixels>());
    p = attached.back().get();
    p->owner = s;
    s->texture = p;
  }
  if (p->revision != s->revision) {
    drop_textures(*p);
    p->revision = s->revision;
    p->texture = upload(*p, false);
    p->failed = !p->texture;
  }
  return p;
}

}  // namespace

bool sprite_frame_of(sprite_ref spr, double frame, bool grey, sprite_frame& out) {
  if (!spr || spr->placeholder || !state().renderer) return false;
  sprite_pixels* p = pixels_of(spr);
  if (p->failed) return false;
  SDL_Texture* t = p->texture;
  if (grey) {
    if (!p->grey && !p->grey_failed) {
      p->grey = upload(*p, true);
      p->grey_failed = !p->grey;
    }
    if (p->grey) t = p->grey;
  }
  double whole = std::floor(frame);
  if (!std::isfinite(whole)) whole = 0;
  long long n = spr->frames;
  long long index = static_cast<long long>(std::fmod(whole, double(n)));
  if (index < 0) index += n;
  if (index >= p->frames_loaded) index = p->frames_loaded - 1;
  int i = static_cast<int>(index);
  out.texture = t;
  out.source = SDL_Rect{(i % p->per_row) * (spr->width + 2 * frame_border) + frame_border,
                        (i / p->per_row) * (spr->height + 2 * frame_border) + frame_border, spr->width, spr->height};
  out.texture_w = p->texture_w;
  out.texture_h = p->texture_h;
  return true;
}

void sprites_release() {
  for (auto& p : attached) {
    drop_textures(*p);
    p->owner->texture = nullptr;
  }
  attached.clear();
}

namespace {

const SDL_Color placeholder_magenta{255, 0, 255, 255};

// The visible stand-in for a sprite that has no picture: a magenta box the size of its mask.
void draw_placeholder(sprite_ref spr, const placement& at, double alpha) {
  const mask_rect& m = spr->mask;
  double l = m.left - spr->xorigin, t = m.top - spr->yorigin;
  double r = m.right - spr->xorigin, b = m.bottom - spr->yorigin;
  SDL_FPoint corners[4] = {at.at(l, t), at.at(r, t), at.at(r, b), at.at(l, b)};
  SDL_Color c = placeholder_magenta;
  c.a = alpha_byte(alpha);
  fill_quad(corners, c);
}

void draw_sprite_any(sprite_ref spr, double frame, double x, double y, double xscale, double yscale,
                     double angle, rgb blend, double alpha, bool grey) {
  if (!spr || xscale == 0 || yscale == 0 || alpha <= 0) return;
  if (draw_op* op = keep(draw_op::kind::sprite)) {
    op->asset = spr, op->frame = frame, op->x = x, op->y = y;
    op->xscale = xscale, op->yscale = yscale, op->angle = angle;
    op->color = blend, op->alpha = alpha, op->flag = grey;
    if (!draws_now()) return;
  }
  if (!live()) return;
  double ox, oy;
  bind_target(ox, oy);
  // Turned with the view, the sprite's origin moves about the picture's centre and its angle adds
  // the view's.
  double px = x - ox, py = y - oy, turn = angle;
  if (state().xf.turned) {
    state().xf.place(x, y, px, py);
    turn += state().xf.angle;
  }
  sprite_frame f;
  if (!sprite_frame_of(spr, frame, grey, f)) {
    draw_placeholder(spr, placement(px, py, xscale, yscale, turn), alpha);
    return;
  }
  // Unturned, pixel u of the frame lands at x + (u - xorigin) * xscale; a negative scale mirrors
  // the frame within the same box, which SDL does by flipping.
  double w = spr->width * std::abs(xscale), h = spr->height * std::abs(yscale);
  double cx = (xscale > 0 ? spr->xorigin : spr->width - spr->xorigin) * std::abs(xscale);
  double cy = (yscale > 0 ? spr->yorigin : spr->height - spr->yorigin) * std::abs(yscale);
  SDL_FRect dst{float(px - cx), float(py - cy), float(w), float(h)};
  SDL_FPoint centre{float(cx), float(cy)};
  int flip = (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0);
  SDL_SetTextureColorMod(f.texture, blend.r, blend.g, blend.b);
  SDL_SetTextureAlphaMod(f.texture, alpha_byte(alpha));
  SDL_SetTextureBlendMode(f.texture, blend_mode());
  // SDL turns clockwise.
  SDL_RenderCopyExF(state().renderer, f.texture, &f.source, &dst, -turn, &centre,
                    static_cast<SDL_RendererFlip>(flip));
}

}  // namespace
}  // namespace draw_detail

using namespace draw_detail;

void draw_sprite(sprite_ref spr, double frame, double x, double y) {
  draw_sprite_any(spr, frame, x, y, 1, 1, 0, c_white, 1, false);
}

void draw_sprite_ext(sprite_ref spr, double frame, double x, double y, double xscale, double yscale,
                     double angle, rgb blend, double alpha) {
  draw_sprite_any(spr, frame, x, y, xscale, yscale, angle, blend, alpha, false);
}

void draw_sprite_grey(sprite_ref spr, double frame, double x, double y, double xscale, double yscale,
                      double angle, rgb blend, double alpha) {
  draw_sprite_any(spr, frame, x, y, xscale, yscale, angle, blend, alpha, true);
}

}  // namespace zb
