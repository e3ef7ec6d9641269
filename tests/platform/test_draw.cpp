// Drawing, checked the way CI sees it: headless, no display, a screenshot read back pixel by pixel.
//
// The fixture sprite spr_box has two 8 x 8 frames with its origin in the middle: frame 0 is red
// on its left half and blue on its right, frame 1 is green.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/draw.h"
#include "platform/draw_internal.h"
#include "platform/log.h"
#include "save_folder.h"

namespace zb {
namespace {

using testing::save_folder;

const std::filesystem::path fixture = std::filesystem::path(ZB_TEST_DATA) / "assets_fixture";
// Any TrueType font serves; the fixture does not carry one because of its size.
const std::filesystem::path system_font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  rgb at(int x, int y) const {
    const unsigned char* p = &rgba[(std::size_t(y) * width + x) * 4];
    return rgb{p[0], p[1], p[2]};
  }
};

picture read_png(const std::filesystem::path& file) {
  picture p;
  int channels = 0;
  picture_wait(file);
  unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 4);
  if (!data) return p;
  p.rgba.assign(data, data + std::size_t(p.width) * p.height * 4);
  stbi_image_free(data);
  return p;
}

constexpr rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, magenta{255, 0, 255};

bool near(rgb a, rgb b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

std::string show(rgb c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

#define EXPECT_PIXEL(pic, x, y, colour) \
  EXPECT_TRUE(near((pic).at(x, y), colour)) << "at " << (x) << ", " << (y) << ": " << show((pic).at(x, y))

class draw : public ::testing::Test {
 protected:
  void SetUp() override {
    // Headless drawing must not need a display at all.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::filesystem::copy(fixture, folder.path(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder / "fonts");
    if (std::filesystem::exists(system_font))
      std::filesystem::copy_file(system_font, folder / "fonts" / "test.ttf");
    std::string error;
    ASSERT_TRUE(assets_load(folder.path(), &error)) << error;
    ASSERT_TRUE(draw_init(draw_config{.headless = true}, &error)) << error;
    draw_set_view(0, 0, 0);
    gpu_set_blendmode_add(false);
    draw_set_halign(halign::left);
    draw_set_valign(valign::top);
  }
  void TearDown() override { draw_shutdown(); }

  picture shot() {
    auto file = folder / "shot.png";
    EXPECT_TRUE(draw_save_screenshot(file));
    picture p = read_png(file);
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);
    return p;
  }

  bool has_font() const { return std::filesystem::exists(system_font); }

  // The font file loaded as "fnt_test" and made the font drawn with.
  void use_as_test_font(const std::filesystem::path& file) {
    std::filesystem::copy_file(file, folder / "fonts" / "test.ttf", std::filesystem::copy_options::overwrite_existing);
    std::string error;
    ASSERT_TRUE(assets_load(folder.path(), &error)) << error;
    draw_set_font(font("fnt_test"));
  }

  // The system's font, where there is one, and every font the game ships.
  std::vector<std::filesystem::path> fonts_to_try() const {
    std::vector<std::filesystem::path> fonts;
    if (has_font()) fonts.push_back(system_font);
    for (const auto& entry : std::filesystem::directory_iterator(fixture / ".." / ".." / ".." / "assets" / "fonts"))
      if (entry.path().extension() == ".otf" || entry.path().extension() == ".ttf") fonts.push_back(entry.path());
    return fonts;
  }

  save_folder folder;
};

TEST_F(draw, rectangles_land_where_drawn_with_exclusive_edges) {
  draw_begin_frame(true);
  draw_rectangle(200, 150, 100, 100, c_white, 1);  // corners in any order
  draw_rectangle(300, 100, 340, 140, red, 1, true);
  draw_end_frame();
  picture p = shot();
  EXPECT_PIXEL(p, 100, 100, c_white);
  EXPECT_PIXEL(p, 199, 149, c_white);
  EXPECT_PIXEL(p, 200, 150, c_black);
  EXPECT_PIXEL(p, 99, 125, c_black);
  EXPECT_PIXEL(p, 300, 120, red);
  EXPECT_PIXEL(p, 339, 120, red);
  EXPECT_PIXEL(p, 320, 120, c_black) << "an outline is hollow";
}

TEST_F(draw, the_view_shifts_and_turns_the_room_but_not_the_gui) {
  struct view_case {
    const char* name;
    double view_x, view_y, angle;
    int room_x, room_y;      // where a small square is drawn in the room
    int screen_x, screen_y;  // where it must appear
  };
  const view_case cases[] = {
      {"still", 0, 0, 0, 400, 300, 400, 300},
      {"shifted", 100, 50, 0, 400, 300, 300, 250},
      // Counter-clockwise about the centre (640, 360): a point right of it moves above it.
      {"quarter turn", 0, 0, 90, 840, 360, 640, 160},
      {"quarter turn back", 0, 0, -90, 840, 360, 640, 560},
      {"half turn", 0, 0, 180, 740, 400, 540, 320},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    draw_set_view(c.view_x, c.view_y, c.angle);
    draw_begin_frame(true);
    draw_rectangle(c.room_x - 5, c.room_y - 5, c.room_x + 5, c.room_y + 5, c_white, 1);
    draw_begin_gui();
    draw_rectangle(10, 10, 20, 20, green, 1);
    draw_end_frame();
    picture p = shot();
    EXPECT_PIXEL(p, c.screen_x, c.screen_y, c_white);
    if (c.screen_x != c.room_x || c.screen_y != c.room_y) {
      EXPECT_PIXEL(p, c.room_x, c.room_y, c_black);
    }
    EXPECT_PIXEL(p, 15, 15, green) << "the GUI goes on top, unshifted and unturned";
  }
}

TEST_F(draw, sprites_frames_origin_flip_and_turn) {
  sprite_ref box = sprite("spr_box");
  draw_begin_frame(true);
  draw_sprite(box, 1, 100, 100);                                 // green, centred on (100, 100)
  draw_sprite(box, 2, 200, 100);                                 // frame 2 wraps to frame 0
  draw_sprite(box, -1, 300, 100);                                // and -1 to frame 1
  draw_sprite_ext(box, 0, 400, 100, 4, 4, 0, c_white, 1);        // 32 x 32
  draw_sprite_ext(box, 0, 500, 100, -4, 4, 0, c_white, 1);       // mirrored: blue on the left
  draw_sprite_ext(box, 0, 600, 100, 4, 4, 90, c_white, 1);       // turned left: blue on top
  draw_sprite_ext(box, 0, 700, 100, 4, 4, 0, {255, 255, 0}, 1);  // blend removes the blue
  draw_end_frame();
  picture p = shot();
  EXPECT_PIXEL(p, 97, 97, green);
  EXPECT_PIXEL(p, 103, 103, green);
  EXPECT_PIXEL(p, 105, 100, c_black);
  EXPECT_PIXEL(p, 197, 100, red);
  EXPECT_PIXEL(p, 202, 100, blue);
  EXPECT_PIXEL(p, 300, 100, green);
  EXPECT_PIXEL(p, 386, 100, red);
  EXPECT_PIXEL(p, 413, 100, blue);
  EXPECT_PIXEL(p, 392, 85, red);
  EXPECT_PIXEL(p, 418, 100, c_black);
  EXPECT_PIXEL(p, 486, 100, blue);
  EXPECT_PIXEL(p, 513, 100, red);
  EXPECT_PIXEL(p, 600, 87, blue);
  EXPECT_PIXEL(p, 600, 113, red);
  EXPECT_PIXEL(p, 686, 100, red);
  EXPECT_PIXEL(p, 713, 100, c_black);
}

// Scaled by a window's letterbox, a frame's edge pixels are filtered with what lies around them
// in the texture (the GPU's linear filter; the software renderer samples nearest, so the test
// reads the texture): that must be the frame's own edge, never the next frame of the strip.
TEST_F(draw, each_frame_is_framed_by_its_own_edge_in_the_texture) {
  sprite_ref box = sprite("spr_box");
  SDL_Renderer* r = draw_detail::state().renderer;
  for (int frame : {0, 1}) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    draw_detail::sprite_frame f;
    ASSERT_TRUE(draw_detail::sprite_frame_of(box, frame, false, f));
    // The frame with one pixel round it, copied one to one onto a cleared target.
    const SDL_Rect around{f.source.x - 1, f.source.y - 1, f.source.w + 2, f.source.h + 2};
    ASSERT_GE(around.x, 0);
    ASSERT_GE(around.y, 0);
    ASSERT_LE(around.x + around.w, f.texture_w);
    ASSERT_LE(around.y + around.h, f.texture_h);
    SDL_SetRenderTarget(r, draw_detail::screen_target());
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_SetTextureColorMod(f.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(f.texture, 255);
    SDL_SetTextureBlendMode(f.texture, SDL_BLENDMODE_NONE);
    const SDL_Rect to{0, 0, around.w, around.h};
    SDL_RenderCopy(r, f.texture, &around, &to);
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(draw_detail::read_pixels(draw_detail::screen_target(), to, rgba));
    auto at = [&](int x, int y) {
      const std::uint8_t* q = &rgba[(std::size_t(y) * to.w + x) * 4];
      return rgb{q[0], q[1], q[2]};
    };
    for (int y = 0; y < to.h; ++y) {
      for (int x = 0; x < to.w; ++x) {
        const int ix = std::clamp(x, 1, to.w - 2), iy = std::clamp(y, 1, to.h - 2);
        if (ix == x && iy == y) continue;
        EXPECT_TRUE(near(at(x, y), at(ix, iy))) << "border " << x << ", " << y << " is " << show(at(x, y))
                                                 << ", the edge beside it " << show(at(ix, iy));
      }
    }
  }
}

TEST_F(draw, alpha_grey_and_additive_blending) {
  sprite_ref box = sprite("spr_box");
  draw_begin_frame(true);
  draw_sprite_ext(box, 1, 100, 100, 4, 4, 0, c_white, 0.5);
  draw_sprite_grey(box, 0, 200, 100, 4, 4, 0, c_white, 1);
  draw_rectangle(300, 80, 340, 120, {100, 100, 100}, 1);
  gpu_set_blendmode_add(true);
  draw_rectangle(300, 80, 340, 120, {100, 100, 100}, 1);
  draw_rectangle(400, 80, 440, 120, {200, 200, 200}, 0.5);
  gpu_set_blendmode_add(false);
  draw_end_frame();
  picture p = shot();
  EXPECT_PIXEL(p, 100, 100, (rgb{0, 128, 0}));
  rgb left = p.at(190, 100), right = p.at(210, 100);
  EXPECT_TRUE(left.r == left.g && left.g == left.b && left.r > 40) << show(left);
  EXPECT_TRUE(right.r == right.g && right.g == right.b && right.r > 10) << show(right);
  EXPECT_NE(left, right) << "red and blue turn to different greys";
  EXPECT_PIXEL(p, 320, 100, (rgb{200, 200, 200}));
  EXPECT_PIXEL(p, 420, 100, (rgb{100, 100, 100})) << "additive is source alpha, one";
}

TEST_F(draw, placeholders_are_magenta_boxes_of_their_mask) {
  debug_log_capture(true);
  draw_begin_frame(true);
  draw_sprite(sprite("spr_nowhere"), 0, 500, 300);  // 64 x 64 from its origin at the corner
  draw_sprite(sprite("spr_lost"), 0, 800, 300);     // its own 16 x 16 mask about its centre
  draw_end_frame();
  picture p = shot();
  EXPECT_PIXEL(p, 502, 302, magenta);
  EXPECT_PIXEL(p, 561, 361, magenta);
  EXPECT_PIXEL(p, 566, 366, c_black);
  EXPECT_PIXEL(p, 793, 293, magenta);
  EXPECT_PIXEL(p, 806, 306, magenta);
  EXPECT_PIXEL(p, 810, 300, c_black);
  debug_log_capture(false);
}

TEST_F(draw, an_uncaptured_frame_is_drawn_when_the_screen_is_read) {
  draw_begin_frame(true);
  draw_rectangle(0, 0, 50, 50, c_white, 1);
  draw_end_frame();
  // Kept as its calls, under the view and blend mode and font each call had.
  draw_begin_frame(false);
  draw_clear(red);
  draw_set_view(100, 0, 0);
  draw_rectangle(200, 100, 300, 200, green, 1);
  draw_begin_gui();
  draw_rectangle(0, 600, 40, 640, blue, 1);
  draw_end_frame();
  draw_set_view(0, 0, 0);
  // A picture drawn into a surface between frames is real at once, and the copy of the screen
  // it reads is the kept frame.
  int s = surface_create(1280, 720);
  surface_copy_screen(s);
  surface_set_target(s);
  draw_rectangle(600, 600, 620, 620, green, 1);
  surface_reset_target();
  ASSERT_TRUE(surface_save_png(s, folder / "copy.png", 0, 0, 1280, 720));
  picture copy = read_png(folder / "copy.png");
  EXPECT_PIXEL(copy, 25, 25, red);
  EXPECT_PIXEL(copy, 150, 150, green);
  EXPECT_PIXEL(copy, 250, 150, red);
  EXPECT_PIXEL(copy, 20, 620, blue);
  EXPECT_PIXEL(copy, 610, 610, green);

  // A frame whose drawing is switched off (no frame bracket at all) keeps the picture.
  picture p = shot();
  EXPECT_PIXEL(p, 150, 150, green);
  EXPECT_PIXEL(p, 610, 610, red);
  // The next kept frame replaces it.
  draw_begin_frame(false);
  draw_rectangle(0, 0, 50, 50, blue, 1);
  draw_end_frame();
  p = shot();
  EXPECT_PIXEL(p, 25, 25, blue);
  EXPECT_PIXEL(p, 150, 150, c_black);
  surface_free(s);
}

// A sprite or rectangle kept by its caller (the frame's list has room and its drawing state is
// kept) is the very call the drawing module keeps when it cannot be (the first call after the view
// changed), and calls that are not to be kept (into a surface, or out of range) are not.
TEST_F(draw, a_call_kept_at_its_caller_is_the_call_the_drawing_module_keeps) {
  using draw_detail::draw_op;
  sprite_ref box = sprite("spr_box");
  const std::function<void()> calls[] = {
      [&] { draw_sprite(box, 1, 100, 100); },
      [&] { draw_sprite_ext(box, 2.5, -40, 7, -4, 0.5, 33, rgb{1, 2, 3}, 0.25); },
      [&] { draw_sprite_grey(box, 0, 5, 6, 2, 3, -90, c_white, 1); },
      [&] { draw_rectangle(10, 20, 30, 40, green, 0.5); },
      [&] { draw_rectangle(300, 200, 100, 50, blue, 1, true); },
  };
  std::vector<draw_op>& kept = draw_detail::state().deferred;
  for (int frame = 0; frame < 2; ++frame) {  // the first frame's list starts with no room
    draw_begin_frame(false);
    draw_set_issuer(7, 1);
    for (const auto& call : calls) {
      draw_set_view(frame, 0, 0);  // the next call goes through the drawing module
      call();
      call();  // and this one, when the list has room, not
      ASSERT_GE(kept.size(), 2u);
      draw_op by_module = kept[kept.size() - 2], by_caller = kept.back();
      EXPECT_EQ(by_caller.nth, by_module.nth + 1);
      EXPECT_EQ(by_caller.context, by_module.context);
      by_caller.nth = by_module.nth;
      EXPECT_TRUE(by_caller == by_module) << "call " << (&call - calls) << " in frame " << frame;
    }
    const std::size_t count = kept.size();
    draw_sprite_ext(box, 0, 1, 1, 0, 1, 0, c_white, 1);  // scaled to nothing
    draw_sprite_ext(box, 0, 1, 1, 1, 1, 0, c_white, 0);  // unseen
    draw_sprite(nullptr, 0, 1, 1);
    const int s = surface_create(64, 64);
    surface_set_target(s);
    draw_sprite(box, 0, 1, 1);
    draw_rectangle(0, 0, 8, 8, red, 1);
    surface_reset_target();
    surface_free(s);
    EXPECT_EQ(kept.size(), count);
    draw_end_frame();
  }
  draw_set_issuer(0, 0);
}

TEST_F(draw, lines_and_triangle_strips) {
  const strip_vertex band[] = {
      {.x = 100, .y = 300, .color = red, .alpha = 1},  {.x = 100, .y = 340, .color = red, .alpha = 1},
      {.x = 300, .y = 300, .color = blue, .alpha = 1}, {.x = 300, .y = 340, .color = blue, .alpha = 1},
      {.x = 500, .y = 300, .color = blue, .alpha = 0}, {.x = 500, .y = 340, .color = blue, .alpha = 0},
  };
  const strip_vertex textured[] = {
      {.x = 600, .y = 300, .color = c_white, .alpha = 1, .u = 0, .v = 0},
      {.x = 600, .y = 340, .color = c_white, .alpha = 1, .u = 0, .v = 1},
      {.x = 680, .y = 300, .color = c_white, .alpha = 1, .u = 2, .v = 0},  // clamped to the frame's edge
      {.x = 680, .y = 340, .color = c_white, .alpha = 1, .u = 2, .v = 1},
  };
  draw_begin_frame(true);
  draw_line_width(100, 200, 300, 200, 10, c_white, 1);
  draw_line_width(400, 100, 400, 250, 6, green, 1);
  draw_triangle_strip(band);
  draw_triangle_strip(textured, sprite("spr_box"));
  draw_end_frame();
  picture p = shot();
  EXPECT_PIXEL(p, 200, 197, c_white);
  EXPECT_PIXEL(p, 200, 203, c_white);
  EXPECT_PIXEL(p, 200, 208, c_black);
  EXPECT_PIXEL(p, 400, 200, green);
  EXPECT_PIXEL(p, 405, 200, c_black);
  rgb left = p.at(110, 320), right = p.at(290, 320), fading = p.at(400, 320);
  EXPECT_GT(left.r, 200) << show(left);
  EXPECT_GT(right.b, 200) << show(right);
  EXPECT_TRUE(fading.b > 60 && fading.b < 200) << "alpha fades along the strip: " << show(fading);
  EXPECT_PIXEL(p, 605, 320, red);
  EXPECT_PIXEL(p, 675, 320, blue);
}

TEST_F(draw, text_metrics_follow_the_font) {
  if (!has_font()) GTEST_SKIP() << "needs " << system_font;
  draw_set_font(font("fnt_test"));
  double one = string_width("a"), three = string_width("abc");
  EXPECT_GT(one, 0);
  EXPECT_GT(three, 2 * one);
  EXPECT_DOUBLE_EQ(string_width("abc#a"), three) << "the widest line";
  EXPECT_DOUBLE_EQ(string_height("a#b#c"), 3 * string_height("a"));
  EXPECT_GT(string_height("a"), 32 * 0.9);
  EXPECT_DOUBLE_EQ(string_height("a\\#b"), string_height("a")) << "\\# is a '#' itself";
  EXPECT_GT(string_width("a\\#b"), string_width("ab") + one / 2);

  debug_log_capture(true);
  EXPECT_GT(string_width("\xE2\x80\x99"), 0) << "the typographic apostrophe is baked";
  EXPECT_EQ(debug_log_captured().find("U+"), std::string_view::npos);
  EXPECT_DOUBLE_EQ(string_width("\xC3\xA9"), string_width("?")) << "a character no font carries shows as '?'";
  EXPECT_NE(debug_log_captured().find("U+00E9"), std::string_view::npos);
  debug_log_capture(false);

  draw_set_font(font("fnt_nowhere"));  // boxes, 24 pixels high
  EXPECT_DOUBLE_EQ(string_width("abcd"), 48);
  EXPECT_DOUBLE_EQ(string_height("ab#cd"), 48);
}

TEST_F(draw, text_metrics_need_no_renderer) {
  if (!has_font()) GTEST_SKIP() << "needs " << system_font;
  draw_set_font(font("fnt_test"));
  double drawn = string_width("Zog Bim");
  draw_shutdown();
  EXPECT_DOUBLE_EQ(string_width("Zog Bim"), drawn);
  draw_begin_frame(true);  // with nothing to draw on, draws are skipped
  draw_text(0, 0, "Zog Bim", c_white, 1);
  draw_sprite(sprite("spr_box"), 0, 10, 10);
  draw_end_frame();
  EXPECT_FALSE(draw_save_screenshot(folder / "none.png"));
}

// The bounding box of the pixels brighter than black.
struct bounds {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
bounds lit(const picture& p) {
  bounds b;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      rgb c = p.at(x, y);
      if (c.r + c.g + c.b > 60) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
    }
  return b;
}

// A real window and renderer on SDL's dummy driver, on no display; false, with SDL's reason, where
// it cannot make one.
bool open_dummy_window(std::string& error, bool interpolate = false) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const bool opened =
      draw_init(draw_config{.headless = false, .vsync = false, .direct = true, .interpolate = interpolate}, &error);
  unsetenv("SDL_VIDEODRIVER");
  return opened;
}

