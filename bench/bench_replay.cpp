// How fast --verify-replay checks a long kept game: a game of about 8,000 frames (the first
// 8,000 frames of the active workload, then no input until the player falls) is recorded once,
// then played again from its replay, boot included, as --verify-replay does. The figure is how
// many times faster than real time (50 frames a second) that runs.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/game.h"
#include "platform/app.h"
#include "platform/runtime.h"
#include "records/game_replays.h"

namespace {

namespace fs = std::filesystem;

// Records the game in a scratch folder and returns its replay.
zb::replay record_long_game() {
  std::ifstream in(std::string(ZB_BENCH_DATA) + "/active-30k.txt");
  std::string script, line;
  while (std::getline(in, line))
    if (!line.empty() && std::stol(line) < 8000) script += line + "\n";
  zb::app_options o;
  o.seed = 1;
  o.headless = true;
  o.start_room = "ro_game";
  o.save_dir = fs::temp_directory_path() / "zogbim-bench-replay";
  fs::remove_all(o.save_dir);
  fs::create_directories(o.save_dir);
  std::string error;
  if (!zb::parse_input_script(script, o.input, &error)) throw std::runtime_error(error);
  zb::replay kept;
  {
    zb::session s(o, zb::make_game_hooks());
    if (!s.init(&error)) throw std::runtime_error(error);
    while (s.frame() < 20000 && zb::replays_of_table()[1].empty()) s.run_frame();
    const fs::path file = zb::replays_of_table()[1];
    if (file.empty()) throw std::runtime_error("the game did not end");
    std::ifstream f(file);
    std::ostringstream text;
    text << f.rdbuf();
    if (!zb::parse_replay(text.str(), kept, &error)) throw std::runtime_error(error);
  }
  fs::remove_all(o.save_dir);
  return kept;
}

void bm_verify_long_replay(benchmark::State& state) {
  static const zb::replay kept = record_long_game();
  zb::app_options o;
  std::int64_t frames = 0;
  for (auto _ : state) {
    std::string error;
    const zb::replay_result got = zb::play_replay(kept, o, zb::make_game_hooks(), &error);
    if (!got.started || got.score != kept.score) state.SkipWithError("the replay did not play to its score");
    frames += got.frames;
  }
  state.counters["frames"] = static_cast<double>(kept.frames);
  // Seconds of play per second of checking.
  state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(frames) / 50, benchmark::Counter::kIsRate);
}
BENCHMARK(bm_verify_long_replay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
