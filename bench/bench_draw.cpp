// How long a headless frame takes in the software renderer: a busy game frame has about a hundred
// sprites, a few texts and shapes. Also the screenshot, which the game takes at every game over.
#include <benchmark/benchmark.h>
#include <stb_image_write.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/draw.h"

namespace {

namespace fs = std::filesystem;

// A 64 x 64 sprite of four frames, made here so the benchmark needs no asset files.
fs::path make_assets() {
  fs::path folder = fs::temp_directory_path() / "zb_bench_draw";
  fs::create_directories(folder);
  const int w = 256, h = 64;
  // Four bytes a pixel, rows top to bottom with no padding, which is why the PNG writer gets a
  // stride of w * 4.
  std::vector<unsigned char> rgba(std::size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgba[(std::size_t(y) * w + x) * 4];
      // x % 64 restarts in each frame, so every frame gets its own disc of radius 30: its centre
      // (32, 32) gives 0, below 900, and is opaque, while its corner (0, 0) gives 2048 and is
      // transparent.
      bool inside = (x % 64 - 32) * (x % 64 - 32) + (y - 32) * (y - 32) < 30 * 30;
      p[0] = static_cast<unsigned char>(x);
      p[1] = static_cast<unsigned char>(y * 4);
      p[2] = 200;
      p[3] = inside ? 255 : 0;
    }
  stbi_write_png((folder / "spr_ball.png").string().c_str(), w, h, 4, rgba.data(), w * 4);
  // The temporary stream closes at the end of this statement, so the manifest is complete on disk
  // before the folder is returned for loading.
  std::ofstream(folder / "manifest.json")
      << R"({"sprites": [{"name": "spr_ball", "file": "spr_ball.png", "frames": 4, "width": 64, "height": 64,)"
      << R"( "xorigin": 32, "yorigin": 32}]})";
  return folder;
}

// Scope of one benchmark: the assets are written and loaded before draw_init, and drawing shuts
// down before the folder goes.
struct headless {
  headless() {
    unsetenv("DISPLAY");
    folder = make_assets();
    zb::assets_load(folder);
    zb::draw_init(zb::draw_config{.headless = true});
  }
  ~headless() {
    zb::draw_shutdown();
    fs::remove_all(folder);
  }
  fs::path folder;
};

void draw_frame(zb::sprite_ref ball, double view_angle, bool turned_sprites) {
  zb::draw_set_view(0, 0, view_angle);
  zb::draw_begin_frame(true);
  // Bars 70 wide at a pitch of 75; the last, i = 16, spans 1200 to 1270.
  for (int i = 0; i < 17; ++i) zb::draw_rectangle(i * 75, 600, i * 75 + 70, 660, zb::c_white, 1);
  for (int i = 0; i < 100; ++i) {
    double angle = turned_sprites ? i * 7.0 : 0;
    // Twenty columns by five rows: sprite 99 lands at x = 1180, y = 460.
    zb::draw_sprite_ext(ball, i, 40 + (i % 20) * 60, 60 + (i / 20) * 100, 1, 1, angle, zb::c_white, 1);
  }
  zb::draw_line_width(0, 500, 1280, 520, 8, zb::c_white, 0.5);
  zb::draw_begin_gui();
  zb::draw_rectangle(0, 0, 1280, 40, zb::c_black, 0.5);
  zb::draw_end_frame();
}

void bm_frame_100_sprites(benchmark::State& state) {
  headless h;
  zb::sprite_ref ball = zb::sprite("spr_ball");
  for (auto _ : state) draw_frame(ball, 0, false);
}
BENCHMARK(bm_frame_100_sprites)->Unit(benchmark::kMillisecond);

void bm_frame_100_turned_sprites(benchmark::State& state) {
  headless h;
  zb::sprite_ref ball = zb::sprite("spr_ball");
  for (auto _ : state) draw_frame(ball, 0, true);
}
BENCHMARK(bm_frame_100_turned_sprites)->Unit(benchmark::kMillisecond);

// Turns the view by 3 but leaves the sprites upright, which separates this cost from that of
// turned sprites.
void bm_frame_turned_view(benchmark::State& state) {
  headless h;
  zb::sprite_ref ball = zb::sprite("spr_ball");
  for (auto _ : state) draw_frame(ball, 3, false);
}
BENCHMARK(bm_frame_turned_view)->Unit(benchmark::kMillisecond);

// Passes false where draw_frame passes true, and draws sprites alone, so its time does not compare
// directly with the others.
void bm_frame_not_captured(benchmark::State& state) {
  headless h;
  zb::sprite_ref ball = zb::sprite("spr_ball");
  for (auto _ : state) {
    zb::draw_begin_frame(false);
    for (int i = 0; i < 100; ++i) zb::draw_sprite(ball, i, i * 10, 100);
    zb::draw_end_frame();
  }
}
BENCHMARK(bm_frame_not_captured)->Unit(benchmark::kMicrosecond);

// One frame is drawn before timing starts, so there is a picture to save; each pass writes to the
// same path.
void bm_screenshot(benchmark::State& state) {
  headless h;
  draw_frame(zb::sprite("spr_ball"), 0, false);
  for (auto _ : state) zb::draw_save_screenshot(h.folder / "shot.png");
}
BENCHMARK(bm_screenshot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