// The dummy window at the picture's own size, drawing to itself, so that it shows the composed
// picture pixel for pixel; false, with SDL's reason, where none opens.
bool open_picture_sized_window(std::string& error) {
  if (!open_dummy_window(error, true)) return false;
  SDL_SetWindowSize(draw_detail::state().window, 1280, 720);
  SDL_PumpEvents();
  SDL_SetRenderTarget(draw_detail::state().renderer, nullptr);
  gpu_set_blendmode_add(false);
  return true;
}

// What a 1280 x 720 window shows.
picture read_window() {
  picture shown{1280, 720, std::vector<std::uint8_t>(1280 * 720 * 4)};
  EXPECT_EQ(SDL_RenderReadPixels(draw_detail::state().renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shown.rgba.data(),
                                 1280 * 4),
            0);
  return shown;
}

// The composed picture the game reads of its screen, saved and read back.
void read_composed(const std::filesystem::path& folder, picture& composed) {
  const auto file = folder / "composed.png";
  ASSERT_TRUE(draw_save_screenshot(file));
  composed = read_png(file);
  ASSERT_EQ(composed.width, 1280);
}

// After a frame in an enlarged window: what the window shows, at its own size, and the composed
// picture the game reads, which stays at 1x.
void read_window_and_composed(SDL_Renderer* r, const std::filesystem::path& folder, picture& shown,
                              picture& composed) {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);
  shown = picture{ow, oh, std::vector<std::uint8_t>(std::size_t(ow) * oh * 4)};
  ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, shown.rgba.data(), ow * 4), 0);
  read_composed(folder, composed);
}

