// How long the runtime takes to step a busy room without drawing: 300 instances, each with alarms
// that re-arm themselves, a tween, and place_meeting tests against the walls, the block row and
// the player, the way the player, coins, debris and enemies use them in a game. The frame budget of the runtime is
// 20 microseconds for this load on one core; the result is printed as frames per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <cstdio>

#include "platform/runtime.h"

namespace {

// Masks made here so the benchmark needs no asset files.
zb::sprite_asset make_mask(int w, int h) {
  zb::sprite_asset s;
  s.name = "bench_mask";
  s.width = w;
  s.height = h;
  s.xorigin = w / 2.0;
  s.yorigin = h / 2.0;
  s.mask = {0, 0, double(w), double(h)};
  return s;
}
const zb::sprite_asset block_mask = make_mask(70, 60);
const zb::sprite_asset wall_mask = make_mask(40, 720);
const zb::sprite_asset body_mask = make_mask(16, 16);

// The block row: drops away on an alarm and comes back by tween, over and over.
class bench_block : public zb::instance {
  ZB_KIND(bench_block, zb::instance)
 public:
  void on_create() override {
    mask_index = &block_mask;
    alarm[0] = zb::random_range(10, 60);
  }
  void on_alarm_0() override {
    const bool down = y < 700;
    slide.play(*this, zb::tween_prop::y, y, down ? 760 : 630, zb::room_speed() / 4, zb::ease::in_out_cubic);
    alarm[0] = zb::random_range(10, 60);
  }
  zb::tween slide;
};

class bench_wall : public zb::instance {
  ZB_KIND(bench_wall, zb::instance)
 public:
  void on_create() override { mask_index = &wall_mask; }
};

class bench_mover;

// Steers sideways and looks for what it touches, as the game's player does every frame.
class bench_player : public zb::instance {
  ZB_KIND(bench_player, zb::instance)
 public:
  void on_create() override { mask_index = &body_mask; }
  void on_step() override;
  double hspd = 3;
  int landings = 0, touches = 0;
};

// How much each mover tests besides the player.
enum class load { player_only, walls, walls_and_blocks };

// Coin-, enemy- and debris-like: flies, changes course on an alarm, pulses by tween, tests whether
// it touches the player and, in the heavier loads, bounces off the side walls and the block row.
class bench_mover : public zb::instance {
  ZB_KIND(bench_mover, zb::instance)
 public:
  static inline load tests = load::walls;
  void on_create() override {
    mask_index = &body_mask;
    hspd = zb::random_range(-4, 4);
    vspd = zb::random_range(-4, 4);
    alarm[0] = zb::random_range(5, 15);
    alarm[1] = zb::room_speed() / 3;
    pulse.play(*this, zb::tween_prop::xscale, 1, 1.5, zb::room_speed() / 5, zb::ease::in_out_sine);
  }
  void on_alarm_0() override {
    hspd = zb::random_range(-4, 4);
    vspd = zb::random_range(-4, 4);
    alarm[0] = zb::random_range(5, 15);
  }
  void on_alarm_1() override {
    pulse.play(*this, zb::tween_prop::xscale, image_xscale, image_xscale > 1.2 ? 1 : 1.5, zb::room_speed() / 5,
               zb::ease::in_out_back);
    alarm[1] = zb::room_speed() / 3;
  }
  void on_step() override {
    if (tests != load::player_only && zb::place_meeting<bench_wall>(*this, x + hspd, y)) hspd = -hspd;
    if (tests == load::walls_and_blocks && zb::place_meeting<bench_block>(*this, x, y + vspd)) vspd = -vspd;
    if (zb::place_meeting<bench_player>(*this, x, y)) ++touches;
    x += hspd;
    y += vspd;
  }
  void on_outside_room() override {
    x = xstart;
    y = ystart;
  }
  double hspd = 0, vspd = 0;
  int touches = 0;
  zb::tween pulse;
};

void bench_player::on_step() {
  if (zb::place_meeting<bench_wall>(*this, x + hspd, y)) hspd = -hspd;
  x += hspd;
  if (zb::place_meeting<bench_block>(*this, x, y + 4)) ++landings;
  if (zb::place_meeting<bench_mover>(*this, x, y)) ++touches;
}

// 300 instances: 17 blocks, 2 walls, the player and 280 movers.
constexpr int movers = 300 - 17 - 2 - 1;

struct bench_room {
  explicit bench_room(load tests) {
    bench_mover::tests = tests;
    zb::world::set_current(&w);
    w.random.reseed(1);
    w.set_rooms({zb::room_def{"ro_bench", 1280, 720, 50, [] {
                                zb::instance_create<bench_wall>(20, 360);
                                zb::instance_create<bench_wall>(1260, 360);
                                for (int i = 0; i < 17; ++i) zb::instance_create<bench_block>(40 + i * 75, 630);
                                zb::instance_create<bench_player>(640, 590);
                                for (int i = 0; i < movers; ++i)
                                  zb::instance_create<bench_mover>(60 + (i % 40) * 29, 60 + (i / 40) * 70);
                              }}});
    w.start(0);
    for (int i = 0; i < 100; ++i) frame();  // past the creation frames: alarms and tweens cycle
  }
  ~bench_room() { zb::world::set_current(nullptr); }
  void frame() {
    w.input.begin_frame();
    w.run_step();
    w.end_frame();
  }
  zb::world w;
};

void report(benchmark::State& st, const bench_room& room) {
  st.counters["fps"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
  st.counters["instances"] = room.w.count<zb::instance>();
}

// The load the budget is for: every mover tests the player and the side walls each frame.
void bm_step_300_instances(benchmark::State& st) {
  bench_room room(load::walls);
  for (auto _ : st) room.frame();
  report(st, room);
}
BENCHMARK(bm_step_300_instances)->Unit(benchmark::kMicrosecond);

// Closer to a real game frame, where mostly the player looks for what it touches.
void bm_step_300_instances_movers_test_player_only(benchmark::State& st) {
  bench_room room(load::player_only);
  for (auto _ : st) room.frame();
  report(st, room);
}
BENCHMARK(bm_step_300_instances_movers_test_player_only)->Unit(benchmark::kMicrosecond);

// Heavier than any game frame: every mover also tests the whole block row.
void bm_step_300_instances_movers_test_blocks_too(benchmark::State& st) {
  bench_room room(load::walls_and_blocks);
  for (auto _ : st) room.frame();
  report(st, room);
}
BENCHMARK(bm_step_300_instances_movers_test_blocks_too)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // A plain summary line as well, for scripts that only want the figure. The machine's speed
  // drifts, so the frames run in 21 chunks and the median chunk is the figure, the best beside it.
  bench_room room(load::walls);
  constexpr int chunks = 21, frames = 1000;
  std::vector<double> us;
  for (int c = 0; c < chunks; ++c) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) room.frame();
    us.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / frames * 1e6);
  }
  std::sort(us.begin(), us.end());
  std::printf("runtime, 300 instances headless: %.0f frames per second, %.2f us per frame median, %.2f best (budget 20 us)\n",
              1e6 / us[chunks / 2], us[chunks / 2], us.front());
  return 0;
}
