// Scenario tests: boot the whole game headless with a seed, a fresh save folder and an input
// script, run frames, and look at the state, the way a player's session would unfold.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/game.h"
#include "core/game_state.h"
#include "core/rooms.h"
#include "platform/app.h"
#include "platform/runtime.h"

namespace zb::test {

// A save folder of its own for each scenario, removed afterwards.
class temp_dir {
 public:
  temp_dir() {
    static std::atomic<int> n{0};
    path_ = std::filesystem::temp_directory_path() /
            ("zogbim-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~temp_dir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Written fluently, because designated initializers that leave fields out warn under -Wextra:
//   test::scenario s(test::scenario_options().room("ro_game").script("10 key_down left\n").with_seed(3));
struct scenario_options {
  std::uint64_t seed = 1;
  std::string start_room;            // e.g. "ro_game"; empty follows the room order
  std::string input;                 // an input script, "FRAME EVENT ARGS" lines
  platform_kind platform = platform_kind::os_linux;
  std::filesystem::path save_dir;    // empty: a fresh temporary folder
  std::filesystem::path trace_file;  // empty: no trace
  std::filesystem::path screenshot_file;
  std::int64_t screenshot_frame = -1;

  scenario_options& with_seed(std::uint64_t s) { seed = s; return *this; }
  scenario_options& room(std::string r) { start_room = std::move(r); return *this; }
  scenario_options& script(std::string text) { input = std::move(text); return *this; }
  scenario_options& on(platform_kind p) { platform = p; return *this; }
  scenario_options& saves_in(std::filesystem::path dir) { save_dir = std::move(dir); return *this; }
  scenario_options& traced_to(std::filesystem::path file) { trace_file = std::move(file); return *this; }
  scenario_options& shot(std::filesystem::path file, std::int64_t frame) {
    screenshot_file = std::move(file);
    screenshot_frame = frame;
    return *this;
  }
};

class scenario {
 public:
  explicit scenario(scenario_options o = {}) {
    app_options a;
    a.seed = o.seed;
    a.headless = true;
    a.start_room = o.start_room;
    a.platform = o.platform;
    a.save_dir = o.save_dir.empty() ? dir_.path() : o.save_dir;
    a.trace_file = o.trace_file;
    a.screenshot_file = o.screenshot_file;
    a.at_frame = o.screenshot_frame;
    std::string error;
    if (!o.input.empty()) {
      EXPECT_TRUE(parse_input_script(o.input, a.input, &error)) << error;
    }
    s_ = std::make_unique<session>(a, make_game_hooks());
    EXPECT_TRUE(s_->init(&error)) << error;
  }
  void run(std::int64_t frames) { s_->run_frames(frames); }
  // Runs until the condition holds or the frame budget is spent; returns whether it held.
  template <class F>
  bool run_until(F&& condition, std::int64_t budget) {
    for (std::int64_t i = 0; i < budget; ++i) {
      if (condition()) return true;
      s_->run_frame();
    }
    return condition();
  }
  // Input sent while the scenario runs, as a player reacting to the screen would: one script
  // event ("key_down enter") at the current frame.
  void send(const std::string& event) {
    std::string error;
    auto e = parse_input_line(std::to_string(frame()) + " " + event, &error);
    ASSERT_TRUE(e) << error;
    s_->queue_input(*e);
  }
  void queue(input_event e) {
    e.frame = frame();
    s_->queue_input(e);
  }
  // A key (or, with "pad_", a pad button) pressed for one frame and let go; runs both frames.
  void press(const std::string& key) {
    send("key_down " + key);
    run(1);
    send("key_up " + key);
    run(1);
  }
  world& w() { return s_->game_world(); }
  std::int64_t frame() const { return s_->frame(); }
  const std::filesystem::path& save_dir() const { return dir_.path(); }

 private:
  temp_dir dir_;
  std::unique_ptr<session> s_;
};

}  // namespace zb::test
