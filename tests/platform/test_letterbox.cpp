// The window keeps the whole picture at any size: letterboxed with its shape, and a click or a
// touch lands on the picture's pixel under it. The window tests run on SDL's dummy video driver,
// which needs no display; tests/platform/window_xvfb.py checks a real X window.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/draw_internal.h"
#include "platform/input.h"
#include "platform/sdl_input.h"

namespace zb {
namespace {

struct box_case {
  const char* name;
  int out_w, out_h;
  double scale, left, top;
};

class letterbox_sizes : public testing::TestWithParam<box_case> {};

TEST_P(letterbox_sizes, the_picture_fits_whole_and_centred) {
  const box_case& c = GetParam();
  const letterbox b = letterbox_of(1280, 720, c.out_w, c.out_h);
  EXPECT_DOUBLE_EQ(b.scale, c.scale);
  EXPECT_DOUBLE_EQ(b.left, c.left);
  EXPECT_DOUBLE_EQ(b.top, c.top);
  // Whole: the picture's far corner is inside the window, and one side touches the window's edges.
  EXPECT_LE(b.left + 1280 * b.scale, c.out_w + 1e-9);
  EXPECT_LE(b.top + 720 * b.scale, c.out_h + 1e-9);
  EXPECT_TRUE(b.left == 0 || b.top == 0);
}

INSTANTIATE_TEST_SUITE_P(
    window_sizes, letterbox_sizes,
    testing::Values(box_case{"own_size", 1280, 720, 1, 0, 0},
                    box_case{"full_hd", 1920, 1080, 1.5, 0, 0},
                    box_case{"high_dpi_drawable_of_a_1280_window", 2560, 1440, 2, 0, 0},
                    box_case{"tall_window_bars_above_and_below", 900, 800, 900.0 / 1280, 0, 147},
                    box_case{"wide_window_bars_left_and_right", 1500, 500, 500.0 / 720, 306, 0},
                    box_case{"square", 1000, 1000, 1000.0 / 1280, 0, 219},
                    box_case{"ultrawide_maximised", 3440, 1440, 2, 440, 0},
                    box_case{"smaller_than_the_picture", 640, 480, 0.5, 0, 60},
                    box_case{"phone_portrait", 1080, 2340, 1080.0 / 1280, 0, 866},
                    box_case{"one_pixel", 1, 1, 1.0 / 1280, 0, 0}),
    [](const testing::TestParamInfo<box_case>& i) { return std::string(i.param.name); });

TEST(letterbox, an_empty_window_maps_one_to_one) {
  const letterbox b = letterbox_of(1280, 720, 0, 0);
  EXPECT_EQ(b.scale, 1);
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.top, 0);
}

// A real window on the dummy driver: resized, the mouse (mapped by SDL's logical size) and a
// finger (mapped by draw_window_to_picture) land on the same picture pixel.
class letterboxed_window : public testing::Test {
 protected:
  void SetUp() override {
    const char* before = SDL_getenv("SDL_VIDEODRIVER");
    if (before) saved_driver_ = before, had_driver_ = true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    draw_config config;
    config.vsync = false;
    config.direct = true;
    std::string why;
    ASSERT_TRUE(draw_init(config, &why)) << why;
    input_ = std::make_unique<sdl_input>();
    ASSERT_TRUE(input_->open()) << SDL_GetError();
    window_ = draw_detail::state().window;
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    input_.reset();
    draw_shutdown();
    if (had_driver_) setenv("SDL_VIDEODRIVER", saved_driver_.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
  }

  void resize(int w, int h) {
    SDL_SetWindowSize(window_, w, h);
    int now_w = 0, now_h = 0;
    SDL_GetWindowSize(window_, &now_w, &now_h);
    ASSERT_EQ(now_w, w);
    ASSERT_EQ(now_h, h);
    std::vector<input_event> ignored;
    input_->poll(0, ignored);
  }

  // A left click at a window point, through SDL's event path; where the game sees it.
  input_event click(int x, int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.windowID = SDL_GetWindowID(window_);
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = SDL_PRESSED;
    ev.button.x = x;
    ev.button.y = y;
    EXPECT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    std::vector<input_event> events;
    input_->poll(0, events);
    for (const input_event& e : events)
      if (e.kind == input_kind::mouse_down) return e;
    ADD_FAILURE() << "the click did not arrive";
    return {};
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<sdl_input> input_;
  std::string saved_driver_;
  bool had_driver_ = false;
};

TEST_F(letterboxed_window, a_click_and_a_touch_land_where_the_picture_shows_them) {
  struct size {
    int w, h;
  };
  for (const size& sz : {size{1280, 720}, size{900, 800}, size{1500, 500}, size{1920, 1080}, size{640, 1000}}) {
    SCOPED_TRACE(std::to_string(sz.w) + " x " + std::to_string(sz.h));
    resize(sz.w, sz.h);
    const letterbox b = letterbox_of(1280, 720, sz.w, sz.h);
    // The menu's settings button at (776, 360), its top-left corner region and the far corner.
    struct point {
      double x, y;
    };
    for (const point& p : {point{776, 360}, point{10, 10}, point{1270, 710}}) {
      const int wx = static_cast<int>(b.left + p.x * b.scale), wy = static_cast<int>(b.top + p.y * b.scale);
      const input_event e = click(wx, wy);
      // SDL hands mouse positions over in whole pixels, so a window pixel spans 1 / scale.
      const double slack = 1.0 / b.scale + 1;
      EXPECT_NEAR(e.x, p.x, slack) << "at window " << wx << ", " << wy;
      EXPECT_NEAR(e.y, p.y, slack) << "at window " << wx << ", " << wy;
      double tx = 0, ty = 0;
      draw_window_to_picture((wx + 0.5) / sz.w, (wy + 0.5) / sz.h, tx, ty);
      EXPECT_NEAR(tx, e.x, slack);
      EXPECT_NEAR(ty, e.y, slack);
    }
    // A click on a bar is off the picture, never on its edge's buttons.
    if (b.top >= 2) {
      EXPECT_LT(click(sz.w / 2, 0).y, 0);
    }
    if (b.left >= 2) {
      EXPECT_LT(click(0, sz.h / 2).x, 0);
    }
  }
}

}  // namespace
}  // namespace zb
