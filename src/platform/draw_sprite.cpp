// Sprites: their pictures are read and uploaded the first time a frame draws them, and again when
// the asset store says the file changed. The grey copy (locked characters) is made the same way,
// only when asked for.
//
// A window that shows the picture enlarged draws sprites from their 2x set, the same drawings at
// twice the size, in the same place and size: stretched 1x pictures blur every edge. Everything
// else (the composed picture the game reads, surfaces, headless runs) draws the 1x set, so it is
// the same at every window size. The 2x textures are made only when a window first wants them and
// dropped when it goes back to 1x.
//
// A strip wider than the renderer allows is uploaded as rows of frames.
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/draw.h"
#include "platform/draw_internal.h"
#include "platform/log.h"
#include "platform/portable_math.h"

namespace zb {
namespace draw_detail {
namespace {

constexpr int frame_border = 1;  // pixels of each frame's own edge around it in the texture

// One set's textures of a sprite, in that set's pixels (scale of them per sprite pixel).
struct sprite_textures {
  int scale = 1;
  bool failed = false;
  SDL_Texture* texture = nullptr;
  SDL_Texture* grey = nullptr;
  bool grey_failed = false;
  int frames_loaded = 0;  // frames the file really holds
  std::vector<bool> opaque;  // each frame's pixels are all fully opaque
  int per_row = 1;
  int texture_w = 0, texture_h = 0;
};

struct sprite_pixels {
  sprite_asset* owner = nullptr;
  int revision = -1;
  sprite_textures one;     // the 1x set: always there once drawn
  sprite_textures twice;   // the 2x set: only while a window draws above 1x
  int twice_checked = -1;  // sprite_sets_generation when the 2x picture was found missing or bad
  // A saved screen picture the window draws from its calls (window_still); looked for once.
  bool still_checked = false;
  std::unique_ptr<window_still> still;
};

std::vector<std::unique_ptr<sprite_pixels>> attached;
// The picture worker's own textures, made from the same files: it never touches the frame loop's.
// They are kept by the live sprite; the worker draws copies (draw_kept_sprites), each of which
// names its live sprite here.
thread_local std::map<const sprite_asset*, std::unique_ptr<sprite_pixels>> worker_sprites;
thread_local std::map<const sprite_asset*, const sprite_asset*> worker_live_of;

void drop_textures(sprite_textures& t) {
  if (t.texture) SDL_DestroyTexture(t.texture);
  if (t.grey) SDL_DestroyTexture(t.grey);
  t.texture = t.grey = nullptr;
  t.opaque.clear();
  t.failed = t.grey_failed = false;
}

// Reads the strip of the set and uploads it, optionally turned grey first.
SDL_Texture* upload(const sprite_asset& s, sprite_textures& set, bool grey) {
  int w = 0, h = 0, channels = 0;
  const int k = set.scale;
  std::string path = sprite_file_at(s, k).string();
  if (k != 1) {
    // A missing 2x picture is no fault (a mod's sprite, a browser still fetching the set): the
    // 1x one serves.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  }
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
  // The set's frames are k times the manifest's size each way.
  const int fw = s.width * k, fh = s.height * k;
  if (k != 1 && (h != fh || w % fw != 0)) {
    debug_log_once("sprite-set-size:" + path, "sprite '" + s.name + "': " + path + " is not " + std::to_string(k) +
                                                  " times the size of its frames; drawing the 1x picture");
    release();
    return nullptr;
  }
  int frames = std::min(s.frames, w / fw);
  if (h < fh || frames < 1) {
    debug_log_once("sprite-too-small:" + path,
                   "sprite '" + s.name + "': " + path + " is smaller than one frame");
    release();
    return nullptr;
  }
  if (frames < s.frames)
    debug_log_once("sprite-few-frames:" + path, "sprite '" + s.name + "': " + path + " holds " +
                                                    std::to_string(frames) + " of " +
                                                    std::to_string(s.frames) + " frames");
  if (!grey) {
    set.opaque.assign(frames, true);
    for (int i = 0; i < frames; ++i)
      for (int y = 0; y < fh && set.opaque[i]; ++y) {
        const unsigned char* row = pixels + (std::size_t(y) * w + std::size_t(i) * fw) * 4;
        for (int x = 0; x < fw; ++x)
          if (row[std::size_t(x) * 4 + 3] != 255) {
            set.opaque[i] = false;
            break;
          }
      }
  }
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
  const int cell_w = fw + 2 * frame_border, cell_h = fh + 2 * frame_border;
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
        const int sy = std::clamp(y - frame_border, 0, fh - 1);
        const unsigned char* src_row = pixels + (std::size_t(sy) * w + std::size_t(i) * fw) * 4;
        std::uint32_t* dst_row = &cells[std::size_t(cy + y) * tw + cx];
        for (int x = 0; x < cell_w; ++x) {
          const int sx = std::clamp(x - frame_border, 0, fw - 1);
          std::memcpy(&dst_row[x], src_row + std::size_t(sx) * 4, 4);
        }
      }
    }
    SDL_UpdateTexture(t, nullptr, cells.data(), tw * 4);
    ++state().pictures_changed;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  } else {
    debug_log_once("sprite-texture:" + path,
                   "sprite '" + s.name + "': cannot make a texture: " + SDL_GetError());
  }
  release();
  set.frames_loaded = frames;
  set.per_row = per_row;
  set.texture_w = tw;
  set.texture_h = th;
  return t;
}

bool load(const sprite_asset& s, sprite_textures& set) {
  if (!set.texture && !set.failed) {
    set.texture = upload(s, set, false);
    set.failed = !set.texture;
  }
  return set.texture;
}

sprite_pixels* pixels_of(sprite_ref spr) {
  auto* s = const_cast<sprite_asset*>(spr);  // the texture slot belongs to this module
  sprite_pixels* p = nullptr;
  if (state().worker) {
    const auto live = worker_live_of.find(spr);
    std::unique_ptr<sprite_pixels>& own = worker_sprites[live != worker_live_of.end() ? live->second : spr];
    if (!own) own = std::make_unique<sprite_pixels>();
    p = own.get();
  } else {
    p = static_cast<sprite_pixels*>(s->texture);
  }
  if (!p) {
    attached.push_back(std::make_unique<sprite_pixels>());
    p = attached.back().get();
    p->owner = s;
    s->texture = p;
  }
  if (p->revision != s->revision) {
    drop_textures(p->one);
    drop_textures(p->twice);
    p->twice_checked = -1;
    p->still_checked = false;
    p->still.reset();
    p->revision = s->revision;
  }
  return p;
}

bool draws_sprite(const draw_op& op) {
  return op.asset && (op.what == draw_op::kind::sprite || op.what == draw_op::kind::strip);
}

// The frame drawn for `frame` (which wraps), among those the set's file holds.
int frame_index(const sprite_asset& spr, const sprite_textures& set, double frame) {
  double whole = std::floor(frame);
  if (!std::isfinite(whole)) whole = 0;
  long long n = spr.frames;
  long long index = static_cast<long long>(std::fmod(whole, double(n)));
  if (index < 0) index += n;
  if (index >= set.frames_loaded) index = set.frames_loaded - 1;
  return static_cast<int>(index);
}

}  // namespace