// The pixels of the 1280x720 composed picture that `shown`, read from its row `top`, differs from
// by more than `tolerance` (the sum of the channels' differences).
long pixels_differing(const picture& shown, int top, const picture& composed, int tolerance) {
  long differing = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      const rgb a = shown.at(x, y + top), b = composed.at(x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > tolerance) ++differing;
    }
  return differing;
}

// The window shows the composed picture the game reads, pixel for pixel.
void expect_window_shows_composed(const std::filesystem::path& folder) {
  const picture shown = read_window();
  picture composed;
  ASSERT_NO_FATAL_FAILURE(read_composed(folder, composed));
  EXPECT_EQ(pixels_differing(shown, 0, composed, 0), 0);
}

// In the same place and size: the box on the window is the composed picture's times the scale.
void expect_scaled(const bounds& on_window, const bounds& at, double scale) {
  EXPECT_NEAR(on_window.left / scale, at.left, 1.5);
  EXPECT_NEAR(on_window.right / scale, at.right, 1.5);
  EXPECT_NEAR(on_window.top / scale, at.top, 1.5);
  EXPECT_NEAR(on_window.bottom / scale, at.bottom, 1.5);
}

// Glyphs are measured when a font is first used and drawn into its atlas only when text is first
// drawn: what was measured must be where the drawn glyphs are, for the game's fonts too (CFF
// outlines among them), or text would sit off its measured box.
TEST_F(draw, text_measured_before_its_atlas_is_drawn_matches_it) {
  const std::vector<std::filesystem::path> fonts = fonts_to_try();
  const char* text = "AVATAR Wg'j, \xE2\x80\x99#~{|}";
  for (const auto& file : fonts) {
    SCOPED_TRACE(file.string());
    ASSERT_NO_FATAL_FAILURE(use_as_test_font(file));
    const double width = string_width(text), height = string_height(text);
    debug_log_capture(true);
    draw_begin_frame(true);
    draw_text(10, 10, text, c_white, 1);
    draw_end_frame();
    EXPECT_GT(lit(shot()).right, 10) << "the text was drawn";
    EXPECT_EQ(debug_log_captured().find("differ"), std::string_view::npos) << debug_log_captured();
    debug_log_capture(false);
    EXPECT_EQ(string_width(text), width);
    EXPECT_EQ(string_height(text), height);
  }
  EXPECT_GE(fonts.size(), 4u) << "the game's own fonts were tried";
}

// Texts are measured once while their font stays the same: a font loaded again from another
// file measures them afresh, as a text never measured before is.
TEST_F(draw, a_text_is_measured_again_in_a_reloaded_font) {
  const std::vector<std::filesystem::path> fonts = fonts_to_try();
  ASSERT_GE(fonts.size(), 2u);
  std::vector<double> widths;
  for (const auto& file : fonts) {
    SCOPED_TRACE(file.string());
    ASSERT_NO_FATAL_FAILURE(use_as_test_font(file));
    // Two lines of the text: as wide as it, twice as high, and a text of its own.
    EXPECT_EQ(string_width("Zog Bim 1,234"), string_width("Zog Bim 1,234#Zog Bim 1,234"));
    EXPECT_EQ(2 * string_height("Zog Bim 1,234"), string_height("Zog Bim 1,234#Zog Bim 1,234"));
    widths.push_back(string_width("Zog Bim 1,234"));
  }
  std::sort(widths.begin(), widths.end());
  EXPECT_NE(widths.front(), widths.back()) << "the fonts tried measure the text differently";
}

TEST_F(draw, text_is_drawn_inside_its_measured_box_by_alignment) {
  if (!has_font()) GTEST_SKIP() << "needs " << system_font;
  struct align_case {
    const char* name;
    halign h;
    valign v;
    double box_x, box_y;  // the measured box's top-left corner, for text drawn at (640, 360)
  };
  draw_set_font(font("fnt_test"));
  const char* text = "Hello#World\xE2\x80\x99s";
  double w = string_width(text), h = string_height(text);
  const align_case cases[] = {
      {"top left", halign::left, valign::top, 640, 360},
      {"centred", halign::center, valign::middle, 640 - w / 2, 360 - h / 2},
      {"bottom right", halign::right, valign::bottom, 640 - w, 360 - h},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    draw_set_halign(c.h);
    draw_set_valign(c.v);
    draw_begin_frame(true);
    draw_text(640, 360, text, c_white, 1);
    draw_end_frame();
    bounds b = lit(shot());
    ASSERT_GE(b.right, 0) << "something was drawn";
    EXPECT_GE(b.left, c.box_x - 1);
    EXPECT_LE(b.right, c.box_x + w + 1);
    EXPECT_GE(b.top, c.box_y - 1);
    EXPECT_LE(b.bottom, c.box_y + h + 1);
    EXPECT_GT(b.right - b.left, w * 0.8) << "the text fills its width";
    EXPECT_GT(b.bottom - b.top, h * 0.6) << "both lines are drawn";
  }
  // Doubled and turned a quarter left: the text reads upwards, so it is tall and narrow.
  draw_set_halign(halign::left);
  draw_set_valign(valign::top);
  draw_begin_frame(true);
  draw_text_transformed(640, 600, "Hello", 2, 2, 90, c_white, 1);
  draw_end_frame();
  bounds b = lit(shot());
  draw_set_font(font("fnt_test"));
  EXPECT_GT(b.bottom - b.top, 2 * string_width("Hello") * 0.85);
  EXPECT_LT(b.bottom - b.top, 2 * string_width("Hello") + 2);
  EXPECT_LT(b.right - b.left, 2 * string_height("Hello"));
  EXPECT_LE(b.bottom, 601);
  EXPECT_GE(b.left, 639);
}

