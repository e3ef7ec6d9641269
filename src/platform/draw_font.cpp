// Text: fonts baked with stb_truetype into one atlas each, at the manifest's pixel height.
//
// The glyph metrics are baked without a renderer, so string_width and string_height answer the same
// in a headless run with no drawing at all; the atlas becomes a texture the first time text is
// drawn. A font that is unknown or unreadable draws each character as a magenta box.
//
// A window that shows the picture enlarged (fullscreen, maximised, a high-DPI display) draws its
// glyphs from a second atlas rasterised from the same font at the window's scale, placed by the
// 1x metrics: only the bitmaps are finer, so every measure, and the composed picture the game
// reads, stays as at 1x.
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <span>

#include "platform/draw.h"
#include "platform/draw_internal.h"
#include "platform/log.h"

namespace zb {
namespace draw_detail {
namespace {

constexpr int first_ascii = 32, ascii_count = 95;  // ' ' to '~'
constexpr char32_t apostrophe = 0x2019;
constexpr int apostrophe_slot = ascii_count, slot_count = ascii_count + 1, question_slot = '?' - first_ascii;

constexpr double text_steps[] = {1, 1.5, 2, 3, 4};

// The glyphs rasterised `step` times finer, for a window drawn straight to at that scale.
struct fine_atlas {
  double asked = 0;  // the step asked for (0: none yet)
  double step = 1;   // the step made: lower than asked when that does not fit the largest atlas
  stbtt_packedchar chars[slot_count] = {};  // in pixels of the finer atlas
  int w = 0, h = 0;
  SDL_Texture* texture = nullptr;  // nullptr: the 1x atlas is drawn
};

void release(fine_atlas& f) {
  if (f.texture) SDL_DestroyTexture(f.texture);
  f = fine_atlas{};
}

struct baked_font {
  font_asset* owner = nullptr;
  int revision = -1;
  bool failed = false;
  std::vector<unsigned char> ttf;
  stbtt_fontinfo info{};
  float scale = 1;
  int glyph[slot_count] = {};  // glyph indices, for kerning
  stbtt_packedchar chars[slot_count] = {};
  int atlas_w = 0, atlas_h = 0;
  std::vector<stbrp_rect> rects;           // each slot's place in the atlas
  std::vector<unsigned char> coverage;     // drawn when the texture is first made
  SDL_Texture* texture = nullptr;
  double ascent = 0, line_height = 0;
  // The kerning of each pair of slots in pixels, looked up in the font the first time a pair
  // meets: a text's width is asked for every frame, and the font's own lookup is a search.
  std::vector<float> kerning;  // slot_count * slot_count; NaN until looked up
  fine_atlas fine;
};

std::vector<std::unique_ptr<baked_font>> attached;
// Drawing state of each thread that draws: the frame loop, and the picture worker replaying a frame.
thread_local font_ref current_font = nullptr;
thread_local halign current_h = halign::left;
thread_local valign current_v = valign::top;
// The picture worker's own atlas textures: it reads the frame loop's baked fonts, never changes them.
thread_local std::map<const baked_font*, SDL_Texture*> worker_textures;

void set_ranges(baked_font& b, stbtt_packedchar* chars, stbtt_pack_range (&ranges)[2], double step = 1) {
  const float size = static_cast<float>(b.owner->size * step);
  ranges[0] = {};
  ranges[0].font_size = size;
  ranges[0].first_unicode_codepoint_in_range = first_ascii;
  ranges[0].num_chars = ascii_count;
  ranges[0].chardata_for_range = chars;
  ranges[1] = {};
  ranges[1].font_size = size;
  ranges[1].first_unicode_codepoint_in_range = static_cast<int>(apostrophe);
  ranges[1].num_chars = 1;
  ranges[1].chardata_for_range = chars + apostrophe_slot;
}

// Packs the glyphs into a w x h atlas and fills in their metrics as stb_truetype's drawing into
// the packed places would (one sample a pixel, one pixel of padding); false when they do not fit.
bool pack_atlas(baked_font& b, int w, int h) {
  stbtt_pack_range ranges[2];
  set_ranges(b, b.chars, ranges);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, nullptr, w, h, 0, 1, nullptr)) return false;
  b.rects.assign(slot_count, stbrp_rect{});
  const int n = stbtt_PackFontRangesGatherRects(&pack, &b.info, ranges, 2, b.rects.data());
  stbtt_PackFontRangesPackRects(&pack, b.rects.data(), n);
  stbtt_PackEnd(&pack);
  int k = 0;
  for (const stbtt_pack_range& range : ranges) {
    const float scale = stbtt_ScaleForPixelHeight(&b.info, range.font_size);
    int missing_glyph = -1;
    for (int j = 0; j < range.num_chars; ++j, ++k) {
      stbrp_rect r = b.rects[std::size_t(k)];
      stbtt_packedchar& bc = range.chardata_for_range[j];
      if (r.was_packed && r.w != 0 && r.h != 0) {
        const int glyph = stbtt_FindGlyphIndex(&b.info, range.first_unicode_codepoint_in_range + j);
        r.x += 1, r.y += 1, r.w -= 1, r.h -= 1;  // the padding, on the left and top
        int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphHMetrics(&b.info, glyph, &advance, &lsb);
        stbtt_GetGlyphBitmapBox(&b.info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        bc.x0 = static_cast<unsigned short>(r.x);
        bc.y0 = static_cast<unsigned short>(r.y);
        bc.x1 = static_cast<unsigned short>(r.x + r.w);
        bc.y1 = static_cast<unsigned short>(r.y + r.h);
        bc.xadvance = scale * advance;
        bc.xoff = static_cast<float>(x0);
        bc.yoff = static_cast<float>(y0);
        bc.xoff2 = static_cast<float>(x0 + r.w);
        bc.yoff2 = static_cast<float>(y0 + r.h);
        if (glyph == 0) missing_glyph = j;
      } else if (r.was_packed && r.w == 0 && r.h == 0 && missing_glyph >= 0) {
        bc = range.chardata_for_range[missing_glyph];
      } else {
        return false;
      }
    }
  }
  return true;
}

// Draws the glyphs into their packed places.
void draw_atlas(baked_font& b) {
  b.coverage.assign(std::size_t(b.atlas_w) * b.atlas_h, 0);
  stbtt_packedchar drawn[slot_count] = {};
  stbtt_pack_range ranges[2];
  set_ranges(b, drawn, ranges);
  for (stbtt_pack_range& range : ranges) range.h_oversample = range.v_oversample = 1;
  std::vector<stbrp_rect> rects = b.rects;
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, b.coverage.data(), b.atlas_w, b.atlas_h, 0, 1, nullptr)) return;
  stbtt_PackFontRangesRenderIntoRects(&pack, &b.info, ranges, 2, rects.data());
  stbtt_PackEnd(&pack);
  if (std::memcmp(drawn, b.chars, sizeof drawn) != 0)
    debug_log_once("font-metrics:" + b.owner->name,
                   "font '" + b.owner->name + "': its drawn glyphs differ from the metrics measured");
}