void keep_sprites_of(kept_picture& picture) {
  for (const draw_op& op : picture.ops)
    if (draws_sprite(op)) {
      const auto* live = static_cast<const sprite_asset*>(op.asset);
      if (picture.sprites.try_emplace(live, *live).second) picture.sprites.at(live).texture = nullptr;
    }
}

void draw_kept_sprites(const kept_picture& picture, std::vector<draw_op>& ops) {
  worker_live_of.clear();
  for (draw_op& op : ops) {
    if (!draws_sprite(op)) continue;
    const auto copy = picture.sprites.find(static_cast<const sprite_asset*>(op.asset));
    if (copy == picture.sprites.end()) continue;
    worker_live_of[&copy->second] = copy->first;
    op.asset = &copy->second;
  }
}

int sprite_set_for(double window_scale) { return text_atlas_step(window_scale) > 1 ? 2 : 1; }

bool sprite_frame_of(sprite_ref spr, double frame, bool grey, sprite_frame& out) {
  if (!spr || spr->placeholder || !state().renderer) return false;
  sprite_pixels* p = pixels_of(spr);
  p->twice.scale = 2;
  if (!load(*spr, p->one)) return false;
  sprite_textures* set = &p->one;
  // Only a call drawn straight onto the window takes the 2x set.
  const bool on_window = state().window && !SDL_GetRenderTarget(state().renderer);
  if (on_window && sprite_set_for(window_scale()) == 2) {
    if (!p->twice.texture && p->twice_checked != sprite_sets_generation() && !load(*spr, p->twice)) {
      p->twice_checked = sprite_sets_generation();
      p->twice.failed = false;  // tried again when new files arrive
      if (!sprite_file_at(*spr, 2).empty()) sprite_set_wanted(2);
    }
    if (p->twice.texture) set = &p->twice;
  } else if (on_window && p->twice.texture) {
    drop_textures(p->twice);  // the window went back to 1x
  }
  SDL_Texture* t = set->texture;
  if (grey) {
    if (!set->grey && !set->grey_failed) {
      set->grey = upload(*spr, *set, true);
      set->grey_failed = !set->grey;
    }
    if (set->grey) t = set->grey;
  }
  const int i = frame_index(*spr, *set, frame);
  const int k = set->scale, fw = spr->width * k, fh = spr->height * k;
  out.texture = t;
  out.source = SDL_Rect{(i % set->per_row) * (fw + 2 * frame_border) + frame_border,
                        (i / set->per_row) * (fh + 2 * frame_border) + frame_border, fw, fh};
  out.texture_w = set->texture_w;
  out.texture_h = set->texture_h;
  out.scale = k;
  out.opaque = set->opaque[i];
  return true;
}