TEST_F(draw, surfaces_draw_copy_and_save_parts) {
  int s = surface_create(64, 32);
  ASSERT_TRUE(surface_exists(s));
  EXPECT_EQ(surface_get_width(s), 64);
  EXPECT_EQ(surface_get_height(s), 32);
  draw_set_view(1000, 1000, 0);  // a surface is drawn in its own pixels, whatever the view
  draw_begin_frame(true);
  surface_set_target(s);
  draw_clear(red);
  draw_rectangle(0, 0, 8, 8, green, 1);
  surface_reset_target();
  draw_begin_gui();
  draw_surface_ext(s, 100, 100, 1, 1, 0, c_white, 1);
  draw_surface_ext(s, 300, 100, 2, 2, 0, c_white, 1);
  draw_end_frame();
  picture p = shot();
  EXPECT_PIXEL(p, 102, 102, green);
  EXPECT_PIXEL(p, 150, 120, red);
  EXPECT_PIXEL(p, 170, 120, c_black);
  EXPECT_PIXEL(p, 420, 160, red);
  EXPECT_PIXEL(p, 310, 110, green);

  struct part_case {
    const char* name;
    int x, y, w, h;
    int saved_w, saved_h;  // 0: nothing saved
  };
  const part_case parts[] = {
      {"inside", 4, 4, 16, 10, 16, 10},
      {"over the edge", 56, 20, 20, 20, 8, 12},
      {"outside", 64, 0, 10, 10, 0, 0},
  };
  for (const auto& c : parts) {
    SCOPED_TRACE(c.name);
    auto file = folder / (std::string(c.name) + ".png");
    EXPECT_EQ(surface_save_png(s, file, c.x, c.y, c.w, c.h), c.saved_w > 0);
    picture saved = read_png(file);
    EXPECT_EQ(saved.width, c.saved_w);
    EXPECT_EQ(saved.height, c.saved_h);
    if (c.name == parts[0].name) {
      EXPECT_PIXEL(saved, 0, 0, green);
      EXPECT_PIXEL(saved, 10, 8, red);
    }
  }

  int copy = surface_create(1280, 720);
  surface_copy_screen(copy);
  ASSERT_TRUE(surface_save_png(copy, folder / "copy.png", 100, 100, 64, 32));
  picture copied = read_png(folder / "copy.png");
  EXPECT_PIXEL(copied, 2, 2, green);
  EXPECT_PIXEL(copied, 50, 20, red);

  surface_free(s);
  EXPECT_FALSE(surface_exists(s));
  EXPECT_FALSE(surface_save_png(s, folder / "gone.png", 0, 0, 8, 8));
  EXPECT_EQ(surface_create(8, 8), s) << "a freed id is used again";
  EXPECT_EQ(surface_create(0, 8), -1);
}

TEST_F(draw, display_and_render_surface_sizes) {
  int w = 0, h = 0;
  draw_display_size(w, h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  draw_set_display_size(1080, 2340);
  draw_display_size(w, h);
  EXPECT_EQ(w, 1080);
  EXPECT_EQ(h, 2340);
  draw_set_display_size(0, 0);
  draw_resize_render_surface(2340, 1080);
  EXPECT_EQ(render_surface_width(), 2340);
  EXPECT_EQ(render_surface_height(), 1080);
  draw_resize_render_surface(0, 1080);
  EXPECT_EQ(render_surface_width(), 2340) << "a size of nothing is ignored";
}

// Pictures are written off the frame loop: a sprite made from one at once shows its pixels, the
// file is whole once waited for (also at shutdown), and a write that fails says so.
TEST_F(draw, saved_pictures_are_usable_at_once_and_whole_when_waited_for) {
  draw_begin_frame(true);
  draw_rectangle(0, 0, 1280, 720, blue, 1);
  draw_rectangle(0, 0, 40, 30, red, 1);
  draw_end_frame();
  const auto file = folder / "just_saved.png";
  const int capture = surface_create(1280, 720);
  surface_copy_screen(capture);
  ASSERT_TRUE(surface_save_png(capture, file, 0, 0, 1280, 720));
  sprite_ref card = sprite_add_png(file, 0, 0);
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->placeholder);
  EXPECT_EQ(card->width, 1280);
  EXPECT_EQ(card->height, 720);
  draw_begin_frame(true);
  draw_sprite_ext(card, 0, 100, 100, 0.5, 0.5, 0, c_white, 1);
  draw_end_frame();
  picture p = shot();
  EXPECT_PIXEL(p, 105, 105, red);
  EXPECT_PIXEL(p, 300, 300, blue);

  // Many saves of one file in a row leave the last one, complete.
  for (int i = 0; i < 5; ++i) {
    draw_begin_frame(true);
    draw_rectangle(0, 0, 1280, 720, i == 4 ? green : red, 1);
    draw_end_frame();
    surface_copy_screen(capture);
    ASSERT_TRUE(surface_save_png(capture, file, 0, 0, 1280, 720));
  }
  EXPECT_TRUE(picture_wait(file));
  picture last = read_png(file);
  EXPECT_EQ(last.width, 1280);
  EXPECT_PIXEL(last, 640, 360, green);
  EXPECT_FALSE(std::filesystem::exists(folder / "just_saved.png.tmp"));

  const auto nowhere = folder / "no such folder" / "shot.png";
  EXPECT_TRUE(draw_save_screenshot(nowhere)) << "queued";
  EXPECT_FALSE(picture_wait(nowhere)) << "the failed write is answered";
  const int whole = surface_create(64, 64);
  EXPECT_TRUE(surface_save_png(whole, nowhere, 0, 0, 64, 64)) << "queued";
  EXPECT_FALSE(picture_wait(nowhere)) << "the failed write is answered";
  EXPECT_FALSE(std::filesystem::exists(nowhere));

  // A screenshot is a picture like the others: a sprite made from it at once reads its pixels.
  const auto screen = folder / "screen.png";
  ASSERT_TRUE(draw_save_screenshot(screen));
  sprite_ref backdrop = sprite_add_png(screen, 0, 0);
  ASSERT_NE(backdrop, nullptr);
  EXPECT_FALSE(backdrop->placeholder);
  EXPECT_EQ(backdrop->width, 1280);
  EXPECT_TRUE(picture_wait(screen));
  EXPECT_PIXEL(read_png(screen), 640, 360, green);

  // The program's end finishes what was queued.
  const auto at_exit = folder / "at_exit.png";
  ASSERT_TRUE(surface_save_png(whole, at_exit, 0, 0, 64, 64));
  draw_shutdown();
  EXPECT_EQ(read_png(at_exit).width, 64);
}

// Drawn straight to the window, a frame looks like the composed picture of the same calls (which
// the game reads), shifted and turned alike, and a turned view has room in every corner.
TEST(draw_direct, a_frame_drawn_straight_to_the_window_matches_the_composed_picture) {
  unsetenv("DISPLAY");
  save_folder folder;
  std::filesystem::copy(fixture, folder.path(), std::filesystem::copy_options::recursive);
  ASSERT_TRUE(assets_load(folder.path()));
  std::string error;
  ASSERT_TRUE(draw_init(draw_config{.headless = true, .direct = true}, &error)) << error;
  gpu_set_blendmode_add(false);
  auto window_picture = [] {
    SDL_SetRenderTarget(draw_detail::state().renderer, nullptr);
    return read_window();
  };
  struct view_case {
    const char* name;
    double x, y, angle;
  };
  const view_case views[] = {{"still", 0, 0, 0}, {"shifted", 100, 50, 0}, {"turned", 40, 20, 15}, {"upside down", 0, 0, 180}};
  for (const auto& v : views) {
    SCOPED_TRACE(v.name);
    draw_begin_frame(true);
    draw_set_view(v.x, v.y, v.angle);
    draw_rectangle(-400, -400, 1700, 1100, rgb{90, 90, 90}, 1);  // the room reaches past the view
    draw_rectangle(400, 300, 520, 380, red, 1);
    draw_rectangle(700, 200, 800, 260, green, 1, true);
    draw_line_width(100, 600, 1100, 650, 12, blue, 1);
    // Mirrored and turned by its own angle too: a turned view draws a sprite from its placed corners.
    draw_sprite_ext(sprite("spr_box"), 0, 800, 450, -16, 16, 25, c_white, 1);
    draw_begin_gui();
    draw_rectangle(0, 0, 300, 40, c_white, 1);
    draw_end_frame();
    const picture direct = window_picture();
    picture composed;
    ASSERT_NO_FATAL_FAILURE(read_composed(folder.path(), composed));
    const long differing = pixels_differing(direct, 0, composed, 60);
    // Only edges may differ, where the composed picture was resampled once more.
    EXPECT_LT(differing, 1280 * 720 / 100) << differing << " pixels differ";
    EXPECT_PIXEL(direct, 150, 20, c_white) << "the GUI stays level";
  }

  // Turned by 45 degrees, the corners still show the room, not black.
  draw_begin_frame(true);
  draw_set_view(0, 0, 45);
  draw_rectangle(-800, -800, 2100, 1500, rgb{90, 90, 90}, 1);
  draw_end_frame();
  const picture turned = window_picture();
  for (auto [x, y] : {std::pair{2, 2}, {1277, 2}, {2, 717}, {1277, 717}}) EXPECT_PIXEL(turned, x, y, (rgb{90, 90, 90}));
  draw_shutdown();
}

