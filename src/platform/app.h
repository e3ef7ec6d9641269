// The program around the world: the command line, the frame loop and its pacing, input from SDL
// or a script, recording and replay, the trace and screenshots.
//
// A `session` is one run of the game; the executable runs one from the command line, and
// scenario tests run one in-process, headless, frame by frame.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/input.h"
#include "platform/safe_file.h"
#include "platform/sdl_input.h"
#include "platform/step_clock.h"
#include "platform/trace_line.h"
#include "platform/world.h"

namespace zb {

// What the game gives the runtime: its rooms and what the trace shows of its state.
struct game_hooks {
  std::function<std::vector<room_def>()> rooms;
  std::function<void(trace_writer& state)> trace_state;     // every scalar field of the game state
  std::function<void(trace_writer& player, bool& exists)> trace_player;
  std::function<void()> on_restart;                         // before the boot runs again
  std::string game_room;  // where a game is played: --verify-replay starts there
};

struct app_options {
  std::optional<std::uint64_t> seed;
  bool headless = false;
  std::int64_t frames = -1;  // -1: until the window closes
  std::string start_room;
  std::filesystem::path save_dir;
  platform_kind platform = platform_kind::os_linux;
  std::vector<input_event> input;
  std::filesystem::path trace_file;
  std::vector<std::string> trace_kinds;
  std::filesystem::path screenshot_file;
  std::int64_t at_frame = -1;
  std::filesystem::path record_file;
  bool replay = false;  // the input is a recording: live input is left out
  std::filesystem::path replay_file;
  // A recording's note of the save folder it started from, name and hash of each file, sorted
  // by name; none in recordings made before the note was kept.
  std::optional<std::vector<std::pair<std::string, std::string>>> recorded_saves;
  bool scripted = false;  // --input or --replay: without --save-dir, saves go to a fresh folder
  std::filesystem::path verify_file;  // --verify-replay: the kept game to play and check
  std::optional<zb::replay> verify;
  std::filesystem::path assets_dir;  // empty: found next to the program or in the source tree
  // A window shows pictures between steps (ZB_INTERPOLATE=0 turns it off: a picture a step).
  bool interpolate = true;
  // Headless, the steps' pictures are kept for run_refresh to draw into the drawing surface, as a
  // window's refreshes would (tests of the presentation).
  bool headless_refreshes = false;
};

// Parses the command line. Returns the exit status to stop with (0 for --help/--version, 2 for
// a bad flag or input script, with a message on stderr), or nothing to go on and run.
std::optional<int> parse_command_line(int argc, char** argv, app_options& out);
// A recording: an input script after its header lines (seed, platform, start-room, save-files and
// save-file). Fills the
// options' input and header fields; on a bad line, false with "line N: ..." in error.
bool parse_recording(const std::string& text, app_options& out, std::string* error);

class session {
 public:
  session(app_options options, game_hooks hooks);
  ~session();
  bool init(std::string* error);
  // One whole frame, paced in wall time unless headless (in a window, the display's refreshes
  // until it falls due, then the frame); headless with ZB_REFRESH_HZ, one modelled refresh.
  void run_frame();
  // One display refresh at wall time `now` (seconds; the first call's time starts the clock):
  // runs the steps that fell due, then draws the picture between the last two.
  void run_refresh(double now);
  void run_frames(std::int64_t n);
  bool finished() const;
  // More scripted input, after what the options brought; frames must not go back in time.
  void queue_input(const input_event& e) { options_.input.push_back(e); }
  world& game_world() { return world_; }
  std::int64_t frame() const { return world_.frame(); }
  // Whether --screenshot has been written (false while its frame has not come, or on failure).
  bool screenshot_written() const { return screenshot_written_; }
  // Closes the trace and the recording; "" when every write of them went through, else why not.
  std::string close_outputs();

 private:
  bool run_steps();  // one step (a fast replay: several); whether the shown one drew
  bool step_frame(bool take_input, bool shown);
  double next_refresh(double now) const;
  void present_at(double shown_at, double fraction);
  void after_first_picture();
  void collect_input(std::int64_t frame, std::vector<input_event>& events);
  void write_trace();
  void pace();

  app_options options_;
  game_hooks hooks_;
  world world_;
  std::size_t next_input_ = 0;
  output_file trace_, record_;
  std::vector<const kind_info*> trace_kinds_;
  // The trace line's reused parts: the line, one object's fields, the counted kinds in name
  // order (rebuilt when a kind registers), and the listed kinds' instance lists.
  std::string trace_object_;
  // One collector per object, so each keeps its sorted order from frame to frame.
  sorted_fields trace_state_fields_, trace_player_fields_;
  std::unordered_map<const kind_info*, sorted_fields> trace_instance_fields_;
  std::vector<const kind_info*> trace_counted_;
  std::vector<std::string> trace_counted_keys_;
  std::vector<int> trace_counts_;   // as last written
  std::shared_ptr<const std::string> trace_counts_text_;  // their text, up to the frame's number
  std::vector<std::size_t> trace_count_at_, trace_count_length_;  // each count's digits in it
  printed_number trace_room_speed_{"", ",\"state\":"};
  printed_number trace_view_[3] = {{",\"view\":{\"angle\":", ""}, {",\"x\":", ""}, {",\"y\":", "}}\n"}};
  int trace_room_ = -1;
  std::string trace_room_text_;  // the room's name and the room speed's key, as printed
  std::size_t trace_kinds_seen_ = 0;
  std::vector<int> trace_count_place_;     // by kind id: its place among trace_counted_, or -1
  std::vector<std::size_t> trace_recount_;  // the places whose counts are read again
  std::vector<std::string> trace_listed_;
  std::vector<std::string> trace_lists_;
  bool sdl_events_ = false;
  bool devices_started_ = false;  // after the first picture: see after_first_picture
  bool quit_ = false;
  double next_deadline_ = 0;
  bool interpolating_ = false;
  step_clock clock_;
  bool clock_started_ = false;
  double last_present_ = 0;
  double refresh_hz_ = 60;
  bool vsync_ = false;     // presents wait for the display's refresh
  int quick_presents_ = 0;
  std::int64_t presents_ = 0;
  int drawn_room_ = -1;
  int steps_unshown_ = 0;
  double modelled_refresh_ = 0, modelled_time_ = 0;  // headless ZB_REFRESH_HZ: seconds a refresh  // steps run since the last refresh's picture
  std::vector<double> frame_times_;
  double last_fps_recorded_ = -1;
  bool screenshot_written_ = false;
  sdl_input input_;
};

// What a kept game did when played again.
struct replay_result {
  bool started = false;  // its starting state fitted the game, and the game room played it
  int game_overs = 0;
  double score = 0;        // the points at its last game over
  std::int64_t frames = 0; // from the game's first frame
};
// Plays a kept game headless and as fast as it runs, from the game room, in a scratch save
// folder (removed afterwards), until its last game over; what --verify-replay runs. On a failure
// to start the session, error says why.
replay_result play_replay(const replay& r, app_options options, const game_hooks& hooks, std::string* error);

int app_main(int argc, char** argv, const game_hooks& hooks);

}  // namespace zb