bool bake(baked_font& b) {
  const font_asset& f = *b.owner;
  if (f.placeholder || f.file.empty()) return false;
  std::filesystem::path path = assets_folder() / f.file;
  {
    // In one read of the file's size, not byte by byte; a file that cannot be read whole is none.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    b.ttf.clear();
    if (size > 0 && in.seekg(0)) {
      b.ttf.resize(static_cast<std::size_t>(size));
      if (!in.read(reinterpret_cast<char*>(b.ttf.data()), size) || in.gcount() != size) b.ttf.clear();
    }
  }
  int offset = b.ttf.empty() ? -1 : stbtt_GetFontOffsetForIndex(b.ttf.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&b.info, b.ttf.data(), offset)) {
    debug_log_once("font-unreadable:" + path.string(), "font '" + f.name + "': cannot read " + path.string() +
                                                           " as a TrueType font; drawing boxes");
    return false;
  }
  float size = static_cast<float>(f.size);
  b.scale = stbtt_ScaleForPixelHeight(&b.info, size);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&b.info, &ascent, &descent, &gap);
  b.ascent = ascent * b.scale;
  b.line_height = (ascent - descent + gap) * b.scale;
  for (int i = 0; i < ascii_count; ++i) b.glyph[i] = stbtt_FindGlyphIndex(&b.info, first_ascii + i);
  b.glyph[apostrophe_slot] = stbtt_FindGlyphIndex(&b.info, apostrophe);
  b.kerning.assign(std::size_t(slot_count) * slot_count, std::numeric_limits<float>::quiet_NaN());

  // The atlas is packed here, which is cheap and gives every glyph's metrics; its glyphs are
  // drawn only when a texture is first made of it (draw_atlas), so a run that only measures
  // text never rasterises.
  // The smallest square-ish atlas that holds every glyph.
  for (int w = 256, h = 256; w <= 4096; (w == h ? w : h) *= 2) {
    if (pack_atlas(b, w, h)) {
      b.atlas_w = w;
      b.atlas_h = h;
      return true;
    }
  }
  debug_log_once("font-too-big:" + f.name,
                 "font '" + f.name + "': its glyphs do not fit an atlas; drawing boxes");
  return false;
}