// In a window, a fill hiding the whole picture is drawn as a clear, a large opaque fill is not
// blended and a small one keeps the renderer's blend mode: none of it may change the picture. The
// window shows what the composed picture holds, its letterbox bars stay black, and a fill that
// leaves part of the picture uncovered (a shifted or turned view) stays a fill.
TEST(draw_window, whole_picture_and_opaque_fills_look_as_composed) {
  save_folder folder;
  std::string error;
  const bool opened = open_dummy_window(error);
  if (!opened) GTEST_SKIP() << "no dummy window: " << error;
  SDL_Window* window = draw_detail::state().window;
  SDL_Renderer* r = draw_detail::state().renderer;
  // Opened on a display smaller than the picture (the dummy one is 1024 x 768): the same shape,
  // exactly, so no bar of a pixel shows.
  int first_w = 0, first_h = 0;
  SDL_GetWindowSize(window, &first_w, &first_h);
  EXPECT_LT(first_w, 1024);
  EXPECT_EQ(first_w * 720, first_h * 1280) << first_w << " x " << first_h;
  gpu_set_blendmode_add(false);

  const rgb sea{20, 40, 90};
  struct fill_case {
    const char* name;
    int w, h;
    double view_x, angle, left, top, right, bottom;
    bool corners_covered;
  };
  const fill_case cases[] = {
      {"the picture's shape", 1280, 720, 0, 0, 0, 0, 1280, 720, true},
      {"letterboxed", 1280, 900, 0, 0, 0, 0, 1280, 720, true},
      {"shifted off a side", 1280, 720, 60, 0, 0, 0, 1280, 720, false},
      {"turned, reaching past", 1280, 720, 0, 15, -600, -600, 1900, 1400, true},
      {"turned, the picture's size", 1280, 720, 0, 15, 0, 0, 1280, 720, false},
  };
  for (const fill_case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_SetWindowSize(window, c.w, c.h);
    SDL_PumpEvents();
    SDL_SetRenderTarget(r, nullptr);
    draw_begin_frame(true);
    draw_set_view(c.view_x, 0, c.angle);
    draw_rectangle(c.left, c.top, c.right, c.bottom, sea, 1);
    // A water's edge: small opaque caps between translucent columns, then a large opaque block.
    for (int i = 0; i < 12; ++i) {
      const double x = 100 + 40.0 * i;
      draw_rectangle(x, 500, x + 32, 503, c_white, 1);
      draw_rectangle(x + 1, 503, x + 32, 700, red, 0.33);
    }
    draw_rectangle(900, 400, 1200, 700, c_white, 1);
    draw_end_frame();

    // The whole output, bars included.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    ASSERT_EQ(ow, c.w);
    SDL_RenderSetLogicalSize(r, 0, 0);
    picture shown{ow, oh, std::vector<std::uint8_t>(std::size_t(ow) * oh * 4)};
    ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, shown.rgba.data(), ow * 4), 0);
    SDL_RenderSetLogicalSize(r, 1280, 720);
    const int bar = (oh - 720) / 2;
    if (bar > 0) {
      for (int y : {0, bar - 1, oh - bar, oh - 1}) EXPECT_PIXEL(shown, 640, y, c_black) << "a letterbox bar";
    }

    picture composed;
    ASSERT_NO_FATAL_FAILURE(read_composed(folder.path(), composed));
    // Turned, the composed picture is resampled once more than the window's: its edges differ.
    const long differing = pixels_differing(shown, bar, composed, c.angle == 0 ? 0 : 60);
    EXPECT_LT(differing, c.angle == 0 ? 1 : 1280 * 720 / 100) << differing << " pixels differ";
    int black_corners = 0;
    for (auto [x, y] : {std::pair{1, 1}, {1278, 1}, {1, 718}, {1278, 718}}) {
      if (c.corners_covered) {
        EXPECT_PIXEL(shown, x, y + bar, sea);
      }
      black_corners += near(shown.at(x, y + bar), c_black);
    }
    if (!c.corners_covered) {
      EXPECT_GT(black_corners, 0) << "the fill left a corner of the picture";
    }
  }
  draw_shutdown();
}

// A frame drawn straight to the window has no composed picture; the one the game reads is drawn
// from the frame's kept calls on the picture worker, exactly as a headless run composes it, and
// whatever reads it at once (a sprite of the saved file, a surface drawn onto another) waits for
// the whole picture.
TEST(draw_direct, the_screen_the_game_reads_is_drawn_off_the_frame_as_headless_draws_it) {
  unsetenv("DISPLAY");
  save_folder folder;
  std::filesystem::copy(fixture, folder.path(), std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(folder / "fonts");
  if (std::filesystem::exists(system_font)) std::filesystem::copy_file(system_font, folder / "fonts" / "test.ttf");
  ASSERT_TRUE(assets_load(folder.path()));
  const auto frame = [] {
    draw_begin_frame(true);
    draw_set_view(30, 10, 12);  // turned: the composed picture is resampled, the window's is not
    draw_rectangle(-300, -300, 1600, 1000, rgb{40, 60, 80}, 1);
    draw_rectangle(400, 300, 520, 380, red, 0.6);
    const rectangle_fill waves[] = {{0, 600, 640, 620, blue, 0.5}, {640, 610, 1280, 630, green, 0.5}};
    draw_rectangles(waves);
    draw_sprite_ext(sprite("spr_box"), 1, 600, 200, 6, 4, 30, c_white, 0.8);
    gpu_set_blendmode_add(true);
    const strip_vertex band[] = {{100, 500, green, 0.5}, {100, 540, green, 0.5}, {900, 480, blue, 0.5},
                                 {900, 560, blue, 0.5}};
    draw_triangle_strip(band);
    gpu_set_blendmode_add(false);
    draw_begin_gui();
    draw_set_font(font("fnt_test"));
    draw_set_halign(halign::center);
    draw_text_transformed(640, 100, "Score 1,230#again", 1.5, 1.5, 5, c_white, 0.9);
    draw_end_frame();
  };
  // Each run saves the screen and a copy of it on a surface, and a second surface drawn from that
  // copy at once (in a window, cut from the copy's pixels).
  const auto capture = [&](bool direct, const std::string& run) {
    std::string error;
    EXPECT_TRUE(draw_init(draw_config{.headless = true, .direct = direct}, &error)) << error;
    frame();
    EXPECT_TRUE(draw_save_screenshot(folder / (run + "screen.png")));
    const int copy = surface_create(1280, 720), cut = surface_create(300, 200);
    surface_copy_screen(copy);
    if (direct) {
      EXPECT_FALSE(draw_detail::state().developed) << "the frame loop did not draw the picture";
    }
    surface_set_target(cut);
    draw_surface_ext(copy, -500, -250, 1, 1, 0, c_white, 1);
    draw_rectangle(290, 190, 300, 200, magenta, 1);  // drawn over at once, it holds both
    surface_reset_target();
    EXPECT_TRUE(surface_save_png(cut, folder / (run + "cut.png"), 0, 0, 300, 200));
    EXPECT_TRUE(surface_save_png(copy, folder / (run + "copy.png"), 0, 0, 1280, 720, true));
    // Drawn into after the copy, the surface holds both.
    surface_set_target(copy);
    draw_rectangle(0, 0, 10, 10, magenta, 1);
    surface_reset_target();
    EXPECT_TRUE(surface_save_png(copy, folder / (run + "over.png"), 0, 0, 20, 20, true));
    // A sprite of the saved screen drawn at once shows it whole.
    sprite_ref shown = sprite_add_png(folder / (run + "screen.png"), 0, 0);
    draw_begin_frame(true);
    draw_set_view(0, 0, 0);
    draw_sprite(shown, 0, 0, 0);
    draw_end_frame();
    EXPECT_TRUE(draw_save_screenshot(folder / (run + "again.png")));
    draw_shutdown();
  };
  capture(false, "composed-");
  capture(true, "direct-");
  for (const char* name : {"screen.png", "copy.png", "cut.png", "over.png", "again.png"}) {
    SCOPED_TRACE(name);
    const picture composed = read_png(folder / (std::string("composed-") + name));
    const picture direct = read_png(folder / (std::string("direct-") + name));
    ASSERT_GT(composed.width, 0);
    EXPECT_EQ(direct.width, composed.width);
    EXPECT_EQ(direct.height, composed.height);
    EXPECT_TRUE(direct.rgba == composed.rgba) << "the same picture, byte for byte";
  }
  const picture over = read_png(folder / "direct-over.png");
  EXPECT_PIXEL(over, 5, 5, magenta);
  EXPECT_PIXEL(over, 15, 15, (rgb{40, 60, 80}));
  const picture again = read_png(folder / "direct-again.png");
  EXPECT_PIXEL(again, 460, 340, read_png(folder / "direct-screen.png").at(460, 340));
}

// A water's edge as the game draws it: a column's opaque cap over its translucent body, from the
// top down to the picture's bottom, one column every `spacing` pixels.
std::vector<rectangle_fill> water_edge(int columns, double spacing, double top) {
  std::vector<rectangle_fill> water;
  for (int i = 0; i < columns; ++i) {
    const double x = spacing * i;
    water.push_back({x, top, x + 32, top + 3, c_white, 1});
    water.push_back({x + 1, top + 3, x + 32, 720, red, 0.4});
  }
  return water;
}

// Drawn between steps in a window, a fill that later opaque fills of its layer cover is left out or
// cut back to what shows: the window still shows the composed picture's pixels, with fewer fills.
TEST(draw_window, covered_fills_are_left_out_without_changing_the_picture) {
  save_folder folder;
  std::string error;
  if (!open_picture_sized_window(error)) GTEST_SKIP() << "no dummy window: " << error;

  draw_begin_frame(true);
  draw_set_view(30, 0, 0);
  draw_rectangle(0, 0, 1310, 720, rgb{20, 40, 90}, 1);
  const std::vector<rectangle_fill> water = water_edge(16, 40, 400);
  draw_rectangles(water);
  draw_rectangle(100, 300, 260, 720, c_white, 1);  // hides columns whole, cuts those at its sides
  draw_rectangle(300, 600, 420, 720, green, 1);    // cuts the columns it spans from below
  draw_rectangle(440, 390, 480, 450, green, 1);    // and this one from above
  draw_rectangle(500, 350, 700, 720, blue, 0.5);   // translucent: hides nothing
  draw_rectangle(525, 500, 530, 510, c_white, 1);  // inside a column: would leave two pieces
  draw_begin_gui();
  draw_rectangle(560, 380, 620, 720, c_white, 1);  // the GUI's coordinates are not the room's
  draw_end_frame();
  draw_present(1);

  std::size_t fills = 0;  // the rectangles drawn, whole or in many-rectangle calls
  for (const auto& op : draw_detail::state().blended)
    if (op.what == draw_detail::draw_op::kind::rectangles) fills += op.count;
    else if (op.what == draw_detail::draw_op::kind::rectangle) ++fills;
  EXPECT_LT(fills, water.size() + 7) << "covered rectangles were left out";
  expect_window_shows_composed(folder.path());
  draw_shutdown();
}

// Turned with the view, a fill is cut back only to an opaque cover's whole edge, corner to corner
// (a block's column to the block's sprite on top): the two then share that edge's vertices, and no
// pixel between them shows what lies under both. A cover narrower than the fill, one turned by its
// own angle or one seen through cuts nothing.
TEST(draw_window, a_turned_fill_is_cut_only_back_to_a_whole_edge) {
  const std::filesystem::path assets_dir = ZB_SOURCE_ASSETS;
  ASSERT_TRUE(assets_load(assets_dir));
  std::string error;
  if (!open_picture_sized_window(error)) GTEST_SKIP() << "no dummy window: " << error;
  const sprite_ref block = sprite("spr_block_tiles");  // 72 x 72 about its centre, opaque
  const double view_x = 30, angle = 12;
  const auto frame = [&] {
    draw_begin_frame(true);
    draw_set_view(view_x, 0, angle);
    draw_rectangle(-400, -400, 1700, 1100, red, 1);
    for (double x : {100.0, 400.0, 600.0, 800.0}) draw_rectangle(x, 300, x + (x == 400 ? 80 : 72), 900, c_white, 1);
    draw_sprite_ext(block, 0, 136, 336, 1, 1, 0, c_white, 1);    // its whole edge: cuts
    draw_sprite_ext(block, 0, 436, 336, 1, 1, 0, c_white, 1);    // narrower than its column
    draw_sprite_ext(block, 0, 636, 336, 1, 1, 10, c_white, 1);   // turned by its own angle
    draw_sprite_ext(block, 0, 836, 336, 1, 1, 0, c_white, 0.5);  // seen through
    draw_end_frame();
    draw_present(1);
  };
  frame();  // loads the sprite: only a picture already loaded is known to be opaque
  frame();
  std::vector<std::pair<double, double>> columns;  // left edge and top of each white fill drawn
  for (const auto& op : draw_detail::state().blended)
    if (op.what == draw_detail::draw_op::kind::rectangle && op.color == c_white) columns.emplace_back(op.x, op.y);
  std::sort(columns.begin(), columns.end());
  EXPECT_EQ(columns, (std::vector<std::pair<double, double>>{{100, 372}, {400, 300}, {600, 300}, {800, 300}}));

  // Every pixel well inside the cut column and its sprite shows one of them, not the red beneath.
  const picture shown = read_window();
  const double a = angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
  long inside = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      // The pixel's centre back in the room: turned back about the picture's centre, then shifted.
      const double dx = x + 0.5 - 640, dy = y + 0.5 - 360;
      const double rx = 640 + dx * c - dy * s + view_x, ry = 360 + dx * s + dy * c;
      if (rx < 101 || rx > 171 || ry < 301 || ry > 899) continue;
      ++inside;
      EXPECT_NE(shown.at(x, y), red) << "a crack at " << x << ", " << y;
    }
  EXPECT_GT(inside, 20000);
  draw_shutdown();
}