bool sprite_frame_opaque(sprite_ref spr, double frame) {
  if (!spr || spr->placeholder || !state().renderer) return false;
  // Only a picture already loaded: loading one here could wait for a picture still being saved.
  sprite_pixels* p = pixels_of(spr);
  if (!p->one.texture || !p->one.opaque[frame_index(*spr, p->one, frame)]) return false;
  // The 2x set, while a window draws it, must be opaque there too.
  return !p->twice.texture || p->twice.opaque[frame_index(*spr, p->twice, frame)];
}

void sprites_release() {
  if (state().worker) {
    for (auto& [spr, p] : worker_sprites) {
      drop_textures(p->one);
      drop_textures(p->twice);
    }
    worker_sprites.clear();
    return;
  }
  for (auto& p : attached) {
    drop_textures(p->one);
    drop_textures(p->twice);
    p->owner->texture = nullptr;
  }
  attached.clear();
}

namespace {

const SDL_Color placeholder_magenta{255, 0, 255, 255};

// An opaque frame drawn whole onto the window comes out the same blended or not: unblended, its
// pixels are written without reading what lies under them.
SDL_BlendMode sprite_blend_mode(const sprite_frame& f, double alpha) {
  if (f.opaque && !state().additive && alpha_byte(alpha) == 255 && window_is_target()) return SDL_BLENDMODE_NONE;
  return blend_mode();
}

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

// A saved screen picture laid over the whole window, opaque and upright, is drawn from the calls it
// was made of (window_still): the same picture, without waiting for its pixels.
bool drawn_as_still(sprite_ref spr, double px, double py, double xscale, double yscale, double turn, rgb blend,
                    double alpha) {
  const draw_state& st = state();
  if (!window_is_target() || std::fmod(turn, 360.0) != 0 || alpha < 1 || blend != c_white || st.additive ||
      spr->placeholder || spr->frames != 1)
    return false;
  const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
  if (!near(px - spr->xorigin * xscale, 0) || !near(py - spr->yorigin * yscale, 0) ||
      !near(spr->width * xscale, st.width) || !near(spr->height * yscale, st.height))
    return false;
  sprite_pixels* p = pixels_of(spr);
  if (!p->still_checked) {
    p->still = window_still_of(spr->file);
    ++state().pictures_changed;
  }
  p->still_checked = true;
  if (!p->still) return false;
  draw_window_still(*p->still);
  return true;
}

// Turned with the view, a frame is drawn as a fill is: each corner placed from its point in the
// room. A fill cut back to the frame's edge then has that edge's very vertices, and software
// OpenGL leaves no pixel on a shared edge to neither (and an opaque fill reaches a little past it).
void draw_turned_frame(const sprite_frame& f, sprite_ref spr, double x, double y, double xscale, double yscale,
                       double angle, rgb blend, double alpha) {
  const sprite_box b = sprite_box_of(spr, x, y, xscale, yscale);
  double room[4][2] = {{b.x1, b.y1}, {b.x2, b.y1}, {b.x2, b.y2}, {b.x1, b.y2}};
  if (std::fmod(angle, 360.0) != 0) {  // its own angle turns it about its origin first
    const double c = math::dcos(angle), s = math::dsin(angle);
    for (auto& p : room) {
      const double dx = p[0] - x, dy = p[1] - y;
      p[0] = x + dx * c + dy * s;
      p[1] = y - dx * s + dy * c;
    }
  }
  const float u1 = float(f.source.x) / float(f.texture_w), v1 = float(f.source.y) / float(f.texture_h);
  const float u2 = float(f.source.x + f.source.w) / float(f.texture_w);
  const float v2 = float(f.source.y + f.source.h) / float(f.texture_h);
  const SDL_FPoint uv[4] = {{u1, v1}, {u2, v1}, {u2, v2}, {u1, v2}};
  const SDL_Color color{blend.r, blend.g, blend.b, alpha_byte(alpha)};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{state().xf.point(room[i][0], room[i][1]), color, uv[i]};
  static const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_SetTextureBlendMode(f.texture, sprite_blend_mode(f, alpha));
  SDL_RenderGeometry(state().renderer, f.texture, v, 4, indices, 6);
}

// Out of line, so that a call only kept runs none of this function's setting up.
[[gnu::noinline]] void draw_sprite_now(sprite_ref spr, double frame, double x, double y, double xscale,
                                       double yscale, double angle, rgb blend, double alpha, bool grey) {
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
  if (!grey && drawn_as_still(spr, px, py, xscale, yscale, turn, blend, alpha)) return;
  sprite_frame f;
  if (!sprite_frame_of(spr, frame, grey, f)) {
    draw_placeholder(spr, placement(px, py, xscale, yscale, turn), alpha);
    return;
  }
  if (state().xf.turned) {
    draw_turned_frame(f, spr, x, y, xscale, yscale, angle, blend, alpha);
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
  SDL_SetTextureBlendMode(f.texture, sprite_blend_mode(f, alpha));
  // SDL turns clockwise.
  SDL_RenderCopyExF(state().renderer, f.texture, &f.source, &dst, -turn, &centre,
                    static_cast<SDL_RendererFlip>(flip));
}

}  // namespace

void draw_sprite_call(sprite_ref spr, double frame, double x, double y, double xscale, double yscale, double angle,
                      rgb blend, double alpha, bool grey) {
  if (!spr || xscale == 0 || yscale == 0 || alpha <= 0) return;
  if (draw_op* op = keep(draw_op::kind::sprite)) {
    op->asset = spr, op->frame = frame, op->x = x, op->y = y;
    op->xscale = xscale, op->yscale = yscale, op->angle = angle;
    op->color = blend, op->alpha = alpha, op->flag = grey;
    if (only_kept()) return;
  }
  draw_sprite_now(spr, frame, x, y, xscale, yscale, angle, blend, alpha, grey);
}

}  // namespace draw_detail
}  // namespace zb