// The baked glyphs of a font, or nullptr when it draws as boxes.
baked_font* baked_of(font_ref font) {
  if (!font) return nullptr;
  auto* f = const_cast<font_asset*>(font);  // the baked slot belongs to this module
  auto* b = static_cast<baked_font*>(f->baked);
  // The worker reads fonts the frame loop made ready for it (fonts_ready_for_worker).
  if (state().worker) return b && b->revision == f->revision && !b->failed && !b->coverage.empty() ? b : nullptr;
  if (!b) {
    attached.push_back(std::make_unique<baked_font>());
    b = attached.back().get();
    b->owner = f;
    f->baked = b;
  }
  if (b->revision != f->revision) {
    if (b->texture) SDL_DestroyTexture(b->texture);
    b->texture = nullptr;
    b->coverage.clear();
    release(b->fine);
    b->revision = f->revision;
    b->failed = !bake(*b);
  }
  return b->failed ? nullptr : b;
}

// White glyphs whose alpha is the coverage.
SDL_Texture* texture_from(const baked_font& b, const std::vector<unsigned char>& coverage, int w, int h) {
  std::vector<std::uint32_t> rgba(coverage.size());
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = 0x00FFFFFFu | (std::uint32_t(coverage[i]) << 24);
  SDL_Texture* texture =
      SDL_CreateTexture(state().renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!texture) {
    debug_log_once("font-texture:" + b.owner->name, "font '" + b.owner->name + "': cannot make a texture");
    return nullptr;
  }
  SDL_UpdateTexture(texture, nullptr, rgba.data(), w * 4);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  ++state().pictures_changed;
  return texture;
}

SDL_Texture* texture_of(baked_font& b) {
  if (state().worker) {
    SDL_Texture*& t = worker_textures[&b];
    if (!t) t = texture_from(b, b.coverage, b.atlas_w, b.atlas_h);
    return t;
  }
  if (b.texture || !state().renderer) return b.texture;
  if (b.coverage.empty()) draw_atlas(b);
  b.texture = texture_from(b, b.coverage, b.atlas_w, b.atlas_h);
  return b.texture;
}