// A translucent fill that changes no pixel is left out of a window's picture: black with nothing but
// black beneath (the plain theme's water over its background), and one seen through whole. Over
// anything else, or once a call the fills cannot see through has been drawn, it stays. The window
// still shows the composed picture's pixels.
TEST(draw_window, fills_that_change_nothing_are_left_out_without_changing_the_picture) {
  save_folder folder;
  const std::filesystem::path assets_dir = ZB_SOURCE_ASSETS;
  ASSERT_TRUE(assets_load(assets_dir));
  std::string error;
  if (!open_picture_sized_window(error)) GTEST_SKIP() << "no dummy window: " << error;
  // The left edges of the translucent fills the window draws.
  const auto translucent_fills_drawn = [] {
    std::vector<double> drawn;
    for (const auto& op : draw_detail::state().blended)
      if (op.what == draw_detail::draw_op::kind::rectangle && op.alpha < 1) drawn.push_back(op.x);
    return drawn;
  };

  draw_begin_frame(true);
  draw_set_view(30, 0, 0);
  draw_rectangle(0, 0, 1310, 720, c_black, 1);
  draw_rectangle(700, 100, 800, 200, c_white, 1);
  std::vector<rectangle_fill> water = water_edge(16, 40, 400);
  for (rectangle_fill& r : water)
    if (r.alpha < 1) r.color = c_black, r.alpha = 0.33;
  draw_rectangles(water);
  draw_rectangle(750, 150, 900, 250, c_black, 0.5);  // half over the white: stays
  draw_rectangle(720, 120, 780, 180, red, 0);        // seen through whole
  draw_sprite_ext(sprite("spr_block_tiles"), 0, 300, 300, 1, 1, 0, c_white, 0.001);  // faded out: seen through
  draw_line_width(300, 300, 500, 320, 4, red, 0.001);
  const strip_vertex band[] = {{100, 50, green, 0.5}, {100, 90, green, 0.5}, {300, 40, blue, 0.5}};
  draw_triangle_strip(band);
  draw_rectangle(1000, 100, 1100, 200, c_black, 0.5);  // after the strip, what lies under is not known
  draw_end_frame();
  draw_present(1);
  EXPECT_EQ(translucent_fills_drawn(), (std::vector<double>{750, 1000}));
  int faded = 0;
  for (const auto& op : draw_detail::state().deferred) faded += op.alpha == 0.001;
  EXPECT_EQ(faded, 2) << "the faded sprite and line were kept";
  for (const auto& op : draw_detail::state().blended)
    EXPECT_GE(op.alpha, 0.002) << "a call seen through was drawn, of kind " << int(op.what);
  expect_window_shows_composed(folder.path());

  // Black over another colour changes it.
  draw_begin_frame(true);
  draw_set_view(30, 0, 0);
  draw_rectangle(0, 0, 1310, 720, rgb{20, 40, 90}, 1);
  draw_rectangle(100, 100, 200, 200, c_black, 0.5);
  draw_end_frame();
  draw_present(1);
  EXPECT_EQ(translucent_fills_drawn(), (std::vector<double>{100}));
  expect_window_shows_composed(folder.path());

  // Turned with the view, as the game's view mostly is: the black background over the window's
  // black and the black water over it change nothing either. The picture is the one drawn with
  // every fill (a call first that draws no pixel hides the ground from the check), but for pixels
  // right on an edge two fills share, which a turned view may give to both (SDL's software
  // renderer does so along much of a turned edge; software OpenGL for a pixel now and then).
  int opaque_black_drawn = 0;
  const auto turned = [&](bool ground_seen) {
    draw_begin_frame(true);
    draw_set_view(30, 0, 12);
    const strip_vertex nothing[] = {{5, 5, green, 1}, {5, 5, green, 1}, {5, 5, green, 1}};
    if (!ground_seen) draw_triangle_strip(nothing);
    draw_rectangle(0, 0, 1280, 720, c_black, 1);
    draw_rectangles(water);
    draw_rectangle(700, 100, 800, 200, c_white, 1);
    draw_rectangle(750, 150, 900, 250, c_black, 0.5);  // half over the white: stays
    draw_end_frame();
    draw_present(1);
    opaque_black_drawn = 0;
    for (const auto& op : draw_detail::state().blended)
      opaque_black_drawn += op.what == draw_detail::draw_op::kind::rectangle && op.alpha == 1 && op.color == c_black;
    return read_window();
  };
  const picture all = turned(false);
  EXPECT_EQ(translucent_fills_drawn().size(), 17u);
  EXPECT_EQ(opaque_black_drawn, 1);
  const picture fewer = turned(true);
  EXPECT_EQ(translucent_fills_drawn(), (std::vector<double>{750}));
  EXPECT_EQ(opaque_black_drawn, 0);
  // Where they differ, a cap's pixel on its column's edge showed the column's shade over it.
  long shared_edge = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x)
      if (fewer.at(x, y) != all.at(x, y)) {
        ++shared_edge;
        EXPECT_EQ(fewer.at(x, y), c_white) << x << "," << y;
        EXPECT_EQ(all.at(x, y), (rgb{170, 170, 170})) << x << "," << y;
      }
  EXPECT_LT(shared_edge, 32 * 16) << "more than a row of each cap";
  draw_shutdown();
}

// A refresh whose picture the window shows already (a still screen: the pause) is neither drawn nor
// presented again. A moved call, a new texture, a surface (whose pixels change under the same call)
// or the window touched by the system draws it.
TEST(draw_window, a_picture_the_window_shows_already_is_not_drawn_again) {
  const std::filesystem::path assets_dir = ZB_SOURCE_ASSETS;
  ASSERT_TRUE(assets_load(assets_dir));
  std::string error;
  if (!open_picture_sized_window(error)) GTEST_SKIP() << "no dummy window: " << error;
  const int surface = surface_create(64, 64);
  const auto step = [&](double x, sprite_ref spr, bool with_surface = false) {
    draw_begin_frame(true);
    draw_set_view(0, 0, 0);
    draw_rectangle(x, 100, x + 50, 150, c_white, 1);
    draw_sprite_ext(spr, 0, 300, 300, 1, 1, 0, c_white, 0.5);
    if (with_surface) draw_surface_ext(surface, 500, 100, 1, 1, 0, c_white, 1);
    draw_end_frame();
  };
  const sprite_ref block = sprite("spr_block_tiles"), spark = sprite("spr_player_mask");
  step(10, block);
  EXPECT_TRUE(draw_present(1));
  const picture drawn = read_window();
  EXPECT_FALSE(draw_present(0.5)) << "nothing moved";
  step(10, block);
  EXPECT_FALSE(draw_present(0.5)) << "a step that drew the same";
  EXPECT_EQ(pixels_differing(read_window(), 0, drawn, 0), 0);
  step(11, block);
  EXPECT_TRUE(draw_present(0.5)) << "a call moved";
  step(11, block);
  EXPECT_TRUE(draw_present(0.5)) << "half way between 10 and 11 before, at 11 now";
  EXPECT_FALSE(draw_present(1));
  draw_window_changed();
  EXPECT_TRUE(draw_present(1)) << "the window was touched";
  ++const_cast<sprite_asset*>(block)->revision;  // its file changed
  EXPECT_TRUE(draw_present(1)) << "a sprite's picture changed";
  EXPECT_FALSE(draw_present(1));
  step(11, spark);
  EXPECT_TRUE(draw_present(1));
  step(11, block, true);
  EXPECT_TRUE(draw_present(1));
  EXPECT_TRUE(draw_present(1)) << "a surface's pixels may have changed";
  draw_shutdown();
}

// Drawn to a window, calls SDL can merge into one draw come together (a block's column fill and
// its sprite alternate, as do the water's caps and columns), but no call moves past one it
// overlaps; a fill under an opaque sprite is cut back. The window shows the composed picture's
// pixels, in fewer runs of alike calls.
TEST(draw_window, alike_calls_are_drawn_together_without_changing_the_picture) {
  save_folder folder;
  const std::filesystem::path assets_dir = ZB_SOURCE_ASSETS;
  ASSERT_TRUE(assets_load(assets_dir));
  std::string error;
  if (!open_picture_sized_window(error)) GTEST_SKIP() << "no dummy window: " << error;
  const sprite_ref block = sprite("spr_block_tiles"), spark = sprite("spr_player_mask");

  draw_begin_frame(true);
  draw_set_view(30, 0, 0);
  draw_rectangle(0, 0, 1310, 720, rgb{20, 40, 90}, 1);
  const std::vector<rectangle_fill> water = water_edge(20, 32, 550);
  draw_rectangles(water);
  for (int i = 0; i < 8; ++i) {
    const double x = 100 + 72.0 * i;
    draw_rectangle(x - 36, 464, x + 36, 1200, c_white, 1);
    draw_sprite_ext(block, i % 5, x, 500, 1, 1, 0, c_white, 1);
  }
  // Seen through, this block's sprite hides nothing of its column.
  draw_rectangle(640, 464, 712, 1200, c_white, 1);
  draw_sprite_ext(block, 0, 676, 500, 1, 1, 0, c_white, 0.6);
  // Over two columns, then under a fill like the columns': neither may pass the other.
  draw_sprite_ext(spark, 0, 172, 620, 2, 2, 0, green, 0.6);
  draw_rectangle(150, 600, 190, 640, c_white, 1);
  draw_sprite_ext(spark, 0, 700, 300, 1, 1, 0, green, 0.6);
  draw_begin_gui();
  draw_rectangle(20, 20, 300, 60, blue, 0.5);
  draw_end_frame();
  draw_present(1);
  draw_present(1);  // the second refresh knows the sprites' pictures, loaded by the first

  // Runs of calls SDL could merge: the same kind, sprite and colour one after the other.
  auto runs = [](const std::vector<draw_detail::draw_op>& ops) {
    int n = 0;
    for (std::size_t i = 0; i < ops.size(); ++i)
      if (i == 0 || ops[i].what != ops[i - 1].what || ops[i].asset != ops[i - 1].asset ||
          ops[i].color.r != ops[i - 1].color.r || ops[i].alpha != ops[i - 1].alpha)
        ++n;
    return n;
  };
  const auto& s = draw_detail::state();
  EXPECT_LT(runs(s.blended), runs(s.deferred) - 10) << "the blocks' fills and sprites were drawn in runs";
  // An opaque sprite hides the top of its column, which is cut back to its lower edge.
  int columns = 0;
  for (const auto& op : s.blended)
    if (op.what == draw_detail::draw_op::kind::rectangle && op.x2 - op.x == 72) {
      EXPECT_EQ(op.y, op.x < 640 ? 536 : 464) << "the column at " << op.x;
      ++columns;
    }
  EXPECT_EQ(columns, 9);
  expect_window_shows_composed(folder.path());
  draw_shutdown();
}

// A picture of the screen saved and shown at once over the whole window (the pause's still) is
// drawn from the calls it was made of, as the window drew them: the refresh that shows it neither
// waits for the worker's pixels nor looks any different. Laid anywhere else, it waits for them.
TEST(draw_window, a_saved_screen_shown_at_once_is_the_picture_before_without_waiting) {
  save_folder folder;
  std::string error;
  if (!open_picture_sized_window(error)) GTEST_SKIP() << "no dummy window: " << error;

  draw_begin_frame(true);
  draw_set_view(30, 10, 12);  // turned, as play tilts it
  draw_rectangle(-300, -300, 1600, 1000, rgb{40, 60, 80}, 1);
  const rectangle_fill waves[] = {{0, 600, 640, 620, blue, 0.5}, {640, 610, 1280, 630, green, 0.5}};
  draw_rectangles(waves);
  draw_rectangle(100, 300, 260, 720, c_white, 1);  // hides part of the waves
  gpu_set_blendmode_add(true);
  const strip_vertex band[] = {{100, 500, green, 0.5}, {100, 540, green, 0.5}, {900, 480, blue, 0.5},
                               {900, 560, blue, 0.5}};
  draw_triangle_strip(band);
  gpu_set_blendmode_add(false);
  draw_begin_gui();
  draw_rectangle(20, 20, 200, 60, red, 0.8);
  draw_end_frame();
  draw_present(1);
  const picture before = read_window();

  const auto file = folder / "still.png";
  draw_detail::hold_picture_worker(true);
  ASSERT_TRUE(draw_save_screenshot(file));
  sprite_ref still = sprite_add_png(file, 0, 0);
  const auto shown_at = [&](double x, double y) {
    draw_begin_frame(true);
    draw_set_view(30, 10, 0);
    draw_sprite_ext(still, 0, x, y, 1, 1, 0, c_white, 1);
    draw_end_frame();
    draw_present(1);
    return read_window();
  };
  const picture paused = shown_at(30, 10);
  const auto coming = draw_detail::picture_being_saved(file);
  ASSERT_NE(coming, nullptr);
  EXPECT_FALSE(coming->ready) << "the refresh waited for the worker";
  EXPECT_EQ(pixels_differing(paused, 0, before, 0), 0) << "the still is the picture before it";
  EXPECT_TRUE(shown_at(30, 10).rgba == paused.rgba) << "and stays so";
  draw_detail::hold_picture_worker(false);

  const picture saved = read_png(file);
  ASSERT_EQ(saved.width, 1280);
  const picture beside = shown_at(30 + 40, 10 + 20);  // the sprite's own pixels, 40 right and 20 down
  for (const auto& [x, y] : {std::pair{0, 0}, {300, 200}, {700, 600}, {1239, 699}})
    EXPECT_EQ(beside.at(x + 40, y + 20), saved.at(x, y)) << x << ", " << y;
  draw_shutdown();
}

// The worker draws a kept frame's picture later, off the frame loop, which may meanwhile add the
// same file again as a sprite (every game over does): the picture shows the sprite as the frame
// drew it. The fixture's strip read as one picture: red, blue, then green columns.
TEST(draw_window, a_kept_picture_draws_its_sprites_as_the_frame_drew_them) {
  save_folder folder;
  std::filesystem::copy_file(fixture / "sprites" / "spr_box.png", folder / "card.png");
  std::string error;
  const bool opened = open_dummy_window(error, true);
  if (!opened) GTEST_SKIP() << "no dummy window: " << error;
  sprite_ref card = sprite_add_png(folder / "card.png", 0, 0);
  ASSERT_EQ(card->width, 16);
  draw_begin_frame(true);
  draw_set_view(0, 0, 0);
  draw_sprite_ext(card, 0, 100, 100, 10, 10, 0, c_white, 1);
  draw_end_frame();
  draw_present(1);
  draw_detail::hold_picture_worker(true);
  ASSERT_TRUE(draw_save_screenshot(folder / "shot.png"));
  sprite_ref again = sprite_add_png(folder / "card.png", 8, 4);  // 80 px left, 40 up, scaled
  EXPECT_EQ(again, card);
  draw_detail::hold_picture_worker(false);
  const picture shot = read_png(folder / "shot.png");
  ASSERT_EQ(shot.width, 1280);
  EXPECT_PIXEL(shot, 120, 120, red);
  EXPECT_PIXEL(shot, 160, 170, blue);
  EXPECT_PIXEL(shot, 250, 170, green);
  EXPECT_PIXEL(shot, 90, 120, (rgb{0, 0, 0}));
  draw_shutdown();
}