// Rasterises the glyphs `step` times finer into the smallest atlas that holds them.
bool rasterise_fine(baked_font& b, double step) {
  fine_atlas& f = b.fine;
  stbtt_pack_range ranges[2];
  set_ranges(b, f.chars, ranges, step);
  std::vector<stbrp_rect> rects(slot_count);
  for (int w = 256, h = 256; w <= 4096; (w == h ? w : h) *= 2) {
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, nullptr, w, h, 0, 1, nullptr)) return false;
    const int n = stbtt_PackFontRangesGatherRects(&pack, &b.info, ranges, 2, rects.data());
    stbtt_PackFontRangesPackRects(&pack, rects.data(), n);
    stbtt_PackEnd(&pack);
    if (!std::all_of(rects.begin(), rects.begin() + n, [](const stbrp_rect& r) { return r.was_packed != 0; }))
      continue;
    std::vector<unsigned char> coverage(std::size_t(w) * h, 0);
    if (!stbtt_PackBegin(&pack, coverage.data(), w, h, 0, 1, nullptr)) return false;
    const int drawn = stbtt_PackFontRangesRenderIntoRects(&pack, &b.info, ranges, 2, rects.data());
    stbtt_PackEnd(&pack);
    if (!drawn) return false;
    f.w = w, f.h = h;
    f.texture = texture_from(b, coverage, w, h);
    return f.texture != nullptr;
  }
  return false;
}

// The finer atlas for a window at `step`, made when first asked for and again when the window's
// step changes (fullscreen, a resize); nullptr when the 1x atlas serves.
const fine_atlas* fine_of(baked_font& b, double step) {
  fine_atlas& f = b.fine;
  if (f.asked != step) {
    release(f);
    f.asked = step;
    // A font too large for the largest atlas at this step gets the next step down.
    for (auto s = std::rbegin(text_steps); s != std::rend(text_steps); ++s) {
      if (*s > step || *s <= 1) continue;
      if (rasterise_fine(b, *s)) {
        f.step = *s;
        break;
      }
      release(f);
      f.asked = step;
    }
  }
  return f.texture ? &f : nullptr;
}

// A text split into lines of atlas slots, in buffers reused from call to call: text is measured
// and drawn many times a frame, and nothing here calls back into text drawing.
struct text_lines {
  std::vector<int> slots;
  std::vector<std::size_t> ends;  // where each line's slots end
  std::size_t size() const { return ends.size(); }
  std::span<const int> line(std::size_t n) const {
    const std::size_t begin = n == 0 ? 0 : ends[n - 1];
    return std::span<const int>(slots).subspan(begin, ends[n] - begin);
  }
};

// Splits text into lines of atlas slots: '#' or a newline breaks, "\#" is a '#'.
const text_lines& layout_lines(std::string_view text) {
  thread_local text_lines lines;
  lines.slots.clear();
  lines.ends.clear();
  auto add = [](int slot) { lines.slots.push_back(slot); };
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    char32_t cp = c;
    std::size_t length = 1;
    if (c >= 0x80) {
      length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      cp = length == 1 ? 0xFFFD : c & (0xFF >> (length + 1));
      for (std::size_t k = 1; k < length; ++k) {
        auto next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
        if ((next & 0xC0) != 0x80) {
          cp = 0xFFFD;
          length = k;
          break;
        }
        cp = (cp << 6) | (next & 0x3F);
      }
    }
    i += length;
    if (cp == '\\' && i < text.size() && text[i] == '#') {
      add('#' - first_ascii);
      ++i;
    } else if (cp == '#' || cp == '\n') {
      lines.ends.push_back(lines.slots.size());
    } else if (cp >= first_ascii && cp < first_ascii + ascii_count) {
      add(static_cast<int>(cp - first_ascii));
    } else if (cp == apostrophe) {
      add(apostrophe_slot);
    } else if (cp != '\r') {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
      debug_log_once(std::string("font-no-glyph:") + code,
                     std::string("text has the character ") + code + " that no font carries; drawing '?'");
      add(question_slot);
    }
  }
  lines.ends.push_back(lines.slots.size());
  return lines;
}

double box_size() { return current_font ? current_font->size : 24; }