// A window's scale is rounded up to a step, so glyphs are remade only when it really changes.
TEST(draw_window, text_atlas_steps_round_the_window_scale_up) {
  const std::pair<double, double> cases[] = {{0.5, 1}, {1, 1},     {1.005, 1}, {1.2, 1.5}, {1.5, 1.5}, {1.6, 2},
                                             {2, 2},   {2.5, 3},   {3, 3},     {3.2, 4},   {8, 4},     {NAN, 1}};
  for (auto [scale, step] : cases) EXPECT_EQ(draw_detail::text_atlas_step(scale), step) << "scale " << scale;
}

// An enlarged window draws text from glyphs rasterised at its scale: stretched 1x glyphs would
// blur every edge over k pixels. The text stays where it is at 1x, and the composed picture the
// game reads is the same at every window size.
TEST(draw_window, text_in_an_enlarged_window_is_rasterised_at_its_scale) {
  if (!std::filesystem::exists(system_font)) GTEST_SKIP() << "needs " << system_font;
  save_folder folder;
  std::filesystem::copy(fixture, folder.path(), std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(folder / "fonts");
  std::filesystem::copy_file(system_font, folder / "fonts" / "test.ttf");
  ASSERT_TRUE(assets_load(folder.path()));
  std::string error;
  const bool opened = open_dummy_window(error);
  if (!opened) GTEST_SKIP() << "no dummy window: " << error;
  SDL_Window* window = draw_detail::state().window;
  gpu_set_blendmode_add(false);
  draw_set_halign(halign::left);
  draw_set_valign(valign::top);

  struct ink {
    bounds box;
    long partial = 0;  // edge pixels, neither background nor full glyph
  };
  auto ink_of = [](const picture& p) {
    ink i;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const int g = p.at(x, y).g;
        if (g > 20) {
          i.box.left = std::min(i.box.left, x), i.box.right = std::max(i.box.right, x);
          i.box.top = std::min(i.box.top, y), i.box.bottom = std::max(i.box.bottom, y);
        }
        if (g > 32 && g < 223) ++i.partial;
      }
    return i;
  };
  struct size_case {
    int w, h;
    double scale;
  };
  const size_case sizes[] = {{1280, 720, 1}, {2560, 1440, 2}, {3840, 2160, 3}, {1280, 720, 1}};
  std::vector<std::uint8_t> composed_1x;
  long partial_1x = 0;
  for (const size_case& c : sizes) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SDL_SetWindowSize(window, c.w, c.h);
    SDL_PumpEvents();
    SDL_SetRenderTarget(draw_detail::state().renderer, nullptr);  // the output size is the target's
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(draw_detail::state().renderer, &ow, &oh);
    ASSERT_EQ(ow, c.w);
    EXPECT_DOUBLE_EQ(draw_detail::window_scale(), c.scale);

    draw_begin_frame(true);
    draw_begin_gui();
    draw_set_font(font("fnt_test"));
    draw_text(100.3, 80, "Sharp edges#IlMW 0123", c_white, 1);
    draw_end_frame();
    picture shown, composed;
    ASSERT_NO_FATAL_FAILURE(read_window_and_composed(draw_detail::state().renderer, folder.path(), shown, composed));
    if (composed_1x.empty()) composed_1x = composed.rgba;
    EXPECT_TRUE(composed.rgba == composed_1x) << "the composed picture does not follow the window";

    const ink at = ink_of(composed), on_window = ink_of(shown);
    ASSERT_GE(at.box.right, 0) << "text was drawn";
    expect_scaled(on_window.box, at.box, c.scale);
    // Sharp, the edges' pixels grow with the outline's length (k); stretched, with its area (k * k).
    if (c.scale == 1) partial_1x = on_window.partial;
    EXPECT_LT(on_window.partial, partial_1x * c.scale * 1.4)
        << on_window.partial << " edge pixels against " << partial_1x << " at 1x";
  }
  draw_shutdown();
}

// The window takes the 2x sprite set from the first text step above 1x; the 2x set stands in for
// every larger one.
TEST(draw_window, sprite_sets_follow_the_text_steps) {
  const std::pair<double, int> cases[] = {{0.5, 1}, {1, 1}, {1.005, 1}, {1.2, 2}, {1.5, 2},
                                          {2, 2},   {3, 2}, {8, 2},     {NAN, 1}};
  for (auto [scale, set] : cases) EXPECT_EQ(draw_detail::sprite_set_for(scale), set) << "scale " << scale;
}

// An enlarged window draws sprites from their 2x pictures, in the place and size of the 1x ones:
// stretched 1x pictures blur every edge. The composed picture the game reads (and headless runs,
// which draw only that) stays the same at every window size, and a sprite without a 2x picture
// still draws, from its 1x one.
TEST(draw_window, sprites_in_an_enlarged_window_are_drawn_from_their_2x_set) {
  const std::filesystem::path assets_dir = ZB_SOURCE_ASSETS;
  ASSERT_TRUE(assets_load(assets_dir));
  std::string error;
  const bool opened = open_dummy_window(error);
  if (!opened) GTEST_SKIP() << "no dummy window: " << error;
  SDL_Window* window = draw_detail::state().window;
  SDL_Renderer* r = draw_detail::state().renderer;
  gpu_set_blendmode_add(false);
  save_folder folder;

  // White and near black with nothing between but their edges: a white rounded square, a white
  // disc with a dark chevron.
  sprite_ref plain = sprite("spr_button_small"), key = sprite("spr_shop_key");
  auto edge_pixels = [](const picture& p) {
    long n = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (const int g = p.at(x, y).g; g > 40 && g < 215) ++n;
    return n;
  };
  struct size_case {
    int w, h;
    double scale;
    int set;
  };
  const size_case sizes[] = {{1280, 720, 1, 1}, {2560, 1440, 2, 2}, {3840, 2160, 3, 2}, {1280, 720, 1, 1}};
  std::vector<std::uint8_t> composed_1x;
  long edges_1x = 0;
  for (const size_case& c : sizes) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SDL_SetWindowSize(window, c.w, c.h);
    SDL_PumpEvents();
    SDL_SetRenderTarget(r, nullptr);
    ASSERT_DOUBLE_EQ(draw_detail::window_scale(), c.scale);

    draw_detail::sprite_frame f;
    ASSERT_TRUE(draw_detail::sprite_frame_of(key, 0, false, f));
    EXPECT_EQ(f.scale, c.set);
    EXPECT_EQ(f.source.w, key->width * c.set);
    EXPECT_EQ(f.source.h, key->height * c.set);
    // Into a target (the composed picture, a surface) always the 1x picture.
    SDL_SetRenderTarget(r, draw_detail::screen_target());
    ASSERT_TRUE(draw_detail::sprite_frame_of(key, 0, false, f));
    EXPECT_EQ(f.scale, 1);
    EXPECT_EQ(f.source.w, key->width);
    SDL_SetRenderTarget(r, nullptr);

    draw_begin_frame(true);
    draw_begin_gui();
    draw_sprite(plain, 0, 200, 200);
    draw_sprite(key, 0, 500, 200);
    draw_end_frame();
    picture shown, composed;
    ASSERT_NO_FATAL_FAILURE(read_window_and_composed(r, folder.path(), shown, composed));
    if (composed_1x.empty()) composed_1x = composed.rgba;
    EXPECT_TRUE(composed.rgba == composed_1x) << "the composed picture does not follow the window";

    const bounds at = lit(composed), on_window = lit(shown);
    ASSERT_GE(at.right, 0) << "sprites were drawn";
    expect_scaled(on_window, at, c.scale);
    // A sharp edge is one pixel wide, so its pixels grow with the outline's length (k); stretched
    // from 1x, with its area (k * k: 6.9 times at 2x, measured). Above 2x the 2x set is itself
    // stretched.
    const long edges = edge_pixels(shown);
    if (c.scale == 1) edges_1x = edges;
    if (c.scale == c.set) {
      EXPECT_LT(edges, edges_1x * c.scale * 1.3) << edges << " edge pixels against " << edges_1x << " at 1x";
    }
  }

  // A sprite without a 2x picture (a mod's) draws from its 1x one.
  SDL_SetWindowSize(window, 2560, 1440);
  SDL_PumpEvents();
  SDL_SetRenderTarget(r, nullptr);
  ASSERT_TRUE(assets_load(fixture));
  draw_detail::sprite_frame f;
  ASSERT_TRUE(draw_detail::sprite_frame_of(sprite("spr_box"), 1, false, f));
  EXPECT_EQ(f.scale, 1);
  EXPECT_EQ(f.source.w, 8);
  draw_shutdown();
}

}  // namespace
}  // namespace zb