double advance(baked_font* b, int slot, int next_slot) {
  if (!b) return box_size() * 0.5;
  double a = b->chars[slot].xadvance;
  if (next_slot >= 0 && state().worker) {
    a += b->scale * stbtt_GetGlyphKernAdvance(&b->info, b->glyph[slot], b->glyph[next_slot]);
  } else if (next_slot >= 0) {
    float& kern = b->kerning[std::size_t(slot) * slot_count + next_slot];
    if (std::isnan(kern)) kern = b->scale * stbtt_GetGlyphKernAdvance(&b->info, b->glyph[slot], b->glyph[next_slot]);
    a += kern;
  }
  return a;
}

double line_width(baked_font* b, std::span<const int> line) {
  double w = 0;
  for (std::size_t i = 0; i < line.size(); ++i)
    w += advance(b, line[i], i + 1 < line.size() ? line[i + 1] : -1);
  return w;
}

double line_height(const baked_font* b) { return b ? b->line_height : box_size(); }

}  // namespace

void fonts_release() {
  if (state().worker) {
    for (auto& [b, t] : worker_textures) SDL_DestroyTexture(t);
    worker_textures.clear();
    return;
  }
  for (auto& b : attached) {
    if (b->texture) SDL_DestroyTexture(b->texture);
    b->texture = nullptr;
    release(b->fine);
  }
}

void fonts_ready_for_worker(font_ref font) {
  if (baked_font* b = baked_of(font); b && b->coverage.empty()) draw_atlas(*b);
}

double text_atlas_step(double window_scale) {
  // A window a hair larger than a step (a border's pixels off) keeps that step.
  for (double step : text_steps)
    if (!(window_scale > step + 0.01)) return step;
  return std::end(text_steps)[-1];
}

}  // namespace draw_detail

using namespace draw_detail;

text_style draw_detail::current_text_style() { return {current_font, current_h, current_v}; }

void draw_detail::set_text_style(const text_style& style) {
  current_font = style.font;
  current_h = style.h;
  current_v = style.v;
}

void draw_set_font(font_ref font) { current_font = font; }
void draw_set_halign(halign h) { current_h = h; }
void draw_set_valign(valign v) { current_v = v; }

namespace {

struct text_size {
  double width, height;
};

text_size measure_now(std::string_view text) {
  baked_font* b = baked_of(current_font);
  double widest = 0;
  const text_lines& lines = layout_lines(text);
  for (std::size_t n = 0; n < lines.size(); ++n) widest = std::max(widest, line_width(b, lines.line(n)));
  return {widest, static_cast<double>(lines.size()) * line_height(b)};
}

// The last few texts measured, by font and its revision: screens measure the same texts (the
// score, a count) every step, and they change far less often than that.
struct measured_text {
  font_ref font = nullptr;
  int revision = -1;  // none yet
  std::string text;
  text_size size{};
};

text_size measure(std::string_view text) {
  // The worker's fonts come and go with what the frame loop made ready for it: measured afresh.
  if (state().worker) return measure_now(text);
  thread_local std::array<measured_text, 8> kept;
  thread_local std::size_t next = 0;
  const int revision = current_font ? current_font->revision : 0;
  for (const measured_text& m : kept)
    if (m.revision == revision && m.font == current_font && m.text == text) return m.size;
  measured_text& m = kept[next];
  next = (next + 1) % kept.size();
  m.size = measure_now(text);
  m.font = current_font;
  m.revision = revision;
  m.text.assign(text);
  return m.size;
}

}  // namespace

double string_width(std::string_view text) { return measure(text).width; }

double string_height(std::string_view text) { return measure(text).height; }

void draw_text(double x, double y, std::string_view text, rgb color, double alpha) {
  draw_text_transformed(x, y, text, 1, 1, 0, color, alpha);
}

void draw_text_transformed(double x, double y, std::string_view text, double xscale, double yscale,
                           double angle, rgb color, double alpha) {
  if (alpha <= 0 || xscale == 0 || yscale == 0) return;
  if (draw_op* op = keep(draw_op::kind::text)) {
    std::string& pool = state().deferred_text;
    op->first = static_cast<std::uint32_t>(pool.size());
    op->count = static_cast<std::uint32_t>(text.size());
    pool.append(text);
    op->asset = current_font, op->h = current_h, op->v = current_v;
    op->x = x, op->y = y, op->xscale = xscale, op->yscale = yscale, op->angle = angle;
    op->color = color, op->alpha = alpha;
    if (only_kept()) return;
  }
  if (!live()) return;
  baked_font* b = baked_of(current_font);
  double ox, oy;
  bind_target(ox, oy);
  // Straight onto a window, glyphs come from the atlas made for its scale.
  const fine_atlas* fine = b && state().window && !SDL_GetRenderTarget(state().renderer)
                               ? fine_of(*b, text_atlas_step(window_scale()))
                               : nullptr;
  SDL_Texture* texture = fine ? fine->texture : b ? texture_of(*b) : nullptr;
  if (b && !texture) b = nullptr;
  double px = x - ox, py = y - oy, turn = angle;
  if (state().xf.turned) {
    state().xf.place(x, y, px, py);
    turn += state().xf.angle;
  }
  placement at(px, py, xscale, yscale, turn);
  SDL_Color c = to_sdl(b ? color : rgb{255, 0, 255}, alpha);

  const text_lines& lines = layout_lines(text);
  double lh = line_height(b);
  double top = current_v == valign::top      ? 0
               : current_v == valign::middle ? -lh * lines.size() / 2
                                             : -lh * lines.size();
  // Reused from call to call, so a steady frame allocates nothing for its text.
  thread_local std::vector<SDL_Vertex> v;
  thread_local std::vector<int> indices;
  v.clear();
  indices.clear();
  auto quad = [&](double l, double t, double r, double bt, float u0, float v0, float u1, float v1) {
    int base = static_cast<int>(v.size());
    v.push_back({at.at(l, t), c, {u0, v0}});
    v.push_back({at.at(r, t), c, {u1, v0}});
    v.push_back({at.at(r, bt), c, {u1, v1}});
    v.push_back({at.at(l, bt), c, {u0, v1}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::span<const int> line = lines.line(n);
    double w = line_width(b, line);
    double pen = current_h == halign::left ? 0 : current_h == halign::center ? -w / 2 : -w;
    double line_top = top + lh * n;
    for (std::size_t i = 0; i < line.size(); ++i) {
      int slot = line[i];
      double step = advance(b, slot, i + 1 < line.size() ? line[i + 1] : -1);
      if (b) {
        // A finer atlas's glyph boxes are in its own pixels: k of them make a picture pixel.
        const stbtt_packedchar& g = fine ? fine->chars[slot] : b->chars[slot];
        const double k = fine ? fine->step : 1;
        const float aw = float(fine ? fine->w : b->atlas_w), ah = float(fine ? fine->h : b->atlas_h);
        double baseline = line_top + b->ascent;
        if (g.x1 > g.x0)
          quad(pen + g.xoff / k, baseline + g.yoff / k, pen + g.xoff2 / k, baseline + g.yoff2 / k, g.x0 / aw,
               g.y0 / ah, g.x1 / aw, g.y1 / ah);
      } else if (slot != 0) {
        quad(pen + step * 0.1, line_top + lh * 0.15, pen + step * 0.9, line_top + lh * 0.85, 0, 0, 0, 0);
      }
      pen += step;
    }
  }
  if (v.empty()) return;
  SDL_Renderer* r = state().renderer;
  if (texture) SDL_SetTextureBlendMode(texture, blend_mode());
  SDL_SetRenderDrawBlendMode(r, blend_mode());
  SDL_RenderGeometry(r, b ? texture : nullptr, v.data(), static_cast<int>(v.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

}  // namespace zb
